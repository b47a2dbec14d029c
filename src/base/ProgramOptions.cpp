/*
 * Defines the table of 27 stored boolean options and routes every read and write of them. option
 * and setOption pick the working copy: L1, L9, L24 and L25 use fields of AppState, and all other
 * options use programOptions().L by number. The stored helpers go through SettingsStore under
 * section PRG. LoadProgramOptions fills every working copy from storage in one pass, and
 * storeOption updates both the copy and the stored key.
 */
#include "ProgramOptions.h"

#include "AppState.h"
#include "SettingsStore.h"

namespace {
using P = OptionPage;
using O = Option;
// The fifth value is the fallback passed to ReadBool when options are loaded; a false sixth value
// applies here to L9, L10, L14 and L15 only.
const std::array<OptionDefinition, 27> kOptions = {{
    {O::StandardSoftware /* L1 */, "Standard software", "Software works independent from drive firmware revision",
     P::SoftwareNetwork, false, true},
    {O::ConfirmDriveParameterChange /* L2 */, "Parameter change confirmation (DRIVE)", "", P::ParameterEdit, false,
     true},
    {O::ScanDriveTypeOnConnect /* L3 */, "Automatically scan for drive type after establishing communication",
     "Automatically scan drive after going online with the drive", P::SoftwareNetwork, false, true},
    {O::WelcomeAtStartup /* L4 */, "Show welcome message during startup", "", P::ProgramStartup, true, true},
    {O::StartupQuestions /* L5 */, "Startup questions (e.g drive connected ? etc..)", "", P::ProgramStartup, false,
     true},
    {O::VisualSetupAtStartup /* L6 */, "Open Visual setup screen first after startup", "", P::ProgramStartup, false,
     true},
    {O::OverviewAfterRead /* L7 */, "Open parameter overview window after reading parameters from the drive", "",
     P::ParameterEdit, true, true},
    {O::ProjectInfoAfterLoad /* L8 */, "Open user information screen after a file has been loaded", "",
     P::ParameterEdit, true, true},
    {O::TransparentSoftware /* L9 */, "Transparent Software ++",
     "Software works independent from drive software revision up to V3.06", P::SoftwareNetwork, true, false},
    {O::ListMenu /* L10 */, "Show List menu.", "Check to show list menu on left side of the screen", P::ParameterEdit,
     false, false},
    {O::EventLogShown /* L11 */, "Show Event Log", "", P::ProgramStartup, false, true},
    {O::ScanInformation /* L12 */, "Show information dialog window after automatic drive scan", "", P::ParameterEdit,
     true, true},
    {O::OverviewAfterLoad /* L13 */, "Open parameter overview after a file has been loaded", "", P::ParameterEdit, true,
     true},
    {O::SerialHeartbeat /* L14 */, "Serial heartbeat",
     "Sends out message to all drives connected to prevent drives from faulting on communication loss. ",
     P::SoftwareNetwork, true, false},
    {O::AdvancedParameters /* L15 */, "Edit/View advanced parameters", "Allow editing of advanced parameters",
     P::SoftwareNetwork, false, false},
    {O::ConfirmRun /* L16 */, "RUN command confirmation", "", P::KeypadOperator, false, true},
    {O::ConfirmStop /* L17 */, "STOP command confirmation", "", P::KeypadOperator, false, true},
    {O::ConfirmReset /* L18 */, "RESET command confirmation", "", P::KeypadOperator, false, true},
    {O::ConfirmReference /* L19 */, "Reference change confirmation", "", P::KeypadOperator, false, true},
    {O::ConfirmProgramParameterChange /* L20 */, "Parameter change confirmation (PROGRAM)", "", P::ParameterEdit, false,
     true},
    {O::ConfirmKeypadCloseInSerialControl /* L21 */,
     "Show confirmation for closing the digital operator when serial control is active", "", P::KeypadOperator, true,
     true},
    {O::IgnoreParameterErrors /* L22 */, "Ignore parameter communication errors", "", P::ParameterEdit, false, true},
    {O::ConfirmDirection /* L23 */, "Direction (FWD/REV) command confirmation", "", P::KeypadOperator, false, true},
    {O::Motor50Hz /* L24 */, "220V/440V (50Hz Motor)", "", P::SoftwareNetwork, false, true},
    {O::OfferBackupAfterConnect /* L26 */, "Program asks to make backup after establishing communication", "",
     P::ProgramStartup, true, true},
    {O::CheckLimitsOnRead /* L27 */, "Check parameter limits during read operation", "", P::ParameterEdit, false, true},
    {O::KeypadWarning /* L28 */, "Show warning when activating the digital operator", "", P::KeypadOperator, true,
     true},
}};

// Each call builds a new store on the setup path, so every helper below opens its own.
SettingsStore setupReg()
{
    return SettingsStore(QString::fromLatin1(kSetupPath));
}
} // namespace

const std::array<OptionDefinition, 27> &optionTable()
{
    return kOptions;
}

const OptionDefinition *findOption(Option number)
{
    // This is a linear search over 27 entries; L25 has no entry, so findOption(Option::Motor60Hz)
    // returns nullptr.
    for (const OptionDefinition &d : kOptions)
        if (d.number == number)
            return &d;
    return nullptr;
}

QString optionKey(Option number)
{
    // The key is the enum's number: Option::OverviewAfterRead, value 7, gives "L7".
    return QStringLiteral("L%1").arg(int(number));
}

QString optionPageTitle(OptionPage page)
{
    switch (page) {
    case OptionPage::SoftwareNetwork:
        return QStringLiteral("Software / Network");
    case OptionPage::ProgramStartup:
        return QStringLiteral("Program Startup");
    case OptionPage::ParameterEdit:
        return QStringLiteral("Parameter Edit/Overview");
    case OptionPage::KeypadOperator:
        return QStringLiteral("Keypad /  Operator");
    }
    // This is reached only for a value outside the four pages and yields an empty title.
    return {};
}

ProgramOptions &programOptions()
{
    static ProgramOptions options;
    return options;
}

void resetProgramOptions()
{
    // Reassigning restores ScanNodeCount to 16, L50 to false and every L entry to false.
    programOptions() = ProgramOptions{};
}

bool option(Option number)
{
    // L1, L9, L24 and L25 are read from AppState rather than the array, and L25 is derived as the
    // opposite of DefaultClass50Hz.
    switch (number) {
    case Option::StandardSoftware /* L1 */:
        return appState().StandardSoftware;
    case Option::TransparentSoftware /* L9 */:
        return appState().TransparentSoftware;
    case Option::Motor50Hz /* L24 */:
        return appState().DefaultClass50Hz;
    case Option::Motor60Hz /* L25 */:
        return !appState().DefaultClass50Hz;
    default:
        break;
    }
    // The array has 29 entries, so option numbers 1..28 index it directly.
    return programOptions().L[std::size_t(number)];
}

void setOption(Option number, bool value)
{
    switch (number) {
    case Option::StandardSoftware /* L1 */:
        appState().StandardSoftware = value;
        return;
    case Option::TransparentSoftware /* L9 */:
        appState().TransparentSoftware = value;
        return;
    case Option::Motor50Hz /* L24 */:
        appState().DefaultClass50Hz = value;
        return;
    case Option::Motor60Hz /* L25 */:
        // Setting L25 true clears DefaultClass50Hz, so option(Option::Motor50Hz) then returns
        // false.
        appState().DefaultClass50Hz = !value;
        return;
    default:
        break;
    }
    programOptions().L[std::size_t(number)] = value;
}

bool readStoredOption(Option number, bool fallback)
{
    // This reads key "L<n>" in section PRG without touching the working copy.
    return setupReg().ReadBool(QStringLiteral("PRG"), optionKey(number), fallback);
}

void writeStoredOption(Option number, bool value)
{
    // L25 is never stored: it is L24 seen the other way round.
    if (number == Option::Motor60Hz /* L25 */) {
        number = Option::Motor50Hz /* L24 */;
        // For example, writeStoredOption(Option::Motor60Hz, true) writes L24 = false.
        value = !value;
    }
    setupReg().WriteBool(QStringLiteral("PRG"), optionKey(number), value);
}

void storeOption(Option number, bool value)
{
    // The working copy is set first, then the key; for L25 both land on DefaultClass50Hz and on
    // key L24.
    setOption(number, value);
    writeStoredOption(number, value);
}

int readStoredScanNodeCount()
{
    // SettingsStore takes the upper bound before the lower, and kScanNodeDefault is passed as the
    // fallback.
    return setupReg().ReadIntegerInRange(QStringLiteral("PRG"), QStringLiteral("NSC"), kScanNodeMax, kScanNodeMin,
                                         kScanNodeDefault);
}

void writeStoredScanNodeCount(const QString &text)
{
    setupReg().WriteIntegerText(QStringLiteral("PRG"), QStringLiteral("NSC"), kScanNodeMax, kScanNodeMin, text);
}

bool readFirstStart()
{
    // true is passed as the fallback, so a setup without QZ1PNDR counts as a first start until
    // storeFirstStartDone writes false.
    return setupReg().ReadBool(QStringLiteral("PRG"), QStringLiteral("QZ1PNDR"), true);
}

void storeFirstStartDone()
{
    setupReg().WriteBool(QStringLiteral("PRG"), QStringLiteral("QZ1PNDR"), false);
}

void LoadProgramOptions()
{
    SettingsStore reg = setupReg();
    const QString prg = QStringLiteral("PRG");
    // All reads below run on this one store between OpenPathKey and ClosePathKey.
    reg.OpenPathKey();
    for (const OptionDefinition &d : kOptions)
        setOption(d.number, reg.ReadBool(prg, optionKey(d.number), d.defaultValue));
    programOptions().ScanNodeCount =
        reg.ReadIntegerInRange(prg, QStringLiteral("NSC"), kScanNodeMax, kScanNodeMin, kScanNodeDefault);
    // L50 is read through its own helper, which opens a separate store on the update section
    // instead of PRG.
    programOptions().L50 = ReadUpdateNotification();
    reg.ClosePathKey();
}

static const QString kUpdateSection = QStringLiteral("AutomaticUpdate\\UpdateNotification");

bool ReadUpdateNotification()
{
    return setupReg().ReadBool(kUpdateSection, QStringLiteral("UpdateNotification"), false);
}

void WriteUpdateNotification(bool on)
{
    setupReg().WriteBool(kUpdateSection, QStringLiteral("UpdateNotification"), on);
}
