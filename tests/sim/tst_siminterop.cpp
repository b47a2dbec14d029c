// The simulator against masters that share no code with it: pymodbus through
// the system Python and mbpoll, over TCP, RTU over TCP and serial RTU and
// ASCII on a socat pty pair; and the qzsim program as a process.

#include "SimPeers.h"
#include "SimTestSupport.h"
#include "TestEnvironment.h"

#include "sim/SimulatedNetwork.h"

#include <QRegularExpression>

using namespace sim;
using namespace simtest;

namespace {
// Absolute path, so QProcess starts this interpreter without a PATH search.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Result of one helper run. exitCode stays -1 when the helper never started or did not end
// normally, so a check for exitCode == 0 fails in both cases.
struct Run
{
    int exitCode = -1;
    QString out;
    // Holds stderr. When the helper never started, it holds QProcess's error text instead, and
    // "timed out" is put ahead of stderr after a kill.
    QString err;
};

// Runs a helper to its end while the simulator thread serves it.
Run runTool(const QString &program, const QStringList &args, int timeoutMs = 30000)
{
    QProcess p;
    p.start(program, args);
    Run r;
    // A program that cannot be started within 5 s leaves exitCode at -1 and out empty; only the
    // start error is kept.
    if (!p.waitForStarted(5000)) {
        r.err = p.errorString();
        return r;
    }
    // On timeout the process is killed and given 3 s to be reaped. Output it wrote before the kill
    // is still read below.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(3000);
        r.err = QStringLiteral("timed out");
    }
    // A crash or a kill counts as -1, never as whatever exit code the process last had.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Both channels are read once, after the end, from what QProcess buffered.
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err += QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Empty when mbpoll is not on PATH. Each mbpoll test checks this first, and every runTool call
// looks it up again.
QString mbpoll()
{
    return QStandardPaths::findExecutable(QStringLiteral("mbpoll"));
}

// mbpoll prints "[reference]: <tab>value" per register; references are 1-based.
QMap<int, int> mbpollValues(const QString &out)
{
    // Keyed by mbpoll's 1-based reference, so register 0 is values[1]. A repeated reference keeps
    // the last value seen.
    QMap<int, int> values;
    // Static so the pattern is built once. MultilineOption makes ^ match at each line start, so
    // any line not starting with "[n]:" is skipped; "[240]: \t4" gives values[240] = 4, with \s+
    // taking the tab.
    static const QRegularExpression line(QStringLiteral("^\\[(\\d+)\\]:\\s+(-?\\d+)"),
                                         QRegularExpression::MultilineOption);
    auto it = line.globalMatch(out);
    while (it.hasNext()) {
        const auto m = it.next();
        values[m.captured(1).toInt()] = m.captured(2).toInt();
    }
    return values;
}

// Registers 0..9 of the drive at address, read straight from the network and joined with commas.
// This is the form the pymodbus script prints after "read0 ".
QString expectedFirstTen(SimulatedNetwork &network, int address)
{
    QStringList v;
    for (int reg = 0; reg < 10; ++reg)
        v << QString::number(network.registerValue(address, reg));
    return v.join(QLatin1Char(','));
}
} // namespace

// Each slot is its own test. The pymodbus and mbpoll slots start a SimulatedNetwork in this
// process, while the qzsim slots run the QZSIM_PROGRAM binary as a child process.
class TestSimInterop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pymodbusMaster_data();
    void pymodbusMaster();
    void mbpollOverTcp();
    void mbpollRtuOnPty();
    void qzsimProgramAnswersMbpoll();
    void qzsimProgramAsciiOnPty();
    void qzsimProgramCommandLine();
    void qzsimProgramWritesTheRequestLog();
};

// Each row pairs the script's mode argument with the LinkMedium the simulator serves. The medium
// travels as int and is turned back into LinkMedium in pymodbusMaster.
void TestSimInterop::pymodbusMaster_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("protocol");
    QTest::newRow("modbus tcp") << "tcp" << int(LinkMedium::Tcp);
    QTest::newRow("rtu over tcp") << "rtu-tcp" << int(LinkMedium::RtuOverTcp);
    QTest::newRow("serial rtu") << "rtu" << int(LinkMedium::Rtu);
    QTest::newRow("serial ascii") << "ascii" << int(LinkMedium::Ascii);
}

// The script talks to drive 2 only. Drive 1 is there to show that the script's write reaches
// address 2 and nothing else.
void TestSimInterop::pymodbusMaster()
{
    QFETCH(QString, mode);
    QFETCH(int, protocol);
    TestEnvironment env;
    SimConfig config;
    config.link.protocol = LinkMedium(protocol);
    // Port 0 lets the network take a free port, which network.port() reports for the target.
    config.link.port = 0;
    config.drives = {drive(1), drive(2, 9, 20, true)};
    config.manualClock = true;
    // Built for every row but started only for serial media. simulatorEnd goes into the config and
    // masterEnd to the script.
    PtyPair ptys;
    QString why;
    if (config.link.isSerial()) {
        QVERIFY2(ptys.start(why), qPrintable(why));
        config.link.device = ptys.simulatorEnd();
    }
    SimulatedNetwork network;
    QVERIFY2(network.start(config, &why), qPrintable(why));
    // Serial rows hand the script the pty path; TCP rows hand it host:port.
    const QString target =
        config.link.isSerial() ? ptys.masterEnd() : QStringLiteral("127.0.0.1:%1").arg(network.port());
    // Taken before the script runs. This works because the script reads registers 0..9 before it
    // writes register 4, which lies in that range.
    const QString expected = expectedFirstTen(network, 2);

    // The arguments are the mode, the target and the drive address 2.
    const Run r =
        runTool(kPython, {QStringLiteral(QZ_SIM_TEST_DIR "/pymodbus_master.py"), mode, target, QStringLiteral("2")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    // SkipEmptyParts drops the empty entry after the final newline.
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // All five lines must match in this order. The model 9 and firmware 20 passed to drive(2, 9,
    // 20, true) show up as the leading 9 of read0 and as read44 20.
    QCOMPARE(lines, QStringList({QStringLiteral("read0 ") + expected, QStringLiteral("read44 20"),
                                 QStringLiteral("write4 written 4 2"), QStringLiteral("read4 2"),
                                 QStringLiteral("read45 exception 2")}));
    QVERIFY(expected.startsWith(QStringLiteral("9,50,50,")));
    // The write landed on drive 2's register 4 only; drive 1 keeps 0 there.
    QCOMPARE(network.registerValue(2, 4), 2);
    QCOMPARE(network.registerValue(1, 4), 0);
}

// The demo network serves drive 5. mbpoll's -r 1 -c 10 covers registers 0..9, -1 polls once and -t
// 4 picks holding registers.
void TestSimInterop::mbpollOverTcp()
{
    QVERIFY2(!mbpoll().isEmpty(), "mbpoll is not installed (scripts/install-deps.sh installs it)");
    TestEnvironment env;
    SimulatedNetwork network;
    QString why;
    QVERIFY2(network.startDemo(&why), qPrintable(why));
    const QString port = QString::number(network.port());

    Run r =
        runTool(mbpoll(), {"-m", "tcp", "-a", "5", "-r", "1", "-c", "10", "-1", "-t", "4", "-p", port, "127.0.0.1"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    const QMap<int, int> values = mbpollValues(r.out);
    // Exactly ten "[n]:" lines were found, references 1..10.
    QCOMPARE(values.size(), 10);
    for (int reg = 0; reg < 10; ++reg)
        QCOMPARE(values.value(reg + 1), network.registerValue(5, reg));
    QCOMPARE(values.value(1), 9);

    // A write outside the limits is refused with "illegal data value".
    r = runTool(mbpoll(), {"-m", "tcp", "-a", "5", "-r", "2", "-t", "4", "-p", port, "127.0.0.1", "10000"});
    // A refused write makes mbpoll exit non-zero and print the exception text.
    QVERIFY(r.exitCode != 0);
    QVERIFY2((r.out + r.err).contains(QStringLiteral("Illegal data value")), qPrintable(r.out + r.err));
    // A value inside the limits is written and shows up at once in the network's register 1.
    r = runTool(mbpoll(), {"-m", "tcp", "-a", "5", "-r", "2", "-t", "4", "-p", port, "127.0.0.1", "25"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QCOMPARE(network.registerValue(5, 1), 25);
}

// The config sets no line settings, so the -b 9600 -d 8 -s 1 -P none given to mbpoll must agree
// with the simulator's serial defaults for the exchange to work.
void TestSimInterop::mbpollRtuOnPty()
{
    QVERIFY2(!mbpoll().isEmpty(), "mbpoll is not installed (scripts/install-deps.sh installs it)");
    TestEnvironment env;
    PtyPair ptys;
    QString why;
    QVERIFY2(ptys.start(why), qPrintable(why));
    SimConfig config;
    config.link.protocol = LinkMedium::Rtu;
    config.link.device = ptys.simulatorEnd();
    config.drives = {drive(1), drive(5, 9, 20)};
    config.manualClock = true;
    SimulatedNetwork network;
    QVERIFY2(network.start(config, &why), qPrintable(why));

    // -r 240 -c 12 reads registers 239..250. That is why references 240 and 241 are the ones
    // checked below.
    const Run r = runTool(mbpoll(), {"-m", "rtu", "-b", "9600", "-d", "8",  "-s", "1",  "-P", "none",
                                     "-a", "5",   "-r", "240",  "-c", "12", "-1", "-t", "4",  ptys.masterEnd()});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    const QMap<int, int> values = mbpollValues(r.out);
    QCOMPARE(values.size(), 12);
    QCOMPARE(values.value(240), 4); // register 239: ready
    QCOMPARE(values.value(241), 0); // no fault
}

void TestSimInterop::qzsimProgramAnswersMbpoll()
{
    QVERIFY2(!mbpoll().isEmpty(), "mbpoll is not installed (scripts/install-deps.sh installs it)");
    QProcess qzsim;
    qzsim.start(QStringLiteral(QZSIM_PROGRAM), {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")});
    QVERIFY(qzsim.waitForStarted(5000));
    // Waits up to 10 s for a whole stdout line or for the process to die. If it died, readLine
    // gives nothing and the match below fails, showing stderr.
    QVERIFY(QTest::qWaitFor([&] { return qzsim.canReadLine() || qzsim.state() == QProcess::NotRunning; }, 10000));
    const QString banner = QString::fromLocal8Bit(qzsim.readLine()).trimmed();
    const QRegularExpression where(QStringLiteral("on 127\\.0\\.0\\.1:(\\d+),"));
    const auto m = where.match(banner);
    QVERIFY2(m.hasMatch(), qPrintable(banner + QString::fromLocal8Bit(qzsim.readAllStandardError())));
    // With no --drive, the program serves the same single drive that parseSimArguments gives by
    // default.
    QVERIFY(banner.contains(QStringLiteral("drives 1 (model 5 M07, firmware 17, 60 Hz)")));

    const Run r =
        runTool(mbpoll(), {"-m", "tcp", "-a", "1", "-r", "1", "-c", "10", "-1", "127.0.0.1", "-p", m.captured(1)});
    // Stopped as soon as mbpoll ends. The exitCode check at the end requires the program to exit
    // with 0 when terminated.
    qzsim.terminate();
    QVERIFY(qzsim.waitForFinished(5000));
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    // Model code, acceleration and deceleration 5.0 s, direction, sources,
    // external mode, V/F pattern 4, upper limit 60.00 Hz, lower limit 0.
    const QList<int> defaults{5, 50, 50, 0, 0, 0, 0, 4, 6000, 0};
    // QMap::values comes in key order, so this is registers 0..9 in sequence. The comparison also
    // fails if more or fewer than ten lines matched.
    const QMap<int, int> values = mbpollValues(r.out);
    QCOMPARE(values.values(), defaults);
    QCOMPARE(qzsim.exitCode(), 0);
}

// Each --drive takes address:model:firmware:class. The script then talks to address 7, which has
// model 0 and firmware 19.
void TestSimInterop::qzsimProgramAsciiOnPty()
{
    PtyPair ptys;
    QString why;
    QVERIFY2(ptys.start(why), qPrintable(why));
    QProcess qzsim;
    qzsim.start(QStringLiteral(QZSIM_PROGRAM), {"--serial", ptys.simulatorEnd(), "--protocol", "ascii", "--drive",
                                                "2:9:20:50", "--drive", "7:0:19:60"});
    QVERIFY(qzsim.waitForStarted(5000));
    QVERIFY(QTest::qWaitFor([&] { return qzsim.canReadLine() || qzsim.state() == QProcess::NotRunning; }, 10000));
    // Only the medium part of the banner is checked, since the rest names the pty.
    const QString banner = QString::fromLocal8Bit(qzsim.readLine());
    QVERIFY2(banner.contains(QStringLiteral("Modbus ASCII on ")), qPrintable(banner));

    const Run r =
        runTool(kPython, {QStringLiteral(QZ_SIM_TEST_DIR "/pymodbus_master.py"), "ascii", ptys.masterEnd(), "7"});
    qzsim.terminate();
    qzsim.waitForFinished(5000);
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines[0].startsWith(QStringLiteral("read0 0,50,50,")), qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("read44 19"));
    QCOMPARE(lines[3], QStringLiteral("read4 2"));
    QCOMPARE(lines[4], QStringLiteral("read45 exception 2"));
}

// Exit codes: 0 for help, 2 for an argument the parser refuses, and 1 when a device or log file
// cannot be opened. Each error message names the bad value.
void TestSimInterop::qzsimProgramCommandLine()
{
    Run r = runTool(QStringLiteral(QZSIM_PROGRAM), {QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains(QStringLiteral("--fault")));
    // Model 99 lies outside the allowed 0..10, so the parser refuses it.
    r = runTool(QStringLiteral(QZSIM_PROGRAM), {QStringLiteral("--drive"), QStringLiteral("1:99:17:60")});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.contains(QStringLiteral("model 0..10")));
    r = runTool(QStringLiteral(QZSIM_PROGRAM), {QStringLiteral("--serial"), QStringLiteral("/nonexistent/tty")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QStringLiteral("/nonexistent/tty")));
    // An unopenable request log stops the program with code 1 even though the TCP address is
    // valid.
    r = runTool(QStringLiteral(QZSIM_PROGRAM), {"--tcp", "127.0.0.1:0", "--request-log", "/nonexistent/dir/req.log"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("/nonexistent/dir/req.log")), qPrintable(r.err));
}

// Raw RTU-over-TCP frames go through RawClient. The log file must gain one line per request while
// the program is still running.
void TestSimInterop::qzsimProgramWritesTheRequestLog()
{
    // The log lives in a temporary directory that is removed when the test ends.
    QTemporaryDir dir;
    const QString logPath = dir.filePath(QStringLiteral("requests.log"));
    QProcess qzsim;
    qzsim.start(QStringLiteral(QZSIM_PROGRAM), {"--rtu-tcp", "127.0.0.1:0", "--request-log", logPath});
    QVERIFY(qzsim.waitForStarted(5000));
    QVERIFY(QTest::qWaitFor([&] { return qzsim.canReadLine() || qzsim.state() == QProcess::NotRunning; }, 10000));
    const QString banner = QString::fromLocal8Bit(qzsim.readLine()).trimmed();
    const auto m = QRegularExpression(QStringLiteral("on 127\\.0\\.0\\.1:(\\d+),")).match(banner);
    QVERIFY2(m.hasMatch(), qPrintable(banner + QString::fromLocal8Bit(qzsim.readAllStandardError())));
    RawClient client;
    QVERIFY(client.connectTcp(quint16(m.captured(1).toUInt())));

    // Rereads the whole file on each call. A file that is missing or cannot be opened counts as no
    // lines.
    auto logLines = [&logPath] {
        QFile file(logPath);
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    // One request body without CRC, the number of answer bytes to wait for, and the log fields
    // expected for it.
    struct Step
    {
        QByteArray request;
        qsizetype answerBytes; // 0: none comes
        QString fields;        // the line without its time
    };
    // Answer sizes for RTU: 25 = address, function and byte count (3) + 20 data bytes + 2 CRC; 7 =
    // 3 + 2 + 2; 8 = the 6-byte write echoed plus CRC; 5 = address, function and code plus CRC. In
    // the log fields, the fourth is the register count for reads and the written value for writes.
    const QList<Step> steps{
        {readRequest(1, 0, 10), 25, QStringLiteral("1 3 0 10 ok")},
        {readRequest(1, 44, 1), 7, QStringLiteral("1 3 44 1 ok")},
        {writeRequest(1, 1, 25), 8, QStringLiteral("1 6 1 25 ok")},
        {writeRequest(1, 1, 10000), 5, QStringLiteral("1 6 1 10000 3")}, // outside the limits
        {readRequest(9, 0, 1), 0, QStringLiteral("9 3 0 1 none")},       // no drive there
    };
    // Log times must never go backwards from one line to the next.
    qint64 lastTime = 0;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const Step &step = steps[i];
        if (step.answerBytes > 0) {
            const QByteArray reply = client.transact(withCrc(step.request), step.answerBytes);
            QCOMPARE(reply.size(), step.answerBytes);
        } else {
            client.device()->write(withCrc(step.request));
        }
        // The process still runs: each line is in the file as soon as its request is handled.
        QVERIFY2(QTest::qWaitFor([&] { return logLines().size() >= i + 2; }, 5000), qPrintable(logLines().join('|')));
        const QStringList lines = logLines();
        QCOMPARE(lines.size(), i + 2);
        QVERIFY2(lines.first().startsWith(QLatin1Char('#')), qPrintable(lines.first()));
        const QString line = lines.last();
        // The first field is the time; everything after the first blank is compared as one string.
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        bool number = false;
        const qint64 time = line.left(blank).toLongLong(&number);
        QVERIFY2(number && time >= lastTime, qPrintable(line));
        lastTime = time;
        QCOMPARE(line.mid(blank + 1), step.fields);
    }
    qzsim.terminate();
    QVERIFY(qzsim.waitForFinished(5000));
    QCOMPARE(qzsim.exitCode(), 0);
    // After exit the file holds only the header and one line per step; nothing is added on
    // shutdown.
    QCOMPARE(logLines().size(), steps.size() + 1);
}

QTEST_GUILESS_MAIN(TestSimInterop)
#include "tst_siminterop.moc"
