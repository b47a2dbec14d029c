// The slave's framing on every protocol, checked with frames written out in
// hex, and the multi-drop stream handling: frames for absent drives, other
// slaves' answers and damaged bytes must not cost the next request its answer.

#include "SimTestSupport.h"
#include "TestEnvironment.h"

#include "sim/SlaveFraming.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

using namespace sim;
using namespace simtest;

// Registers LinkMedium with Qt's meta-type system so it can serve as a QTest data column and be
// read with QFETCH.
Q_DECLARE_METATYPE(LinkMedium)

class TestSimFraming : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void goldenFrames_data();
    void goldenFrames();
    void multiDrop_data();
    void multiDrop();
    void asciiMultiDrop();
    void broadcastWriteIsExecutedNotAnswered_data();
    void broadcastWriteIsExecutedNotAnswered();
    void malformedRequests_data();
    void malformedRequests();
    void serialLineWaitsForSilence();
    void tcpHeaderThatIsNotModbusBreaksTheStream();
    void debrisIsSkippedInLinearTime_data();
    void debrisIsSkippedInLinearTime();
};

void TestSimFraming::goldenFrames_data()
{
    QTest::addColumn<LinkMedium>("protocol");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");

    const auto hex = [](const char *h) { return QByteArray::fromHex(h); };
    // Drive 1: model code 5, firmware 17, 60 Hz class; register 1 is 5.0 s.
    QTest::newRow("rtu read model and acceleration")
        << LinkMedium::Rtu << hex("010300000002C40B") << hex("010304000500326BE7");
    QTest::newRow("rtu read firmware") << LinkMedium::Rtu << hex("0103002C000145C3") << hex("01030200117848");
    QTest::newRow("rtu write run source") << LinkMedium::Rtu << hex("01060004000249CA") << hex("01060004000249CA");
    // Refused requests come back as short exception frames; each row fixes the exact bytes, CRC
    // included, so any change to the framing or to the choice of exception is caught.
    QTest::newRow("rtu illegal function") << LinkMedium::Rtu << hex("01040000000131CA") << hex("01840182C0");
    QTest::newRow("rtu absent register") << LinkMedium::Rtu << hex("0103002D00011403") << hex("018302C0F1");
    QTest::newRow("rtu value beyond the limit") << LinkMedium::Rtu << hex("010600040009080D") << hex("0186030261");
    QTest::newRow("rtu 126 registers") << LinkMedium::Rtu << hex("01030000007EC5EA") << hex("0183030131");
    QTest::newRow("rtu over tcp read") << LinkMedium::RtuOverTcp << hex("010300000002C40B")
                                       << hex("010304000500326BE7");
    QTest::newRow("rtu over tcp exception") << LinkMedium::RtuOverTcp << hex("0103002D00011403") << hex("018302C0F1");
    // ASCII frames travel as text between ':' and CRLF; the lower-case row checks that hex digits
    // are accepted in either case, while the expected reply is written in upper case.
    QTest::newRow("ascii read") << LinkMedium::Ascii << QByteArray(":010300000002FA\r\n")
                                << QByteArray(":01030400050032C1\r\n");
    QTest::newRow("ascii lower-case hex")
        << LinkMedium::Ascii << QByteArray(":010300000002fa\r\n") << QByteArray(":01030400050032C1\r\n");
    QTest::newRow("ascii write") << LinkMedium::Ascii << QByteArray(":010600040002F3\r\n")
                                 << QByteArray(":010600040002F3\r\n");
    QTest::newRow("ascii exception") << LinkMedium::Ascii << QByteArray(":010400000001FA\r\n")
                                     << QByteArray(":0184017A\r\n");
    // On TCP the first two bytes, the transaction identifier, come back unchanged in every reply.
    QTest::newRow("tcp read") << LinkMedium::Tcp << hex("123400000006010300000002")
                              << hex("12340000000701030400050032");
    QTest::newRow("tcp write") << LinkMedium::Tcp << hex("000700000006010600040002") << hex("000700000006010600040002");
    QTest::newRow("tcp exception") << LinkMedium::Tcp << hex("00080000000601030000007E") << hex("000800000003018303");
}

void TestSimFraming::goldenFrames()
{
    QFETCH(LinkMedium, protocol);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    TestEnvironment env;
    auto link = makeLink({drive(1)});
    auto decoder = makeDecoder(protocol);
    // The output is compared as space-separated hex so a failure shows which byte differs;
    // buffered() at 0 means the decoder used up the whole request and kept nothing over.
    QCOMPARE(exchange(*link, *decoder, protocol, request).toHex(' '), answer.toHex(' '));
    QCOMPARE(decoder->buffered(), 0);
}

void TestSimFraming::multiDrop_data()
{
    QTest::addColumn<LinkMedium>("protocol");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("byteByByte");

    // None of addresses 7, 2 and 9 has a drive on the link built in multiDrop, so these frames
    // must pass with no answer.
    const QByteArray absent =
        withCrc(readRequest(7, 0, 1)) + withCrc(writeRequest(2, 4, 2)) + withCrc(readRequest(9, 240, 10));
    // Another slave's answer to a read of two registers.
    const QByteArray otherAnswer = withCrc(QByteArray::fromHex("07030400110003"));
    // The first five bytes of a valid frame: a start that no CRC closes, which the decoder has to
    // give up on.
    const QByteArray cutShort = withCrc(readRequest(1, 0, 1)).left(5);
    // Each disturbance runs on both RTU decoders and is fed both whole and byte by byte, which
    // makes 2 × 2 × 4 = 16 rows.
    for (const LinkMedium p : {LinkMedium::Rtu, LinkMedium::RtuOverTcp}) {
        const char *name = p == LinkMedium::Rtu ? "serial" : "tcp stream";
        for (const bool single : {false, true}) {
            const QByteArray tag = QByteArray(name) + (single ? " byte by byte" : " in one piece");
            QTest::newRow((tag + ": absent addresses").constData()) << p << absent << single;
            QTest::newRow((tag + ": another slave's answer").constData())
                << p << QByteArray(absent + otherAnswer) << single;
            QTest::newRow((tag + ": frame cut short").constData()) << p << QByteArray(cutShort + absent) << single;
            // A single byte that starts no frame, placed ahead of the absent-address frames.
            QTest::newRow((tag + ": noise byte").constData()) << p << QByteArray("\xFF" + absent) << single;
        }
    }
}

void TestSimFraming::multiDrop()
{
    QFETCH(LinkMedium, protocol);
    QFETCH(QByteArray, before);
    QFETCH(bool, byteByByte);
    TestEnvironment env;
    auto link = makeLink({drive(1), drive(5, 9, 20)});
    auto decoder = makeDecoder(protocol);

    // After the disturbance come reads for drive 5, for address 3 where no drive sits, and for
    // register 44 of drive 1; only the two present drives may answer, in request order.
    const QByteArray stream =
        before + withCrc(readRequest(5, 0, 1)) + withCrc(readRequest(3, 0, 1)) + withCrc(readRequest(1, 44, 1));
    QByteArray out;
    // Feeding one byte at a time checks that frames are found even when they arrive split at every
    // possible point, not only when one chunk holds them whole.
    if (byteByByte) {
        for (const char c : stream)
            out += exchange(*link, *decoder, protocol, QByteArray(1, c));
    } else {
        out = exchange(*link, *decoder, protocol, stream);
    }
    const QByteArray expected = withCrc(QByteArray::fromHex("0503020009")) + withCrc(QByteArray::fromHex("0103020011"));
    QCOMPARE(out.toHex(' '), expected.toHex(' '));
}

void TestSimFraming::asciiMultiDrop()
{
    TestEnvironment env;
    auto link = makeLink({drive(1), drive(5, 9, 20)});
    auto decoder = makeDecoder(LinkMedium::Ascii);
    // The stream is fed one byte at a time; each ':' starts a new frame, so the cut-short start is
    // dropped, and frames with non-hex characters or a wrong LRC get no answer.
    const QByteArray stream = QByteArray(":070300000001F5\r\n") // absent drive
                              + ":0103000"                      // cut short by the next colon
                              + ":050300000001F7\r\n" + "\x00\xFFjunk" + ":0103000000010000XX\r\n" // not hexadecimal
                              + ":010300000001FC\r\n"                                              // wrong LRC
                              + ":0103002C0001CF\r\n";
    QByteArray out;
    for (const char c : stream)
        out += exchange(*link, *decoder, LinkMedium::Ascii, QByteArray(1, c));
    // Only the reads for drives 5 and 1 come through, in the order they appear in the stream.
    QCOMPARE(out, QByteArray(":0503020009ED\r\n:0103020011E9\r\n"));
}

void TestSimFraming::broadcastWriteIsExecutedNotAnswered_data()
{
    QTest::addColumn<LinkMedium>("protocol");
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("rtu") << LinkMedium::Rtu << QByteArray::fromHex("000600040002481B");
    QTest::newRow("ascii") << LinkMedium::Ascii << QByteArray(":000600040002F4\r\n");
    QTest::newRow("tcp") << LinkMedium::Tcp << QByteArray::fromHex("000100000006000600040002");
}

void TestSimFraming::broadcastWriteIsExecutedNotAnswered()
{
    QFETCH(LinkMedium, protocol);
    QFETCH(QByteArray, request);
    TestEnvironment env;
    auto link = makeLink({drive(1), drive(5, 9, 20)});
    auto decoder = makeDecoder(protocol);
    // An address-0 write sets register 4 on every drive, yet no reply is sent on any protocol.
    QCOMPARE(exchange(*link, *decoder, protocol, request), QByteArray());
    QCOMPARE(link->drive(1)->value(4), quint16(2));
    QCOMPARE(link->drive(5)->value(4), quint16(2));

    // A broadcast read has nobody to answer it.
    auto rtu = makeDecoder(LinkMedium::Rtu);
    QCOMPARE(exchange(*link, *rtu, LinkMedium::Rtu, withCrc(readRequest(0, 0, 1))), QByteArray());
}

void TestSimFraming::malformedRequests_data()
{
    QTest::addColumn<LinkMedium>("protocol");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    // A read with a stray data byte, and a read of no registers.
    QTest::newRow("rtu over tcp long read") << LinkMedium::RtuOverTcp << withCrc(QByteArray::fromHex("01030000000100"))
                                            << withCrc(QByteArray::fromHex("018303"));
    // The header length matches the bytes sent, so the decoder delivers the frame, and the drive
    // refuses a read PDU that is one byte too long or too short with the same exception.
    QTest::newRow("tcp long read") << LinkMedium::Tcp << QByteArray::fromHex("00010000000701030000000100")
                                   << QByteArray::fromHex("000100000003018303");
    QTest::newRow("tcp short read") << LinkMedium::Tcp << QByteArray::fromHex("0001000000050103000000")
                                    << QByteArray::fromHex("000100000003018303");
    QTest::newRow("rtu zero registers") << LinkMedium::Rtu << withCrc(readRequest(1, 0, 0))
                                        << withCrc(QByteArray::fromHex("018303"));
    // A start of 65535 with a count of 2 would reach 65536, past the 16-bit register range, and
    // must draw an exception.
    QTest::newRow("rtu read past the end of the map")
        << LinkMedium::Rtu << withCrc(readRequest(1, 65535, 2)) << withCrc(QByteArray::fromHex("018302"));
}

void TestSimFraming::malformedRequests()
{
    QFETCH(LinkMedium, protocol);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    TestEnvironment env;
    auto link = makeLink({drive(1)});
    auto decoder = makeDecoder(protocol);
    QCOMPARE(exchange(*link, *decoder, protocol, request).toHex(' '), answer.toHex(' '));
}

void TestSimFraming::serialLineWaitsForSilence()
{
    TestEnvironment env;
    auto link = makeLink({drive(1)});
    auto serial = makeDecoder(LinkMedium::Rtu);
    auto stream = makeDecoder(LinkMedium::RtuOverTcp);
    // A frame of unusual length is answered as soon as its CRC closes it.
    const QByteArray longRead = withCrc(QByteArray::fromHex("01030000000100"));
    // longRead is 7 bytes plus a 2-byte CRC, 9 in all. After 8 bytes there is no answer; the ninth
    // byte closes a valid CRC, and the frame is answered without any call to silence().
    QCOMPARE(exchange(*link, *serial, LinkMedium::Rtu, longRead.left(8)), QByteArray());
    QCOMPARE(exchange(*link, *serial, LinkMedium::Rtu, longRead.mid(8)).toHex(),
             withCrc(QByteArray::fromHex("018303")).toHex());

    // Bytes that make no frame yet: the line waits for its gap, a TCP stream skips them.
    const QByteArray debris = QByteArray::fromHex("0103000000010000");
    QCOMPARE(exchange(*link, *serial, LinkMedium::Rtu, debris), QByteArray());
    // The serial decoder keeps all 8 bytes until silence() marks the gap, then discards them
    // without producing a frame.
    QCOMPARE(serial->buffered(), debris.size());
    QVERIFY(serial->silence().isEmpty());
    QCOMPARE(serial->buffered(), 0);
    QCOMPARE(exchange(*link, *stream, LinkMedium::RtuOverTcp, debris), QByteArray());
    // The stream decoder has no gap to wait for; it counts bytes it skipped and keeps fewer than
    // the 8 buffered, and the next valid request is still answered.
    QVERIFY(stream->skippedBytes() > 0);
    QVERIFY(stream->buffered() < debris.size());
    QCOMPARE(exchange(*link, *stream, LinkMedium::RtuOverTcp, withCrc(readRequest(1, 44, 1))).toHex(),
             withCrc(QByteArray::fromHex("0103020011")).toHex());

    // A frame cut short by the gap is dropped, not joined to the next one.
    QCOMPARE(exchange(*link, *serial, LinkMedium::Rtu, withCrc(readRequest(1, 0, 1)).left(6)), QByteArray());
    // The gap discards the 6 bytes, so the next request starts in an empty buffer and is answered.
    QVERIFY(serial->silence().isEmpty());
    QCOMPARE(exchange(*link, *serial, LinkMedium::Rtu, withCrc(readRequest(1, 44, 1))).toHex(),
             withCrc(QByteArray::fromHex("0103020011")).toHex());
}

void TestSimFraming::tcpHeaderThatIsNotModbusBreaksTheStream()
{
    auto decoder = makeDecoder(LinkMedium::Tcp);
    // Header bytes 2–3 are 0001 rather than the 0 a Modbus protocol identifier holds, so no frame
    // comes out and the decoder reports the stream as broken.
    QVERIFY(decoder->feed(QByteArray::fromHex("000100010006010300000001")).isEmpty());
    QVERIFY(decoder->broken());
}

void TestSimFraming::debrisIsSkippedInLinearTime_data()
{
    QTest::addColumn<QByteArray>("debris");
    // Starts of reads that never close a CRC; and noise.
    QTest::newRow("read starts") << QByteArray("\x01\x03").repeated(2048);
    QByteArray noise(4096, '\0');
    // The fixed seed 7 gives the same 4096 noise bytes on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (char &c : noise)
        c = char(random.bounded(256));
    QTest::newRow("noise") << noise;
}

// 4 KB of debris in one piece from a TCP peer, then a request: the request is
// answered, and the debris was not searched again after every byte skipped
// (that took minutes).
void TestSimFraming::debrisIsSkippedInLinearTime()
{
    QFETCH(QByteArray, debris);
    auto link = makeLink({drive(1)});
    auto decoder = makeDecoder(LinkMedium::RtuOverTcp);
    // The timer covers both exchanges, so the 30-second bound applies to skipping the debris and
    // answering the request together.
    QElapsedTimer clock;
    clock.start();
    exchange(*link, *decoder, LinkMedium::RtuOverTcp, debris);
    QCOMPARE(exchange(*link, *decoder, LinkMedium::RtuOverTcp, withCrc(readRequest(1, 44, 1))).toHex(),
             withCrc(QByteArray::fromHex("0103020011")).toHex());
    QVERIFY2(clock.elapsed() < 30000, qPrintable(QStringLiteral("%1 ms").arg(clock.elapsed())));
}

QTEST_GUILESS_MAIN(TestSimFraming)
#include "tst_simframing.moc"
