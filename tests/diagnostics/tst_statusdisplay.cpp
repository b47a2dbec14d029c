/*
 * Checks DecodeStatus, which turns the raw StatusWords read from a drive into a StatusDisplay of
 * lamps, terminal lights and formatted value texts. Two helpers flatten the lamps and terminals
 * into short strings, so a data row can state the whole expected pattern at once. Each test sets
 * one word on a default StatusWords and reads back only the fields that word drives. The last test
 * pins the register order of a status cycle and a few display names.
 */
#include "diagnostics/StatusDisplay.h"

#include <QTest>

// Lamps as a string: R(eady) F(ault) S(top) f(orward) r(everse) A(ctive fault).
static QString lampString(const StatusDisplay &d)
{
    QString s;
    s += d.ready ? 'R' : '.';
    s += d.fault ? 'F' : '.';
    s += d.stop ? 'S' : '.';
    s += d.runForward ? 'f' : '.';
    s += d.runReverse ? 'r' : '.';
    s += d.activeFaultLamp ? 'A' : '.';
    return s;
}

// Terminals in window order S1 S2 S3 S4 AIN RA/RB, 1 lit.
static QString terminalString(const StatusDisplay &d)
{
    QString s;
    // One character per entry of terminals, so the string is as long as that array.
    for (bool on : d.terminals)
        s += on ? '1' : '0';
    return s;
}

class TestStatusDisplay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statusLamps_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("lamps");
        QTest::newRow("0 lights Stop only") << 0 << "..S...";
        // Going by these rows: bit 0 means running and lights a run lamp instead of Stop, bit 2
        // lights Ready, bit 1 turns forward into reverse, and bit 3 lights Fault.
        QTest::newRow("5 Run Forward and Ready") << 5 << "R..f..";
        QTest::newRow("7 Run Reverse and Ready") << 7 << "R...r.";
        QTest::newRow("4 Ready and stopped") << 4 << "R.S...";
        // Reverse selected but not running: no run lamp, and the drive is stopped.
        QTest::newRow("2 no run lamp") << 2 << "..S...";
        // The status word's fault bit never lights the active-fault lamp; that lamp follows the
        // fault code word.
        QTest::newRow("8 fault bit, stopped") << 8 << ".FS...";
        QTest::newRow("9 fault bit while running") << 9 << ".F.f..";
        // 0xFFF0 sets only bits 4 and up, which the lamps ignore, so it reads like 0.
        QTest::newRow("high bits ignored") << 0xFFF0 << "..S...";
    }
    void statusLamps()
    {
        QFETCH(int, status);
        QFETCH(QString, lamps);
        StatusWords w;
        w.status = quint16(status);
        QCOMPARE(lampString(DecodeStatus(w)), lamps);
    }

    void terminals_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<QString>("lit");
        // 0x81 is bits 0 and 7: bit 0 is S1 and bit 7 the relay; bits 1 to 3 are S2 to S4, as 0x0E
        // shows.
        QTest::newRow("81 hex: S1 and RA/RB") << 0x81 << "100001";
        QTest::newRow("none") << 0 << "000000";
        QTest::newRow("S2 S3 S4") << 0x0E << "011100";
        QTest::newRow("bit 5 alone lights nothing") << 0x20 << "000000";
        QTest::newRow("bit 6 is AIN") << 0x40 << "000010";
        QTest::newRow("bit 4 unused") << 0x10 << "000000";
        // Since bits 4 and 5 light nothing, 0xFF lights exactly the six terminals.
        QTest::newRow("all") << 0xFF << "111111";
    }
    void terminals()
    {
        QFETCH(int, word);
        QFETCH(QString, lit);
        StatusWords w;
        w.terminals = quint16(word);
        QCOMPARE(terminalString(DecodeStatus(w)), lit);
    }

    void values_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("word");
        QTest::addColumn<QStringList>("texts");
        // Step 2..6: the signal text; 7: %, V, mA; 8: %.
        QTest::newRow("reference /100") << 2 << 5000 << QStringList{"50.00"};
        QTest::newRow("output frequency /100") << 3 << 1234 << QStringList{"12.34"};
        QTest::newRow("current /10") << 4 << 25 << QStringList{"2.5"};
        QTest::newRow("voltage /10") << 5 << 2301 << QStringList{"230.1"};
        QTest::newRow("DC bus /10") << 6 << 3250 << QStringList{"325.0"};
        // 65535 gives 655.35, so the top of the unsigned range formats as a positive value.
        QTest::newRow("largest word") << 2 << 65535 << QStringList{"655.35"};
        // 1023 is full scale: 100.0 %, 10.0 V and 20.0 mA.
        QTest::newRow("AIN full scale") << 7 << 1023 << QStringList{"100.0", "10.0", "20.0"};
        QTest::newRow("AIN zero") << 7 << 0 << QStringList{"0.0", "0.0", "0.0"};
        // 512 -> 50.05 %, 5.005 V, 10.01 mA: rounded to one decimal.
        QTest::newRow("AIN half rounds") << 7 << 512 << QStringList{"50.0", "5.0", "10.0"};
        // 410 of 1023 is 40.08 %, shown as 40.1, while 4.008 V and 8.016 mA show as 4.0 and 8.0.
        QTest::newRow("AIN 410") << 7 << 410 << QStringList{"40.1", "4.0", "8.0"};
        // 1 of 1023 is 0.098 %, which rounds up to 0.1, while 0.0098 V and 0.0196 mA round down to
        // 0.0.
        QTest::newRow("AIN 1 rounds up") << 7 << 1 << QStringList{"0.1", "0.0", "0.0"};
        // 767 of 1023 is 74.98 %, shown as 75.0.
        QTest::newRow("potentiometer") << 8 << 767 << QStringList{"75.0"};
    }
    void values()
    {
        QFETCH(int, step);
        QFETCH(int, word);
        QFETCH(QStringList, texts);
        StatusWords w;
        // The set and get round trip checks that both address the same field for this step.
        w.set(step, quint16(word));
        QCOMPARE(w.get(step), quint16(word));
        const StatusDisplay d = DecodeStatus(w);
        QStringList got;
        // Step 2 reads signalValues[0], up to step 6 at index 4.
        if (step >= 2 && step <= 6)
            got << d.signalValues[std::size_t(step - 2)];
        else if (step == 7)
            got << d.ainPercent << d.ainVolts << d.ainMilliamps;
        else
            got << d.potentiometerPercent;
        QCOMPARE(got, texts);
    }

    void fault_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("shortCode");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("lamp");
        // Code 0 shows a single dash rather than the table's "---", and leaves the lamp off; every
        // nonzero code here lights it, unknown ones too.
        QTest::newRow("0 shows dashes") << 0 << "-"
                                        << "-" << false;
        QTest::newRow("1") << 1 << "OH"
                           << "Inverter over heat" << true;
        QTest::newRow("3 keeps its blank") << 3 << "UV "
                                           << "Under voltage fault" << true;
        QTest::newRow("12") << 12 << "---"
                            << "Error" << true;
        QTest::newRow("21 shown here") << 21 << "SP1"
                                       << "Direct start disable" << true;
        QTest::newRow("35") << 35 << "OCL"
                            << "Over current limit" << true;
        QTest::newRow("36") << 36 << "---"
                            << "Error" << true;
    }
    void fault()
    {
        QFETCH(int, code);
        QFETCH(QString, shortCode);
        QFETCH(QString, description);
        QFETCH(bool, lamp);
        StatusWords w;
        w.faultCode = quint16(code);
        const StatusDisplay d = DecodeStatus(w);
        QCOMPARE(d.faultShort, shortCode);
        QCOMPARE(d.faultDescription, description);
        QCOMPARE(d.activeFaultLamp, lamp);
        // The raw code passes through unchanged beside its texts.
        QCOMPARE(d.faultCode, code);
    }

    void namesAndOrder()
    {
        // The ten registers in the order one status cycle reads them; the engine tests expect this
        // order in the simulator's request log.
        QVERIFY(kStatusRegisters
                == (std::array<quint16, kStatusSteps>{239, 242, 243, 246, 244, 245, 249, 250, 241, 240}));
        // Names and units are compared exactly, with their colon or trailing period.
        QCOMPARE(MainSignalName(MainSignal::OutputCurrent), QStringLiteral("Output current:"));
        QCOMPARE(MainSignalName(MainSignal::DcBusVoltage), QStringLiteral("DC-Link voltage:"));
        QCOMPARE(MainSignalUnit(MainSignal::OutputCurrent), QStringLiteral("A."));
        QCOMPARE(MainSignalUnit(MainSignal::OutputVoltage), QStringLiteral("Volt(s)"));
        QCOMPARE(TerminalName(Terminal::Relay), QStringLiteral("RA/RB:"));
    }
};

QTEST_APPLESS_MAIN(TestStatusDisplay)
#include "tst_statusdisplay.moc"
