#include "SerialTransport.h"

#include "KelModbus.h"
#include "base/Wait.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <termios.h>
#endif

namespace {
QSerialPort::Parity toParity(KelParity parity)
{
    switch (parity) {
    case KelParity::Even:
        return QSerialPort::EvenParity;
    case KelParity::Mark:
        return QSerialPort::MarkParity;
    case KelParity::Odd:
        return QSerialPort::OddParity;
    case KelParity::Space:
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits toStopBits(KelStopBits stopBits)
{
    switch (stopBits) {
    case KelStopBits::OneAndHalf:
        return QSerialPort::OneAndHalfStop;
    case KelStopBits::Two:
        return QSerialPort::TwoStop;
    default:
        return QSerialPort::OneStop;
    }
}
} // namespace

SerialTransport::SerialTransport(const TKelModbus_Settings &settings, int dataBits)
    : m_portName(portNameFor(settings)), m_baudRate(settings.BaudRate), m_parity(settings.Parity),
      m_stopBits(settings.StopBits), m_dataBits(dataBits ? dataBits : (settings.Medium == KelMedium::Ascii ? 7 : 8)),
      m_rs485(settings.LineMode == KelLineMode::Rs485)
{}

SerialTransport::~SerialTransport()
{
    close();
}

QString SerialTransport::portNameFor(const TKelModbus_Settings &settings)
{
    if (!settings.PortName.trimmed().isEmpty())
        return settings.PortName.trimmed();
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(settings.PortNumber);
#else
    // No port numbers here: count through the ports the system lists, in name order.
    QStringList ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        ports.append(info.systemLocation());
    std::sort(ports.begin(), ports.end());
    const int index = int(settings.PortNumber) - 1;
    return index >= 0 && index < ports.size() ? ports.at(index) : QString();
#endif
}

bool SerialTransport::open()
{
    close();
    if (m_portName.isEmpty()) {
        setErrorString(QStringLiteral("no such serial port"));
        return false;
    }
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(m_portName);
    // The read buffer stays unlimited: a Qt-side limit below a full response
    // would hide its tail from bytesAvailable(). The driver's own queues are
    // not adjustable through QSerialPort.
    bool ok = port->open(QIODevice::ReadWrite);
    ok = ok && port->setBaudRate(qint32(m_baudRate));
    ok = ok && port->setDataBits(m_dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
    ok = ok && port->setParity(toParity(m_parity));
    ok = ok && port->setStopBits(toStopBits(m_stopBits));
    ok = ok && port->setFlowControl(QSerialPort::NoFlowControl);
    if (ok && m_rs485)
        port->setRequestToSend(false); // receive until we transmit
    if (!ok) {
        setErrorString(port->errorString());
        port->close();
        return false;
    }
    port->clear(QSerialPort::AllDirections);
    m_port = std::move(port);
    return true;
}

bool SerialTransport::close()
{
    if (!m_port)
        return true;
    m_port->clear(QSerialPort::Output);
    m_port->clear(QSerialPort::Input);
    m_port->close();
    m_port.reset();
    return true;
}

void SerialTransport::finishTransmission()
{
    // RTS must stay up until the last stop bit has left the line.
    WaitUntil([this] { return m_port->bytesToWrite() == 0 || !m_port->isOpen(); }, 1000);
#ifdef Q_OS_UNIX
    tcdrain(int(m_port->handle()));
#endif
}

bool SerialTransport::write(const char *data, qsizetype size)
{
    if (!m_port || !m_port->isOpen())
        return false;
    if (m_rs485)
        m_port->setRequestToSend(true);
    const qint64 n = m_port->write(data, size);
    if (n == size)
        m_port->flush();
    if (m_rs485) {
        if (n == size)
            finishTransmission();
        m_port->setRequestToSend(false);
    }
    return n == size;
}

qint64 SerialTransport::bytesAvailable()
{
    return m_port ? m_port->bytesAvailable() : 0;
}

qint64 SerialTransport::peek(char *data, qint64 maxSize)
{
    return m_port ? m_port->peek(data, maxSize) : 0;
}

qint64 SerialTransport::read(char *data, qint64 maxSize)
{
    return m_port ? m_port->read(data, maxSize) : 0;
}

void SerialTransport::discardInput()
{
    if (m_port)
        m_port->clear(QSerialPort::Input);
}
