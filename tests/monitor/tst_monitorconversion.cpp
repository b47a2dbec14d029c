/*
 * Checks how a raw 16-bit monitor reading becomes a value, decimal count, text and range from a
 * parameter record's edit kind, step and minimum. It also checks how meter scales, colour zones
 * and the LED bar follow from such a reading. Further tests read monitor settings and scale maxima
 * from the settings store and check that they are brought into range. Others check the time span
 * texts, build the signal list from the built-in table, and drive the demo with a scripted random
 * source. Tests that use the store or the tables first create a TestEnvironment.
 */
#include "TestEnvironment.h"
#include "base/FatalError.h"
#include "base/SettingsStore.h"
#include "live/SignalConversion.h"
#include "live/SignalList.h"
#include "monitor/MonitorDemo.h"
#include "monitor/MonitorSettings.h"
#include "params/ModelContext.h"
#include "params/ParameterDatabase.h"
#include "widgets/InstrumentScale.h"

#include <QTest>

namespace {
// Builds a signal record with list number 5, the number the fatal error text names. editType picks
// the conversion and rangeStep divides the raw value; in the rows below, a negative minimum makes
// the raw value read as signed.
ParameterRecord signal(int editType, float step, float minimum, float maximum)
{
    ParameterRecord s;
    s.listNumber = 5;
    s.groupLetter = 'U';
    s.subGroup = '1';
    s.editType = quint8(editType);
    s.rangeStep = step;
    s.minimum = minimum;
    s.maximum = maximum;
    return s;
}
} // namespace

class TestMonitorConversion : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the kind, step, minimum, raw value, frequency base and output current
    // maximum, then the expected value, decimals, text and reported maximum. For example, kind 4
    // with step 100 turns raw 6000 into 60.00, and kind 0 with step 10 turns 3105 into 310.5.
    // Larger steps bring more decimals: step 1 gives none, 2 or 10 give one, 1000 gives three, and
    // above 10000 kind 8 gives four.
    void conversion_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("step");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<int>("raw");
        QTest::addColumn<double>("frequencyBase");
        QTest::addColumn<double>("outputCurrentMax");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("maximum");
        // Signal maximum 650 unless the kind takes a base.
        QTest::newRow("frequency 6000 ends at the node's base")
            << 4 << 100.0 << 0.0 << 6000 << 60.0 << 0.0 << 60.0 << 2 << "60.00" << 60.0;
        // Raw 65436 read as signed is -100, and -100 / 100 = -1, but kind 4 shows its magnitude,
        // 1.00.
        QTest::newRow("frequency 65436 signed shows +1.00")
            << 4 << 100.0 << -650.0 << 65436 << 60.0 << 0.0 << 1.0 << 2 << "1.00" << 60.0;
        QTest::newRow("frequency 65436 unsigned")
            << 4 << 100.0 << 0.0 << 65436 << 50.0 << 0.0 << 654.36 << 2 << "654.36" << 50.0;
        QTest::newRow("signed 65436 step 1 is -100")
            << 0 << 1.0 << -650.0 << 65436 << 60.0 << 0.0 << -100.0 << 0 << "-100" << 650.0;
        QTest::newRow("kind 0 step 10") << 0 << 10.0 << 0.0 << 3105 << 60.0 << 0.0 << 310.5 << 1 << "310.5" << 650.0;
        QTest::newRow("kind 0 step 2 keeps one decimal")
            << 0 << 2.0 << 0.0 << 5 << 60.0 << 0.0 << 2.5 << 1 << "2.5" << 650.0;
        QTest::newRow("kind 3 step 1000")
            << 3 << 1000.0 << 0.0 << 1234 << 60.0 << 0.0 << 1.234 << 3 << "1.234" << 650.0;
        QTest::newRow("kind 8 step above 10000: four")
            << 8 << 20000.0 << 0.0 << 20000 << 60.0 << 0.0 << 1.0 << 4 << "1.0000" << 650.0;
        // 55536 read as signed is -10000, and dividing by step 10000 gives -1.
        QTest::newRow("kind 8 signed step 10000")
            << 8 << 10000.0 << -1.0 << 55536 << 60.0 << 0.0 << -1.0 << 4 << "-1.0000" << 650.0;
        // Kind 7 scales against the current maximum, with 8192 as full scale. So 8192 gives 20.0
        // for a maximum of 20, and 4096 gives 5.00 for a maximum of 10.
        QTest::newRow("kind 7 by the current maximum")
            << 7 << 10.0 << 0.0 << 8192 << 60.0 << 20.0 << 20.0 << 1 << "20.0" << 650.0;
        // With a negative minimum, kind 7 divides by the step instead: 65526 is -10 signed, and
        // -10 / 10 gives -1.0.
        QTest::newRow("kind 7 signed by the step")
            << 7 << 10.0 << -30.0 << 65526 << 60.0 << 20.0 << -1.0 << 1 << "-1.0" << 650.0;
        QTest::newRow("kind 7 step above 10000: two")
            << 7 << 20000.0 << 0.0 << 4096 << 60.0 << 10.0 << 5.0 << 2 << "5.00" << 650.0;
        // With no current maximum, the value is 0 and the text is -.
        QTest::newRow("kind 7 without current maximum")
            << 7 << 10.0 << 0.0 << 100 << 60.0 << 0.0 << 0.0 << 1 << "-" << 650.0;
        QTest::newRow("kind 9 by the frequency base")
            << 9 << 10.0 << 0.0 << 3000 << 60.0 << 0.0 << 50.0 << 2 << "50.00" << 650.0;
        // A base of zero gives value 0 and text - instead of dividing.
        QTest::newRow("kind 9 base zero never divides")
            << 9 << 10.0 << 0.0 << 3000 << 0.0 << 0.0 << 0.0 << 2 << "-" << 650.0;
        // 4096 of 8192 gives 50.00.
        QTest::newRow("kind 10 of 8192") << 10 << 1.0 << 0.0 << 4096 << 60.0 << 0.0 << 50.0 << 2 << "50.00" << 650.0;
        // With a base of zero the value still converts by the step, 1500 / 100 = 15, but the
        // reported maximum is 0.
        QTest::newRow("kind 4 base zero: range zero")
            << 4 << 100.0 << 0.0 << 1500 << 0.0 << 0.0 << 15.0 << 2 << "15.00" << 0.0;
    }
    void conversion()
    {
        QFETCH(int, kind);
        QFETCH(double, step);
        QFETCH(double, minimum);
        QFETCH(int, raw);
        QFETCH(double, frequencyBase);
        QFETCH(double, outputCurrentMax);
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QFETCH(double, maximum);
        // The record maximum is always 650, so any other reported maximum comes from the bases.
        const ParameterRecord s = signal(kind, float(step), float(minimum), 650);
        MonitorBases bases;
        bases.frequencyBase = frequencyBase;
        const MonitorReading r = ConvertMonitorValue(s, quint16(raw), bases, outputCurrentMax);
        // Compared within 1e-9 because the step and minimum pass through float.
        QVERIFY2(qAbs(r.value - value) < 1e-9, qPrintable(QString::number(r.value)));
        QCOMPARE(r.decimals, decimals);
        QCOMPARE(r.text, text);
        // The reading reports the record minimum unchanged.
        QCOMPARE(r.minimum, minimum);
        QCOMPARE(r.maximum, maximum);
    }

    void voltageEndsAtTheMotorVoltage()
    {
        MonitorBases bases;
        bases.voltageBase = 230;
        // Kind 6 converts 2300 / 10 = 230.0 and reports the voltage base, 230, as its maximum
        // instead of the record's 480.
        const MonitorReading r = ConvertMonitorValue(signal(6, 10, 0, 480), 2300, bases, 0);
        QCOMPARE(r.text, QStringLiteral("230.0"));
        QCOMPARE(r.maximum, 230.0);
    }

    void textNeverPassesTenCharacters()
    {
        // 65534 / 20000 = 3.2767, shown with four decimals.
        const MonitorReading r = ConvertMonitorValue(signal(0, 20000, 0, 10), 65534, {}, 0);
        QCOMPARE(r.text, QStringLiteral("3.2767"));
        // 123456789.125 with four decimals would take 14 characters, so the text is cut to 10.
        QCOMPARE(SignalValueText(123456789.125, 4).size(), 10);
        // -0.0004 rounds to zero at two decimals and is shown without a minus sign.
        QCOMPARE(SignalValueText(-0.0004, 2), QStringLiteral("0.00"));
    }

    void notUsedHasNoText()
    {
        // A negative step marks the signal as not in use: it gets no text, and MonitorSignalInUse
        // returns false.
        const MonitorReading r = ConvertMonitorValue(signal(0, -1, 0, 3), 5, {}, 0);
        QVERIFY(r.text.isEmpty());
        QVERIFY(!MonitorSignalInUse(signal(0, -1, 0, 3)));
    }

    void stepZeroIsATableError()
    {
        try {
            // A step of zero would divide by zero, so conversion throws a FatalError naming the
            // record's list number.
            ConvertMonitorValue(signal(0, 0, 0, 3), 5, {}, 0);
            QFAIL("no fatal error");
        } catch (const FatalError &e) {
            QCOMPARE(e.text(), QStringLiteral("Parameter table entry error !, NO. 5"));
        }
    }

    // When inactive, the meter uses the reading's range. When active, the maximum becomes scaleMax
    // and a negative minimum becomes -scaleMax, while a positive minimum is kept. An empty range
    // from 0 to 0 is widened to 0 to 1. In every row the sliding span is twice the scale maximum.
    void meterScale_data()
    {
        QTest::addColumn<double>("readingMinimum");
        QTest::addColumn<double>("readingMaximum");
        QTest::addColumn<bool>("active");
        QTest::addColumn<double>("scaleMax");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("slidingSpan");
        QTest::newRow("unscaled") << 0.0 << 60.0 << false << 100.0 << 0.0 << 60.0 << 120.0;
        QTest::newRow("scaled from zero") << 0.0 << 60.0 << true << 100.0 << 0.0 << 100.0 << 200.0;
        QTest::newRow("scaled below zero") << -650.0 << 650.0 << true << 80.0 << -80.0 << 80.0 << 160.0;
        QTest::newRow("positive minimum kept") << 5.0 << 60.0 << true << 100.0 << 5.0 << 100.0 << 200.0;
        QTest::newRow("zero range widened") << 0.0 << 0.0 << false << 100.0 << 0.0 << 1.0 << 2.0;
    }
    void meterScale()
    {
        QFETCH(double, readingMinimum);
        QFETCH(double, readingMaximum);
        QFETCH(bool, active);
        QFETCH(double, scaleMax);
        MonitorReading r;
        r.minimum = readingMinimum;
        r.maximum = readingMaximum;
        const MeterScale s = MonitorMeterScale(r, active, scaleMax);
        QTEST(s.minimum, "minimum");
        QTEST(s.maximum, "maximum");
        QTEST(s.slidingSpan, "slidingSpan");
    }

    // For 0 to 60, the three zones end at 48 and 54, which are 80 and 90 percent of the range, and
    // a boundary value belongs to the lower zone. For -100 to 100 the zones run red up to -90,
    // yellow past it (as at -85), green through zero up to 80, yellow up to 90, and red above (as
    // at 95).
    void zonesAtTheirBoundaries_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("zone");
        QTest::newRow("green end is green") << 0.0 << 60.0 << 48.0 << 0;
        QTest::newRow("past green is yellow") << 0.0 << 60.0 << 48.001 << 1;
        QTest::newRow("yellow end") << 0.0 << 60.0 << 54.0 << 1;
        QTest::newRow("red") << 0.0 << 60.0 << 54.001 << 2;
        QTest::newRow("maximum is red") << 0.0 << 60.0 << 60.0 << 2;
        QTest::newRow("negative red end") << -100.0 << 100.0 << -90.0 << 0;
        QTest::newRow("negative yellow") << -100.0 << 100.0 << -85.0 << 1;
        QTest::newRow("green through zero") << -100.0 << 100.0 << 80.0 << 2;
        QTest::newRow("upper yellow") << -100.0 << 100.0 << 90.0 << 3;
        QTest::newRow("upper red") << -100.0 << 100.0 << 95.0 << 4;
    }
    void zonesAtTheirBoundaries()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, value);
        const QList<ColourZone> zones = trafficLightZones(minimum, maximum);
        // There are five zones when the minimum is below zero, otherwise three.
        QCOMPARE(zones.size(), minimum < 0 ? 5 : 3);
        QTEST(zoneIndexAt(zones, minimum, value), "zone");
    }

    // Gives the value as a percent of the maximum; a zero or negative maximum gives 0 instead of
    // dividing.
    void ledBar_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("percent");
        QTest::newRow("half") << 30.0 << 60.0 << 50.0;
        QTest::newRow("full") << 60.0 << 60.0 << 100.0;
        QTest::newRow("zero maximum") << 5.0 << 0.0 << 0.0;
        QTest::newRow("negative maximum") << 5.0 << -1.0 << 0.0;
    }
    void ledBar()
    {
        QFETCH(double, value);
        QFETCH(double, maximum);
        QTEST(LedBarPercent(value, maximum), "percent");
    }

    // Each row stores a value under MENU, reads the monitor settings, and checks both the value
    // read and what the store holds afterwards. Out-of-range meter types fall back to 0, while
    // colours and spans are held at their limits of 4 and 26, and the corrected value is written
    // back. With nothing stored, the PID span defaults to 4 and the channel span to 2, and nothing
    // is written.
    void settingsBounds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("read");
        QTest::addColumn<QString>("writtenBack");
        QTest::newRow("meter type above") << "MONITORMTR1"
                                          << "5" << 0 << "0";
        QTest::newRow("meter type below") << "MONITORMTR2"
                                          << "-1" << 0 << "0";
        QTest::newRow("meter type top") << "MONITORMTR3"
                                        << "4" << 4 << "4";
        QTest::newRow("LED colour above") << "MONITORLEDC1"
                                          << "9" << 4 << "4";
        QTest::newRow("LED colour below") << "MONITORLEDC2"
                                          << "-3" << 0 << "0";
        QTest::newRow("trace colour above") << "MONITORSIGC4"
                                            << "5" << 4 << "4";
        QTest::newRow("time span above") << "MONITORTB1"
                                         << "27" << 26 << "26";
        QTest::newRow("time span below") << "MONITORTB2"
                                         << "-1" << 0 << "0";
        QTest::newRow("PID span above") << "MONITORTB5"
                                        << "99" << 26 << "26";
        QTest::newRow("PID span default") << "MONITORTB5"
                                          << "" << 4 << "";
        QTest::newRow("channel span default") << "MONITORTB3"
                                              << "" << 2 << "";
    }
    void settingsBounds()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(int, read);
        QFETCH(QString, writtenBack);
        TestEnvironment env;
        SettingsStore reg(QString::fromLatin1(kMonitorSettingsPath));
        if (!stored.isEmpty())
            reg.WriteString(QStringLiteral("MENU"), name, stored);
        const MonitorSettings s = ReadMonitorSettings();
        // The last digit of the name is the 1-based channel, so MONITORLEDC2 gives index 1.
        const int k = name.right(1).toInt() - 1;
        int got = 0;
        // MONITORTB5 is checked first because the final branch would otherwise read it as channel
        // 5's span.
        if (name == QLatin1String("MONITORTB5"))
            got = s.pidTimeSpan;
        else if (name.startsWith(QLatin1String("MONITORMTR")))
            got = s.channels[std::size_t(k)].meterType;
        else if (name.startsWith(QLatin1String("MONITORLEDC")))
            got = s.channels[std::size_t(k)].ledColour;
        else if (name.startsWith(QLatin1String("MONITORSIGC")))
            got = s.channels[std::size_t(k)].traceColour;
        else
            got = s.channels[std::size_t(k)].timeSpan;
        QCOMPARE(got, read);
        QCOMPARE(reg.ReadString(QStringLiteral("MENU"), name, QString()), writtenBack);
    }

    // Entries are shown with two decimals and capped at 2000; zero and text that is not a number
    // become 1.00.
    void scaleMaximum_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("shown");
        QTest::newRow("above 2000") << "5000"
                                    << "2000.00";
        QTest::newRow("zero") << "0"
                              << "1.00";
        QTest::newRow("not a number") << "."
                                      << "1.00";
        QTest::newRow("inside") << "12.5"
                                << "12.50";
        QTest::newRow("top") << "2000"
                             << "2000.00";
    }
    void scaleMaximum()
    {
        QFETCH(QString, entry);
        QTEST(NormalisedScaleText(entry), "shown");
    }

    void storedScaleMaximaAreBounded()
    {
        TestEnvironment env;
        // WriteScaleMaximum numbers channels from 1, while ReadScaleMaxima indexes from 0.
        WriteScaleMaximum(1, QStringLiteral("5000"));
        WriteScaleMaximum(2, QStringLiteral("abc"));
        WriteScaleMaximum(3, QStringLiteral("250.5"));
        const auto maxima = ReadScaleMaxima();
        QCOMPARE(maxima[0], 2000.0);
        // Unreadable text gives 100, the same as a channel that was never written (index 5), not
        // the 1.00 that NormalisedScaleText gives.
        QCOMPARE(maxima[1], 100.0);
        QCOMPARE(maxima[2], 250.5);
        QCOMPARE(maxima[5], 100.0);
    }

    void timeSpans()
    {
        const QStringList texts = TimeSpanTexts();
        QCOMPARE(texts.size(), kTimeSpanCount);
        QCOMPARE(texts.first(), QStringLiteral("1 sec"));
        // Entry 20 is 1 hr.
        QCOMPARE(texts.at(20), QStringLiteral("1 hr"));
        QCOMPARE(texts.last(), QStringLiteral("24 hrs"));
        // Index 26 is 24 hours, and an index past the end, such as 99, gives the same.
        QCOMPARE(TimeSpanSeconds(26), 86400);
        QCOMPARE(TimeSpanSeconds(99), 86400);
        // TimeSpanTitle takes a 0-based index, so 2 is 3 sec.
        QCOMPARE(TimeSpanTitle(2), QStringLiteral("Time Span: 3 sec"));
    }

    void signalListOfTheBuiltInTable()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const ParameterDatabase &db = parameterDatabase();
        QStringList titles;
        // The list holds row numbers into SignalTable, mapped here to titles; NOT USED comes
        // first.
        for (int row : BuildMonitorSignalList(db, currentModelContext()))
            titles << db.SignalTable[std::size_t(row)].title;
        QCOMPARE(titles, QStringList({"NOT USED", "Frequency Reference", "Output Frequency", "Output Voltage",
                                      "DC Bus Voltage", "Output Current", "PID Feedback", "PID Input",
                                      "Analog AIN Input", "Keypad Analog Input"}));
    }

    void signalListFollowsModeAndFlash()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        ParameterDatabase &db = parameterDatabase();
        ModelContext context = currentModelContext();
        // Clearing the enable flag for the current mode slot hides row 2, and clearing the current
        // flash bit hides row 4.
        db.SignalTable[2].modeEnabled[std::size_t(context.modeSlot())] = 0; // Output Frequency
        db.SignalTable[4].flashSet.reset(std::size_t(context.flashIndex));  // DC Bus Voltage
        const QList<int> rows = BuildMonitorSignalList(db, context);
        QVERIFY(!rows.contains(2));
        QVERIFY(!rows.contains(4));
        QVERIFY(rows.contains(3));
        // Only those two rows drop out of the ten, leaving 8.
        QCOMPARE(rows.size(), 8);
    }

    void demoValues()
    {
        QList<double> randoms{0.0, 0.0, 0.0, 0.0, 0.9999, 0.9999, 0.9999, 0.9999, 0.5, 0.5, 0.5, 0.5, 0.0, 0, 0, 0};
        // The demo draws its random numbers from this list, front to back.
        MonitorDemo demo([&randoms] { return randoms.takeFirst(); });
        const DemoTick a = demo.tick();
        // Channels come in turn: 0, 1, 2, then 0 again.
        QCOMPARE(a.channel, 0);
        QCOMPARE(a.unit, QStringLiteral("Hz"));
        QCOMPARE(a.reading.text, QStringLiteral("30.00"));
        QCOMPARE(a.reading.maximum, 60.0);
        QCOMPARE(a.pid.feedback, 65.0);
        QCOMPARE(a.pid.input, 69.0);
        QCOMPARE(a.pid.output, 67.0);
        const DemoTick b = demo.tick();
        QCOMPARE(b.channel, 1);
        QCOMPARE(b.unit, QStringLiteral("V"));
        QCOMPARE(b.reading.text, QStringLiteral("230.9"));
        QCOMPARE(b.reading.maximum, 460.0);
        // Compared by range because the feedback lies just below 73 rather than exactly on it.
        QVERIFY(b.pid.feedback < 73.0 && b.pid.feedback > 72.99);
        const DemoTick c = demo.tick();
        QCOMPARE(c.channel, 2);
        QCOMPARE(c.unit, QStringLiteral("A"));
        QCOMPARE(c.reading.text, QStringLiteral("5.2"));
        QCOMPARE(c.reading.decimals, 1);
        QCOMPARE(c.reading.maximum, 10.0);
        QCOMPARE(demo.tick().channel, 0);
    }
};

QTEST_GUILESS_MAIN(TestMonitorConversion)
#include "tst_monitorconversion.moc"
