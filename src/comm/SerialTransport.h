#pragma once
// Serial RTU and ASCII links through QSerialPort.

#include "ModbusMaster.h"
#include "Transport.h"

#include <memory>

class QSerialPort;
struct ModbusMasterSettings;

class SerialTransport : public Transport
{
public:
    // dataBits 0 takes the medium's own: 7 for ASCII, 8 for RTU. A pty refuses
    // 7 data bits, so tests of ASCII on a pty pass 8.
    explicit SerialTransport(const ModbusMasterSettings &settings, int dataBits = 0);
    ~SerialTransport() override;

    bool open() override;
    bool close() override;
    bool write(const char *data, qsizetype size) override;
    qint64 bytesAvailable() override;
    qint64 peek(char *data, qint64 maxSize) override;
    qint64 read(char *data, qint64 maxSize) override;
    void discardInput() override;

    // The device a settings record names: PortName, else the PortNumber-th port.
    static QString portNameFor(const ModbusMasterSettings &settings);

private:
    void finishTransmission();

    QString m_portName;
    quint32 m_baudRate;
    ModbusParity m_parity;
    ModbusStopBits m_stopBits;
    int m_dataBits;
    bool m_rs485;
    std::unique_ptr<QSerialPort> m_port;
};
