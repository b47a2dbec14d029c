#pragma once
// The parameter overview's texts and its report: values as the overview
// shows them and the report document with its fields filled (the rows of
// each overview kind are built in overview/).

#include "report/ReportDocument.h"

#include <QString>

struct ParameterRecord;

// Fixed-point text with the decimals given; never a negative zero.
QString FixedDecimalsText(double value, int decimals);
// 1 -> 0, 10 -> 1, 100 -> 2, 1000 -> 3, 10000 -> 4 decimals; other steps give `other`.
int DecimalsForStep(double step, int other);

// Fixed decimals by the range step (other steps 2), at most 10 characters:
// the overview's value text.
QString ScaledValueText(double value, double step);
// The overview's value of a parameter: numbers by their step, list codes as
// whole numbers, parameter references as the code of the parameter whose
// register is the value minus one ("None" when there is none).
QString OverviewValueText(const ParameterRecord &record, float value);
// The unit of a numeric parameter; "-" for lists and references.
QString OverviewUnit(const ParameterRecord &record);
// The text of the list entry whose code is the rounded value; empty when none.
QString ListEntryText(const ParameterRecord &record, float value);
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
