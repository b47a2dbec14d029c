#pragma once
// The parameter overview without windows: which parameters each kind lists,
// their row texts with group headings, the search rule and the captions.
// The window shows what the build returns; prompts go through the Prompter.

#include "base/AppState.h"
#include "report/ReportDocument.h"

#include <QList>
#include <QString>
#include <QStringList>

// The arguments of one build, kept so the overview can rebuild itself.
struct OverviewArguments
{
    int controlMode = 0;
    int driveModelCode = 0;
    bool show = false;
    OverviewContent kind = OverviewContent::ProgramMemory;
    int secondModelCode = 0;   // read from the drive: differences only
    int secondFlashNumber = 0; // read from the drive: differences only
    QString searchText;        // search only
};

// One row of the report: a group heading or a parameter.
struct OverviewRow
{
    QStringList texts; // title, value, value2, units, info, info2
    char group = ' ';
    int listNumber = 0; // 1-based table position (the record's tag); 0 for a heading
    bool isHeading() const { return listNumber == 0; }
};

struct OverviewResult
{
    QList<OverviewRow> rows; // report rows, headings included, in build order
    bool nothingShown = false;
    QString notice; // for the notice window, when there is one to show
    QString driveModel, driveFirmware;
    QString driveModel2, driveFirmware2; // differences only
    bool comparison = false;
    // Parameter rows only.
    int parameterCount() const;
};

// Report rows capacity; headings take rows too.
inline constexpr int kOverviewRowCapacity = 300;

// Fills the rows for the kind; warns about list values through the Prompter.
OverviewResult BuildOverview(const OverviewArguments &args);

// Terms joined by "+", at most ten, case-insensitive, all must occur.
bool MatchSearchText(const QString &searchText, const QString &rowText);

// The window caption and event-log line of a situation (1, 2, 3, 4 or 9).
QString OverviewCaption(int situation);
// Sets nothing: logs the situation's line and returns its caption.
QString Panel2_Comments(int situation);

// The overview report of the rows: title by report kind, drive labels, and
// the comparison objects shown only for a comparison (report kind 2).
ReportDocument OverviewReportDocument(const OverviewResult &result, int reportKind);

// The report kind and caption situation of the callers that show a kind.
struct OverviewCall
{
    int reportKind;
    int situation;
};
OverviewCall OverviewCallFor(OverviewContent kind);

// The help topic of a report kind.
QString OverviewHelpTopic(int reportKind);
