/*
 * Builds the parameter overview rows from the parameter table without any widgets. BuildOverview
 * picks the records for the requested kind, formats their texts and inserts a heading row wherever
 * the group letter changes. MatchSearchText filters the search kind. Separate helpers turn a
 * situation number into a caption and log line, a report kind into a help topic, and a result into
 * a report document. The window calls BuildOverview and then uses the result's rows for both its
 * grid and its reports.
 */
#include "Overview.h"

#include "base/EventLog.h"
#include "base/Prompter.h"
#include "params/DriveModels.h"
#include "params/ParameterDatabase.h"
#include "report/OverviewReport.h"

#include <algorithm>
#include <cmath>

namespace {
const ListItem *findListItem(const ParameterRecord &r, float value)
{
    // The record holds the item's code, never its position in the list.
    const long code = std::lround(double(value));
    for (const ListItem &item : r.listItems)
        if (ListItemCode(item) == code)
            return &item;
    return nullptr;
}

QString parameterName(const ParameterRecord &r)
{
    // For group 'F' and number 12 this gives "F12 NO. 12".
    const QString number = QString::number(r.number);
    return QLatin1Char(r.groupLetter) + number + QStringLiteral(" NO. ") + number;
}

// The list text of a value; warns when its entry is not offered in the mode
// or is missing, and leaves the text empty for a missing one.
QString checkedListText(const ParameterRecord &r, float value, std::size_t slot)
{
    // The slot selects which control mode's enable flag is checked, and the text is cut to 55
    // characters.
    const ListItem *item = findListItem(r, value);
    if (!item) {
        ShowMessage(PromptKind::Warning, QStringLiteral("PARAMETER SETTING NOT FOUND IN LIST : ") + parameterName(r));
        return QString();
    }
    if (!item->modeEnabled[slot])
        ShowMessage(PromptKind::Warning, QStringLiteral("PARAMETER SETTING DISABLED : ") + parameterName(r));
    return item->text.left(55);
}

bool rowCondition(const ParameterRecord &r, OverviewContent kind, float program)
{
    // The comparisons are exact float comparisons against the program value of the current mode
    // slot.
    switch (kind) {
    case OverviewContent::Differences:
        return r.driveValue != program;
    case OverviewContent::Modified:
        return r.defaultValue != program;
    default:
        return true;
    }
}

// The caption of each situation number, which OverviewCaption searches in order.
const QList<std::pair<int, QString>> kSituations{
    {1, QStringLiteral("Active Parameters: Program Memory")},
    {2, QStringLiteral("Active Parameters: Drive Memory")},
    {3, QStringLiteral("Differences between QZ Parameters and Program Parameters")},
    {4, QStringLiteral("Modified Parameters: Program Memory")},
    {9, QStringLiteral("Search results")},
};
} // namespace

int OverviewResult::parameterCount() const
{
    // Headings have list number 0, so only parameter rows are counted.
    return int(std::count_if(rows.begin(), rows.end(), [](const OverviewRow &r) { return !r.isHeading(); }));
}

OverviewResult BuildOverview(const OverviewArguments &args)
{
    OverviewResult result;
    const ParameterDatabase &db = parameterDatabase();
    // With no table, every label stays empty and the caller is told not to show anything.
    if (db.ParameterTable.empty()) {
        ShowMessage(PromptKind::Warning, QStringLiteral("Parameter List not present!"));
        result.nothingShown = true;
        return result;
    }
    result.driveModel = ModelName(args.driveModelCode);
    result.driveFirmware = FirmwareText(appState().FlashNumber);
    result.comparison = args.kind == OverviewContent::Differences;
    if (result.comparison) {
        result.driveModel2 = ModelName(args.secondModelCode);
        result.driveFirmware2 = FirmwareText(args.secondFlashNumber);
    }

    // An out-of-range mode is clamped, so -1 reads slot 0 and the values array is never overrun.
    const std::size_t slot = std::size_t(std::clamp(args.controlMode, 0, kControlModeCount - 1));
    const bool driveMemory = args.kind == OverviewContent::DriveMemory;
    char previousGroup = 'X';
    // Counts every record, including skipped ones, so a row's list number is its 1-based table
    // position.
    int n = 0;
    for (const ParameterRecord &r : db.ParameterTable) {
        ++n;
        const float program = r.values[slot];
        if (!OverviewShown(r) || !rowCondition(r, args.kind, program))
            continue;
        // The check comes before a heading and its row are both added, so at 298 rows both still
        // fit and the total stays within the 300-row capacity.
        if (result.rows.size() >= kOverviewRowCapacity - 1)
            break;
        const float first = driveMemory ? r.driveValue : program;
        const QString title = r.code + QLatin1Char(' ') + r.title.leftJustified(55);
        const QString value = OverviewValueText(r, first);
        QString info, info2;
        if (r.editType == 1) {
            // List texts are looked up before the search filter, so their warnings can appear for
            // rows that the search then drops.
            info = checkedListText(r, first, slot);
            info2 = checkedListText(r, r.driveValue, slot);
        }
        if (args.kind == OverviewContent::Search) {
            QString rowText = title + value;
            // Numeric rows are matched with their unit and list rows with their list text instead
            // of the value, so a search can hit what the user sees.
            if (r.editType == 0)
                rowText += QLatin1Char(' ') + r.unit;
            else if (r.editType == 1)
                rowText = title + info;
            if (!MatchSearchText(args.searchText, rowText))
                continue;
        }
        if (r.groupLetter != previousGroup) {
            previousGroup = r.groupLetter;
            OverviewRow heading;
            heading.texts = QStringList{QStringLiteral("[ ") + GroupName(r.groupLetter) + QStringLiteral(" ]"),
                                        QStringLiteral("*** GROUP ***"),
                                        QString(),
                                        QString(),
                                        QString(),
                                        QString()};
            heading.group = r.groupLetter;
            result.rows << heading;
        }
        OverviewRow row;
        row.group = r.groupLetter;
        row.listNumber = n;
        row.texts = QStringList{
            title,           value, driveMemory ? QStringLiteral("N/A") : OverviewValueText(r, r.driveValue),
            OverviewUnit(r), info,  info2};
        result.rows << row;
    }

    // Empty program and drive memory lists produce no notice and leave nothingShown false. The
    // modified kind prompts right away instead of setting a notice.
    if (result.rows.isEmpty()) {
        switch (args.kind) {
        case OverviewContent::Search:
            result.notice = QStringLiteral("No parameters found that match the entered search criteria!");
            result.nothingShown = true;
            break;
        case OverviewContent::Differences:
            result.notice = QStringLiteral("There are no differences between the drive and the program settings.");
            result.nothingShown = true;
            break;
        case OverviewContent::Modified:
            ShowMessage(PromptKind::Information, QStringLiteral("There are no modified parameters."));
            result.nothingShown = true;
            break;
        default:
            break;
        }
    }
    return result;
}

bool MatchSearchText(const QString &searchText, const QString &rowText)
{
    // Example: "motor+speed+" gives "motor" and "speed", and both must occur in the row text.
    QStringList terms = searchText.split(QLatin1Char('+'));
    // A final '+' only ends the last term.
    if (searchText.endsWith(QLatin1Char('+')))
        terms.removeLast();
    if (terms.size() > 10)
        terms = terms.mid(0, 10);
    // Empty terms are skipped, so an empty search text matches every row.
    for (const QString &term : terms)
        if (!term.isEmpty() && !rowText.contains(term, Qt::CaseInsensitive))
            return false;
    return true;
}

QString OverviewCaption(int situation)
{
    for (const auto &[number, caption] : kSituations)
        if (number == situation)
            return caption;
    // Used for any situation number that is not in the table, such as 5.
    return QStringLiteral("Parameter Overview");
}

QString Panel2_Comments(int situation)
{
    QString caption = OverviewCaption(situation);
    QString line = caption;
    // "Active Parameters: Drive Memory" is logged as "Active Parameters Drive Memory", while the
    // caption keeps the colon.
    line.remove(QLatin1Char(':'));
    AppendEventLog(QStringLiteral("Overview activated: ") + line);
    return caption;
}

QString OverviewHelpTopic(int reportKind)
{
    if (reportKind == 5)
        return QStringLiteral("Modified_Parameters");
    if (reportKind == 9)
        return QStringLiteral("Search_for_Parameters");
    return QStringLiteral("Parameter_Overview");
}

ReportDocument OverviewReportDocument(const OverviewResult &result, int reportKind)
{
    ReportDocument doc = OverviewReportTemplate();
    FillOverviewReportFields(doc, OverviewReportKind(reportKind));
    // The second drive's fields are set even when empty; the header says the template shows them
    // only for report kind 2.
    doc.setField(QStringLiteral("ModelNumber"), result.driveModel);
    doc.setField(QStringLiteral("SoftwareVersion"), result.driveFirmware);
    doc.setField(QStringLiteral("ModelNumber2"), result.driveModel2);
    doc.setField(QStringLiteral("SoftwareVersion2"), result.driveFirmware2);
    // Headings go into the report as rows too, in the same order as the grid.
    for (const OverviewRow &row : result.rows)
        doc.rows << row.texts;
    return doc;
}

OverviewCall OverviewCallFor(OverviewContent kind)
{
    switch (kind) {
    case OverviewContent::DriveMemory:
        return {1, 2};
    case OverviewContent::Differences:
        return {2, 3};
    case OverviewContent::Modified:
        return {5, 4};
    case OverviewContent::Search:
        return {9, 9};
    case OverviewContent::ProgramMemory:
        break;
    }
    // Program memory, and any value the switch does not list, gets report kind 0 and situation 1.
    return {0, 1};
}
