/*
 * Checks the Modbus checksum helpers against fixed tables of input bytes and results: Crc16Modbus
 * over RTU frame bytes and LrcModbus over ASCII frame contents, with one test row per case.
 */
#include "comm/ModbusChecksums.h"

#include <QTest>

class TestModbusChecksums : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void crc_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("crc");
        // Published examples: read 10 registers from 0x006B of slave 0x11, and the check string.
        QTest::newRow("read request") << QByteArray::fromHex("1103006b0003") << 0x8776;
        QTest::newRow("check string") << QByteArray("123456789") << 0x4B37;
        // No input leaves the CRC at its starting value 0xFFFF.
        QTest::newRow("empty") << QByteArray() << 0xFFFF;
        QTest::newRow("write single") << QByteArray::fromHex("010600010003") << 0x0B98;
    }
    void crc()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, crc);
        QCOMPARE(int(Crc16Modbus(frame)), crc);
    }

    void lrc_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("lrc");
        QTest::newRow("read request") << QByteArray::fromHex("f7031389000a") << 0x60;
        // The LRC is the two's complement of the low byte of the byte sum: FF + FF = 0x1FE, low
        // byte FE, negated 0x02.
        QTest::newRow("wraps") << QByteArray::fromHex("ffff") << 0x02;
        QTest::newRow("zero") << QByteArray() << 0x00;
    }
    void lrc()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, lrc);
        QCOMPARE(int(LrcModbus(data)), lrc);
    }
};

QTEST_GUILESS_MAIN(TestModbusChecksums)
#include "tst_modbuschecksums.moc"
