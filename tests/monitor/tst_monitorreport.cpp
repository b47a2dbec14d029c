// The monitor report's field map, and the written PDF read back by pdftotext.

#include "ReportTestSupport.h"
#include "TestEnvironment.h"

#include "monitor/MonitorReport.h"
#include "report/ReportExport.h"
#include "transfer/ProjectInfo.h"

#include <QPainter>
#include <QTest>

namespace {
// Four channels with values and units, three PID signals and two PID settings, on a network and
// online; each test changes single fields of it.
MonitorReportContent sampleContent()
{
    MonitorReportContent c;
    c.signalTexts = {QStringLiteral("Output Frequency"), QStringLiteral("DC Bus Voltage"),
                     QStringLiteral("Output Current"), QStringLiteral("PID Feedback")};
    c.valueTexts = {QStringLiteral("42.17"), QStringLiteral("311.4"), QStringLiteral("3.2"), QStringLiteral("0")};
    // The fourth channel has no unit, so its value stands alone.
    c.unitTexts = {QStringLiteral("Hz"), QStringLiteral("V"), QStringLiteral("A"), QString()};
    c.nodeTexts = {QStringLiteral("Node 001"), QStringLiteral("Node 002"), QStringLiteral("Node 002"),
                   QStringLiteral("No Network")};
    c.pidSignals = {QStringLiteral("65.20 %"), QStringLiteral("69.04 %"), QStringLiteral("- %")};
    c.pGain = QStringLiteral("1.5");
    c.iTime = QStringLiteral("12.0");
    c.network = true;
    c.online = true;
    return c;
}

// Info[1] is left empty so that the blank line kept between filled lines can be checked.
ProjectInfo sampleProject()
{
    ProjectInfo info;
    info.ProjectName = QStringLiteral("Cooling Tower 4");
    info.UserName = QStringLiteral("R. Okafor");
    info.Info[0] = QStringLiteral("Fan drive retrofit");
    info.Info[2] = QStringLiteral("PID tuned on site");
    return info;
}
} // namespace

class TestMonitorReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fieldsCarryThePanel()
    {
        MonitorReportContent c = sampleContent();
        // Any painter, even one that draws nothing, makes the chart picture visible.
        c.pidChart = [](QPainter &, const QRectF &) {};
        const ReportDocument doc = MonitorReportDocument(c, sampleProject());
        QCOMPARE(doc.title(), QStringLiteral("Monitor Report"));
        QCOMPARE(doc.field("SIGNAL1"), QStringLiteral("Output Frequency"));
        QCOMPARE(doc.field("SIGNAL4"), QStringLiteral("PID Feedback"));
        QCOMPARE(doc.field("VAL1"), QStringLiteral("42.17 Hz"));
        QCOMPARE(doc.field("VAL2"), QStringLiteral("311.4 V"));
        QCOMPARE(doc.field("NODE2"), QStringLiteral("Node 002"));
        QCOMPARE(doc.field("NODE4"), QStringLiteral("No Network"));
        QCOMPARE(doc.field("PIDSIG1"), QStringLiteral("65.20 %"));
        QCOMPARE(doc.field("PIDSIG3"), QStringLiteral("- %"));
        QCOMPARE(doc.field("PIDVAL1"), QStringLiteral("1.5"));
        QCOMPARE(doc.field("PIDVAL2"), QStringLiteral("12.0s."));
        QCOMPARE(doc.field("ProjectName"), QStringLiteral("Cooling Tower 4"));
        QCOMPARE(doc.field("UserName"), QStringLiteral("R. Okafor"));
        // Each line followed by a line break; the empty tail of the twenty dropped.
        QCOMPARE(doc.field("UserInfo"), QStringLiteral("Fan drive retrofit\n\nPID tuned on site\n"));
        QCOMPARE(doc.field("ONLINE_Label"), QStringLiteral("ONLINE"));
        // The footer is filled by MonitorReportDocument itself, not taken from the content.
        QVERIFY(!doc.field(doc.footerField).isEmpty());
        // The fourth channel is off screen and, not in use, off the table too.
        QCOMPARE(doc.rows.size(), 3);
        // A row has four cells: a "Signal n:" label, the signal text, the value with its unit and
        // the node.
        QCOMPARE(doc.rows.at(0), (QStringList{"Signal 1:", "Output Frequency", "42.17 Hz", "Node 001"}));
        QVERIFY(doc.isVisible("CHART01"));
    }

    // Outside a network each node reads "<No Network>" whatever nodeTexts holds.
    void nodesOutsideANetwork_data()
    {
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("node");
        QTest::newRow("network") << true << "Node 001";
        QTest::newRow("single drive") << false << "<No Network>";
    }
    void nodesOutsideANetwork()
    {
        QFETCH(bool, network);
        QFETCH(QString, node);
        MonitorReportContent c = sampleContent();
        c.network = network;
        const ReportDocument doc = MonitorReportDocument(c, sampleProject());
        QCOMPARE(doc.field("NODE1"), node);
        // The table cell carries the same text as the field.
        QCOMPARE(doc.cell(0, "node"), node);
    }

    // The status label follows the link and demonstration flags in this order of precedence.
    void onlineState_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("demonstrating");
        QTest::addColumn<QString>("text");
        QTest::newRow("online") << true << false << "ONLINE";
        QTest::newRow("offline") << false << false << "OFFLINE";
        QTest::newRow("demonstration") << false << true << "DEMO MODE";
        // The demonstration runs only offline; online the link state wins.
        QTest::newRow("online, demonstration flag") << true << true << "ONLINE";
    }
    void onlineState()
    {
        QFETCH(bool, online);
        QFETCH(bool, demonstrating);
        QFETCH(QString, text);
        MonitorReportContent c = sampleContent();
        c.online = online;
        c.demonstrating = demonstrating;
        QCOMPARE(MonitorReportDocument(c, sampleProject()).field("ONLINE_Label"), text);
    }

    // fourthChannelInUse puts the fourth channel back on the table.
    void fourthRowWhenInUse()
    {
        MonitorReportContent c = sampleContent();
        c.fourthChannelInUse = true;
        const ReportDocument doc = MonitorReportDocument(c, sampleProject());
        QCOMPARE(doc.rows.size(), 4);
        QCOMPARE(doc.cell(3, "signal"), QStringLiteral("PID Feedback"));
    }

    // A null painter hides the chart and leaves no visible pictures.
    void chartHiddenWithoutPainter()
    {
        MonitorReportContent c = sampleContent();
        c.pidChart = nullptr;
        const ReportDocument doc = MonitorReportDocument(c, sampleProject());
        QVERIFY(!doc.isVisible("CHART01"));
        QVERIFY(doc.visiblePictures().isEmpty());
    }

    // Writes a one-page PDF and checks its text for labels, values, table rows and the text the
    // chart painter draws.
    void pdfShowsFieldsAndChart()
    {
        TestEnvironment env;
        MonitorReportContent c = sampleContent();
        int painted = 0;
        // Counts calls to show the chart is painted exactly once while writing.
        c.pidChart = [&painted](QPainter &p, const QRectF &area) {
            ++painted;
            p.drawText(area, Qt::AlignCenter, QStringLiteral("CHARTPAINTEDHERE"));
        };
        const ReportDocument doc = MonitorReportDocument(c, sampleProject());
        const QString pdf = env.path(QStringLiteral("monitor.pdf"));
        QVERIFY(WriteReportFile(doc, ReportFormat::Pdf, pdf));
        const QStringList pages = pdfPageTexts(pdf);
        QCOMPARE(pages.size(), 1);
        const QString &text = pages.first();
        for (const char *expected :
             {"Monitor Report",    "Project:",     "Cooling Tower 4", "R. Okafor",        "Information",
              "PID tuned on site", "Status:",      "ONLINE",          "Feedback:",        "65.20 %",
              "P-Gain:",           "12.0s.",       "PID Chart",       "CHARTPAINTEDHERE", "Monitor Signal",
              "Signal Value",      "Network Node", "Signal 3:",       "Output Current",   "3.2 A",
              "Node 002"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
        // The unused fourth channel stays off the printed table.
        QVERIFY(!text.contains(QLatin1String("Signal 4:")));
        QCOMPARE(painted, 1);
    }
};

QTEST_MAIN(TestMonitorReport)
#include "tst_monitorreport.moc"
