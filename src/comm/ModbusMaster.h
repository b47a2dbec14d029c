#pragma once
// The program's one Modbus master: frames requests, sends them over the
// transport chosen by the medium, checks the answers, repeats failed
// requests and asks the error handler when a request keeps failing.

#include "LinkHealth.h"
#include "ModbusFraming.h"
#include "Transport.h"

#include <QByteArray>
#include <QFlags>
#include <QLoggingCategory>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <span>

Q_DECLARE_LOGGING_CATEGORY(lcModbusMaster)

enum class ModbusOption : quint8 {
    MayIgnore = 0x01,
    IgnoreSilently = 0x02,
    CrcHighByteFirst = 0x04,
};
Q_DECLARE_FLAGS(ModbusOptions, ModbusOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(ModbusOptions)

enum class ModbusParity : quint8 { None = 0, Even = 1, Mark = 2, Odd = 3, Space = 4 };
enum class ModbusStopBits : quint8 { One = 0, OneAndHalf = 1, Two = 2 };
// RS485 raises RTS while transmitting.
enum class ModbusLineMode : quint8 { Plain = 0, Rs485 = 2 };

// Answers of the error handler.
enum class ModbusAnswer : int { Abort = 0, Ignore = 1, Retry = 2 };

struct ModbusMasterSettings
{
    bool TraceEnabled = false;
    quint16 TransmitDelay = 50; // ms before every transmission
    quint16 RetryDelay = 100;   // ms after every failed attempt
    quint8 Retries = 5;         // attempts before the error handler is asked
    LinkMedium Medium = LinkMedium::Rtu;
    ModbusOptions Options;
    quint32 BaudRate = 9600;
    bool EchoSuppression = false;
    ModbusLineMode LineMode = ModbusLineMode::Plain;
    ModbusParity Parity = ModbusParity::None;
    quint8 PortNumber = 1; // 1 = first port
    ModbusStopBits StopBits = ModbusStopBits::One;
    QString Host = QStringLiteral("127.0.0.1");
    quint16 Port = 502;
    quint16 ConnectTimeout = 5000; // ms
    quint16 ResponseTimeout = 100; // ms
    // Device path ("/dev/ttyUSB0"); when set it wins over PortNumber, since
    // port numbers mean little outside Windows.
    QString PortName;
};

void InitSettings(ModbusMasterSettings &settings);

// Fill a settings record from the texts of the setup controls; a text that is
// not a number (or names nothing) leaves the field as it was.
void SetBaudRateFromText(ModbusMasterSettings &settings, const QString &text);
void SetTransmitDelayFromText(ModbusMasterSettings &settings, const QString &text);
void SetPortFromText(ModbusMasterSettings &settings, const QString &text);
void SetResponseTimeoutFromText(ModbusMasterSettings &settings, const QString &text);
void SetParityFromText(ModbusMasterSettings &settings, const QString &text);
void SetStopBitsFromText(ModbusMasterSettings &settings, const QString &text);

// Per-request overrides; a default-constructed record overrides nothing.
struct ModbusRequestOptions
{
    bool Trace = false;
    bool *AbortFlag = nullptr;             // caller-owned; true ends every wait of the request
    bool Ignored = false;                  // out: the failure was ignored
    ModbusError Error = ModbusError::None; // out: the failure, None on success
    quint8 FunctionCode = 0;               // 1..127 replaces the request's function code
    quint8 Retries = 0;                    // above 0 replaces Settings.Retries
    ModbusOptions Options;                 // added to Settings.Options
    // On the wait clock; above 0 no attempt is sent from then on, and a
    // stream link drops what it could not deliver, so a command the user
    // gave up on cannot reach the drive late.
    qint64 NotAfterMs = 0;
};

QString ModbusErrorText(ModbusError code);

class ModbusMaster
{
public:
    using ErrorHandler = std::function<ModbusAnswer(ModbusError code, const QString &text, bool mayIgnore)>;
    using Observer = std::function<void(const QByteArray &bytes)>;
    using TransportFactory = std::function<std::unique_ptr<Transport>(const ModbusMasterSettings &)>;

    ModbusMaster();
    ~ModbusMaster();
    ModbusMaster(const ModbusMaster &) = delete;
    ModbusMaster &operator=(const ModbusMaster &) = delete;

    bool Connected = false;
    // The master's own abort flag: while set, every wait of a request without
    // an abort flag of its own ends at once (a stop of the whole program or
    // command). Whoever sets it clears it before the next request.
    bool AbortRequested = false;
    ModbusMasterSettings Settings;
    ErrorHandler OnError;
    Observer OnReceive; // each response after echo removal
    Observer OnSend;    // each frame sent
    // Told the outcome of every attempt; the program's master reports to linkHealth().
    LinkHealth *Health = nullptr;
    quint16 TransactionId = 0;

    bool Open(const ModbusMasterSettings &settings);
    // Why the last Open failed, in the user's words; empty after a success.
    QString OpenError;
    bool Close();

    // The single request primitive. Returns an error code; on None the response
    // data hold exactly expectedDataLength bytes, or none when the request was
    // aborted before anything was sent.
    ModbusError Transact(quint8 address, quint8 functionCode, ModbusRequestOptions *options,
                         const QByteArray &requestData, int expectedDataLength, QByteArray &responseData);

    // Function 3; the number of registers is values.size(), 1..125.
    bool ReadHoldingRegisters(quint8 address, quint16 startRegister, ModbusRequestOptions *options,
                              std::span<quint16> values);
    bool ReadHoldingRegister(quint8 address, quint16 reg, ModbusRequestOptions *options, quint16 &value);
    // Function 6; true only when the echo equals the request.
    bool WriteSingleRegister(quint8 address, quint16 reg, ModbusRequestOptions *options, quint16 value);

    Transport *transport() const { return m_transport.get(); }
    // A request is waiting for its answer; another one now would be refused.
    bool InTransaction() const { return m_inTransaction; }

    // Chooses the transport for a medium at Open. Tests and in-process peers
    // install their own; nullptr restores serial / TCP / none.
    static void setTransportFactory(TransportFactory factory);
    static std::unique_ptr<Transport> createDefaultTransport(const ModbusMasterSettings &settings);

private:
    ModbusError transact(quint8 address, quint8 functionCode, ModbusRequestOptions *options, int byteCount,
                         const char *request, qsizetype requestSize, int expectedDataLength, QByteArray &responseData);
    ModbusError attempt(const ResponseExpectation &expect, const bool *abortFlag, bool &abortedBeforeSend,
                        QByteArray &responseData);
    ModbusAnswer consult(ModbusError code, ModbusOptions options, bool &ignored);
    void trace(bool enabled, const QString &line) const;

    std::unique_ptr<Transport> m_transport;
    QByteArray m_frame;          // built once per request, resent unchanged
    QByteArray m_data;           // response data of the register operations
    std::array<char, 1027> m_rx; // a read takes at most this many bytes
    bool m_lastAttemptFailed = false;
    bool m_inTransaction = false;
};

// The program-wide master.
ModbusMaster &modbusMaster();
// Closes it and starts afresh (tests).
void resetModbusMaster();
