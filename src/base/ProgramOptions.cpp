#include "ProgramOptions.h"

#include "AppState.h"
#include "SettingsStore.h"

namespace {
using P = OptionPage;
const std::array<OptionDefinition, 27> kOptions = {{
    {1, "Standard software", "Software works independent from drive firmware revision", P::SoftwareNetwork, false,
     true},
    {2, "Parameter change confirmation (DRIVE)", "", P::ParameterEdit, false, true},
    {3, "Automatically scan for drive type after establishing communication",
     "Automatically scan drive after going online with the drive", P::SoftwareNetwork, false, true},
    {4, "Show welcome message during startup", "", P::ProgramStartup, true, true},
    {5, "Startup questions (e.g drive connected ? etc..)", "", P::ProgramStartup, false, true},
    {6, "Open Visual setup screen first after startup", "", P::ProgramStartup, false, true},
    {7, "Open parameter overview window after reading parameters from the drive", "", P::ParameterEdit, true, true},
    {8, "Open user information screen after a file has been loaded", "", P::ParameterEdit, true, true},
    {9, "Transparent Software ++", "Software works independent from drive software revision up to V3.06",
     P::SoftwareNetwork, true, false},
    {10, "Show List menu.", "Check to show list menu on left side of the screen", P::ParameterEdit, false, false},
    {11, "Show Event Log", "", P::ProgramStartup, false, true},
    {12, "Show information dialog window after automatic drive scan", "", P::ParameterEdit, true, true},
    {13, "Open parameter overview after a file has been loaded", "", P::ParameterEdit, true, true},
    {14, "Serial heartbeat",
     "Sends out message to all drives connected to prevent drives from faulting on communication loss. ",
     P::SoftwareNetwork, true, false},
    {15, "Edit/View advanced parameters", "Allow editing of advanced parameters", P::SoftwareNetwork, false, false},
    {16, "RUN command confirmation", "", P::KeypadOperator, false, true},
    {17, "STOP command confirmation", "", P::KeypadOperator, false, true},
    {18, "RESET command confirmation", "", P::KeypadOperator, false, true},
    {19, "Reference change confirmation", "", P::KeypadOperator, false, true},
    {20, "Parameter change confirmation (PROGRAM)", "", P::ParameterEdit, false, true},
    {21, "Show confirmation for closing the digital operator when serial control is active", "", P::KeypadOperator,
     true, true},
    {22, "Ignore parameter communication errors", "", P::ParameterEdit, false, true},
    {23, "Direction (FWD/REV) command confirmation", "", P::KeypadOperator, false, true},
    {24, "220V/440V (50Hz Motor)", "", P::SoftwareNetwork, false, true},
    {26, "Program asks to make backup after establishing communication", "", P::ProgramStartup, true, true},
    {27, "Check parameter limits during read operation", "", P::ParameterEdit, false, true},
    {28, "Show warning when activating the digital operator", "", P::KeypadOperator, true, true},
}};

TReg setupReg()
{
    return TReg(QString::fromLatin1(kSetupPath));
}
} // namespace

const std::array<OptionDefinition, 27> &optionTable()
{
    return kOptions;
}

const OptionDefinition *findOption(int number)
{
    for (const OptionDefinition &d : kOptions)
        if (d.number == number)
            return &d;
    return nullptr;
}

QString optionKey(int number)
{
    return QStringLiteral("L%1").arg(number);
}

QString optionPageTitle(OptionPage page)
{
    switch (page) {
    case OptionPage::SoftwareNetwork: return QStringLiteral("Software / Network");
    case OptionPage::ProgramStartup: return QStringLiteral("Program Startup");
    case OptionPage::ParameterEdit: return QStringLiteral("Parameter Edit/Overview");
    case OptionPage::KeypadOperator: return QStringLiteral("Keypad /  Operator");
    }
    return {};
}

ProgramOptions &programOptions()
{
    static ProgramOptions options;
    return options;
}

void resetProgramOptions()
{
    programOptions() = ProgramOptions{};
}

bool option(int number)
{
    switch (number) {
    case 1: return appState().StandardSoftware;
    case 9: return appState().TransparentSoftware;
    case 24: return appState().DefaultClass50Hz;
    case 25: return !appState().DefaultClass50Hz;
    default: break;
    }
    if (number < 0 || number >= int(programOptions().L.size()))
        return false;
    return programOptions().L[std::size_t(number)];
}

void setOption(int number, bool value)
{
    switch (number) {
    case 1: appState().StandardSoftware = value; return;
    case 9: appState().TransparentSoftware = value; return;
    case 24: appState().DefaultClass50Hz = value; return;
    default: break;
    }
    if (number >= 0 && number < int(programOptions().L.size()))
        programOptions().L[std::size_t(number)] = value;
}

void LoadProgramOptions()
{
    TReg reg = setupReg();
    const QString prg = QStringLiteral("PRG");
    reg.OpenPathKey();
    for (const OptionDefinition &d : kOptions)
        setOption(d.number, reg.ReadBool(prg, optionKey(d.number), d.defaultValue));
    programOptions().ScanNodeCount =
        reg.ReadIntegerInRange(prg, QStringLiteral("NSC"), kScanNodeMax, kScanNodeMin, kScanNodeDefault);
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
