// qzctl record against simulated drives: a triggered recording of a drive
// running up that check and export accept, its stops (count, time, Ctrl-C,
// a drive falling silent) and the command lines it refuses before any
// traffic.

#include "CliTestSupport.h"
#include "comm/DriveRegisters.h"
#include "sim/SimulatedDrive.h"
#include "trend/TrendFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTime>

#include <csignal>

namespace {
// Output frequency, output current, DC bus voltage.
const QString kThreeSignals = QStringLiteral("U1-02,Output Current,dc bus voltage");

// Starts drive 1 towards 50 Hz on serial commands; 60 Hz maximum in
// `accelTenths` tenths of a second.
void runUp(CliDrives &d, int accelTenths)
{
    // The writes go to drive 1 through the simulated link, in this order: acceleration time first,
    // then the run and frequency sources set to serial, and only then the reference and the Run
    // command.
    d.network.withLink([accelTenths](sim::SimulatedLink &l) {
        sim::SimulatedDrive *drive = l.drive(1);
        // For example, accelTenths 30 gives 3.0 s to reach 60 Hz, which is 20 Hz a second.
        drive->writeRegister(DriveRegister::AccelerationTime, quint16(accelTenths));
        drive->writeRegister(DriveRegister::RunCommandSource, DriveSource::RunSerial);
        drive->writeRegister(DriveRegister::FrequencyCommandSource, DriveSource::FrequencySerial);
        // 5000 is 50.00 Hz, counted in hundredths.
        drive->writeRegister(DriveRegister::FrequencyReference, 5000);
        drive->writeRegister(DriveRegister::CommandWord, DriveCommand::Run);
    });
}

// The data lines of a trend file, values per channel.
QList<TrendDataRow> dataRows(const QString &file)
{
    // Rows are collected in file order, as ReadTrendDataRows passes them to the callback.
    QList<TrendDataRow> rows;
    ReadTrendDataRows(file, [&rows](const TrendDataRow &r) { rows << r; });
    return rows;
}

// Counts only complete data lines: those starting "S1=" with exactly kTrendDataLineLength
// characters. A line still being written to the .part file is therefore not counted. Lines are
// split on CRLF.
int dataLinesSoFar(const QString &file)
{
    int n = 0;
    for (const QString &line : readTextFile(file).split(QStringLiteral("\r\n")))
        n += line.startsWith(QStringLiteral("S1=")) && line.size() == kTrendDataLineLength ? 1 : 0;
    return n;
}
} // namespace

// Each test starts simulated drives through CliDrives and runs qzctl against them as a separate
// process.
class TestCliRecord : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void triggeredRecordingOfARunUp();
    void stopsAfterCountOrTime_data();
    void stopsAfterCountOrTime();
    void ctrlCEndsTheFileCleanly();
    void droppedLinkKeepsWhatWasRecorded();
    void refusedCommandLines_data();
    void refusedCommandLines();
    void unwritableOutput();
    void replacesAFileOnlyWithYes();
};

// The start time is taken before the run-up begins, so the first sample's timestamp shows how long
// the trigger held the recording back.
void TestCliRecord::triggeredRecordingOfARunUp()
{
    CliDrives d({simDrive(1, 5, 17)}, false);
    QVERIFY(d.started);
    const QTime started = QTime::currentTime();
    // 30 tenths of a second to reach 60 Hz is 20 Hz a second, so the drive should pass 30 Hz about
    // 1.5 s after the Run command.
    runUp(d, 30); // 20 Hz a second: 30 Hz after 1.5 s
    // 3000 is 30.00 Hz. The drive is still below the trigger level when recording starts, so the
    // trigger has to wait.
    QVERIFY(d.network.registerValue(1, DriveRegister::OutputFrequency) < 3000);
    const QString file = d.path("RUNUP.QZO");
    const CliRun run = runQzCtl(d.link()
                                + QStringList{"record", "--signals", kThreeSignals, "--trigger", "U1-02", "--level",
                                              "30", "--count", "25", "-o", file});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains("Recorded 25 sample(s) of 3 channel(s) from the drive at address 1"),
             qPrintable(run.err));
    // No .part file may remain; the finished file takes its place.
    QVERIFY(!QFileInfo::exists(file + ".part"));

    const CliRun check = runQzCtl({"check", file});
    QCOMPARE(check.status, 0);
    // The drive's model; standard software serves its firmware as flash entry 0, as read writes it.
    QCOMPARE(check.out.trimmed(), file + ": OK, trend file, model code 5, flash number 0, 25 data lines");

    const QString csv = d.path("runup.csv");
    const CliRun exported = runQzCtl({"export", file, "-o", csv});
    QVERIFY2(exported.status == 0, qPrintable(exported.err));
    const QStringList lines = readTextFile(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // 26 lines are one header line plus the 25 samples asked for with --count.
    QCOMPARE(lines.size(), 26);
    // The columns follow the order of --signals, each with its unit.
    QCOMPARE(lines.first(), QStringLiteral("time,S1 (HZ),S2 (A),S3 (VDC)"));
    double lastHz = 0;
    QString lastTime;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList f = lines.at(i).split(QLatin1Char(','));
        QCOMPARE(f.size(), 4);
        const double hz = f.at(1).toDouble();
        // Gated at 30 Hz on a drive that started below it, ramping to 50.
        QVERIFY2(hz >= 30.0 && hz <= 50.0, qPrintable(lines.at(i)));
        // During the run-up, frequency never falls from one sample to the next.
        QVERIFY2(hz >= lastHz, qPrintable(lines.at(i)));
        QVERIFY2(f.at(2).toDouble() > 0, qPrintable(lines.at(i)));                               // current flows
        QVERIFY2(f.at(3).toDouble() > 200 && f.at(3).toDouble() < 400, qPrintable(lines.at(i))); // 200 V class bus
        // Times are compared as strings; this works within one day because hh:mm:ss:zzz is
        // fixed-width and zero-padded.
        QVERIFY2(f.at(0) >= lastTime, qPrintable(lines.at(i)));
        lastHz = hz;
        lastTime = f.at(0);
    }
    // The trigger held the recording back until the drive passed 30 Hz.
    int waitedMs = started.msecsTo(QTime::fromString(lines.at(1).section(QLatin1Char(','), 0, 0), "hh:mm:ss:zzz"));
    if (waitedMs < 0)
        waitedMs += 24 * 3600 * 1000; // past midnight
    // 1400 ms against the expected 1.5 s leaves a margin for timing jitter.
    QVERIFY2(waitedMs >= 1400, qPrintable(QString::number(waitedMs)));
    const TrendFileCheck header = CheckTrendFileContents(file);
    // With three signals recorded, the fourth channel slot holds 0 while the first holds a
    // positive index.
    QCOMPARE(header.reader.signalIndexes[3], 0);
    QVERIFY(header.reader.signalIndexes[0] > 0);
}

void TestCliRecord::stopsAfterCountOrTime_data()
{
    QTest::addColumn<QStringList>("options");
    // This column is either the exact number of data lines, or -1, as the column comment says.
    QTest::addColumn<int>("lines");     // -1: any number above 0
    QTest::addColumn<int>("minimumMs"); // the run lasted at least this long
    QTest::newRow("count") << QStringList{"--count", "7"} << 7 << 0;
    // At --rate 3 there is one line per three read cycles, so 4 lines need at least 12 cycles.
    QTest::newRow("count, one line per three cycles") << QStringList{"--count", "4", "--rate", "3"} << 4 << 0;
    QTest::newRow("seconds") << QStringList{"--seconds", "1"} << -1 << 1000;
    // Channel 1 already meets a level of -1, so the single shot starts at once and only --count 5
    // ends the recording.
    QTest::newRow("single shot on a level already met runs free")
        << QStringList{"--count", "5", "--trigger", "1", "--level", "-1", "--single-shot"} << 5 << 0;
}

void TestCliRecord::stopsAfterCountOrTime()
{
    QFETCH(QStringList, options);
    QFETCH(int, lines);
    QFETCH(int, minimumMs);
    CliDrives d({simDrive(1, 5, 17)});
    QVERIFY(d.started);
    const QString file = d.path("RUN.QZO");
    // The request log is cleared so that the bus reads counted below belong to this run only.
    d.network.clearRequestLog();
    QElapsedTimer timer;
    timer.start();
    const CliRun run = runQzCtl(d.link() + QStringList{"record", "--signals", "1,U1-04", "-o", file} + options);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // For the "seconds" row, the run must last at least the one second asked for.
    QVERIFY(timer.elapsed() >= minimumMs);
    const QList<TrendDataRow> rows = dataRows(file);
    if (lines < 0)
        QVERIFY(!rows.isEmpty());
    else
        QCOMPARE(rows.size(), lines);
    // A line per --rate cycles: each cycle reads both channels once.
    if (options.contains("--rate")) {
        int busReads = 0;
        for (const sim::RequestRecord &r : d.network.requestLog())
            busReads += r.reg == 245 ? 1 : 0;
        QVERIFY2(busReads >= 3 * lines, qPrintable(QString::number(busReads)));
    }
    QVERIFY(rows.last().values[1] > 200); // the DC bus of a stopped 200 V drive
    QCOMPARE(rows.last().values[2], 0.0);
    // The recorded timestamps carry milliseconds.
    QVERIFY(rows.last().hasMilliseconds);
}

void TestCliRecord::ctrlCEndsTheFileCleanly()
{
    CliDrives d({simDrive(1, 5, 17)}, false);
    QVERIFY(d.started);
    // 50 tenths of a second to 60 Hz keeps the drive ramping while the recording runs.
    runUp(d, 50);
    const QString file = d.path("OPEN.QZO");
    // QProcess is used directly, instead of runQzCtl, so the program can be signalled while it
    // runs; with no --count or --seconds given, only the signal ends the recording.
    QProcess qzctl;
    qzctl.setProgram(QStringLiteral(QZCTL_PROGRAM));
    qzctl.setArguments(d.link() + QStringList{"record", "--signals", kThreeSignals, "-o", file});
    qzctl.start();
    QVERIFY(qzctl.waitForStarted());
    // Recording until stopped: lines arrive in the .part file as they are taken.
    QTRY_VERIFY_WITH_TIMEOUT(dataLinesSoFar(file + ".part") >= 5, 10000);
    // While recording, only the .part file exists; the final name appears only when the recording
    // ends.
    QVERIFY(!QFileInfo::exists(file));
    // kill returns 0 once SIGINT is delivered, the same signal Ctrl-C sends.
    QCOMPARE(::kill(pid_t(qzctl.processId()), SIGINT), 0);
    QVERIFY2(qzctl.waitForFinished(5000), "qzctl did not stop");
    // A normal exit with code 0 shows that the program caught SIGINT and finished the file itself,
    // rather than being ended by the signal.
    QCOMPARE(qzctl.exitStatus(), QProcess::NormalExit);
    const QString err = QString::fromUtf8(qzctl.readAllStandardError());
    QVERIFY2(qzctl.exitCode() == 0, qPrintable(err));
    QVERIFY(!QFileInfo::exists(file + ".part"));
    const TrendFileCheck check = CheckTrendFileContents(file);
    QVERIFY(check.ok);
    QVERIFY(check.dataLines >= 5);
    // The sample count reported must equal the number of data lines in the finished file.
    QVERIFY2(err.contains(QStringLiteral("Recorded %1 sample(s)").arg(check.dataLines)), qPrintable(err));
}

void TestCliRecord::droppedLinkKeepsWhatWasRecorded()
{
    CliDrives d({simDrive(1, 5, 17)});
    QVERIFY(d.started);
    // Identification (2 reads), the three base values, then ten samples of
    // one channel.
    d.silenceAfter(1, 2 + 3 + 10);
    const QString file = d.path("LOST.QZO");
    QElapsedTimer timer;
    timer.start();
    const CliRun run = runQzCtl(d.link() + QStringList{"record", "--signals", "U1-04", "-o", file});
    // Status 2 marks the lost link, apart from 1 for command-line refusals and 3 for unwritable
    // output in the tests below.
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains("lost the link to the drive at address 1"), qPrintable(run.err));
    QVERIFY2(run.err.contains(file + " keeps the"), qPrintable(run.err));
    QVERIFY(timer.elapsed() < 5000); // three failed reads, not a wait for ever
    const TrendFileCheck check = CheckTrendFileContents(file);
    QVERIFY(check.ok);
    // The ten read cycles; cycles whose read failed write the last value
    // again until the link counts as lost.
    QVERIFY2(check.dataLines >= 10 && check.dataLines <= 13, qPrintable(QString::number(check.dataLines)));
    QVERIFY(dataRows(file).first().values[0] > 200);
    // The shortened file still passes the program's own check.
    QCOMPARE(runQzCtl({"check", file}).status, 0);
}

void TestCliRecord::refusedCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // traffic is true only for rows that can be judged only against the drive's signal list, so
    // requests must reach the drive before the refusal.
    QTest::addColumn<bool>("traffic"); // refused only once the drive's list is known
    const QString file = QStringLiteral("RUN.QZO");
    QTest::newRow("no output") << QStringList{"record", "--signals", "U1-02"} << "record needs -o FILE.QZO" << false;
    QTest::newRow("not a trend file") << QStringList{"record", "--signals", "U1-02", "-o", "run.csv"}
                                      << "record writes a trend file: -o FILE.QZO" << false;
    QTest::newRow("no signals") << QStringList{"record", "-o", file} << "record needs --signals LIST" << false;
    // Seven signals exceed the recorder's six channels, which is known without asking the drive.
    QTest::newRow("seven signals") << QStringList{"record", "--signals", "1,2,3,4,5,6,7", "-o", file}
                                   << "the recorder has 6 channels, not 7" << false;
    QTest::newRow("unknown code") << QStringList{"record", "--signals", "U1-02,U7-01", "-o", file}
                                  << "no trend signal \"U7-01\"" << false;
    QTest::newRow("unknown name") << QStringList{"record", "--signals", "Flux Capacitor", "-o", file}
                                  << "no trend signal \"Flux Capacitor\"" << false;
    // Position 99 can be judged only against the drive's list, so the drive is asked first; the
    // refusal then lists the signals it offers.
    QTest::newRow("position beyond the list")
        << QStringList{"record", "--signals", "99", "-o", file} << "the drive offers no trend signal \"99\"" << true;
    QTest::newRow("count and seconds") << QStringList{"record",  "--signals", "U1-02",     "-o", file,
                                                      "--count", "5",         "--seconds", "2"}
                                       << "record takes --count or --seconds, not both" << false;
    // 100001 is one more than the 100000 samples a trend file holds.
    QTest::newRow("count beyond a file") << QStringList{"record", "--signals", "U1-02", "-o", file, "--count", "100001"}
                                         << "a trend file holds at most 100000 samples" << false;
    QTest::newRow("level without trigger") << QStringList{"record", "--signals", "U1-02", "-o", file, "--level", "30"}
                                           << "--level goes with --trigger" << false;
    // A trigger given by position is judged against the two channels on the command line, with no
    // traffic. The trigger U1-04 below is given by code, and needs the drive's list to be judged.
    QTest::newRow("trigger channel not recorded")
        << QStringList{"record", "--signals", "U1-02,U1-05", "-o", file, "--trigger", "3"}
        << "--trigger 3: the channels recorded are 1 to 2" << false;
    QTest::newRow("trigger signal not recorded")
        << QStringList{"record", "--signals", "U1-02,U1-05", "-o", file, "--trigger", "U1-04"}
        << "--trigger U1-04 is none of the signals recorded" << true;
    // A comma as the decimal separator is refused; only a decimal point is accepted.
    QTest::newRow("bad level") << QStringList{"record",    "--signals", "U1-02",   "-o",  file,
                                              "--trigger", "1",         "--level", "30,5"}
                               << "--level takes a number with a decimal point, not \"30,5\"" << false;
    QTest::newRow("bad edge") << QStringList{"record",    "--signals", "U1-02",  "-o", file,
                                             "--trigger", "1",         "--edge", "up"}
                              << "--edge takes rise or fall, not \"up\"" << false;
    // The rate range starts at 1, so 0 is refused.
    QTest::newRow("rate zero") << QStringList{"record", "--signals", "U1-02", "-o", file, "--rate", "0"}
                               << "--rate takes a whole number from 1 to 65535" << false;
}

void TestCliRecord::refusedCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(bool, traffic);
    CliDrives d({simDrive(1, 5, 17)});
    QVERIFY(d.started);
    const QString previous = QDir::currentPath();
    // The relative RUN.QZO then resolves into the drives' folder, where the checks below look for
    // it. The old directory is restored right after the run, before any QCOMPARE could return
    // early and leave it changed.
    QDir::setCurrent(d.folder.path()); // RUN.QZO lands in the drives' folder
    const quint64 before = d.requestsSeen();
    const CliRun run = runQzCtl(d.link() + arguments);
    QDir::setCurrent(previous);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // The bool compares whether the drive's request count grew during the run with the row's
    // traffic column.
    QCOMPARE(d.requestsSeen() > before, traffic);
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFileInfo::exists(d.path("RUN.QZO")));
    QVERIFY(!QFileInfo::exists(d.path("RUN.QZO.part")));
    if (traffic && message.contains("no trend signal")) // names the ones there are
        QVERIFY2(run.err.contains(QRegularExpression("\\n +1  U\\d-\\d\\d  ")), qPrintable(run.err));
}

void TestCliRecord::unwritableOutput()
{
    CliDrives d({simDrive(1, 5, 17)});
    QVERIFY(d.started);
    const QString file = d.path("no-such-folder/RUN.QZO");
    const quint64 before = d.requestsSeen();
    const CliRun run = runQzCtl(d.link() + QStringList{"record", "--signals", "U1-02", "-o", file});
    // Status 3 with no requests seen: the output path is tried before the drive is contacted.
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains("qzctl: cannot write " + file + ": "), qPrintable(run.err));
    QCOMPARE(d.requestsSeen(), before);

    // d.path("") names the folder itself; it is refused with status 1, as a usage error.
    const CliRun folder = runQzCtl(d.link() + QStringList{"record", "--signals", "U1-02", "-o", d.path("")});
    QCOMPARE(folder.status, 1); // a folder has no .QZO extension
}

void TestCliRecord::replacesAFileOnlyWithYes()
{
    CliDrives d({simDrive(1, 5, 17)});
    QVERIFY(d.started);
    const QString file = d.path("KEEP.QZO");
    QVERIFY(writeTextFile(file, "old\n"));
    const QStringList record = d.link() + QStringList{"record", "--signals", "U1-04", "--count", "2", "-o", file};
    // Without --yes, an existing output file is refused with status 1, and the file is left
    // unchanged.
    const CliRun refused = runQzCtl(record);
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains(file + " already exists!"), qPrintable(refused.err));
    QCOMPARE(readTextFile(file), QStringLiteral("old\r\n"));
    // The same command line with --yes replaces the file with a two-sample recording.
    const CliRun replaced = runQzCtl(record + QStringList{"--yes"});
    QCOMPARE(replaced.status, 0);
    QCOMPARE(CheckTrendFileContents(file).dataLines, 2);
}

QTEST_GUILESS_MAIN(TestCliRecord)
#include "tst_clirecord.moc"
