// The master against independent slaves over real links: TCP, RTU over TCP,
// and serial RTU and ASCII on a socat pty pair. Each peer is a process the
// test starts and stops itself.

#include "comm/ModbusMaster.h"
#include "comm/SerialTransport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
const QString kPython = QStringLiteral("/usr/bin/python3");

QString slaveScript()
{
    return QStringLiteral(QZ_TEST_SOURCE_DIR "/modbus_slave.py");
}

// A helper process that prints a ready line before it serves.
class HelperProcess
{
public:
    ~HelperProcess() { stop(); }

    bool start(const QString &program, const QStringList &args, QString &why)
    {
        m_process.setProgram(program);
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(5000)) {
            why = program + QStringLiteral(": ") + m_process.errorString();
            return false;
        }
        return true;
    }

    // The first stdout line starting with prefix, or empty after timeoutMs.
    QString waitForLine(const QString &prefix, int timeoutMs)
    {
        QString found;
        (void)QTest::qWaitFor(
            [&] {
                while (m_process.canReadLine()) {
                    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                    if (line.startsWith(prefix)) {
                        found = line;
                        return true;
                    }
                }
                return m_process.state() == QProcess::NotRunning;
            },
            timeoutMs);
        return found;
    }

    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel(); // the slave ends when its stdin closes
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

private:
    QProcess m_process;
};

// One peer on one medium: fills the link part of the settings.
class Peer
{
public:
    virtual ~Peer() = default;
    virtual bool start(LinkMedium medium, ModbusMasterSettings &settings, QString &why) = 0;
};

class PymodbusPeer : public Peer
{
public:
    bool start(LinkMedium medium, ModbusMasterSettings &settings, QString &why) override
    {
        const QString framer = medium == LinkMedium::Tcp     ? QStringLiteral("socket")
                               : medium == LinkMedium::Ascii ? QStringLiteral("ascii")
                                                             : QStringLiteral("rtu");
        QStringList args{slaveScript(), QStringLiteral("--framer"), framer};
        if (IsSerialMedium(medium)) {
            if (!startPtyPair(why))
                return false;
            args << QStringLiteral("--serial") << m_dir.filePath(QStringLiteral("slave"));
            settings.PortName = m_dir.filePath(QStringLiteral("master"));
        } else {
            args << QStringLiteral("--tcp");
        }
        if (!m_slave.start(kPython, args, why))
            return false;
        const QString ready = m_slave.waitForLine(QStringLiteral("READY"), 30000);
        if (ready.isEmpty()) {
            why = QStringLiteral("pymodbus slave did not start: ") + m_slave.errors();
            return false;
        }
        if (!IsSerialMedium(medium)) {
            settings.Host = QStringLiteral(" 127.0.0.1 "); // blanks are trimmed
            settings.Port = quint16(ready.section(QLatin1Char(' '), 1).toUInt());
        }
        return true;
    }

private:
    bool startPtyPair(QString &why)
    {
        const QString master = m_dir.filePath(QStringLiteral("master"));
        const QString slave = m_dir.filePath(QStringLiteral("slave"));
        const QStringList args{QStringLiteral("pty,raw,echo=0,link=") + master,
                               QStringLiteral("pty,raw,echo=0,link=") + slave};
        if (!m_socat.start(QStringLiteral("socat"), args, why))
            return false;
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(master) && QFileInfo::exists(slave); }, 5000)) {
            why = QStringLiteral("socat made no pty pair: ") + m_socat.errors();
            return false;
        }
        return true;
    }

    QTemporaryDir m_dir;
    HelperProcess m_socat;
    HelperProcess m_slave; // declared last: stopped before socat
};

// Register i of unit u holds u * 1000 + i on every peer.
quint16 expectedValue(quint8 unit, quint16 reg)
{
    return quint16(unit * 1000 + reg);
}

std::unique_ptr<Transport> asciiOnPtyTransport(const ModbusMasterSettings &s)
{
    // A pty refuses 7 data bits; the framing is the same on 8.
    if (s.Medium == LinkMedium::Ascii)
        return std::make_unique<SerialTransport>(s, 8);
    return ModbusMaster::createDefaultTransport(s);
}
} // namespace

class TestModbusPeers : public QObject
{
    Q_OBJECT
private:
    QString m_missing;
    std::unique_ptr<Peer> m_peer;
    ModbusMasterSettings m_settings;

    bool startPeer()
    {
        QFETCH(QString, peer);
        QFETCH(int, medium);
        QFETCH(int, lineMode);
        InitSettings(m_settings);
        m_settings.Medium = LinkMedium(medium);
        m_settings.LineMode = ModbusLineMode(lineMode);
        m_settings.TransmitDelay = 0;
        m_settings.RetryDelay = 50;
        m_settings.Retries = 2;
        m_settings.ResponseTimeout = 3000;
        m_settings.ConnectTimeout = 3000;
        if (peer == QLatin1String("pymodbus"))
            m_peer = std::make_unique<PymodbusPeer>();
        QString why;
        if (!m_peer || !m_peer->start(LinkMedium(medium), m_settings, why)) {
            qWarning("%s", qPrintable(why));
            return false;
        }
        if (LinkMedium(medium) == LinkMedium::Ascii)
            ModbusMaster::setTransportFactory(asciiOnPtyTransport);
        return modbusMaster().Open(m_settings);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!QFileInfo::exists(kPython)) {
            m_missing = QStringLiteral("/usr/bin/python3 is not installed");
            return;
        }
        QProcess probe;
        probe.start(kPython, {QStringLiteral("-c"), QStringLiteral("import pymodbus.server, serial_asyncio")});
        if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
            m_missing = QStringLiteral("pymodbus 3 for /usr/bin/python3 is not installed (python3-pymodbus, "
                                       "python3-serial-asyncio)");
    }

    void init() { resetModbusMaster(); }
    void cleanup()
    {
        resetModbusMaster();
        ModbusMaster::setTransportFactory(nullptr);
        m_peer.reset();
    }

    void exchange_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<int>("medium");
        QTest::addColumn<int>("lineMode");
        QTest::newRow("pymodbus tcp") << "pymodbus" << int(LinkMedium::Tcp) << 0;
        QTest::newRow("pymodbus rtu over tcp") << "pymodbus" << int(LinkMedium::RtuOverTcp) << 0;
        QTest::newRow("pymodbus rtu on pty") << "pymodbus" << int(LinkMedium::Rtu) << 0;
        // RTS switching: a pty has no RTS line, but the exchange must still work.
        QTest::newRow("pymodbus rtu on pty, rs485") << "pymodbus" << int(LinkMedium::Rtu) << 2;
        QTest::newRow("pymodbus ascii on pty") << "pymodbus" << int(LinkMedium::Ascii) << 0;
    }
    void exchange()
    {
        QFETCH(int, medium);
        if (!m_missing.isEmpty())
            QSKIP(qPrintable(m_missing));
        if (IsSerialMedium(LinkMedium(medium)) && QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
            QSKIP("socat is not installed");
        QVERIFY(startPeer());
        ModbusMaster &m = modbusMaster();
        QList<int> codes;
        m.OnError = [&codes](ModbusError code, const QString &, bool) {
            codes.append(int(code));
            return ModbusAnswer::Abort;
        };

        // One register; the wait ends with the answer, not at the time-out.
        quint16 value = 0;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(m.ReadHoldingRegister(1, 5, nullptr, value));
        QCOMPARE(value, expectedValue(1, 5));
        QVERIFY2(clock.elapsed() < m_settings.ResponseTimeout / 2, qPrintable(QString::number(clock.elapsed())));

        // The largest read.
        QList<quint16> values(125);
        QVERIFY(m.ReadHoldingRegisters(1, 0, nullptr, values));
        for (int i = 0; i < 125; ++i)
            QCOMPARE(values[i], expectedValue(1, quint16(i)));

        // Another unit on the same link.
        QVERIFY(m.ReadHoldingRegister(17, 199, nullptr, value));
        QCOMPARE(value, expectedValue(17, 199));

        // Write, then read back.
        QVERIFY(m.WriteSingleRegister(1, 10, nullptr, 0xBEEF));
        QVERIFY(m.ReadHoldingRegister(1, 10, nullptr, value));
        QCOMPARE(value, quint16(0xBEEF));

        // Past the end: exception 2, asked once, no retries.
        QList<quint16> tail(20);
        QVERIFY(!m.ReadHoldingRegisters(1, 190, nullptr, tail));
        QCOMPARE(codes, QList<int>{7});

        if (LinkMedium(medium) == LinkMedium::Tcp)
            QCOMPARE(m.TransactionId, quint16(6));

        // Abort from an event while the master waits on a silent unit.
        bool abort = false;
        ModbusRequestOptions options;
        options.AbortFlag = &abort;
        options.Options = ModbusOption::IgnoreSilently;
        // Tied to this function: over TCP nothing waits for it, and it must
        // not fire into a later test's wait.
        QObject scope;
        QTimer::singleShot(200, &scope, [&abort] { abort = true; });
        clock.restart();
        if (IsSerialMedium(LinkMedium(medium))) {
            // A serial slave stays silent for an unknown unit.
            QVERIFY(!m.ReadHoldingRegister(99, 0, &options, value));
            QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        }
        QVERIFY(m.Close());
        QVERIFY(!m.Connected);
    }

    void asciiNeedsSevenDataBits()
    {
        if (!m_missing.isEmpty())
            QSKIP(qPrintable(m_missing));
        if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
            QSKIP("socat is not installed");
        // The master sets 7 data bits for ASCII; a pty cannot do that, which is
        // why the pty rows above run ASCII framing on 8.
        QTemporaryDir dir;
        HelperProcess socat;
        QString why;
        const QString a = dir.filePath(QStringLiteral("a"));
        QVERIFY2(socat.start(QStringLiteral("socat"),
                             {QStringLiteral("pty,raw,echo=0,link=") + a,
                              QStringLiteral("pty,raw,echo=0,link=") + dir.filePath(QStringLiteral("b"))},
                             why),
                 qPrintable(why));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo::exists(a); }, 5000));
        ModbusMasterSettings s;
        s.PortName = a;
        s.Medium = LinkMedium::Rtu;
        QVERIFY(modbusMaster().Open(s));
        s.Medium = LinkMedium::Ascii;
        QVERIFY(!modbusMaster().Open(s));
        QVERIFY(!modbusMaster().transport());
    }

    void tcpConnectRefused()
    {
        ModbusMasterSettings s;
        s.Medium = LinkMedium::Tcp;
        s.Port = 1; // privileged and unused on a test machine
        s.ConnectTimeout = 2000;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!modbusMaster().Open(s));
        QVERIFY(!modbusMaster().Connected);
        QVERIFY(!modbusMaster().transport());
        QVERIFY(clock.elapsed() < 2000);
    }
};

QTEST_GUILESS_MAIN(TestModbusPeers)
#include "tst_modbus_peers.moc"
