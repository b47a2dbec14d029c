#pragma once
// The slave side of Modbus framing: stream decoders that cut requests out of
// the bytes a link delivers, and the encoders for the answers. Pure code on
// byte arrays; the link and the drives sit elsewhere.

#include "comm/ModbusFraming.h"

#include <QByteArray>
#include <QList>
#include <memory>

namespace sim {

// The simulator serves the master's media: Tcp, RtuOverTcp, Rtu and Ascii;
// None (frames without an envelope) is the master's alone.

struct Frame
{
    quint8 address = 0;        // unit identifier on TCP
    QByteArray pdu;            // function code and data
    QByteArray raw;            // the bytes as received, for an echo
    quint16 transactionId = 0; // TCP only
};

class FrameDecoder
{
public:
    virtual ~FrameDecoder() = default;
    // Appends received bytes and returns every complete, intact frame, for
    // whatever address. Damaged bytes are skipped.
    virtual QList<Frame> feed(const QByteArray &bytes) = 0;
    // The line has been quiet for longer than a frame gap: whatever is
    // buffered is as complete as it will get.
    virtual QList<Frame> silence() { return {}; }
    // The stream cannot be resynchronised (a TCP peer that is not speaking
    // Modbus TCP); the connection should be closed.
    virtual bool broken() const { return false; }
    qsizetype buffered() const { return m_buffer.size(); }
    qint64 skippedBytes() const { return m_skipped; }

protected:
    QByteArray m_buffer;
    qint64 m_skipped = 0;
};

// On a serial line frames end in silence, so RTU bytes that make no frame yet
// wait for silence() there; on a TCP stream they are skipped at once.
std::unique_ptr<FrameDecoder> makeDecoder(LinkMedium protocol);

// The answer to request in the request's framing. corrupt damages the check
// the master relies on: the CRC or LRC, or on Modbus TCP (which has none) the
// transaction identifier.
QByteArray encodeFrame(LinkMedium protocol, const Frame &request, const QByteArray &pdu, bool corrupt = false);

// An RTU frame with its CRC, low byte first, and an ASCII frame with its LRC,
// ":" and CR LF.
QByteArray rtuFrame(const QByteArray &body);
QByteArray asciiFrame(const QByteArray &body);

QByteArray exceptionPdu(quint8 functionCode, quint8 exceptionCode);

} // namespace sim
