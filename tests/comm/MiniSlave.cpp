/*
 * Plays a Modbus slave for tests on a loopback TCP port. It answers reads (function 3) and
 * single-register writes (function 6) from the public registers vector and can apply the fault
 * switches declared in the header. onConnection wires each accepted socket to onReadyRead.
 * onReadyRead joins the socket's new bytes to the leftover kept in m_buffers and hands them to
 * serve. serve cuts out whole frames, either fixed 8-byte RTU frames with a CRC or MBAP frames,
 * and passes each PDU to answer. It then wraps and sends the reply, and the switches can delay it,
 * split it or hang up after a set count. Requests for another unit number get no reply.
 */
#include "MiniSlave.h"

#include "comm/ModbusChecksums.h"

#include <QTcpSocket>
#include <QTimer>

namespace {
// Reads two bytes big-endian: 0x01 0x2C gives 300.
quint16 be16(const char *p)
{
    return quint16((quint8(p[0]) << 8) | quint8(p[1]));
}

void appendBe16(QByteArray &b, quint16 v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}

// Builds a Modbus exception PDU: the function code with its high bit set, then the code. Function
// 3 with code 2 gives 0x83 0x02.
QByteArray exception(quint8 function, quint8 code)
{
    QByteArray pdu;
    pdu.append(char(function | 0x80));
    pdu.append(char(code));
    return pdu;
}
} // namespace

// m_server has this object as its parent, so moveToThread() takes it along with the slave.
MiniSlave::MiniSlave(bool rtuFrames, QObject *parent) : QObject(parent), m_server(this), m_rtu(rtuFrames)
{
    connect(&m_server, &QTcpServer::newConnection, this, &MiniSlave::onConnection);
}

bool MiniSlave::listen()
{
    // Port 0 lets the system pick a free port, which port() reads back afterwards.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void MiniSlave::onConnection()
{
    // The loop drains every pending connection, because one newConnection signal can stand for
    // several. LowDelayOption turns off Nagle's algorithm, so short answers are not held back. On
    // disconnect, the socket's buffer is dropped and the socket is deleted later, not inside its
    // own signal.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

// serve only calls this with a non-empty PDU, so at(0) is the function code. start + count is
// computed as int, so it cannot wrap. For example, start 990 with count 20 gives 1010, past the
// 1000 registers, and returns exception 2. A count of 0 or more than 125 returns exception 3; the
// largest byte count, 250, fits in one byte. A write echoes the request PDU. Any other function or
// PDU length returns exception 1.
QByteArray MiniSlave::answer(const QByteArray &pdu)
{
    const quint8 function = quint8(pdu.at(0));
    if (function == 3 && pdu.size() == 5) {
        const quint16 start = be16(pdu.constData() + 1);
        const quint16 count = be16(pdu.constData() + 3);
        if (count < 1 || count > 125)
            return exception(function, 3);
        if (start + count > registers.size())
            return exception(function, 2);
        QByteArray out;
        out.append(char(3));
        out.append(char(2 * count));
        for (int i = 0; i < count; ++i)
            appendBe16(out, registers[start + i]);
        return out;
    }
    if (function == 6 && pdu.size() == 5) {
        const quint16 reg = be16(pdu.constData() + 1);
        if (reg >= registers.size())
            return exception(function, 2);
        registers[reg] = be16(pdu.constData() + 3);
        return pdu;
    }
    return exception(function, 1);
}

MiniSlave::~MiniSlave()
{
    // The connections die with the server; they must not call back into a
    // half-destroyed slave.
    const auto sockets = m_server.findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        delete socket;
    }
}

void MiniSlave::onReadyRead(QTcpSocket *socket)
{
    // take() removes the stored bytes. A socket that serve hung up on therefore keeps nothing in
    // m_buffers. Otherwise the unconsumed tail is put back for the next readyRead.
    QByteArray buffer = m_buffers.take(socket) + socket->readAll();
    if (!serve(socket, buffer))
        return; // hung up
    m_buffers.insert(socket, buffer);
}

bool MiniSlave::serve(QTcpSocket *socket, QByteArray &buffer)
{
    for (;;) {
        QByteArray frame;
        QByteArray pdu;
        quint8 address = 0;
        // An RTU frame is the address, the function, four data bytes, then the CRC over the first
        // six bytes, low byte first. If the CRC does not match, everything buffered is dropped,
        // because there is no way to find the next frame boundary.
        if (m_rtu) {
            // Requests of functions 3 and 6 are eight bytes long.
            if (buffer.size() < 8)
                return true;
            frame = buffer.left(8);
            buffer.remove(0, 8);
            const quint16 crc = Crc16Modbus(frame.constData(), 6);
            if (quint8(frame[6]) != (crc & 0xFF) || quint8(frame[7]) != (crc >> 8)) {
                buffer.clear(); // lost sync: start afresh with the next request
                return true;
            }
            address = quint8(frame[0]);
            pdu = frame.mid(1, 5);
        } else {
            if (buffer.size() < 7)
                return true;
            // The MBAP length field counts the unit byte plus the PDU, so the whole frame is 6 +
            // length bytes; a length of 6 means 12 bytes. A length of 1 gives an empty PDU, which
            // the check below skips.
            const int total = 6 + be16(buffer.constData() + 4);
            if (buffer.size() < total)
                return true;
            frame = buffer.left(total);
            buffer.remove(0, total);
            address = quint8(frame[6]);
            pdu = frame.mid(7);
        }
        if (address != unit || pdu.isEmpty())
            continue; // not ours: stay silent
        const QByteArray reply = answer(pdu);
        QByteArray out;
        if (m_rtu) {
            out.append(char(address));
            out.append(reply);
            const quint16 crc = Crc16Modbus(out);
            out.append(char(crc & 0xFF));
            out.append(char(crc >> 8));
        } else {
            // The TCP reply reuses the request's transaction and protocol identifiers (its first
            // four bytes). The length field is set to the reply size plus one for the unit byte.
            out = frame.left(4);
            appendBe16(out, quint16(reply.size() + 1));
            out.append(char(address));
            out.append(reply);
        }
        // A late answer goes out lateMs later on a timer with the socket as its context. If the
        // socket is gone by then, nothing is sent. lateAnswersSent counts only answers actually
        // written, while requests counts each answer when it is produced. With splitResponses, the
        // first half goes now and the rest 20 ms later.
        if (lateAnswers > 0) {
            --lateAnswers;
            QTimer::singleShot(lateMs, socket, [this, socket, out] {
                socket->write(out);
                socket->flush();
                ++lateAnswersSent;
            });
        } else if (splitResponses) {
            const qsizetype half = out.size() / 2;
            socket->write(out.left(half));
            const QByteArray rest = out.mid(half);
            QTimer::singleShot(20, socket, [socket, rest] { socket->write(rest); });
        } else {
            socket->write(out);
        }
        socket->flush();
        const int served = ++requests;
        // closeAfterRequests is reset to -1 so the hang-up happens once. Returning false tells
        // onReadyRead not to keep the leftover bytes of a closing socket.
        if (closeAfterRequests >= 0 && served >= closeAfterRequests) {
            closeAfterRequests = -1;
            socket->disconnectFromHost();
            return false;
        }
    }
}
