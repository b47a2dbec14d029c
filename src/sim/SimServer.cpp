/*
 * Connects the simulated link to real I/O. open() starts the clock, then the optional request log,
 * then either a serial port or a TCP listener, and, unless the clock is manual, a 20 ms tick that
 * advances the link. Each TCP socket, and the serial port, has its own Channel whose decoder cuts
 * incoming bytes into frames. dispatch() hands those frames to the link and writes each reply
 * either at once or from a single-shot timer, never before the channel's nextFreeMs. On a serial
 * line, a silence timer tells the decoder when a frame has ended. close() stops the tick and
 * releases the sockets, listener, port and log; the destructor calls it.
 */
#include "SimServer.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace sim {

namespace {
// This is the tick period in real-time mode. tick() passes the measured elapsed time rather than
// this value, so a late timer does not slow the simulated clock.
constexpr int kTickMs = 20;
constexpr int kMinSilenceMs = 20; // ptys and USB adapters deliver in bursts
// These are the column names of the request log, in the order the observer set up in
// openRequestLog writes its fields.
constexpr char kRequestLogHeader[] = "# time_ms address function register value answer\n";

// Maps 'E' and 'O' to even and odd parity; any other character, 'N' included, gives no parity.
QSerialPort::Parity toParity(char p)
{
    switch (p) {
    case 'E':
        return QSerialPort::EvenParity;
    case 'O':
        return QSerialPort::OddParity;
    default:
        return QSerialPort::NoParity;
    }
}
} // namespace

SimServer::SimServer(std::unique_ptr<SimulatedLink> link, const LinkSettings &settings, bool manualClock,
                     const QString &requestLogFile)
    : m_link(std::move(link)), m_settings(settings), m_manualClock(manualClock), m_requestLogPath(requestLogFile)
{}

SimServer::~SimServer()
{
    close();
}

bool SimServer::open(QString &error)
{
    // The clock is started first because dispatch() and tick() both measure time from this point.
    m_sinceOpen.start();
    // The log is opened before the port, so a bad log path makes open() fail without touching any
    // device.
    if (!openRequestLog(error))
        return false;
    if (m_settings.isSerial()) {
        m_serial = new QSerialPort(m_settings.device, this);
        m_serial->setBaudRate(m_settings.baudRate);
        // Only 7 data bits is treated specially; any other value becomes 8. Likewise, 2 stop bits
        // gives two, and anything else gives one.
        m_serial->setDataBits(m_settings.dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
        m_serial->setParity(toParity(m_settings.parity));
        m_serial->setStopBits(m_settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
        m_serial->setFlowControl(QSerialPort::NoFlowControl);
        // On failure the port is deleted and the pointer is reset, so close() and port() later see
        // no serial device.
        if (!m_serial->open(QIODevice::ReadWrite)) {
            error = QStringLiteral("cannot open %1: %2").arg(m_settings.device, m_serial->errorString());
            delete m_serial;
            m_serial = nullptr;
            return false;
        }
        m_serialChannel.decoder = makeDecoder(m_settings.protocol);
        // An RTU frame ends after 3.5 character times of silence; 11 bits a character.
        const int charTimes = int(3.5 * 11 * 1000 / std::max(1, m_settings.baudRate)) + 1;
        m_silence = new QTimer(this);
        m_silence->setSingleShot(true);
        // At 9600 baud the gap works out to int(38500 / 9600) + 1 = 5 ms, so the 20 ms floor wins.
        // The computed gap only exceeds the floor at about 1925 baud or slower.
        m_silence->setInterval(std::max(kMinSilenceMs, charTimes));
        connect(m_silence, &QTimer::timeout, this, &SimServer::lineSilent);
        connect(m_serial, &QSerialPort::readyRead, this, &SimServer::readSerial);
    } else {
        m_tcp = new QTcpServer(this);
        const QHostAddress address(m_settings.host);
        // A host that does not parse as an IP address is reported as such, not as a listen error.
        // Port 0 lets the system choose a port, and port() reports the one it chose.
        if (address.isNull() || !m_tcp->listen(address, m_settings.port)) {
            error = QStringLiteral("cannot listen on %1:%2: %3")
                        .arg(m_settings.host)
                        .arg(m_settings.port)
                        .arg(address.isNull() ? QStringLiteral("not an IP address") : m_tcp->errorString());
            delete m_tcp;
            m_tcp = nullptr;
            return false;
        }
        connect(m_tcp, &QTcpServer::newConnection, this, &SimServer::acceptConnections);
    }
    // With a manual clock nothing here advances the link; time only moves when the link's
    // advance() is called from outside.
    if (!m_manualClock) {
        m_tick = new QTimer(this);
        m_tick->setInterval(kTickMs);
        connect(m_tick, &QTimer::timeout, this, &SimServer::tick);
        m_tick->start();
    }
    return true;
}

bool SimServer::openRequestLog(QString &error)
{
    // With no path there is no log and no observer, and open() still succeeds.
    if (m_requestLogPath.isEmpty())
        return true;
    m_requestLog = new QFile(m_requestLogPath, this);
    if (!m_requestLog->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        error =
            QStringLiteral("cannot write the request log %1: %2").arg(m_requestLogPath, m_requestLog->errorString());
        delete m_requestLog;
        m_requestLog = nullptr;
        return false;
    }
    m_requestLog->write(kRequestLogHeader);
    m_requestLog->flush();
    // Flushed per line: a script tailing the file sees each request at once.
    m_link->setRequestObserver([file = m_requestLog](const RequestRecord &r) {
        // The answer column is "none" when nothing was sent, "ok" for a normal reply, and
        // otherwise the Modbus exception code as a number.
        const QByteArray answer = r.answer == RequestRecord::kUnanswered ? QByteArrayLiteral("none")
                                  : r.answer == RequestRecord::kAnswered ? QByteArrayLiteral("ok")
                                                                         : QByteArray::number(r.answer);
        file->write(QByteArray::number(r.timeMs) + ' ' + QByteArray::number(r.address) + ' '
                    + QByteArray::number(r.function) + ' ' + QByteArray::number(r.reg) + ' '
                    + QByteArray::number(r.value) + ' ' + answer + '\n');
        file->flush();
    });
    return true;
}

void SimServer::close()
{
    if (m_tick)
        m_tick->stop();
    // Each socket is detached from this object's slots before abort(), so its disconnected handler
    // cannot erase entries from the map while the loop walks it; the map is cleared afterwards.
    for (auto &[socket, channel] : m_connections) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_connections.clear();
    if (m_tcp) {
        m_tcp->close();
        delete m_tcp;
        m_tcp = nullptr;
    }
    if (m_serial) {
        m_serial->close();
        delete m_serial;
        m_serial = nullptr;
    }
    if (m_requestLog) {
        // The observer holds the file pointer, so it is removed from the link before the file is
        // deleted.
        m_link->setRequestObserver({});
        delete m_requestLog;
        m_requestLog = nullptr;
    }
}

// Returns 0 for a serial link or when nothing is listening. With port 0 in the settings, it
// returns the port actually bound.
quint16 SimServer::port() const
{
    return m_tcp ? m_tcp->serverPort() : 0;
}

void SimServer::acceptConnections()
{
    // One signal may stand for several connections, so the loop drains them all. Each socket gets
    // its own decoder, so partial frames from different clients never mix.
    while (QTcpSocket *socket = m_tcp->nextPendingConnection()) {
        socket->setParent(this);
        m_connections[socket].decoder = makeDecoder(m_settings.protocol);
        // The socket is looked up again on each read, because its entry may already be gone.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            auto it = m_connections.find(socket);
            if (it != m_connections.end())
                receive(socket, it->second, socket->readAll());
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.erase(socket);
            socket->deleteLater();
        });
    }
}

void SimServer::receive(QIODevice *device, Channel &channel, const QByteArray &bytes)
{
    const QList<Frame> frames = channel.decoder->feed(bytes);
    dispatch(device, channel, frames);
    // A decoder that reports itself broken ends a TCP connection, but only after the frames it did
    // yield have been dispatched. A serial line stays open.
    if (channel.decoder->broken()) {
        if (auto *socket = qobject_cast<QTcpSocket *>(device))
            socket->disconnectFromHost();
    }
}

void SimServer::dispatch(QIODevice *device, Channel &channel, const QList<Frame> &frames)
{
    // One timestamp serves the whole batch, so every delay counts from when these bytes arrived.
    const qint64 now = m_sinceOpen.elapsed();
    QPointer<QIODevice> target(device);
    for (const Frame &frame : frames) {
        for (const Reply &reply : m_link->handle(m_settings.protocol, frame)) {
            // due is the later of the reply's own delay and the previous reply's time. For
            // example, with now at 1000, a 200 ms reply sets nextFreeMs to 1200. A following reply
            // with no delay then also gets 1200, so it cannot overtake the first.
            const qint64 due = std::max(now + reply.delayMs, channel.nextFreeMs);
            channel.nextFreeMs = due;
            if (due <= now) {
                device->write(reply.bytes);
                continue;
            }
            // The device may be closed or deleted before the timer fires, hence the QPointer and
            // the isOpen() check.
            QTimer::singleShot(int(due - now), this, [target, bytes = reply.bytes] {
                if (target && target->isOpen())
                    target->write(bytes);
            });
        }
    }
}

void SimServer::readSerial()
{
    const QByteArray bytes = m_serial->readAll();
    receive(m_serial, m_serialChannel, bytes);
    // The timer restarts on each burst, so it fires only after the line has stayed quiet for the
    // full interval while the decoder still holds bytes.
    if (m_serialChannel.decoder->buffered() > 0)
        m_silence->start();
}

void SimServer::lineSilent()
{
    // Dispatches whatever frames the decoder's silence() returns; the null check skips a timeout
    // that arrives after close().
    if (m_serial)
        dispatch(m_serial, m_serialChannel, m_serialChannel.decoder->silence());
}

void SimServer::tick()
{
    // Advances by the real time elapsed since the previous tick, not by kTickMs, so a late tick
    // does not slow the drives.
    const qint64 now = m_sinceOpen.elapsed();
    m_link->advance(now - m_lastTickMs);
    m_lastTickMs = now;
}

} // namespace sim
