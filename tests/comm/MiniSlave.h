#pragma once
// A minimal Modbus TCP slave (MBAP or RTU frames over TCP) with functions 3
// and 6 and a few fault switches. Lives in the thread it is created in (or
// moved to), so one thread can serve while another blocks as a client.

#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QVector>
#include <atomic>

class QTcpSocket;

class MiniSlave : public QObject
{
    Q_OBJECT
public:
    explicit MiniSlave(bool rtuFrames, QObject *parent = nullptr);
    ~MiniSlave() override;

    bool listen(); // a free loopback port
    quint16 port() const { return m_server.serverPort(); }

    QVector<quint16> registers = QVector<quint16>(1000);
    quint8 unit = 1;
    // Faults.
    int closeAfterRequests = -1; // drop the connection after this many answers
    bool splitResponses = false; // send each answer in two pieces, the second later
    int lateAnswers = 0;         // this many answers go out lateMs after their request
    int lateMs = 0;
    std::atomic<int> lateAnswersSent{0}; // handed to the system, so the master's socket has them
    std::atomic<int> requests{0};

private:
    void onConnection();
    void onReadyRead(QTcpSocket *socket);
    bool serve(QTcpSocket *socket, QByteArray &buffer); // false when it hung up
    QByteArray answer(const QByteArray &pdu);

    QTcpServer m_server; // a child, so moveToThread() takes it along
    QHash<QTcpSocket *, QByteArray> m_buffers;
    bool m_rtu;
};
