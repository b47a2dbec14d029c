// The master's TCP transport against an in-process slave on loopback. The
// slave runs on the same thread: it is served while the master pumps events
// in its waits, which is also what keeps a window alive during a request.

#include "MiniSlave.h"
#include "base/Wait.h"
#include "comm/ModbusMaster.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

class TestModbusMasterTcp : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MiniSlave> m_slave;
    QList<int> m_codes;
    QList<ModbusAnswer> m_answers;

    bool open(LinkMedium medium, quint16 responseTimeout = 2000, quint16 transmitDelay = 0)
    {
        m_slave = std::make_unique<MiniSlave>(medium == LinkMedium::RtuOverTcp);
        for (int i = 0; i < m_slave->registers.size(); ++i)
            m_slave->registers[i] = quint16(0x4000 + i);
        if (!m_slave->listen())
            return false;
        ModbusMasterSettings s;
        s.Medium = medium;
        s.Port = m_slave->port();
        s.TransmitDelay = transmitDelay;
        s.RetryDelay = 20;
        s.ResponseTimeout = responseTimeout;
        modbusMaster().OnError = [this](ModbusError code, const QString &, bool) {
            m_codes.append(int(code));
            return m_answers.isEmpty() ? ModbusAnswer::Abort : m_answers.takeFirst();
        };
        return modbusMaster().Open(s);
    }

private Q_SLOTS:
    void init()
    {
        resetModbusMaster();
        m_codes.clear();
        m_answers.clear();
    }
    void cleanup()
    {
        resetModbusMaster();
        m_slave.reset();
    }

    void readAndWrite_data()
    {
        QTest::addColumn<int>("medium");
        QTest::newRow("modbus tcp") << int(LinkMedium::Tcp);
        QTest::newRow("rtu over tcp") << int(LinkMedium::RtuOverTcp);
    }
    void readAndWrite()
    {
        QFETCH(int, medium);
        QVERIFY(open(LinkMedium(medium)));
        quint16 value = 0;
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 44, nullptr, value));
        QCOMPARE(value, quint16(0x4000 + 44));
        QList<quint16> values(125);
        QVERIFY(modbusMaster().ReadHoldingRegisters(1, 200, nullptr, values));
        for (int i = 0; i < 125; ++i)
            QCOMPARE(values[i], quint16(0x4000 + 200 + i));
        QVERIFY(modbusMaster().WriteSingleRegister(1, 230, nullptr, 8));
        QCOMPARE(m_slave->registers[230], quint16(8));
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 1000, nullptr, value));
        QCOMPARE(m_codes, QList<int>{7});
    }

    void splitResponseIsAssembled_data() { readAndWrite_data(); }
    void splitResponseIsAssembled()
    {
        QFETCH(int, medium);
        QVERIFY(open(LinkMedium(medium)));
        m_slave->splitResponses = true;
        QList<quint16> values(10);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(modbusMaster().ReadHoldingRegisters(1, 0, nullptr, values));
        QCOMPARE(values.last(), quint16(0x4009));
        QVERIFY(clock.elapsed() >= 19);
        QVERIFY(clock.elapsed() < 2000);
        QVERIFY(m_codes.isEmpty());
    }

    void waitEndsWithTheAnswer()
    {
        // With a 5 s time-out every read must still end as its answer lands;
        // a 5 ms poll would need at least a second for 200 reads.
        QVERIFY(open(LinkMedium::Tcp, 5000));
        QElapsedTimer clock;
        clock.start();
        quint16 value = 0;
        for (int i = 0; i < 200; ++i) {
            QVERIFY(modbusMaster().ReadHoldingRegister(1, quint16(i), nullptr, value));
            QCOMPARE(value, quint16(0x4000 + i));
        }
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
    }

    void reconnectsAfterPeerClosed()
    {
        QVERIFY(open(LinkMedium::Tcp, 2000, 20));
        m_slave->closeAfterRequests = 1;
        quint16 value = 0;
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 1, nullptr, value));
        // The slave hung up: the send fails, the link is reconnected and
        // the user's "retry" goes through.
        m_answers = {ModbusAnswer::Retry};
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 2, nullptr, value));
        QCOMPARE(value, quint16(0x4002));
        QCOMPARE(m_codes, QList<int>{13});
        QCOMPARE(m_slave->requests.load(), 2);
    }

    // Regression: with no transmit delay nothing pumped events before the next
    // send, so a late answer still in the system's queue was taken for the
    // next request's (RTU frames over TCP carry no transaction id).
    void lateAnswerIsNotTakenForTheNext()
    {
        QThread slaveThread;
        slaveThread.start();
        auto *slave = new MiniSlave(true);
        for (int i = 0; i < slave->registers.size(); ++i)
            slave->registers[i] = quint16(0x4000 + i);
        slave->lateAnswers = 1;
        slave->lateMs = 150;
        slave->moveToThread(&slaveThread);
        bool listening = false;
        QMetaObject::invokeMethod(
            slave, [slave, &listening] { listening = slave->listen(); }, Qt::BlockingQueuedConnection);
        QVERIFY(listening);
        ModbusMasterSettings s;
        s.Medium = LinkMedium::RtuOverTcp;
        s.Port = slave->port();
        s.TransmitDelay = 0;
        s.Retries = 1;
        s.ResponseTimeout = 100;
        s.Options = ModbusOption::IgnoreSilently;
        QVERIFY(modbusMaster().Open(s));
        quint16 value = 0;
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 1, nullptr, value));
        // The late answer lands while the program does not look: wait
        // without pumping this thread's events until the slave has sent it.
        QDeadlineTimer deadline(5000);
        while (slave->lateAnswersSent.load() < 1 && !deadline.hasExpired())
            QThread::msleep(5);
        const bool lateAnswerSent = slave->lateAnswersSent.load() == 1;
        const bool ok = modbusMaster().ReadHoldingRegister(1, 2, nullptr, value);
        modbusMaster().Close();
        QMetaObject::invokeMethod(
            slave, [slave] { delete slave; }, Qt::BlockingQueuedConnection);
        slaveThread.quit();
        slaveThread.wait();
        QVERIFY(lateAnswerSent);
        QVERIFY(ok);
        QCOMPARE(value, quint16(0x4002));
    }

    void abortFromAnEventEndsTheWait()
    {
        QVERIFY(open(LinkMedium::Tcp, 5000));
        bool abort = false;
        QTimer::singleShot(100, [&abort] { abort = true; });
        ModbusRequestOptions options;
        options.AbortFlag = &abort;
        quint16 value = 1;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!modbusMaster().ReadHoldingRegister(9, 0, &options, value)); // unit 9 never answers
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
        QCOMPARE(value, quint16(0));
        QVERIFY(m_codes.isEmpty());
    }

    // A command the user gave up on: no attempt after its deadline, and the
    // connection is reset so nothing of it can still reach the drive; the
    // next request goes out on a fresh connection at its first attempt.
    void expiredRequestSendsNoMoreAndResetsTheConnection()
    {
        QVERIFY(open(LinkMedium::Tcp, 100));
        m_slave->lateAnswers = 1000; // every answer comes late
        m_slave->lateMs = 400;
        ModbusRequestOptions o;
        o.NotAfterMs = waitEnvironment().nowMs() + 250;
        QElapsedTimer t;
        t.start();
        QVERIFY(!modbusMaster().WriteSingleRegister(1, 230, &o, 1));
        QVERIFY2(t.elapsed() < 600, qPrintable(QString::number(t.elapsed())));
        const int sent = m_slave->requests;
        QVERIFY(sent >= 1 && sent <= 3);
        QVERIFY(m_codes.isEmpty()); // no error prompt for a command that is not wanted any more
        // The late answers were due on the old connection, which is gone.
        QTest::qWait(600);
        QCOMPARE(int(m_slave->lateAnswersSent), 0);
        QCOMPARE(int(m_slave->requests), sent);
        m_slave->lateAnswers = 0;
        quint16 value = 0;
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 44, nullptr, value));
        QCOMPARE(value, quint16(0x4000 + 44));
        QCOMPARE(int(m_slave->requests), sent + 1);
        QVERIFY(m_codes.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestModbusMasterTcp)
#include "tst_modbusmaster_tcp.moc"
