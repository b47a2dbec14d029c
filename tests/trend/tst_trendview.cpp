// The trend chart's rules without its window: the stored settings with
// their defaults and bounds, the time base, the cursor read-out, and the
// trend report written to PDF.

#include "ReportTestSupport.h"
#include "TestEnvironment.h"

#include "base/SettingsStore.h"
#include "report/ReportExport.h"
#include "transfer/ProjectInfo.h"
#include "trend/TrendReadout.h"
#include "trend/TrendReport.h"
#include "trend/TrendSettings.h"
#include "trend/TrendTimeBase.h"

#include <QPainter>
#include <QTest>

namespace {
// Each call opens a new store on the trend settings path, so a test can seed values before
// ReadTrendSettings runs and then see what the read wrote back.
SettingsStore store()
{
    return SettingsStore(QString::fromLatin1(kTrendSettingsPath));
}
} // namespace

// Checks the trend chart's non-visual rules with QtTest: reading and writing stored settings, time
// base spans and labels, cursor value and text, and the trend report document and its PDF. Each
// slot with a _data twin runs once per row added there.
class TestTrendView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // With nothing stored, every field must come back at its default, and the check on the
    // settings file shows that the read writes nothing when no value needed correcting.
    void defaultsWithoutStoredValues()
    {
        TestEnvironment env;
        const TrendSettings s = ReadTrendSettings();
        QVERIFY(!s.legend);
        QVERIFY(!s.ampm);
        QCOMPARE(s.grid, 0);
        QCOMPARE(s.yScale, 0);
        QCOMPARE(s.timeBase, 1);
        QCOMPARE(s.knob, 50);
        QVERIFY(s.autoY);
        QVERIFY(s.maxY);
        QVERIFY(s.minY);
        QVERIFY(!s.realValues);
        // All six channels share the same per-channel defaults: line width index 1, a 0.00 to
        // 100.00 scale that is switched off, and no unit.
        for (std::size_t i = 0; i < kTrendChannels; ++i) {
            QCOMPARE(s.lineWidths[i], 1);
            QCOMPARE(s.minimumTexts[i], QStringLiteral("0.00"));
            QCOMPARE(s.maximumTexts[i], QStringLiteral("100.00"));
            QVERIFY(!s.scaleActive[i]);
            QVERIFY(s.units[i].isEmpty());
        }
        // Blue, purple, aqua, red, black, lime.
        QCOMPARE(TrendColour(s.colours[0]), QColor(0, 0, 255));
        QCOMPARE(TrendColour(s.colours[1]), QColor(128, 0, 128));
        QCOMPARE(TrendColour(s.colours[2]), QColor(0, 255, 255));
        QCOMPARE(TrendColour(s.colours[3]), QColor(255, 0, 0));
        QCOMPARE(TrendColour(s.colours[4]), QColor(0, 0, 0));
        QCOMPARE(TrendColour(s.colours[5]), QColor(0, 255, 0));
        // Nothing is written when nothing was wrong.
        QVERIFY(!env.readSettingsFile().contains(QLatin1String("OSC")));
    }

    // A stored integer, what it reads as, and what is in the store afterwards
    // (empty: the stored text is left as it was).
    void integerBounds_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("afterwards");
        // Grid accepts 0 to 5. An out-of-range number both reads as 0 and is overwritten with 0,
        // while text that is not a number also reads as 0 but is left in the store untouched.
        QTest::newRow("grid in range") << "OSC"
                                       << "Grid"
                                       << "5" << 5 << "5";
        QTest::newRow("grid above 5") << "OSC"
                                      << "Grid"
                                      << "6" << 0 << "0";
        QTest::newRow("grid not a number") << "OSC"
                                           << "Grid"
                                           << "dots" << 0 << "dots";
        // YSCALE accepts only 0 and 1, so 2 and -1 both read as 0 and are stored back as 0.
        QTest::newRow("yscale 1") << "OSC"
                                  << "YSCALE"
                                  << "1" << 1 << "1";
        QTest::newRow("yscale 2") << "OSC"
                                  << "YSCALE"
                                  << "2" << 0 << "0";
        QTest::newRow("yscale -1") << "OSC"
                                   << "YSCALE"
                                   << "-1" << 0 << "0";
        // TIMEBASE accepts 0 to 19, one index per entry of the time base list. Values outside it
        // fall back to 1, the default, not to 0, and the 1 is written back.
        QTest::newRow("timebase 19") << "OSC"
                                     << "TIMEBASE"
                                     << "19" << 19 << "19";
        QTest::newRow("timebase 20") << "OSC"
                                     << "TIMEBASE"
                                     << "20" << 1 << "1";
        QTest::newRow("timebase -1") << "OSC"
                                     << "TIMEBASE"
                                     << "-1" << 1 << "1";
        // Line widths accept a small index, with 3 kept and 7 or -2 reset to 0 and rewritten. A
        // non-numeric width instead reads as the default 1 and stays in the store as written,
        // unlike the out-of-range case.
        QTest::newRow("line width 3") << "SIGNAL3"
                                      << "CHANNELLW3"
                                      << "3" << 3 << "3";
        QTest::newRow("line width 7") << "SIGNAL3"
                                      << "CHANNELLW3"
                                      << "7" << 0 << "0";
        QTest::newRow("line width -2") << "SIGNAL6"
                                       << "CHANNELLW6"
                                       << "-2" << 0 << "0";
        QTest::newRow("line width text") << "SIGNAL1"
                                         << "CHANNELLW1"
                                         << "wide" << 1 << "wide";
    }
    // Seeds one raw string, reads all settings, and then checks both the parsed field and the text
    // left in the store, so each row shows whether a bad value was repaired on disk.
    void integerBounds()
    {
        QFETCH(QString, section);
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        QFETCH(QString, afterwards);
        TestEnvironment env;
        store().WriteString(section, name, stored);
        const TrendSettings s = ReadTrendSettings();
        int got = -100;
        // The key name picks the field to compare. Any other name is taken as a CHANNELLWn key,
        // whose last digit n gives channel index n minus 1, so CHANNELLW3 checks lineWidths[2].
        // This only works for single-digit channel numbers.
        if (name == QLatin1String("Grid"))
            got = s.grid;
        else if (name == QLatin1String("YSCALE"))
            got = s.yScale;
        else if (name == QLatin1String("TIMEBASE"))
            got = s.timeBase;
        else
            got = s.lineWidths[std::size_t(name.right(1).toInt() - 1)];
        // The store is read back with an empty default, so a key that was removed would show up as
        // an empty string rather than match.
        QCOMPARE(got, expected);
        QCOMPARE(store().ReadString(section, name, QString()), afterwards);
    }

    // The knob accepts 1 to 100. Rows 0 and 101 show that an out-of-range knob resets the knob to
    // 50 and also forces the time base from 7 back to 1, while rows 1 and 100 leave the time base
    // at 7.
    void knobOutOfRangeResetsTheTimeBase_data()
    {
        QTest::addColumn<QString>("knob");
        QTest::addColumn<int>("timeBase");
        QTest::addColumn<int>("expectedKnob");
        QTest::addColumn<int>("expectedBase");
        QTest::newRow("0") << "0" << 7 << 50 << 1;
        QTest::newRow("101") << "101" << 7 << 50 << 1;
        QTest::newRow("1") << "1" << 7 << 1 << 7;
        QTest::newRow("100") << "100" << 7 << 100 << 7;
    }
    void knobOutOfRangeResetsTheTimeBase()
    {
        QFETCH(QString, knob);
        QFETCH(int, timeBase);
        QFETCH(int, expectedKnob);
        QFETCH(int, expectedBase);
        TestEnvironment env;
        // The knob is written as text and the time base as an integer. The test relies on both
        // being present before the single ReadTrendSettings call.
        store().WriteString("OSC", "TIMEBASE_KNB", knob);
        store().WriteInteger("OSC", "TIMEBASE", timeBase);
        const TrendSettings s = ReadTrendSettings();
        QCOMPARE(s.knob, expectedKnob);
        QCOMPARE(s.timeBase, expectedBase);
        // The corrected knob of 50 must be in the store afterwards, not only in the returned
        // struct.
        QCOMPARE(store().ReadInteger("OSC", "TIMEBASE_KNB", -1), expectedKnob);
    }

    // Colours are stored as one integer with red in the low byte, green in the middle and blue in
    // the high byte. For example, 1193046 is 0x123456, which reads as red 0x56, green 0x34 and
    // blue 0x12.
    void coloursAsWindowsNumbers_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("afterwards");
        QTest::newRow("red in the low byte") << "255" << QColor(255, 0, 0) << "255";
        QTest::newRow("blue in the high byte") << "16711680" << QColor(0, 0, 255) << "16711680";
        QTest::newRow("mixed") << "1193046" << QColor(0x56, 0x34, 0x12) << "1193046";
        // Text, a value above 24 bits, or a negative number all fall back to channel 1's default
        // blue, and the store is rewritten with that default's number, 16711680.
        QTest::newRow("not a number") << "navy" << QColor(0, 0, 255) << "16711680";
        QTest::newRow("beyond 24 bits") << "16777216" << QColor(0, 0, 255) << "16711680";
        QTest::newRow("negative") << "-5" << QColor(0, 0, 255) << "16711680";
    }
    // Only channel 1's key is seeded, so the row checks both the colour that colours[0] converts
    // to and the repaired or untouched stored text.
    void coloursAsWindowsNumbers()
    {
        QFETCH(QString, stored);
        QFETCH(QColor, colour);
        QFETCH(QString, afterwards);
        TestEnvironment env;
        store().WriteString("COLORS", "COLORSIG1", stored);
        const TrendSettings s = ReadTrendSettings();
        QCOMPARE(TrendColour(s.colours[0]), colour);
        QCOMPARE(store().ReadString("COLORS", "COLORSIG1", QString()), afterwards);
    }

    // WriteTrendColour stores one channel's colour immediately. Channel index 4 maps to key
    // COLORSIG5, which shows the keys are numbered from 1.
    void colourWrittenAtOnceRoundTrips()
    {
        TestEnvironment env;
        const QColor orange(255, 128, 16);
        WriteTrendColour(4, TrendWindowsColour(orange));
        // The stored number is red | green << 8 | blue << 16. For orange this is 255 + 32768 +
        // 1048576 = 1081599.
        QCOMPARE(store().ReadString("COLORS", "COLORSIG5", QString()), QString::number(255 | (128 << 8) | (16 << 16)));
        QCOMPARE(TrendColour(ReadTrendSettings().colours[4]), orange);
    }

    // The scale minimum and maximum are kept only when they parse as numbers. Otherwise they fall
    // back to 0.00 and 100.00. Units are cut to three characters and lose any ';', as in m3/h
    // becoming m3/ and a;b becoming ab.
    void scaleTexts_data()
    {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("readMinimum");
        QTest::addColumn<QString>("readMaximum");
        QTest::addColumn<QString>("readUnit");
        QTest::newRow("numbers kept") << "-20.00"
                                      << "250.50"
                                      << "bar"
                                      << "-20.00"
                                      << "250.50"
                                      << "bar";
        // Both "low" and "1e" fail as numbers, and only the two scale texts are checked in the
        // store afterwards. The unit is compared just in the returned struct.
        QTest::newRow("bad texts fall back") << "low"
                                             << "1e"
                                             << "psi"
                                             << "0.00"
                                             << "100.00"
                                             << "psi";
        QTest::newRow("long unit cut") << "0.00"
                                       << "100.00"
                                       << "m3/h"
                                       << "0.00"
                                       << "100.00"
                                       << "m3/";
        QTest::newRow("separator dropped") << "0.00"
                                           << "100.00"
                                           << "a;b"
                                           << "0.00"
                                           << "100.00"
                                           << "ab";
    }
    // Uses channel 2's keys, OSCALE2MIN, OSCALE2MAX and OSCALE_UNIT2, which land in index 1 of the
    // per-channel arrays.
    void scaleTexts()
    {
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(QString, unit);
        QFETCH(QString, readMinimum);
        QFETCH(QString, readMaximum);
        QFETCH(QString, readUnit);
        TestEnvironment env;
        store().WriteString("SCALE", "OSCALE2MIN", minimum);
        store().WriteString("SCALE", "OSCALE2MAX", maximum);
        store().WriteString("SCALE", "OSCALE_UNIT2", unit);
        const TrendSettings s = ReadTrendSettings();
        QCOMPARE(s.minimumTexts[1], readMinimum);
        QCOMPARE(s.maximumTexts[1], readMaximum);
        QCOMPARE(s.units[1], readUnit);
        // The fallback texts are written back to the store, so a repaired minimum or maximum stays
        // repaired on the next read.
        QCOMPARE(store().ReadString("SCALE", "OSCALE2MIN", QString()), readMinimum);
        QCOMPARE(store().ReadString("SCALE", "OSCALE2MAX", QString()), readMaximum);
    }

    // Every field is set away from its default and then read back, so a field that
    // WriteTrendSettings skipped would show its default here and fail.
    void writeReadsBack()
    {
        TestEnvironment env;
        TrendSettings s;
        s.legend = true;
        s.ampm = true;
        s.grid = 4;
        s.yScale = 1;
        s.timeBase = 13;
        s.knob = 30;
        s.autoY = false;
        s.maxY = false;
        s.minY = false;
        s.realValues = true;
        // A width index of 0 is included to show that 0 survives a write and read even though it
        // differs from the default of 1.
        s.lineWidths = {0, 1, 2, 3, 0, 1};
        s.minimumTexts[5] = QStringLiteral("-120.00");
        s.maximumTexts[5] = QStringLiteral("120.00");
        s.scaleActive[5] = true;
        s.units[5] = QStringLiteral("kPa");
        s.colours[0] = 12345; // colours are written as they change, not here
        // Colours are left out of this write, so colours[0] must come back as the default and not
        // as 12345.
        WriteTrendSettings(s);
        const TrendSettings r = ReadTrendSettings();
        QVERIFY(r.legend && r.ampm && r.realValues);
        QVERIFY(!r.autoY && !r.maxY && !r.minY);
        QCOMPARE(r.grid, 4);
        QCOMPARE(r.yScale, 1);
        QCOMPARE(r.timeBase, 13);
        QCOMPARE(r.knob, 30);
        QCOMPARE(r.lineWidths, s.lineWidths);
        QCOMPARE(r.minimumTexts[5], QStringLiteral("-120.00"));
        QCOMPARE(r.maximumTexts[5], QStringLiteral("120.00"));
        QVERIFY(r.scaleActive[5]);
        QCOMPARE(r.units[5], QStringLiteral("kPa"));
        QCOMPARE(r.colours[0], kTrendDefaultColours[0]);
    }

    // Converts a stored width index to a pen width: 0 gives 2, 1 gives 4 and 3 gives 8. The three
    // points fit 2 times the index plus 1.
    void lineWidthFromIndex()
    {
        QCOMPARE(TrendLineWidth(0), 2);
        QCOMPARE(TrendLineWidth(1), 4);
        QCOMPARE(TrendLineWidth(3), 8);
    }

    // Each row pairs a list index with a knob percentage. The visible span is the entry's full
    // length in days scaled by knob/100, and the label gives that span in the entry's own unit
    // with one decimal.
    void timeBase_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("knob");
        QTest::addColumn<QString>("item");
        QTest::addColumn<double>("spanDays");
        QTest::addColumn<QString>("label");
        // For the 30 s entry at knob 10, the span is 30 seconds in days times 0.1, and the label
        // reads 3.0 s.
        QTest::newRow("30 s at 10") << 2 << 10 << "30 s" << 30 * kTrendDayPerSecond * 0.1 << "3.0 s";
        QTest::newRow("30 s at 50") << 2 << 50 << "30 s" << 30 * kTrendDayPerSecond * 0.5 << "15.0 s";
        // At knob 100 the span must match a rounded constant within 1e-12, so TrendTimeSpanDays
        // uses a fixed table of day values rather than computing seconds times kTrendDayPerSecond.
        QTest::newRow("10 s full") << 0 << 100 << "10 s" << 0.00011574 << "10.0 s";
        QTest::newRow("1 min full") << 3 << 100 << "1 min" << 0.00069444 << "1.0 min";
        // The 50 min entry at knob 1 gives 3000 seconds times 0.01, which is 30 seconds. The label
        // keeps minutes, giving 0.5 min rather than switching to seconds.
        QTest::newRow("50 min at 1") << 12 << 1 << "50 min" << 3000 * kTrendDayPerSecond * 0.01 << "0.5 min";
        QTest::newRow("1 hr at 50") << 13 << 50 << "1 hr" << 0.0416664 * 0.5 << "0.5 hr";
        // The last entry, index 19, is labelled hr in the singular: at knob 100 it reads 24.0 hr,
        // while its list item reads 24 hrs.
        QTest::newRow("24 hrs full") << 19 << 100 << "24 hrs" << 0.9999936 << "24.0 hr";
        QTest::newRow("10 hrs at 25") << 18 << 25 << "10 hrs" << 36000 * kTrendDayPerSecond * 0.25 << "2.5 hr";
    }
    void timeBase()
    {
        QFETCH(int, index);
        QFETCH(int, knob);
        QFETCH(QString, item);
        QFETCH(double, spanDays);
        QFETCH(QString, label);
        // The list must have exactly kTrendTimeBaseCount entries, the count that ties the stored
        // TIMEBASE range of 0 to 19 to the list.
        QCOMPARE(TrendTimeBaseItems().size(), kTrendTimeBaseCount);
        QCOMPARE(TrendTimeBaseItems().at(index), item);
        QVERIFY(qAbs(TrendTimeSpanDays(index, knob) - spanDays) < 1e-12);
        QCOMPARE(TrendTimeBaseLabel(index, knob), label);
    }

    // Indices just outside the list, 20 and -1, both yield the same fixed day value instead of
    // failing, while the label for an outside index is empty.
    void timeBaseOutsideTheList()
    {
        QVERIFY(qAbs(TrendTimeBaseDays(20) - 0.000034722) < 1e-15);
        QVERIFY(qAbs(TrendTimeBaseDays(-1) - 0.000034722) < 1e-15);
        QVERIFY(TrendTimeBaseLabel(20, 50).isEmpty());
    }

    // Picks the readout span from a parameter's edit type, given a definition range of 400 to -400
    // and the drive's base values.
    void readoutSpanByEditType_data()
    {
        QTest::addColumn<int>("editType");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("min");
        // Definition 400..-400, rated current 4.8 A, frequency base 60 Hz, rated voltage 230 V.
        QTest::newRow("0 definition") << 0 << 400.0 << -400.0;
        QTest::newRow("2 definition") << 2 << 400.0 << -400.0;
        QTest::newRow("9 definition") << 9 << 400.0 << -400.0;
        QTest::newRow("10 definition") << 10 << 400.0 << -400.0;
        // Types 3 and 7 span 0 to the rated current, type 4 spans 0 to the frequency base, type 6
        // spans 0 to the rated voltage, and type 5 keeps only the definition maximum with a
        // minimum of 0.
        QTest::newRow("3 rated current") << 3 << 4.8 << 0.0;
        QTest::newRow("7 rated current") << 7 << 4.8 << 0.0;
        QTest::newRow("4 frequency base") << 4 << 60.0 << 0.0;
        QTest::newRow("5 definition max") << 5 << 400.0 << 0.0;
        QTest::newRow("6 rated voltage") << 6 << 230.0 << 0.0;
        // Type 8 spans a fixed 0 to 11, and types 20 and 35 are digital with a span of 0 to 1.
        QTest::newRow("8 eleven") << 8 << 11.0 << 0.0;
        QTest::newRow("20 digital") << 20 << 1.0 << 0.0;
        QTest::newRow("35 digital") << 35 << 1.0 << 0.0;
        // Type 15 is not plotted and gets an empty 0 to 0 span.
        QTest::newRow("15 not plotted") << 15 << 0.0 << 0.0;
    }
    void readoutSpanByEditType()
    {
        QFETCH(int, editType);
        QFETCH(double, max);
        QFETCH(double, min);
        TrendReadoutBases b;
        b.ratedCurrent = 4.8;
        b.frequencyBase = 60;
        b.ratedVoltage = 230;
        // The definition bounds are passed as maximum first, then minimum.
        const TrendSpan s = TrendReadoutSpan(editType, 400, -400, b);
        QCOMPARE(s.max, max);
        QCOMPARE(s.min, min);
    }

    // The chart value at the cursor back to the value the drive had.
    void cursorValue_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("realValues");
        QTest::addColumn<double>("spanMax");
        QTest::addColumn<double>("spanMin");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<double>("customMax");
        QTest::addColumn<double>("customMin");
        QTest::addColumn<double>("value");
        // With realValues set, the chart already holds real values, so x is returned unchanged
        // whatever the spans are.
        QTest::newRow("real values as shown") << 41.5 << true << 60.0 << 0.0 << true << 200.0 << 0.0 << 41.5;
        // Otherwise x is a percentage, and 50% of a 0 to 60 span gives 30.
        QTest::newRow("percent of 0..60") << 50.0 << false << 60.0 << 0.0 << false << 0.0 << 0.0 << 30.0;
        // With the symmetric span of 400 to -400, x = -25 gives -100, which is 25% of the maximum
        // and not 25% of the 800-wide range.
        QTest::newRow("symmetric span") << -25.0 << false << 400.0 << -400.0 << false << 0.0 << 0.0 << -100.0;
        // Empty and flat spans give 0 instead of dividing by a zero width.
        QTest::newRow("empty span") << 40.0 << false << 0.0 << 0.0 << false << 0.0 << 0.0 << 0.0;
        QTest::newRow("flat span") << 40.0 << false << 5.0 << 5.0 << false << 0.0 << 0.0 << 0.0;
        // For a span of 150 to 50, 50% gives 50, half the width of 100, and the minimum is not
        // added back.
        QTest::newRow("width, not offset") << 50.0 << false << 150.0 << 50.0 << false << 0.0 << 0.0 << 50.0;
        QTest::newRow("custom 0..100") << 40.0 << false << 60.0 << 0.0 << true << 100.0 << 0.0 << 40.0;
        // Plotted as 100 x 80 / 200 = 40: the drive had 80, read once, not 160.
        QTest::newRow("custom 0..200") << 40.0 << false << 60.0 << 0.0 << true << 200.0 << 0.0 << 80.0;
        // With the custom range -50 to 50 switched on, 40 gives 20.
        QTest::newRow("custom -50..50") << 40.0 << false << 60.0 << 0.0 << true << 50.0 << -50.0 << 20.0;
        // When custom is off, its range is ignored, and 40% of the 0 to 60 span gives 24.
        QTest::newRow("custom off uses span") << 40.0 << false << 60.0 << 0.0 << false << 200.0 << 0.0 << 24.0;
    }
    void cursorValue()
    {
        QFETCH(double, x);
        QFETCH(bool, realValues);
        QFETCH(double, spanMax);
        QFETCH(double, spanMin);
        QFETCH(bool, custom);
        QFETCH(double, customMax);
        QFETCH(double, customMin);
        QFETCH(double, value);
        // Spans are brace-initialised maximum first, matching the max, min order used for
        // TrendSpan.
        QCOMPARE(TrendCursorValue(x, realValues, {spanMax, spanMin}, custom, {customMax, customMin}), value);
    }

    // The text reads "channel: value unit". The readout step sets the decimals: 100 gives 2, 10
    // gives 1 and 1 gives none. Rounding follows, as in 3.26 showing as 3.3.
    void cursorText_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("editType");
        QTest::addColumn<double>("step");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("text");
        QTest::newRow("step 100: 2 decimals") << 1 << 41.5 << 0 << 100.0 << "Hz"
                                              << "1: 41.50 Hz";
        QTest::newRow("step 10: 1 decimal") << 2 << 3.26 << 3 << 10.0 << "A"
                                            << "2: 3.3 A";
        QTest::newRow("step 1: none") << 3 << 311.4 << 6 << 1.0 << "VDC"
                                      << "3: 311 VDC";
        // The rows for steps 50 and 1000 show that the decimal count is a set mapping per step,
        // not log10 of the step.
        QTest::newRow("step 50: 5 decimals") << 4 << 1.5 << 0 << 50.0 << "%"
                                             << "4: 1.50000 %";
        QTest::newRow("step 1000: 2") << 5 << 1.2345 << 0 << 1000.0 << "kW"
                                      << "5: 1.23 kW";
        // Digital edit types, here 20 and 27, print Closed for 1 and Open for 0. The space before
        // the empty unit is still written, leaving a trailing space.
        QTest::newRow("digital closed") << 6 << 1.0 << 20 << 1.0 << ""
                                        << "6: Closed ";
        QTest::newRow("digital open") << 6 << 0.0 << 27 << 1.0 << ""
                                      << "6: Open ";
    }
    void cursorText()
    {
        QFETCH(int, channel);
        QFETCH(double, value);
        QFETCH(int, editType);
        QFETCH(double, step);
        QFETCH(QString, unit);
        QFETCH(QString, text);
        QCOMPARE(TrendCursorText(channel, value, editType, step, unit), text);
    }

    // A channel with no value at the cursor shows its number followed by a dash.
    void cursorOffText() { QCOMPARE(TrendCursorOffText(3), QStringLiteral("3: -")); }

    // Builds the report document without a chart callback and checks its named fields.
    void reportFields()
    {
        TrendReportContent c;
        c.signalTexts = {QStringLiteral("Output Frequency"), QStringLiteral("NOT USED"), QStringLiteral("NOT USED"),
                         QStringLiteral("NOT USED"),         QStringLiteral("NOT USED"), QStringLiteral("NOT USED")};
        for (std::size_t i = 0; i < kTrendChannels; ++i)
            c.colours[i] = TrendColour(kTrendDefaultColours[i]);
        ProjectInfo info;
        info.ProjectName = QStringLiteral("Mixer 2");
        // TrendReportDocument only builds fields and visibility. No file is written here, so no
        // TestEnvironment is needed.
        const ReportDocument doc = TrendReportDocument(c, info);
        QCOMPARE(doc.title(), QStringLiteral("Trend Report"));
        QCOMPARE(doc.field("ProjectName"), QStringLiteral("Mixer 2"));
        QCOMPARE(doc.field("SIGNAL1"), QStringLiteral("Output Frequency"));
        // Colours become lowercase #rrggbb strings, so the default blue is #0000ff.
        QCOMPARE(doc.field("SIG1COLOR"), QStringLiteral("#0000ff"));
        QCOMPARE(doc.field("ONLINE_Label"), QStringLiteral("OFFLINE"));
        // The footer field is looked up by the name the document itself holds in footerField, and
        // it must not be empty.
        QVERIFY(!doc.field(doc.footerField).isEmpty());
        // With c.chart unset, the chart element CHART01 is hidden.
        QVERIFY(!doc.isVisible("CHART01")); // no painter, no chart
        QVERIFY(!doc.isVisible("NODE1"));
        // NODE1 is hidden while NODE6 holds the <No Network> text.
        QCOMPARE(doc.field("NODE6"), QStringLiteral("<No Network>"));
    }

    // The online label has three states. Demonstrating with online false gives DEMO MODE, and the
    // case with both flags set is not covered here.
    void onlineText_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("demonstrating");
        QTest::addColumn<QString>("text");
        QTest::newRow("online") << true << false << "ONLINE";
        QTest::newRow("offline") << false << false << "OFFLINE";
        QTest::newRow("demonstration") << false << true << "DEMO MODE";
    }
    // Only the two flags are set. Every other content field and the project info stay at their
    // default values.
    void onlineText()
    {
        QFETCH(bool, online);
        QFETCH(bool, demonstrating);
        QFETCH(QString, text);
        TrendReportContent c;
        c.online = online;
        c.demonstrating = demonstrating;
        QCOMPARE(TrendReportDocument(c, ProjectInfo()).field(QStringLiteral("ONLINE_Label")), text);
    }

    // Writes the report to a PDF and checks the text pulled from its only page. The chart callback
    // draws a marker string so the chart area can be found in the page text.
    void reportPdfCarriesTheChart()
    {
        TestEnvironment env;
        TrendReportContent c;
        c.signalTexts = {QStringLiteral("Output Frequency"), QStringLiteral("DC Bus Voltage"),
                         QStringLiteral("NOT USED"),         QStringLiteral("NOT USED"),
                         QStringLiteral("NOT USED"),         QStringLiteral("Input terminal S1")};
        for (std::size_t i = 0; i < kTrendChannels; ++i)
            c.colours[i] = TrendColour(kTrendDefaultColours[i]);
        c.online = true;
        int painted = 0;
        // The lambda captures the counter by reference, which lets the test check how many times
        // the writer painted the chart.
        c.chart = [&painted](QPainter &p, const QRectF &area) {
            ++painted;
            p.drawText(area, Qt::AlignCenter, QStringLiteral("TRENDCHARTHERE"));
        };
        ProjectInfo info;
        info.ProjectName = QStringLiteral("Conveyor 7");
        info.UserName = QStringLiteral("A. Ndiaye");
        info.Info[0] = QStringLiteral("Belt start-up trace");
        const QString pdf = env.path(QStringLiteral("trend.pdf"));
        // WriteReportFile must return true for the file to be read. Its page texts come from
        // pdfPageTexts, a helper from ReportTestSupport.h.
        QVERIFY(WriteReportFile(TrendReportDocument(c, info), ReportFormat::Pdf, pdf));
        const QStringList pages = pdfPageTexts(pdf);
        // All content must fit on one page. The search below only looks at the first page.
        QCOMPARE(pages.size(), 1);
        // QVERIFY2 passes the searched string as its message, so a failure names the text that is
        // missing.
        for (const char *expected :
             {"Trend Report", "Conveyor 7", "A. Ndiaye", "Belt start-up trace", "ONLINE", "Trend Chart",
              "TRENDCHARTHERE", "Signals", "1:", "Output Frequency", "2:", "DC Bus Voltage", "6:", "Input terminal S1"})
            QVERIFY2(pages.first().contains(QLatin1String(expected)), expected);
        // The <No Network> text must not appear in the PDF even though the document has a NODE6
        // field holding it.
        QVERIFY(!pages.first().contains(QLatin1String("<No Network>")));
        // The chart is painted exactly once while the PDF is written.
        QCOMPARE(painted, 1);
    }
};

// Creates the Qt application object and runs every private slot of TestTrendView, feeding each
// data-driven slot the rows from its _data twin.
QTEST_MAIN(TestTrendView)
#include "tst_trendview.moc"
