// The simulated network in its own thread, reached over real links: TCP,
// RTU over TCP and serial RTU and ASCII on a socat pty pair.

#include "SimPeers.h"
#include "SimTestSupport.h"
#include "TestEnvironment.h"

#include "sim/SimulatedNetwork.h"

#include <QElapsedTimer>
#include <QTcpServer>

using namespace sim;
using namespace simtest;

// Lets LinkMedium be used as a QTest data column in overEveryLink_data.
Q_DECLARE_METATYPE(LinkMedium)

namespace {
// Builds the 6-byte Modbus TCP header: the transaction id big-endian, protocol id 0, then the body
// length big-endian. For example, tid 7 with a 6-byte body gives 00 07 00 00 00 06 ahead of the
// body.
QByteArray mbap(quint16 tid, const QByteArray &body)
{
    QByteArray h;
    h.append(char(tid >> 8));
    h.append(char(tid & 0xFF));
    h.append(2, '\0');
    h.append(char(body.size() >> 8));
    h.append(char(body.size() & 0xFF));
    return h + body;
}

// The request in the framing of protocol, and the length of a register read's answer.
QByteArray framed(LinkMedium p, const QByteArray &body)
{
    // Modbus TCP always uses transaction id 7. RTU and RTU over TCP both fall to the default case
    // and get a CRC.
    switch (p) {
    case LinkMedium::Tcp:
        return mbap(7, body);
    case LinkMedium::Ascii:
        return asciiFrame(body);
    default:
        return withCrc(body);
    }
}

// Reverses framed without checking any checksum. It drops the 6-byte header, or for ASCII the
// start character and the last four characters before hex-decoding, or otherwise the 2-byte CRC.
QByteArray unframed(LinkMedium p, const QByteArray &frame)
{
    switch (p) {
    case LinkMedium::Tcp:
        return frame.mid(6);
    case LinkMedium::Ascii:
        return QByteArray::fromHex(frame.mid(1, frame.size() - 5));
    default:
        return frame.left(frame.size() - 2);
    }
}

// Wire length of a body of bodyLength bytes. For ASCII, the body plus a one-byte checksum, each
// byte as two hex characters, plus three more characters: 7 bytes give 2 * 8 + 3 = 19. For TCP, 7
// bytes give 13; for RTU, 9.
qsizetype framedLength(LinkMedium p, qsizetype bodyLength)
{
    switch (p) {
    case LinkMedium::Tcp:
        return bodyLength + 6;
    case LinkMedium::Ascii:
        return 2 * (bodyLength + 1) + 3;
    default:
        return bodyLength + 2;
    }
}

// Modbus TCP only. 11 bytes = 6 header + address, function and byte count + two data bytes, and
// the value is bytes 9 and 10 big-endian. A short or missing answer gives 0xFFFF.
quint16 readOne(RawClient &client, int address, int reg)
{
    const QByteArray answer = client.transact(mbap(1, readRequest(address, reg, 1)), 11);
    return answer.size() == 11 ? quint16(quint8(answer[9]) << 8 | quint8(answer[10])) : 0xFFFF;
}

// A single-register write is answered with an echo of the request, so success means a
// byte-for-byte match. Works over Modbus TCP only.
bool writeOne(RawClient &client, int address, int reg, int value)
{
    const QByteArray request = mbap(1, writeRequest(address, reg, value));
    return client.transact(request, request.size()) == request;
}
} // namespace

class TestSimNetwork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void demoNetwork();
    void overEveryLink_data();
    void overEveryLink();
    void rampsOnTheTestsClock();
    void followsRealTimeWithoutATestClock();
    void responseDelayIsReal();
    void requestLogKeepsTheTrafficInOrder();
    void startFailures();
};

// Reads registers 0 and 44 of each demo drive at addresses 1, 2 and 5, and checks them against the
// expected model and firmware lists.
void TestSimNetwork::demoNetwork()
{
    TestEnvironment env;
    SimulatedNetwork network;
    QString why;
    QVERIFY2(network.startDemo(&why), qPrintable(why));
    QVERIFY(network.isRunning());
    QCOMPARE(network.host(), QStringLiteral("127.0.0.1"));
    QVERIFY(network.port() != 0);
    QVERIFY(!network.config().link.isSerial());

    RawClient client;
    QVERIFY(client.connectTcp(network.port()));
    QList<int> models, firmware;
    for (const int address : {1, 2, 5}) {
        models << readOne(client, address, 0);
        firmware << readOne(client, address, 44);
    }
    QCOMPARE(models, QList<int>({5, 2, 9}));
    QCOMPARE(firmware, QList<int>({17, 18, 20}));
    // Drive 2 was set up for 50 Hz motors.
    QCOMPARE(readOne(client, 2, 122), quint16(5000));
    // Nothing answers for an address without a drive, and the link goes on.
    QCOMPARE(client.transact(mbap(1, readRequest(3, 0, 1)), 1, 300), QByteArray());
    QCOMPARE(readOne(client, 5, 0), quint16(9));

    // The port is saved before stop. Afterwards nothing may accept a connection on it within 2 s.
    const quint16 port = network.port();
    network.stop();
    QVERIFY(!network.isRunning());
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), port);
    QVERIFY(!probe.waitForConnected(2000));
}

void TestSimNetwork::overEveryLink_data()
{
    QTest::addColumn<LinkMedium>("protocol");
    QTest::newRow("modbus tcp") << LinkMedium::Tcp;
    QTest::newRow("rtu over tcp") << LinkMedium::RtuOverTcp;
    QTest::newRow("serial rtu") << LinkMedium::Rtu;
    QTest::newRow("serial ascii") << LinkMedium::Ascii;
}

// The same three exchanges run on every medium; only the framing differs, through framed, unframed
// and framedLength.
void TestSimNetwork::overEveryLink()
{
    QFETCH(LinkMedium, protocol);
    TestEnvironment env;
    SimConfig config;
    config.link.protocol = protocol;
    config.link.port = 0;
    config.drives = {drive(1), drive(5, 9, 20, true)};
    config.manualClock = true;

    PtyPair ptys;
    QString why;
    if (config.link.isSerial()) {
        QVERIFY2(ptys.start(why), qPrintable(why));
        config.link.device = ptys.simulatorEnd();
    }
    SimulatedNetwork network;
    QVERIFY2(network.start(config, &why), qPrintable(why));
    RawClient client;
    if (config.link.isSerial())
        QVERIFY(client.openSerial(ptys.masterEnd()));
    else
        QVERIFY(client.connectTcp(network.port()));

    // An absent address first: it must not cost the next request its answer.
    const QByteArray absent = framed(protocol, readRequest(3, 0, 2));
    const QByteArray request = framed(protocol, readRequest(5, 0, 2));
    const QByteArray answer = client.transact(absent + request, framedLength(protocol, 7));
    // Bodies are compared as spaced hex so that a mismatch prints readable bytes.
    QCOMPARE(unframed(protocol, answer).toHex(' '), QByteArray::fromHex("05030400090032").toHex(' '));

    const QByteArray write = framed(protocol, writeRequest(1, 2, 77));
    // The write comes back in full, framing included.
    QCOMPARE(client.transact(write, write.size()).toHex(' '), write.toHex(' '));
    QCOMPARE(network.registerValue(1, 2), 77);

    const QByteArray bad = framed(protocol, writeRequest(1, 2, 10000));
    // A refused write is answered with a 3-byte body, hence framedLength(protocol, 3).
    const QByteArray refused = client.transact(bad, framedLength(protocol, 3));
    QCOMPARE(unframed(protocol, refused).toHex(' '), QByteArray::fromHex("018603").toHex(' '));
    network.stop();
}

// With the manual clock, register 243 moves only on advanceClock. It reads 1200 after 1000 ms, so
// it rises 1200 per second; another 5000 ms would reach 7200, but it stops at the 3000 written to
// register 231.
void TestSimNetwork::rampsOnTheTestsClock()
{
    TestEnvironment env;
    SimConfig config;
    config.link.port = 0;
    config.drives = {drive(1)};
    config.manualClock = true;
    SimulatedNetwork network;
    QString why;
    QVERIFY2(network.start(config, &why), qPrintable(why));
    RawClient client;
    QVERIFY(client.connectTcp(network.port()));

    QVERIFY(writeOne(client, 1, 4, 2));
    QVERIFY(writeOne(client, 1, 5, 4));
    QVERIFY(writeOne(client, 1, 231, 3000));
    QVERIFY(writeOne(client, 1, 230, 1));
    QCOMPARE(readOne(client, 1, 239), quint16(5)); // running, ready
    QCOMPARE(readOne(client, 1, 243), quint16(0));
    network.advanceClock(1000);
    QCOMPARE(readOne(client, 1, 243), quint16(1200));
    network.advanceClock(5000);
    QCOMPARE(readOne(client, 1, 243), quint16(3000));

    // trip puts fault 4 on drive 1, after which register 239 reads 8 and register 240 reads 4.
    // Writing 8 to register 230 brings 239 back to 4. A trip on address 9 fails because no drive
    // is there.
    QVERIFY(network.trip(1, 4));
    QCOMPARE(readOne(client, 1, 239), quint16(8));
    QCOMPARE(readOne(client, 1, 240), quint16(4));
    QVERIFY(writeOne(client, 1, 230, 8));
    QCOMPARE(readOne(client, 1, 239), quint16(4));
    QVERIFY(!network.trip(9, 4));
}

// Without manualClock the ramp follows real time. QTRY_COMPARE_WITH_TIMEOUT polls for up to 5 s.
void TestSimNetwork::followsRealTimeWithoutATestClock()
{
    TestEnvironment env;
    SimConfig config;
    config.link.port = 0;
    config.drives = {drive(1)};
    SimulatedNetwork network;
    QString why;
    QVERIFY2(network.start(config, &why), qPrintable(why));
    RawClient client;
    QVERIFY(client.connectTcp(network.port()));
    QVERIFY(writeOne(client, 1, 4, 2));
    QVERIFY(writeOne(client, 1, 5, 4));
    QVERIFY(writeOne(client, 1, 231, 600));
    QVERIFY(writeOne(client, 1, 230, 1));
    // 6 Hz at 12 Hz a second: about half a second of real time.
    QTRY_COMPARE_WITH_TIMEOUT(network.registerValue(1, 243), 600, 5000);
}

// Each handled request is logged in order. value is the written value for function 6 and the
// register count for function 3, and timeMs never decreases.
void TestSimNetwork::requestLogKeepsTheTrafficInOrder()
{
    TestEnvironment env;
    SimConfig config;
    config.link.port = 0;
    config.drives = {drive(1), drive(2)};
    SimulatedNetwork network;
    QString why;
    QVERIFY2(network.start(config, &why), qPrintable(why));
    RawClient client;
    QVERIFY(client.connectTcp(network.port()));
    QVERIFY(writeOne(client, 2, 231, 1234));
    // The answers are ignored; only the log entries matter here.
    readOne(client, 1, 243);
    readOne(client, 1, 245);
    const QList<RequestRecord> log = network.requestLog();
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.at(0).address, 2);
    QCOMPARE(log.at(0).function, quint8(6));
    QCOMPARE(log.at(0).reg, quint16(231));
    QCOMPARE(log.at(0).value, quint16(1234));
    QCOMPARE(log.at(1).address, 1);
    QCOMPARE(log.at(1).function, quint8(3));
    QCOMPARE(log.at(1).reg, quint16(243));
    QCOMPARE(log.at(1).value, quint16(1)); // one register asked for
    QCOMPARE(log.at(2).reg, quint16(245));
    QVERIFY(log.at(0).timeMs <= log.at(1).timeMs && log.at(1).timeMs <= log.at(2).timeMs);
    network.clearRequestLog();
    QVERIFY(network.requestLog().isEmpty());
}

void TestSimNetwork::responseDelayIsReal()
{
    TestEnvironment env;
    SimConfig config;
    config.link.port = 0;
    config.drives = {drive(1)};
    config.linkFaults.responseDelayMs = 250;
    config.manualClock = true;
    SimulatedNetwork network;
    QString why;
    QVERIFY2(network.start(config, &why), qPrintable(why));
    RawClient client;
    QVERIFY(client.connectTcp(network.port()));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(readOne(client, 1, 44), quint16(17));
    // 240 rather than 250 leaves a little room for timer granularity.
    QVERIFY2(timer.elapsed() >= 240, qPrintable(QString::number(timer.elapsed())));

    // An empty FaultSettings clears the link delay, then busy is set on drive 1 alone. The 9-byte
    // answer is the 6-byte header with transaction id 1 plus a 3-byte body.
    network.setLinkFaults(FaultSettings{});
    QVERIFY(network.setDriveFaults(1, FaultSettings{.busy = true}));
    QCOMPARE(client.transact(mbap(1, readRequest(1, 0, 1)), 9).toHex(), mbap(1, QByteArray::fromHex("018306")).toHex());
}

// One SimulatedNetwork is reused across three failed starts: a missing serial device, a port
// already held by a QTcpServer, and two drives at the same address.
void TestSimNetwork::startFailures()
{
    TestEnvironment env;
    QString why;
    SimConfig serial;
    serial.link.protocol = LinkMedium::Rtu;
    serial.link.device = env.path(QStringLiteral("no-such-device"));
    serial.drives = {drive(1)};
    SimulatedNetwork network;
    QVERIFY(!network.start(serial, &why));
    QVERIFY(why.contains(QStringLiteral("no-such-device")));
    QVERIFY(!network.isRunning());

    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost));
    SimConfig tcp;
    tcp.link.port = taken.serverPort();
    tcp.drives = {drive(1)};
    QVERIFY(!network.start(tcp, &why));
    QVERIFY(!why.isEmpty());

    tcp.link.port = 0;
    // A second drive at address 1 is refused even though its model differs, and the message names
    // the address.
    tcp.drives = {drive(1), drive(1, 6)};
    QVERIFY(!network.start(tcp, &why));
    QVERIFY(why.contains(QStringLiteral("address 1")));
}

QTEST_GUILESS_MAIN(TestSimNetwork)
#include "tst_simnetwork.moc"
