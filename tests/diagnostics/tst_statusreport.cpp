/*
 * Checks the status report built from decoded drive status words, field by field and then as a
 * rendered PDF. A helper decodes one fixed set of words in which every field differs, so each
 * expected text can only come from its own field. The field test reads the document's named fields
 * through a data table, and another test covers the offline, fault-free case. The PDF test writes
 * the same report to a file, turns it back into text with the external pdftotext tool and looks
 * for every label and value. Project details are set on the shared project info before the report
 * is built, since the report takes them from there.
 */
#include "TestEnvironment.h"
#include "diagnostics/StatusDisplay.h"
#include "diagnostics/StatusReport.h"
#include "report/ReportExport.h"
#include "transfer/ProjectInfo.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {
// A tripped drive running reverse: every field has a value of its own.
StatusDisplay sample()
{
    // Each value is scaled in the report as the table below expects: 5000 gives 50.00 Hz, 123
    // gives 12.3 A., 2301 gives 230.1 Volt(s).
    StatusWords w;
    w.status = 0x000B; // running reverse, fault bit
    w.frequencyReference = 5000;
    w.outputFrequency = 4567;
    w.outputCurrent = 123;
    w.outputVoltage = 2301;
    w.dcBusVoltage = 3105;
    // The analog input at 1023 is expected as 10.0 V, 100.0 % and 20.0 mA, and the potentiometer
    // at 512 as 50.0 %.
    w.analogInput = 1023;
    w.potentiometer = 512;
    w.terminals = 0x81; // S1 and RA/RB
    // Fault code 3 is expected as the short code "UV " and the text "Under voltage fault".
    w.faultCode = 3;
    return DecodeStatus(w);
}

// Returns the PDF's text with its layout kept, so a label and its value stay on one line, or an
// empty string when the tool cannot be started, exceeds 60 seconds or exits non-zero.
QString pdfText(const QString &fileName)
{
    QProcess p;
    // The "-" argument sends the text to standard output instead of to a file.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class TestStatusReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row names one report field and the exact text it must hold for the sample words, with
    // the drive online.
    void fields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("title") << "ReportTitle"
                               << "Status Report";
        QTest::newRow("Ready") << "MainDriveStatus1"
                               << "OFF";
        QTest::newRow("Fault") << "MainDriveStatus2"
                               << "ON";
        QTest::newRow("Stop") << "MainDriveStatus3"
                              << "OFF";
        QTest::newRow("Run Forward") << "MainDriveStatus4"
                                     << "OFF";
        QTest::newRow("Run Reverse") << "MainDriveStatus5"
                                     << "ON";
        QTest::newRow("reference") << "MainDriveSignal1"
                                   << "50.00 Hz";
        QTest::newRow("output frequency") << "MainDriveSignal2"
                                          << "45.67 Hz";
        QTest::newRow("current") << "MainDriveSignal3"
                                 << "12.3 A.";
        QTest::newRow("voltage") << "MainDriveSignal4"
                                 << "230.1 Volt(s)";
        QTest::newRow("DC bus") << "MainDriveSignal5"
                                << "310.5 Volt(s)";
        // The trailing blank is part of the expected text, so an exact comparison catches it if it
        // is trimmed.
        QTest::newRow("short code keeps its blank") << "ActiveFault"
                                                    << "UV ";
        QTest::newRow("description") << "DriveErrorContent"
                                     << "Under voltage fault";
        QTest::newRow("RA/RB") << "DigitalInputOutput1"
                               << "ON";
        QTest::newRow("S1") << "DigitalInputOutput2"
                            << "ON";
        QTest::newRow("S2") << "DigitalInputOutput3"
                            << "OFF";
        QTest::newRow("S3") << "DigitalInputOutput4"
                            << "OFF";
        QTest::newRow("S4") << "DigitalInputOutput5"
                            << "OFF";
        QTest::newRow("AIN") << "DigitalInputOutput6"
                             << "OFF";
        QTest::newRow("AIN volts") << "AnalogInput1_Voltage"
                                   << "10.0 V";
        QTest::newRow("AIN percent") << "AnalogInput1_Percentage"
                                     << "100.0 %";
        QTest::newRow("AIN milliamperes") << "AnalogInput1_Current"
                                          << "20.0 mA";
        QTest::newRow("potentiometer") << "AnalogInput2_Percentage"
                                       << "50.0 %";
        QTest::newRow("online") << "ONLINE_Label"
                                << "ONLINE";
        QTest::newRow("project") << "ProjectName"
                                 << "Pump station";
        QTest::newRow("user") << "UserName"
                              << "J. Smith";
        // Each information line is expected to end in a newline, including the last one.
        QTest::newRow("information lines") << "UserInfo"
                                           << "Line one\nLine two\n";
    }
    void fields()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        TestEnvironment env;
        // Set before the report is built, since the project, user and information rows come from
        // this shared project info.
        projectInfo().ProjectName = QStringLiteral("Pump station");
        projectInfo().UserName = QStringLiteral("J. Smith");
        projectInfo().Info[0] = QStringLiteral("Line one");
        projectInfo().Info[1] = QStringLiteral("Line two");
        const ReportDocument doc = BuildStatusReport(sample(), true);
        QCOMPARE(doc.field(field), text);
        // The footer's text is not fixed, so it is only checked for being non-empty.
        QVERIFY(!doc.field(doc.footerField).isEmpty());
    }

    // With default-constructed status words and the drive offline, the label reads OFFLINE, both
    // fault fields show "-", Stop is ON and the information lines are empty because none were set.
    void offlineAndNoFault()
    {
        TestEnvironment env;
        const ReportDocument doc = BuildStatusReport(DecodeStatus(StatusWords{}), false);
        QCOMPARE(doc.field(QStringLiteral("ONLINE_Label")), QStringLiteral("OFFLINE"));
        QCOMPARE(doc.field(QStringLiteral("ActiveFault")), QStringLiteral("-"));
        QCOMPARE(doc.field(QStringLiteral("DriveErrorContent")), QStringLiteral("-"));
        QCOMPARE(doc.field(QStringLiteral("MainDriveStatus3")), QStringLiteral("ON")); // Stop
        QCOMPARE(doc.field(QStringLiteral("UserInfo")), QString());
    }

    // Renders the report to PDF and checks that every fixed label, heading and sample value
    // survives into the extracted text.
    void pdfCarriesEveryTextAndValue()
    {
        TestEnvironment env;
        projectInfo().ProjectName = QStringLiteral("Pump station");
        projectInfo().UserName = QStringLiteral("J. Smith");
        const QString file = env.path(QStringLiteral("status.pdf"));
        QVERIFY(WriteReportFile(BuildStatusReport(sample(), true), ReportFormat::Pdf, file));
        const QString text = pdfText(file);
        // An empty result also covers a missing pdftotext, so the test fails here instead of on
        // every string below.
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
        for (const char *fixed : {"Status Report",
                                  "Information",
                                  "Project:",
                                  "User:",
                                  "QZ Main Drive Status",
                                  "Ready:",
                                  "Fault:",
                                  "Stop:",
                                  "Run Forward:",
                                  "Run Reverse:",
                                  "QZ Main Drive Signals",
                                  "Frequency reference:",
                                  "Output frequency:",
                                  "Output current:",
                                  "Output voltage:",
                                  "DC-Link voltage:",
                                  "QZ Active Fault / Fault Log",
                                  "Active Fault:",
                                  "QZ Drive Error Content:",
                                  "QZ Digital Inputs/Outputs",
                                  "RA/RB:",
                                  "S1:",
                                  "S2:",
                                  "S3:",
                                  "S4:",
                                  "AIN:",
                                  "QZ Analog Inputs",
                                  "Terminal AIN:",
                                  "Keypad Potentiometer:",
                                  "Pump station",
                                  "J. Smith",
                                  "ONLINE",
                                  "45.67 Hz",
                                  "12.3 A.",
                                  "310.5 Volt(s)",
                                  "Under voltage fault",
                                  "10.0 V",
                                  "100.0 %",
                                  "20.0 mA",
                                  "50.0 %"})
            QVERIFY2(text.contains(QString::fromLatin1(fixed)), fixed);
        // Labels and values on one line each.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Run Reverse:\\s+ON"))));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Ready:\\s+OFF"))));
        // The word boundary accepts the short code's trailing blank yet rejects a longer code that
        // begins with UV.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Active Fault:\\s+UV\\b"))));
        // The report carries a time stamp of two digits, two digits and four digits separated by
        // slashes, followed by a time with seconds.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d"))));
    }
};

// Creates the application object the widgets and report rendering need and runs every private slot
// as a test.
QTEST_MAIN(TestStatusReport)
#include "tst_statusreport.moc"
