/*
 * Drives MonitorEngine against simulated drives and checks, request by request, what each start
 * and polling pass sends over the link. Each test builds its tables, brings a simulated link
 * online and scripts every prompt it expects, then a Monitored record captures all view callbacks
 * while the engine runs. start() reads bases and PID state and returns a StartResult; each step()
 * then performs one pass of the polling round, and requestStop() makes the next step return false.
 * Traffic is compared as SimTraffic strings such as "1:R138" for a read or "2:W140=25" for a
 * write, node first.
 */
#include "ScriptedPrompter.h"
#include "SimLinkFixture.h"
#include "SimTraffic.h"
#include "TestEnvironment.h"
#include "base/Wait.h"
#include "comm/NetworkScan.h"
#include "live/LinkArbiter.h"
#include "live/SignalList.h"
#include "monitor/MonitorEngine.h"
#include "params/ModelContext.h"
#include "params/ParameterDatabase.h"

#include <QTest>

namespace {
// Text of the error prompt expected when a drive drops a request; silentDriveAndAbortStopTheStart
// answers it with Abort.
const QString kNoResponse = QStringLiteral("No response received.");

// Positions in the built-in monitor signal list.
constexpr int kNotUsed = 0;
// These positions also pick the meter ranges checked below: a frequency channel ends at the
// drive's maximum, and the DC bus reading gets one decimal and an 800 maximum.
constexpr int kOutputFrequency = 2;
constexpr int kDcBus = 4;
constexpr int kCurrent = 5;

// An engine on the program's tables with every callback recorded.
struct Monitored
{
    // Construction uses the shared parameter database and link arbiter, so each test creates its
    // TestEnvironment before it creates a Monitored.
    MonitorEngine engine{parameterDatabase(), linkArbiter()};
    // Channel index and reading, one entry per showValue call, in call order.
    QList<QPair<int, MonitorReading>> values;
    QList<PidPoint> pid;
    // Each knob position the engine reports back from the drive, tagged with its PID term.
    QList<QPair<PidTerm, int>> knobs;
    QList<bool> pidAvailable;
    // Counts view.stopped calls; the tests expect exactly one per stop.
    int stopped = 0;

    Monitored()
    {
        MonitorView &v = engine.view;
        v.showValue = [this](int k, const MonitorReading &r) { values.append({k, r}); };
        v.pidPoint = [this](const PidPoint &p) { pid << p; };
        v.knobFromDrive = [this](PidTerm t, int position) { knobs.append({t, position}); };
        v.pidAvailable = [this](bool on) { pidAvailable << on; };
        v.stopped = [this] { ++stopped; };
        // The signal list is built from the current model context, so positions such as kDcBus
        // index into it.
        engine.setSignalList(BuildMonitorSignalList(parameterDatabase(), currentModelContext()));
    }
};

// Runs the given number of passes and fails at the first pass that reports the loop has ended;
// QVERIFY returns only from this helper, so the caller goes on after a failure.
void steps(MonitorEngine &e, int passes)
{
    for (int i = 0; i < passes; ++i)
        QVERIFY(e.step());
}
} // namespace

class TestMonitorEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Single-drive start: bases and PID state are read once, then each round reads only the three
    // configured channels.
    void singleDriveStartAndLoop()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        // Single-drive polling addresses the node held in the app state.
        appState().NodeAddress = 1;
        ScriptedPrompter prompts;
        Monitored rec;
        MonitorEngine &engine = rec.engine;
        engine.channels[0].signal = kOutputFrequency;
        engine.channels[1].signal = kDcBus;
        engine.channels[2].signal = kCurrent;
        // Cleared so the log holds only what start() sends.
        sim.network.clearRequestLog();

        QCOMPARE(engine.start(), MonitorEngine::StartResult::Polling);
        // R138 comes first; with PID off no PID terms follow, and register 122 gives the frequency
        // base that every channel of the drive shares.
        QCOMPARE(SimTraffic(sim.network.requestLog()), QStringList({"1:R138", "1:R122", "1:R158", "1:R2"}));
        QCOMPARE(rec.pidAvailable, QList<bool>{false});
        // The register is scaled by 100, so a raw 6000 would give a base of 60.0.
        const double base = sim.network.registerValue(1, 122) / 100.0;
        // The unused channel 3 gets the bases too, and register 158 divided by 10 becomes the
        // voltage base.
        QCOMPARE(engine.channels[3].bases.frequencyBase, base);
        QCOMPARE(engine.channels[0].bases.voltageBase, sim.network.registerValue(1, 158) / 10.0);

        sim.network.clearRequestLog();
        // A round is five passes, one per channel and one for the PID slot, so ten passes are two
        // rounds with three reads each.
        steps(engine, 10); // two rounds; channel 4 and the PID slot cost nothing
        QCOMPARE(SimTraffic(sim.network.requestLog()),
                 QStringList({"1:R243", "1:R245", "1:R246", "1:R243", "1:R245", "1:R246"}));
        // One reading per polled channel per round: 3 channels times 2 rounds.
        QCOMPARE(rec.values.size(), 6);
        QCOMPARE(rec.values.at(0).first, 0);
        QCOMPARE(rec.values.at(0).second.maximum, base); // frequency meters end at the drive's maximum
        QCOMPARE(rec.values.at(1).first, 1);
        QCOMPARE(rec.values.at(1).second.decimals, 1); // DC bus, step 10
        QCOMPARE(rec.values.at(1).second.maximum, 800.0);

        // The stop takes effect on the next pass, which returns false and calls the stopped
        // callback once.
        engine.requestStop();
        QVERIFY(!engine.step());
        QVERIFY(!engine.running());
        QCOMPARE(rec.stopped, 1);
        VERIFY_PROMPTS_DONE(prompts);
    }

    // On a network each channel is polled at its own node, the PID terms at pidNodeAddress, and
    // queued writes go out one per round in P, I, D order whatever order they were marked in.
    void networkStartPidWritesInOrderAndClamped()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1), SimLinkFixture::drive(2)});
        QVERIFY(sim.goOnline());
        appState().ConnectionKind = Connection::Network;
        ScriptedPrompter prompts;
        // Both nodes must be found by the scan; a network connection that was never scanned makes
        // start() return NotScanned.
        QCOMPARE(ScanNetwork(2, {}), 2);
        // A nonzero PID mode on node 2 makes start() read its three PID terms.
        QVERIFY(WriteDriveRegister(2, DriveRegister::PidOperationMode, 1));
        const QString noNode = QStringLiteral("Monitor 3 is not polled: no scanned network node is selected for it.");
        prompts.expect(noNode, Ok, PromptKind::Information);

        Monitored rec;
        MonitorEngine &engine = rec.engine;
        // The second value is the node each channel is polled at.
        engine.channels[0] = {kOutputFrequency, 1, {}, 0};
        engine.channels[1] = {kDcBus, 2, {}, 0};
        engine.channels[2] = {kCurrent, -1, {}, 0}; // "No Network": never polled at another drive
        engine.pidNodeAddress = 2;
        sim.network.clearRequestLog();

        QCOMPARE(engine.start(), MonitorEngine::StartResult::Polling);
        QCOMPARE(SimTraffic(sim.network.requestLog()),
                 QStringList({"1:R122", "1:R2", "1:R158", "2:R122", "2:R2", "2:R158", "2:R138", "2:R122", "2:R140",
                              "2:R141", "2:R142"}));
        QVERIFY(engine.pidOn());
        QCOMPARE(rec.knobs.size(), 3);
        QCOMPARE(rec.knobs.at(0), qMakePair(PidTerm::P, sim.network.registerValue(2, 140)));

        // With the switch off the PID slot sends nothing; see pidSlotOnlyWithTheSwitchOn.
        engine.pidSwitchOn = true;
        engine.markPidWrite(PidTerm::D, 50);
        // The value is in tenths of a second, so 3600 is 360 s and the write is cut to 1000, the
        // drive's 100 s.
        engine.markPidWrite(PidTerm::I, 3600); // 360 s: beyond the drive's 100 s
        engine.markPidWrite(PidTerm::P, 25);
        rec.knobs.clear();
        sim.network.clearRequestLog();
        // Three rounds of five passes; each PID slot writes the next pending term, reads it back,
        // then reads 247, 248 and 243 at node 2.
        steps(engine, 15);
        QCOMPARE(SimTraffic(sim.network.requestLog()),
                 QStringList({"1:R243", "2:R245", "2:W140=25",   "2:R140", "2:R247", "2:R248", "2:R243", //
                              "1:R243", "2:R245", "2:W141=1000", "2:R141", "2:R247", "2:R248", "2:R243", //
                              "1:R243", "2:R245", "2:W142=50",   "2:R142", "2:R247", "2:R248", "2:R243"}));
        QCOMPARE(sim.network.registerValue(2, 141), 1000);
        // Each knob takes back what the drive holds.
        QCOMPARE(rec.knobs, (QList<QPair<PidTerm, int>>{{PidTerm::P, 25}, {PidTerm::I, 1000}, {PidTerm::D, 50}}));
        // One PID point per round, each with its output known.
        QCOMPARE(rec.pid.size(), 3);
        QVERIFY(rec.pid.at(0).outputKnown);
        // A term is no longer pending once it has been written and read back.
        QVERIFY(!engine.pidWritePending(PidTerm::P));
        VERIFY_PROMPTS_DONE(prompts);
    }

    // PID traffic depends on pidSwitchOn, and writes still pending at a stop are not kept.
    void pidSlotOnlyWithTheSwitchOn()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        // Mode 3 on the only drive makes PID available although no channel is configured.
        QVERIFY(WriteDriveRegister(1, DriveRegister::PidOperationMode, 3));
        ScriptedPrompter prompts;
        Monitored rec;
        MonitorEngine &engine = rec.engine;
        sim.network.clearRequestLog();
        QCOMPARE(engine.start(), MonitorEngine::StartResult::Polling); // PID alone is enough to poll
        QCOMPARE(SimTraffic(sim.network.requestLog()),
                 QStringList({"1:R138", "1:R140", "1:R141", "1:R142", "1:R122", "1:R158", "1:R2"}));
        QCOMPARE(rec.pidAvailable, QList<bool>{true});
        sim.network.clearRequestLog();
        engine.markPidWrite(PidTerm::P, 30);
        steps(engine, 5);
        // The marked write stays queued while the switch is off.
        QVERIFY(sim.network.requestLog().isEmpty()); // switch off: nothing written, nothing read
        engine.pidSwitchOn = true;
        steps(engine, 5);
        QCOMPARE(SimTraffic(sim.network.requestLog()),
                 QStringList({"1:W140=30", "1:R140", "1:R247", "1:R248", "1:R243"}));

        // A "Set" left over when the loop stops is dropped, not written at the next Start.
        engine.markPidWrite(PidTerm::D, 70);
        engine.requestStop();
        QVERIFY(!engine.step());
        // The restart's own reads are logged before the clear below, so only the following passes
        // are checked.
        QCOMPARE(engine.start(), MonitorEngine::StartResult::Polling);
        sim.network.clearRequestLog();
        steps(engine, 5);
        QVERIFY(!SimTraffic(sim.network.requestLog()).contains("1:W142=70"));
        // Only one PID slot's three reads remain, as in the round above without its write.
        QCOMPARE(SimTraffic(sim.network.requestLog()).size(), 3);
        VERIFY_PROMPTS_DONE(prompts);
    }

    // A drive that never answers: answering Abort ends the start and leaves the engine stopped.
    void silentDriveAndAbortStopTheStart()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        sim::FaultSettings silent;
        // A value of 1 drops every request, so no read is answered.
        silent.dropEvery = 1;
        QVERIFY(sim.network.setDriveFaults(1, silent));
        ScriptedPrompter prompts;
        prompts.expect(kNoResponse, Abort, PromptKind::Error);
        // After the Abort comes the general failure warning, answered with OK.
        prompts.expect(QString::fromLatin1(kMonitorCommunicationFailed), Ok, PromptKind::Warning, Ok);
        Monitored rec;
        MonitorEngine &engine = rec.engine;
        engine.channels[0].signal = kOutputFrequency;
        sim.network.clearRequestLog();
        QCOMPARE(engine.start(), MonitorEngine::StartResult::CommunicationFailed);
        QVERIFY(!engine.running());
        // A failed start leaves a stop requested and calls the stopped callback, so a later step
        // returns false at once.
        QVERIFY(engine.stopRequested());
        QCOMPARE(rec.stopped, 1);
        QVERIFY(!engine.step());
        // The quiet PID read, then the prompting read of the frequency base; nothing after the Abort.
        const QStringList sent = SimTraffic(sim.network.requestLog());
        // Only the two ends of the log are checked; how many requests lie between is left open.
        QVERIFY(sent.size() >= 2);
        QCOMPARE(sent.first(), QStringLiteral("1:R138"));
        QCOMPARE(sent.last(), QStringLiteral("1:R122"));
        VERIFY_PROMPTS_DONE(prompts);
    }

    // With every channel unused and PID off, start() reads only R138 and reports that there is
    // nothing to poll.
    void nothingToPollTellsTheUser()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        prompts.expect(QString::fromLatin1(kMonitorNothingSelected), Ok, PromptKind::Information, Ok);
        Monitored rec;
        MonitorEngine &engine = rec.engine;
        for (MonitorChannel &c : engine.channels)
            c.signal = kNotUsed;
        sim.network.clearRequestLog();
        QCOMPARE(engine.start(), MonitorEngine::StartResult::NothingToPoll);
        QCOMPARE(SimTraffic(sim.network.requestLog()), QStringList({"1:R138"}));
        QVERIFY(!engine.running());
        QCOMPARE(rec.stopped, 1);
        VERIFY_PROMPTS_DONE(prompts);
    }

    // A network connection without a scan is refused before any request is sent.
    void networkNotScanned()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        appState().ConnectionKind = Connection::Network;
        ScriptedPrompter prompts;
        prompts.expect(QString::fromLatin1(kMonitorScanFirst), Ok, PromptKind::Information);
        Monitored rec;
        MonitorEngine &engine = rec.engine;
        engine.channels[0].signal = kOutputFrequency;
        sim.network.clearRequestLog();
        QCOMPARE(engine.start(), MonitorEngine::StartResult::NotScanned);
        QVERIFY(sim.network.requestLog().isEmpty());
        QVERIFY(!engine.running());
        VERIFY_PROMPTS_DONE(prompts);
    }

    // A keypad opened while polling shares the link: the loop waits for a keypad turn before each
    // further request.
    void keypadAndLoopTakeTurns()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        HookedWaitEnvironment waits;
        LinkArbiter &arbiter = linkArbiter();
        // The stand-in keypad: one status read on every third pump while it
        // holds the link, like a timer slower than the loop's passes.
        bool inKeypad = false;
        int keypadReads = 0;
        int heldPumps = 0;
        // Runs on every wait pump; it reads only while the keypad is open and the arbiter
        // withholds the link from the poller, and only on every third such pump, while inKeypad
        // keeps the pumps of its own read from entering again.
        waits.onPump = [&] {
            if (inKeypad || !arbiter.keypadOpen() || arbiter.pollerMayUse() || ++heldPumps % 3 != 0)
                return;
            inKeypad = true;
            quint16 status = 0;
            if (ReadDriveRegisterQuiet(1, DriveRegister::StatusWord, status))
                ++keypadReads;
            // Ends the keypad's turn so the poller may use the link again.
            arbiter.keypadTurnDone();
            inKeypad = false;
        };
        // The hook callbacks mark the keypad open and closed in the arbiter.
        arbiter.setKeypadHook({[&] { arbiter.keypadOpened(); }, {}, [&] { arbiter.keypadClosed(); }});

        Monitored rec;
        MonitorEngine &engine = rec.engine;
        engine.channels[0].signal = kOutputFrequency;
        engine.channels[1].signal = kDcBus;
        QCOMPARE(engine.start(), MonitorEngine::StartResult::Polling);
        // The request is stored in the engine's keypadRequest flag.
        arbiter.requestKeypad(true, engine.keypadRequest); // "Keypad" pressed while polling
        QVERIFY(engine.keypadRequest);
        sim.network.clearRequestLog();
        steps(engine, 30);
        QVERIFY(arbiter.keypadOpen());
        const QStringList shared = SimTraffic(sim.network.requestLog());
        // At least four keypad turns within the 30 passes.
        QVERIFY(keypadReads >= 4);
        // The loop never sends twice without the keypad's turn between.
        for (qsizetype i = 1; i < shared.size(); ++i)
            QVERIFY2(shared.at(i) == "1:R239" || shared.at(i - 1) == "1:R239", qPrintable(shared.join(' ')));
        QVERIFY(shared.contains("1:R243") && shared.contains("1:R245"));

        arbiter.closeKeypad();
        sim.network.clearRequestLog();
        // Five passes make one full round whichever pass the loop stood at, so the sorted log
        // holds each channel's read once.
        steps(engine, 5); // one round, wherever it begins
        QStringList alone = SimTraffic(sim.network.requestLog());
        alone.sort();
        QCOMPARE(alone, QStringList({"1:R243", "1:R245"}));
        arbiter.setKeypadHook({});
        VERIFY_PROMPTS_DONE(prompts);
    }

    // A request started while another is in flight fails with LinkBusy and sends nothing, and the
    // outer read still completes.
    void nestedRequestIsRefused()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        HookedWaitEnvironment waits;
        int nestedError = -1;
        bool nestedResult = true;
        waits.onPump = [&] {
            // Acts once, and only while a transaction is open.
            if (!modbusMaster().InTransaction() || nestedError >= 0)
                return;
            // What a button pressed mid-request (Scan Network, the keypad) would send.
            ModbusRequestOptions options;
            quint16 v = 0;
            nestedResult = modbusMaster().ReadHoldingRegister(1, DriveRegister::FirmwareNumber, &options, v);
            nestedError = int(options.Error);
        };
        sim.network.clearRequestLog();
        quint16 value = 0;
        QVERIFY(ReadDriveRegister(1, DriveRegister::MaximumOutputFrequency, value));
        QCOMPARE(int(value), sim.network.registerValue(1, 122));
        QCOMPARE(nestedError, int(ModbusError::LinkBusy));
        QVERIFY(!nestedResult);
        // Only the outer read reached the drive.
        QCOMPARE(SimTraffic(sim.network.requestLog()), QStringList({"1:R122"}));
        VERIFY_PROMPTS_DONE(prompts);
    }
};

QTEST_MAIN(TestMonitorEngine)
#include "tst_monitorengine.moc"
