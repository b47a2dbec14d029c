#include "TcpTransport.h"

#include "ModbusMaster.h"
#include "base/Wait.h"

#include <QTcpSocket>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <cerrno>
#include <sys/socket.h>
#endif

namespace {
// Sends what the kernel takes at once: the byte count, 0 when it would
// block, -1 on a broken connection.
qint64 sendNow(qintptr descriptor, const char *data, qsizetype size)
{
#ifdef Q_OS_WIN
    const int n = ::send(SOCKET(descriptor), data, int(size), 0);
    if (n == SOCKET_ERROR)
        return WSAGetLastError() == WSAEWOULDBLOCK ? 0 : -1;
    return n;
#else
    ssize_t n;
    do {
        n = ::send(int(descriptor), data, size_t(size), MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
    return n;
#endif
}
} // namespace

TcpTransport::TcpTransport(const ModbusMasterSettings &settings)
    : m_host(settings.Host.trimmed()), m_port(settings.Port), m_connectTimeoutMs(settings.ConnectTimeout)
{}

TcpTransport::~TcpTransport()
{
    close();
}

bool TcpTransport::connectSocket(const bool *abortFlag)
{
    m_socket->connectToHost(m_host, m_port);
    // Pumping events instead of waitForConnected() keeps the window alive.
    QTcpSocket *s = m_socket.get();
    WaitUntil(
        [s] {
            return s->state() == QAbstractSocket::ConnectedState || s->state() == QAbstractSocket::UnconnectedState;
        },
        m_connectTimeoutMs, abortFlag);
    if (s->state() == QAbstractSocket::ConnectedState) {
        // Requests are small and strictly sequential: do not let Nagle hold them back.
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return true;
    }
    setErrorString(s->state() == QAbstractSocket::UnconnectedState ? s->errorString()
                                                                   : QStringLiteral("connect timed out"));
    s->abort();
    return false;
}

bool TcpTransport::open()
{
    close();
    m_dropped = false;
    m_socket = std::make_unique<QTcpSocket>();
    if (!connectSocket(nullptr)) {
        m_socket.reset();
        return false;
    }
    return true;
}

bool TcpTransport::close()
{
    if (!m_socket)
        return true;
    m_socket->disconnectFromHost();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    m_socket.reset();
    return true;
}

void TcpTransport::reconnect(const bool *abortFlag)
{
    if (!m_socket)
        return;
    m_socket->abort();
    connectSocket(abortFlag);
}

void TcpTransport::dropUnsent()
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
#ifndef Q_OS_WIN
    // A zero linger makes the close a reset: the kernel discards its send
    // queue instead of retransmitting it once the peer is reachable again.
    const linger hard{1, 0};
    ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
#endif
    m_socket->abort();
    m_dropped = true;
}

bool TcpTransport::write(const char *data, qsizetype size)
{
    if (m_socket && m_dropped && m_socket->state() == QAbstractSocket::UnconnectedState) {
        m_dropped = false;
        connectSocket(nullptr);
    }
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        setErrorString(QStringLiteral("IOHandler is nil."));
        return false;
    }
    // A request is a few bytes the kernel takes at once. Handing them over
    // directly spares QTcpSocket's write notifier, whose switching on and off
    // wakes the event loop twice per request for nothing.
    if (m_socket->bytesToWrite() == 0) {
        const qint64 sent = sendNow(m_socket->socketDescriptor(), data, size);
        if (sent < 0) {
            setErrorString(QStringLiteral("connection lost"));
            return false;
        }
        data += sent;
        size -= sent;
        if (size == 0)
            return true;
    }
    if (m_socket->write(data, size) != size)
        return false;
    m_socket->flush();
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

qint64 TcpTransport::bytesAvailable()
{
    return m_socket ? m_socket->bytesAvailable() : 0;
}

qint64 TcpTransport::peek(char *data, qint64 maxSize)
{
    return m_socket ? m_socket->peek(data, maxSize) : 0;
}

qint64 TcpTransport::read(char *data, qint64 maxSize)
{
    return m_socket ? m_socket->read(data, maxSize) : 0;
}

void TcpTransport::discardInput()
{
    if (m_socket)
        m_socket->skip(m_socket->bytesAvailable());
}
