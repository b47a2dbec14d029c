#pragma once
// The program options L1..L28, L50 and NSC: their table, stored values
// (section "PRG" under SOFTWARE\ZAVO\QZ\SETUP) and working copies.

#include <QString>
#include <array>

enum class OptionPage { SoftwareNetwork, ProgramStartup, ParameterEdit, KeypadOperator };

// The program options by their number, with the key each is stored under;
// L25 is the opposite of L24.
enum class Option : int {
    StandardSoftware = 1,              // L1
    ConfirmDriveParameterChange,       // L2
    ScanDriveTypeOnConnect,            // L3
    WelcomeAtStartup,                  // L4
    StartupQuestions,                  // L5
    VisualSetupAtStartup,              // L6
    OverviewAfterRead,                 // L7
    ProjectInfoAfterLoad,              // L8
    TransparentSoftware,               // L9
    ListMenu,                          // L10
    EventLogShown,                     // L11
    ScanInformation,                   // L12
    OverviewAfterLoad,                 // L13
    SerialHeartbeat,                   // L14
    AdvancedParameters,                // L15
    ConfirmRun,                        // L16
    ConfirmStop,                       // L17
    ConfirmReset,                      // L18
    ConfirmReference,                  // L19
    ConfirmProgramParameterChange,     // L20
    ConfirmKeypadCloseInSerialControl, // L21
    IgnoreParameterErrors,             // L22
    ConfirmDirection,                  // L23
    Motor50Hz,                         // L24
    Motor60Hz,                         // L25
    OfferBackupAfterConnect,           // L26
    CheckLimitsOnRead,                 // L27
    KeypadWarning,                     // L28
};

struct OptionDefinition
{
    Option number;
    const char *caption;
    const char *hint; // empty when the control has none
    OptionPage page;
    bool defaultValue;
    bool shown; // false: the control exists but is never visible
};

// Every boolean option stored under PRG, in the order Accept stores them
// (L1..L23, L24, L26, L27, L28). L25 is the opposite of L24 and not stored.
const std::array<OptionDefinition, 27> &optionTable();
const OptionDefinition *findOption(Option number);

QString optionKey(Option number); // "L7"
QString optionPageTitle(OptionPage page);

struct ProgramOptions
{
    std::array<bool, 29> L{}; // working copies by number; L1, L9, L24 live in AppState
    int ScanNodeCount = 16;
    bool L50 = false; // automatic update notification, kept with the update settings
};

ProgramOptions &programOptions();
void resetProgramOptions();

// The working copy of an option (L1, L9 and L24 live in AppState).
bool option(Option number);
void setOption(Option number, bool value);

// The one reader and writer of the stored options (keys under PRG); no
// window touches an option's key by itself. storeOption sets the working
// copy too; writeStoredOption only the key, read again by LoadProgramOptions.
bool readStoredOption(Option number, bool fallback);
void writeStoredOption(Option number, bool value);
void storeOption(Option number, bool value);
// NSC: only a whole number is stored, brought into kScanNodeMin..kScanNodeMax.
int readStoredScanNodeCount();
void writeStoredScanNodeCount(const QString &text);
// The first-start flag QZ1PNDR: cleared once the first start is over.
bool readFirstStart();
void storeFirstStartDone();

// Reads every option into its working copy. L1 defaults to false and L9 to
// true here; the main window reads both again when first shown.
void LoadProgramOptions();

// The update check's notification setting, which "Check for updates" shows.
bool ReadUpdateNotification();
void WriteUpdateNotification(bool on);

inline constexpr int kScanNodeMin = 1;
inline constexpr int kScanNodeMax = 254;
inline constexpr int kScanNodeDefault = 16;
