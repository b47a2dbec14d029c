// qzctl status against simulated drives: what a script reads of a healthy
// and of a tripped drive.

#include "CliTestSupport.h"
#include "cli/CliOptions.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Splits each output line at its first tab into a label and the rest, so a test can look a status
// field up by its label. Only the first tab splits, which is why a value can itself hold tabs, as
// the "Active Fault" row does ("0\t-\t-"). A line with no tab gets index -1: left(-1) and mid(0)
// both return the whole line, so it becomes its own key and value. If a label repeats,
// QMap::insert keeps the later value.
QMap<QString, QString> fields(const CliRun &run)
{
    QMap<QString, QString> m;
    for (const QString &line : run.outLines()) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        m.insert(line.left(tab), line.mid(tab + 1));
    }
    return m;
}
} // namespace

// Each slot runs qzctl through runQzCtl, on a link to simulated drives set up by CliDrives. It
// then checks three things: the exit status, the tab-separated text report parsed by fields(), or
// the JSON report.
class TestCliStatus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void healthyDrive()
    {
        // Two drives share one simulated link. The request log can then show that status reads
        // only from the address given with --address.
        CliDrives d({simDrive(1, 5, 17), simDrive(2, 5, 17)});
        QVERIFY(d.started);
        // The inputs are set on the link itself, inside withLink. With 1023 on the first analog
        // input, the report must show 100.0 %, 10.0 V and 20.0 mA for Terminal AIN.
        d.network.withLink([](sim::SimulatedLink &l) {
            l.drive(2)->setTerminalInputs(0x09); // S1 and S4
            l.drive(2)->setAnalogInputs(1023, 0);
        });
        // Clearing the log after setup leaves only the reads made by the status command for the
        // loop below to check.
        d.network.clearRequestLog();
        const CliRun run = runQzCtl(d.link() + QStringList{"status", "--address", "2"});
        QCOMPARE(run.status, CliExit::Success);
        const QMap<QString, QString> f = fields(run);
        QCOMPARE(f.value("Address"), QStringLiteral("2"));
        QCOMPARE(f.value("Status word"), QStringLiteral("0x0004"));
        QCOMPARE(f.value("Run"), QStringLiteral("STOP"));
        QCOMPARE(f.value("Ready"), QStringLiteral("ON"));
        QCOMPARE(f.value("Fault"), QStringLiteral("OFF"));
        QCOMPARE(f.value("Output frequency"), QStringLiteral("0.00 Hz"));
        QCOMPARE(f.value("Terminal AIN"), QStringLiteral("100.0 % 10.0 V 20.0 mA"));
        QCOMPARE(f.value("Keypad Potentiometer"), QStringLiteral("0.0 %"));
        QCOMPARE(f.value("S1"), QStringLiteral("ON"));
        QCOMPARE(f.value("S2"), QStringLiteral("OFF"));
        QCOMPARE(f.value("S4"), QStringLiteral("ON"));
        QCOMPARE(f.value("RA/RB"), QStringLiteral("OFF"));
        // With no fault active, the row still has three tab-separated columns: code 0, then "-"
        // for the short name and "-" for the description.
        QCOMPARE(f.value("Active Fault"), QStringLiteral("0\t-\t-"));
        // DC-link voltage and output current are checked only for presence and the unit ending,
        // not for their values.
        QVERIFY(f.contains("DC-Link voltage"));
        QVERIFY(f.value("Output current").endsWith(QStringLiteral(" A.")));
        // The diagnostics window's cycle, nothing else, at the drive asked for.
        QStringList regs;
        // Every request must be function 3 (read holding registers) to address 2. The register
        // numbers are collected in order and compared with one exact sequence, so an extra,
        // missing or reordered read fails the test.
        for (const sim::RequestRecord &r : d.network.requestLog()) {
            QCOMPARE(r.address, 2);
            QCOMPARE(int(r.function), 3);
            regs << QString::number(r.reg);
        }
        QCOMPARE(regs.join(' '), QStringLiteral("239 242 243 246 244 245 249 250 241 240"));
    }

    // A code found in the fault table gives its short name and description; the short name "OV "
    // keeps its trailing space. Code 40, which is not in the table, falls back to "---" and
    // "Error".
    void trippedDrive_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("fault");
        QTest::newRow("over voltage") << 4 << "4\tOV \tOver voltage fault";
        QTest::newRow("not in the table") << 40 << "40\t---\tError";
    }
    void trippedDrive()
    {
        QFETCH(int, code);
        QFETCH(QString, fault);
        CliDrives d({simDrive(1, 5, 17)});
        QVERIFY(d.started);
        // trip() makes drive 1 report the code as its active fault. Both the text run and the JSON
        // run must then exit with FaultActive, not Success.
        QVERIFY(d.network.trip(1, quint16(code)));
        const CliRun run = runQzCtl(d.link() + QStringList{"status"});
        QCOMPARE(run.status, CliExit::FaultActive);
        const QMap<QString, QString> f = fields(run);
        QCOMPARE(f.value("Fault"), QStringLiteral("ON"));
        QCOMPARE(f.value("Ready"), QStringLiteral("OFF"));
        QCOMPARE(f.value("Active Fault"), fault);

        const CliRun json = runQzCtl(d.link() + QStringList{"status", "--json"});
        QCOMPARE(json.status, CliExit::FaultActive);
        const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
        // A tripped, stopped drive reports statusWord 8, run "STOP" and a null direction. The JSON
        // short name and description, joined by a tab, must equal the data row's text after its
        // first tab, for code 4 "OV \tOver voltage fault".
        QCOMPARE(o.value("statusWord").toInt(), 8);
        QCOMPARE(o.value("run").toString(), QStringLiteral("STOP"));
        QVERIFY(o.value("direction").isNull());
        const QJsonObject faultObject = o.value("fault").toObject();
        QVERIFY(faultObject.value("active").toBool());
        QCOMPARE(faultObject.value("code").toInt(), code);
        QCOMPARE(faultObject.value("short").toString() + '\t' + faultObject.value("description").toString(),
                 fault.section('\t', 1));
    }

    void runningReverseInJson()
    {
        CliDrives d({simDrive(1, 5, 17)});
        QVERIFY(d.started);
        // The four writes go to drive 1's registers, and advanceClock then moves the simulated
        // clock on before status is read. The 3000 written to register 231 must come back as a
        // frequency reference value of 30.0.
        d.setRegister(1, 4, 2); // run and reference from the link
        d.setRegister(1, 5, 4);
        d.setRegister(1, 231, 3000);
        d.setRegister(1, 230, 3); // run, reverse
        d.network.advanceClock(20000);
        const CliRun run = runQzCtl(d.link() + QStringList{"status", "--json"});
        QCOMPARE(run.status, CliExit::Success);
        const QJsonObject o = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(o.value("run").toString(), QStringLiteral("RUN REVERSE"));
        QVERIFY(o.value("running").toBool());
        QCOMPARE(o.value("direction").toString(), QStringLiteral("reverse"));
        const QJsonObject signalValues = o.value("signals").toObject();
        QCOMPARE(signalValues.value("frequencyReference").toObject().value("value").toDouble(), 30.0);
        QCOMPARE(signalValues.value("outputFrequency").toObject().value("unit").toString(), QStringLiteral("Hz"));
        QVERIFY(!o.value("fault").toObject().value("active").toBool());
        // No terminal input was set in this test, so S1 is false in the JSON terminals object.
        QCOMPARE(o.value("terminals").toObject().value("S1").toBool(), false);
    }

    void silentDriveIsACommunicationFailure()
    {
        CliDrives d({simDrive(1, 5, 17)});
        QVERIFY(d.started);
        // After silenceAfter(1, 3), status must fail with the Communication exit status. It must
        // print nothing on standard output and put the failure text on standard error.
        d.silenceAfter(1, 3);
        const CliRun run = runQzCtl(d.link() + QStringList{"status"});
        QCOMPARE(run.status, CliExit::Communication);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.contains(QStringLiteral("Communication failed no Status Report Available")));
    }

    void helpNamesTheFaultStatus()
    {
        // help status needs no link. It shows the command's synopsis and lists exit status 5 as
        // the fault status. status itself without link options is a Usage error.
        const CliRun run = runQzCtl({"help", "status"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains(QStringLiteral("qzctl status LINK [--address N] [--json]")));
        QVERIFY(run.out.contains(QStringLiteral("    5   status: the drive reports an active fault")));
        QCOMPARE(runQzCtl({"status"}).status, CliExit::Usage); // needs a link
    }
};

QTEST_MAIN(TestCliStatus)
#include "tst_clistatus.moc"
