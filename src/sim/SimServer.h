#pragma once
// The simulator's I/O: listens on TCP or opens a serial device, cuts the
// incoming bytes into frames per connection, hands them to the link and
// writes the replies when their delay is due; writes the request log file.
// Lives in the simulator thread.

#include "sim/SimConfig.h"
#include "sim/SimulatedLink.h"

#include <QElapsedTimer>
#include <QObject>
#include <map>
#include <memory>

class QFile;
class QIODevice;
class QSerialPort;
class QTcpServer;
class QTcpSocket;
class QTimer;

namespace sim {

class SimServer : public QObject
{
    Q_OBJECT
public:
    SimServer(std::unique_ptr<SimulatedLink> link, const LinkSettings &settings, bool manualClock,
              const QString &requestLogFile = {});
    ~SimServer() override;

    bool open(QString &error);
    void close();
    quint16 port() const;
    SimulatedLink &link() { return *m_link; }

private:
    struct Channel
    {
        std::unique_ptr<FrameDecoder> decoder;
        qint64 nextFreeMs = 0; // replies leave in order, none before this
    };

    void acceptConnections();
    void receive(QIODevice *device, Channel &channel, const QByteArray &bytes);
    void dispatch(QIODevice *device, Channel &channel, const QList<Frame> &frames);
    void readSerial();
    void lineSilent();
    void tick();
    bool openRequestLog(QString &error);

    std::unique_ptr<SimulatedLink> m_link;
    LinkSettings m_settings;
    bool m_manualClock;
    QString m_requestLogPath;
    QFile *m_requestLog = nullptr;
    QTcpServer *m_tcp = nullptr;
    std::map<QTcpSocket *, Channel> m_connections;
    QSerialPort *m_serial = nullptr;
    Channel m_serialChannel;
    QTimer *m_silence = nullptr;
    QTimer *m_tick = nullptr;
    QElapsedTimer m_sinceOpen;
    qint64 m_lastTickMs = 0;
};

} // namespace sim
