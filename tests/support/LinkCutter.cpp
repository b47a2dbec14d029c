#include "LinkCutter.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

// Lives in the proxy thread: one upstream connection per accepted one.
class LinkCutter::Relay : public QObject
{
public:
    Relay(const QString &host, quint16 port, const std::atomic<bool> &cut) : m_host(host), m_port(port), m_cut(cut) {}

    quint16 listen()
    {
        m_server = new QTcpServer(this);
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            return 0;
        connect(m_server, &QTcpServer::newConnection, this, &Relay::accept);
        return m_server->serverPort();
    }

    // Hands what was forwarded before the cut to the system.
    void flush()
    {
        for (QTcpSocket *socket : findChildren<QTcpSocket *>())
            socket->flush();
    }

    // Throws away what has come in, also what the system still holds unread,
    // so that none of it is forwarded once the cable is back.
    void drain()
    {
        for (QTcpSocket *socket : findChildren<QTcpSocket *>()) {
            do
                socket->readAll();
            while (socket->waitForReadyRead(0));
        }
    }

private:
    void accept()
    {
        while (QTcpSocket *down = m_server->nextPendingConnection()) {
            auto *up = new QTcpSocket(this);
            // Bytes from the master wait in its socket until the target has taken the connection.
            connect(up, &QTcpSocket::connected, this, [this, down, up] {
                connect(down, &QTcpSocket::readyRead, this, [this, down, up] { pass(down, up); });
                connect(up, &QTcpSocket::readyRead, this, [this, down, up] { pass(up, down); });
                pass(down, up);
            });
            auto hangUp = [down, up] {
                down->disconnect();
                up->disconnect();
                down->abort();
                up->abort();
                down->deleteLater();
                up->deleteLater();
            };
            connect(down, &QTcpSocket::disconnected, this, hangUp);
            connect(up, &QTcpSocket::disconnected, this, hangUp);
            // drain() times out on purpose; that leaves the connection standing.
            connect(up, &QTcpSocket::errorOccurred, this, [hangUp](QAbstractSocket::SocketError error) {
                if (error != QAbstractSocket::SocketTimeoutError)
                    hangUp();
            });
            up->connectToHost(m_host, m_port);
        }
    }

    void pass(QTcpSocket *from, QTcpSocket *to)
    {
        const QByteArray bytes = from->readAll();
        if (!m_cut.load() && !bytes.isEmpty())
            to->write(bytes);
    }

    QString m_host;
    quint16 m_port;
    const std::atomic<bool> &m_cut;
    QTcpServer *m_server = nullptr;
};

LinkCutter::LinkCutter(quint16 targetPort, const QString &targetHost)
    : m_thread(std::make_unique<QThread>()), m_relay(new Relay(targetHost, targetPort, m_cut))
{
    m_thread->setObjectName(QStringLiteral("linkcutter"));
    m_relay->moveToThread(m_thread.get());
    m_thread->start();
    QMetaObject::invokeMethod(
        m_relay, [this] { m_port = m_relay->listen(); }, Qt::BlockingQueuedConnection);
    if (m_port == 0)
        qWarning("link cutter: cannot listen on a loopback port");
}

LinkCutter::~LinkCutter()
{
    Relay *relay = m_relay;
    QMetaObject::invokeMethod(
        relay, [relay] { delete relay; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

void LinkCutter::cut()
{
    m_cut.store(true);
    // Bytes forwarded before the switch are on the wire, not in a queue, when this returns.
    QMetaObject::invokeMethod(
        m_relay, [this] { m_relay->flush(); }, Qt::BlockingQueuedConnection);
}

void LinkCutter::restore()
{
    QMetaObject::invokeMethod(
        m_relay,
        [this] {
            m_relay->drain();
            m_cut.store(false);
        },
        Qt::BlockingQueuedConnection);
}
