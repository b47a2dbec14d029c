/*
 * Builds the fixed table of the twelve control terminals and the list of function buttons, and
 * turns parameter records into hint and "Programmed for:" texts for the current control mode. Each
 * lookup goes through FindSettingRecord, which picks the sub-group "0" record enabled in the
 * mode's slot. SettingLine and ProgrammedForText then format either the list text of the stored
 * code or the value with its unit. TerminalHint and TerminalProgrammedFor read the control mode
 * from appState on every call. The node functions parse a "Node NNN" entry and store its address
 * in appState only on an online network connection.
 */
#include "VisualTerminals.h"

#include "base/AppState.h"
#include "comm/NetworkScan.h"
#include "params/ParameterDatabase.h"
#include "report/OverviewReport.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char *kDigitalInputDescription = "Multi-functional input\n"
                                                 "Use SW1 to switch select NPN/PNP\n"
                                                 "NPN - use COM. and for PNP use +24V Terminal";
constexpr const char *kRelayDescription = "Multi-functional terminal - Normally Open\n"
                                          "Contact rated capacity: 250VAC/1A or 30VDC/1A";
constexpr const char *kComDescription = "Used as Common for Terminal S1-S4 in NPN mode.\n"
                                        "Use SW1 for NPN/PNP Mode.";

// A reference to parameter F<n>; F(11) gives {'F', 11}, which parameterCode prints as "F011".
constexpr ParameterRef F(int n)
{
    return ParameterRef{'F', n};
}

// The hint and "Programmed for:" both use the one F parameter, so S1 with 11 shows F11's setting
// line as its hint and "F011= ..." as its programming; the search text is the terminal name.
TerminalDefinition digitalInput(TerminalId id, const char *name, const char *title, int parameter)
{
    return {.id = id,
            .name = name,
            .caption = name,
            .title = title,
            .hintParameters = {F(parameter)},
            .hintCount = 1,
            .programmedFor = F(parameter),
            .description = kDigitalInputDescription,
            .changeShown = true,
            .searchText = name};
}

// RA and RB differ only in id and name: both use F21 for hint, programming and search.
TerminalDefinition relayContact(TerminalId id, const char *name)
{
    return {.id = id,
            .name = name,
            .caption = name,
            .title = "Terminal RA/RB Relay Output",
            .hintParameters = {F(21)},
            .hintCount = 1,
            .programmedFor = F(21),
            .description = kRelayDescription,
            .changeShown = true,
            .searchText = "F21"};
}

// hintCount stays 0, so TerminalHint returns fixedHint; programmedFor.number stays 0, so
// TerminalProgrammedFor gives "N/A"; changeShown stays false.
TerminalDefinition common(TerminalId id, const char *name, const char *hint)
{
    return {.id = id,
            .name = name,
            .caption = "COM",
            .title = "Terminal COM",
            .fixedHint = hint,
            .description = kComDescription};
}

// terminalDefinition searches this array by id and returns the first match, so a repeated id would
// hide its later entry.
const std::array<TerminalDefinition, 12> kTerminals{
    relayContact(TerminalId::RA, "RA"),
    relayContact(TerminalId::RB, "RB"),
    digitalInput(TerminalId::S1, "S1", "Digital Input S1", 11),
    digitalInput(TerminalId::S2, "S2", "Digital Input S2", 12),
    digitalInput(TerminalId::S3, "S3", "Digital Input S3", 13),
    digitalInput(TerminalId::S4, "S4", "Digital Input S4", 14),
    common(TerminalId::COM, "COM", "Common for S1-S4, SW1=NPN"),
    TerminalDefinition{.id = TerminalId::P24V,
                       .name = "P24V",
                       .caption = "+24V",
                       .title = "Terminal +24VDC",
                       .fixedHint = "Power supply for S1-S4, SW1=PNP\n24VDC, Maximum 20mA",
                       .description = "Power supply for common contact S1-S4 in PNP mode.\n"
                                      "Use SW1 for NPN/PNP Mode.Maximum output current 20mA"},
    TerminalDefinition{.id = TerminalId::P10V,
                       .name = "P10V",
                       .caption = "+10V",
                       .title = "Terminal +10VDC",
                       .fixedHint = "Power supply for potentiometer\n10VDC, Maximum 20mA",
                       .description = "Power supply for external potentiometer.\nMaximum output current 20mA"},
    TerminalDefinition{.id = TerminalId::AIN,
                       .name = "AIN",
                       .caption = "AIN",
                       .title = "Multi-function Analog Input 1",
                       .hintParameters = {F(16), F(17), F(18), F(19), F(20)},
                       .hintCount = 5,
                       .programmedFor = F(16),
                       .description = "Analog input that can be used for frequency reference and other\n"
                                      "functions.\n"
                                      "Use SW2 to switch select Voltage/Current Input",
                       .changeShown = true,
                       .searchText = "AIN"},
    // The second COM only repeats the first; it carries no hint.
    common(TerminalId::COM2, "COM2", ""),
    TerminalDefinition{.id = TerminalId::FMP,
                       .name = "FMP",
                       .caption = "FM+",
                       .title = "Multi-function Analog Ouput FM+",
                       .hintParameters = {F(26), F(27)},
                       .hintCount = 2,
                       .programmedFor = F(26),
                       .description = "Analog output that can be programmed for several drive signals\n"
                                      "Range 0-10VDC, Maximum 2mA",
                       .changeShown = true,
                       .searchText = "Analog Output"},
};

// Fields in order: object name, caption with its & mnemonic, hint and search text; several hints
// are empty strings.
const FunctionButtonDefinition kFunctionButtons[] = {
    {"MotorData", "&Motor Data", "View/Edit motor data", "Motor"},
    {"VFData", "&V/f Pattern", "View/Edit V/f pattern", "V/F"},
    {"Button1", "&Digital Inputs", "View/Configure", "Terminal S"},
    {"Button4", "D&igital Outputs", "", "Multi-Function Output"},
    {"Button2", "&Analog Inputs", "", "(AIN)"},
    {"Button5", "A&nalog Output", "", "Analog Output"},
    {"Button3", "Preset Speeds", "", "Preset Frequency"},
    {"Button6", "Sequence", "", "Run Command"},
};

// Keeps the mode inside the per-mode arrays: a mode of -1 uses slot 0, and one at or past
// kControlModeCount uses the last slot.
std::size_t modeSlot(int controlMode)
{
    return std::size_t(std::clamp(controlMode, 0, kControlModeCount - 1));
}

// The list text of the stored code, only when the entry is offered in the
// mode; a null string otherwise.
QString offeredListText(const ParameterRecord &r, std::size_t slot)
{
    // The stored value is rounded to the nearest whole code, so 2.9999 matches the list item with
    // code 3.
    const long code = std::lround(double(r.values[slot]));
    // An item with the right code that is not enabled in this mode is skipped; the first enabled
    // match wins.
    for (const ListItem &item : r.listItems)
        if (ListItemCode(item) == code && item.modeEnabled[slot])
            return item.text;
    // A null string, not merely an empty one, so callers can tell a missing entry from an entry
    // whose text is empty.
    return QString();
}

QString parameterCode(ParameterRef ref)
{
    // Letter plus the number zero-padded to three digits: {'A', 1} gives "A001".
    return QLatin1Char(ref.letter) + QStringLiteral("%1").arg(ref.number, 3, 10, QLatin1Char('0'));
}

QString joinSettingLines(std::span<const ParameterRef> refs)
{
    const ParameterDatabase &db = parameterDatabase();
    const int mode = appState().ControlMode;
    QStringList lines;
    for (const ParameterRef &ref : refs)
        lines << SettingLine(db, mode, ref);
    return lines.join(QLatin1Char('\n'));
}
} // namespace

std::span<const TerminalDefinition> terminalDefinitions()
{
    return kTerminals;
}

const TerminalDefinition &terminalDefinition(TerminalId id)
{
    // A linear search over the twelve entries.
    const auto it =
        std::find_if(kTerminals.begin(), kTerminals.end(), [id](const TerminalDefinition &t) { return t.id == id; });
    Q_ASSERT(it != kTerminals.end());
    return *it;
}

std::span<const FunctionButtonDefinition> functionButtons()
{
    return kFunctionButtons;
}

const ParameterRecord *FindSettingRecord(const ParameterDatabase &db, int controlMode, ParameterRef ref)
{
    const std::size_t slot = modeSlot(controlMode);
    // Records of other sub-groups, or not enabled in the mode's slot, are passed over even when
    // letter and number match.
    for (const ParameterRecord &r : db.ParameterTable)
        if (r.groupLetter == ref.letter && r.subGroup == '0' && r.number == ref.number && r.modeEnabled[slot])
            return &r;
    return nullptr;
}

QString SettingLine(const ParameterDatabase &db, int controlMode, ParameterRef ref)
{
    const ParameterRecord *r = FindSettingRecord(db, controlMode, ref);
    if (!r)
        return QString();
    const std::size_t slot = modeSlot(controlMode);
    // With editType 1 the value is shown as its list text instead of as a number.
    if (r->editType == 1) {
        const QString text = offeredListText(*r, slot);
        // When the stored code has no offered entry, the whole line is empty rather than the title
        // alone.
        return text.isNull() ? QString() : r->title + QStringLiteral(": ") + text;
    }
    // The decimal count comes from the range step through OverviewDecimals, with 2 passed here
    // where ProgrammedForText passes 0.
    return r->title + QStringLiteral(": ")
           + FixedDecimalsText(double(r->values[slot]), OverviewDecimals(double(r->rangeStep), 2)) + QLatin1Char(' ')
           + r->unit;
}

QString ProgrammedForText(const ParameterDatabase &db, int controlMode, ParameterRef ref)
{
    const QString code = parameterCode(ref);
    // The missing text ends in a space and has no newline, while every found text ends in '\n'.
    QString missing = code + QStringLiteral(" N/A ");
    const ParameterRecord *r = FindSettingRecord(db, controlMode, ref);
    if (!r)
        return missing;
    const std::size_t slot = modeSlot(controlMode);
    if (r->editType == 1) {
        const QString text = offeredListText(*r, slot);
        return text.isNull() ? missing : code + QStringLiteral("= ") + text + QLatin1Char('\n');
    }
    // Unlike the hint, steps outside the table show whole numbers here.
    return code + QStringLiteral("= ")
           + FixedDecimalsText(double(r->values[slot]), OverviewDecimals(double(r->rangeStep), 0)) + QLatin1Char(' ')
           + r->unit + QLatin1Char('\n');
}

QString TerminalHint(TerminalId id)
{
    const TerminalDefinition &t = terminalDefinition(id);
    // COM2's empty fixed hint gives an empty string here.
    if (t.hintCount == 0)
        return QString::fromLatin1(t.fixedHint);
    // Only the first hintCount refs are used: all five for AIN, two for FMP, one for the inputs
    // and relays.
    return joinSettingLines(std::span(t.hintParameters).first(std::size_t(t.hintCount)));
}

QString TerminalProgrammedFor(TerminalId id)
{
    const TerminalDefinition &t = terminalDefinition(id);
    // Number 0 marks no programming parameter, as on COM, COM2, +24V and +10V.
    if (t.programmedFor.number == 0)
        return QStringLiteral("N/A");
    return ProgrammedForText(parameterDatabase(), appState().ControlMode, t.programmedFor);
}

QString MotorDataHint()
{
    // The lines of A1 to A5, in that order.
    constexpr ParameterRef motor[] = {{'A', 1}, {'A', 2}, {'A', 3}, {'A', 4}, {'A', 5}};
    return joinSettingLines(motor);
}

int NodeAddressFromListEntry(const QString &entry)
{
    // "Node NNN": exactly three digits after the prefix, nothing else.
    static const QString prefix = QStringLiteral("Node ");
    // "Node " is five characters, so the entry must be exactly eight; "Node 12" and "Node 0012"
    // both fail here.
    if (entry.size() != prefix.size() + 3 || !entry.startsWith(prefix))
        return -1;
    const QStringView digits = QStringView(entry).mid(prefix.size());
    // Every character after the prefix must be a digit, so toInt never sees a sign or a space such
    // as "Node +12".
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return -1;
    const int address = digits.toInt();
    // "Node 000" parses to 0 and is rejected like any address above kMaxNetworkNodes.
    return address >= 1 && address <= kMaxNetworkNodes ? address : -1;
}

bool ApplyNodeListEntry(const QString &entry)
{
    // An invalid entry gives -1, which ApplyNodeAddress's range check rejects, leaving NodeAddress
    // unchanged.
    return ApplyNodeAddress(NodeAddressFromListEntry(entry));
}

bool ApplyNodeAddress(int address)
{
    AppState &st = appState();
    // A single connection or an offline state refuses any address, valid or not, before the range
    // is checked.
    if (st.ConnectionKind == Connection::Single || !st.Online)
        return false;
    if (address < 1 || address > kMaxNetworkNodes)
        return false;
    // The range check above keeps the address within quint16.
    st.NodeAddress = quint16(address);
    return true;
}
