#pragma once
// Checksums shared by the Modbus master and the drive simulator.

#include <QByteArray>

// CRC-16/MODBUS (poly 0xA001 reflected, init 0xFFFF). Sent low byte first.
quint16 Crc16Modbus(const QByteArray &data);
quint16 Crc16Modbus(const char *data, qsizetype size);

// Modbus ASCII LRC: two's complement of the byte sum.
quint8 LrcModbus(const QByteArray &data);
