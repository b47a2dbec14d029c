// Value texts: each place's decimals rule over the same steps, so the table
// shows where the rules part, and the fixed-decimal texts built on them.
#include "params/ParameterRecord.h"
#include "params/ValueText.h"

#include <QTest>

class TestValueText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives one step and the decimals each place's rule is expected to return for it, so
    // a row whose columns differ shows where two rules part on that step.
    void decimals_data()
    {
        // The fallbacks (`other`, `above`) are 7 so a row shows when they apply.
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("overview");
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("loading");
        QTest::addColumn<int>("leaving");
        QTest::addColumn<int>("cursor");
        // On the powers of ten the overview, signal, loading and leaving rules agree, one decimal
        // more for each factor of ten, while the cursor stops at 2 from 1000 upwards.
        QTest::newRow("1") << 1.0 << 0 << 0 << 0 << 0 << 0;
        QTest::newRow("10") << 10.0 << 1 << 1 << 1 << 1 << 1;
        QTest::newRow("100") << 100.0 << 2 << 2 << 2 << 2 << 2;
        QTest::newRow("1000") << 1000.0 << 3 << 3 << 3 << 3 << 2;
        QTest::newRow("10000") << 10000.0 << 4 << 4 << 4 << 4 << 2;
        // From here the steps are not powers of ten, so the overview rule falls back on every row
        // and the rest part: for 500 signal gives 3 but loading gives 2.
        QTest::newRow("0.5") << 0.5 << 7 << 0 << 0 << 0 << 0;
        QTest::newRow("5") << 5.0 << 7 << 1 << 1 << 0 << 1;
        QTest::newRow("50") << 50.0 << 7 << 2 << 2 << 0 << 5;
        QTest::newRow("500") << 500.0 << 7 << 3 << 2 << 2 << 2;
        QTest::newRow("5000") << 5000.0 << 7 << 4 << 4 << 0 << 2;
        QTest::newRow("20000") << 20000.0 << 7 << 7 << 4 << 0 << 2;
        QTest::newRow("unused signal -10") << -10.0 << 7 << 0 << 0 << 0 << 2;
    }
    void decimals()
    {
        QFETCH(double, step);
        QFETCH(int, overview);
        QFETCH(int, signal);
        QFETCH(int, loading);
        QFETCH(int, leaving);
        QFETCH(int, cursor);
        // Only the overview and signal rules take a fallback argument, and it is the same 7 the
        // table uses, so a 7 in those columns can only come from the fallback.
        QCOMPARE(OverviewDecimals(step, 7), overview);
        QCOMPARE(SignalDecimals(step, 7), signal);
        // Loading and leaving take a float, so the step is narrowed first; every step in the table
        // converts to float exactly.
        QCOMPARE(LoadingDecimals(float(step)), loading);
        QCOMPARE(LeavingDecimals(float(step)), leaving);
        QCOMPARE(TrendCursorDecimals(step), cursor);
    }

    // The texts are built while the rows are added, so texts() only compares strings and a failure
    // is reported under the row's name.
    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fixed") << FixedDecimalsText(12.5, 2) << QStringLiteral("12.50");
        // -0.004 at two decimals rounds to zero and the expected text drops the minus sign, unlike
        // ShownValue below.
        QTest::newRow("fixed, no negative zero") << FixedDecimalsText(-0.004, 2) << QStringLiteral("0.00");
        QTest::newRow("fixed, negative") << FixedDecimalsText(-3.26, 1) << QStringLiteral("-3.3");
        // 123456789.125 at four decimals would be 123456789.1250; only the first 10 characters are
        // kept, ending at the point.
        QTest::newRow("signal, cut to 10") << SignalValueText(123456789.125, 4) << QStringLiteral("123456789.");
        QTest::newRow("signal, no negative zero") << SignalValueText(-0.0004, 2) << QStringLiteral("0.00");
        // The group edits always showed the sign of a value that rounds to zero.
        QTest::newRow("edit keeps negative zero") << ShownValue(-0.001f, 2) << QStringLiteral("-0.00");
        // -12345678.00 is cut the same way, so the minus sign counts toward the 10 characters.
        QTest::newRow("edit, cut to 10") << ShownValue(-12345678.f, 2) << QStringLiteral("-12345678.");
        // ScaledValueText takes a step, not a decimal count: step 10 gives one decimal and step
        // 100 gives two.
        QTest::newRow("overview by step") << ScaledValueText(1234.5, 10) << QStringLiteral("1234.5");
        QTest::newRow("overview, odd step") << ScaledValueText(1.2345, 3) << QStringLiteral("1.23");
        QTest::newRow("overview, no negative zero") << ScaledValueText(-0.001, 100) << QStringLiteral("0.00");
    }
    void texts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    void listEntry_data()
    {
        QTest::addColumn<int>("editType");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("overview");
        QTest::addColumn<QString>("unit");
        QTest::newRow("code 1") << 1 << 1.f << QStringLiteral("01-Reverse") << QStringLiteral("1")
                                << QStringLiteral("-");
        // Edit type 1 looks the value up among the list codes, and 0.6 is expected to round to
        // code 1; 7 matches no item, so the entry is empty and the overview shows the plain
        // number.
        QTest::newRow("rounded to the code")
            << 1 << 0.6f << QStringLiteral("01-Reverse") << QStringLiteral("1") << QStringLiteral("-");
        QTest::newRow("no such code") << 1 << 7.f << QString() << QStringLiteral("7") << QStringLiteral("-");
        // Edit type 0 has no list entry; its overview uses rangeStep 100 for two decimals and the
        // record's unit.
        QTest::newRow("a number has no entry")
            << 0 << 1.f << QString() << QStringLiteral("1.00") << QStringLiteral("Hz");
    }
    void listEntry()
    {
        QFETCH(int, editType);
        QFETCH(float, value);
        QFETCH(QString, entry);
        QFETCH(QString, overview);
        QFETCH(QString, unit);
        // Every row gets the same list items and unit, so editType alone decides which show; list
        // rows report "-" as unit instead of Hz.
        ParameterRecord r;
        r.editType = editType;
        r.rangeStep = 100;
        r.unit = QStringLiteral("Hz");
        r.listItems.append({QStringLiteral("00-Forward"), {}, 0});
        r.listItems.append({QStringLiteral("01-Reverse"), {}, 1});
        QCOMPARE(ListEntryText(r, value), entry);
        QCOMPARE(OverviewValueText(r, value), overview);
        QCOMPARE(OverviewUnit(r), unit);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestValueText)
#include "tst_valuetext.moc"
