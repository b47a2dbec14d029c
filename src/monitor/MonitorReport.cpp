/*
 * Builds the monitor report page from one MonitorReportContent snapshot. The project frame gains
 * an online status field, and a PID frame holds the feedback, input, output, P-gain and I-time
 * fields. The PID chart is attached as an in-memory picture, and a four-column table lists the
 * channels. Each channel also fills its own SIGNALn, VALn and NODEn fields, whether or not its
 * table row is printed.
 */
#include "MonitorReport.h"

#include "report/ProjectReportFields.h"
#include "transfer/ProjectInfo.h"

namespace {
const QString kChartObject = QStringLiteral("CHART01");

// Field names count from 1, so channelField("VAL", 0) gives "VAL1", matching the report's 1-based
// object names.
QString channelField(const char *name, int k)
{
    return QString::fromLatin1(name) + QString::number(k + 1);
}
} // namespace

ReportDocument MonitorReportDocument(const MonitorReportContent &c, const ProjectInfo &info)
{
    ReportDocument doc;
    doc.setField(doc.titleField, QStringLiteral("Monitor Report"));
    ReportFrame project = ProjectReportFrame();
    project.right = {{QStringLiteral("Status:"), QString(), QStringLiteral("ONLINE_Label")}};
    ReportFrame pid;
    pid.caption = QStringLiteral("PID Control");
    pid.left = {{QStringLiteral("Feedback:"), QString(), QStringLiteral("PIDSIG1")},
                {QStringLiteral("Input:"), QString(), QStringLiteral("PIDSIG2")},
                {QStringLiteral("Output:"), QString(), QStringLiteral("PIDSIG3")}};
    pid.right = {{QStringLiteral("P-Gain:"), QString(), QStringLiteral("PIDVAL1")},
                 {QStringLiteral("I-Time:"), QString(), QStringLiteral("PIDVAL2")}};
    doc.frames = {project, InformationReportFrame(), pid};
    FillProjectReportFields(doc, info);
    doc.setField(QStringLiteral("ONLINE_Label"), OnlineStatusText(c.online, c.demonstrating));

    // PIDSIG1 to PIDSIG3 take pidSignals in order: feedback, input, output.
    for (int i = 0; i < 3; ++i)
        doc.setField(channelField("PIDSIG", i), c.pidSignals[std::size_t(i)]);
    doc.setField(QStringLiteral("PIDVAL1"), c.pGain);
    // The seconds suffix is appended as is, so an empty iTime still prints "s.".
    doc.setField(QStringLiteral("PIDVAL2"), c.iTime + QStringLiteral("s."));

    ReportPicture chart;
    chart.object = kChartObject;
    chart.caption = QStringLiteral("PID Chart");
    chart.paint = c.pidChart;
    chart.heightMm = 85;
    doc.pictures = {chart};
    // The picture is always added; its visibility alone follows whether pidChart holds a painter.
    doc.setVisible(kChartObject, bool(c.pidChart));

    doc.columns = {{QString(), QString(), QStringLiteral("row"), QString(), 0.8, false},
                   {QStringLiteral("Monitor Signal"), QString(), QStringLiteral("signal"), QString(), 2, false},
                   {QStringLiteral("Signal Value"), QString(), QStringLiteral("value"), QString(), 1.4, true},
                   {QStringLiteral("Network Node"), QString(), QStringLiteral("node"), QString(), 1.4, false}};
    doc.rowFields = {QStringLiteral("row"), QStringLiteral("signal"), QStringLiteral("value"), QStringLiteral("node")};
    // All four channels get their named fields set, but the table gets only rows 1 to 3 unless
    // fourthChannelInUse is set.
    for (int k = 0; k < kMonitorChannels; ++k) {
        const std::size_t i = std::size_t(k);
        const QString signal = c.signalTexts[i];
        // Value and unit are joined by a space, so "12.50" and "Hz" give "12.50 Hz"; an empty unit
        // leaves a trailing space.
        const QString value = c.valueTexts[i] + QLatin1Char(' ') + c.unitTexts[i];
        // Without a network connection, every channel's node column reads "<No Network>", and
        // nodeTexts is ignored.
        const QString node = c.network ? c.nodeTexts[i] : QStringLiteral("<No Network>");
        doc.setField(channelField("SIGNAL", k), signal);
        doc.setField(channelField("VAL", k), value);
        doc.setField(channelField("NODE", k), node);
        if (k < 3 || c.fourthChannelInUse)
            doc.rows << QStringList{QStringLiteral("Signal %1:").arg(k + 1), signal, value, node};
    }
    return doc;
}
