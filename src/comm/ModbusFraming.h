#pragma once
// Modbus frames as plain bytes: request building, expected response lengths
// and the response checks. Free functions so that every medium can be tested
// with golden frames, without a link.

#include <QByteArray>
#include <QtGlobal>

// How frames travel, for the master and the simulator alike.
enum class LinkMedium : quint8 {
    Ascii = 0,
    Rtu = 1,
    Tcp = 2,  // MBAP header, no checksum
    None = 3, // function code and data only
    RtuOverTcp = 4,
};

// Error codes of a request; texts in ModbusErrorText(). The numbers are shown
// to the user ("Error 7") and logged.
enum class ModbusError : int {
    None = 0,
    AsciiChecksum = 1,
    NotEnoughData = 2,
    BadFormat = 3,
    CannotFormatRequest = 4,
    UnknownResponse = 5,
    WrongFunction = 6,
    IllegalDataAddress = 7,
    IllegalDataValue = 8,
    IllegalFunction = 9,
    InvalidMedium = 10,
    RtuChecksum = 11,
    WrongAddress = 12,
    SendFailed = 13,
    DeviceFailure = 14,
    WrongLength = 15,
    WrongProtocol = 16,
    WrongUnit = 17,
    GatewayPath = 18,
    GatewayTarget = 19,
    MemoryParity = 20,
    NegativeAck = 21,
    NoResponse = 22,
    DeviceBusy = 23,
    WrongTransaction = 24,
    // A request was started while another one still waited for its answer.
    LinkBusy = 25,
};
inline constexpr ModbusError kLastModbusError = ModbusError::LinkBusy;

// Something answered, but not what was asked for (a bad checksum, an
// exception, another function or address): retrying will not help, so the
// user is asked at once. The other failures are worth a retry first.
constexpr bool IsWrongAnswer(ModbusError code)
{
    return code >= ModbusError::AsciiChecksum && code <= ModbusError::WrongUnit;
}

// A PDU holds at most 253 bytes: function code plus 252 data bytes.
constexpr int kMaxRequestData = 252;
// The largest response frame of any medium (ASCII, 253-byte PDU).
constexpr int kMaxResponseFrame = 1 + 2 * (1 + 253 + 1) + 2;

// False for a value cast from a number no medium has.
bool IsValidMedium(LinkMedium medium);
bool IsTcpMedium(LinkMedium medium);    // Tcp and RtuOverTcp run on a TCP connection
bool IsSerialMedium(LinkMedium medium); // Ascii and Rtu

// Builds the frame sent on the wire. Returns None, InvalidMedium or
// CannotFormatRequest; frame is replaced (its capacity is reused).
ModbusError BuildRequestFrame(LinkMedium medium, quint8 address, quint8 function, const char *data, qsizetype size,
                              quint16 transactionId, bool crcHighByteFirst, QByteArray &frame);
QByteArray BuildRequestFrame(LinkMedium medium, quint8 address, quint8 function, const QByteArray &data,
                             quint16 transactionId = 0, bool crcHighByteFirst = false);

// Length of a normal response carrying expectedDataLength bytes after the
// function code (echo not included).
int ExpectedResponseLength(LinkMedium medium, int expectedDataLength);

// How many bytes the response needs in total, judged from what has arrived
// so far: an exception response is shorter than a normal one. head points at
// the first response byte (after any echo).
int ResponseBytesNeeded(LinkMedium medium, const char *head, qsizetype available, int expectedDataLength);

// ":" + upper-case hex pairs + CR LF.
void AsciiEncode(const char *bytes, qsizetype size, QByteArray &out);
// Hex pairs to bytes; a pair that is not hexadecimal gives 0.
qsizetype AsciiDecodePairs(const char *text, qsizetype size, char *out);

struct ResponseExpectation
{
    LinkMedium medium = LinkMedium::Rtu;
    quint8 address = 1;
    quint8 function = 3;
    quint16 transactionId = 0;
    int expectedDataLength = 0;
    bool crcHighByteFirst = false;
    // The byte count a read's answer must start its data with; -1 unchecked.
    int byteCount = -1;
};

// Runs the response checks in order; the first failing one gives the code.
// On None, data holds exactly expectedDataLength bytes.
ModbusError CheckResponse(const ResponseExpectation &e, const char *response, qsizetype size, QByteArray &data);
ModbusError CheckResponse(const ResponseExpectation &e, const QByteArray &response, QByteArray &data);

// Modbus exception code to error code (5, acknowledge, is not an error and
// is handled by CheckResponse).
ModbusError ExceptionToError(int exceptionCode);
