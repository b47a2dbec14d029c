#pragma once
// What the simulator's integration tests talk through: a socat pty pair that
// the test starts and stops, and a raw client on TCP or a serial device that
// sends frames and waits, within a bound, for the bytes that come back.

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QProcess>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace simtest {

// Two linked ptys, 8N1 being all a pty carries; ends() are the two device links.
class PtyPair
{
public:
    ~PtyPair() { stop(); }

    bool start(QString &why)
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty()) {
            why = QStringLiteral("socat is not installed (scripts/install-deps.sh installs it)");
            return false;
        }
        m_a = m_dir.filePath(QStringLiteral("sim"));
        m_b = m_dir.filePath(QStringLiteral("master"));
        m_process.start(socat,
                        {QStringLiteral("pty,raw,echo=0,link=") + m_a, QStringLiteral("pty,raw,echo=0,link=") + m_b});
        if (!m_process.waitForStarted(5000)) {
            why = m_process.errorString();
            return false;
        }
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(m_a) && QFileInfo::exists(m_b); }, 5000)) {
            why = QStringLiteral("socat made no ptys: ") + QString::fromLocal8Bit(m_process.readAllStandardError());
            return false;
        }
        return true;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    QString simulatorEnd() const { return m_a; }
    QString masterEnd() const { return m_b; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_a, m_b;
};

// A bare master: writes bytes, collects what arrives.
class RawClient
{
public:
    bool connectTcp(quint16 port)
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket->waitForConnected(5000))
            return false;
        m_device = std::move(socket);
        return true;
    }

    bool openSerial(const QString &path)
    {
        auto port = std::make_unique<QSerialPort>(path);
        port->setBaudRate(9600);
        port->setDataBits(QSerialPort::Data8);
        port->setParity(QSerialPort::NoParity);
        port->setStopBits(QSerialPort::OneStop);
        if (!port->open(QIODevice::ReadWrite))
            return false;
        m_device = std::move(port);
        return true;
    }

    // Everything that arrives within timeoutMs, or as soon as `expected` bytes are there.
    QByteArray transact(const QByteArray &request, qsizetype expected, int timeoutMs = 3000)
    {
        m_device->write(request);
        return collect(expected, timeoutMs);
    }

    QByteArray collect(qsizetype expected, int timeoutMs)
    {
        QByteArray got;
        (void)QTest::qWaitFor(
            [&] {
                got += m_device->readAll();
                return got.size() >= expected;
            },
            timeoutMs);
        return got;
    }

    QIODevice *device() { return m_device.get(); }

private:
    std::unique_ptr<QIODevice> m_device;
};

} // namespace simtest
