/*
 * Builds Modbus request frames for each medium and checks response frames against what was asked,
 * all as plain byte operations. The master builds with BuildRequestFrame and waits for as many
 * bytes as ResponseBytesNeeded judges from what has come. CheckResponse then peels off the ASCII
 * envelope, the checksum and the header in turn, compares the function code and copies the data
 * out. ExceptionToError maps a drive's exception code to the program's error code.
 */
#include "ModbusFraming.h"

#include "ModbusChecksums.h"
#include "base/HexDigit.h"

#include <array>
#include <cstring>

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";

quint8 hexPair(const char *p)
{
    // Any non-hexadecimal character makes the whole pair 0 rather than a partial value.
    const int hi = HexDigitValue(p[0]);
    const int lo = HexDigitValue(p[1]);
    if (hi < 0 || lo < 0)
        return 0;
    return quint8(hi * 16 + lo);
}

quint16 be16(const char *p)
{
    return quint16((quint8(p[0]) << 8) | quint8(p[1]));
}

void appendCrc(QByteArray &frame, bool highFirst)
{
    // The CRC covers every byte already in the frame. For example, CRC 0x1234 appends 0x34 0x12
    // normally, or 0x12 0x34 with highFirst.
    const quint16 crc = Crc16Modbus(frame.constData(), frame.size());
    const char lo = char(crc & 0xFF);
    const char hi = char(crc >> 8);
    frame.append(highFirst ? hi : lo);
    frame.append(highFirst ? lo : hi);
}

// Offset of the function code within a response frame.
int functionOffset(LinkMedium medium)
{
    switch (medium) {
    case LinkMedium::Ascii:
        return 3; // ':' and two hex digits of the address
    case LinkMedium::Tcp:
        // Seven MBAP bytes come before the function code: transaction, protocol and length (two
        // bytes each), then the unit byte.
        return 7;
    case LinkMedium::None:
        // None frames carry no address, so the function code comes first.
        return 0;
    default:
        // Rtu and RtuOverTcp have one address byte before the function code.
        return 1;
    }
}
} // namespace

bool IsValidMedium(LinkMedium medium)
{
    // RtuOverTcp is the highest enumerator, so any value above it comes from a cast number.
    return medium <= LinkMedium::RtuOverTcp;
}

bool IsTcpMedium(LinkMedium medium)
{
    return medium == LinkMedium::Tcp || medium == LinkMedium::RtuOverTcp;
}

bool IsSerialMedium(LinkMedium medium)
{
    return medium == LinkMedium::Ascii || medium == LinkMedium::Rtu;
}

void AsciiEncode(const char *bytes, qsizetype size, QByteArray &out)
{
    // Each byte becomes two characters between ':' and CR LF; for example, 3 bytes give 1 + 6 + 2
    // = 9 characters. out is resized, not appended to.
    out.resize(1 + 2 * size + 2);
    char *p = out.data();
    *p++ = ':';
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 b = quint8(bytes[i]);
        *p++ = kHexDigits[b >> 4];
        *p++ = kHexDigits[b & 0x0F];
    }
    *p++ = '\r';
    *p = '\n';
}

qsizetype AsciiDecodePairs(const char *text, qsizetype size, char *out)
{
    // An odd trailing character is dropped; out must hold size / 2 bytes.
    const qsizetype pairs = size / 2;
    for (qsizetype i = 0; i < pairs; ++i)
        out[i] = char(hexPair(text + 2 * i));
    return pairs;
}

ModbusError BuildRequestFrame(LinkMedium medium, quint8 address, quint8 function, const char *data, qsizetype size,
                              quint16 transactionId, bool crcHighByteFirst, QByteArray &frame)
{
    // Emptied first so that an error return leaves no stale frame.
    frame.resize(0);
    if (!IsValidMedium(medium))
        return ModbusError::InvalidMedium;
    if (size < 0 || size > kMaxRequestData)
        return ModbusError::CannotFormatRequest;

    switch (medium) {
    case LinkMedium::Ascii: {
        // Room for the address, the function, up to kMaxRequestData data bytes and the LRC byte.
        std::array<char, 2 + kMaxRequestData + 1> raw;
        raw[0] = char(address);
        raw[1] = char(function);
        if (size)
            std::memcpy(raw.data() + 2, data, size_t(size));
        // The LRC covers the address, the function and the data. It is stored after them, and the
        // whole is then hex-encoded.
        const QByteArray body = QByteArray::fromRawData(raw.data(), 2 + size);
        raw[size_t(2 + size)] = char(LrcModbus(body));
        AsciiEncode(raw.data(), 3 + size, frame);
        break;
    }
    case LinkMedium::Rtu:
    case LinkMedium::RtuOverTcp:
        frame.append(char(address));
        frame.append(char(function));
        frame.append(data, size);
        appendCrc(frame, crcHighByteFirst);
        break;
    case LinkMedium::Tcp: {
        // The MBAP length counts the unit byte, the function code and the data: 4 data bytes give
        // 6.
        const quint16 length = quint16(size + 2);
        const char header[8] = {char(transactionId >> 8),
                                char(transactionId & 0xFF),
                                0,
                                0,
                                char(length >> 8),
                                char(length & 0xFF),
                                char(address),
                                char(function)};
        frame.append(header, 8);
        frame.append(data, size);
        break;
    }
    case LinkMedium::None:
        frame.append(char(function));
        frame.append(data, size);
        break;
    }
    return ModbusError::None;
}

QByteArray BuildRequestFrame(LinkMedium medium, quint8 address, quint8 function, const QByteArray &data,
                             quint16 transactionId, bool crcHighByteFirst)
{
    QByteArray frame;
    BuildRequestFrame(medium, address, function, data.constData(), data.size(), transactionId, crcHighByteFirst, frame);
    return frame;
}

int ExpectedResponseLength(LinkMedium medium, int expectedDataLength)
{
    // n counts the function code plus the data. ASCII doubles every byte and adds ':', two LRC
    // characters and CR LF; RTU adds the address and two CRC bytes; TCP adds the 7-byte MBAP
    // header. For example, one register read (3 data bytes, n = 4) gives ASCII 15, RTU 7 and TCP
    // 11.
    const int n = 1 + expectedDataLength;
    switch (medium) {
    case LinkMedium::Ascii:
        return 2 * n + 7;
    case LinkMedium::Rtu:
    case LinkMedium::RtuOverTcp:
        return n + 3;
    case LinkMedium::Tcp:
        return n + 7;
    default:
        return n;
    }
}

int ResponseBytesNeeded(LinkMedium medium, const char *head, qsizetype available, int expectedDataLength)
{
    const int normal = ExpectedResponseLength(medium, expectedDataLength);
    const bool ascii = medium == LinkMedium::Ascii;
    const int fn = functionOffset(medium);
    const int width = ascii ? 2 : 1;
    // Until the function code has arrived nothing marks an exception, so the normal length is
    // assumed.
    if (available < fn + width)
        return normal;
    const quint8 function = ascii ? hexPair(head + fn) : quint8(head[fn]);
    if (!(function & 0x80))
        return normal;
    // Exception: one data byte. Acknowledge (5) carries the normal data after it.
    const int exception = ExpectedResponseLength(medium, 1);
    // The function code's high bit marks an exception. Until the exception code arrives, the
    // shorter exception length is assumed and judged again as more comes.
    if (available < fn + 2 * width)
        return exception;
    const quint8 code = ascii ? hexPair(head + fn + 2) : quint8(head[fn + 1]);
    // Acknowledge puts the normal data after its code, so one byte (two ASCII characters) more
    // than a normal reply is needed. For an RTU one-register read: normal 7, exception 5,
    // acknowledge 8.
    return code == 5 ? normal + width : exception;
}

ModbusError ExceptionToError(int exceptionCode)
{
    // Any code not listed, 5 included, gives UnknownResponse.
    switch (exceptionCode) {
    case 1:
        return ModbusError::IllegalFunction;
    case 2:
        return ModbusError::IllegalDataAddress;
    case 3:
        return ModbusError::IllegalDataValue;
    case 4:
        return ModbusError::DeviceFailure;
    case 6:
        return ModbusError::DeviceBusy;
    case 7:
        return ModbusError::NegativeAck;
    case 8:
        return ModbusError::MemoryParity;
    case 10:
        return ModbusError::GatewayPath;
    case 11:
        return ModbusError::GatewayTarget;
    default:
        return ModbusError::UnknownResponse;
    }
}

ModbusError CheckResponse(const ResponseExpectation &e, const char *response, qsizetype size, QByteArray &data)
{
    // Cleared first so that every error return leaves data empty.
    data.resize(0);
    const char *body = response;
    qsizetype len = size;

    // 1. ASCII envelope, decoded into raw bytes.
    std::array<char, 1027 / 2 + 1> decoded; // a serial read takes at most 1027 bytes
    if (e.medium == LinkMedium::Ascii) {
        if (size < 3 || response[0] != ':' || response[size - 2] != '\r' || response[size - 1] != '\n')
            return ModbusError::BadFormat;
        // Skips ':' and CR LF: a 15-character reply leaves 12 hex characters, decoded into 6
        // bytes.
        const qsizetype chars = qMin<qsizetype>(size - 3, 2 * qsizetype(decoded.size()));
        len = AsciiDecodePairs(response + 1, chars, decoded.data());
        body = decoded.data();
    }

    // 2. Checksum; len then excludes it.
    switch (e.medium) {
    case LinkMedium::Ascii:
        if (len < 1)
            return ModbusError::NotEnoughData;
        // The LRC is the last decoded byte and covers every byte before it.
        if (quint8(body[len - 1]) != LrcModbus(QByteArray::fromRawData(body, len - 1)))
            return ModbusError::AsciiChecksum;
        len -= 1;
        break;
    case LinkMedium::Rtu:
    case LinkMedium::RtuOverTcp: {
        if (len < 2)
            return ModbusError::NotEnoughData;
        const quint16 crc = Crc16Modbus(body, len - 2);
        const quint8 first = quint8(body[len - 2]);
        const quint8 second = quint8(body[len - 1]);
        // The received CRC is put together in the byte order the expectation names, then compared
        // with one computed over everything before it.
        const quint16 got = e.crcHighByteFirst ? quint16((first << 8) | second) : quint16((second << 8) | first);
        if (got != crc)
            return ModbusError::RtuChecksum;
        len -= 2;
        break;
    }
    default:
        break;
    }

    // 3. Header.
    qsizetype pos = 0;
    switch (e.medium) {
    case LinkMedium::Ascii:
    case LinkMedium::Rtu:
    case LinkMedium::RtuOverTcp:
        if (len < 1)
            return ModbusError::NotEnoughData;
        // A reply naming another drive's address is refused.
        if (quint8(body[0]) != e.address)
            return ModbusError::WrongAddress;
        pos = 1;
        break;
    case LinkMedium::Tcp: {
        if (len < 7)
            return ModbusError::NotEnoughData;
        if (be16(body) != e.transactionId)
            return ModbusError::WrongTransaction;
        if (be16(body + 2) != 0)
            return ModbusError::WrongProtocol;
        const int length = be16(body + 4);
        // The length must fit either a normal reply (unit, function and expectedDataLength) or an
        // exception (unit, function and code: 3).
        if (length != e.expectedDataLength + 2 && length != 3)
            return ModbusError::WrongLength;
        if (quint8(body[6]) != e.address)
            return ModbusError::WrongUnit;
        pos = 7;
        break;
    }
    default:
        break;
    }

    // 4. Function code, then data or exception.
    if (len < pos + 1)
        return ModbusError::NotEnoughData;
    const quint8 function = quint8(body[pos++]);
    // An exception carries the request's function with the high bit set; the second test keeps a
    // code that already has that bit from being read as one.
    if (function == quint8(e.function | 0x80) && function != e.function) {
        if (len < pos + 1)
            return ModbusError::UnknownResponse;
        const int exception = quint8(body[pos++]);
        // Acknowledge is not an error: the normal data follows its code and is read below.
        if (exception != 5)
            return ExceptionToError(exception);
    } else if (function != e.function) {
        return ModbusError::WrongFunction;
    } else if (e.byteCount >= 0 && len > pos && quint8(body[pos]) != e.byteCount) {
        // The answer says it holds another number of registers than were asked for.
        return ModbusError::WrongLength;
    }
    // Bytes beyond expectedDataLength are accepted but not copied.
    if (len - pos < e.expectedDataLength)
        return ModbusError::NotEnoughData;
    data.resize(e.expectedDataLength);
    if (e.expectedDataLength)
        std::memcpy(data.data(), body + pos, size_t(e.expectedDataLength));
    return ModbusError::None;
}

ModbusError CheckResponse(const ResponseExpectation &e, const QByteArray &response, QByteArray &data)
{
    return CheckResponse(e, response.constData(), response.size(), data);
}
