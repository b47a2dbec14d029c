#pragma once
// The status report: the read cycle on display, the project information and
// whether it was read from a drive, as one report document.

#include "report/ReportDocument.h"

struct StatusDisplay;

// Layout and fixed texts, fields empty.
ReportDocument StatusReportTemplate();
// Fills every named field; online says whether the values came from a drive
// ("ONLINE") or the demonstration ("OFFLINE").
void FillStatusReport(ReportDocument &doc, const StatusDisplay &display, bool online);
// Template and fields in one.
ReportDocument BuildStatusReport(const StatusDisplay &display, bool online);

// "ON" or "OFF".
QString OnOffText(bool on);
