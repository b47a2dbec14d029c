/*
 * Runs the program's Modbus requests: it parses settings, opens a transport and drives the request
 * loop. Open takes the transport from a factory a test installed, or else picks one by medium.
 * transact lets one request run at a time: it builds the frame into m_frame and calls attempt,
 * which sends, waits for the length judged as bytes arrive, and checks the response. Failures are
 * retried, then put to OnError through consult, whose answer decides whether to retry, ignore or
 * abort. Every real attempt is reported to Health. modbusMaster() builds the shared master on
 * first use.
 */
#include "ModbusMaster.h"

#include "SerialTransport.h"
#include "TcpTransport.h"
#include "base/Wait.h"

#include <QScopeGuard>

#include <cstring>

Q_LOGGING_CATEGORY(lcModbusMaster, "qz.comm.modbus")

namespace {
ModbusMaster::TransportFactory &transportFactory()
{
    // Empty unless a test installs one; Open then falls back to the transport chosen by medium.
    static ModbusMaster::TransportFactory factory;
    return factory;
}

std::unique_ptr<ModbusMaster> &masterSlot()
{
    // resetModbusMaster() destroys it, so the next modbusMaster() call builds a fresh one.
    static std::unique_ptr<ModbusMaster> master;
    return master;
}

template<typename T>
void setFromNumber(T &field, const QString &text, bool (*convert)(const QString &, T &))
{
    T value{};
    // The field keeps its value when the trimmed text is not a number in the type's range, such as
    // "70000" for a 16-bit port.
    if (convert(text.trimmed(), value))
        field = value;
}

bool toU16(const QString &text, quint16 &value)
{
    bool ok = false;
    value = text.toUShort(&ok);
    return ok;
}

bool toU32(const QString &text, quint32 &value)
{
    bool ok = false;
    value = text.toUInt(&ok);
    return ok;
}

bool isAborted(const bool *flag)
{
    // A null flag means the request cannot be aborted.
    return flag && *flag;
}

// The drive itself answered: a valid response, or an exception it sent.
bool driveAnswered(ModbusError code)
{
    // These exceptions are sent by the drive itself, so they show it is on the line. Gateway
    // errors and frame faults do not.
    switch (code) {
    case ModbusError::None:
    case ModbusError::IllegalFunction:
    case ModbusError::IllegalDataAddress:
    case ModbusError::IllegalDataValue:
    case ModbusError::DeviceFailure:
    case ModbusError::MemoryParity:
    case ModbusError::NegativeAck:
    case ModbusError::DeviceBusy:
        return true;
    default:
        return false;
    }
}
} // namespace

void InitSettings(ModbusMasterSettings &settings)
{
    settings = ModbusMasterSettings{};
}

void SetBaudRateFromText(ModbusMasterSettings &settings, const QString &text)
{
    setFromNumber(settings.BaudRate, text, toU32);
}

void SetTransmitDelayFromText(ModbusMasterSettings &settings, const QString &text)
{
    setFromNumber(settings.TransmitDelay, text, toU16);
}

void SetPortFromText(ModbusMasterSettings &settings, const QString &text)
{
    setFromNumber(settings.Port, text, toU16);
}

void SetResponseTimeoutFromText(ModbusMasterSettings &settings, const QString &text)
{
    setFromNumber(settings.ResponseTimeout, text, toU16);
}

void SetParityFromText(ModbusMasterSettings &settings, const QString &text)
{
    // Order matters: the first name the text contains wins.
    static const struct
    {
        const char *name;
        ModbusParity parity;
    } names[] = {{"even", ModbusParity::Even},
                 {"mark", ModbusParity::Mark},
                 {"no", ModbusParity::None},
                 {"odd", ModbusParity::Odd},
                 {"space", ModbusParity::Space}};
    for (const auto &n : names) {
        // Matching is by case-insensitive substring: "None" contains "no" and gives None. Text
        // that names no parity leaves the field unchanged.
        if (text.contains(QLatin1String(n.name), Qt::CaseInsensitive)) {
            settings.Parity = n.parity;
            return;
        }
    }
}

// Text containing none of these leaves StopBits unchanged.
void SetStopBitsFromText(ModbusMasterSettings &settings, const QString &text)
{
    // "1.5" before "1", or one and a half would read as one.
    if (text.contains(QLatin1String("1.5")))
        settings.StopBits = ModbusStopBits::OneAndHalf;
    else if (text.contains(QLatin1Char('1')))
        settings.StopBits = ModbusStopBits::One;
    else if (text.contains(QLatin1Char('2')))
        settings.StopBits = ModbusStopBits::Two;
}

QString ModbusErrorText(ModbusError code)
{
    static const char *const texts[] = {
        "",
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
        "Incorrect transaction identifier in response.",
        "Link busy with another request.",
    };
    // One text per code up to kLastModbusError, so a new code without a text fails to compile.
    static_assert(std::size(texts) == size_t(kLastModbusError) + 1);
    const int n = int(code);
    // A number cast from outside the enum gives an empty text instead of reading past the table.
    if (n < 0 || n > int(kLastModbusError))
        return QString();
    return QString::fromLatin1(texts[n]);
}

ModbusMaster::ModbusMaster()
{
    // Reserved up front for the largest response frame and a full PDU.
    m_frame.reserve(kMaxResponseFrame);
    m_data.reserve(256);
}

ModbusMaster::~ModbusMaster()
{
    // Closes the transport, so a destroyed master leaves no port or connection open.
    Close();
}

void ModbusMaster::setTransportFactory(TransportFactory factory)
{
    transportFactory() = std::move(factory);
}

std::unique_ptr<Transport> ModbusMaster::createDefaultTransport(const ModbusMasterSettings &settings)
{
    if (IsSerialMedium(settings.Medium))
        return std::make_unique<SerialTransport>(settings);
    if (IsTcpMedium(settings.Medium))
        return std::make_unique<TcpTransport>(settings);
    return std::make_unique<NullTransport>();
}

bool ModbusMaster::Open(const ModbusMasterSettings &settings)
{
    // Any earlier transport is closed first, so Open can be called again to change the settings.
    Close();
    Settings = settings;
    std::unique_ptr<Transport> t = transportFactory() ? transportFactory()(Settings) : createDefaultTransport(Settings);
    OpenError.clear();
    // A transport that fails to open is dropped: its text goes to OpenError, and Connected stays
    // false from Close.
    if (t && t->open()) {
        m_transport = std::move(t);
        Connected = true;
    } else if (t) {
        OpenError = t->errorString();
    }
    // Transaction ids restart at 0 on every open.
    TransactionId = 0;
    return Connected;
}

bool ModbusMaster::Close()
{
    bool ok = true;
    if (m_transport) {
        ok = m_transport->close();
        m_transport.reset();
    }
    Connected = false;
    return ok;
}

void ModbusMaster::trace(bool enabled, const QString &line) const
{
    if (enabled)
        qCInfo(lcModbusMaster).noquote() << line;
}

ModbusAnswer ModbusMaster::consult(ModbusError code, ModbusOptions options, bool &ignored)
{
    if (options.testFlag(ModbusOption::IgnoreSilently)) {
        ignored = true;
        return ModbusAnswer::Ignore;
    }
    // With no handler installed, every error aborts.
    if (!OnError)
        return ModbusAnswer::Abort;
    const ModbusAnswer answer = OnError(code, ModbusErrorText(code), options.testFlag(ModbusOption::MayIgnore));
    // Only Retry and Ignore pass through; any other answer counts as Abort. Ignore still ends
    // transact's loop, since only Retry continues it.
    if (answer == ModbusAnswer::Ignore)
        ignored = true;
    else if (answer != ModbusAnswer::Retry)
        return ModbusAnswer::Abort;
    return answer;
}

ModbusError ModbusMaster::attempt(const ResponseExpectation &expect, const bool *abortFlag, bool &abortedBeforeSend,
                                  QByteArray &responseData)
{
    // The response wait pumps events anyway; a zero delay needs no extra round.
    if (Settings.TransmitDelay > 0)
        PauseMs(Settings.TransmitDelay, abortFlag);
    // An abort during the transmit delay ends the attempt before anything is sent.
    // abortedBeforeSend keeps it out of the health report.
    if (isAborted(abortFlag)) {
        abortedBeforeSend = true;
        return ModbusError::None;
    }
    if (!m_transport)
        return ModbusError::SendFailed;

    // A late answer to an earlier attempt must not pass for this one's. After
    // a failed attempt it may still sit in the system's queue, unseen until
    // events are processed (the transmit delay did that unless it was 0).
    if (m_lastAttemptFailed && Settings.TransmitDelay == 0)
        waitEnvironment().processEvents();
    if (m_lastAttemptFailed || m_transport->bytesAvailable() > 0)
        m_transport->discardInput();
    // Set before sending, so a send failure, a time-out or a bad answer all leave it set and the
    // next attempt flushes the input first.
    m_lastAttemptFailed = true; // until a response passes the checks
    if (!m_transport->write(m_frame.constData(), m_frame.size())) {
        // A stream connection that cannot be written to is reconnected for the next attempt.
        if (m_transport->isStream())
            m_transport->reconnect(abortFlag);
        return ModbusError::SendFailed;
    }
    if (OnSend)
        OnSend(m_frame);

    const bool stream = m_transport->isStream();
    // With echo suppression on a serial line, the request's own bytes come back ahead of the
    // reply, so that many bytes are expected in front and skipped later.
    const qsizetype echo = (Settings.EchoSuppression && IsSerialMedium(Settings.Medium)) ? m_frame.size() : 0;
    const qint64 expected = ExpectedResponseLength(expect.medium, expect.expectedDataLength);

    // Wake on every arrival and stop as soon as the frame is complete; an
    // exception frame is shorter, so the length is re-judged as bytes come.
    WaitEnvironment &env = waitEnvironment();
    const qint64 deadline = env.nowMs() + Settings.ResponseTimeout;
    // needed starts at the normal length and shrinks when the head shows an exception. judgedAt
    // keeps the same byte count from being judged twice.
    qint64 needed = echo + expected;
    qint64 judgedAt = -1;
    for (;;) {
        const qint64 available = m_transport->bytesAvailable();
        if (available > echo && available != judgedAt && available < needed) {
            judgedAt = available;
            // 16 bytes past the echo reach the function and exception code of every medium.
            const qint64 head = qMin<qint64>(available, echo + 16);
            m_transport->peek(m_rx.data(), head);
            needed =
                echo + ResponseBytesNeeded(expect.medium, m_rx.data() + echo, head - echo, expect.expectedDataLength);
        }
        if (available >= needed || isAborted(abortFlag))
            break;
        const qint64 left = deadline - env.nowMs();
        if (left <= 0)
            break;
        // Waits in slices of at most one second, woken early by arriving data; only the deadline
        // ends the wait.
        env.waitForEvents(int(qMin<qint64>(left, 1000)));
    }

    qint64 size = m_transport->read(m_rx.data(), qint64(m_rx.size()));
    if (size < 0)
        size = 0;
    const char *response = m_rx.data();
    // Stale bytes can come before the reply on a stream, so the last expected bytes are kept as
    // the newest frame: with expected 7 and 10 bytes read, the last 7 are checked.
    if (stream) {
        // Keep only the newest expected-length bytes of a stream.
        while (m_transport->bytesAvailable() > 0) {
            if (size > expected) {
                // Moves the newest expected bytes to the front, leaving room for the rest still
                // arriving.
                std::memmove(m_rx.data(), m_rx.data() + size - expected, size_t(expected));
                size = expected;
            }
            const qint64 got = m_transport->read(m_rx.data() + size, qint64(m_rx.size()) - size);
            if (got <= 0)
                break;
            size += got;
        }
        if (size > expected) {
            response += size - expected;
            size = expected;
        }
    } else if (echo) {
        // Echo bytes are cut from the front; if fewer than the echo arrived, nothing is left and
        // the attempt ends as NoResponse.
        const qint64 drop = qMin<qint64>(echo, size);
        response += drop;
        size -= drop;
    }
    if (size <= 0)
        return ModbusError::NoResponse;
    if (OnReceive)
        OnReceive(QByteArray(response, size));
    const ModbusError code = CheckResponse(expect, response, size, responseData);
    // Only a response that passes every check clears the flag that makes the next attempt flush
    // the input.
    m_lastAttemptFailed = code != ModbusError::None;
    return code;
}

ModbusError ModbusMaster::transact(quint8 address, quint8 functionCode, ModbusRequestOptions *options, int byteCount,
                                   const char *request, qsizetype requestSize, int expectedDataLength,
                                   QByteArray &responseData)
{
    responseData.resize(0);
    // A request started from the events pumped while another one waits (a
    // button pressed mid-poll) would interleave its frame with the pending
    // answer; it is refused before anything reaches the line.
    if (m_inTransaction) {
        // A refused request leaves m_inTransaction and the pending request's state alone; only its
        // own options report LinkBusy.
        if (options) {
            options->Ignored = false;
            options->Error = ModbusError::LinkBusy;
        }
        trace(Settings.TraceEnabled, QStringLiteral("+++ Error: ") + ModbusErrorText(ModbusError::LinkBusy));
        return ModbusError::LinkBusy;
    }
    m_inTransaction = true;
    // Clears the flag on every return path below.
    const auto leave = qScopeGuard([this] { m_inTransaction = false; });
    ModbusOptions flags = Settings.Options;
    const bool *abortFlag = &AbortRequested;
    bool traceOn = Settings.TraceEnabled;
    int limit = Settings.Retries;
    if (options) {
        options->Ignored = false;
        options->Error = ModbusError::None;
        flags |= options->Options;
        if (options->AbortFlag != nullptr)
            abortFlag = options->AbortFlag;
        traceOn = traceOn || options->Trace;
        // A per-request function code replaces the caller's only within 1..127, so 0 and codes
        // with the exception bit set are ignored.
        if (options->FunctionCode >= 1 && options->FunctionCode <= 127)
            functionCode = options->FunctionCode;
        // Retries below 1 keep the limit from the settings.
        if (options->Retries > 0)
            limit = options->Retries;
    }

    ResponseExpectation expect;
    expect.medium = Settings.Medium;
    expect.address = address;
    expect.function = functionCode;
    expect.transactionId = TransactionId;
    expect.expectedDataLength = expectedDataLength;
    expect.byteCount = byteCount;
    expect.crcHighByteFirst = flags.testFlag(ModbusOption::CrcHighByteFirst);
    ModbusError buildCode = BuildRequestFrame(expect.medium, address, functionCode, request, requestSize, TransactionId,
                                              expect.crcHighByteFirst, m_frame);
    // A response length outside 0..253 fits no frame, so the request is refused as unformattable.
    if (buildCode == ModbusError::None && (expectedDataLength < 0 || expectedDataLength > kMaxRequestData + 1))
        buildCode = ModbusError::CannotFormatRequest;

    const qint64 notAfter = options ? options->NotAfterMs : 0;
    // NotAfterMs 0 means no deadline. Once the wait clock reaches the deadline, no further attempt
    // is sent and the request ends as NoResponse.
    auto expired = [notAfter] { return notAfter > 0 && waitEnvironment().nowMs() >= notAfter; };

    bool ignored = false;
    ModbusError code = ModbusError::None;
    int counter = 0;
    for (;;) {
        bool abortedBeforeSend = false;
        bool attempted = false;
        // A build error runs through the same loop. Its codes fall in the wrong-answer range, so
        // it goes to the prompt at once.
        if (buildCode != ModbusError::None) {
            code = buildCode;
        } else if (expired()) {
            code = ModbusError::NoResponse;
        } else {
            code = attempt(expect, abortFlag, abortedBeforeSend, responseData);
            attempted = true;
        }
        // Every attempt counts, so the windows learn of a silent drive after
        // one time-out rather than after the retries; an attempt cut short by
        // the caller's abort says nothing about the drive. A broadcast gets
        // no answer by design.
        if (Health && attempted && !abortedBeforeSend && address != 0) {
            if (driveAnswered(code))
                Health->attemptSucceeded(address);
            else if (!isAborted(abortFlag))
                Health->attemptFailed(address);
        }
        // Past the deadline a failure is final: the transport's unsent bytes are dropped and the
        // loop ends without a prompt.
        if (expired() && code != ModbusError::None) {
            if (m_transport)
                m_transport->dropUnsent();
            break;
        }
        if (code == ModbusError::None || isAborted(abortFlag))
            break;
        // A wrong answer goes to the prompt at once, and after a Retry the counter restarts so the
        // full retry count follows.
        if (IsWrongAnswer(code)) {
            if (consult(code, flags, ignored) != ModbusAnswer::Retry)
                break;
            counter = 0;
        }
        ++counter;
        trace(traceOn, QStringLiteral("*** Retry attempt %1 of %2 for error: %3")
                           .arg(counter)
                           .arg(limit)
                           .arg(ModbusErrorText(code)));
        // Other failures are retried quietly, then put to the prompt: with a limit of 3, the third
        // time-out in a row asks the user.
        if (counter >= limit) {
            if (consult(code, flags, ignored) != ModbusAnswer::Retry)
                break;
            counter = 0;
        }
        // The abort flag can cut the retry delay short, so it is checked right after.
        PauseMs(Settings.RetryDelay, abortFlag);
        if (isAborted(abortFlag))
            break;
    }

    // The id advances once per request, not per attempt, so retries reuse the id the frame was
    // built with.
    if (Settings.Medium == LinkMedium::Tcp)
        ++TransactionId;
    if (code != ModbusError::None) {
        // Data from a failed attempt is dropped, so callers get none on failure.
        responseData.resize(0);
        trace(traceOn, (ignored ? QStringLiteral("+++ Error (Ignored): ") : QStringLiteral("+++ Error: "))
                           + ModbusErrorText(code));
    }
    if (options) {
        options->Ignored = ignored;
        options->Error = code;
    }
    return code;
}

ModbusError ModbusMaster::Transact(quint8 address, quint8 functionCode, ModbusRequestOptions *options,
                                   const QByteArray &requestData, int expectedDataLength, QByteArray &responseData)
{
    return transact(address, functionCode, options, -1, requestData.constData(), requestData.size(), expectedDataLength,
                    responseData);
}

bool ModbusMaster::ReadHoldingRegisters(quint8 address, quint16 startRegister, ModbusRequestOptions *options,
                                        std::span<quint16> values)
{
    const qsizetype count = qsizetype(values.size());
    // A read takes 1 to 125 registers; any other count fails without sending a request.
    if (count < 1 || count > 125)
        return false;
    const char request[4] = {char(startRegister >> 8), char(startRegister & 0xFF), char(count >> 8),
                             char(count & 0xFF)};
    // The data is the byte count plus two bytes per register: 2 registers give 5 bytes and a byte
    // count of 4.
    const int expected = 1 + 2 * int(count);
    // A wrong byte count fails the check like any other wrong answer, so the
    // user is told why instead of the read failing without a word.
    if (transact(address, 3, options, int(2 * count), request, 4, expected, m_data) != ModbusError::None)
        return false;
    if (m_data.size() != expected)
        return false;
    // Skips the byte count; each register arrives high byte first.
    const char *p = m_data.constData() + 1;
    for (qsizetype i = 0; i < count; ++i)
        values[size_t(i)] = quint16((quint8(p[2 * i]) << 8) | quint8(p[2 * i + 1]));
    return true;
}

bool ModbusMaster::ReadHoldingRegister(quint8 address, quint16 reg, ModbusRequestOptions *options, quint16 &value)
{
    quint16 v = 0;
    const bool ok = ReadHoldingRegisters(address, reg, options, std::span<quint16>(&v, 1));
    // value is 0 on failure, so callers never see a stale number.
    value = ok ? v : 0;
    return ok;
}

bool ModbusMaster::WriteSingleRegister(quint8 address, quint16 reg, ModbusRequestOptions *options, quint16 value)
{
    const char request[4] = {char(reg >> 8), char(reg & 0xFF), char(value >> 8), char(value & 0xFF)};
    // The normal reply echoes the register and the value; the write counts only when all 4 bytes
    // match what was sent.
    if (transact(address, 6, options, -1, request, 4, 4, m_data) != ModbusError::None)
        return false;
    return m_data.size() == 4 && std::memcmp(m_data.constData(), request, 4) == 0;
}

ModbusMaster &modbusMaster()
{
    auto &slot = masterSlot();
    if (!slot) {
        slot = std::make_unique<ModbusMaster>();
        // Wired to the shared health record when created, so every attempt of the program's master
        // is reported.
        slot->Health = &linkHealth();
    }
    return *slot;
}

void resetModbusMaster()
{
    masterSlot().reset();
}
