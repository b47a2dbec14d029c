#pragma once
// The one program-wide record of the running state. Every window reads it;
// the commands named beside each field change it.

#include <QString>
#include <QStringList>
#include <array>

// How the program reaches drives: one drive, or a multi-drop network (RS422,
// RS485 or Ethernet). Commands test Single against the rest; the status bar
// also says "NETWORK" for NetworkOther, a code the program never sets itself.
enum class Connection : quint16 { Single = 0, Network = 1, NetworkOther = 2 };

// What the user picked in the welcome window.
enum class WelcomeAction { Nothing = 0, GoOnline, NewFile, OpenFile, QuickSetup, VisualSetup, RecoverBackup };

// Which values the parameter overview shows.
enum class OverviewContent { ProgramMemory = 0, DriveMemory = 1, Differences = 4, Modified = 5, Search = 9 };

// Who holds the drive link while the keypad is open: the monitoring windows
// may poll, or the keypad has its turn.
enum class LinkHolder { Pollers = 1, Keypad = 2 };

struct AppState
{
    bool Online = false;
    bool LinkOpen = false;
    Connection ConnectionKind = Connection::Single;
    bool NetworkScanned = false;
    quint16 NodeAddress = 1;
    bool Busy = false;

    int DriveTypeCode = 0;
    int DriveTypeIndex = 0;
    quint16 FlashNumber = 0; // firmware version x 10, 0 = standard software
    int FlashIndex = 0;
    int ControlMode = 0;

    bool StandardSoftware = true;
    bool TransparentSoftware = false;
    bool DefaultClass50Hz = false;

    bool Modified = false;
    bool ParameterEdited = false;

    QString CurrentFileName;
    QString StartupFileName;
    QString ProgramFolder;
    QString TempFolder;

    bool AppRunning = false;
    bool PanelOffline = false;
    bool TrendPlaybackOnly = false;

    int DriveFirmwareRead = -1;
    int DriveTypeRead = -1;
    int DriveControlModeRead = 0;
    bool DriveSelectionCancelled = false;

    WelcomeAction WelcomeChoice = WelcomeAction::Nothing;
    int SelectedNetworkNode = -1;

    std::array<QString, 4> FileHistory;
    QString LastSearchText;
    bool FirstRun = true;

    OverviewContent OverviewKind = OverviewContent::ProgramMemory;
    LinkHolder PollOwner = LinkHolder::Pollers;
    bool KeypadOpen = false;
    bool TrendRunning = false;
    int TrendEditType8Reference = 11;
};

AppState &appState();
// Back to the initial values (tests; start of the program).
void resetAppState();

// The folder of the program's own files (help, manual, flash definition
// files), no trailing separator: beside the program file, or for an installed
// program in <prefix>/bin the shared <prefix>/share/qzlink.
QString defaultProgramFolder();
// The same rule for a given folder of the program file.
QString programFolderFor(const QString &executableFolder);
QString defaultTempFolder();

inline constexpr const char *kAppTitle = "ZAVO QZ Link Software";
inline constexpr const char *kProgramVersion = "1.5.0.0";
inline constexpr const char *kSetupPath = "SOFTWARE\\ZAVO\\QZ\\SETUP";
inline constexpr const char *kMainMenuPath = "SOFTWARE\\ZAVO\\QZ\\MENU5A";
