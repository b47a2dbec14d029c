// The hexadecimal digit helper the definition reader and both framings share.

#include "base/HexDigit.h"

#include <QChar>
#include <QTest>

class TestHexDigit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void digits_data()
    {
        QTest::addColumn<int>("character");
        QTest::addColumn<int>("value");
        QTest::newRow("0") << int('0') << 0;
        QTest::newRow("9") << int('9') << 9;
        QTest::newRow("A") << int('A') << 10;
        QTest::newRow("F") << int('F') << 15;
        QTest::newRow("a") << int('a') << 10;
        QTest::newRow("f") << int('f') << 15;
        QTest::newRow("before 0") << int('/') << -1;
        QTest::newRow("after 9") << int(':') << -1;
        QTest::newRow("before A") << int('@') << -1;
        QTest::newRow("G") << int('G') << -1;
        QTest::newRow("before a") << int('`') << -1;
        QTest::newRow("g") << int('g') << -1;
        QTest::newRow("blank") << int(' ') << -1;
        QTest::newRow("nul") << 0 << -1;
        // Wide letters that fold to A to F in some tables are no digits.
        QTest::newRow("fullwidth A") << 0xFF21 << -1;
        QTest::newRow("Latin-1 a acute") << 0xE1 << -1;
    }
    void digits()
    {
        QFETCH(int, character);
        QFETCH(int, value);
        QCOMPARE(HexDigitValue(char32_t(character)), value);
        QCOMPARE(HexDigitValue(QChar(char16_t(character)).unicode()), value);
    }

    // A byte above 0x7F in a signed char is negative; it must not wrap
    // round onto a digit.
    void negativeCharIsNoDigit()
    {
        for (int b = 0x80; b <= 0xFF; ++b)
            QCOMPARE(HexDigitValue(char(b)), -1);
    }
};

QTEST_APPLESS_MAIN(TestHexDigit)
#include "tst_hexdigit.moc"
