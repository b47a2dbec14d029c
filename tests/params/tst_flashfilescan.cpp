/*
 * Checks how program start fills the flash table: BuildStartupTables lays down the built-in
 * entries, then ScanFlashFiles appends one entry per flash file in the program folder. Each test
 * gets a fresh TestEnvironment from init, creates files with touch, runs both steps and reads
 * parameterDatabase(). The tests expect five built-in entries in slots 0 to 4, followed by scanned
 * entries in ascending flash number.
 */
#include "TestEnvironment.h"
#include "base/AppState.h"
#include "params/BuiltInTables.h"
#include "params/FlashDefinition.h"
#include "params/FlashFileScan.h"
#include "params/ParameterDatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <optional>

namespace {
// What the program start does with the tables.
void buildTablesAtStart()
{
    BuildStartupTables();
    ScanFlashFiles();
}
} // namespace

class TestFlashFileScan : public QObject
{
    Q_OBJECT
    std::optional<TestEnvironment> m_env;

    // Only the file name matters to the scan, so the default content is arbitrary.
    void touch(const QString &name, const QByteArray &content = "not read by the scan")
    {
        QFile f(m_env->path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

private Q_SLOTS:
    void init() { m_env.emplace(); }
    void cleanup() { m_env.reset(); }

    void scanAddsOneEntryPerFile_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<int>>("numbers");

        QTest::newRow("none") << QStringList{} << QList<int>{};
        // The files are created out of order, but the entries must still come out sorted by
        // number, with 65535 the largest accepted.
        QTest::newRow("ascending flash number")
            << QStringList{"1234.QZF", "0021.QZF", "65535.QZF", "0005.QZF", "0100.QZF"}
            << QList<int>{5, 21, 100, 1234, 65535};
        // Of these fourteen names only 0021.QZF counts: other digit counts, blanks, signs, lower
        // case, other extensions, hex digits and numbers past 65535 are all skipped.
        QTest::newRow("only the exact file name form")
            << QStringList{"0021.QZF", "21.QZF",    "021.QZF",  "00021.QZF", "0021.qzf", "0021.QZF.bak", "0021.QZT",
                           "abcd.QZF", "65536.QZF", "-021.QZF", "+021.QZF",  " 021.QZF", "0x15.QZF",     "0022"}
            << QList<int>{21};
        // Numbers also held by built-in entries are not merged: each file still adds its own
        // entry.
        QTest::newRow("built-in numbers too") << QStringList{"0017.QZF", "0000.QZF"} << QList<int>{0, 17};
    }
    void scanAddsOneEntryPerFile()
    {
        QFETCH(QStringList, files);
        QFETCH(QList<int>, numbers);
        for (const QString &name : files)
            touch(name);
        // A folder with a valid flash name must not be taken for a file.
        QVERIFY(QDir(m_env->folder()).mkdir(QStringLiteral("0030.QZF")));

        buildTablesAtStart();
        const ParameterDatabase &db = parameterDatabase();
        QCOMPARE(db.FlashCount, 5 + numbers.size());
        for (int i = 0; i < numbers.size(); ++i) {
            // Scanned entries begin at slot 5 and carry a one-based index, so in the ascending row
            // slot 5 holds index 6 with number 5, and slot 9 holds index 10 with number 65535.
            const FlashEntry &e = db.FlashTable[size_t(5 + i)];
            QCOMPARE(int(e.index), 6 + i);
            QCOMPARE(int(e.flashNumber), numbers[i]);
            QCOMPARE(e.name, FlashEntryName(quint16(numbers[i])));
        }
        // The built-in entries come first, untouched.
        QCOMPARE(db.FlashTable[1].name, QStringLiteral("01.7 Standard Firmware"));
    }

    void createdFileIsNamedAsAScanNamesIt()
    {
        buildTablesAtStart();
        QVERIFY(WriteSpecialSoftwareFile(21));
        // A second start rebuilds the table instead of appending to it, hence six entries and not
        // seven.
        buildTablesAtStart();
        QCOMPARE(parameterDatabase().FlashCount, 6);
        QCOMPARE(parameterDatabase().FlashTable[5].name, QStringLiteral("002.1 Software"));
        QCOMPARE(parameterDatabase().FlashTable[5].flashNumber, quint16(21));
    }

    void fullTableTakesNoMore()
    {
        for (int n = 100; n < 400; ++n)
            touch(FlashFileName(quint16(n)));
        buildTablesAtStart();
        const ParameterDatabase &db = parameterDatabase();
        QCOMPARE(db.FlashCount, kFlashCapacity);
        // The five built-ins take the first slots, so only kFlashCapacity - 5 files fit, lowest
        // numbers first: the last slot holds 100 + kFlashCapacity - 6.
        QCOMPARE(int(db.FlashTable[kFlashCapacity - 1].flashNumber), 100 + kFlashCapacity - 6);
        // A further scan on a full table adds nothing.
        QCOMPARE(ScanFlashFiles(), 0);
        QCOMPARE(db.FlashCount, kFlashCapacity);
    }

    void noProgramFolderNoEntries()
    {
        touch(QStringLiteral("0021.QZF"));
        // The two start steps are called separately so that the folder can be cleared between
        // them; the 0021.QZF file on disk must then be ignored.
        BuildStartupTables();
        appState().ProgramFolder.clear();
        QCOMPARE(ScanFlashFiles(), 0);
        QCOMPARE(parameterDatabase().FlashCount, 5);
    }
};

QTEST_GUILESS_MAIN(TestFlashFileScan)
#include "tst_flashfilescan.moc"
