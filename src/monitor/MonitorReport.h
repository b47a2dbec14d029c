#pragma once
// The monitor report: what the panel shows, by the report's object names,
// with the PID chart painted into the page by the panel (in memory, never
// through a picture file).

#include "monitor/MonitorSettings.h"
#include "report/ReportDocument.h"

#include <QString>
#include <array>

struct ProjectInfo;

struct MonitorReportContent
{
    std::array<QString, kMonitorChannels> signalTexts;
    std::array<QString, kMonitorChannels> valueTexts; // the numeric displays
    std::array<QString, kMonitorChannels> unitTexts;
    std::array<QString, kMonitorChannels> nodeTexts;
    // The fourth channel has no place on screen; its row is printed only
    // when a setup file or the demonstration gave it a signal.
    bool fourthChannelInUse = false;
    std::array<QString, 3> pidSignals; // feedback, input and output labels
    QString pGain;
    QString iTime;
    bool network = false; // a network connection
    bool online = false;
    bool demonstrating = false;
    ReportPainter pidChart; // empty: no chart on the report
};

ReportDocument MonitorReportDocument(const MonitorReportContent &content, const ProjectInfo &info);
