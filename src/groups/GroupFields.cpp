/*
 * Moves values between parameter records and a page's entry controls. Edit text is parsed for a
 * leading number, clamped to the record's limits and written into the current control mode's slot
 * of the record's values. Loading formats that slot with decimals derived from the range step.
 * Drop-down lists offer only the items enabled in the current mode slot, and their selection is
 * mapped from the stored code through ListItemCode. Whether a control is editable depends on the
 * record's access level and one program option, and MarkParameterEdited records a stored change in
 * the shared application state.
 */
#include "GroupFields.h"

#include "base/AppState.h"
#include "base/FatalError.h"
#include "base/ProgramOptions.h"
#include "base/Prompter.h"
#include "params/ParameterDatabase.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

float ReadNumber(const QString &text)
{
    // The pattern is anchored only at the start, so "12.5 Hz" reads as 12.5 and the trailing text
    // is ignored, while "abc" fails the match and gives 0. QLocale::c keeps the dot as the decimal
    // separator whatever the user's locale is.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    return float(QLocale::c().toDouble(m.captured(0).trimmed()));
}

bool ExistsInSomeMode(const ParameterRecord &r)
{
    // Any nonzero mode slot is enough; a record whose slots are all zero counts as absent.
    for (quint8 enabled : r.modeEnabled)
        if (enabled)
            return true;
    return false;
}

QString CodePrefix(const ParameterRecord &r)
{
    if (!ExistsInSomeMode(r))
        return {};
    // For example, letter 'F' and number 5 give "F05 ": zero-padded to two digits, then a trailing
    // blank.
    return QLatin1Char(r.groupLetter) + QStringLiteral("%1 ").arg(r.number, 2, 10, QLatin1Char('0'));
}

bool EditAllowed(const ParameterRecord &r)
{
    // An access level of 0 or below is editable without the option.
    return r.accessLevel < 1 || option(Option::AdvancedParameters /* L15 */);
}

ParameterRecord &BoundRecord(int tag, const QString &unboundText)
{
    ParameterRecord *r = FindParameterByTag(tag);
    if (!r)
        ReportFatalError(unboundText);
    return *r;
}

EditField LoadEditField(const ParameterRecord &r, bool available)
{
    if (!available)
        return {false, QStringLiteral("-")};
    // The slot of the current control mode picks which of the record's values is shown.
    const float value = r.values[std::size_t(currentModeSlot())];
    return {EditAllowed(r), ShownValue(value, LoadingDecimals(r.rangeStep))};
}

QString LeaveEditText(const ParameterRecord &r, const QString &text)
{
    return ShownValue(ClampToLimits(r, ReadNumber(text)), LeavingDecimals(r.rangeStep));
}

bool StoreEditField(ParameterRecord &r, const QString &text)
{
    // Clamped here too: OK by its shortcut stores without the edit losing focus.
    const float value = ClampToLimits(r, ReadNumber(text));
    float &stored = r.values[std::size_t(currentModeSlot())];
    // An unchanged value reports false, so the caller can skip marking the parameter as edited.
    if (value == stored)
        return false;
    stored = value;
    return true;
}

int DropDownRows(int shownEntries)
{
    // Five entries give five rows; twelve entries are capped at eight rows.
    return shownEntries < 9 ? shownEntries : 8;
}

QString SettingDisabledText(const ParameterRecord &r)
{
    return QStringLiteral("PARAMETER SETTING DISABLED : ") + QLatin1Char(r.groupLetter) + QLatin1Char(r.subGroup)
           + QLatin1Char('-') + QString::number(r.number);
}

ListField LoadListField(const ParameterRecord &r, int tag, bool available)
{
    const QString tagText = QString::number(tag);
    if (r.editType != 1)
        ReportFatalError(QStringLiteral("Parameter not of List Type! = NO : ") + tagText + QStringLiteral(" TAG NO : ")
                         + tagText);
    ListField field;
    if (!available) {
        field.entries << QStringLiteral("-");
        return field;
    }
    const std::size_t slot = std::size_t(currentModeSlot());
    QList<int> codes;
    // codes is filled in step with entries, so an index into codes is also the index of the shown
    // entry.
    for (const ListItem &item : r.listItems)
        if (item.modeEnabled[slot]) {
            field.entries << item.text;
            codes << ListItemCode(item);
        }
    if (field.entries.isEmpty())
        ReportFatalError(QStringLiteral("No item in list, set enable to false! = NO : ") + tagText);

    // The stored float is rounded to the nearest integer code, e.g. 2.0 becomes 2, before it is
    // compared with item codes.
    const int value = int(std::lround(r.values[slot]));
    // This looks through all list items, whatever their mode, so the warning appears only for a
    // code that no item has at all.
    const bool known = std::any_of(r.listItems.cbegin(), r.listItems.cend(),
                                   [value](const ListItem &item) { return ListItemCode(item) == value; });
    if (!known)
        ShowMessage(PromptKind::Warning, SettingDisabledText(r));
    // A code that exists but is not offered in this mode selects the first
    // entry without a word.
    field.selected = std::max(0, int(codes.indexOf(value)));
    field.enabled = EditAllowed(r);
    field.visibleRows = DropDownRows(int(field.entries.size()));
    return field;
}

bool StoreListField(ParameterRecord &r, const QString &selectedText, bool available)
{
    if (!available || selectedText.isEmpty())
        return false;
    // A negative code means the text maps to no item, so nothing is stored.
    const int code = ListItemCode(selectedText);
    if (code < 0)
        return false;
    float &stored = r.values[std::size_t(currentModeSlot())];
    if (float(code) == stored)
        return false;
    stored = float(code);
    return true;
}

void MarkParameterEdited()
{
    AppState &st = appState();
    // Both flags are set together; the edited flag and the modified flag serve the overview
    // refresh and the exit question.
    st.ParameterEdited = true;
    st.Modified = true;
}
