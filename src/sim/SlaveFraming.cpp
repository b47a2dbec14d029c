/*
 * Cuts Modbus requests out of a byte stream and builds the answers in the link's framing.
 * makeDecoder picks one of three decoders. The RTU decoder works out the possible frame lengths
 * from the function code, accepts the first length whose CRC checks, and skips debris up to the
 * next frame. The ASCII decoder cuts lines from ':' to CR LF and checks their LRC. The TCP decoder
 * reads MBAP headers and stops for good at one that makes no sense. Each decoder keeps unconsumed
 * bytes in m_buffer and counts discarded ones in m_skipped.
 */
#include "SlaveFraming.h"

#include "base/HexDigit.h"
#include "comm/ModbusChecksums.h"

namespace sim {

namespace {
constexpr qsizetype kMinRtuFrame = 4; // address, function, CRC
constexpr qsizetype kMaxRtuFrame = 256;
constexpr qsizetype kMaxAsciiFrame = 2 * kMaxRtuFrame + 3;
constexpr qsizetype kMbapHeader = 7;

quint8 at(const QByteArray &b, qsizetype i)
{
    return quint8(b.at(i));
}

bool crcOk(const QByteArray &b, qsizetype offset, qsizetype length)
{
    // A frame needs at least an address, a function and two CRC bytes; this check also makes an
    // empty buffer fail.
    if (length < kMinRtuFrame)
        return false;
    const quint16 crc = Crc16Modbus(b.constData() + offset, length - 2);
    // The CRC covers everything except its own two bytes and is stored low byte first.
    return at(b, offset + length - 2) == (crc & 0xFF) && at(b, offset + length - 1) == (crc >> 8);
}

// The lengths a frame starting at offset may have, as a request or as another
// slave's answer (both travel on a multi-drop line). needMore: a length still
// depends on bytes not received. Empty: no Modbus frame starts like this.
struct Lengths
{
    QList<qsizetype> candidates;
    bool needMore = false;
    bool scan = false; // no fixed length: try every length the CRC fits
};

Lengths rtuLengths(const QByteArray &b, qsizetype offset)
{
    Lengths l;
    const qsizetype size = b.size() - offset;
    const quint8 fc = at(b, offset + 1);
    // Gives a length that depends on a byte-count field: the fixed overhead plus the count stored
    // at countAt, or needMore when that byte has not arrived yet.
    auto counted = [&](qsizetype countAt, qsizetype fixed) {
        if (size > countAt)
            l.candidates.append(fixed + at(b, offset + countAt));
        else
            l.needMore = true;
    };
    switch (fc) {
    case 1:
    case 2:
    case 3:
    case 4:
        // Reads: an 8-byte request, or an answer of 5 bytes plus its byte count, so a count of 4
        // gives 9 bytes.
        l.candidates.append(8);
        counted(2, 5);
        break;
    case 5:
    case 6:
    case 8:
        l.candidates.append(8);
        break;
    case 7:
    case 11:
    case 12:
    case 17:
        // A 4-byte request; the answer is 5 bytes for 7, 8 bytes for 11, or 5 plus the byte count
        // for 12 and 17.
        l.candidates.append(4);
        if (fc == 7)
            l.candidates.append(5);
        else if (fc == 11)
            l.candidates.append(8);
        else
            counted(2, 5);
        break;
    case 15:
    case 16:
        // Multiple writes: a request of 9 bytes plus the byte count at offset 6, so two registers
        // (count 4) make 13 bytes; the answer is 8 bytes.
        counted(6, 9);
        l.candidates.append(8);
        break;
    case 22:
        l.candidates.append(10);
        break;
    case 23:
        // Read/write: a request of 13 bytes plus the byte count at offset 10, or an answer of 5
        // bytes plus the count at offset 2.
        counted(10, 13);
        counted(2, 5);
        break;
    case 24:
        l.candidates.append(6);
        break;
    default:
        // Codes from 0x81 up are 5-byte exception answers and other codes below 0x80 are scanned;
        // 0 and 0x80 give no candidates and no scan, so the frame is Invalid.
        if (fc >= 0x81)
            l.candidates.append(5); // exception answer
        else if (fc >= 1 && fc < 0x80)
            l.scan = true;
        break;
    }
    return l;
}

enum class Match { Frame, NeedMore, Invalid };

Match rtuMatch(const QByteArray &b, qsizetype offset, qsizetype &length)
{
    const qsizetype size = b.size() - offset;
    if (size < 2)
        return Match::NeedMore;
    const Lengths l = rtuLengths(b, offset);
    if (l.candidates.isEmpty() && !l.scan)
        return Match::Invalid;
    // longer records that some reading could still need more bytes. Candidates are tried in order,
    // and the first one with a matching CRC wins.
    bool longer = l.needMore;
    for (qsizetype n : l.candidates) {
        if (n > size) {
            longer = true;
        } else if (crcOk(b, offset, n)) {
            length = n;
            return Match::Frame;
        }
    }
    // The scan runs for unknown functions, and also when every candidate fitted but none had a
    // valid CRC; it tries each length from 4 up to 256.
    if (l.scan || !longer) {
        // An unknown function, or a known one of unusual length.
        const qsizetype limit = qMin(size, kMaxRtuFrame);
        for (qsizetype n = kMinRtuFrame; n <= limit; ++n) {
            if (crcOk(b, offset, n)) {
                length = n;
                return Match::Frame;
            }
        }
        // An unknown function shorter than 256 bytes may still complete; once 256 bytes have
        // failed, it is Invalid.
        if (l.scan && size < kMaxRtuFrame)
            longer = true;
    }
    return longer ? Match::NeedMore : Match::Invalid;
}

Frame rtuToFrame(const QByteArray &raw)
{
    Frame f;
    f.address = at(raw, 0);
    f.pdu = raw.mid(1, raw.size() - 3);
    f.raw = raw;
    return f;
}

class RtuDecoder : public FrameDecoder
{
public:
    explicit RtuDecoder(bool serialLine) : m_serialLine(serialLine) {}

    QList<Frame> feed(const QByteArray &bytes) override
    {
        m_buffer.append(bytes);
        // New bytes can make a frame appear further on, so the cached no-frame-ahead result holds
        // only until they arrive.
        if (!bytes.isEmpty())
            m_noFrameAhead = false;
        QList<Frame> frames;
        while (m_buffer.size() >= 2) {
            qsizetype length = 0;
            const Match m = rtuMatch(m_buffer, 0, length);
            if (m == Match::Frame) {
                frames.append(rtuToFrame(m_buffer.left(length)));
                m_buffer.remove(0, length);
                continue;
            }
            // A whole frame further on means the bytes before it are debris
            // (a lost byte, a frame cut short); skip to it.
            // Whether a frame starts further on depends only on the bytes from
            // there: once none does, none does until more bytes come.
            const qsizetype next = m_noFrameAhead ? 0 : nextFrame();
            m_noFrameAhead = next == 0;
            if (next > 0) {
                skip(next);
                continue;
            }
            // On a TCP stream a byte that starts no frame is dropped at once; on a serial line it
            // waits, since silence may still close a frame of unusual length.
            if (m == Match::Invalid && !m_serialLine) {
                skip(1);
                continue;
            }
            break;
        }
        // Caps the buffer: past 1024 bytes, only the newest 256 are kept.
        if (m_buffer.size() > 4 * kMaxRtuFrame)
            skip(m_buffer.size() - kMaxRtuFrame);
        return frames;
    }

    QList<Frame> silence() override
    {
        QList<Frame> frames = feed({});
        // What is left is one frame of unusual length or nothing usable.
        if (crcOk(m_buffer, 0, m_buffer.size()))
            frames.append(rtuToFrame(m_buffer));
        else
            m_skipped += m_buffer.size();
        m_buffer.clear();
        return frames;
    }

private:
    qsizetype nextFrame() const
    {
        // Starts at 1 so that 0 can mean no frame ahead; each start needs at least 4 bytes from it
        // onward.
        for (qsizetype k = 1; k + kMinRtuFrame <= m_buffer.size(); ++k) {
            qsizetype length = 0;
            const Lengths l = rtuLengths(m_buffer, k);
            if (l.scan)
                continue; // too weak a sign to throw bytes away for
            if (rtuMatch(m_buffer, k, length) == Match::Frame)
                return k;
        }
        return 0;
    }

    void skip(qsizetype n)
    {
        m_buffer.remove(0, n);
        m_skipped += n;
    }

    bool m_serialLine;
    bool m_noFrameAhead = false;
};

class AsciiDecoder : public FrameDecoder
{
public:
    QList<Frame> feed(const QByteArray &bytes) override
    {
        m_buffer.append(bytes);
        QList<Frame> frames;
        for (;;) {
            // Bytes before the first colon are debris and are counted as skipped; with no colon at
            // all, the whole buffer is.
            const qsizetype start = m_buffer.indexOf(':');
            if (start < 0) {
                m_skipped += m_buffer.size();
                m_buffer.clear();
                break;
            }
            if (start > 0) {
                m_buffer.remove(0, start);
                m_skipped += start;
            }
            // A second colon before the end starts a new frame: the first was cut short.
            const qsizetype end = m_buffer.indexOf('\n');
            const qsizetype restart = m_buffer.indexOf(':', 1);
            if (restart > 0 && (end < 0 || restart < end)) {
                m_buffer.remove(0, restart);
                m_skipped += restart;
                continue;
            }
            if (end < 0) {
                // An unterminated line longer than any valid frame is dropped; a shorter one waits
                // for its end.
                if (m_buffer.size() > kMaxAsciiFrame) {
                    m_skipped += m_buffer.size();
                    m_buffer.clear();
                }
                break;
            }
            const QByteArray line = m_buffer.left(end + 1);
            m_buffer.remove(0, end + 1);
            Frame f;
            if (decode(line, f))
                frames.append(f);
            else
                m_skipped += line.size();
        }
        return frames;
    }

private:
    static bool decode(const QByteArray &line, Frame &f)
    {
        // The line ends in LF by construction; it also needs a CR just before it.
        if (line.size() < 4 || line.at(line.size() - 2) != '\r')
            return false;
        const QByteArray hex = line.mid(1, line.size() - 3);
        // At least three bytes (address, function and LRC), written as pairs of hex digits.
        if (hex.size() % 2 != 0 || hex.size() < 6)
            return false;
        QByteArray body;
        for (qsizetype i = 0; i < hex.size(); i += 2) {
            const int hi = HexDigitValue(hex.at(i));
            const int lo = HexDigitValue(hex.at(i + 1));
            if (hi < 0 || lo < 0)
                return false;
            body.append(char(hi * 16 + lo));
        }
        const quint8 lrc = quint8(body.back());
        body.chop(1);
        if (LrcModbus(body) != lrc)
            return false;
        f.address = quint8(body.at(0));
        f.pdu = body.mid(1);
        f.raw = line;
        return true;
    }
};

class TcpDecoder : public FrameDecoder
{
public:
    QList<Frame> feed(const QByteArray &bytes) override
    {
        m_buffer.append(bytes);
        QList<Frame> frames;
        while (!m_broken && m_buffer.size() >= kMbapHeader) {
            // MBAP header: transaction id, protocol id and length, each big-endian, followed by
            // the unit identifier at offset 6.
            const quint16 protocolId = quint16(at(m_buffer, 2) << 8 | at(m_buffer, 3));
            const quint16 length = quint16(at(m_buffer, 4) << 8 | at(m_buffer, 5));
            // Without a sane header there is no telling where the next frame starts.
            if (protocolId != 0 || length < 2 || length > 254) {
                // Once broken, the loop never runs again for this decoder, and broken() tells the
                // owner to close.
                m_broken = true;
                m_skipped += m_buffer.size();
                m_buffer.clear();
                break;
            }
            // A frame is 6 header bytes plus length; for example, length 6 means 12 bytes and a
            // 5-byte PDU.
            if (m_buffer.size() < 6 + length)
                break;
            Frame f;
            f.transactionId = quint16(at(m_buffer, 0) << 8 | at(m_buffer, 1));
            f.address = at(m_buffer, 6);
            f.pdu = m_buffer.mid(kMbapHeader, length - 1);
            f.raw = m_buffer.left(6 + length);
            m_buffer.remove(0, 6 + length);
            frames.append(f);
        }
        return frames;
    }

    bool broken() const override { return m_broken; }

private:
    bool m_broken = false;
};
} // namespace

std::unique_ptr<FrameDecoder> makeDecoder(LinkMedium protocol)
{
    switch (protocol) {
    case LinkMedium::Tcp:
        return std::make_unique<TcpDecoder>();
    case LinkMedium::RtuOverTcp:
        return std::make_unique<RtuDecoder>(false);
    case LinkMedium::Rtu:
        return std::make_unique<RtuDecoder>(true);
    case LinkMedium::Ascii:
        return std::make_unique<AsciiDecoder>();
    case LinkMedium::None:
        break;
    }
    return nullptr;
}

QByteArray rtuFrame(const QByteArray &body)
{
    const quint16 crc = Crc16Modbus(body);
    QByteArray frame = body;
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}

QByteArray asciiFrame(const QByteArray &body)
{
    QByteArray withLrc = body;
    withLrc.append(char(LrcModbus(body)));
    return ':' + withLrc.toHex().toUpper() + "\r\n";
}

QByteArray exceptionPdu(quint8 functionCode, quint8 exceptionCode)
{
    QByteArray pdu;
    // For example, function 3 with exception 2 gives the bytes 0x83 0x02.
    pdu.append(char(functionCode | 0x80));
    pdu.append(char(exceptionCode));
    return pdu;
}

QByteArray encodeFrame(LinkMedium protocol, const Frame &request, const QByteArray &pdu, bool corrupt)
{
    QByteArray body;
    body.append(char(request.address));
    body.append(pdu);
    switch (protocol) {
    case LinkMedium::Tcp: {
        // Inverting the transaction id turns 0x0001 into 0xFFFE, which the master cannot match to
        // its request.
        const quint16 tid = corrupt ? quint16(request.transactionId ^ 0xFFFF) : request.transactionId;
        // The MBAP length covers the unit id plus the PDU; the protocol id written before it is
        // two zero bytes.
        const quint16 length = quint16(body.size());
        QByteArray frame;
        frame.append(char(tid >> 8));
        frame.append(char(tid & 0xFF));
        frame.append(2, '\0');
        frame.append(char(length >> 8));
        frame.append(char(length & 0xFF));
        return frame + body;
    }
    case LinkMedium::RtuOverTcp:
    case LinkMedium::Rtu: {
        QByteArray frame = rtuFrame(body);
        if (corrupt)
            frame[frame.size() - 1] = char(frame.at(frame.size() - 1) ^ 0x5A);
        return frame;
    }
    case LinkMedium::Ascii: {
        if (!corrupt)
            return asciiFrame(body);
        QByteArray withLrc = body;
        // Adding one makes the LRC wrong while the hex stays well formed.
        withLrc.append(char(quint8(LrcModbus(body) + 1)));
        return ':' + withLrc.toHex().toUpper() + "\r\n";
    }
    case LinkMedium::None:
        break;
    }
    return {};
}

} // namespace sim
