/*
 * Runs TrendEngine against a simulated drive on the link and checks the register reads each step
 * makes, the callbacks it fires and the lines it writes to a recorder. start() reads the base
 * registers once and claims the link for the recorder. After that each step() handles one channel,
 * kTrendChannels steps make one cycle, and step() returns false once the engine has stopped. The
 * tests cover start refusals, trigger modes that gate rows, recording thinned by a sample rate,
 * the stop on a full file, the keypad sharing the link, and a lost link.
 */
#include "ScriptedPrompter.h"
#include "SimLinkFixture.h"
#include "SimTraffic.h"
#include "TestEnvironment.h"
#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/Wait.h"
#include "live/LinkArbiter.h"
#include "params/ModelContext.h"
#include "params/ParameterDatabase.h"
#include "sim/SimulatedDrive.h"
#include "trend/TrendEngine.h"
#include "trend/TrendRecording.h"

#include <QTest>

namespace {
// The list position of a signal by its name.
int position(const TrendEngine &engine, const char *title)
{
    // Channel signals are positions in this list, not SignalTable rows; the result is -1 when the
    // title is not listed.
    const QList<int> &rows = engine.signalList();
    for (int i = 0; i < rows.size(); ++i)
        if (parameterDatabase().SignalTable[std::size_t(rows.at(i))].title == QLatin1String(title))
            return i;
    return -1;
}

// An engine on the program's tables with every callback recorded.
struct Recorded
{
    // The engine works on the global database and link arbiter, which is why the keypad test
    // resets the arbiter's hook at its end.
    TrendEngine engine{parameterDatabase(), linkArbiter()};
    int rows = 0;
    int cleared = 0;
    int cycles = 0;
    int stopped = 0;
    QList<TrendPoint> points;

    // The view callbacks capture this, so a Recorded must stay where it was built; these tests
    // never copy one.
    Recorded()
    {
        TrendView &v = engine.view;
        v.newRow = [this](qint64) { ++rows; };
        v.chartCleared = [this] { ++cleared; };
        v.point = [this](const TrendPoint &p) { points << p; };
        v.cycleDone = [this] { ++cycles; };
        v.stopped = [this] { ++stopped; };
        // This is the same list the selection offers, with NOT USED at position 0.
        engine.setSignalList(BuildTrendSignalList(parameterDatabase(), currentModelContext()));
    }
};

void setTerminals(SimLinkFixture &sim, quint16 bits)
{
    // Sets the input terminals of drive 1; in these tests bit 0 is what the "Input terminal S1"
    // signal reads.
    sim.network.withLink([bits](sim::SimulatedLink &link) { link.drive(1)->setTerminalInputs(bits); });
}

void cycles(TrendEngine &e, int count)
{
    // A failing QVERIFY returns only from this helper, so the calling test keeps running but is
    // already marked as failed.
    for (int i = 0; i < count * kTrendChannels; ++i)
        QVERIFY(e.step());
}
} // namespace

class TestTrendEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void singleDriveStartAndLoop()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Recorded rec;
        TrendEngine &engine = rec.engine;
        // Channels 0, 2 and 5 are used; the other channels stay NOT USED.
        engine.channels[0].signal = position(engine, "Output Frequency");
        engine.channels[2].signal = position(engine, "DC Bus Voltage");
        engine.channels[5].signal = position(engine, "Output Current");
        engine.channels[3].lastValue = 7; // a "NOT USED" channel reads nothing and holds 0
        // The log is cleared so that only the reads made by start() are compared.
        sim.network.clearRequestLog();

        QCOMPARE(engine.start(), TrendEngine::StartResult::Running);
        // start() reads registers 122, 2 and 158 from drive 1, in that order, and nothing else.
        QCOMPARE(SimTraffic(sim.network.requestLog()), QStringList({"1:R122", "1:R2", "1:R158"}));
        // Every channel gets the same bases, R122 / 100, R2 / 10 and R158 / 10, checked here on
        // three different channels.
        QCOMPARE(engine.channels[4].bases.frequencyBase, sim.network.registerValue(1, 122) / 100.0);
        QCOMPARE(engine.channels[1].bases.baseRegister2, sim.network.registerValue(1, 2) / 10.0);
        QCOMPARE(engine.channels[0].bases.voltageBase, sim.network.registerValue(1, 158) / 10.0);
        QVERIFY(linkArbiter().recorderRunning());
        // The log text is matched exactly as written, "Trens" included; recording is OFF because
        // no recorder is attached.
        QVERIFY(eventLog().lines().last().endsWith(QStringLiteral("Start Trens Recorder: Recording OFF")));

        sim.network.clearRequestLog();
        cycles(engine, 2);
        // Each cycle reads only the three used channels, registers 243, 245 and 246, in channel
        // order; unused channels send nothing.
        QCOMPARE(SimTraffic(sim.network.requestLog()),
                 QStringList({"1:R243", "1:R245", "1:R246", "1:R243", "1:R245", "1:R246"}));
        // Each of the two cycles gives one row, one cycleDone and one point per used channel.
        QCOMPARE(rec.rows, 2);
        QCOMPARE(rec.cycles, 2);
        QCOMPARE(rec.points.size(), 6);
        // Point 1 is the DC bus of the first cycle; its channel field is the 0-based 2, while its
        // readout starts with the 1-based 3.
        QCOMPARE(rec.points.at(1).channel, 2);
        const TrendPoint &bus = rec.points.at(1);
        // The simulated bus value varies, so the test requires only closeness to R245 / 10.
        QVERIFY(qAbs(bus.value - sim.network.registerValue(1, 245) / 10.0) < 5);
        // The plotted value is the percent of the 0..800 span.
        QCOMPARE(bus.plotted, 100.0 * bus.value / 800.0); // percent of 0..800
        QCOMPARE(bus.readout, QStringLiteral("3: %1 VDC").arg(bus.value, 0, 'f', 1));
        // The NOT USED channel reads nothing, and its last value drops from 7 to 0.
        QCOMPARE(engine.channels[3].lastValue, 0.0);
        // lastValue keeps the latest reading, which is point 4 from the second cycle.
        QCOMPARE(engine.channels[2].lastValue, rec.points.at(4).value);
        // Two cycles count as about 0.2, so each cycle adds about a tenth.
        QVERIFY(engine.tenths() > 0.19 && engine.tenths() < 0.21);

        // After stop(), step() returns false, the link is released and stopped fires exactly once.
        engine.stop();
        QVERIFY(!engine.step());
        QVERIFY(!engine.running());
        QVERIFY(!linkArbiter().recorderRunning());
        QCOMPARE(rec.stopped, 1);
        VERIFY_PROMPTS_DONE(prompts);
    }

    // Each refusal shows one information prompt and returns before any register is read or the
    // link is taken.
    void startRefusals_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("network");
        QTest::addColumn<bool>("signal");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        // The drive is online on a network connection that has not been scanned.
        QTest::newRow("network not scanned")
            << true << true << true << int(TrendEngine::StartResult::NotScanned) << "Please scan network first!";
        // The drive is offline with playback-only set.
        QTest::newRow("offline: playback only") << false << false << true << int(TrendEngine::StartResult::PlaybackOnly)
                                                << "Option not active, playback mode only!";
        // The drive is online on a non-network connection, with every channel NOT USED.
        QTest::newRow("nothing selected")
            << true << false << false << int(TrendEngine::StartResult::NothingSelected) << "No signal(s) selected!";
    }
    void startRefusals()
    {
        QFETCH(bool, online);
        QFETCH(bool, network);
        QFETCH(bool, signal);
        QFETCH(QString, message);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        if (online)
            QVERIFY(sim.goOnline());
        appState().TrendPlaybackOnly = !online;
        if (network)
            appState().ConnectionKind = Connection::Network;
        ScriptedPrompter prompts;
        prompts.expect(message, Ok, PromptKind::Information);
        Recorded rec;
        if (signal)
            rec.engine.channels[0].signal = position(rec.engine, "Output Frequency");
        sim.network.clearRequestLog();
        QTEST(int(rec.engine.start()), "result");
        QVERIFY(!rec.engine.running());
        QVERIFY(!linkArbiter().recorderRunning());
        // No request at all reaches the drive, because the refusal comes before the base reads.
        QVERIFY(sim.network.requestLog().isEmpty());
        VERIFY_PROMPTS_DONE(prompts);
    }

    // Channel 1 samples terminal S1, the trigger watches it; the series
    // gives S1 at the start of each cycle and the rows each cycle opened.
    void triggerModes_data()
    {
        QTest::addColumn<int>("triggerChannel");
        QTest::addColumn<bool>("falling");
        QTest::addColumn<bool>("singleShot");
        QTest::addColumn<QList<int>>("series");
        QTest::addColumn<QList<int>>("rowsPerCycle");
        QTest::addColumn<bool>("armedAtEnd");
        // With no trigger, every cycle opens one row whatever S1 does.
        QTest::newRow("no trigger") << 0 << false << false << QList<int>{0, 1, 0, 1} << QList<int>{1, 1, 1, 1} << false;
        // A rising trigger at level 1 opens a row only in cycles where S1 is 1, and it stays
        // armed.
        QTest::newRow("rise gates") << 1 << false << false << QList<int>{0, 1, 1, 0, 1} << QList<int>{0, 1, 1, 0, 1}
                                    << true;
        // A falling trigger at level 0 opens rows only in cycles where S1 is 0.
        QTest::newRow("fall gates") << 1 << true << false << QList<int>{0, 1, 1, 0, 1} << QList<int>{1, 0, 0, 1, 0}
                                    << true;
        // In single shot the first 1 opens a row and disarms the trigger, and every later cycle
        // then opens a row regardless of S1.
        QTest::newRow("single shot starts a free run")
            << 1 << false << true << QList<int>{0, 0, 1, 0, 0} << QList<int>{0, 0, 1, 1, 1} << false;
    }
    void triggerModes()
    {
        QFETCH(int, triggerChannel);
        QFETCH(bool, falling);
        QFETCH(bool, singleShot);
        QFETCH(QList<int>, series);
        QFETCH(QList<int>, rowsPerCycle);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Recorded rec;
        TrendEngine &engine = rec.engine;
        engine.channels[0].signal = position(engine, "Input terminal S1");
        engine.triggerChannel = triggerChannel;
        // The level is the value the trigger waits for: 1 for a rising edge, 0 for a falling one.
        engine.triggerLevel = falling ? 0.0 : 1.0;
        engine.fallingEdge = falling;
        engine.singleShot = singleShot;
        // S1 is low when start() runs.
        setTerminals(sim, 0);
        QCOMPARE(engine.start(), TrendEngine::StartResult::Running);
        // The trigger arms at start whenever a trigger channel is set.
        QCOMPARE(engine.triggerArmed(), triggerChannel != 0);
        QList<int> rows;
        for (int bit : series) {
            // S1 is set before each cycle, so channel 1 sees the new value in that cycle.
            setTerminals(sim, quint16(bit));
            const int before = rec.rows;
            cycles(engine, 1);
            rows << rec.rows - before;
        }
        QCOMPARE(rows, rowsPerCycle);
        QTEST(engine.triggerArmed(), "armedAtEnd");
        // Every plotted point of a gated run satisfies the condition.
        if (triggerChannel != 0 && !singleShot)
            for (const TrendPoint &p : rec.points)
                QCOMPARE(p.value, falling ? 0.0 : 1.0);
        engine.stop();
        QVERIFY(!engine.step());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void triggerOnAnUnusedChannelRunsFree()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Trigger channel selected is not activated!"), Ok, PromptKind::Information);
        Recorded rec;
        rec.engine.channels[0].signal = position(rec.engine, "Output Frequency");
        // Channel 3 has no signal, so start() shows the prompt and runs without a trigger.
        rec.engine.triggerChannel = 3;
        QCOMPARE(rec.engine.start(), TrendEngine::StartResult::Running);
        QVERIFY(!rec.engine.triggerArmed());
        sim.network.clearRequestLog();
        cycles(rec.engine, 1);
        // Only channel 1 is read.
        QCOMPARE(SimTraffic(sim.network.requestLog()), QStringList({"1:R243"}));
        // A trigger channel of 3 opens a second row in the cycle.
        QCOMPARE(rec.rows, 2);
        rec.engine.stop();
        QVERIFY(!rec.engine.step());
        VERIFY_PROMPTS_DONE(prompts);
    }

    // A line is written once every decimation cycles and only for whole groups: 12 / 5 = 2, 9 / 3
    // = 3 and 7 / 1 = 7.
    void recordingThinnedBySampleRate_data()
    {
        QTest::addColumn<int>("decimation");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<int>("lines");
        QTest::newRow("every cycle") << 1 << 7 << 7;
        QTest::newRow("one in five") << 5 << 12 << 2;
        QTest::newRow("one in three") << 3 << 9 << 3;
    }
    void recordingThinnedBySampleRate()
    {
        QFETCH(int, decimation);
        QFETCH(int, cycles);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Recorded rec;
        TrendRecorder recorder(env.path(QStringLiteral("QZOSC.TMP")));
        rec.engine.recorder = &recorder;
        rec.engine.decimation = quint16(decimation);
        // Because the sample rate text is Custom, the start log names the custom rate.
        rec.engine.sampleRateText = QStringLiteral("Custom");
        rec.engine.customRate = quint16(decimation);
        rec.engine.channels[1].signal = position(rec.engine, "DC Bus Voltage");
        TrendFileHeader header;
        // The header names the same signal as channel 2 uses.
        header.signalIndexes[1] = rec.engine.channels[1].signal;
        // The recorder file is opened before start(), so start() logs Recording ON.
        QCOMPARE(TrendRecorderOn(recorder, header, false), RecorderOnResult::On);
        QCOMPARE(rec.engine.start(), TrendEngine::StartResult::Running);
        QVERIFY(eventLog().lines().last().endsWith(
            QStringLiteral("Start Trend Recorder: Recording ON, Custom Rate: %1").arg(decimation)));
        ::cycles(rec.engine, cycles);
        rec.engine.stop();
        QVERIFY(!rec.engine.step());
        recorder.close();
        QTEST(recorder.lineCount, "lines");
        // The written file passes CheckTrendFileContents and holds as many data lines as the
        // recorder counted.
        const TrendFileCheck check = CheckTrendFileContents(recorder.path());
        QVERIFY(check.ok);
        QTEST(check.dataLines, "lines");
        QList<TrendDataRow> rows;
        ReadTrendDataRows(recorder.path(), [&rows](const TrendDataRow &r) { rows << r; });
        const double volts = sim.network.registerValue(1, 245) / 10.0;
        QVERIFY(qAbs(rows.last().values[1] - volts) < 5); // the DC bus, near the simulator's value
        // Channel 1 is NOT USED and is written as 0.
        QCOMPARE(rows.last().values[0], 0.0);
        VERIFY_PROMPTS_DONE(prompts);
    }

    // A gate that opens in mid-cycle: the channels before it were not read,
    // so that cycle writes no line; the next whole cycle does.
    void gatedRecordingWritesWholeCyclesOnly()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Recorded rec;
        TrendEngine &engine = rec.engine;
        TrendRecorder recorder(env.path(QStringLiteral("QZOSC.TMP")));
        engine.recorder = &recorder;
        engine.channels[0].signal = position(engine, "Input terminal S1");
        engine.channels[1].signal = position(engine, "DC Bus Voltage");
        engine.triggerChannel = 1;
        engine.triggerLevel = 1.0;
        TrendFileHeader header;
        header.signalIndexes[0] = engine.channels[0].signal;
        header.signalIndexes[1] = engine.channels[1].signal;
        QCOMPARE(TrendRecorderOn(recorder, header, false), RecorderOnResult::On);
        setTerminals(sim, 0);
        QCOMPARE(engine.start(), TrendEngine::StartResult::Running);
        // Three steps run with S1 low, so the gate stays closed.
        for (int i = 0; i < 3; ++i)
            QVERIFY(engine.step());
        // S1 goes high for the rest of the first cycle.
        setTerminals(sim, 1);
        for (int i = 0; i < 3; ++i)
            QVERIFY(engine.step());
        // The pointer stands at the end of the cycle, and still no line has been written.
        QCOMPARE(engine.channelPointer(), kTrendChannels);
        QCOMPARE(recorder.lineCount, 0);
        cycles(engine, 1);
        // The next whole cycle writes exactly one line.
        QCOMPARE(recorder.lineCount, 1);
        engine.stop();
        QVERIFY(!engine.step());
        recorder.close();
        QList<TrendDataRow> rows;
        ReadTrendDataRows(recorder.path(), [&rows](const TrendDataRow &r) { rows << r; });
        QCOMPARE(rows.size(), 1);
        // That line holds S1 = 1 and a bus voltage above 200.
        QCOMPARE(rows.first().values[0], 1.0);
        QVERIFY(rows.first().values[1] > 200);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void fullRecordingEndsTheLoopAndClearsRunning()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Recorded rec;
        TrendRecorder recorder(env.path(QStringLiteral("QZOSC.TMP")));
        rec.engine.recorder = &recorder;
        rec.engine.channels[0].signal = position(rec.engine, "Output Frequency");
        TrendFileHeader header;
        header.signalIndexes[0] = rec.engine.channels[0].signal;
        QCOMPARE(TrendRecorderOn(recorder, header, false), RecorderOnResult::On);
        // Setting the count to the limit makes the first write the one that would pass it.
        recorder.lineCount = kTrendFileLineLimit;
        QCOMPARE(rec.engine.start(), TrendEngine::StartResult::Running);
        // The prompt is expected only after start(), because only the write raises it.
        prompts.expect(QString::fromLatin1(kTrendRecorderFull), Ok, PromptKind::Warning);
        int steps = 0;
        while (rec.engine.step())
            QVERIFY(++steps < kTrendChannels);
        QCOMPARE(steps, kTrendChannels - 1); // ended in the step that would have written
        QVERIFY(!rec.engine.running());
        QVERIFY(!linkArbiter().recorderRunning());
        QCOMPARE(rec.stopped, 1);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void keypadTakesTurns()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Recorded rec;
        TrendEngine &engine = rec.engine;
        engine.channels[0].signal = position(engine, "Output Frequency");
        int shown = 0;
        // The hook has three callbacks: the first shows the keypad and reports it open, the second
        // is empty, and the third reports it closed.
        linkArbiter().setKeypadHook({[&shown] {
                                         ++shown;
                                         linkArbiter().keypadOpened();
                                     },
                                     {},
                                     [] { linkArbiter().keypadClosed(); }});
        QCOMPARE(engine.start(), TrendEngine::StartResult::Running);
        sim.network.clearRequestLog();
        // The request is recorded in engine.keypadRequest while the engine runs.
        linkArbiter().requestKeypad(engine.running(), engine.keypadRequest);
        QVERIFY(engine.keypadRequest);
        QVERIFY(engine.step()); // reads channel 1, then hands the link over
        QCOMPARE(shown, 1);
        // After the hand-over the keypad owns the polling.
        QCOMPARE(appState().PollOwner, LinkArbiter::kKeypad);
        QCOMPARE(sim.network.requestLog().size(), 1);
        // While the keypad holds the link the recorder reads nothing: it
        // passes the unused channels and waits in front of channel 1.
        for (int i = 0; i < 10; ++i)
            QVERIFY(engine.step());
        // Ten more steps add no request.
        QCOMPARE(sim.network.requestLog().size(), 1);
        QCOMPARE(engine.channelPointer(), kTrendChannels);
        // One transaction each: the keypad gives its turn back, the recorder takes one.
        linkArbiter().keypadTurnDone();
        for (int i = 0; i < kTrendChannels; ++i)
            QVERIFY(engine.step());
        // After one cycle the recorder has made a single read, and the link is back with the
        // keypad.
        QCOMPARE(appState().PollOwner, LinkArbiter::kKeypad);
        QCOMPARE(sim.network.requestLog().size(), 2);
        // Closing the keypad returns the link for good.
        linkArbiter().closeKeypad();
        cycles(engine, 1);
        // Once the keypad is closed, the recorder reads on every cycle again and the pollers own
        // the link.
        QCOMPARE(sim.network.requestLog().size(), 3);
        QCOMPARE(appState().PollOwner, LinkArbiter::kPollers);
        engine.stop();
        QVERIFY(!engine.step());
        // The arbiter is global, so the hook is cleared for later tests.
        linkArbiter().setKeypadHook({});
        VERIFY_PROMPTS_DONE(prompts);
    }

    void lostLinkEndsTheLoop()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Recorded rec;
        rec.engine.channels[0].signal = position(rec.engine, "Output Frequency");
        QCOMPARE(rec.engine.start(), TrendEngine::StartResult::Running);
        cycles(rec.engine, 1);
        // Going offline ends the loop at the next step and releases the link.
        appState().Online = false;
        QVERIFY(!rec.engine.step());
        QVERIFY(!rec.engine.running());
        QVERIFY(!linkArbiter().recorderRunning());
        VERIFY_PROMPTS_DONE(prompts);
    }
};

QTEST_GUILESS_MAIN(TestTrendEngine)
#include "tst_trendengine.moc"
