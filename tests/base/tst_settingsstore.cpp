/*
 * Tests SettingsStore, which keeps text values under a backslash-separated root path and a section
 * and name. Every test builds a TestEnvironment first, so the store uses the file that
 * env.settingsFile() names. Values are written through one SettingsStore and read back through
 * another, or read straight from that INI file with QSettings. The tests cover how integers and
 * bools are parsed or fall back to the caller's default, clamping to a range, the text that writes
 * store, how backslash paths become slash-separated INI keys, and that reads never create keys.
 */
#include "TestEnvironment.h"
#include "base/SettingsStore.h"

#include <QFile>
#include <QSettings>
#include <QTest>

class TestSettingsStore : public QObject
{
    Q_OBJECT
private:
    // Puts a raw text value where the program would find it.
    static void storeRaw(const QString &section, const QString &name, const QString &text)
    {
        // WriteString stores the text as given, so rows can plant text that is not a number. The
        // root path is the same one every test reads through.
        SettingsStore reg(QStringLiteral("SOFTWARE\\ZAVO\\QZ\\SETUP"));
        reg.WriteString(section, name, text);
    }

private Q_SLOTS:
    void readsFallBackOrParse_data()
    {
        // An empty string here is ambiguous: the "empty text" row also uses it but does write it,
        // so the write column is what tells the two apart.
        QTest::addColumn<QString>("stored"); // empty: never written
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("intDefault");
        QTest::addColumn<int>("expectedInt");
        QTest::addColumn<bool>("boolDefault");
        QTest::addColumn<bool>("expectedBool");

        // With nothing stored, both reads return their defaults (7 and true).
        QTest::newRow("absent") << "" << false << 7 << 7 << true << true;
        QTest::newRow("one") << "1" << true << 7 << 1 << false << true;
        QTest::newRow("zero") << "0" << true << 7 << 0 << true << false;
        // ReadBool counts only positive integers as true: -3 gives false and 42 gives true,
        // whatever boolDefault says.
        QTest::newRow("negative is false") << "-3" << true << 7 << -3 << true << false;
        QTest::newRow("large positive is true") << "42" << true << 7 << 42 << false << true;
        // Any text that is not a plain decimal integer falls back to both defaults. That covers
        // "yes", trailing letters ("12abc"), a leading blank (" 12") and a hex prefix ("0x10").
        QTest::newRow("yes is not a number") << "yes" << true << 7 << 7 << true << true;
        QTest::newRow("surrounding text") << "12abc" << true << 7 << 7 << false << false;
        QTest::newRow("blank around") << " 12" << true << 7 << 7 << false << false;
        // A written empty string behaves like an absent value: both defaults come back.
        QTest::newRow("empty text") << "" << true << 9 << 9 << true << true;
        QTest::newRow("hex is not decimal") << "0x10" << true << 5 << 5 << false << false;
    }
    void readsFallBackOrParse()
    {
        QFETCH(QString, stored);
        QFETCH(bool, write);
        QFETCH(int, intDefault);
        QFETCH(int, expectedInt);
        QFETCH(bool, boolDefault);
        QFETCH(bool, expectedBool);
        TestEnvironment env;
        // Rows with write false leave the key absent in the fresh environment.
        if (write)
            storeRaw(QStringLiteral("PRG"), QStringLiteral("X"), stored);
        SettingsStore reg(QStringLiteral("SOFTWARE\\ZAVO\\QZ\\SETUP"));
        QCOMPARE(reg.ReadInteger(QStringLiteral("PRG"), QStringLiteral("X"), intDefault), expectedInt);
        QCOMPARE(reg.ReadBool(QStringLiteral("PRG"), QStringLiteral("X"), boolDefault), expectedBool);
    }

    void readIntegerInRange_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("expected");
        // ReadIntegerInRange takes the maximum before the minimum, then the default. For example,
        // 300 with bounds 254 and 1 comes back as 254.
        QTest::newRow("above maximum") << "300" << 254 << 1 << 254;
        QTest::newRow("below minimum") << "0" << 254 << 1 << 1;
        QTest::newRow("inside") << "17" << 254 << 1 << 17;
        // When the minimum (20) is above the maximum (10), the result 10 shows the maximum is
        // applied last.
        QTest::newRow("maximum wins when min > max") << "5" << 10 << 20 << 10;
        // "garbage" cannot be parsed, so the default 0 is used, and it is clamped too: it rises to
        // the minimum 1.
        QTest::newRow("default is clamped too") << "garbage" << 254 << 1 << 1;
    }
    void readIntegerInRange()
    {
        QFETCH(QString, stored);
        QFETCH(int, maximum);
        QFETCH(int, minimum);
        QFETCH(int, expected);
        TestEnvironment env;
        storeRaw(QStringLiteral("COM"), QStringLiteral("ADR"), stored);
        SettingsStore reg(QStringLiteral("SOFTWARE\\ZAVO\\QZ\\SETUP"));
        // The trailing 0 is the default, used only when the stored text does not parse.
        QCOMPARE(reg.ReadIntegerInRange(QStringLiteral("COM"), QStringLiteral("ADR"), maximum, minimum, 0), expected);
    }

    // Checks the raw text that writes leave in the INI file. Bools become "1" and "0", integers
    // become signed decimal text, and the store's root path and each backslash in a section become
    // slash-separated key levels.
    void writeEncodingAndKeyStructure()
    {
        TestEnvironment env;
        SettingsStore reg(QStringLiteral("SOFTWARE\\ZAVO\\QZ\\SETUP"));
        reg.WriteBool(QStringLiteral("PRG"), QStringLiteral("L1"), true);
        reg.WriteBool(QStringLiteral("PRG"), QStringLiteral("L9"), false);
        reg.WriteInteger(QStringLiteral("PRG"), QStringLiteral("NSC"), -12);
        reg.WriteString(QStringLiteral("AutomaticUpdate\\ProxySettings"), QStringLiteral("UN"), QStringLiteral("a, b"));

        // A bool written as true reads back as the integer 1.
        QCOMPARE(reg.ReadInteger(QStringLiteral("PRG"), QStringLiteral("L1"), 0), 1);

        QSettings raw(env.settingsFile(), QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("SOFTWARE/ZAVO/QZ/SETUP/PRG/L1")).toString(), QStringLiteral("1"));
        QCOMPARE(raw.value(QStringLiteral("SOFTWARE/ZAVO/QZ/SETUP/PRG/L9")).toString(), QStringLiteral("0"));
        QCOMPARE(raw.value(QStringLiteral("SOFTWARE/ZAVO/QZ/SETUP/PRG/NSC")).toString(), QStringLiteral("-12"));
        // A value containing a comma comes back as the single string it was, not split into parts.
        QCOMPARE(reg.ReadString(QStringLiteral("AutomaticUpdate\\ProxySettings"), QStringLiteral("UN"), {}),
                 QStringLiteral("a, b"));
        QVERIFY(raw.contains(QStringLiteral("SOFTWARE/ZAVO/QZ/SETUP/AutomaticUpdate/ProxySettings/UN")));
    }

    void writeIntegerText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << "25" << true << 25;
        // WriteIntegerText parses the text, clamps it to the bounds passed as 254 then 1, and
        // stores the result: 999 becomes 254 and -4 becomes 1.
        QTest::newRow("clamped high") << "999" << true << 254;
        QTest::newRow("clamped low") << "-4" << true << 1;
        // Text that is not a number, or is empty, writes nothing at all.
        QTest::newRow("not a number") << "2a" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
    }
    void writeIntegerText()
    {
        QFETCH(QString, text);
        QFETCH(bool, stored);
        QFETCH(int, expected);
        TestEnvironment env;
        SettingsStore reg(QStringLiteral("SOFTWARE\\ZAVO\\QZ\\SETUP"));
        reg.WriteIntegerText(QStringLiteral("PRG"), QStringLiteral("NSC"), 254, 1, text);
        // The default "absent" shows whether anything was stored under the key.
        QCOMPARE(reg.ReadString(QStringLiteral("PRG"), QStringLiteral("NSC"), QStringLiteral("absent")),
                 stored ? QString::number(expected) : QStringLiteral("absent"));
    }

    // Reading a missing key returns the default, and opening a missing section key fails; neither
    // one creates the path. Only after a write does OpenPathKey succeed, and ClosePathKey leaves
    // no key open.
    void readingNeverCreates()
    {
        TestEnvironment env;
        SettingsStore reg(QStringLiteral("SOFTWARE\\ZAVO\\QZ\\COM\\SETTINGS"));
        QCOMPARE(reg.ReadString(QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("d")), QStringLiteral("d"));
        // OpenPathKey works on the Section member, so the section is set directly before the call.
        reg.Section = QStringLiteral("X");
        QVERIFY(!reg.OpenPathKey());
        // The settings file may not exist at all; if it does, the unwritten path must not appear
        // in it.
        QVERIFY(!QFile::exists(env.settingsFile()) || !env.readSettingsFile().contains(QStringLiteral("COM")));
        reg.WriteString(QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("v"));
        QVERIFY(reg.OpenPathKey());
        reg.ClosePathKey();
        QVERIFY(!reg.isKeyOpen());
    }

    void pathWithTrailingBackslash()
    {
        TestEnvironment env;
        // A root path with a trailing backslash reaches the same keys as the one without it.
        SettingsStore a(QStringLiteral("SOFTWARE\\ZAVO\\QZ\\SETUP\\"));
        SettingsStore b(QStringLiteral("SOFTWARE\\ZAVO\\QZ\\SETUP"));
        a.WriteString(QStringLiteral("FHIS"), QStringLiteral("H1"), QStringLiteral("/tmp/a.QZT"));
        QCOMPARE(b.ReadString(QStringLiteral("FHIS"), QStringLiteral("H1"), {}), QStringLiteral("/tmp/a.QZT"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
