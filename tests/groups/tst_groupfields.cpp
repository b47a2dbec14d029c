// The rules of one entry control: decimals, the clamp onto the register grid,
// storing, and filling a drop-down list.

#include "GroupTestSupport.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "base/FatalError.h"
#include "base/ProgramOptions.h"
#include "groups/GroupFields.h"
#include "groups/GroupPages.h"

#include <QTest>

// Tests that read records first build the tables in a TestEnvironment and activate a model;
// pageTables and the pure number helpers need neither.
class TestGroupFields : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void decimals_data()
    {
        QTest::addColumn<float>("step");
        QTest::addColumn<int>("loading");
        QTest::addColumn<int>("leaving");
        QTest::newRow("1") << 1.f << 0 << 0;
        QTest::newRow("10") << 10.f << 1 << 1;
        QTest::newRow("100") << 100.f << 2 << 2;
        QTest::newRow("1000") << 1000.f << 3 << 3;
        QTest::newRow("10000") << 10000.f << 4 << 4;
        // For powers of ten both counts equal the number of zeros; a step of 5 or 50 loads with
        // one or two decimals but leaves with none, while 500 keeps two both ways.
        QTest::newRow("5 differs") << 5.f << 1 << 0;
        QTest::newRow("50 differs") << 50.f << 2 << 0;
        QTest::newRow("500 agrees") << 500.f << 2 << 2;
    }
    void decimals()
    {
        QFETCH(float, step);
        QFETCH(int, loading);
        QFETCH(int, leaving);
        QCOMPARE(LoadingDecimals(step), loading);
        QCOMPARE(LeavingDecimals(step), leaving);
    }

    void readNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("number");
        // ReadNumber reads the leading number and stops at the first character that cannot
        // continue it: "12.5kW" gives 12.5, "1.2.3" gives 1.2, and text with no digits, empty or a
        // lone "-", gives 0.
        QTest::newRow("empty") << QString() << 0.f;
        QTest::newRow("stops at a letter") << QStringLiteral("12.5kW") << 12.5f;
        QTest::newRow("negative") << QStringLiteral("-3") << -3.f;
        QTest::newRow("second point ends it") << QStringLiteral("1.2.3") << 1.2f;
        QTest::newRow("no number") << QStringLiteral("-") << 0.f;
    }
    void readNumber()
    {
        QFETCH(QString, text);
        QFETCH(float, number);
        QCOMPARE(ReadNumber(text), number);
    }

    // The text an edit shows when left: the value the drive will hold.
    void clamp_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The shown text is clamped into the record's range and printed with its own decimals, so
        // F22 typed as 250 shows its maximum 200.00.
        QTest::newRow("above maximum") << "F22"
                                       << "250"
                                       << "200.00";
        // Empty text is not read as 0 but takes the minimum, 1.00 for F38.
        QTest::newRow("empty takes the minimum") << "F38"
                                                 << ""
                                                 << "1.00";
        QTest::newRow("below minimum") << "F38"
                                       << "0.5"
                                       << "1.00";
        QTest::newRow("negative") << "F01"
                                  << "-5"
                                  << "0.0";
        // Extra decimals are rounded to the step: 12.36 becomes 12.4 with one decimal.
        QTest::newRow("too many decimals") << "F01"
                                           << "12.36"
                                           << "12.4";
        // The minimum is rounded up onto the grid, so 0.3 shows 0.4, not 0.34.
        QTest::newRow("minimum off the grid") << "F43"
                                              << "0.3"
                                              << "0.4";
        QTest::newRow("maximum of the model") << "F43"
                                              << "9"
                                              << "6.8";
        QTest::newRow("within") << "F07"
                                << "45.5"
                                << "45.50";
    }
    void clamp()
    {
        QFETCH(QString, code);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TestEnvironment env(TestEnvironment::BuiltTables);
        // Default model 5 in control mode 0.
        QVERIFY(activateModel());
        QCOMPARE(LeaveEditText(record(code), typed), shown);
    }

    void storeClampsAndReportsChange()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        // Control mode 2 makes StoreEditField write values[2] and leave values[0] alone; it
        // returns true only when the stored value changed, so 250 over 10 stores 200 and gives
        // true, and then "200.00" gives false.
        QVERIFY(activateModel(5, 2));
        ParameterRecord &r = record(QStringLiteral("F22"));
        r.values[2] = 10;
        QVERIFY(StoreEditField(r, QStringLiteral("250")));
        QCOMPARE(r.values[2], 200.f);
        QCOMPARE(r.values[0], 0.f);
        QVERIFY(!StoreEditField(r, QStringLiteral("200.00")));
    }

    void loadEdit_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("available");
        QTest::addColumn<int>("accessLevel");
        QTest::addColumn<bool>("advancedAccess");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        // A field is enabled only when available and, at access level 1, only with the
        // advanced-parameters option on; a field disabled by level still shows its value, while an
        // unavailable one shows "-".
        QTest::newRow("basic") << "F01" << true << 0 << false << true << "5.0";
        QTest::newRow("unavailable") << "F01" << false << 0 << false << false << "-";
        QTest::newRow("advanced level without access") << "F07" << true << 1 << false << false << "60.00";
        QTest::newRow("advanced level with access") << "F07" << true << 1 << true << true << "60.00";
    }
    void loadEdit()
    {
        QFETCH(QString, code);
        QFETCH(bool, available);
        QFETCH(int, accessLevel);
        QFETCH(bool, advancedAccess);
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        setOption(Option::AdvancedParameters /* L15 */, advancedAccess);
        ParameterRecord &r = record(code);
        r.accessLevel = accessLevel;
        const EditField field = LoadEditField(r, available);
        QCOMPARE(field.enabled, enabled);
        QCOMPARE(field.text, text);
    }

    void listRows_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("rows");
        // visibleRows equals the entry count up to eight, so the twenty-entry F11 drops down eight
        // rows.
        QTest::newRow("two entries") << "F03" << 2;
        QTest::newRow("three entries") << "F04" << 3;
        QTest::newRow("twenty entries drop down eight") << "F11" << 8;
    }
    void listRows()
    {
        QFETCH(QString, code);
        QFETCH(int, rows);
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        ParameterRecord &r = record(code);
        const ListField field = LoadListField(r, r.listNumber, true);
        QCOMPARE(field.visibleRows, rows);
        QVERIFY(field.enabled);
    }

    void listSelection()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        ParameterRecord &r = record(QStringLiteral("F05"));
        r.values[0] = 4;
        QCOMPARE(LoadListField(r, r.listNumber, true).selected, 4);

        // A code no entry has: the warning, then the first entry.
        r.values[0] = 9;
        ScriptedPrompter prompts;
        // A stored 9 matches no entry: LoadListField warns with the code written as F0-5 and
        // selects the first entry.
        prompts.expect(QStringLiteral("PARAMETER SETTING DISABLED : F0-5"), Ok, PromptKind::Warning);
        QCOMPARE(LoadListField(r, r.listNumber, true).selected, 0);
        VERIFY_PROMPTS_DONE(prompts);

        // A code that exists but is not offered in this mode: silently the first.
        r.values[0] = 2;
        // Turning entry 2 off for mode 0 drops it from the list, one entry fewer, and the stored 2
        // then falls back to the first entry without a warning.
        r.listItems[2].modeEnabled[0] = 0;
        const ListField field = LoadListField(r, r.listNumber, true);
        QCOMPARE(field.selected, 0);
        QCOMPARE(field.entries.size(), r.listItems.size() - 1);
    }

    void unavailableList()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        ParameterRecord &r = record(QStringLiteral("F05"));
        // An unavailable list holds a single "-", is disabled and reports -1 rows; storing into it
        // returns false and leaves values[0] as it was.
        const ListField field = LoadListField(r, r.listNumber, false);
        QCOMPARE(field.entries, QStringList{QStringLiteral("-")});
        QVERIFY(!field.enabled);
        QCOMPARE(field.visibleRows, -1);
        const float before = r.values[0];
        QVERIFY(!StoreListField(r, QStringLiteral("-"), false));
        QCOMPARE(r.values[0], before);
    }

    void listTableErrors()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        ParameterRecord &edit = record(QStringLiteral("F01"));
        try {
            // A table error throws FatalError instead of showing a prompt, so it is caught here;
            // QFAIL is reached only when the call returns normally.
            LoadListField(edit, 7, true);
            QFAIL("a numeric parameter in a list must end the program");
        } catch (const FatalError &e) {
            QCOMPARE(e.text(), QStringLiteral("Parameter not of List Type! = NO : 7 TAG NO : 7"));
        }
        ParameterRecord &list = record(QStringLiteral("F03"));
        // With every entry off in mode 0 the list has nothing to offer, and loading it is fatal.
        for (ListItem &item : list.listItems)
            item.modeEnabled[0] = 0;
        try {
            LoadListField(list, 3, true);
            QFAIL("a list with nothing offered must end the program");
        } catch (const FatalError &e) {
            QCOMPARE(e.text(), QStringLiteral("No item in list, set enable to false! = NO : 3"));
        }
        try {
            // BoundRecord with 0 reports the text it is given word for word.
            BoundRecord(0, QStringLiteral("LIST TAG NUMBER = 0"));
            QFAIL("an unbound control must end the program");
        } catch (const FatalError &e) {
            QCOMPARE(e.text(), QStringLiteral("LIST TAG NUMBER = 0"));
        }
    }

    void codePrefix()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        ParameterRecord &r = record(QStringLiteral("F05"));
        QCOMPARE(CodePrefix(r), QStringLiteral("F05 "));
        // With the parameter off in all four modes the prefix is empty; otherwise it is the code
        // and a space.
        r.modeEnabled = {0, 0, 0, 0};
        QCOMPARE(CodePrefix(r), QString());
    }

    void pageTables()
    {
        const GroupLayout &basic = groupLayout(GroupKind::Basic);
        const GroupLayout &advanced = groupLayout(GroupKind::Advanced);
        // Basic page 2 holds numbers 21 to 27 and advanced page 6 holds 54 and 55; 50 is on no
        // page, giving -1, and 48 and 53 are skipped numbers.
        QCOMPARE(pageNumbers(basic, 2), (QList<int>{21, 22, 23, 24, 25, 26, 27}));
        QCOMPARE(pageNumbers(advanced, 6), (QList<int>{54, 55}));
        QCOMPARE(pageOfNumber(advanced, 50), -1);
        QVERIFY(isSkipped(advanced, 48) && isSkipped(advanced, 53) && !isSkipped(advanced, 54));
        // Row names pad the number to two digits.
        QCOMPARE(rowName('C', 0), QStringLiteral("C00"));
        int rows = 0;
        // Over all kGroupPageCount pages, the basic window holds 52 rows.
        for (int p = 0; p < kGroupPageCount; ++p)
            rows += int(pageNumbers(basic, p).size());
        QCOMPARE(rows, 52);
    }
};

// These tests build no window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestGroupFields)
#include "tst_groupfields.moc"
