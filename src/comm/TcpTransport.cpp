#include "TcpTransport.h"

#include "KelModbus.h"
#include "app/Wait.h"

#include <QTcpSocket>

TcpTransport::TcpTransport(const TKelModbus_Settings &settings)
    : m_host(settings.Host.trimmed()), m_port(settings.Port), m_connectTimeoutMs(settings.ConnectTimeout)
{
}

TcpTransport::~TcpTransport()
{
    close();
}

bool TcpTransport::connectSocket(const bool *abortFlag)
{
    m_socket->connectToHost(m_host, m_port);
    // Pumping events instead of waitForConnected() keeps the window alive.
    QTcpSocket *s = m_socket.get();
    WaitUntil([s] { return s->state() == QAbstractSocket::ConnectedState
                           || s->state() == QAbstractSocket::UnconnectedState; },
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

bool TcpTransport::write(const char *data, qsizetype size)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        setErrorString(QStringLiteral("IOHandler is nil."));
        return false;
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
