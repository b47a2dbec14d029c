/*
 * Checks how raw 16-bit signal words become trend values: for each edit type, the value, the span
 * it is plotted against, its decimals and whether it is plotted. addSignal appends the signals
 * under test to the signal table, and ConvertTrendValue reads them with fixed bases for frequency,
 * register 2 and voltage, plus the rated current taken from the database constants. Further tests
 * cover the signal list offered for selection, the rule that turns a value into a percent of its
 * span, and the readout text.
 */
#include "TestEnvironment.h"
#include "base/AppState.h"
#include "params/ModelContext.h"
#include "params/ParameterDatabase.h"
#include "trend/TrendConversion.h"

#include <QTest>
#include <cmath>

namespace {
// A signal row of our own at the end of the table.
int addSignal(int editType, float step, float minimum, float maximum)
{
    ParameterRecord s;
    s.groupLetter = 'U';
    s.subGroup = '1';
    s.listNumber = 99;
    s.editType = quint8(editType);
    s.rangeStep = step;
    s.minimum = minimum;
    s.maximum = maximum;
    // The signal is enabled in every mode and for every flash index, so no setting hides it.
    s.modeEnabled.fill(1);
    s.flashSet = fullIndexSet();
    parameterDatabase().SignalTable.push_back(s);
    // Signal rows are 0-based, unlike the 1-based parameter rows, so the new signal's index is the
    // table size minus one.
    return int(parameterDatabase().SignalTable.size()) - 1;
}
} // namespace

class TestTrendConversion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The list holds SignalTable indexes with the NOT USED entry first, and every entry has an
    // edit type that TrendListedEditType accepts.
    void signalListOffersListedTypesWithNotUsedFirst()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const ParameterDatabase &db = parameterDatabase();
        const QList<int> rows = BuildTrendSignalList(db, currentModelContext());
        QVERIFY(!rows.isEmpty());
        QCOMPARE(db.SignalTable[std::size_t(rows.first())].title, QStringLiteral("NOT USED"));
        QStringList titles;
        for (int r : rows) {
            const ParameterRecord &s = db.SignalTable[std::size_t(r)];
            QVERIFY(TrendListedEditType(s.editType));
            titles << s.title;
        }
        // The digital terminals come along (category '0'); the monitor does not offer them.
        QVERIFY(titles.contains(QStringLiteral("Input terminal S1")));
        QVERIFY(titles.contains(QStringLiteral("Output terminal RA/RB")));
        QVERIFY(titles.contains(QStringLiteral("Output Frequency")));
    }

    void conversionAndSpanPerEditType_data()
    {
        QTest::addColumn<int>("editType");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("raw");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("spanMax");
        QTest::addColumn<double>("spanMin");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("plotted");
        // bases: frequency 60, register 2 = 50, voltage 400; rated current 20 A
        QTest::newRow("0 signed") << 0 << 10.0 << -100.0 << 100.0 << 65526 << -1.0 << 100.0 << -100.0 << 1 << true;
        // A minimum of 0 reads the word unsigned: 65526 / 10 = 6552.6, which is returned even
        // though it lies outside the span.
        QTest::newRow("0 unsigned min 0") << 0 << 10.0 << 0.0 << 800.0 << 65526 << 6552.6 << 800.0 << 0.0 << 1 << true;
        // Edit type 2 gives 0 whatever the word is, while its span still comes from the record.
        QTest::newRow("2 zero") << 2 << 10.0 << 0.0 << 50.0 << 123 << 0.0 << 50.0 << 0.0 << 1 << true;
        // 125 / 10 = 12.5, plotted against the register-2 base 50 rather than the maximum 30.
        QTest::newRow("3 reg2 span") << 3 << 10.0 << 0.0 << 30.0 << 125 << 12.5 << 50.0 << 0.0 << 1 << true;
        // 3000 / 100 = 30 Hz against the frequency base 60, with two decimals.
        QTest::newRow("4 freq") << 4 << 100.0 << 0.0 << 650.0 << 3000 << 30.0 << 60.0 << 0.0 << 2 << true;
        // 62536 is 65536 - 3000; the sign is dropped, so the word reads 30 again and the span
        // starts at 0.
        QTest::newRow("4 negative drops sign")
            << 4 << 100.0 << -650.0 << 650.0 << 62536 << 30.0 << 60.0 << 0.0 << 2 << true;
        // Only the maximum is taken: the span is 0..40 even though the minimum is -5.
        QTest::newRow("5 max only") << 5 << 10.0 << -5.0 << 40.0 << 100 << 10.0 << 40.0 << 0.0 << 1 << true;
        // 2300 / 10 = 230 against the voltage base 400.
        QTest::newRow("6 voltage") << 6 << 10.0 << 0.0 << 480.0 << 2300 << 230.0 << 400.0 << 0.0 << 1 << true;
        QTest::newRow("7 current") << 7 << 10.0 << 0.0 << 20.0 << 4096 << 10.0 << 50.0 << 0.0 << 1 << true;
        QTest::newRow("7 negative") << 7 << 10.0 << -20.0 << 20.0 << 65516 << -2.0 << 50.0 << 0.0 << 1 << true;
        // The top of the span is fixed at 11, and no decimals are shown.
        QTest::newRow("8 reference 11") << 8 << 1.0 << 0.0 << 10.0 << 7 << 7.0 << 11.0 << 0.0 << 0 << true;
        QTest::newRow("9 per base") << 9 << 10.0 << 0.0 << 100.0 << 1200 << 20.0 << 100.0 << 0.0 << 1 << true;
        // 4096 is half of 8192, which gives 50 of the maximum 100.
        QTest::newRow("10 per 8192") << 10 << 10.0 << 0.0 << 100.0 << 4096 << 50.0 << 100.0 << 0.0 << 1 << true;
        QTest::newRow("12 not plotted") << 12 << 1.0 << 0.0 << 1.0 << 5 << 0.0 << 1.0 << 0.0 << 0 << false;
        // Only bit 6 counts: 64 gives 1 and 63 gives 0.
        QTest::newRow("26 bit 6 set") << 26 << 1.0 << 0.0 << 255.0 << 64 << 1.0 << 1.0 << 0.0 << 0 << true;
        QTest::newRow("26 bit 6 clear") << 26 << 1.0 << 0.0 << 255.0 << 63 << 0.0 << 1.0 << 0.0 << 0 << true;
        // Edit type 34 gives 0 even for 65535.
        QTest::newRow("34 always 0") << 34 << 1.0 << 0.0 << 1.0 << 65535 << 0.0 << 1.0 << 0.0 << 0 << true;
    }
    void conversionAndSpanPerEditType()
    {
        QFETCH(int, editType);
        QFETCH(double, step);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(int, raw);
        TestEnvironment env(TestEnvironment::BuiltTables);
        // Edit type 7 reads the rated current from here.
        parameterDatabase().constants.OutputCurrentMax = 20;
        const int row = addSignal(editType, float(step), float(minimum), float(maximum));
        // The bases are given in the order frequency, register 2, voltage.
        const TrendBases bases{60.0, 50.0, 400.0};
        const TrendValue v = ConvertTrendValue(parameterDatabase(), row, quint16(raw), bases);
        QTEST(v.value, "value");
        QTEST(v.spanMax, "spanMax");
        QTEST(v.spanMin, "spanMin");
        QTEST(v.decimals, "decimals");
        QTEST(v.plotted, "plotted");
        if (editType < 20) // the real value lands in the slot of the current control mode
            QCOMPARE(parameterDatabase().SignalTable[std::size_t(row)].values[std::size_t(currentModeSlot())],
                     float(v.value));
    }

    void zeroBasesNeverDivide_data()
    {
        QTest::addColumn<int>("editType");
        QTest::newRow("9 frequency base 0") << 9;
        QTest::newRow("7 rated current 0") << 7;
    }
    // With every base and the rated current at 0, the conversion returns 0 instead of dividing,
    // and the percent of the resulting span is finite as well.
    void zeroBasesNeverDivide()
    {
        QFETCH(int, editType);
        TestEnvironment env(TestEnvironment::BuiltTables);
        parameterDatabase().constants.OutputCurrentMax = 0;
        const int row = addSignal(editType, 10, 0, 100);
        const TrendValue v = ConvertTrendValue(parameterDatabase(), row, 1200, TrendBases{0.0, 0.0, 0.0});
        QVERIFY(std::isfinite(v.value));
        QCOMPARE(v.value, 0.0);
        QVERIFY(std::isfinite(TrendPercent(v.value, v.spanMax, v.spanMin)));
    }

    void percentRule_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("spanMax");
        QTest::addColumn<double>("spanMin");
        QTest::addColumn<double>("percent");
        // A negative minimum makes the span symmetric, so 50 of 100 is 50%.
        QTest::newRow("symmetric") << 50.0 << 100.0 << -100.0 << 50.0;
        // 33.3 of 100 rounds to 33.
        QTest::newRow("symmetric rounds") << 33.3 << 100.0 << -100.0 << 33.0;
        QTest::newRow("from zero") << 400.0 << 800.0 << 0.0 << 50.0;
        QTest::newRow("from zero not rounded") << 30.0 << 60.0 << 0.0 << 50.0;
        // The percent is taken over the width 150 - 30 = 120, not measured from the minimum: 60 /
        // 120 = 50%.
        QTest::newRow("width not offset") << 60.0 << 150.0 << 30.0 << 50.0;
        // A span of zero width gives 0.
        QTest::newRow("both zero") << 5.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("empty span") << 5.0 << 10.0 << 10.0 << 0.0;
    }
    void percentRule()
    {
        QFETCH(double, value);
        QFETCH(double, spanMax);
        QFETCH(double, spanMin);
        QTEST(TrendPercent(value, spanMax, spanMin), "percent");
    }

    void readoutTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("digital");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("frequency") << 30.0 << false << 2 << "3: 30.00 Hz";
        QTest::newRow("closed") << 1.0 << true << 0 << "3: Closed Hz";
        QTest::newRow("open") << 0.0 << true << 0 << "3: Open Hz";
    }
    // The channel number comes first, digital values read Closed for 1 and Open for 0, and the
    // unit is appended in both cases.
    void readoutTexts()
    {
        QFETCH(double, value);
        QFETCH(bool, digital);
        QFETCH(int, decimals);
        TrendValue v;
        v.value = value;
        v.digital = digital;
        v.decimals = decimals;
        QTEST(TrendReadoutText(3, v, QStringLiteral("Hz")), "text");
    }
};

QTEST_GUILESS_MAIN(TestTrendConversion)
#include "tst_trendconversion.moc"
