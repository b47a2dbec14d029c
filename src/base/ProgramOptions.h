#pragma once
// The program options L1..L28, L50 and NSC: their table, stored values
// (section "PRG" under SOFTWARE\ZAVO\QZ\SETUP) and working copies.

#include <QString>
#include <array>

enum class OptionPage { SoftwareNetwork, ProgramStartup, ParameterEdit, KeypadOperator };

struct OptionDefinition
{
    int number;          // n of "Ln"
    const char *caption;
    const char *hint;    // empty when the control has none
    OptionPage page;
    bool defaultValue;
    bool shown;          // false: the control exists but is never visible
};

// Every boolean option stored under PRG, in the order Accept stores them
// (L1..L23, L24, L26, L27, L28). L25 is the opposite of L24 and not stored.
const std::array<OptionDefinition, 27> &optionTable();
const OptionDefinition *findOption(int number);

QString optionKey(int number); // "L7"
QString optionPageTitle(OptionPage page);

struct ProgramOptions
{
    std::array<bool, 29> L{}; // working copies by number; L1, L9, L24 live in AppState
    int ScanNodeCount = 16;
    bool L50 = false; // automatic update notification, kept with the update settings
};

ProgramOptions &programOptions();
void resetProgramOptions();

// The working copy of option n (L1, L9 and L24 read AppState).
bool option(int number);
void setOption(int number, bool value);

// Reads every option into its working copy. L1 defaults to false and L9 to
// true here; the main window reads both again when first shown.
void LoadProgramOptions();

// The update check's notification setting, which "Check for updates" shows.
bool ReadUpdateNotification();
void WriteUpdateNotification(bool on);

inline constexpr int kScanNodeMin = 1;
inline constexpr int kScanNodeMax = 254;
inline constexpr int kScanNodeDefault = 16;
