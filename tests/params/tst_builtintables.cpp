/*
 * Qt Test cases that pin what the built-in parameter and signal tables hold after start-up and
 * after each rebuild. Each test gets a fresh TestEnvironment and freshly built tables in init, and
 * cleanup drops both, so edits made by one test never reach the next. selectModel is how a test
 * switches drive model, frequency class and flash index: it writes them into the app state and
 * rebuilds, after which param and selectedItem look rows up in the shared database. Counts,
 * per-model ranges and defaults, list item codes, flash availability, the signal table and
 * resetting are all checked against literal expectations.
 */
#include "TestEnvironment.h"
#include "app/Startup.h"
#include "base/AppState.h"
#include "base/FatalError.h"
#include "params/BuiltInTables.h"
#include "params/ParameterDatabase.h"

#include <QSet>
#include <QTest>
#include <optional>

namespace {
// Linear search by code over the live table; a missing code stops the whole run through qFatal, so
// a mistyped code in a test never yields a reference to nothing.
const ParameterRecord &param(const QString &code)
{
    for (const ParameterRecord &r : parameterDatabase().ParameterTable) {
        if (r.code == code)
            return r;
    }
    qFatal("no parameter %s", qPrintable(code));
}

// DriveTypeCode and DriveTypeIndex both get the same model number. All four fields must be set
// before RebuildTablesForAppState, because the rebuild reads them.
void selectModel(int model, bool class50Hz, int flashIndex)
{
    AppState &st = appState();
    st.DriveTypeCode = model;
    st.DriveTypeIndex = model;
    st.DefaultClass50Hz = class50Hz;
    st.FlashIndex = flashIndex;
    RebuildTablesForAppState();
}

// The item whose code equals the rounded value, or nullptr.
const ListItem *selectedItem(const ParameterRecord &r, float value)
{
    // Matches on ListItemCode, not on item.value, and rounds first: for C15 a stored 4.0 finds the
    // item whose code is 4, "04-General Purpose 60Hz", even though item values there start at 0.
    for (const ListItem &item : r.listItems) {
        if (ListItemCode(item) == qRound(value))
            return &item;
    }
    return nullptr;
}

// Codes that flashlessRowsAreNeverAvailable expects to be unavailable under every tested flash
// index; every other row must be available.
const QSet<QString> kFlashless = {QStringLiteral("F52"), QStringLiteral("C48"), QStringLiteral("C49"),
                                  QStringLiteral("C50"), QStringLiteral("C51"), QStringLiteral("C52"),
                                  QStringLiteral("C53")};
} // namespace

// The environment sits in a std::optional so that init can create it and cleanup can destroy it
// around each test function.
class TestBuiltInTables : public QObject
{
    Q_OBJECT
    std::optional<TestEnvironment> m_env;

private Q_SLOTS:
    void init()
    {
        m_env.emplace();
        // Runs after the environment exists, so the built tables start from a clean state for
        // every test.
        BuildBuiltInTables();
    }
    void cleanup()
    {
        m_env.reset();
        // Empties the shared database so the next init builds from nothing.
        resetParameterDatabase();
    }

    // InitialiseProgramState runs on top of the tables init already built and must leave exactly
    // 108 parameters, 16 signals, 5 flashes and 11 models.
    void programStartBuildsEveryTable()
    {
        InitialiseProgramState();
        const ParameterDatabase &db = parameterDatabase();
        QCOMPARE(db.ParameterTable.size(), size_t(108));
        QCOMPARE(db.SignalTable.size(), size_t(16));
        QCOMPARE(db.FlashCount, 5);
        QCOMPARE(db.DriveModelCount, 11);
        for (size_t i = 0; i < db.ParameterTable.size(); ++i) {
            const ParameterRecord &r = db.ParameterTable[i];
            // List numbers are 1-based and contiguous: row i carries i + 1.
            QCOMPARE(r.listNumber, quint16(i + 1));
            QCOMPARE(r.subGroup, '0');
            QCOMPARE(r.spareByte, quint8(1));
            QCOMPARE(r.excluded, quint8(0));
            QCOMPARE(r.accessLevel, 0);
            QCOMPARE(r.modeEnabled, (std::array<quint8, 4>{1, 1, 1, 1}));
            QCOMPARE(r.defaultValue, r.values[0]);
            // Only rows with edit type 1 carry list items, and each of them carries at least one.
            QCOMPARE(r.listItems.isEmpty(), r.editType != 1);
        }
        // Model 0, 60 Hz class.
        QCOMPARE(param(QStringLiteral("F44")).values[0], 230.f);
        QCOMPARE(param(QStringLiteral("F43")).values[0], 1.f);
        QCOMPARE(param(QStringLiteral("F45")).values[0], 60.f);
        QCOMPARE(param(QStringLiteral("C15")).values[0], 4.f);
        QCOMPARE(param(QStringLiteral("F47")).values[0], 1700.f);
    }

    void startupBuildCanRunAgain()
    {
        // A second start-up build after init must replace the tables rather than append, so all
        // counts stay as after one build.
        BuildBuiltInTables();
        QCOMPARE(parameterDatabase().ParameterTable.size(), size_t(108));
        QCOMPARE(parameterDatabase().FlashCount, 5);
        QCOMPARE(parameterDatabase().DriveModelCount, 11);
    }

    void secondBuildModePassIsATableError()
    {
        // A further BuildMode pass over the tables init already built must throw FatalError with
        // exactly this text; no throw reaches QFAIL, and any other exception type escapes the
        // catch and fails the test.
        try {
            BuildParameterTable(BuildMode);
            QFAIL("no error");
        } catch (const FatalError &e) {
            QCOMPARE(e.text(), QStringLiteral("Parameter list should be an ascending order with stepsize of 1! 1"));
        }
    }

    void codesAreUniqueAndGrouped()
    {
        QSet<QString> codes;
        for (const ParameterRecord &r : parameterDatabase().ParameterTable) {
            // A duplicate code fails here and names the duplicate in the message.
            QVERIFY2(!codes.contains(r.code), qPrintable(r.code));
            codes.insert(r.code);
            QVERIFY(r.groupLetter == 'F' || r.groupLetter == 'C');
        }
        // Three anchors fix the layout: F01 at index 0, C00 at index 52 and C55 at the last index,
        // 107.
        QCOMPARE(parameterDatabase().ParameterTable.front().code, QStringLiteral("F01"));
        QCOMPARE(parameterDatabase().ParameterTable[52].code, QStringLiteral("C00"));
        QCOMPARE(parameterDatabase().ParameterTable.back().code, QStringLiteral("C55"));
    }

    void dcBrakingStartFrequency()
    {
        const ParameterRecord &r = param(QStringLiteral("F38"));
        QCOMPARE(r.minimum, 1.f);
        QCOMPARE(r.maximum, 10.f);
        QCOMPARE(r.values[0], 1.5f);
        // For this row ToRegister turns the default 1.5 into register value 150.
        QCOMPARE(int(ToRegister(r, r.values[0])), 150);
    }

    void analogOutputGainPerMode()
    {
        // Only the first control mode gets 100; the other three modes default to 0, so the
        // per-mode array is not a single default copied four times.
        QCOMPARE(param(QStringLiteral("F27")).values, (std::array<float, 4>{100, 0, 0, 0}));
    }

    // Rows pair a model and class with the expected range and default. F44 for model 8 keeps the
    // range 396..528 in both classes but defaults to 440 in the 50 Hz class and 460 in the 60 Hz
    // class.
    void motorRowsFollowTheModel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("class50Hz");
        QTest::addColumn<QString>("code");
        QTest::addColumn<float>("minimum");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<float>("defaultValue");
        QTest::newRow("F43 model 2") << 2 << false << "F43" << 0.34f << 6.8f << 3.4f;
        QTest::newRow("F44 model 8, 50 Hz") << 8 << true << "F44" << 396.f << 528.f << 440.f;
        QTest::newRow("F44 model 8, 60 Hz") << 8 << false << "F44" << 396.f << 528.f << 460.f;
        QTest::newRow("C16 model 5, 50 Hz") << 5 << true << "C16" << 198.f << 264.f << 220.f;
        QTest::newRow("F46 model 10") << 10 << false << "F46" << 0.22f << 4.4f << 2.2f;
        QTest::newRow("F45 50 Hz") << 3 << true << "F45" << 0.f << 200.f << 50.f;
        QTest::newRow("C17 60 Hz") << 3 << false << "C17" << 0.f << 200.f << 60.f;
        QTest::newRow("F47 50 Hz") << 6 << true << "F47" << 10.f << 39000.f << 1400.f;
        QTest::newRow("C25 model 7") << 7 << true << "C25" << 0.f << 7.9f << 4.0f;
        QTest::newRow("C25 model 8") << 8 << false << "C25" << 0.f << 1.5f << 0.8f;
    }
    void motorRowsFollowTheModel()
    {
        QFETCH(int, model);
        QFETCH(bool, class50Hz);
        QFETCH(QString, code);
        QFETCH(float, minimum);
        QFETCH(float, maximum);
        QFETCH(float, defaultValue);
        // Flash index 0 throughout, so only the model and the class vary.
        selectModel(model, class50Hz, 0);
        const ParameterRecord &r = param(code);
        QCOMPARE(r.minimum, minimum);
        QCOMPARE(r.maximum, maximum);
        // The rebuild has to refresh all three copies of the default: the first mode value,
        // defaultValue and driveValue.
        QCOMPARE(r.values[0], defaultValue);
        QCOMPARE(r.defaultValue, defaultValue);
        QCOMPARE(r.driveValue, defaultValue);
    }

    // F39's maximum follows the flash index alone: 20 for indices 0 and 1, and 10 for indices 2
    // and 4, while its default stays 5.
    void dcBrakingLevelFollowsFlash_data()
    {
        QTest::addColumn<int>("flashIndex");
        QTest::addColumn<float>("maximum");
        QTest::newRow("standard") << 0 << 20.f;
        QTest::newRow("01.7") << 1 << 20.f;
        QTest::newRow("01.8") << 2 << 10.f;
        QTest::newRow("02.0") << 4 << 10.f;
    }
    void dcBrakingLevelFollowsFlash()
    {
        QFETCH(int, flashIndex);
        QFETCH(float, maximum);
        selectModel(0, false, flashIndex);
        QCOMPARE(param(QStringLiteral("F39")).maximum, maximum);
        QCOMPARE(param(QStringLiteral("F39")).values[0], 5.f);
    }

    // C15 defaults to 1 in the 50 Hz class and to 4 in the 60 Hz class, and each default must name
    // an existing list item.
    void vfPatternByClass_data()
    {
        QTest::addColumn<bool>("class50Hz");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("item");
        QTest::newRow("50 Hz") << true << 1.f << "01-General Purpose 50Hz";
        QTest::newRow("60 Hz") << false << 4.f << "04-General Purpose 60Hz";
    }
    void vfPatternByClass()
    {
        QFETCH(bool, class50Hz);
        QFETCH(float, value);
        QFETCH(QString, item);
        selectModel(4, class50Hz, 0);
        const ParameterRecord &r = param(QStringLiteral("C15"));
        QCOMPARE(r.values[0], value);
        const ListItem *selected = selectedItem(r, r.values[0]);
        QVERIFY(selected);
        QCOMPARE(selected->text, item);
    }

    // C19's default depends on both class and flash: 25 for the 50 Hz standard flash but 2.5 with
    // flash 1; 3 for the 60 Hz class with flash 10 but 30 with flash 11.
    void midFrequency_data()
    {
        QTest::addColumn<bool>("class50Hz");
        QTest::addColumn<int>("flashIndex");
        QTest::addColumn<float>("value");
        QTest::newRow("50 Hz standard") << true << 0 << 25.f;
        QTest::newRow("50 Hz flash 1") << true << 1 << 2.5f;
        QTest::newRow("60 Hz flash 10") << false << 10 << 3.f;
        QTest::newRow("60 Hz flash 11") << false << 11 << 30.f;
    }
    void midFrequency()
    {
        QFETCH(bool, class50Hz);
        QFETCH(int, flashIndex);
        QFETCH(float, value);
        selectModel(1, class50Hz, flashIndex);
        QCOMPARE(param(QStringLiteral("C19")).values[0], value);
    }

    void flashlessRowsAreNeverAvailable()
    {
        for (int flash : {0, 1, 4, 5, 8, 255}) {
            // FlashIndex is changed without a rebuild, so IsAvailable must read the flash index at
            // call time rather than a value stored in the rows.
            appState().FlashIndex = flash;
            for (const ParameterRecord &r : parameterDatabase().ParameterTable)
                QVERIFY2(IsAvailable(r) != kFlashless.contains(r.code), qPrintable(r.code));
        }
        // Index 300 lies above every index tried above, and with it no row at all may be
        // available.
        appState().FlashIndex = 300;
        for (const ParameterRecord &r : parameterDatabase().ParameterTable)
            QVERIFY(!IsAvailable(r));
    }

    // 11 models times 2 classes times flashes 0 and 2 gives 44 rows.
    void everyModelAndClassBuilds_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("class50Hz");
        QTest::addColumn<int>("flashIndex");
        for (int model = 0; model < 11; ++model) {
            for (bool class50Hz : {true, false}) {
                for (int flash : {0, 2}) {
                    QTest::addRow("model %d, %s, flash %d", model, class50Hz ? "50 Hz" : "60 Hz", flash)
                        << model << class50Hz << flash;
                }
            }
        }
    }
    void everyModelAndClassBuilds()
    {
        QFETCH(int, model);
        QFETCH(bool, class50Hz);
        QFETCH(int, flashIndex);
        try {
            selectModel(model, class50Hz, flashIndex);
        } catch (const FatalError &e) {
            QFAIL(qPrintable(e.text()));
        }
        const ParameterDatabase &db = parameterDatabase();
        QCOMPARE(db.ParameterTable.size(), size_t(108));
        QCOMPARE(db.SignalTable.size(), size_t(16));
        for (const ParameterRecord &r : db.ParameterTable) {
            if (r.editType != 1)
                continue;
            // Every control mode's default is one of the list's codes.
            for (float v : r.values)
                QVERIFY2(selectedItem(r, v), qPrintable(r.code));
        }
        // The signal at position 5 takes its maximum from the model constants.
        QCOMPARE(db.SignalTable[5].maximum, db.constants.OutputCurrentMax);

        // A fresh start-up build passes the build-mode checks for the model too.
        resetParameterDatabase();
        // Runs first on the emptied database, while the app state still holds this row's model,
        // class and flash.
        ApplyModelConstants();
        try {
            // The three build-mode steps run in start-up order, and any FatalError from them fails
            // the row with its text.
            BuildParameterTable(BuildMode);
            BuildAllLists();
            BuildSignalTable(BuildMode);
        } catch (const FatalError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    void listCodesComeFromTheText()
    {
        int lists = 0;
        for (const ParameterRecord &r : parameterDatabase().ParameterTable) {
            if (r.editType != 1)
                continue;
            ++lists;
            int previous = -1;
            for (const ListItem &item : r.listItems) {
                const int code = ListItemCode(item);
                // Codes must strictly ascend within a list, so a duplicate or out-of-order code
                // fails.
                QVERIFY2(code > previous, qPrintable(item.text));
                QVERIFY(item.text.size() > 3);
                // Each item text is a code, then '-' or ':' at index 2, then at least one more
                // character.
                QVERIFY(item.text.at(2) == QLatin1Char('-') || item.text.at(2) == QLatin1Char(':'));
                previous = code;
            }
        }
        // 44 parameter rows carry lists.
        QCOMPARE(lists, 44);
        // The V/F pattern list starts at code 1 while its item values start at 0.
        const ParameterRecord &vf = param(QStringLiteral("C15"));
        QCOMPARE(vf.listItems.first().value, quint16(0));
        QCOMPARE(ListItemCode(vf.listItems.first()), 1);
        QCOMPARE(ListItemCode(vf.listItems.last()), 7);
    }

    void sharedListsAndDriveSpelling_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        // F11 and C43 share one 20-item terminal list, and C46 uses the 16-item relay list. Every
        // text is compared exactly as the tables hold it, so any edit to a list text fails here.
        QTest::newRow("F11") << "F11" << 0 << "00-Foward" << 20;
        QTest::newRow("C43 shares the terminal list") << "C43" << 19 << "19-DC Brake signal" << 20;
        QTest::newRow("C46 shares the relay list") << "C46" << 15 << "15-Output current detection >F26)" << 16;
        QTest::newRow("F26") << "F26" << 4 << "04-Outpyt current" << 6;
        QTest::newRow("F19") << "F19" << 0 << "00:Possitive" << 2;
        QTest::newRow("F16") << "F16" << 1 << "01:4-20mA (2-10V)" << 2;
        QTest::newRow("C13") << "C13" << 3 << "03-Always Stop" << 4;
        QTest::newRow("C55") << "C55" << 3 << "03-Continue operating" << 4;
        QTest::newRow("C26 enable list") << "C26" << 1 << "01-Disable" << 2;
        QTest::newRow("C47") << "C47" << 2 << "02-Enable, runs at last set frequency" << 3;
    }
    void sharedListsAndDriveSpelling()
    {
        QFETCH(QString, code);
        QFETCH(int, position);
        QFETCH(QString, text);
        QFETCH(int, count);
        const ParameterRecord &r = param(code);
        QCOMPARE(r.listItems.size(), count);
        QCOMPARE(r.listItems.at(position).text, text);
    }

    void signalTable()
    {
        // Model 7 in the 50 Hz class, whose output current maximum of 10.5 shows up as the maximum
        // of the signal at position 5.
        selectModel(7, true, 0);
        const auto &table = parameterDatabase().SignalTable;
        QCOMPARE(table[0].title, QStringLiteral("NOT USED"));
        // The unused signal at position 0 is marked by a negative step.
        QVERIFY(table[0].rangeStep < 0);
        QCOMPARE(table[5].title, QStringLiteral("Output Current"));
        QCOMPARE(table[5].maximum, 10.5f);
        QCOMPARE(table[4].values, (std::array<float, 4>{1, 1, 1, 1}));
        for (size_t i = 0; i < table.size(); ++i) {
            const ParameterRecord &s = table[i];
            QCOMPARE(s.listNumber, quint16(i + 1));
            QCOMPARE(s.groupLetter, 'U');
            QVERIFY(s.flashSet.all());
            QCOMPARE(s.spareByte, quint8(1));
            // Signals at positions 0..9 are in sub-group '1', and the last six, at positions
            // 10..15, are in sub-group '0' and all share serial address 241.
            QCOMPARE(s.subGroup, i < 10 ? '1' : '0');
            if (i >= 10)
                QCOMPARE(s.serialAddress, quint16(241));
        }
        QCOMPARE(table[15].editType, quint8(27));
        // Signal numbers do not follow table positions.
        QCOMPARE(table[15].number, quint16(8));
        QCOMPARE(table[6].number, quint16(7)); // number 6 is not a built-in signal
    }

    void resetBringsBackDefaults()
    {
        // The address is kept to prove that reset rewrites the records in place instead of
        // reallocating the table.
        ParameterRecord *f01 = &parameterDatabase().ParameterTable[0];
        f01->values[0] = 123;
        // The class is set before the reset so that the reset picks its class-dependent defaults
        // from it: C15 comes back as 1, the 50 Hz default.
        appState().DefaultClass50Hz = true;
        ResetTables(false);
        QCOMPARE(&parameterDatabase().ParameterTable[0], f01);
        // Both the edited mode value and driveValue return to F01's built-in default of 5.
        QCOMPARE(f01->values[0], 5.f);
        QCOMPARE(f01->driveValue, 5.f);
        QCOMPARE(param(QStringLiteral("C15")).values[0], 1.f);
        QCOMPARE(param(QStringLiteral("F03")).listItems.size(), 2); // lists stay
    }
};

// The test runs with a non-GUI application object; the moc include is needed because a Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestBuiltInTables)
#include "tst_builtintables.moc"
