#pragma once
// The trend report: the project head, the chart painted into the page by
// the window (in memory, never through a picture file) and the six signals
// with their trace colours.

#include "report/ReportDocument.h"
#include "trend/TrendConversion.h"

#include <QColor>
#include <QString>
#include <array>

struct ProjectInfo;

struct TrendReportContent
{
    std::array<QString, kTrendChannels> signalTexts; // the signal combos' texts
    std::array<QColor, kTrendChannels> colours;      // the swatches
    bool online = false;
    bool demonstrating = false;
    ReportPainter chart; // empty: no chart on the report
};

ReportDocument TrendReportDocument(const TrendReportContent &content, const ProjectInfo &info);
