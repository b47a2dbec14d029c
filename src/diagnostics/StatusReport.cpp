/*
 * Builds the status report as a report document. StatusReportTemplate lays out five frames of
 * label and field-name lines, and FillStatusReport writes each value from a StatusDisplay into
 * those same field names. BuildStatusReport does both in turn. Both halves build the numbered
 * names the same way, so the field names and the order of the label arrays in the two functions
 * must stay in step, or a value lands under the wrong label or in no field at all.
 */
#include "StatusReport.h"

#include "diagnostics/StatusDisplay.h"
#include "report/OverviewReport.h"
#include "report/ProjectReportFields.h"
#include "transfer/ProjectInfo.h"

namespace {
// A line with an empty field name has no value and serves as a heading in its frame. The middle
// member is always left empty here.
ReportLabelField line(const QString &label, const QString &field = QString())
{
    return {label, QString(), field};
}

// Names are 1-based: ("MainDriveSignal", 3) gives "MainDriveSignal3". FillStatusReport uses this
// same helper, so a field named by the template is always the one that gets filled.
QString numbered(const char *base, int n)
{
    return QString::fromLatin1(base) + QString::number(n);
}
} // namespace

QString OnOffText(bool on)
{
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

ReportDocument StatusReportTemplate()
{
    ReportDocument doc;
    doc.setField(doc.titleField, QStringLiteral("Status Report"));

    ReportFrame project;
    project.left = {line(QStringLiteral("Project:"), QStringLiteral("ProjectName")),
                    line(QStringLiteral("User:"), QStringLiteral("UserName"))};
    project.right = {line(QString(), QStringLiteral("ONLINE_Label"))};

    ReportFrame information;
    information.caption = QStringLiteral("Information");
    information.textField = QStringLiteral("UserInfo");

    ReportFrame main;
    main.left = {line(QStringLiteral("QZ Main Drive Status"))};
    // Same order as the status[] array in FillStatusReport: Ready is MainDriveStatus1 and Run
    // Reverse is MainDriveStatus5.
    const char *const statusLabels[] = {"Ready:", "Fault:", "Stop:", "Run Forward:", "Run Reverse:"};
    for (int i = 0; i < 5; ++i)
        main.left << line(QString::fromLatin1(statusLabels[i]), numbered("MainDriveStatus", i + 1));
    main.right = {line(QStringLiteral("QZ Main Drive Signals"))};
    for (int i = 0; i < kMainSignals; ++i)
        main.right << line(MainSignalName(MainSignal(i)), numbered("MainDriveSignal", i + 1));

    ReportFrame fault;
    fault.caption = QStringLiteral("QZ Active Fault / Fault Log");
    fault.left = {line(QStringLiteral("Active Fault:"), QStringLiteral("ActiveFault")),
                  line(QStringLiteral("QZ Drive Error Content:"), QStringLiteral("DriveErrorContent"))};

    ReportFrame io;
    io.left = {line(QStringLiteral("QZ Digital Inputs/Outputs"))};
    // Matches the order[] array in FillStatusReport. The field comes from the position here, not
    // from the Terminal value, so DigitalInputOutput1 holds the relay.
    const char *const ioLabels[] = {"RA/RB:", "S1:", "S2:", "S3:", "S4:", "AIN:"};
    for (int i = 0; i < 6; ++i)
        io.left << line(QString::fromLatin1(ioLabels[i]), numbered("DigitalInputOutput", i + 1));
    // Terminal AIN has three value lines and only the first is labelled. The potentiometer has one
    // line.
    io.right = {line(QStringLiteral("QZ Analog Inputs")),
                line(QStringLiteral("Terminal AIN:"), QStringLiteral("AnalogInput1_Voltage")),
                line(QString(), QStringLiteral("AnalogInput1_Percentage")),
                line(QString(), QStringLiteral("AnalogInput1_Current")),
                line(QStringLiteral("Keypad Potentiometer:"), QStringLiteral("AnalogInput2_Percentage"))};

    // Frames print in this order: project, information, main drive, fault, then terminals and
    // analog inputs.
    doc.frames = {project, information, main, fault, io};
    return doc;
}

void FillStatusReport(ReportDocument &doc, const StatusDisplay &d, bool online)
{
    // The project name, user and information come from the shared project fields. The rest of this
    // function fills only the status fields.
    FillProjectReportFields(doc, projectInfo());
    doc.setField(doc.footerField, QStringLiteral("ZAVO QZ Link Software - status and fault diagnostics"));

    const bool status[] = {d.ready, d.fault, d.stop, d.runForward, d.runReverse};
    for (int i = 0; i < 5; ++i)
        doc.setField(numbered("MainDriveStatus", i + 1), OnOffText(status[i]));
    for (int i = 0; i < kMainSignals; ++i)
        doc.setField(numbered("MainDriveSignal", i + 1),
                     d.signalValues[std::size_t(i)] + QLatin1Char(' ') + MainSignalUnit(MainSignal(i)));
    doc.setField(QStringLiteral("ActiveFault"), d.faultShort);
    doc.setField(QStringLiteral("DriveErrorContent"), d.faultDescription);
    const Terminal order[] = {Terminal::Relay, Terminal::S1, Terminal::S2, Terminal::S3, Terminal::S4, Terminal::Ain};
    for (int i = 0; i < 6; ++i)
        doc.setField(numbered("DigitalInputOutput", i + 1), OnOffText(d.terminal(order[i])));
    doc.setField(QStringLiteral("AnalogInput1_Voltage"), d.ainVolts + QStringLiteral(" V"));
    doc.setField(QStringLiteral("AnalogInput1_Percentage"), d.ainPercent + QStringLiteral(" %"));
    doc.setField(QStringLiteral("AnalogInput1_Current"), d.ainMilliamps + QStringLiteral(" mA"));
    doc.setField(QStringLiteral("AnalogInput2_Percentage"), d.potentiometerPercent + QStringLiteral(" %"));
    // Taken only from the online argument, not from the values themselves.
    doc.setField(QStringLiteral("ONLINE_Label"), online ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE"));
}

ReportDocument BuildStatusReport(const StatusDisplay &display, bool online)
{
    ReportDocument doc = StatusReportTemplate();
    FillStatusReport(doc, display, online);
    return doc;
}
