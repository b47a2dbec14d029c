/*
 * Checks how LoadProgramOptions turns section PRG of the setup store into option values,
 * application state flags and the scan node count. Each test writes a key straight into the store
 * and then loads. The tests cover defaults on an empty store, stored "0" and "1" overriding
 * defaults, other text being ignored, and clamping of the node count to the range 1 to 254.
 */
#include "TestEnvironment.h"
#include "base/AppState.h"
#include "base/ProgramOptions.h"
#include "base/SettingsStore.h"

#include <QTest>

class TestProgramOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyStoreDefaults()
    {
        TestEnvironment env;
        LoadProgramOptions();
        // At window creation L1 defaults to false and L9 to true.
        QCOMPARE(appState().StandardSoftware, false);
        QCOMPARE(appState().TransparentSoftware, true);
        QCOMPARE(appState().DefaultClass50Hz, false);
        QList<int> on;
        for (const OptionDefinition &d : optionTable())
            if (option(d.number))
                on << int(d.number);
        // L1 is off and L9 on, matching the state flags above.
        QCOMPARE(on, QList<int>({4, 7, 8, 9, 12, 13, 14, 21, 26, 28}));
        QCOMPARE(programOptions().ScanNodeCount, 16);
        // The 60 Hz radio is on, and the 50 Hz one (L24) is off, since it is not in the list.
        QCOMPARE(option(Option::Motor60Hz /* L25 */), true);
    }

    void storedValuesWin_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("L1 on") << 1 << "1" << true;
        QTest::newRow("L9 off") << 9 << "0" << false;
        // A stored "1" for L24 selects 50 Hz.
        QTest::newRow("L24 50 Hz") << 24 << "1" << true;
        QTest::newRow("L28 off") << 28 << "0" << false;
        QTest::newRow("L27 on") << 27 << "1" << true;
        // "on" is neither "0" nor "1", so L4 keeps its default, true.
        QTest::newRow("garbage keeps default") << 4 << "on" << true;
    }
    void storedValuesWin()
    {
        QFETCH(int, number);
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        TestEnvironment env;
        SettingsStore(QStringLiteral("SOFTWARE\\ZAVO\\QZ\\SETUP"))
            .WriteString(QStringLiteral("PRG"), optionKey(Option(number)), stored);
        LoadProgramOptions();
        QCOMPARE(option(Option(number)), expected);
    }

    void scanNodeCountClamped_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        // 300 is clamped down to 254.
        QTest::newRow("300") << "300" << 254;
        // 0 and -5 are raised to 1.
        QTest::newRow("0") << "0" << 1;
        QTest::newRow("negative") << "-5" << 1;
        // Text that is not a number leaves the default of 16.
        QTest::newRow("text") << "abc" << 16;
        QTest::newRow("inside") << "32" << 32;
    }
    void scanNodeCountClamped()
    {
        QFETCH(QString, stored);
        QFETCH(int, expected);
        TestEnvironment env;
        SettingsStore(QStringLiteral("SOFTWARE\\ZAVO\\QZ\\SETUP"))
            .WriteString(QStringLiteral("PRG"), QStringLiteral("NSC"), stored);
        LoadProgramOptions();
        QCOMPARE(programOptions().ScanNodeCount, expected);
    }
};

QTEST_GUILESS_MAIN(TestProgramOptions)
#include "tst_programoptions.moc"
