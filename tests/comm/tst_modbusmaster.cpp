/*
 * Exercises the Modbus master singleton end to end against a scripted in-memory peer and a fake
 * clock. Each test builds a Rig, which resets the master and installs a transport factory that
 * hands out MemoryTransport objects over one shared MemoryLink. The Rig answers each written frame
 * from a queue of scripted replies, either at once or after a fake delay. It also installs an
 * error handler that records every consultation with its fake time and replies from a queue,
 * falling back to Abort. Tests check the frames written, their fake send times, the handler calls,
 * trace output captured through the Qt message handler and the per-address link health record, and
 * call the settings-parsing and error-text helpers directly.
 */
#include "FakeWaitEnvironment.h"
#include "comm/LinkHealth.h"
#include "comm/MemoryTransport.h"
#include "comm/ModbusChecksums.h"
#include "comm/ModbusMaster.h"

#include <QRandomGenerator>
#include <QTest>

namespace {
// Turns a hex literal into raw bytes so that frames can be written as readable hex in the tests.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// Appends the Modbus CRC of body with the low byte first. With CrcHighByteFirst the master wants
// the two bytes the other way round, as crcHighByteFirst shows. registerCount builds its register
// list and then adds the two checksum bytes here.
QByteArray withCrc(const QByteArray &body)
{
    const quint16 crc = Crc16Modbus(body);
    return body + char(crc & 0xFF) + char(crc >> 8);
}

// Slave 1 answers a read of one register with 0x1234.
const QByteArray kReadOneAnswer = hex("0103021234b533");

// One call of the master's OnError handler as the Rig saw it: the error code as an int, its text,
// whether the request allowed ignoring, and the fake time in ms when the handler ran. atMs lets
// tests prove the handler was asked without first waiting for a time-out.
struct Consultation
{
    int code;
    QString text;
    bool mayIgnore;
    qint64 atMs;
};

// Trace lines from the master, collected while captureTrace is installed as the Qt message
// handler; init clears the list before every test.
QStringList g_traceLines;
// Keeps only messages in the qz.comm.modbus category, so unrelated Qt warnings cannot change the
// compared list. A message with a null category is skipped.
void captureTrace(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == "qz.comm.modbus")
        g_traceLines.append(message);
}

// One master on an in-memory link, a fake clock, and a scripted peer.
struct Rig
{
    // The fake wait environment; its nowMs() is the clock every timing check uses, and callbacks
    // scheduled on it fire while the master waits through their time.
    FakeWaitEnvironment env;
    // Shared because both the Rig and each MemoryTransport built by the factory hold it; tests
    // read written, writeTimesMs, closes and reconnects from it.
    std::shared_ptr<MemoryLink> link = std::make_shared<MemoryLink>();
    // Copied into the master by open(), so tests change fields before they call open().
    ModbusMasterSettings settings;
    // Answers to the frames, in order; an empty answer means silence.
    struct Answer
    {
        // Empty bytes mean the peer stays silent for that frame.
        QByteArray bytes;
        // 0 feeds the bytes at once, inside the write callback; any other value feeds them that
        // many fake ms after the write.
        qint64 delayMs;
    };
    // Consumed one per written frame, front first. Once it is empty, later frames get no answer,
    // which is how most tests produce time-outs without calling silence().
    QList<Answer> answers;
    QList<Consultation> consultations;
    // Scripted handler replies, one per consultation; when the list runs out the handler answers
    // Abort.
    QList<ModbusAnswer> handlerAnswers;

    // Order matters here: resetModbusMaster clears OnError (accessorResets checks this), so the
    // handler is installed only after the reset. The lambdas capture this, so a Rig must stay
    // where it was built.
    Rig(LinkMedium medium = LinkMedium::Rtu)
    {
        resetModbusMaster();
        settings.Medium = medium;
        // With these values a frame goes out 10 ms after a request starts and a silent attempt
        // ends 100 ms later. The next frame follows 100 + 10 ms after that, which gives the 210 ms
        // step checked in noResponseRetries.
        settings.TransmitDelay = 10;
        settings.RetryDelay = 100;
        settings.ResponseTimeout = 100;
        // Link behaviour follows the medium; sendFailure expects a reconnect after a failed write
        // only for Tcp.
        link->isStream = IsTcpMedium(medium);
        // The factory captures its own copy of the shared pointer rather than this, so every
        // transport Open builds talks to the same link.
        auto l = link;
        ModbusMaster::setTransportFactory(
            [l](const ModbusMasterSettings &) { return std::make_unique<MemoryTransport>(l); });
        // Runs for each frame the master writes and plays the next scripted answer, if one is
        // left.
        link->onWrite = [this](const QByteArray &) {
            if (answers.isEmpty())
                return;
            const Answer a = answers.takeFirst();
            if (a.bytes.isEmpty())
                return;
            // A zero delay feeds the bytes synchronously, so they are already waiting when the
            // master starts reading.
            if (a.delayMs == 0) {
                link->feed(a.bytes);
            } else {
                const QByteArray bytes = a.bytes;
                // Captures the link pointer and a copy of the bytes by value, because the callback
                // runs after this lambda has returned.
                env.scheduleIn(a.delayMs, [target = link, bytes] { target->feed(bytes); });
            }
        };
        // Records every consultation with the fake time, then replies from handlerAnswers. An
        // empty script yields Abort, so a test that scripts nothing sees exactly one consultation
        // per failed request.
        modbusMaster().OnError = [this](ModbusError code, const QString &text, bool mayIgnore) {
            consultations.append({int(code), text, mayIgnore, env.nowMs()});
            return handlerAnswers.isEmpty() ? ModbusAnswer::Abort : handlerAnswers.takeFirst();
        };
    }
    // Leaves a fresh master and no custom transport factory behind, so no link or handler captured
    // from this Rig outlives it.
    ~Rig()
    {
        resetModbusMaster();
        ModbusMaster::setTransportFactory(nullptr);
    }
    // Returns the master's Open result; opening again closes the previous transport, as
    // openAndClose counts.
    bool open() { return modbusMaster().Open(settings); }
    // Queues an answer for the next unanswered frame; delayMs is counted from that frame's write.
    void answer(const QByteArray &bytes, qint64 delayMs = 0) { answers.append({bytes, delayMs}); }
    // Queues the given number of empty answers, one silent attempt each.
    void silence(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            answers.append({QByteArray(), 0});
    }
};
} // namespace

class TestModbusMaster : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before every test function, so trace lines and the per-address health
    // record never leak from one test into the next.
    void init()
    {
        g_traceLines.clear();
        linkHealth().reset();
    }

    // Every field starts away from its default, and InitSettings must restore each one, including
    // clearing PortName and putting Medium back to 1.
    void defaults()
    {
        ModbusMasterSettings s;
        s.TraceEnabled = true;
        s.TransmitDelay = 1;
        s.Medium = LinkMedium(4);
        s.Options = ModbusOption::MayIgnore;
        s.Host = QStringLiteral("10.0.0.1");
        s.PortName = QStringLiteral("/dev/ttyUSB0");
        InitSettings(s);
        QCOMPARE(s.TraceEnabled, false);
        QCOMPARE(s.TransmitDelay, quint16(50));
        QCOMPARE(s.RetryDelay, quint16(100));
        QCOMPARE(s.Retries, quint8(5));
        QCOMPARE(s.Medium, LinkMedium(1));
        QCOMPARE(s.Options, ModbusOptions());
        QCOMPARE(s.BaudRate, quint32(9600));
        QCOMPARE(s.EchoSuppression, false);
        QCOMPARE(int(s.LineMode), 0);
        QCOMPARE(int(s.Parity), 0);
        QCOMPARE(s.PortNumber, quint8(1));
        QCOMPARE(int(s.StopBits), 0);
        QCOMPARE(s.Host, QStringLiteral("127.0.0.1"));
        QCOMPARE(s.Port, quint16(502));
        QCOMPARE(s.ConnectTimeout, quint16(5000));
        QCOMPARE(s.ResponseTimeout, quint16(100));
        QVERIFY(s.PortName.isEmpty());
    }

    // Case does not matter (MARK, space), and None maps like No Parity. "even, not none" shows
    // even is checked before none. The start value 9 marks text that matched nothing and left the
    // field alone.
    void parityFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("parity");
        QTest::newRow("no parity") << "No Parity" << 0;
        QTest::newRow("odd parity") << "Odd Parity" << 3;
        QTest::newRow("even parity") << "Even Parity" << 1;
        QTest::newRow("mark upper") << "MARK" << 2;
        QTest::newRow("space") << "space" << 4;
        QTest::newRow("none is no") << "None" << 0;
        QTest::newRow("even before no") << "even, not none" << 1;
        QTest::newRow("nothing named keeps") << "Parity?" << 9;
        QTest::newRow("empty keeps") << "" << 9;
    }
    // Each row starts Parity at the marker 9 and compares the value left after parsing.
    void parityFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, parity);
        ModbusMasterSettings s;
        s.Parity = ModbusParity(9);
        SetParityFromText(s, text);
        QCOMPARE(int(s.Parity), parity);
    }

    // 1.5 wins wherever it appears, and "2" and "1" texts give 2 and 0. Text that names no count
    // keeps the marker 7.
    void stopBitsFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stopBits");
        QTest::newRow("two") << "2 Stop Bits" << 2;
        QTest::newRow("one") << "1 Stop Bit" << 0;
        QTest::newRow("one and a half") << "1.5 Stop Bits" << 1;
        QTest::newRow("1.5 anywhere") << "stop 1.5" << 1;
        QTest::newRow("none keeps") << "Stop Bits" << 7;
    }
    void stopBitsFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, stopBits);
        ModbusMasterSettings s;
        s.StopBits = ModbusStopBits(7);
        SetStopBitsFromText(s, text);
        QCOMPARE(int(s.StopBits), stopBits);
    }

    // Only a plain non-negative whole number is taken, with blanks around it allowed. Words, empty
    // text, a minus sign or a decimal point leave every field at its default.
    void numbersFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::newRow("number") << "38400" << true;
        QTest::newRow("blanks around") << " 19200 " << true;
        QTest::newRow("word") << "fast" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("negative") << "-5" << false;
        QTest::newRow("decimal") << "12.5" << false;
    }
    // The same text goes to four setters, and the expected value comes from toUInt on the trimmed
    // text. For example " 19200 " gives 19200 in all four fields, while "fast" leaves 9600, 50,
    // 502 and 100.
    void numbersFromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        ModbusMasterSettings s;
        SetBaudRateFromText(s, text);
        SetTransmitDelayFromText(s, text);
        SetPortFromText(s, text);
        SetResponseTimeoutFromText(s, text);
        const quint32 n = text.trimmed().toUInt();
        QCOMPARE(s.BaudRate, taken ? n : 9600u);
        QCOMPARE(s.TransmitDelay, taken ? quint16(n) : quint16(50));
        QCOMPARE(s.Port, taken ? quint16(n) : quint16(502));
        QCOMPARE(s.ResponseTimeout, taken ? quint16(n) : quint16(100));
    }

    // A number too large for its field is refused rather than cut. 70000 does not fit Port's 16
    // bits, so 502 stays, but it fits the 32-bit BaudRate.
    void numberTooLargeForField()
    {
        ModbusMasterSettings s;
        SetPortFromText(s, QStringLiteral("70000"));
        QCOMPARE(s.Port, quint16(502));
        SetBaudRateFromText(s, QStringLiteral("70000"));
        QCOMPARE(s.BaudRate, quint32(70000));
    }

    // Rows 0 to 24 follow the table by index, so a text's position is its error code: 0 has empty
    // text, 7 is the illegal data address text and 22 is no response. The first code past
    // kLastModbusError must give an empty string.
    void errorTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        const char *texts[] = {"",
                               "Invalid checksum in response.",
                               "Not enough data in response.",
                               "Improperly formatted response.",
                               "Unable to format request.",
                               "Unknown error in response.",
                               "Incorrect function code in response.",
                               "Illegal data address.",
                               "Illegal data value.",
                               "Illegal function.",
                               "Invalid medium selected.",
                               "Invalid checksum in response.",
                               "Incorrect device address in response.",
                               "Unable to send request.",
                               "Device failure.",
                               "Incorrect length in response.",
                               "Incorrect protocol identifier in response.",
                               "Incorrect unit identifier in response.",
                               "Gateway path unavailable.",
                               "Gateway target device failed to respond.",
                               "Memory parity error.",
                               "Negative acknowledge.",
                               "No response received.",
                               "Device busy.",
                               "Incorrect transaction identifier in response."};
        // newRow needs a unique name, so the code number itself is used as the name.
        for (int i = 0; i <= 24; ++i)
            QTest::newRow(qPrintable(QString::number(i))) << i << QString::fromLatin1(texts[i]);
        QTest::newRow("nested request") << 25 << QStringLiteral("Link busy with another request.");
        QTest::newRow("out of range") << int(kLastModbusError) + 1 << QString();
    }
    void errorTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(ModbusErrorText(ModbusError(code)), text);
    }

    // Reads one register of slave 1 at address 0 with no options. The test expects exactly one
    // frame, no handler call and the value from kReadOneAnswer.
    void readOneRegister()
    {
        Rig rig;
        QVERIFY(rig.open());
        rig.answer(kReadOneAnswer);
        quint16 value = 0;
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(value, quint16(0x1234));
        QCOMPARE(rig.link->written, QList<QByteArray>{hex("010300000001840a")});
        QVERIFY(rig.consultations.isEmpty());
        // The transmit delay came first.
        QCOMPARE(rig.link->writeTimesMs.first(), qint64(10));
    }

    // Counts outside 1 to 125 are refused before anything is sent; rows sit on both sides of each
    // edge.
    void registerCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("sent");
        QTest::newRow("0 refused") << 0 << false;
        QTest::newRow("126 refused") << 126 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("125") << 125 << true;
    }
    void registerCount()
    {
        QFETCH(int, count);
        QFETCH(bool, sent);
        Rig rig;
        QVERIFY(rig.open());
        // The scripted answer is built to match the request: a byte count of 2 × count, then
        // register i holding the value i. A count of 2 gives 0103, 04, 0000, 0001 and then the
        // CRC.
        QByteArray body = hex("0103");
        body.append(char(2 * count));
        for (int i = 0; i < count; ++i)
            body.append(char(i >> 8)).append(char(i & 0xFF));
        rig.answer(withCrc(body));
        // Values start at 0xFFFF so every slot must be overwritten from the answer.
        QList<quint16> values(count, 0xFFFF);
        QCOMPARE(modbusMaster().ReadHoldingRegisters(1, 100, nullptr, values), sent);
        QCOMPARE(rig.link->written.size(), sent ? 1 : 0);
        QVERIFY(rig.consultations.isEmpty());
        if (sent) {
            // Bytes 2 to 5 of the request are the start address 100 (0x0064) and the count. A
            // count of at most 125 fits in the low byte, so the high byte is 0.
            QCOMPARE(rig.link->written.first().mid(2, 4), QByteArray("\x00\x64\x00", 3) + char(count));
            for (int i = 0; i < count; ++i)
                QCOMPARE(values[i], quint16(i));
        } else {
            // A refused count costs no time; not even the transmit delay ran.
            QCOMPARE(rig.env.nowMs(), qint64(0));
        }
    }

    // The read fails, and the output is set to 0 rather than kept at 77.
    void byteCountMismatchFails()
    {
        Rig rig;
        QVERIFY(rig.open());
        // Three data bytes as expected, but the byte count says 4.
        rig.answer(withCrc(hex("0103041234")));
        quint16 value = 77;
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(value, quint16(0));
    }

    // A wrong byte count is a wrong answer like any other: the handler hears
    // why at once, and a retry that gets a good answer reads the value.
    void byteCountMismatchIsNamed_data()
    {
        QTest::addColumn<int>("medium");
        QTest::addColumn<QByteArray>("wrong");
        QTest::addColumn<QByteArray>("good");
        QTest::newRow("rtu") << int(LinkMedium::Rtu) << withCrc(hex("0103041234")) << kReadOneAnswer;
        QTest::newRow("tcp") << int(LinkMedium::Tcp) << hex("0000000000050103041234") << hex("0000000000050103021234");
    }
    // Runs the same check for RTU and TCP. The handler hears WrongLength with its text and answers
    // Retry, and the good second answer is read, so the request succeeds after exactly one
    // consultation.
    void byteCountMismatchIsNamed()
    {
        QFETCH(int, medium);
        QFETCH(QByteArray, wrong);
        QFETCH(QByteArray, good);
        Rig rig{LinkMedium(medium)};
        QVERIFY(rig.open());
        rig.answer(wrong);
        rig.answer(good);
        rig.handlerAnswers = {ModbusAnswer::Retry};
        quint16 value = 0;
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(value, quint16(0x1234));
        QCOMPARE(rig.consultations.size(), 1);
        QCOMPARE(rig.consultations.first().code, int(ModbusError::WrongLength));
        QCOMPARE(rig.consultations.first().text, QStringLiteral("Incorrect length in response."));
    }

    // Exception answers reach the handler as soon as they arrive. Abort and Ignore stop after one
    // frame. Retry sends a second frame, and its exception is then answered by the scripted Abort.
    void exceptionConsultsAtOnce_data()
    {
        QTest::addColumn<int>("answerValue");
        QTest::addColumn<int>("frames");
        QTest::newRow("abort") << int(ModbusAnswer::Abort) << 1;
        QTest::newRow("ignore") << int(ModbusAnswer::Ignore) << 1;
        QTest::newRow("retry then abort") << int(ModbusAnswer::Retry) << 2;
    }
    void exceptionConsultsAtOnce()
    {
        QFETCH(int, answerValue);
        const ModbusAnswer answer = ModbusAnswer(answerValue);
        QFETCH(int, frames);
        Rig rig;
        QVERIFY(rig.open());
        // Two exception answers are queued so that the Retry row gets one for its second frame;
        // the other rows leave the second one unused.
        rig.answer(hex("018302c0f1"));
        rig.answer(hex("018302c0f1"));
        rig.handlerAnswers = {answer, ModbusAnswer::Abort};
        ModbusRequestOptions options;
        // MayIgnore on the request is what makes the handler's mayIgnore argument true.
        options.Options = ModbusOption::MayIgnore;
        quint16 value = 1;
        // The peer is scripted, so the exception comes back whatever register is asked for; the
        // call returns false whichever way the handler answers.
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 999, &options, value));
        QCOMPARE(rig.link->written.size(), frames);
        QCOMPARE(rig.consultations.size(), frames);
        QCOMPARE(rig.consultations.first().code, 7);
        QCOMPARE(rig.consultations.first().text, QStringLiteral("Illegal data address."));
        QVERIFY(rig.consultations.first().mayIgnore);
        // Asked right after the answer: no retry delay, no time-out.
        QCOMPARE(rig.consultations.first().atMs, qint64(10));
        // Ignored is set only when the handler answered Ignore.
        QCOMPARE(options.Ignored, answer == ModbusAnswer::Ignore);
    }

    // A reply from slave 2 is a wrong answer (code 12) that may not be ignored. The handler says
    // Retry and the good second answer is read.
    void wrongAnswerThenRetrySucceeds()
    {
        Rig rig;
        rig.settings.TraceEnabled = true;
        QVERIFY(rig.open());
        // Installed after open, so only the request's own lines are captured, and put back before
        // the checks so that a failing check cannot leave it in place.
        const QtMessageHandler previous = qInstallMessageHandler(captureTrace);
        rig.answer(hex("0203021234f133")); // slave 2 answers
        rig.answer(kReadOneAnswer);
        // The wrong answer arrives at 10 ms and the handler is asked then. The retry frame
        // therefore goes out at 10 + 100 + 10 = 120.
        rig.handlerAnswers = {ModbusAnswer::Retry};
        quint16 value = 0;
        const bool ok = modbusMaster().ReadHoldingRegister(1, 0, nullptr, value);
        qInstallMessageHandler(previous);
        QVERIFY(ok);
        QCOMPARE(value, quint16(0x1234));
        QCOMPARE(rig.consultations.size(), 1);
        QCOMPARE(rig.consultations.first().code, 12);
        QVERIFY(!rig.consultations.first().mayIgnore);
        // A single retry line is expected, numbered against the default five retries and naming
        // the error text.
        QCOMPARE(g_traceLines, QStringList{QStringLiteral(
                                   "*** Retry attempt 1 of 5 for error: Incorrect device address in response.")});
        // The second frame went out after the retry delay and another transmit delay.
        QCOMPARE(rig.link->writeTimesMs, (QList<qint64>{10, 120}));
    }

    // Uses the default five attempts per round, all silent. The handler is asked after the fifth
    // time-out and says Retry, the next five attempts also time out, and the handler then says
    // Abort.
    void noResponseRetries()
    {
        Rig rig;
        QVERIFY(rig.open());
        rig.handlerAnswers = {ModbusAnswer::Retry, ModbusAnswer::Abort};
        quint16 value = 5;
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        // On failure the output is zeroed, overwriting the 5.
        QCOMPARE(value, quint16(0));
        // Five frames, the handler, "retry", five more, the handler again.
        QCOMPARE(rig.link->written.size(), 10);
        // Retries resend the identical frame.
        for (const QByteArray &f : std::as_const(rig.link->written))
            QCOMPARE(f, rig.link->written.first());
        // Each attempt: transmit delay, response time-out, retry delay.
        for (int i = 1; i < 10; ++i)
            QCOMPARE(rig.link->writeTimesMs[i] - rig.link->writeTimesMs[i - 1], qint64(210));
        QCOMPARE(rig.consultations.size(), 2);
        QCOMPARE(rig.consultations[0].code, 22);
        QCOMPARE(rig.consultations[0].text, QStringLiteral("No response received."));
        // Frame k goes out at 10 + 210k, so the first consultation comes at 850 + 100 = 950 and
        // the second at 1900 + 100 = 2000. No retry delay runs before the handler is asked.
        QCOMPARE(rig.consultations[0].atMs, rig.link->writeTimesMs[4] + 100);
        QCOMPARE(rig.consultations[1].atMs, rig.link->writeTimesMs[9] + 100);
    }

    // A request Retries of 0 falls back to the settings value; any other value replaces it, and 1
    // means a single attempt.
    void retryLimits_data()
    {
        QTest::addColumn<int>("settingsRetries");
        QTest::addColumn<int>("requestRetries");
        QTest::addColumn<int>("frames");
        QTest::newRow("settings") << 3 << 0 << 3;
        QTest::newRow("request wins") << 3 << 2 << 2;
        QTest::newRow("single attempt") << 5 << 1 << 1;
    }
    void retryLimits()
    {
        QFETCH(int, settingsRetries);
        QFETCH(int, requestRetries);
        QFETCH(int, frames);
        Rig rig;
        rig.settings.Retries = quint8(settingsRetries);
        QVERIFY(rig.open());
        ModbusRequestOptions options;
        options.Retries = quint8(requestRetries);
        quint16 value;
        // No answers are scripted, so every attempt times out, and the default Abort ends things
        // after one consultation.
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, &options, value));
        QCOMPARE(rig.link->written.size(), frames);
        QCOMPARE(rig.consultations.size(), 1);
    }

    void gatewayConditionRetriesFirst()
    {
        // Busy (exception 6) may clear by itself: retried before asking.
        Rig rig;
        rig.settings.Retries = 3;
        QVERIFY(rig.open());
        // Two busy replies use up two of the three attempts, and the third attempt reads the
        // value.
        const QByteArray busy = withCrc(hex("018306"));
        rig.answer(busy);
        rig.answer(busy);
        rig.answer(kReadOneAnswer);
        quint16 value = 0;
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(value, quint16(0x1234));
        QCOMPARE(rig.link->written.size(), 3);
        QVERIFY(rig.consultations.isEmpty());
    }

    // IgnoreSilently set on either the request or the settings keeps the handler out. An exception
    // ends at once as ignored, while silence runs every attempt first.
    void ignoreSilently_data()
    {
        QTest::addColumn<bool>("inSettings");
        QTest::newRow("request option") << false;
        QTest::newRow("settings option") << true;
    }
    // Retries 2 makes the silent second request cost two frames, so three frames are written in
    // total.
    void ignoreSilently()
    {
        QFETCH(bool, inSettings);
        Rig rig;
        rig.settings.Retries = 2;
        if (inSettings)
            rig.settings.Options = ModbusOption::IgnoreSilently;
        QVERIFY(rig.open());
        rig.answer(hex("018302c0f1"));
        ModbusRequestOptions options;
        if (!inSettings)
            options.Options = ModbusOption::IgnoreSilently;
        quint16 value = 3;
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, &options, value));
        QVERIFY(options.Ignored);
        QVERIFY(rig.consultations.isEmpty());
        QCOMPARE(rig.link->written.size(), 1);
        // And on silence: all attempts, then ignored.
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, &options, value));
        QVERIFY(options.Ignored);
        QCOMPARE(rig.link->written.size(), 3);
        // A later success clears the flag.
        rig.answer(kReadOneAnswer);
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 0, &options, value));
        QVERIFY(!options.Ignored);
    }

    // With no OnError set, a failure is aborted rather than ignored, after one frame. The handler
    // is cleared after the Rig installed its own.
    void noHandlerAborts()
    {
        Rig rig;
        modbusMaster().OnError = nullptr;
        QVERIFY(rig.open());
        rig.answer(hex("018302c0f1"));
        ModbusRequestOptions options;
        quint16 value;
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, &options, value));
        QVERIFY(!options.Ignored);
        QCOMPARE(rig.link->written.size(), 1);
    }

    // FunctionCode 0 keeps the read's own code 3, 4 and 127 replace it, and 128 is out of range
    // and ignored.
    void functionCodeOverride_data()
    {
        QTest::addColumn<int>("override");
        QTest::addColumn<int>("sent");
        QTest::newRow("none") << 0 << 3;
        QTest::newRow("4") << 4 << 4;
        QTest::newRow("127") << 127 << 127;
        QTest::newRow("128 ignored") << 128 << 3;
    }
    void functionCodeOverride()
    {
        QFETCH(int, override);
        QFETCH(int, sent);
        Rig rig;
        QVERIFY(rig.open());
        // The answer carries the code that should go out, so only the request byte decides whether
        // the read matches.
        QByteArray answer = hex("01");
        answer.append(char(sent));
        answer.append(hex("021234"));
        rig.answer(withCrc(answer));
        ModbusRequestOptions options;
        options.FunctionCode = quint8(override);
        quint16 value = 0;
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 0, &options, value));
        QCOMPARE(value, quint16(0x1234));
        // Byte 1 of the frame is the function code.
        QCOMPARE(int(quint8(rig.link->written.first().at(1))), sent);
    }

    // The flag is raised at 20 ms, inside the 50 ms transmit delay. Nothing is sent, no handler is
    // called, the value is zeroed and the wait ends at exactly 20.
    void abortDuringTransmitDelay()
    {
        Rig rig;
        rig.settings.TransmitDelay = 50;
        QVERIFY(rig.open());
        bool abort = false;
        rig.env.schedule(20, [&abort] { abort = true; });
        ModbusRequestOptions options;
        options.AbortFlag = &abort;
        quint16 value = 9;
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, &options, value));
        QCOMPARE(value, quint16(0));
        QVERIFY(rig.link->written.isEmpty());
        QVERIFY(rig.consultations.isEmpty());
        QCOMPARE(rig.env.nowMs(), qint64(20));
        // The primitive itself reports success with no data.
        QByteArray data("x");
        // The flag is still raised, so this call also writes nothing.
        QCOMPARE(int(modbusMaster().Transact(1, 3, &options, hex("00000001"), 3, data)), 0);
        QVERIFY(data.isEmpty());
        QVERIFY(rig.link->written.isEmpty());
    }

    void abortEndsWaits_data()
    {
        QTest::addColumn<qint64>("abortAt");
        QTest::addColumn<int>("frames");
        // Frame at 10, time-out at 110, retry delay to 210, next frame at 220.
        QTest::newRow("response wait") << qint64(40) << 1;
        QTest::newRow("retry delay") << qint64(150) << 1;
        QTest::newRow("second response wait") << qint64(250) << 2;
    }
    // An abort ends whichever wait it falls in at that exact fake time, and the handler is never
    // asked.
    void abortEndsWaits()
    {
        QFETCH(qint64, abortAt);
        QFETCH(int, frames);
        Rig rig;
        QVERIFY(rig.open());
        bool abort = false;
        rig.env.schedule(abortAt, [&abort] { abort = true; });
        ModbusRequestOptions options;
        options.AbortFlag = &abort;
        quint16 value;
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, &options, value));
        QCOMPARE(rig.link->written.size(), frames);
        QVERIFY(rig.consultations.isEmpty());
        QCOMPARE(rig.env.nowMs(), abortAt);
    }

    // A single-register write succeeds only on an exact echo of the request. A changed value fails
    // without asking the handler, and an exception (code 8, illegal data value) consults once.
    void writeSingleRegister_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("consulted");
        QTest::newRow("exact echo") << hex("010600010003980b") << true << 0;
        QTest::newRow("value differs") << hex("010600010004d9c9") << false << 0;
        QTest::newRow("exception") << withCrc(hex("018603")) << false << 1;
    }
    void writeSingleRegister()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, ok);
        QFETCH(int, consulted);
        Rig rig;
        QVERIFY(rig.open());
        rig.answer(answer);
        QCOMPARE(modbusMaster().WriteSingleRegister(1, 1, nullptr, 3), ok);
        // Register 1 written with 3: the frame sent is the same whatever the answer.
        QCOMPARE(rig.link->written, QList<QByteArray>{hex("010600010003980b")});
        QCOMPARE(rig.consultations.size(), consulted);
        if (consulted)
            QCOMPARE(rig.consultations.first().code, 8);
    }

    // Each arrival is in ms after the frame, and the last piece completes the answer.
    void waitEndsWhenResponseComplete_data()
    {
        QTest::addColumn<QList<qint64>>("arrivals"); // ms after the frame, one per piece
        QTest::addColumn<int>("pieces");
        QTest::newRow("whole") << QList<qint64>{7} << 1;
        QTest::newRow("split in two") << QList<qint64>{3, 9} << 2;
        QTest::newRow("byte by byte") << QList<qint64>{1, 2, 3, 4, 5, 6, 8} << 7;
    }
    void waitEndsWhenResponseComplete()
    {
        QFETCH(QList<qint64>, arrivals);
        QFETCH(int, pieces);
        Rig rig;
        rig.settings.ResponseTimeout = 1000;
        QVERIFY(rig.open());
        // Replaces the scripted-answer callback. The 7-byte answer is cut into pieces of ceil(7 /
        // pieces) bytes, so 2 pieces give 4 + 3 bytes and 7 pieces give one byte each, and each
        // piece is fed at its own time.
        rig.link->onWrite = [&](const QByteArray &) {
            const int step = (int(kReadOneAnswer.size()) + pieces - 1) / pieces;
            for (int i = 0; i < pieces; ++i) {
                const QByteArray part = kReadOneAnswer.mid(i * step, step);
                auto link = rig.link;
                rig.env.scheduleIn(arrivals[i], [link, part] { link->feed(part); });
            }
        };
        quint16 value = 0;
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(value, quint16(0x1234));
        // The read ends when the last byte lands, 10 ms of transmit delay plus the last arrival,
        // well before the 1000 ms time-out.
        QCOMPARE(rig.env.nowMs(), 10 + arrivals.last());
    }

    // For RTU, ASCII and TCP, an exception reply is taken as complete even though a ten-register
    // read expects a much longer answer.
    void exceptionEndsWaitEarly_data()
    {
        QTest::addColumn<int>("medium");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("rtu") << int(LinkMedium::Rtu) << hex("018302c0f1");
        QTest::newRow("ascii") << int(LinkMedium::Ascii) << QByteArray(":0183027A\r\n");
        QTest::newRow("tcp") << int(LinkMedium::Tcp) << hex("000000000003018302");
    }
    void exceptionEndsWaitEarly()
    {
        QFETCH(int, medium);
        QFETCH(QByteArray, answer);
        Rig rig{LinkMedium(medium)};
        rig.settings.ResponseTimeout = 1000;
        QVERIFY(rig.open());
        rig.answer(answer, 5);
        QList<quint16> values(10);
        QVERIFY(!modbusMaster().ReadHoldingRegisters(1, 0, nullptr, values));
        QCOMPARE(rig.consultations.size(), 1);
        QCOMPARE(rig.consultations.first().code, 7);
        // The answer comes 5 ms after the frame sent at 10, so the handler runs at 15 and not at
        // the 1000 ms time-out.
        QCOMPARE(rig.consultations.first().atMs, qint64(15));
    }

    void odd_responses_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        // A truncated frame, extra trailing bytes and 300 or 2000 bytes of junk all give 11
        // (invalid checksum). A single byte gives 2 (not enough data).
        QTest::newRow("short") << hex("010302") << 11;
        QTest::newRow("one byte") << hex("01") << 2;
        QTest::newRow("long with junk") << kReadOneAnswer + hex("1111") << 11;
        QTest::newRow("garbage") << QByteArray(300, '\xAA') << 11;
        QTest::newRow("more than a read") << QByteArray(2000, '\x01') << 11;
    }
    void odd_responses()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        Rig rig;
        rig.settings.Retries = 1;
        QVERIFY(rig.open());
        rig.answer(answer);
        QByteArray data("x");
        // Asks for function 3 with 3 data bytes. On failure data is emptied and the code returned,
        // and with Retries 1 there is one attempt and one handler call.
        QCOMPARE(int(modbusMaster().Transact(1, 3, nullptr, hex("00000001"), 3, data)), code);
        QVERIFY(data.isEmpty());
        QCOMPARE(rig.consultations.size(), 1);
    }

    // Random answers in random pieces: every request ends with a code in range
    // and, on success, exactly the data asked for.
    void randomAnswersNeverCrash_data()
    {
        QTest::addColumn<int>("medium");
        QTest::addColumn<bool>("echo");
        QTest::newRow("ascii") << int(LinkMedium::Ascii) << false;
        QTest::newRow("rtu") << int(LinkMedium::Rtu) << false;
        QTest::newRow("rtu echo") << int(LinkMedium::Rtu) << true;
        QTest::newRow("tcp") << int(LinkMedium::Tcp) << false;
        QTest::newRow("none") << int(LinkMedium::None) << false;
        QTest::newRow("rtu over tcp") << int(LinkMedium::RtuOverTcp) << false;
    }
    // Runs 400 rounds per medium of damaged or random answers, delivered in random pieces at
    // random fake times.
    void randomAnswersNeverCrash()
    {
        QFETCH(int, medium);
        QFETCH(bool, echo);
        Rig rig{LinkMedium(medium)};
        rig.settings.Retries = 1;
        rig.settings.EchoSuppression = echo;
        rig.settings.Options = ModbusOption::IgnoreSilently;
        QVERIFY(rig.open());
        // The seed depends on the medium, so each row replays the same sequence on every run.
        QRandomGenerator rng(99 + quint32(medium));
        rig.link->onWrite = [&](const QByteArray &frame) {
            QByteArray answer;
            // One answer in three starts from the written frame with one random byte replaced.
            if (rng.bounded(3) == 0) {
                // A plausible frame with damage.
                answer = frame;
                if (!answer.isEmpty())
                    answer[rng.bounded(int(answer.size()))] = char(rng.bounded(256));
            }
            // One answer in four gets up to 1499 extra random bytes, and the rest get up to 39.
            const int extra = rng.bounded(4) == 0 ? rng.bounded(1500) : rng.bounded(40);
            for (int i = 0; i < extra; ++i)
                answer.append(char(rng.bounded(256)));
            qint64 at = 0;
            while (!answer.isEmpty()) {
                // Cuts the answer into pieces of at least one byte, each fed up to 29 ms after the
                // previous one.
                const int piece = 1 + rng.bounded(int(answer.size()));
                const QByteArray part = answer.left(piece);
                answer.remove(0, piece);
                at += rng.bounded(30);
                auto link = rig.link;
                rig.env.scheduleIn(at, [link, part] { link->feed(part); });
            }
        };
        QByteArray data;
        for (int round = 0; round < 400; ++round) {
            // The expected length is either 4 or an odd number from 3 to 251 (1 + 2 × 1..125). On
            // success data.size() must equal it.
            const int expected = rng.bounded(2) ? 4 : 1 + 2 * rng.bounded(1, 126);
            // The function code is random from 1 to 127.
            const int code =
                int(modbusMaster().Transact(1, quint8(rng.bounded(1, 128)), nullptr, hex("00000001"), expected, data));
            // IgnoreSilently keeps the handler out of the loop; every call must still return a
            // code in the defined range.
            QVERIFY(code >= 0 && code <= int(kLastModbusError));
            QCOMPARE(data.size(), code == 0 ? expected : 0);
        }
    }

    // Bytes fed before the request wait in the link, and the master must drop them before reading
    // the answer.
    void staleInputIsDropped()
    {
        Rig rig;
        QVERIFY(rig.open());
        // A late answer from before must not be taken for this request's.
        rig.link->feed(hex("0103020001"));
        rig.answer(kReadOneAnswer);
        quint16 value = 0;
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(value, quint16(0x1234));
    }

    // On the ASCII medium frames travel as text between a colon and CR LF. The second answer
    // changes only its last character before the line end and is refused with code 1.
    void asciiMedium()
    {
        Rig rig(LinkMedium::Ascii);
        QVERIFY(rig.open());
        rig.answer(":0103021234B4\r\n");
        quint16 value = 0;
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(value, quint16(0x1234));
        QCOMPARE(rig.link->written.first(), QByteArray(":010300000001FB\r\n"));
        rig.answer(":0103021234B5\r\n");
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(rig.consultations.first().code, 1);
    }

    // With CrcHighByteFirst the checksum bytes swap places both ways. The request ends with them
    // reversed, and kReadOneAnswer, which keeps the usual order, is refused with code 11.
    void crcHighByteFirst()
    {
        Rig rig;
        rig.settings.Options = ModbusOption::CrcHighByteFirst;
        QVERIFY(rig.open());
        rig.answer(hex("010302123433b5"));
        quint16 value = 0;
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        // These are the same request bytes readOneRegister checks, with the last two swapped.
        QCOMPARE(rig.link->written.first(), hex("0103000000010a84"));
        rig.answer(kReadOneAnswer); // low byte first: refused
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(rig.consultations.size(), 1);
        QCOMPARE(rig.consultations.first().code, 11);
    }

    // On RTU the peer feeds the request back before the answer. Suppression skips that echo;
    // without it the echo is read as the answer and the read fails. RtuOverTcp feeds no echo, and
    // suppression must not swallow the real answer.
    void echoSuppression_data()
    {
        QTest::addColumn<int>("medium");
        QTest::addColumn<bool>("suppress");
        QTest::addColumn<bool>("ok");
        QTest::newRow("rtu suppressed") << int(LinkMedium::Rtu) << true << true;
        QTest::newRow("rtu echo not expected") << int(LinkMedium::Rtu) << false << false;
        QTest::newRow("rtu over tcp has no echo") << int(LinkMedium::RtuOverTcp) << true << true;
    }
    void echoSuppression()
    {
        QFETCH(int, medium);
        QFETCH(bool, suppress);
        QFETCH(bool, ok);
        Rig rig{LinkMedium(medium)};
        rig.settings.EchoSuppression = suppress;
        rig.settings.Retries = 1;
        QVERIFY(rig.open());
        QByteArray received;
        // OnReceive must see only the answer, without the echoed request in front of it.
        modbusMaster().OnReceive = [&received](const QByteArray &b) { received = b; };
        const bool echoes = LinkMedium(medium) != LinkMedium::RtuOverTcp;
        rig.link->onWrite = [&](const QByteArray &frame) {
            rig.link->feed((echoes ? frame : QByteArray()) + kReadOneAnswer);
        };
        quint16 value = 0;
        QCOMPARE(modbusMaster().ReadHoldingRegister(1, 0, nullptr, value), ok);
        if (ok) {
            QCOMPARE(value, quint16(0x1234));
            QCOMPARE(received, kReadOneAnswer);
        }
    }

    // With suppression on and only the echo coming back, the attempt counts as no response (22),
    // not as a bad answer.
    void echoOnlyIsNoResponse()
    {
        Rig rig;
        rig.settings.EchoSuppression = true;
        rig.settings.Retries = 1;
        QVERIFY(rig.open());
        rig.link->onWrite = [&](const QByteArray &frame) { rig.link->feed(frame); };
        quint16 value;
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(rig.consultations.first().code, 22);
    }

    // OnSend and OnReceive each fire once per request, with the frame as written and the answer as
    // received.
    void observers()
    {
        Rig rig;
        QVERIFY(rig.open());
        QList<QByteArray> sent, received;
        modbusMaster().OnSend = [&sent](const QByteArray &b) { sent.append(b); };
        modbusMaster().OnReceive = [&received](const QByteArray &b) { received.append(b); };
        rig.answer(kReadOneAnswer);
        quint16 value;
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(sent, QList<QByteArray>{hex("010300000001840a")});
        QCOMPARE(received, QList<QByteArray>{kReadOneAnswer});
    }

    // TCP transaction ids start at 0 after open, rise by one per request and wrap from 0xFFFF to
    // 0. The peer copies the first two bytes of each frame, so every answer carries the matching
    // id.
    void tcpTransactionIds()
    {
        Rig rig(LinkMedium::Tcp);
        rig.settings.Retries = 2;
        QVERIFY(rig.open());
        rig.link->onWrite = [&](const QByteArray &frame) {
            // Echo the transaction id, answer 0x0042.
            rig.link->feed(frame.left(2) + hex("00000005010302") + hex("0042"));
        };
        quint16 value = 0;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
            QCOMPARE(value, quint16(0x42));
        }
        QCOMPARE(rig.link->written[0].left(2), hex("0000"));
        QCOMPARE(rig.link->written[2].left(2), hex("0002"));
        // Three requests used ids 0, 1 and 2, so 3 is next.
        QCOMPARE(modbusMaster().TransactionId, quint16(3));

        // Attempts of one request keep their id; the request counts once.
        rig.link->onWrite = nullptr;
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(rig.link->written.size(), 5);
        QCOMPARE(rig.link->written[3].left(2), hex("0003"));
        QCOMPARE(rig.link->written[4].left(2), hex("0003"));
        QCOMPARE(modbusMaster().TransactionId, quint16(4));

        // The request at id 0xFFFF sends that id and leaves the counter wrapped to 0.
        modbusMaster().TransactionId = 0xFFFF;
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(rig.link->written.last().left(2), hex("ffff"));
        QCOMPARE(modbusMaster().TransactionId, quint16(0));

        // Open starts the id again from 0.
        modbusMaster().TransactionId = 9;
        QVERIFY(rig.open());
        QCOMPARE(modbusMaster().TransactionId, quint16(0));
    }

    // Only Tcp advances the id; RtuOverTcp leaves it at 0.
    void tcpOtherMediaKeepId()
    {
        Rig rig(LinkMedium::RtuOverTcp);
        QVERIFY(rig.open());
        rig.answer(kReadOneAnswer);
        quint16 value;
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(modbusMaster().TransactionId, quint16(0));
    }

    // A TCP exception with a length field of 3 is parsed as an exception and reported as code 7.
    void tcpExceptionLengthThree()
    {
        Rig rig(LinkMedium::Tcp);
        QVERIFY(rig.open());
        rig.answer(hex("000000000003018302"));
        quint16 value;
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(rig.consultations.size(), 1);
        QCOMPARE(rig.consultations.first().code, 7);
    }

    void tcpKeepsNewestBytes()
    {
        Rig rig(LinkMedium::Tcp);
        QVERIFY(rig.open());
        // Junk and then the answer in one burst: only the tail counts.
        rig.answer(hex("deadbeef") + hex("0000000000050103021234"));
        quint16 value = 0;
        // Succeeds only if the leading bytes are dropped rather than read as a header.
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(value, quint16(0x1234));
    }

    void sendFailure_data()
    {
        QTest::addColumn<bool>("stream");
        QTest::newRow("serial") << false;
        QTest::newRow("tcp reconnects") << true;
    }
    // A failed write gives code 13, and on a stream link the transport also reconnects once. The
    // default Abort stops after one consultation.
    void sendFailure()
    {
        QFETCH(bool, stream);
        Rig rig(stream ? LinkMedium::Tcp : LinkMedium::Rtu);
        QVERIFY(rig.open());
        rig.link->failWrites = true;
        quint16 value;
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(rig.consultations.size(), 1);
        QCOMPARE(rig.consultations.first().code, 13);
        QCOMPARE(rig.link->reconnects, stream ? 1 : 0);
    }

    // Without open the master is not connected. Each attempt fails with 13 and reaches the
    // handler, so Retry then Abort gives two consultations.
    void disconnectedMasterCannotSend()
    {
        Rig rig;
        quint16 value;
        QVERIFY(!modbusMaster().Connected);
        rig.handlerAnswers = {ModbusAnswer::Retry, ModbusAnswer::Abort};
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(rig.consultations.size(), 2);
        QCOMPARE(rig.consultations.first().code, 13);
        QCOMPARE(rig.consultations.first().text, QStringLiteral("Unable to send request."));
    }

    // LinkMedium 7 still opens, because the Rig factory builds the transport anyway, but a request
    // writes nothing and reports code 10.
    void invalidMedium()
    {
        Rig rig(LinkMedium(7));
        QVERIFY(rig.open());
        quint16 value;
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QVERIFY(rig.link->written.isEmpty());
        QCOMPARE(rig.consultations.first().code, 10);
    }

    void openAndClose()
    {
        Rig rig;
        QVERIFY(rig.open());
        QVERIFY(modbusMaster().Connected);
        QVERIFY(modbusMaster().transport());
        // A second open closes the first link.
        rig.settings.Retries = 2;
        QVERIFY(rig.open());
        // The second open closed the first transport, and the new settings are in force.
        QCOMPARE(rig.link->closes, 1);
        QCOMPARE(modbusMaster().Settings.Retries, quint8(2));
        // Close drops the transport and counts as a second close on the link.
        QVERIFY(modbusMaster().Close());
        QVERIFY(!modbusMaster().Connected);
        QVERIFY(!modbusMaster().transport());
        QCOMPARE(rig.link->closes, 2);
        // A failing open leaves the master disconnected with no transport.
        rig.link->failOpen = true;
        QVERIFY(!rig.open());
        QVERIFY(!modbusMaster().Connected);
        QVERIFY(!modbusMaster().transport());
    }

    // With the factory cleared, Open builds its own transport. The row labelled none and the
    // out-of-range 9 open, and a serial port at a missing device does not.
    void defaultTransports_data()
    {
        QTest::addColumn<int>("medium");
        QTest::addColumn<bool>("opens");
        QTest::newRow("none") << 3 << true;
        QTest::newRow("unknown medium") << 9 << true;
        QTest::newRow("serial, no such device") << 1 << false;
    }
    void defaultTransports()
    {
        QFETCH(int, medium);
        QFETCH(bool, opens);
        // Reset before and after, so that neither the singleton nor the factory left by another
        // test affects the result.
        resetModbusMaster();
        ModbusMaster::setTransportFactory(nullptr);
        ModbusMasterSettings s;
        s.Medium = LinkMedium(medium);
        s.PortName = QStringLiteral("/nonexistent/tty");
        QCOMPARE(modbusMaster().Open(s), opens);
        QCOMPARE(modbusMaster().transport() != nullptr, opens);
        resetModbusMaster();
    }

    // Open succeeds with the None medium and no factory, yet Transact returns 13 because nothing
    // can be sent.
    void noTransportCannotSend()
    {
        FakeWaitEnvironment env;
        resetModbusMaster();
        ModbusMaster::setTransportFactory(nullptr);
        ModbusMasterSettings s;
        s.Medium = LinkMedium::None;
        s.Options = ModbusOption::IgnoreSilently;
        QVERIFY(modbusMaster().Open(s));
        QByteArray data;
        QCOMPARE(int(modbusMaster().Transact(1, 3, nullptr, hex("00000001"), 3, data)), 13);
        resetModbusMaster();
    }

    // Trace is on when either the settings or the request asks for it. Each failed attempt logs a
    // retry line numbered against Retries 2, followed by one error line that is marked Ignored
    // when the handler answers Ignore.
    void traceLines_data()
    {
        QTest::addColumn<bool>("settingsTrace");
        QTest::addColumn<bool>("requestTrace");
        QTest::addColumn<bool>("ignore");
        QTest::addColumn<QStringList>("lines");
        const QStringList retries{QStringLiteral("*** Retry attempt 1 of 2 for error: No response received."),
                                  QStringLiteral("*** Retry attempt 2 of 2 for error: No response received.")};
        QTest::newRow("off") << false << false << false << QStringList();
        QTest::newRow("settings") << true << false << false
                                  << retries + QStringList{QStringLiteral("+++ Error: No response received.")};
        QTest::newRow("request ignored") << false << true << true
                                         << retries
                                                + QStringList{
                                                    QStringLiteral("+++ Error (Ignored): No response received.")};
    }
    void traceLines()
    {
        QFETCH(bool, settingsTrace);
        QFETCH(bool, requestTrace);
        QFETCH(bool, ignore);
        QFETCH(QStringList, lines);
        Rig rig;
        rig.settings.TraceEnabled = settingsTrace;
        rig.settings.Retries = 2;
        QVERIFY(rig.open());
        // The handler's answer decides both the final trace line and options.Ignored.
        rig.handlerAnswers = {ignore ? ModbusAnswer::Ignore : ModbusAnswer::Abort};
        ModbusRequestOptions options;
        options.Trace = requestTrace;
        const QtMessageHandler previous = qInstallMessageHandler(captureTrace);
        quint16 value;
        modbusMaster().ReadHoldingRegister(1, 0, &options, value);
        qInstallMessageHandler(previous);
        QCOMPARE(g_traceLines, lines);
        QCOMPARE(options.Ignored, ignore);
    }

    // The windows learn of a silent drive from the first attempt's time-out,
    // long before the retries end and the error prompt asks.
    void healthFailsAfterTheFirstAttempt()
    {
        Rig rig;
        QVERIFY(rig.open());
        rig.answer(kReadOneAnswer);
        quint16 value = 0;
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QVERIFY(!linkHealth().failing(1));
        QCOMPARE(linkHealth().msSinceGoodAnswer(1), qint64(0));
        QCOMPARE(linkHealth().msSinceFailing(1), qint64(-1));

        // Frame at 20 (10 after the first request), time-out at 120, then four retries.
        const qint64 start = rig.env.nowMs();
        bool failingAfterFirstTimeout = false;
        bool failingBeforeTimeout = true;
        qint64 silentAtPrompt = -1;
        // Probes at start + 60, inside the first response wait, and at start + 111, one ms after
        // the first time-out at 120.
        rig.env.schedule(start + 60, [&] { failingBeforeTimeout = linkHealth().failing(1); });
        rig.env.schedule(start + 111, [&] { failingAfterFirstTimeout = linkHealth().failing(1); });
        // Replaces the Rig handler so that health is read at the moment of asking. The source has
        // been failing since 120, and the last frame at 860 times out at 960, so 960 − 120 = 840.
        modbusMaster().OnError = [&](ModbusError, const QString &, bool) {
            silentAtPrompt = linkHealth().msSinceFailing(1);
            return ModbusAnswer::Abort;
        };
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QCOMPARE(rig.link->written.size(), 6);
        QVERIFY(!failingBeforeTimeout);
        QVERIFY(failingAfterFirstTimeout);
        // Silent since the first failed attempt: four more attempts of 210 ms.
        QCOMPARE(silentAtPrompt, qint64(4 * 210));
        // The age of the good answer counts from the success that ended at start.
        QCOMPARE(linkHealth().msSinceGoodAnswer(1), rig.env.nowMs() - start);

        rig.answer(kReadOneAnswer);
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 0, nullptr, value));
        QVERIFY(!linkHealth().failing(1));
        QCOMPARE(linkHealth().msSinceFailing(1), qint64(-1));
        QCOMPARE(linkHealth().msSinceGoodAnswer(1), qint64(0));
    }

    // Any well-formed reply, exceptions included, shows the drive answered, so it is not failing.
    // Checksum errors, a foreign address, a cut-short frame and silence mark it failing, with no
    // good answer recorded.
    void healthOfOneAttempt_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<bool>("answered");
        QTest::newRow("valid answer") << kReadOneAnswer << false << true;
        QTest::newRow("exception: the drive is there") << hex("018302c0f1") << false << true;
        QTest::newRow("busy exception") << withCrc(hex("018306")) << false << true;
        QTest::newRow("bad checksum") << hex("0103021234b534") << true << false;
        QTest::newRow("another address") << hex("0203021234f133") << true << false;
        QTest::newRow("cut short") << hex("010302") << true << false;
        QTest::newRow("silence") << QByteArray() << true << false;
    }
    void healthOfOneAttempt()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, failing);
        QFETCH(bool, answered);
        Rig rig;
        rig.settings.Retries = 1;
        QVERIFY(rig.open());
        // Appends straight to answers, so an empty array scripts silence.
        rig.answers.append({answer, 0});
        ModbusRequestOptions options;
        options.Options = ModbusOption::IgnoreSilently;
        quint16 value = 0;
        modbusMaster().ReadHoldingRegister(1, 0, &options, value);
        QCOMPARE(rig.link->written.size(), 1);
        QCOMPARE(linkHealth().failing(1), failing);
        QCOMPARE(linkHealth().msSinceGoodAnswer(1) >= 0, answered);
    }

    // An aborted wait counts as neither success nor failure, so health stays unknown (-1).
    void healthIgnoresAbortedAttempts()
    {
        Rig rig;
        QVERIFY(rig.open());
        bool abort = false;
        rig.env.schedule(40, [&abort] { abort = true; }); // inside the first response wait
        ModbusRequestOptions options;
        options.AbortFlag = &abort;
        quint16 value = 0;
        QVERIFY(!modbusMaster().ReadHoldingRegister(1, 0, &options, value));
        QCOMPARE(rig.link->written.size(), 1);
        QVERIFY(!linkHealth().failing(1));
        QCOMPARE(linkHealth().msSinceGoodAnswer(1), qint64(-1));
    }

    // Health is kept per slave address: slave 2's silence does not touch slave 1's record, and an
    // address never asked reports nothing.
    void healthPerAddressOnANetwork()
    {
        Rig rig;
        rig.settings.Retries = 1;
        QVERIFY(rig.open());
        ModbusRequestOptions quiet;
        quiet.Options = ModbusOption::IgnoreSilently;
        quint16 value = 0;
        rig.answer(kReadOneAnswer);
        QVERIFY(modbusMaster().ReadHoldingRegister(1, 0, &quiet, value));
        const qint64 goodAt = rig.env.nowMs();
        rig.silence();
        QVERIFY(!modbusMaster().ReadHoldingRegister(2, 0, &quiet, value));
        QVERIFY(linkHealth().failing(2));
        QVERIFY(!linkHealth().failing(1));
        QVERIFY(!linkHealth().failing(3)); // never asked: nothing known
        QCOMPARE(linkHealth().msSinceGoodAnswer(2), qint64(-1));
        QCOMPARE(linkHealth().msSinceGoodAnswer(1), rig.env.nowMs() - goodAt);
        QVERIFY(linkHealth().msSinceGoodAnswer(1) > 0);
        // A reply from slave 2 clears its failing state.
        rig.answer(hex("0203021234f133"));
        QVERIFY(modbusMaster().ReadHoldingRegister(2, 0, &quiet, value));
        QVERIFY(!linkHealth().failing(2));
        // reset forgets every address, so both report no good answer.
        linkHealth().reset();
        QCOMPARE(linkHealth().msSinceGoodAnswer(1), qint64(-1));
        QCOMPARE(linkHealth().msSinceGoodAnswer(2), qint64(-1));
    }

    // After resetModbusMaster the accessor returns a master with id 0 and no OnError handler.
    void accessorResets()
    {
        ModbusMaster *first = &modbusMaster();
        first->TransactionId = 5;
        resetModbusMaster();
        QCOMPARE(modbusMaster().TransactionId, quint16(0));
        QVERIFY(!modbusMaster().OnError);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestModbusMaster)
#include "tst_modbusmaster.moc"
