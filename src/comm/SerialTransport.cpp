/*
 * Opens and drives a serial Modbus link through QSerialPort. The constructor copies the line
 * settings once. open() opens the device, then applies baud, data bits, parity, stop bits and flow
 * control one at a time, so a failure can name the setting that was refused in the text
 * SerialOpenAdvice builds. For RS485, write() raises RTS around each frame and lowers it only once
 * the bytes have left. The read side passes calls on to the port and returns 0 while no port is
 * open.
 */
#include "SerialTransport.h"

#include "ModbusMaster.h"
#include "SerialPortProblem.h"
#include "base/Wait.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>
#include <functional>

#ifdef Q_OS_UNIX
#include <termios.h>
#endif

namespace {
// Any other value, None included, becomes no parity; parityName uses the same fallback, so the
// message names what the port was asked for.
QSerialPort::Parity toParity(ModbusParity parity)
{
    switch (parity) {
    case ModbusParity::Even:
        return QSerialPort::EvenParity;
    case ModbusParity::Mark:
        return QSerialPort::MarkParity;
    case ModbusParity::Odd:
        return QSerialPort::OddParity;
    case ModbusParity::Space:
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::NoParity;
    }
}

// Anything other than OneAndHalf or Two becomes one stop bit, as in stopBitsName.
QSerialPort::StopBits toStopBits(ModbusStopBits stopBits)
{
    switch (stopBits) {
    case ModbusStopBits::OneAndHalf:
        return QSerialPort::OneAndHalfStop;
    case ModbusStopBits::Two:
        return QSerialPort::TwoStop;
    default:
        return QSerialPort::OneStop;
    }
}

QString parityName(ModbusParity parity)
{
    switch (parity) {
    case ModbusParity::Even:
        return QStringLiteral("even parity");
    case ModbusParity::Mark:
        return QStringLiteral("mark parity");
    case ModbusParity::Odd:
        return QStringLiteral("odd parity");
    case ModbusParity::Space:
        return QStringLiteral("space parity");
    default:
        return QStringLiteral("no parity");
    }
}

QString stopBitsName(ModbusStopBits stopBits)
{
    switch (stopBits) {
    case ModbusStopBits::OneAndHalf:
        return QStringLiteral("1.5 stop bits");
    case ModbusStopBits::Two:
        return QStringLiteral("2 stop bits");
    default:
        return QStringLiteral("1 stop bit");
    }
}
} // namespace

// A non-zero dataBits wins. Zero picks 7 for the ASCII medium and 8 otherwise. open() turns every
// value except 7 into 8, so 9 would run as 8.
SerialTransport::SerialTransport(const ModbusMasterSettings &settings, int dataBits)
    : m_portName(portNameFor(settings)), m_baudRate(settings.BaudRate), m_parity(settings.Parity),
      m_stopBits(settings.StopBits), m_dataBits(dataBits ? dataBits : (settings.Medium == LinkMedium::Ascii ? 7 : 8)),
      m_rs485(settings.LineMode == ModbusLineMode::Rs485)
{}

SerialTransport::~SerialTransport()
{
    close();
}

// A trimmed PortName always wins. On Windows, number N becomes COMN. Elsewhere, N counts from 1
// through the sorted device paths: /dev/ttyUSB0 and /dev/ttyS0 sort to ttyS0 then ttyUSB0, so
// PortNumber 2 gives /dev/ttyUSB0. Zero, or a number past the list, gives an empty name, which
// open() reports as not found.
QString SerialTransport::portNameFor(const ModbusMasterSettings &settings)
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
    // Closing first lets open() be called again on a transport that is already open; on every
    // failure below, m_port stays empty.
    close();
    if (m_portName.isEmpty()) {
        setErrorString(SerialOpenAdvice(DiagnoseSerialOpen(m_portName, QSerialPort::DeviceNotFoundError, QString())));
        return false;
    }
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(m_portName);
    // The read buffer stays unlimited: a Qt-side limit below a full response
    // would hide its tail from bytesAvailable(). The driver's own queues are
    // not adjustable through QSerialPort.
    if (!port->open(QIODevice::ReadWrite)) {
        setErrorString(SerialOpenAdvice(DiagnoseSerialOpen(m_portName, port->error(), port->errorString())));
        return false;
    }
    // One setting at a time, so the message can name the one refused.
    QSerialPort *p = port.get();
    // The lambdas capture p and this by reference and run in table order; the first refusal ends
    // the loop, so the settings after it are never tried.
    const std::pair<std::function<bool()>, QString> settings[] = {
        {[&] { return p->setBaudRate(qint32(m_baudRate)); }, QStringLiteral("%1 baud").arg(m_baudRate)},
        {[&] { return p->setDataBits(m_dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8); },
         QStringLiteral("%1 data bits").arg(m_dataBits == 7 ? 7 : 8)},
        {[&] { return p->setParity(toParity(m_parity)); }, parityName(m_parity)},
        {[&] { return p->setStopBits(toStopBits(m_stopBits)); }, stopBitsName(m_stopBits)},
        {[&] { return p->setFlowControl(QSerialPort::NoFlowControl); }, QStringLiteral("no flow control")},
    };
    for (const auto &[apply, setting] : settings) {
        if (!apply()) {
            const QSerialPort::SerialPortError error = p->error();
            // A setter can fail without setting an error code; putting UnsupportedOperationError
            // in place of NoError means the diagnosis never sees NoError for a refused setting.
            setErrorString(SerialOpenAdvice(DiagnoseSerialOpen(
                m_portName, error == QSerialPort::NoError ? QSerialPort::UnsupportedOperationError : error,
                p->errorString(), setting)));
            p->close();
            return false;
        }
    }
    if (m_rs485)
        port->setRequestToSend(false); // receive until we transmit
    // Drops whatever the driver held from before this open, so the first response is not mixed
    // with old bytes.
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

// With RS485, RTS goes low on every path, even after a short write, so the bus is not left held;
// only a complete write is flushed and drained first.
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
