/*
 * Tests the Modbus framing functions against tables of known frames for each medium.
 * BuildRequestFrame forms requests, and ExpectedResponseLength and ResponseBytesNeeded size the
 * answer a reader must wait for. CheckResponse validates a received frame and extracts its data.
 * Media are passed as ints that the row titles name: 0 ASCII, 1 RTU, 2 TCP, 3 no transport, 4 RTU
 * over TCP, while 5 is refused as invalid. Error codes are compared as the int value of
 * ModbusError, and a seeded random run feeds malformed frames to the checkers.
 */
#include "comm/ModbusFraming.h"

#include <QRandomGenerator>
#include <QTest>

namespace {
// Short form so rows can be written as hex frames.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}
} // namespace

class TestModbusFraming : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requestFrame_data()
    {
        QTest::addColumn<int>("medium");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("function");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("transactionId");
        QTest::addColumn<bool>("crcHighFirst");
        QTest::addColumn<QByteArray>("frame");

        // RTU appends the CRC low byte first by default: the 0x8776 of the checksum test appears
        // as 76 87, and crcHighFirst swaps the two bytes.
        QTest::newRow("rtu read") << 1 << 0x11 << 3 << hex("006b0003") << 0 << false << hex("1103006b00037687");
        QTest::newRow("rtu read crc high first")
            << 1 << 0x11 << 3 << hex("006b0003") << 0 << true << hex("1103006b00038776");
        QTest::newRow("rtu write") << 1 << 1 << 6 << hex("00010003") << 0 << false << hex("010600010003980b");
        // RTU over TCP frames exactly like RTU, with address and CRC and no TCP header.
        QTest::newRow("rtu over tcp") << 4 << 1 << 3 << hex("00000001") << 0 << false << hex("010300000001840a");
        // ASCII hex-encodes address, function, data and LRC in upper case between a colon and CR
        // LF; 60 is the LRC of F7 03 13 89 00 0A.
        QTest::newRow("ascii read") << 0 << 0xF7 << 3 << hex("1389000a") << 0 << false
                                    << QByteArray(":F7031389000A60\r\n");
        QTest::newRow("ascii write") << 0 << 1 << 6 << hex("00010003") << 0 << false
                                     << QByteArray(":010600010003F5\r\n");
        // TCP sends the transaction id, protocol 0 and a length of 6 that counts unit, function
        // and four data bytes; the address goes in the unit byte and no CRC follows.
        QTest::newRow("tcp read") << 2 << 0x11 << 3 << hex("006b0003") << 1 << false << hex("0001000000061103006b0003");
        QTest::newRow("tcp id big-endian") << 2 << 1 << 6 << hex("00e60001") << 0xABCD << false
                                           << hex("abcd000000060106"
                                                  "00e60001");
        // With no data the length field drops to 2 (unit and function), and transaction 0xFFFF is
        // kept unchanged.
        QTest::newRow("tcp empty data") << 2 << 9 << 0x11 << QByteArray() << 0xFFFF << false << hex("ffff000000020911");
        // Without a transport only function and data remain, so the address is dropped.
        QTest::newRow("no transport") << 3 << 1 << 3 << hex("00000001") << 0 << false << hex("0300000001");
    }
    void requestFrame()
    {
        QFETCH(int, medium);
        QFETCH(int, address);
        QFETCH(int, function);
        QFETCH(QByteArray, data);
        QFETCH(int, transactionId);
        QFETCH(bool, crcHighFirst);
        QFETCH(QByteArray, frame);
        QCOMPARE(BuildRequestFrame(LinkMedium(medium), quint8(address), quint8(function), data, quint16(transactionId),
                                   crcHighFirst)
                     .toHex(),
                 frame.toHex());
    }

    void requestFrameRefused()
    {
        // Filled with old content so the test can prove that a refused build empties the output.
        QByteArray frame("stale");
        QCOMPARE(BuildRequestFrame(LinkMedium(5), 1, 3, "\0\0\0\1", 4, 0, false, frame), ModbusError::InvalidMedium);
        QVERIFY(frame.isEmpty());
        // One byte over kMaxRequestData is refused, while exactly kMaxRequestData is accepted.
        const QByteArray tooLong(kMaxRequestData + 1, '\0');
        QCOMPARE(BuildRequestFrame(LinkMedium(1), 1, 16, tooLong.constData(), tooLong.size(), 0, false, frame),
                 ModbusError::CannotFormatRequest);
        const QByteArray longest(kMaxRequestData, '\x5A');
        QCOMPARE(BuildRequestFrame(LinkMedium(0), 1, 16, longest.constData(), longest.size(), 0, false, frame),
                 ModbusError::None);
        // The ASCII size is the colon, two characters per byte of address, function, data and LRC,
        // then CR LF: 1 + 2 * (n + 3) + 2 for n data bytes.
        QCOMPARE(frame.size(), 1 + 2 * (2 + kMaxRequestData + 1) + 2);
    }

    void expectedLength_data()
    {
        QTest::addColumn<int>("medium");
        QTest::addColumn<int>("dataLength");
        QTest::addColumn<int>("length");
        // Read of one register: 3 data bytes (byte count and one word).
        QTest::newRow("ascii") << 0 << 3 << 15;
        // RTU is address, function, 3 data and 2 CRC = 7. TCP puts a 7-byte header with the unit
        // in place of address and CRC, so 7 + 1 + 3 = 11. ASCII doubles address, function, data
        // and LRC to 12 and adds the colon and CR LF = 15. No transport keeps only function and
        // data = 4.
        QTest::newRow("rtu") << 1 << 3 << 7;
        QTest::newRow("tcp") << 2 << 3 << 11;
        QTest::newRow("none") << 3 << 3 << 4;
        QTest::newRow("rtu over tcp") << 4 << 3 << 7;
        // A 125-register read has 251 data bytes (byte count plus 250), which gives 255 bytes on
        // RTU.
        QTest::newRow("rtu 125 registers") << 1 << 251 << 255;
        // A write echo carries 4 data bytes, so 7 + 1 + 4 = 12.
        QTest::newRow("tcp write echo") << 2 << 4 << 12;
    }
    void expectedLength()
    {
        QFETCH(int, medium);
        QFETCH(int, dataLength);
        QFETCH(int, length);
        QCOMPARE(ExpectedResponseLength(LinkMedium(medium), dataLength), length);
    }

    void bytesNeeded_data()
    {
        QTest::addColumn<int>("medium");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("needed");
        // Reading 10 registers: 21 data bytes.
        QTest::newRow("rtu nothing yet") << 1 << QByteArray() << 25;
        QTest::newRow("rtu normal") << 1 << hex("0103") << 25;
        // A set high bit in the function marks an exception, which shrinks the answer to address,
        // function, code and CRC = 5.
        QTest::newRow("rtu exception") << 1 << hex("0183") << 5;
        QTest::newRow("rtu exception code") << 1 << hex("018302") << 5;
        // Exception code 05 is followed by the full data, so it needs one byte more than the
        // normal answer: 26.
        QTest::newRow("rtu acknowledge") << 1 << hex("018305") << 26;
        // TCP needs 7 header bytes, the function and 21 data bytes = 29, and an exception needs 7
        // + 2 = 9.
        QTest::newRow("tcp header only") << 2 << hex("00010000000301") << 29;
        QTest::newRow("tcp exception") << 2 << hex("0001000000030183") << 9;
        // ASCII counts characters: 1 + 2 * 4 + 2 = 11 for an exception and 1 + 2 * 24 + 2 = 51 for
        // a normal answer. C3 also has the high bit set, while a lone 8 is not yet a full pair, so
        // the normal length holds.
        QTest::newRow("ascii exception") << 0 << QByteArray(":0183") << 11;
        QTest::newRow("ascii lower case") << 0 << QByteArray(":01c3") << 11;
        QTest::newRow("ascii normal") << 0 << QByteArray(":0103") << 51;
        QTest::newRow("ascii half pair") << 0 << QByteArray(":018") << 51;
        // Without a transport an exception is only the function and the code.
        QTest::newRow("none exception") << 3 << hex("8302") << 2;
    }
    void bytesNeeded()
    {
        QFETCH(int, medium);
        QFETCH(QByteArray, head);
        QFETCH(int, needed);
        // Every row expects 21 data bytes.
        QCOMPARE(ResponseBytesNeeded(LinkMedium(medium), head.constData(), head.size(), 21), needed);
    }

    void check_data()
    {
        QTest::addColumn<int>("medium");
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("dataLength");
        QTest::addColumn<bool>("crcHighFirst");
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("data");

        // Rows that expect failure also expect an empty output.
        const QByteArray none;
        // Slave 1 unless stated; TCP transaction 0x0102, unit 1.
        QTest::newRow("rtu ok") << 1 << 3 << 3 << false << hex("0103021234b533") << 0 << hex("021234");
        QTest::newRow("rtu over tcp ok") << 4 << 3 << 3 << false << hex("0103021234b533") << 0 << hex("021234");
        // A changed CRC byte and a CRC in the other byte order from the one expected both give the
        // same code.
        QTest::newRow("rtu crc") << 1 << 3 << 3 << false << hex("0103021234b534") << 11 << none;
        QTest::newRow("rtu crc high first ok") << 1 << 3 << 3 << true << hex("010302123433b5") << 0 << hex("021234");
        QTest::newRow("rtu crc low first refused") << 1 << 3 << 3 << true << hex("0103021234b533") << 11 << none;
        // Slave 2 answering when slave 1 was asked gives its own code.
        QTest::newRow("rtu address") << 1 << 3 << 3 << false << hex("0203021234f133") << 12 << none;
        // A complete exception frame maps exception 2 to its error; without the code byte the
        // frame is refused with another code.
        QTest::newRow("rtu exception 2") << 1 << 3 << 3 << false << hex("018302c0f1") << 7 << none;
        QTest::newRow("rtu exception no code") << 1 << 3 << 3 << false << hex("01834181") << 5 << none;
        // A function 6 echo in reply to a function 3 request is refused.
        QTest::newRow("rtu wrong function") << 1 << 3 << 4 << false << hex("010600010003980b") << 6 << none;
        // Fewer data bytes than expected count as a short frame, as do one-byte and CRC-only
        // frames.
        QTest::newRow("rtu short data") << 1 << 3 << 5 << false << hex("0103021234b533") << 2 << none;
        // Extra data is tolerated, and only the first expectedDataLength bytes are returned.
        QTest::newRow("rtu long data takes the first") << 1 << 3 << 3 << false
                                                       << hex("01030412345678"
                                                              "8107")
                                                       << 0 << hex("041234");
        // An exception with code 05 followed by data counts as success and yields the data after
        // the code; if that data is short it fails like any short frame.
        QTest::newRow("rtu acknowledge with data")
            << 1 << 3 << 2 << false << hex("01830502abcd5bbd") << 0 << hex("02ab");
        QTest::newRow("rtu acknowledge short") << 1 << 3 << 4 << false << hex("01830502abcd5bbd") << 2 << none;
        QTest::newRow("rtu one byte") << 1 << 3 << 3 << false << hex("01") << 2 << none;
        QTest::newRow("rtu crc only") << 1 << 3 << 3 << false << hex("ffff") << 2 << none;
        QTest::newRow("rtu write echo") << 1 << 6 << 4 << false << hex("010600010003980b") << 0 << hex("00010003");

        // Hex digits are accepted in either case, while a wrong LRC, a missing colon, a lone LF
        // without CR and an empty body each give a code.
        QTest::newRow("ascii ok") << 0 << 3 << 3 << false << QByteArray(":0103021234B4\r\n") << 0 << hex("021234");
        QTest::newRow("ascii lower case hex")
            << 0 << 3 << 3 << false << QByteArray(":0103021234b4\r\n") << 0 << hex("021234");
        QTest::newRow("ascii lrc") << 0 << 3 << 3 << false << QByteArray(":0103021234B5\r\n") << 1 << none;
        QTest::newRow("ascii no colon") << 0 << 3 << 3 << false << QByteArray("0103021234B4\r\n") << 3 << none;
        QTest::newRow("ascii no crlf") << 0 << 3 << 3 << false << QByteArray(":0103021234B4\n") << 3 << none;
        QTest::newRow("ascii empty body") << 0 << 3 << 3 << false << QByteArray(":\r\n") << 2 << none;
        QTest::newRow("ascii exception") << 0 << 3 << 3 << false << QByteArray(":0183027A\r\n") << 7 << none;
        // "ZZ" decodes as 0: the LRC is then that of 01 03 02 00 34.
        QTest::newRow("ascii non-hex pair")
            << 0 << 3 << 3 << false << QByteArray(":010302ZZ34C6\r\n") << 0 << hex("020034");

        // In TCP any mismatch in transaction id, protocol, length or unit gives its own code; the
        // length field must equal unit + function + data, here 5.
        QTest::newRow("tcp ok") << 2 << 3 << 3 << false << hex("010200000005010302abcd") << 0 << hex("02abcd");
        QTest::newRow("tcp transaction") << 2 << 3 << 3 << false << hex("010300000005010302abcd") << 24 << none;
        QTest::newRow("tcp protocol") << 2 << 3 << 3 << false << hex("010200010005010302abcd") << 16 << none;
        QTest::newRow("tcp length") << 2 << 3 << 3 << false << hex("010200000006010302abcd") << 15 << none;
        QTest::newRow("tcp unit") << 2 << 3 << 3 << false << hex("010200000005020302abcd") << 17 << none;
        // A TCP exception has length 3: unit, function and code.
        QTest::newRow("tcp exception length 3") << 2 << 3 << 3 << false << hex("010200000003018302") << 7 << none;
        QTest::newRow("tcp exception busy") << 2 << 6 << 4 << false << hex("010200000003018606") << 23 << none;
        // Frames that end inside the header or before the function are short.
        QTest::newRow("tcp short header") << 2 << 3 << 3 << false << hex("0102000000") << 2 << none;
        QTest::newRow("tcp no function") << 2 << 3 << 3 << false << hex("01020000000501") << 2 << none;

        // Without a transport the frame is the function then the data, and 83 03 maps exception 3.
        QTest::newRow("none ok") << 3 << 3 << 3 << false << hex("03021234") << 0 << hex("021234");
        QTest::newRow("none exception") << 3 << 3 << 3 << false << hex("8303") << 8 << none;
    }
    void check()
    {
        QFETCH(int, medium);
        QFETCH(int, function);
        QFETCH(int, dataLength);
        QFETCH(bool, crcHighFirst);
        QFETCH(QByteArray, response);
        QFETCH(int, code);
        QFETCH(QByteArray, data);

        ResponseExpectation e;
        e.medium = LinkMedium(medium);
        e.address = 1;
        e.function = quint8(function);
        e.transactionId = 0x0102;
        e.expectedDataLength = dataLength;
        e.crcHighByteFirst = crcHighFirst;
        // Starts as junk, so a failure must clear the output to match the empty expected data.
        QByteArray out("junk");
        QCOMPARE(int(CheckResponse(e, response, out)), code);
        QCOMPARE(out.toHex(), data.toHex());
    }

    void exceptionMapping_data()
    {
        QTest::addColumn<int>("exception");
        QTest::addColumn<int>("code");
        // Exception codes without a mapping (0, 9 and 255) all share one result.
        QTest::newRow("illegal function") << 1 << 9;
        QTest::newRow("illegal address") << 2 << 7;
        QTest::newRow("illegal value") << 3 << 8;
        QTest::newRow("device failure") << 4 << 14;
        QTest::newRow("busy") << 6 << 23;
        QTest::newRow("nak") << 7 << 21;
        QTest::newRow("memory parity") << 8 << 20;
        QTest::newRow("unassigned 9") << 9 << 5;
        QTest::newRow("gateway path") << 10 << 18;
        QTest::newRow("gateway target") << 11 << 19;
        QTest::newRow("unknown 0") << 0 << 5;
        QTest::newRow("unknown 255") << 255 << 5;
    }
    void exceptionMapping()
    {
        QFETCH(int, exception);
        QFETCH(int, code);
        QCOMPARE(int(ExceptionToError(exception)), code);
        // And through a real RTU exception frame.
        QByteArray withCrc = BuildRequestFrame(LinkMedium::Rtu, 1, 0x83, QByteArray(1, char(exception)));
        // Only function and data length are set here; the frame built above is the function 0x83
        // exception reply to that expected read.
        ResponseExpectation e;
        e.function = 3;
        e.expectedDataLength = 3;
        QByteArray data;
        QCOMPARE(int(CheckResponse(e, withCrc, data)), code);
    }

    void asciiRoundTrip()
    {
        // All 256 byte values, so every hex pair is produced.
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        QByteArray encoded;
        AsciiEncode(all.constData(), all.size(), encoded);
        QVERIFY(encoded.startsWith(':'));
        QVERIFY(encoded.endsWith("\r\n"));
        // Pairs come out in byte order, and the last four characters before CR LF are FEFF, so
        // AsciiEncode appends no LRC.
        QCOMPARE(encoded.mid(1, 8), QByteArray("00010203"));
        QCOMPARE(encoded.mid(encoded.size() - 6, 4), QByteArray("FEFF"));
        QByteArray decoded(all.size(), '\0');
        // Decoding skips the colon and stops before CR LF: 512 characters back to 256 bytes.
        QCOMPARE(AsciiDecodePairs(encoded.constData() + 1, encoded.size() - 3, decoded.data()), all.size());
        QCOMPARE(decoded, all);
    }

    // Whatever arrives, the checks answer with a code and never read past the end.
    void garbageNeverCrashes_data()
    {
        QTest::addColumn<int>("medium");
        // Medium 5 is included so the invalid medium also goes through the checks.
        for (int m = 0; m <= 5; ++m)
            QTest::newRow(qPrintable(QStringLiteral("medium %1").arg(m))) << m;
    }
    void garbageNeverCrashes()
    {
        QFETCH(int, medium);
        // Seeded per medium, so each row replays the same sequence.
        QRandomGenerator rng(4711 + quint32(medium));
        ResponseExpectation e;
        e.medium = LinkMedium(medium);
        e.expectedDataLength = 3;
        QByteArray data;
        // A valid frame for ASCII and the RTU frame for every other medium, which the non-RTU
        // media read as garbage as well.
        const QByteArray good = medium == 0 ? QByteArray(":0103021234B4\r\n") : hex("0103021234b533");
        for (int round = 0; round < 4000; ++round) {
            QByteArray r;
            switch (round % 4) {
            case 0: // random bytes of random length
                r.resize(rng.bounded(0, 600));
                for (char &c : r)
                    c = char(rng.bounded(256));
                break;
            case 1: // truncated good frame
                // bounded excludes its upper limit, so the cut frame is always shorter than the
                // whole.
                r = good.left(rng.bounded(0, int(good.size())));
                break;
            case 2: // good frame with one byte changed
                r = good;
                // The new byte may equal the old one, which leaves the frame intact.
                r[rng.bounded(int(r.size()))] = char(rng.bounded(256));
                break;
            default: // ASCII envelope around random hex-ish text
                // The hex of a random 64-bit number varies in length because leading zeros are
                // dropped.
                r = ":" + QByteArray::number(rng.generate64(), 16).toUpper() + "\r\n";
                break;
            }
            // A copy exactly as long as the frame lets address sanitizers see overreads.
            const QByteArray exact(r.constData(), r.size());
            const int code = int(CheckResponse(e, exact, data));
            // Every result must be a known error code, success must give exactly the expected data
            // length, and ResponseBytesNeeded must stay positive for any input.
            QVERIFY(code >= 0 && code <= int(kLastModbusError));
            QVERIFY(code != 0 || data.size() == e.expectedDataLength);
            QVERIFY(ResponseBytesNeeded(LinkMedium(medium), exact.constData(), exact.size(), 3) > 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestModbusFraming)
#include "tst_modbusframing.moc"
