#pragma once
// The one program-wide record of the running state. Every window reads it;
// the commands named beside each field change it.

#include <QString>
#include <QStringList>
#include <array>

struct AppState
{
    bool Online = false;
    bool LinkOpen = false;
    quint16 ConnectionKind = 0; // 0 single drive, non-zero network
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

    int WelcomeChoice = 0; // 0 nothing, 1 go online, 2 new, 3 open, 4 quick setup, 5 visual setup, 6 recover
    int SelectedNetworkNode = -1;

    std::array<QString, 4> FileHistory;
    QString LastSearchText;
    bool FirstRun = true;

    int OverviewKind = 0;
    int PollOwner = 1; // 1 monitoring windows may poll, 2 keypad holds the link
    bool KeypadOpen = false;
    bool TrendRunning = false;
    int TrendEditType8Reference = 11;
    quint16 KeypadCommandRegister = 230;
    quint16 KeypadReferenceRegister = 231;
};

AppState &appState();
// Back to the initial values (tests; start of the program).
void resetAppState();

// Folder of the program file (no trailing separator)
// and the system temporary folder.
QString defaultProgramFolder();
QString defaultTempFolder();

inline constexpr const char *kAppTitle = "ZAVO QZ Link Software";
inline constexpr const char *kProgramVersion = "1.5.0.0";
inline constexpr const char *kSetupPath = "SOFTWARE\\ZAVO\\QZ\\SETUP";
inline constexpr const char *kMainMenuPath = "SOFTWARE\\ZAVO\\QZ\\MENU5A";
