/*
 * Computes the Modbus RTU CRC from a 256-entry table built at compile time, and the ASCII LRC as
 * the negated byte sum.
 */
#include "ModbusChecksums.h"

#include <array>

namespace {
constexpr std::array<quint16, 256> makeCrcTable()
{
    std::array<quint16, 256> table{};
    for (int i = 0; i < 256; ++i) {
        quint16 crc = quint16(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
        table[std::size_t(i)] = crc;
    }
    return table;
}
constexpr auto kCrcTable = makeCrcTable();
} // namespace

quint16 Crc16Modbus(const char *data, qsizetype size)
{
    quint16 crc = 0xFFFF;
    for (qsizetype i = 0; i < size; ++i)
        crc = quint16((crc >> 8) ^ kCrcTable[(crc ^ quint8(data[i])) & 0xFF]);
    return crc;
}

quint16 Crc16Modbus(const QByteArray &data)
{
    return Crc16Modbus(data.constData(), data.size());
}

quint8 LrcModbus(const QByteArray &data)
{
    quint8 sum = 0;
    for (char c : data)
        sum = quint8(sum + quint8(c));
    return quint8(-sum);
}
