/*
 * Tests the flash definition reader and loader, along with the file names and the "special
 * software" file they use. Most tests build a flash file as CR LF separated Latin-1 lines, write
 * it into a fresh test environment, and load it with LoadFlashDefinition. They then compare the
 * global parameter and signal tables, turned into text by snapshot, against the state before the
 * load. Refused files go through two paths: ReadFlashDefinition on an in-memory buffer checks the
 * fault line, and LoadFlashDefinition under a ScriptedPrompter checks the exact error prompts. Qt
 * Test runs init before every test function and data row, so each one starts from freshly built
 * startup tables.
 */
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "base/AppState.h"
#include "params/BuiltInTables.h"
#include "params/DriveModels.h"
#include "params/FlashDefinition.h"
#include "params/FlashDefinitionReader.h"
#include "params/ParameterDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <optional>

namespace {
// Tests write files under this name and load them by it; FlashFileName(21) yields the same text,
// as the flashFileName rows show.
const QString kFileName = QStringLiteral("0021.QZF");

// Every string is converted with toLatin1 and followed by CR LF, the last one included. An empty
// list gives empty bytes, so tests that need a final line without a line end append raw bytes
// after the result.
QByteArray crlf(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

// Flash number and name, then the parameter section: the next line is line 6.
QStringList withHead(const QStringList &lines)
{
    // The section header is part of the head, so appended lines are read as parameter lines with
    // the number and name already set; without them the reader reports the "must be set before
    // parameter section" faults.
    return QStringList{QStringLiteral("[FLASH NO.]"), QStringLiteral("0021"), QStringLiteral("[FLASH NAME]"),
                       QStringLiteral("Test firmware"), QStringLiteral("[FLASH PARAMETERS]")}
           + lines;
}

QStringList nameAndNumber(const QStringList &lines)
{
    return QStringList{QStringLiteral("[FLASH NO.]"), QStringLiteral("0021"), QStringLiteral("[FLASH NAME]"),
                       QStringLiteral("Test firmware")}
           + lines;
}

// A well-formed line of 18 comma-separated fields ending in ';': edit type 0 in the sixteenth
// field, limits 0 to 200, step 100 and all four values 60. Rows mutate it by character position:
// replacing position 0 changes the group letter, and position 2 is the dash.
const QString kF07 = QStringLiteral("F0-07,Frequency Upper Limit,Hz,8,60,60,60,60,0,200,100,V,V,V,V,0,R,1;");
// A list parameter: edit type 1 and maximum 4. The reader then demands a list block right after
// this line, which is why the list rows add "[LIST START]" and item lines.
const QString kF05 = QStringLiteral("F0-05,Frequency Command Source,,5,0,0,0,0,0,4,1,V,V,V,V,1,-,1;");

QString number(float v)
{
    // Nine significant digits round-trip any float, so two snapshot strings differ whenever the
    // stored floats differ.
    return QString::number(double(v), 'g', 9);
}

// Flattens all fields of a record into one '|'-joined string, so whole tables can be compared as
// string lists and a changed record shows up as a changed string.
QString describe(const ParameterRecord &r)
{
    QStringList p;
    p << number(r.pageIndex) << number(r.listNumber) << QChar::fromLatin1(r.groupLetter)
      << QChar::fromLatin1(r.subGroup) << number(r.number) << number(r.serialAddress) << r.code << r.title << r.unit
      << number(r.minimum) << number(r.maximum) << number(r.rangeStep) << number(r.editType) << number(r.spareByte)
      << QString::fromStdString(r.flashSet.to_string()) << number(r.runEditable) << number(r.sizeDependent)
      << number(r.voltageDependent) << number(r.excluded) << number(r.accessLevel)
      << QString::fromStdString(r.modelSet.to_string()) << number(r.driveValue) << number(r.defaultValue);
    // Values and mode flags are interleaved per control mode, for kControlModeCount modes.
    for (int m = 0; m < kControlModeCount; ++m)
        p << number(r.values[m]) << number(r.modeEnabled[m]);
    // List items add their text, value and per-mode flags, so a load that only changes a list
    // still alters the description.
    for (const ListItem &item : r.listItems) {
        p << item.text << number(item.value);
        for (quint8 flag : item.modeEnabled)
            p << number(flag);
    }
    return p.join(QLatin1Char('|'));
}

// The parameter table comes first, then the signal table, so a snapshot index below the parameter
// count names a parameter record and larger indices name signals in order.
QStringList snapshot()
{
    QStringList all;
    for (const ParameterRecord &r : parameterDatabase().ParameterTable)
        all << describe(r);
    for (const ParameterRecord &r : parameterDatabase().SignalTable)
        all << describe(r);
    return all;
}

// Linear search by code that returns a reference into the global database, so a later load changes
// what the reference shows. Table codes carry no dash: the file line F0-07 updates the record
// found as F07. A missing code stops the whole test run through qFatal.
ParameterRecord &param(const QString &code)
{
    for (ParameterRecord &r : parameterDatabase().ParameterTable) {
        if (r.code == code)
            return r;
    }
    qFatal("no parameter %s", qPrintable(code));
}

// Signals are matched by sub-group character and number, so the file line U1-07 is found as ('1',
// 7).
ParameterRecord &signalRecord(char subGroup, int n)
{
    for (ParameterRecord &r : parameterDatabase().SignalTable) {
        if (r.subGroup == subGroup && r.number == n)
            return r;
    }
    qFatal("no signal %c%d", subGroup, n);
}

// Sets bits first through 255, so indexesFrom(8) has 248 bits set; tests compare flash sets
// against it.
IndexSet indexesFrom(int first)
{
    IndexSet s;
    for (int i = first; i < 256; ++i)
        s.set(size_t(i));
    return s;
}

// Runs only the reader against the current tables, with no file, prompt or table update, and
// returns the result so tests can inspect ok() and the error line.
FlashReadResult readBytes(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const ParameterDatabase &db = parameterDatabase();
    return ReadFlashDefinition(buffer, db.ParameterTable, db.SignalTable);
}

// Hands out its bytes, then fails as a disk would.
class FailingDevice : public QIODevice
{
public:
    // Opens itself at once so the reader can read without further setup.
    explicit FailingDevice(const QByteArray &good) : m_good(good) { open(QIODevice::ReadOnly); }
    // Reports 1000 bytes more than it holds, so a reader that trusts size() expects data after the
    // good bytes and meets the failure.
    qint64 size() const override { return m_good.size() + 1000; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Once the good bytes are used up, reads return -1, which QIODevice treats as a read
        // error, not as end of data.
        if (m_offset >= m_good.size())
            return -1;
        // The copy is clamped to the bytes left: with 10 good bytes, an offset of 8 and maxSize
        // 4096, n is 2.
        const qint64 n = std::min<qint64>(maxSize, m_good.size() - m_offset);
        memcpy(data, m_good.constData() + m_offset, size_t(n));
        m_offset += n;
        return n;
    }
    // Writes always fail; the device is opened read-only anyway.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_good;
    qint64 m_offset = 0;
};

// Item codes are two-digit hexadecimal and the whole line is upper-cased: code 10 gives "0A-ITEM
// 10,V,V,V,V;". The codes ascend, so only the item count can trip the reader; 70 items load and 71
// are refused.
QStringList listOfItems(int count)
{
    QStringList items;
    for (int code = 0; code < count; ++code)
        items << QStringLiteral("%1-Item %2,V,V,V,V;").arg(code, 2, 16, QLatin1Char('0')).arg(code).toUpper();
    return items;
}
} // namespace

// m_env is optional so init can build a new environment for every test and cleanup can destroy it.
class TestFlashDefinition : public QObject
{
    Q_OBJECT
    std::optional<TestEnvironment> m_env;

    // QVERIFY and QCOMPARE return from writeFile only, so the calling test continues after a
    // failed write, though the failure is recorded.
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_env->path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

private Q_SLOTS:
    void init()
    {
        // A fresh environment comes first, then the startup tables are rebuilt. The rows below
        // that expect F07 values of 60 rely on this reset state.
        m_env.emplace();
        BuildStartupTables();
    }
    // Destroying the environment after each test keeps files from one test out of the next.
    void cleanup() { m_env.reset(); }

    // The number is zero-padded to at least four digits, and 65535 keeps all five.
    void flashFileName_data()
    {
        QTest::addColumn<int>("flashNumber");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "0000.QZF";
        QTest::newRow("9") << 9 << "0009.QZF";
        QTest::newRow("10") << 10 << "0010.QZF";
        QTest::newRow("21") << 21 << "0021.QZF";
        QTest::newRow("99") << 99 << "0099.QZF";
        QTest::newRow("100") << 100 << "0100.QZF";
        QTest::newRow("999") << 999 << "0999.QZF";
        QTest::newRow("1000") << 1000 << "1000.QZF";
        QTest::newRow("1234") << 1234 << "1234.QZF";
        QTest::newRow("65535") << 65535 << "65535.QZF";
    }
    void flashFileName()
    {
        QFETCH(int, flashNumber);
        QFETCH(QString, name);
        QCOMPARE(FlashFileName(quint16(flashNumber)), name);
    }

    // Below 10 the result has four zeros before the dot (5 gives "0000.5"); from 10 up, the number
    // is padded to four digits and the dot goes before the last one (21 gives "002.1", 1234 gives
    // "123.4").
    void flashEntryName_data()
    {
        QTest::addColumn<int>("flashNumber");
        QTest::addColumn<QString>("name");
        QTest::newRow("5") << 5 << "0000.5 Software";
        QTest::newRow("9") << 9 << "0000.9 Software";
        QTest::newRow("21") << 21 << "002.1 Software";
        QTest::newRow("99") << 99 << "009.9 Software";
        QTest::newRow("100") << 100 << "010.0 Software";
        QTest::newRow("999") << 999 << "099.9 Software";
        QTest::newRow("1234") << 1234 << "123.4 Software";
    }
    void flashEntryName()
    {
        QFETCH(int, flashNumber);
        QFETCH(QString, name);
        QCOMPARE(FlashEntryName(quint16(flashNumber)), name);
    }

    // Loads the complete fixture file and checks field by field what it changes. Copies of F07 and
    // F43 are taken before the load so fields the file does not carry can be compared with their
    // earlier values.
    void completeFileChangesTheTables()
    {
        QFile fixture(fixturePath(QStringLiteral("flash/0021.QZF")));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        writeFile(kFileName, fixture.readAll());
        const QStringList before = snapshot();
        const ParameterRecord oldF07 = param(QStringLiteral("F07"));
        const ParameterRecord oldF43 = param(QStringLiteral("F43"));

        // Nothing is scripted, so the load is expected to succeed without asking anything.
        ScriptedPrompter prompts;
        QVERIFY(LoadFlashDefinition(kFileName));
        VERIFY_PROMPTS_DONE(prompts);

        const ParameterRecord &f07 = param(QStringLiteral("F07"));
        QCOMPARE(f07.title, QStringLiteral("Maximum Output Frequency"));
        QCOMPARE(f07.unit, QStringLiteral("Hz"));
        QCOMPARE(f07.serialAddress, quint16(8));
        // The default line after the redefinition is checked against the new maximum.
        QCOMPARE(f07.values, (std::array<float, 4>{300, 300, 300, 300}));
        QCOMPARE(f07.minimum, 0.0f);
        QCOMPARE(f07.maximum, 400.0f);
        QCOMPARE(f07.rangeStep, 100.0f);
        QCOMPARE(f07.modeEnabled, (std::array<quint8, 4>{1, 1, 1, 1}));
        QCOMPARE(f07.runEditable, quint8(1));
        // The flash set of F07 after the load covers bits 8 through 255.
        QCOMPARE(f07.flashSet, indexesFrom(8));
        // What the line does not carry stays.
        QCOMPARE(f07.listNumber, oldF07.listNumber);
        QCOMPARE(f07.pageIndex, oldF07.pageIndex);
        QCOMPARE(f07.code, QStringLiteral("F07"));
        QCOMPARE(f07.driveValue, oldF07.driveValue);
        QCOMPARE(f07.defaultValue, oldF07.defaultValue);

        QCOMPARE(param(QStringLiteral("F08")).values, (std::array<float, 4>{5, 5, 5, 5}));
        QCOMPARE(param(QStringLiteral("F08")).flashSet, fullIndexSet());

        const ParameterRecord &f05 = param(QStringLiteral("F05"));
        QCOMPARE(f05.editType, quint8(1));
        // Mode values and the new maximum of 10 come from the file. The third item's code 0A is
        // 10, which the old maximum of 4 would refuse, as the "item 0A" refused row shows.
        QCOMPARE(f05.values, (std::array<float, 4>{1, 1, 1, 10}));
        QCOMPARE(f05.maximum, 10.0f);
        QCOMPARE(f05.modeEnabled, (std::array<quint8, 4>{1, 1, 1, 0}));
        QCOMPARE(f05.runEditable, quint8(0));
        QCOMPARE(f05.listItems.size(), 3);
        QCOMPARE(f05.listItems[0].text, QStringLiteral("00-Keypad"));
        // Item texts keep the code and separator as written; the ':' in "01:Analog input" passes
        // where a blank would be refused.
        QCOMPARE(f05.listItems[1].text, QStringLiteral("01:Analog input"));
        QCOMPARE(f05.listItems[2].text, QStringLiteral("0A-Serial link"));
        QCOMPARE(f05.listItems[2].modeEnabled, (std::array<quint8, 4>{1, 1, 0, 1}));
        // The item codes 00, 01 and 0A do not land in value, which stays 0 for all three items.
        for (const ListItem &item : f05.listItems)
            QCOMPARE(item.value, quint16(0));

        const ParameterRecord &c02 = param(QStringLiteral("C02"));
        QCOMPARE(c02.values, (std::array<float, 4>{1000000, 150, 150, 150}));
        QCOMPARE(c02.minimum, -1000000.0f);
        QCOMPARE(c02.maximum, 1000000.0f);
        QCOMPARE(c02.modeEnabled, (std::array<quint8, 4>{1, 0, 1, 0}));
        QCOMPARE(c02.spareByte, quint8(2));

        const ParameterRecord &f43 = param(QStringLiteral("F43"));
        QCOMPARE(f43.values, (std::array<float, 4>{-999995, -999995, -999995, -999995}));
        QCOMPARE(f43.minimum, -999999.0f);
        QCOMPARE(f43.maximum, 999989.0f);
        QCOMPARE(f43.sizeDependent, oldF43.sizeDependent);

        const ParameterRecord &u102 = signalRecord('1', 2);
        QCOMPARE(u102.title, QStringLiteral("Output Frequency"));
        QCOMPARE(u102.editType, quint8(4));
        QCOMPARE(u102.maximum, 400.0f);
        QCOMPARE(u102.flashSet, indexesFrom(5));

        // The serial reference values come from the fixture's serial section; limitsGiven shows
        // the file supplied limits.
        const SerialReference &serial = serialReference();
        QCOMPARE(serial.referenceUnit, QStringLiteral("kHz"));
        QCOMPARE(serial.referenceMaximum, quint16(500));
        QCOMPARE(serial.referenceMinimum, quint16(10));
        QCOMPARE(serial.referenceStep, quint16(10));
        QVERIFY(serial.limitsGiven);

        // Nothing else moved: the skipped U1-03 line and "MOTOR 2 SELECT" included.
        const QStringList after = snapshot();
        // Indices into the snapshot list (parameters first, then signals) that the fixture may
        // change. Every other entry must match its earlier text exactly, which covers lines the
        // reader skips.
        const QSet<int> changed = {4, 6, 7, 42, 54, 108 + 2};
        for (int i = 0; i < before.size(); ++i) {
            if (!changed.contains(i))
                QVERIFY2(after[i] == before[i], qPrintable(QStringLiteral("record %1 changed").arg(i)));
        }
    }

    // messages holds prompt texts without the leading file name, and line is the fault line the
    // reader reports. It is 0 for faults found only at the end of the file, such as a missing name
    // or an unclosed list.
    void refusedFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("line");

        // The texts are compared character for character with the prompts, so their spelling must
        // stay as written here.
        const QString tooMany = QStringLiteral(" To many variables in Parameter line %1 Error, flash file not loaded!");
        const QString tooFew = QStringLiteral(" To few variables in Parameter line %1 Error, flash file not loaded!");
        const QString unknownLine = QStringLiteral(" Unknown Parameter line : %1, flash file not loaded!");
        const QString notInRange = QStringLiteral(" Default value not in range in Line : %1, flash file not loaded!");
        const QString unknownType = QStringLiteral(" Unknown Type specified in Line : %1, flash file not loaded!");

        QTest::newRow("no flash name") << crlf({"[FLASH NO.]", "0021"})
                                       << QStringList{" FLASH NAME INFORMATION MISSING! flash file not loaded!"} << 0;
        QTest::newRow("no flash number") << crlf({"[FLASH NAME]", "Test"})
                                         << QStringList{" Firmware Version MISSING! flash file not loaded!"} << 0;
        // A name of blanks alone counts as missing, so the name is trimmed before the check.
        QTest::newRow("name line empty") << crlf({"[FLASH NO.]", "21", "[FLASH NAME]", "   "})
                                         << QStringList{" FLASH NAME INFORMATION MISSING! flash file not loaded!"} << 0;
        QTest::newRow("parameters before flash number")
            << crlf({"[FLASH NAME]", "Test", "[FLASH PARAMETERS]", "[FLASH NO.]", "0021"})
            << QStringList{" Firmware Version Information must be set before parameter section!, flash file not "
                           "loaded!"}
            << 3;
        QTest::newRow("parameters before flash name")
            << crlf({"[FLASH NO.]", "0021", "[FLASH PARAMETERS]"})
            << QStringList{" FLASH NAME Information must be set before parameter section!, flash file not loaded!"}
            << 3;
        // Both faults come from one load, in this order: the number message first, then the name
        // message.
        QTest::newRow("parameters before both")
            << crlf({"; nothing yet", "[FLASH PARAMETERS]"})
            << QStringList{" Firmware Version Information must be set before parameter section!, flash file not "
                           "loaded!",
                           " FLASH NAME Information must be set before parameter section!, flash file not loaded!"}
            << 2;
        QTest::newRow("seven digits") << crlf({"[FLASH NO.]", "0000021"})
                                      << QStringList{" FLASH NO. line Error, flash file not loaded!"} << 2;
        QTest::newRow("seven digits with blanks") << crlf({"[FLASH NO.]", "", "000 00 21"})
                                                  << QStringList{" FLASH NO. line Error, flash file not loaded!"} << 3;
        // Inside the parameter section a lower-case header is not a header; it falls through as an
        // unknown parameter line.
        QTest::newRow("lower-case header in parameters")
            << crlf(withHead({"[flash monitor]"})) << QStringList{unknownLine.arg(6)} << 6;
        // Only known group letters and a dash in the third position identify a parameter line;
        // both mutations leave an unknown line.
        QTest::newRow("group letter G") << crlf(withHead({QString(kF07).replace(0, 1, QStringLiteral("G"))}))
                                        << QStringList{unknownLine.arg(6)} << 6;
        QTest::newRow("no dash") << crlf(withHead({QString(kF07).replace(2, 1, QStringLiteral("_"))}))
                                 << QStringList{unknownLine.arg(6)} << 6;
        // Nineteen fields are too many and seventeen too few. An empty eighteenth field counts as
        // missing.
        QTest::newRow("too many fields") << crlf(withHead({"F0-07,T,Hz,8,60,60,60,60,0,200,100,V,V,V,V,0,R,1,9;"}))
                                         << QStringList{tooMany.arg(6)} << 6;
        QTest::newRow("seventeen fields")
            << crlf(withHead({"F0-07,T,Hz,8,60,60,60,60,0,200,100,V,V,V,V,0,R;"})) << QStringList{tooFew.arg(6)} << 6;
        QTest::newRow("empty last field")
            << crlf(withHead({"F0-07,T,Hz,8,60,60,60,60,0,200,100,V,V,V,V,0,R,;"})) << QStringList{tooFew.arg(6)} << 6;
        // A ';' ends the line, so fields after it are not counted; the line then has only eight.
        QTest::newRow("';' before the last field")
            << crlf(withHead({"F0-07,T,Hz,8,60,60,60,60;0,200,100,V,V,V,V,0,R,1"})) << QStringList{tooFew.arg(6)} << 6;
        // The edit type field must agree with the table record: F0-05 is a list and may not be
        // given type 0, while F0-07 is not a list and may not be given type 1.
        QTest::newRow("list parameter given as number")
            << crlf(withHead({"F0-05,T,,5,0,0,0,0,0,4,1,V,V,V,V,0,-,1;"}))
            << QStringList{" Parameter is a Drop Down List in line : 6, flash file not loaded!"} << 6;
        QTest::newRow("number given as list")
            << crlf(withHead({"F0-07,T,Hz,8,60,60,60,60,0,200,100,V,V,V,V,1,R,1;"}))
            << QStringList{" Parameter is not a Drop Down List in line : 6, flash file not loaded!"} << 6;
        // A minimum above the maximum fails the range check, like the limits in the next rows.
        QTest::newRow("minimum above maximum")
            << crlf(withHead({"F0-07,T,Hz,8,60,60,60,60,201,200,100,V,V,V,V,0,R,1;"}))
            << QStringList{" Range check Error in line : 6, flash file not loaded!"} << 6;
        // Limits whose register words cannot fit 16 bits would wrap on the way to the drive.
        QTest::newRow("maximum beyond a register")
            << crlf(withHead({"F0-07,T,Hz,8,60,60,60,60,0,65535,10,V,V,V,V,0,R,1;"}))
            << QStringList{" Range check Error in line : 6, flash file not loaded!"} << 6;
        QTest::newRow("maximum far beyond a register")
            << crlf(withHead({"F0-07,T,Hz,8,60,60,60,60,0,99999999999,1,V,V,V,V,0,R,1;"}))
            << QStringList{" Range check Error in line : 6, flash file not loaded!"} << 6;
        QTest::newRow("signed range beyond a register")
            << crlf(withHead({"F0-07,T,Hz,8,60,60,60,60,-400,400,100,V,V,V,V,0,R,1;"}))
            << QStringList{" Range check Error in line : 6, flash file not loaded!"} << 6;
        // Steps 5, 0 and the token INVRSTEP are refused with the default-range message, while a
        // step of 10.4 is accepted and rounded to 10 in acceptedLines.
        QTest::newRow("step 5") << crlf(withHead({"F0-07,T,Hz,8,60,60,60,60,0,200,5,V,V,V,V,0,R,1;"}))
                                << QStringList{notInRange.arg(6)} << 6;
        QTest::newRow("step 0") << crlf(withHead({"F0-07,T,Hz,8,60,60,60,60,0,200,0,V,V,V,V,0,R,1;"}))
                                << QStringList{notInRange.arg(6)} << 6;
        QTest::newRow("INVRSTEP") << crlf(withHead({"F0-07,T,Hz,8,60,60,60,60,0,200,INVRSTEP,V,V,V,V,0,R,1;"}))
                                  << QStringList{notInRange.arg(6)} << 6;
        // Each value column is checked against the limits; here only the fourth, 200.5, is above
        // 200.
        QTest::newRow("FLPG value above maximum")
            << crlf(withHead({"F0-07,T,Hz,8,60,60,60,200.5,0,200,100,V,V,V,V,0,R,1;"}))
            << QStringList{notInRange.arg(6)} << 6;
        // MAXINPV08 as a value is stored as the code 1000000, which lies outside 0 to 200;
        // tokensStoreCodes widens the limits to avoid this.
        QTest::newRow("value token outside plain limits")
            << crlf(withHead({"F0-07,T,Hz,8,MAXINPV08,60,60,60,0,200,100,V,V,V,V,0,R,1;"}))
            << QStringList{notInRange.arg(6)} << 6;
        // Edit type 2 is refused for group P before the missing record is noticed; with a list
        // type, the next row gets as far as the unknown-parameter fault.
        QTest::newRow("edit type 2 in group P")
            << crlf(withHead({"P0-01,T,Hz,8,1,1,1,1,0,200,1,V,V,V,V,2,R,1;"})) << QStringList{unknownType.arg(6)} << 6;
        QTest::newRow("unknown parameter")
            << crlf(withHead({"F0-99,T,Hz,8,1,1,1,1,0,200,1,V,V,V,V,0,R,1;"}))
            << QStringList{" UNKNOWN PARAMETER : LIST F0-99! flash file not loaded!"} << 6;
        // The message shows the code upper-cased, C0-99 for the line c0-99.
        QTest::newRow("unknown parameter, lower case")
            << crlf(withHead({"c0-99,T,Hz,8,1,1,1,1,0,200,1,V,V,V,V,0,R,1;"}))
            << QStringList{" UNKNOWN PARAMETER : LIST C0-99! flash file not loaded!"} << 6;
        QTest::newRow("group P has no records")
            << crlf(
                   withHead({"P0-05,T,,5,0,0,0,0,0,4,1,V,V,V,V,1,-,1;", "[LIST START]", "00-A,V,V,V,V;", "[LIST END]"}))
            << QStringList{" UNKNOWN PARAMETER : LIST P0-05! flash file not loaded!"} << 6;

        // Default lines.
        QTest::newRow("default out of range") << crlf(nameAndNumber({"[DEFAULT PARAMETERS]", "F0-05,10,10,10,10"}))
                                              << QStringList{notInRange.arg(6)} << 6;
        QTest::newRow("default line without identification")
            << crlf(nameAndNumber({"[DEFAULT PARAMETERS]", "XX-07,100,0,0,0"})) << QStringList{unknownLine.arg(6)} << 6;
        // A default line needs exactly a code and four values: six fields are too many and four
        // too few.
        QTest::newRow("default line with six fields")
            << crlf(nameAndNumber({"[DEFAULT PARAMETERS]", "F0-07,10,10,10,10,10"})) << QStringList{tooMany.arg(6)}
            << 6;
        QTest::newRow("default line with four fields")
            << crlf(nameAndNumber({"[DEFAULT PARAMETERS]", "F0-07,100,100,100"})) << QStringList{tooFew.arg(6)} << 6;

        // List blocks.
        QTest::newRow("list parameter as the last line")
            << crlf(withHead({kF05})) << QStringList{" Unexpected end of flash file! flash file not loaded"} << 0;
        QTest::newRow("list parameter as the last line, no line end")
            << crlf(withHead({})) + kF05.toLatin1()
            << QStringList{" Unexpected end of flash file! flash file not loaded"} << 0;
        QTest::newRow("list header missing")
            << crlf(withHead({kF05, "00-Keypad,V,V,V,V;"}))
            << QStringList{" LIST HEADER DOES NOT MATCH : LIST F0-05 flash file not loaded!"} << 7;
        QTest::newRow("list header with a trailing blank")
            << crlf(withHead({kF05, "[LIST START] "}))
            << QStringList{" LIST HEADER DOES NOT MATCH : LIST F0-05 flash file not loaded!"} << 7;
        QTest::newRow("list end missing") << crlf(withHead({kF05, "[LIST START]", "00-Keypad,V,V,V,V;"}))
                                          << QStringList{" Unexpected end of flash file! flash file not loaded!"} << 0;
        QTest::newRow("item too short") << crlf(withHead({kF05, "[LIST START]", "0-"}))
                                        << QStringList{" LIST ITEM ERROR : LIST F0-05! Flash file not loaded!"} << 8;
        QTest::newRow("empty item line") << crlf(withHead({kF05, "[LIST START]", ""}))
                                         << QStringList{" LIST ITEM ERROR : LIST F0-05! Flash file not loaded!"} << 8;
        // The code must be two hexadecimal digits and the third character may not be a blank.
        QTest::newRow("item code not hexadecimal")
            << crlf(withHead({kF05, "[LIST START]", "0G-Keypad,V,V,V,V;"}))
            << QStringList{" LIST ITEM IDENTIFICATION ERROR : LIST F0-05! flash file not loaded!"} << 8;
        QTest::newRow("item separator blank")
            << crlf(withHead({kF05, "[LIST START]", "00 Keypad,V,V,V,V;"}))
            << QStringList{" LIST ITEM IDENTIFICATION ERROR : LIST F0-05! flash file not loaded!"} << 8;
        QTest::newRow("items 00, 02, 01")
            << crlf(withHead({kF05, "[LIST START]", "00-A,V,V,V,V;", "02-B,V,V,V,V;", "01-C,V,V,V,V;", "[LIST END]"}))
            << QStringList{" LIST ERROR, NOT IN ASCENDING ORDER! : LIST F0-05! Flash file not loaded!"} << 10;
        QTest::newRow("item code twice")
            << crlf(withHead({kF05, "[LIST START]", "00-A,V,V,V,V;", "00-B,V,V,V,V;", "[LIST END]"}))
            << QStringList{" LIST ERROR, NOT IN ASCENDING ORDER! : LIST F0-05! Flash file not loaded!"} << 9;
        // Codes are read as hexadecimal, so 0A is 10, above the maximum of 4. The next row shows
        // codes below the minimum are refused too.
        QTest::newRow("item 0A read as 10, above maximum 4")
            << crlf(withHead({kF05, "[LIST START]", "00-A,V,V,V,V;", "0A-B,V,V,V,V;", "[LIST END]"}))
            << QStringList{" LIST ERROR, LIST ITEM NOT IN SPECIFIED RANGE! : LIST F0-05! Flash file not loaded!"} << 9;
        QTest::newRow("item below minimum")
            << crlf(
                   withHead({"F0-05,T,,5,1,1,1,1,1,4,1,V,V,V,V,1,-,1;", "[LIST START]", "00-A,V,V,V,V;", "[LIST END]"}))
            << QStringList{" LIST ERROR, LIST ITEM NOT IN SPECIFIED RANGE! : LIST F0-05! Flash file not loaded!"} << 8;
        // An item needs ';' and five non-empty fields. These messages lack the "not loaded" suffix
        // but are still matched verbatim.
        QTest::newRow("item without ';'") << crlf(withHead({kF05, "[LIST START]", "00-Keypad,V,V,V,V", "[LIST END]"}))
                                          << QStringList{" LIST ITEM ERROR : LIST F0-05!"} << 8;
        QTest::newRow("item with four fields")
            << crlf(withHead({kF05, "[LIST START]", "00-Keypad,V,V,V;", "[LIST END]"}))
            << QStringList{" LIST ITEM ERROR : LIST F0-05!"} << 8;
        QTest::newRow("item with empty fifth field")
            << crlf(withHead({kF05, "[LIST START]", "00-Keypad,V,V,V,;", "[LIST END]"}))
            << QStringList{" LIST ITEM ERROR : LIST F0-05!"} << 8;
        QTest::newRow("71 items") << crlf(
            withHead(QStringList{"F0-05,T,,5,0,0,0,0,0,255,1,V,V,V,V,1,-,1;", "[LIST START]"} + listOfItems(71)
                     + QStringList{"[LIST END]"}))
                                  << QStringList{" MAX. NUMBER OF ITEMS EXCEEDED : LIST F0-05! flash file not loaded!"}
                                  << 78;
        QTest::newRow("no items") << crlf(withHead({kF05, "[LIST START]", "[LIST END]"}))
                                  << QStringList{" LIST CONTAINS NO ITEMS : LIST F0-05 flash file not loaded!"} << 8;
        QTest::newRow("default not in list")
            << crlf(withHead({"F0-05,T,,5,3,3,3,3,0,4,1,V,V,V,V,1,-,1;", "[LIST START]", "00-A,V,V,V,V;",
                              "01-B,V,V,V,V;", "[LIST END]"}))
            << QStringList{" DEFAULT VALUE NOT IN LIST : LIST F0-05!"} << 10;
        // Default 1 matches item 01, but that item is offered in no column. Compare the accepted
        // row where the default 1 stands in the fourth column and item 01 is offered only there.
        QTest::newRow("default only where the item is not offered")
            << crlf(withHead({"F0-05,T,,5,1,1,1,1,0,4,1,V,V,V,V,1,-,1;", "[LIST START]", "00-A,V,V,V,V;",
                              "01-B,-,-,-,-;", "[LIST END]"}))
            << QStringList{" DEFAULT VALUE NOT IN LIST : LIST F0-05!"} << 10;

        // Monitor lines.
        const QString monitor = QStringLiteral("[FLASH MONITOR]");
        // U1-06 has a valid shape but no record, so it gets the monitor message. U1-45, U1-00 and
        // U0-01 are not read as monitor lines at all.
        QTest::newRow("U1-06") << crlf(nameAndNumber({monitor, "U1-06,T,Hz,243,0,0,0,0,0,400,100,V,V,V,V,4,-,1;"}))
                               << QStringList{" UNKNOWN MONITOR PARAMETER : LIST U1-06! flash file not loaded!"} << 6;
        QTest::newRow("U1-45") << crlf(nameAndNumber({monitor, "U1-45,T,Hz,243,0,0,0,0,0,400,100,V,V,V,V,4,-,1;"}))
                               << QStringList{unknownLine.arg(6)} << 6;
        QTest::newRow("U1-00") << crlf(nameAndNumber({monitor, "U1-00,T,Hz,243,0,0,0,0,0,400,100,V,V,V,V,4,-,1;"}))
                               << QStringList{unknownLine.arg(6)} << 6;
        QTest::newRow("U0-01") << crlf(nameAndNumber({monitor, "U0-01,T,,241,0,0,0,0,0,255,1,V,V,V,V,0,-,1;"}))
                               << QStringList{unknownLine.arg(6)} << 6;
        QTest::newRow("short monitor line")
            << crlf(nameAndNumber({monitor, "x"})) << QStringList{unknownLine.arg(6)} << 6;
        // Monitor lines use the same edit type, range and step checks as parameter lines.
        QTest::newRow("monitor edit type 2")
            << crlf(nameAndNumber({monitor, "U1-02,T,Hz,243,0,0,0,0,0,400,100,V,V,V,V,2,-,1;"}))
            << QStringList{unknownType.arg(6)} << 6;
        QTest::newRow("monitor minimum above maximum")
            << crlf(nameAndNumber({monitor, "U1-02,T,Hz,243,0,0,0,0,500,400,100,V,V,V,V,4,-,1;"}))
            << QStringList{" Range check Error in line : 6, flash file not loaded!"} << 6;
        QTest::newRow("monitor step 3") << crlf(
            nameAndNumber({monitor, "U1-02,T,Hz,243,0,0,0,0,0,400,3,V,V,V,V,4,-,1;"}))
                                        << QStringList{notInRange.arg(6)} << 6;
        QTest::newRow("monitor line with 17 fields")
            << crlf(nameAndNumber({monitor, "U1-02,T,Hz,243,0,0,0,0,0,400,100,V,V,V,V,4,-;"}))
            << QStringList{tooFew.arg(6)} << 6;

        // Serial reference settings, checked at the end.
        const QString serial = QStringLiteral("[SERIAL ADDRESS]");
        QTest::newRow("serial max 200 below min 300")
            << crlf(nameAndNumber({serial, "H200", "L300"}))
            << QStringList{" Serial max < Serial min! flash file not loaded!"} << 0;
        // The serial step must be 1, 10, 100, 1000 or 10000; a lower-case p is read as the step
        // prefix too.
        QTest::newRow("serial step 50") << crlf(nameAndNumber(
            {serial, "P50"})) << QStringList{" Serial ref. step wrong 1,10,100,1000,10000! flash file not loaded!"}
                                        << 0;
        QTest::newRow("serial step 0") << crlf(nameAndNumber({serial, "p0"}))
                                       << QStringList{" Serial ref. step = 0! flash file not loaded!"} << 0;
        // An unreadable step leaves 0, and a later valid maximum does not save the file.
        QTest::newRow("invalid step, then a valid maximum")
            << crlf(nameAndNumber({serial, "Pxyz", "H400"}))
            << QStringList{" Serial ref. step = 0! flash file not loaded!"} << 0;

        // Faults on the last line are faults all the same.
        QTest::newRow("fault on the last line")
            << crlf(withHead({kF07, "F0-99"})) + "Z0-01,T,Hz,8,1,1,1,1,0,2,1,V,V,V,V,0,R,1;"
            << QStringList{unknownLine.arg(8)} << 8;
        QTest::newRow("fault on the last line, line ended")
            << crlf(withHead({kF07, "F0-08,T,Hz,9,0,0,0,0,0,200,100,V,V,V,V,0,R,1,1;"})) << QStringList{tooMany.arg(7)}
            << 7;
    }
    // A refused file must fail in the reader with the expected line and no parsed records. Loading
    // it must show exactly the scripted error prompts and leave the tables untouched.
    void refusedFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, messages);
        QFETCH(int, line);

        const FlashReadResult read = readBytes(content);
        QVERIFY(!read.ok());
        QCOMPARE(read.error->line, line);
        // On failure the reader returns no parameters or signal records, not the part read before
        // the fault.
        QVERIFY(read.definition.parameters.empty());
        QVERIFY(read.definition.signalRecords.empty());

        writeFile(kFileName, content);
        const QStringList before = snapshot();
        {
            ScriptedPrompter prompts;
            for (const QString &m : messages)
                prompts.expect(kFileName + m, Ok, PromptKind::Error, Ok);
            QVERIFY(!LoadFlashDefinition(kFileName));
            VERIFY_PROMPTS_DONE(prompts);
        }
        // An unchanged snapshot shows the failed load did not partly apply lines read before the
        // fault.
        QCOMPARE(snapshot(), before);
    }

    // field picks which property the test checks. expected is a float for all rows and also
    // carries counts and text lengths.
    void acceptedLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("field");
        QTest::addColumn<float>("expected");

        QTest::newRow("default line for an existing parameter")
            << crlf(nameAndNumber({"[DEFAULT PARAMETERS]", "F0-07,10,10,10,10"})) << "F07"
            << "values" << 10.0f;
        // The name section keeps the case, so the lower-case header needs another section before it.
        QTest::newRow("default line in lower case")
            << crlf(nameAndNumber({"[CASE TITLE]", "[default parameters]", "f0-05,2,2,2,02"})) << "F05"
            << "values" << 2.0f;
        // "F0-07,1,1,1,1" is 13 characters and is skipped, so F07 keeps 60, while the 17-character
        // line in the first row is applied.
        QTest::newRow("default line of 13 characters is ignored")
            << crlf(nameAndNumber({"[DEFAULT PARAMETERS]", "F0-07,1,1,1,1"})) << "F07"
            << "values" << 60.0f;
        // P0-07 values of 999 are neither refused nor applied to F07.
        QTest::newRow("default line for group P is not checked")
            << crlf(nameAndNumber({"[DEFAULT PARAMETERS]", "P0-07,999,999,999,999"})) << "F07"
            << "values" << 60.0f;
        // Text after ';' may even hold commas without adding fields.
        QTest::newRow("text after ';' is ignored")
            << crlf(withHead({"F0-07,T,Hz,8,70,70,70,70,0,200,100,V,V,V,V,0,R,1; note, with, commas"})) << "F07"
            << "values" << 70.0f;
        QTest::newRow("line without ';'")
            << crlf(withHead({"F0-07,T,Hz,8,70,70,70,70,0,200,100,V,V,V,V,0,R,1"})) << "F07"
            << "values" << 70.0f;
        // Plain LF line ends are read like CR LF.
        QTest::newRow("LF line ends") << QByteArray("[FLASH NO.]\n21\n[FLASH NAME]\nT\n[FLASH PARAMETERS]\n")
                                             + "F0-07,T,Hz,8,70,70,70,70,0,200,100,V,V,V,V,0,R,1;\n"
                                      << "F07"
                                      << "values" << 70.0f;
        QTest::newRow("last line without line end")
            << crlf(withHead({})) + "F0-07,T,Hz,8,70,70,70,70,0,200,100,V,V,V,V,0,R,1;"
            << "F07"
            << "values" << 70.0f;
        // A step of 10.4 is stored as 10.
        QTest::newRow("step rounded to a power of ten")
            << crlf(withHead({"F0-07,T,Hz,8,70,70,70,70,0,200,10.4,V,V,V,V,0,R,1;"})) << "F07"
            << "step" << 10.0f;
        // Infinite limits are stored as 0; the check for this row tests the minimum too.
        QTest::newRow("infinite limits read as 0")
            << crlf(withHead({"F0-07,T,Hz,8,0,0,0,0,-inf,inf,1,V,V,V,V,0,R,1;"})) << "F07"
            << "maximum" << 0.0f;
        // NaN, and 1e39 (beyond float range), are both stored as 0.
        QTest::newRow("NaN value reads as 0")
            << crlf(withHead({"F0-07,T,Hz,8,nan,0,0,0,0,10,1,V,V,V,V,0,R,1;"})) << "F07"
            << "values" << 0.0f;
        QTest::newRow("huge value reads as 0")
            << crlf(withHead({"F0-07,T,Hz,8,1e39,0,0,0,0,10,1,V,V,V,V,0,R,1;"})) << "F07"
            << "values" << 0.0f;
        // With a leading blank, MININPV is not a token; the field is read as a number and gives 0.
        QTest::newRow("token with a blank is a number")
            << crlf(withHead({"F0-07,T,Hz,8,0,0,0,0, MININPV,10,1,V,V,V,V,0,R,1;"})) << "F07"
            << "minimum" << 0.0f;
        // In a list parameter the token MAXINPV yields 0 in the value column instead of its code.
        QTest::newRow("list parameter values are whole numbers") << crlf(
            withHead({"F0-05,T,,5,MAXINPV,0,0,0,0,4,1,V,V,V,V,1,-,1;", "[LIST START]", "00-A,V,V,V,V;", "[LIST END]"}))
                                                                 << "F05"
                                                                 << "values" << 0.0f;
        // 70 items are accepted, the largest count before the limit hit at 71.
        QTest::newRow("70 items") << crlf(
            withHead(QStringList{"F0-05,T,,5,0,0,0,0,0,255,1,V,V,V,V,1,-,1;", "[LIST START]"} + listOfItems(70)
                     + QStringList{"[LIST END]"}))
                                  << "F05"
                                  << "items" << 70.0f;
        QTest::newRow("default in the FLPG column only") << crlf(
            withHead({"F0-05,T,,5,3,3,3,1,0,4,1,V,V,V,V,1,-,1;", "[LIST START]", "01-A,-,-,-,V;", "[LIST END]"}))
                                                         << "F05"
                                                         << "items" << 1.0f;
        // Unrecognized lines such as "1040 SOFTWARE", short lines and a stray list end change no
        // values.
        QTest::newRow("1040 SOFTWARE changes nothing here") << crlf(withHead({"1040 SOFTWARE"})) << "F07"
                                                            << "values" << 60.0f;
        QTest::newRow("short parameter lines are ignored") << crlf(withHead({"F0-07,T,Hz;", "[LIST END]"})) << "F07"
                                                           << "values" << 60.0f;
        // A 60-character title is cut to 50, and "Hertz units" (11 characters) is cut to "Hertz
        // unit".
        QTest::newRow("title cut to 50") << crlf(
            withHead({"F0-07," + QString(60, QLatin1Char('t')) + ",Hz,8,70,70,70,70,0,200,100,V,V,V,V,0,R,1;"}))
                                         << "F07"
                                         << "title" << 50.0f;
        QTest::newRow("unit cut to 10") << crlf(
            withHead({"F0-07,T,Hertz units,8,70,70,70,70,0,200,100,V,V,V,V,0,R,1;"}))
                                        << "F07"
                                        << "unit" << 10.0f;
    }
    void acceptedLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, code);
        QFETCH(QString, field);
        QFETCH(float, expected);

        writeFile(kFileName, content);
        ScriptedPrompter prompts;
        // Every accepted row must load without a prompt before its field is checked.
        QVERIFY(LoadFlashDefinition(kFileName));
        VERIFY_PROMPTS_DONE(prompts);
        const ParameterRecord &r = param(code);
        if (field == QLatin1String("values")) {
            for (float v : r.values)
                QCOMPARE(v, expected);
        } else if (field == QLatin1String("step")) {
            QCOMPARE(r.rangeStep, expected);
        } else if (field == QLatin1String("minimum")) {
            QCOMPARE(r.minimum, expected);
        } else if (field == QLatin1String("maximum")) {
            // The infinite-limits row is the only maximum row, and it expects the minimum to be 0
            // as well.
            QCOMPARE(r.maximum, expected);
            QCOMPARE(r.minimum, expected);
        } else if (field == QLatin1String("items")) {
            QCOMPARE(float(r.listItems.size()), expected);
        } else if (field == QLatin1String("title")) {
            QCOMPARE(float(r.title.size()), expected);
        } else if (field == QLatin1String("unit")) {
            // This branch ignores expected and compares the cut unit text directly.
            QCOMPARE(r.unit, QStringLiteral("Hertz unit"));
        } else {
            QFAIL("unknown field");
        }
    }

    // The same token can store different codes depending on its column. MAXINPV is -1000001 as a
    // value, 1000000 as a maximum and 0 as a minimum. INVRCnn gives -1000000 + nn as a value or
    // minimum for nn 01 to 10, and 1000009 - nn as a maximum for nn 10 to 20 (INVRC20 gives
    // 999989). Outside those ranges it gives 0.
    void tokensStoreCodes_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("token");
        QTest::addColumn<float>("code");
        // Rows are named "column token". All codes are below 2^24 in magnitude, so the float
        // conversion is exact.
        const auto row = [](const char *column, const char *token, long code) {
            QTest::addRow("%s %s", column, token) << column << token << float(code);
        };
        row("value", "MININPV", -1000000);
        row("value", "MAXINPV", -1000001);
        row("value", "MAXINPV08", 1000000);
        row("value", "DCBUSLVN", 1000001);
        row("value", "MINDCBUS", -1000002);
        row("value", "MAXDCBUS", 1000002);
        row("value", "INVRC01", -999999);
        row("value", "INVRC09", -999991);
        row("value", "INVRC10", -999990);
        row("value", "INVRC11", 0); // no value token
        row("value", "mininpv", 0); // tokens are upper case
        row("minimum", "MININPV", -1000000);
        row("minimum", "MINDCBUS", -1000001);
        row("minimum", "INVRC01", -999999);
        row("minimum", "INVRC05", -999995);
        row("minimum", "INVRC10", -999990);
        row("minimum", "MAXINPV", 0);
        row("maximum", "MAXINPV", 1000000);
        row("maximum", "MAXDCBUS", 1000001);
        row("maximum", "INVRC10", 999999);
        row("maximum", "INVRC11", 999998);
        row("maximum", "INVRC19", 999990);
        row("maximum", "INVRC20", 999989);
        row("maximum", "INVRC21", 0);
        row("maximum", "INVRC09", 0);
    }
    void tokensStoreCodes()
    {
        QFETCH(QString, column);
        QFETCH(QString, token);
        QFETCH(float, code);
        // Limits at the outermost codes, wide enough for every code, so only
        // the column under test decides.
        QStringList f = QString("F0-07,T,Hz,8,0,0,0,0,-1000002,1000002,1,V,V,V,V,0,R,1").split(',');
        // After the split, index 4 is the first value, 8 the minimum and 9 the maximum.
        if (column == QLatin1String("value"))
            f[4] = token;
        else if (column == QLatin1String("minimum"))
            f[8] = token;
        else
            f[9] = token;
        // Only the first value column holds the token; the other three stay 0.
        writeFile(kFileName, crlf(withHead({f.join(',') + ';'})));
        ScriptedPrompter prompts;
        QVERIFY(LoadFlashDefinition(kFileName));
        VERIFY_PROMPTS_DONE(prompts);
        const ParameterRecord &r = param(QStringLiteral("F07"));
        const float stored = column == QLatin1String("value")     ? r.values[0]
                             : column == QLatin1String("minimum") ? r.minimum
                                                                  : r.maximum;
        QCOMPARE(stored, code);
    }

    // Types 0, 3 to 8 and 12 replace U1-07; type 1 loads without a prompt but leaves the record as
    // it was; 2, 9, 11, 13 and 35 are refused. A lower-case "u" is accepted.
    void signalEditTypes_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("editType");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<bool>("refused");
        for (int t : {0, 3, 4, 5, 6, 7, 8, 12})
            QTest::addRow("type %d", t) << "U1-07" << t << true << false;
        QTest::newRow("type 1 is passed over") << "U1-07" << 1 << false << false;
        for (int t : {2, 9, 11, 13, 35})
            QTest::addRow("type %d", t) << "U1-07" << t << false << true;
        QTest::newRow("lower-case u") << "u1-07" << 0 << true << false;
    }
    void signalEditTypes()
    {
        QFETCH(QString, id);
        QFETCH(int, editType);
        QFETCH(bool, replaced);
        QFETCH(bool, refused);
        const QString line =
            id + QStringLiteral(",PID Feedback,%,247,50,50,50,50,0,100,10,V,V,V,V,%1,-,1;").arg(editType);
        writeFile(kFileName, crlf(nameAndNumber({"[FLASH MONITOR]", line})));
        // The record's text before the load is the reference for whether it was replaced.
        const QString before = describe(signalRecord('1', 7));
        ScriptedPrompter prompts;
        if (refused)
            prompts.expect(kFileName + " Unknown Type specified in Line : 6, flash file not loaded!", Ok);
        QCOMPARE(LoadFlashDefinition(kFileName), !refused);
        VERIFY_PROMPTS_DONE(prompts);
        const ParameterRecord &r = signalRecord('1', 7);
        // The record counts as replaced exactly when its description changed.
        QCOMPARE(describe(r) != before, replaced);
        if (replaced) {
            QCOMPARE(int(r.editType), editType);
            // The group letter is stored upper-case even for the line "u1-07".
            QCOMPARE(r.groupLetter, 'U');
            QCOMPARE(r.values[0], 50.0f);
            QCOMPARE(r.flashSet, indexesFrom(5));
        }
    }

    void numberAndName_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("flashNumber");
        QTest::addColumn<QString>("flashName");

        // Blanks between digits are dropped and surrounding blanks trimmed, so "0 0 2 1" and "  21
        // " both read as 21.
        QTest::newRow("digits apart") << crlf({"[FLASH NO.]", "0 0 2 1", "[FLASH NAME]", "Conveyor"}) << 21
                                      << "Conveyor";
        QTest::newRow("lower-case headers")
            << crlf({"[flash no.]", "  21  ", "[Flash Name]", "Conveyor"}) << 21 << "Conveyor";
        QTest::newRow("six digits") << crlf({"[FLASH NO.]", "001234", "[FLASH NAME]", "N"}) << 1234 << "N";
        // The name keeps its case, is trimmed, then cut to 35 characters.
        QTest::newRow("name keeps its case, cut to 35")
            << crlf({"[FLASH NO.]", "21", "[FLASH NAME]", "  Special software file for the conveyor line  "}) << 21
            << "Special software file for the conve";
        // Inside the name section the lower-case "[flash no.]" is a name line, and the later "7"
        // replaces it, as in the next row where the last line or section read wins.
        QTest::newRow("header in lower case inside the name section is the name")
            << crlf({"[FLASH NO.]", "21", "[FLASH NAME]", "[flash no.]", "7"}) << 21 << "7";
        QTest::newRow("the last one counts")
            << crlf({"[FLASH NO.]", "21", "[FLASH NAME]", "A", "B", "[FLASH NO.]", "22"}) << 22 << "B";
        // Lines before the first header, even one starting with "[FLASH PARAMETERS]", are ignored.
        QTest::newRow("lines before the first header are ignored")
            << crlf({"0021", "[FLASH PARAMETERS] comes later", "[FLASH NO.]", "21", "[FLASH NAME]", "A"}) << 21 << "A";
        // Lines in the information and case title sections are not checked, so "F0-99,bad" passes.
        QTest::newRow("case title and information are free text")
            << crlf({"[FLASH FILE INFORMATION]", "F0-99,bad", "[CASE TITLE]", "F0-99,bad", "[FLASH NO.]", "21",
                     "[FLASH NAME]", "A"})
            << 21 << "A";
    }
    void numberAndName()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, flashNumber);
        QFETCH(QString, flashName);
        // Only the reader runs here; with no parameter section, no records are parsed.
        const FlashReadResult read = readBytes(content);
        QVERIFY(read.ok());
        QCOMPARE(read.definition.flashNumber, flashNumber);
        QCOMPARE(read.definition.flashName, flashName);
        QVERIFY(read.definition.parameters.empty());
        QVERIFY(read.definition.signalRecords.empty());
    }

    void serialReferenceLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<bool>("limitsGiven");

        // These are the values after a load when the serial section sets nothing: unit Hz, step
        // 100, limits 0 and limitsGiven false.
        QTest::newRow("none") << QStringList{} << "Hz" << 100 << 0 << 0 << false;
        QTest::newRow("unit") << QStringList{"EkHz"} << "kHz" << 100 << 0 << 0 << false;
        QTest::newRow("unit cut to 5") << QStringList{"Erpm/min"} << "rpm/m" << 100 << 0 << 0 << false;
        QTest::newRow("unit empty") << QStringList{"E"} << "" << 100 << 0 << 0 << false;
        // Lower-case h, l and p are read, but lower-case e is not.
        QTest::newRow("lower-case e is ignored") << QStringList{"eRPM"} << "Hz" << 100 << 0 << 0 << false;
        QTest::newRow("step 10") << QStringList{"P10"} << "Hz" << 10 << 0 << 0 << true;
        QTest::newRow("lower case limits") << QStringList{"h500", "l10", "p1000"} << "Hz" << 1000 << 500 << 10 << true;
        // Only the first six characters after the letter count: "H0004001" reads "000400", giving
        // 400.
        QTest::newRow("maximum text of 6 characters") << QStringList{"H0004001"} << "Hz" << 100 << 400 << 0 << true;
        // A later unreadable number clears limitsGiven, even after a good step; a good step after
        // an unreadable number sets it again.
        QTest::newRow("step 100, then no number") << QStringList{"P100", "HABC"} << "Hz" << 100 << 0 << 0 << false;
        QTest::newRow("no number, then a good step") << QStringList{"HABC", "P100"} << "Hz" << 100 << 0 << 0 << true;
        QTest::newRow("beyond 16 bits is no number") << QStringList{"P10", "H70000"} << "Hz" << 10 << 0 << 0 << false;
        QTest::newRow("negative is no number") << QStringList{"P10", "L-5"} << "Hz" << 10 << 0 << 0 << false;
        // Lines without a known letter, a letter with no number, or a leading blank, as in " P10",
        // leave the defaults.
        QTest::newRow("lines with no effect")
            << QStringList{"AUTO INIT MODE", "NO AUTO INIT MODE", "S230", "r231", "H", "P", "X99", " P10", ""} << "Hz"
            << 100 << 0 << 0 << false;
        QTest::newRow("maximum equal to minimum") << QStringList{"H300", "L300"} << "Hz" << 100 << 300 << 300 << true;
    }
    void serialReferenceLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, unit);
        QFETCH(int, step);
        QFETCH(int, maximum);
        QFETCH(int, minimum);
        QFETCH(bool, limitsGiven);

        writeFile(kFileName, crlf(nameAndNumber(QStringList{"[SERIAL ADDRESS]"} + lines)));
        // limitsGiven is first set to the opposite of the expected result, so the load itself must
        // set it either way.
        serialReference().limitsGiven = !limitsGiven;
        ScriptedPrompter prompts;
        QVERIFY(LoadFlashDefinition(kFileName));
        VERIFY_PROMPTS_DONE(prompts);
        const SerialReference &s = serialReference();
        QCOMPARE(s.referenceUnit, unit);
        QCOMPARE(int(s.referenceStep), step);
        QCOMPARE(int(s.referenceMaximum), maximum);
        QCOMPARE(int(s.referenceMinimum), minimum);
        QCOMPARE(s.limitsGiven, limitsGiven);
    }

    void failedLoadKeepsLimitsGiven()
    {
        // A good load with a step sets limitsGiven, the state the failed load must keep.
        writeFile(kFileName, crlf(nameAndNumber({"[SERIAL ADDRESS]", "P10"})));
        QVERIFY(LoadFlashDefinition(kFileName));
        QVERIFY(serialReference().limitsGiven);

        // The serial lines are read before the seven-digit number refuses the file.
        writeFile(kFileName,
                  crlf(nameAndNumber({"[SERIAL ADDRESS]", "EkHz", "P1000", "HABC", "[FLASH NO.]", "1234567"})));
        ScriptedPrompter prompts;
        prompts.expect(kFileName + " FLASH NO. line Error, flash file not loaded!", Ok, PromptKind::Error, Ok);
        QVERIFY(!LoadFlashDefinition(kFileName));
        VERIFY_PROMPTS_DONE(prompts);
        // As far as it was read, but whether the limits count is the last good file's word.
        QCOMPARE(serialReference().referenceUnit, QStringLiteral("kHz"));
        QCOMPARE(serialReference().referenceStep, quint16(1000));
        QVERIFY(serialReference().limitsGiven);
    }

    // Each row names something that is not a readable plain file in the program folder: a missing
    // file, a folder named like a flash file, an empty name, paths with folder parts or a
    // backslash, and an absolute path filled in by the test.
    void unreadableFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("missing") << "0022.QZF";
        QTest::newRow("folder") << "0030.QZF";
        QTest::newRow("empty name") << "";
        QTest::newRow("parent folder") << "../0021.QZF";
        QTest::newRow("sub-folder") << "sub/0021.QZF";
        QTest::newRow("backslash") << "sub\\0021.QZF";
        QTest::newRow("absolute") << "ABSOLUTE";
    }
    void unreadableFile()
    {
        QFETCH(QString, name);
        // Good files are within reach of every name, so only the refusal stops them.
        const QByteArray good = crlf(withHead({"F0-07,T,Hz,8,70,70,70,70,0,200,100,V,V,V,V,0,R,1;"}));
        QVERIFY(QDir(m_env->folder()).mkpath(QStringLiteral("program/sub")));
        QVERIFY(QDir(m_env->folder()).mkpath(QStringLiteral("program/0030.QZF")));
        writeFile(kFileName, good);
        writeFile(QStringLiteral("program/sub/0021.QZF"), good);
        writeFile(QStringLiteral("program/sub\\0021.QZF"), good);
        // Files in the environment root or in program/sub are reachable only through the names
        // given, so a load that followed those paths would succeed.
        appState().ProgramFolder = m_env->path(QStringLiteral("program"));
        if (name == QLatin1String("ABSOLUTE"))
            name = m_env->path(kFileName);

        const QStringList before = snapshot();
        // The step is set to 10 so a load that reset the serial reference before failing would
        // show up.
        serialReference().referenceStep = 10;
        ScriptedPrompter prompts;
        // The warning carries no file name, unlike the error prompts of refused files.
        prompts.expect(QStringLiteral("FILE ERROR!"), Ok, PromptKind::Warning, Ok);
        QVERIFY(!LoadFlashDefinition(name));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(snapshot(), before);
        QCOMPARE(serialReference().referenceStep, quint16(10));
    }

    void deviceFailingMidway()
    {
        // The device serves a valid number and name, then reports a read error.
        FailingDevice device(crlf({"[FLASH NO.]", "0021", "[FLASH NAME]", "Test firmware"}));
        const ParameterDatabase &db = parameterDatabase();
        const FlashReadResult read = ReadFlashDefinition(device, db.ParameterTable, db.SignalTable);
        QVERIFY(!read.ok());
        QCOMPARE(read.error->fault, FlashFault::FileError);
        // A file error yields no message text from FlashFaultMessages.
        QVERIFY(FlashFaultMessages(*read.error).isEmpty());
    }

    void specialSoftwareFile_data()
    {
        QTest::addColumn<int>("flashNumber");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("numberLine");
        // The number line is zero-padded to four digits, and 65535 is written in full.
        QTest::newRow("21") << 21 << "0021.QZF"
                            << "0021";
        QTest::newRow("5") << 5 << "0005.QZF"
                           << "0005";
        QTest::newRow("1234") << 1234 << "1234.QZF"
                              << "1234";
        QTest::newRow("65535") << 65535 << "65535.QZF"
                               << "65535";
    }
    void specialSoftwareFile()
    {
        QFETCH(int, flashNumber);
        QFETCH(QString, fileName);
        QFETCH(QString, numberLine);

        // An older file under the same name is overwritten.
        writeFile(fileName, "an older file");
        ScriptedPrompter prompts;
        QVERIFY(WriteSpecialSoftwareFile(quint16(flashNumber)));
        QFile f(m_env->path(fileName));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.endsWith("\r\n"));
        // Thirteen lines, each ended with CR LF, so the count of LF equals the count of CR LF and
        // the bytes end with CR LF.
        QCOMPARE(bytes.count('\n'), 13);
        QCOMPARE(bytes.count("\r\n"), 13);
        // Splitting on LF leaves an empty part after the last line; chopped(1) removes the CR from
        // each line.
        const QList<QByteArray> lines = bytes.split('\n');
        const QStringList expected = {"[FLASH FILE INFORMATION]",
                                      "",
                                      "FILE TYPE  : QZ FILE 1.5.0.0",
                                      "DATE       : ",
                                      "",
                                      "[FLASH NO.]",
                                      "",
                                      numberLine,
                                      "",
                                      "[FLASH NAME]",
                                      "",
                                      "Special software file",
                                      ""};
        for (int i = 0; i < 13; ++i) {
            const QString line = QString::fromLatin1(lines[i].chopped(1));
            if (i == 3)
                QVERIFY2(line.startsWith(expected[i]) && line.size() > expected[i].size(), qPrintable(line));
            else
                QCOMPARE(line, expected[i]);
        }

        // Loaded back it names the firmware and changes nothing.
        const QStringList before = snapshot();
        // Loading the written file back must succeed without a prompt, change no record and leave
        // limitsGiven false.
        QVERIFY(LoadFlashDefinition(fileName));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(snapshot(), before);
        QVERIFY(!serialReference().limitsGiven);
        // The still-open file is rewound and read directly to check the number and name the reader
        // finds.
        f.seek(0);
        const FlashReadResult read =
            ReadFlashDefinition(f, parameterDatabase().ParameterTable, parameterDatabase().SignalTable);
        QVERIFY(read.ok());
        QCOMPARE(read.definition.flashNumber, flashNumber);
        QCOMPARE(read.definition.flashName, QStringLiteral("Special software file"));
    }

    void specialSoftwareFileCannotBeWritten()
    {
        // The program folder does not exist, so the file cannot be created.
        appState().ProgramFolder = m_env->path(QStringLiteral("no such folder"));
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("FILE ERROR!"), Ok, PromptKind::Warning, Ok);
        QVERIFY(!WriteSpecialSoftwareFile(21));
        VERIFY_PROMPTS_DONE(prompts);
        // A failed write leaves no file behind.
        QVERIFY(!QFile::exists(m_env->path(QStringLiteral("no such folder/0021.QZF"))));
    }
};

// Provides main() without a GUI application; the moc include is needed because the Q_OBJECT class
// is defined in this source file.
QTEST_GUILESS_MAIN(TestFlashDefinition)
#include "tst_flashdefinition.moc"
