#pragma once
// The drive's control terminals as the visual setup shows them: each
// terminal's fixed texts, the parameters it is programmed by, the hint and
// "Programmed for:" texts taken from program memory, and the searches of
// the terminals and of the function buttons.

#include <QString>
#include <QStringList>
#include <array>
#include <span>

struct ParameterDatabase;
struct ParameterRecord;

enum class TerminalId { S1, S2, S3, S4, RA, RB, P10V, P24V, COM, COM2, AIN, FMP };

// A parameter of sub-group "0" by its group letter and number (F11).
struct ParameterRef
{
    char letter = 'F';
    int number = 0;
};

struct TerminalDefinition
{
    TerminalId id;
    const char *name;    // the button's object name
    const char *caption; // the text printed beside the screw
    const char *title;   // the dialog's terminal title
    // The hint: one setting line per parameter, or the fixed text.
    std::array<ParameterRef, 5> hintParameters{};
    int hintCount = 0;
    const char *fixedHint = "";
    // The parameter of the dialog's "Programmed for:"; number 0: none ("N/A").
    ParameterRef programmedFor{};
    const char *description = "";
    bool changeShown = false; // "&Change setting " offered
    const char *searchText = "";
};

// The twelve terminals, in strip order.
std::span<const TerminalDefinition> terminalDefinitions();
const TerminalDefinition &terminalDefinition(TerminalId id);

// The record of (letter, "0", number) that exists in the control mode;
// nullptr when there is none.
const ParameterRecord *FindSettingRecord(const ParameterDatabase &db, int controlMode, ParameterRef ref);

// "<title>: <list text>" or "<title>: <value> <unit>"; empty when the
// parameter or its list entry is missing.
QString SettingLine(const ParameterDatabase &db, int controlMode, ParameterRef ref);
// "F011= <list text>\n" or "F017= <value> <unit>\n"; "F011 N/A " when the
// parameter or its list entry is missing.
QString ProgrammedForText(const ParameterDatabase &db, int controlMode, ParameterRef ref);

// From program memory in the current control mode.
QString TerminalHint(TerminalId id);
QString TerminalProgrammedFor(TerminalId id);
// The setting lines of A01 to A05.
QString MotorDataHint();

// The buttons beside the terminals that list parameters by a search.
struct FunctionButtonDefinition
{
    const char *name;
    const char *caption;
    const char *hint;
    const char *searchText;
};
// The motor picture first, then the seven function buttons.
std::span<const FunctionButtonDefinition> functionButtons();

// The address of a node list entry "Node NNN" when it is 1..254; -1 for
// anything else ("No Network", a damaged text).
int NodeAddressFromListEntry(const QString &entry);
// Takes the entry's address as NodeAddress on a network connection that is
// online; false when nothing was taken.
bool ApplyNodeListEntry(const QString &entry);
// The same for the address of an entry (-1: "No Network", no selection).
bool ApplyNodeAddress(int address);
