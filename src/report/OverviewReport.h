#pragma once
// The parameter overview's texts and its report: values as the overview
// shows them and the report document with its fields filled (the rows of
// each overview kind are built in overview/).

#include "params/ValueText.h"
#include "report/ReportDocument.h"

#include <QString>

struct ParameterRecord;

// Listed by the overview: exists in the control mode and flash entry and may
// be seen with the access option.
bool OverviewShown(const ParameterRecord &record);

// What the overview report lists.
enum class OverviewReportKind { ProgramMemory = 0, DriveMemory = 1, Comparison = 2, Modified = 5, Search = 9 };

// The report's six row texts, by name.
inline const QStringList kOverviewRowFields{QStringLiteral("title"), QStringLiteral("value"), QStringLiteral("value2"),
                                            QStringLiteral("units"), QStringLiteral("info"),  QStringLiteral("info2")};

// The overview report's layout and fixed texts, without rows.
ReportDocument OverviewReportTemplate();
// Fills the named fields from the program state: title by kind, drive model
// and firmware, project information; hides the comparison objects except
// for a comparison.
void FillOverviewReportFields(ReportDocument &doc, OverviewReportKind kind);

// "1.7" for flash number 17, "Standard" for 0.
QString FirmwareText(int flashNumber);
