// The status read cycle against the simulated drives, asserted from the
// simulator's request log.

#include "ScriptedPrompter.h"
#include "SimLinkFixture.h"
#include "SimTraffic.h"
#include "TestEnvironment.h"
#include "comm/NetworkScan.h"
#include "diagnostics/StatusEngine.h"
#include "live/LinkArbiter.h"

#include <QTest>

namespace {
// The error prompt raised when a read gets no answer; the failure test answers it with Abort.
const QString kNoResponse = QStringLiteral("No response received.");
// One status cycle from drive 1, one read per register in kStatusRegisters order, written as
// SimTraffic renders requests.
const QStringList kOneCycle{"1:R239", "1:R242", "1:R243", "1:R246", "1:R244",
                            "1:R245", "1:R249", "1:R250", "1:R241", "1:R240"};

// Replaces the first character of each entry with the address, so with 2 "1:R239" becomes
// "2:R239"; this holds only for one-digit addresses.
QStringList forAddress(QStringList cycle, int address)
{
    for (QString &s : cycle)
        s.replace(0, 1, QString::number(address));
    return cycle;
}

// An engine with every callback recorded.
struct Recorded
{
    // The engine works through the global linkArbiter, which the tests also query directly.
    StatusEngine engine{linkArbiter()};
    QList<int> progress;
    QList<StatusDisplay> shown;
    int cleared = 0;
    int failed = 0;
    int stopped = 0;
    // Hooks every callback of engine.view, so the tests can count how often the display was shown,
    // cleared, failed or stopped.
    Recorded()
    {
        StatusView &v = engine.view;
        v.progress = [this](int c) { progress << c; };
        v.show = [this](const StatusDisplay &d) { shown << d; };
        v.cleared = [this] { ++cleared; };
        v.failed = [this] { ++failed; };
        v.stopped = [this] { ++stopped; };
    }
};
} // namespace

class TestStatusEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void oneCycleReadsEachRegisterOnceInOrder()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        sim.network.withLink([](sim::SimulatedLink &l) {
            l.drive(1)->setTerminalInputs(0x05); // S1 and S3
            // Analog inputs near full and half scale, checked below as about 100 % and 50 %.
            l.drive(1)->setAnalogInputs(1023, 512);
        });
        ScriptedPrompter prompts;
        Recorded rec;
        rec.engine.setAddress(1);
        QVERIFY(!rec.engine.hasStatus());
        // Cleared after going online, so the log holds only the cycle's requests.
        sim.network.clearRequestLog();
        // run performs a whole cycle before it returns, so every check can follow directly.
        QCOMPARE(rec.engine.run(), StatusEngine::StartResult::Reading);
        QCOMPARE(SimTraffic(sim.network.requestLog()), kOneCycle);
        // progress reports 0 before the first read and then the count after each of the ten reads.
        QCOMPARE(rec.progress, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        QCOMPARE(rec.shown.size(), 1); // the display only after the tenth read
        // A non-continuous run stops itself after one cycle and gives the link back to the
        // arbiter.
        QCOMPARE(rec.stopped, 1);
        QVERIFY(!rec.engine.running());
        QVERIFY(!linkArbiter().statusRunning());
        QVERIFY(rec.engine.hasStatus());
        const StatusDisplay &d = rec.shown.first();
        QVERIFY(d.ready && d.stop && !d.runForward && !d.runReverse && !d.fault);
        // The simulated inputs carry a little noise.
        QVERIFY2(qAbs(d.ainPercent.toDouble() - 100.0) <= 1.0, qPrintable(d.ainPercent));
        QVERIFY2(qAbs(d.ainMilliamps.toDouble() - 20.0) <= 0.2, qPrintable(d.ainMilliamps));
        QVERIFY2(qAbs(d.potentiometerPercent.toDouble() - 50.0) <= 1.0, qPrintable(d.potentiometerPercent));
        QVERIFY(d.terminal(Terminal::S1) && !d.terminal(Terminal::S2) && d.terminal(Terminal::S3));
        QCOMPARE(d.faultShort, QStringLiteral("-"));
        // words() keeps the raw value read from register 239.
        QCOMPARE(rec.engine.words().status, quint16(sim.network.registerValue(1, 239)));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void trippedDriveShowsItsFaultUntilReset()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        // Trips drive 1 with fault code 14, which the display decodes as OCA.
        QVERIFY(sim.network.trip(1, 14));
        Recorded rec;
        rec.engine.setAddress(1);
        rec.engine.run();
        QVERIFY(rec.engine.hasStatus());
        const StatusDisplay tripped = rec.engine.display();
        QVERIFY(tripped.fault && tripped.activeFaultLamp && !tripped.ready && tripped.stop);
        QCOMPARE(tripped.faultShort, QStringLiteral("OCA"));
        QCOMPARE(tripped.faultDescription, QStringLiteral("Over current during accelerating"));

        // What the keypad's RESET sends, with serial run control.
        QVERIFY(WriteDriveRegister(1, DriveRegister::RunCommandSource, DriveSource::RunSerial));
        // The writes alone do not change the display; only the next run reads the cleared fault.
        QVERIFY(WriteDriveRegister(1, DriveRegister::CommandWord, DriveCommand::ResetFault));
        rec.engine.run();
        const StatusDisplay reset = rec.engine.display();
        QVERIFY(!reset.fault && !reset.activeFaultLamp && reset.ready);
        QCOMPARE(reset.faultShort, QStringLiteral("-"));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void continuousScanRepeatsUntilStopped()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Recorded rec;
        rec.engine.setAddress(1);
        // continuous makes the engine begin a new cycle after the tenth read instead of stopping.
        rec.engine.continuous = true;
        // start only begins the loop; each step call makes one read, so the test drives the loop
        // by hand.
        QCOMPARE(rec.engine.start(), StatusEngine::StartResult::Reading);
        sim.network.clearRequestLog();
        for (int i = 0; i < 25; ++i)
            QVERIFY(rec.engine.step());
        // 25 steps make two full cycles plus the first five reads of a third.
        QCOMPARE(SimTraffic(sim.network.requestLog()), kOneCycle + kOneCycle + kOneCycle.mid(0, 5));
        // The display updates only at the end of a full cycle, so two cycles give two shows.
        QCOMPARE(rec.shown.size(), 2);
        QVERIFY(linkArbiter().statusRunning());
        rec.engine.requestStop();
        // After requestStop, the next step returns false and fires stopped once, which does not
        // count as a failure.
        QVERIFY(!rec.engine.step());
        QCOMPARE(rec.stopped, 1);
        QCOMPARE(rec.failed, 0);
        QVERIFY(rec.engine.hasStatus()); // the last whole cycle stays
        VERIFY_PROMPTS_DONE(prompts);
    }

    // A failed cycle clears the display, so no report carries the values of
    // a cycle before it.
    void failedCycleClearsTheDisplay()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Recorded rec;
        rec.engine.setAddress(1);
        rec.engine.run();
        QVERIFY(rec.engine.hasStatus());
        const int clearedBefore = rec.cleared;

        sim::FaultSettings silent;
        // The drive stops answering once stopAfter is reached, so the next run breaks off partway
        // through its cycle.
        silent.stopAfter = 4;
        QVERIFY(sim.network.setDriveFaults(1, silent));
        // The prompts are expected in this order: first the no-response error, answered with
        // Abort, then the engine's warning, answered with Ok.
        prompts.expect(kNoResponse, Abort, PromptKind::Error);
        prompts.expect(QString::fromLatin1(kStatusCommunicationFailed), Ok, PromptKind::Warning, Ok);
        rec.engine.run();
        QVERIFY(!rec.engine.hasStatus());
        QCOMPARE(rec.cleared, clearedBefore + 1);
        QCOMPARE(rec.failed, 1);
        // The failed cycle shows nothing new, so shown still holds only the first cycle.
        QCOMPARE(rec.shown.size(), 1);
        // A cleared display has an empty short code, unlike the "-" of code 0.
        QCOMPARE(rec.engine.display().faultShort, QString());
        QVERIFY(!rec.engine.running());
        QVERIFY(!linkArbiter().statusRunning());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void stopDuringTheCycleIsNotAFailure()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Recorded rec;
        rec.engine.setAddress(1);
        QCOMPARE(rec.engine.start(), StatusEngine::StartResult::Reading);
        sim.network.clearRequestLog();
        QVERIFY(rec.engine.step());
        QVERIFY(rec.engine.step());
        rec.engine.requestStop();
        // Stopping after two reads leaves exactly those two requests and no status.
        QVERIFY(!rec.engine.step());
        QCOMPARE(SimTraffic(sim.network.requestLog()), kOneCycle.mid(0, 2));
        QCOMPARE(rec.failed, 0);
        QVERIFY(!rec.engine.hasStatus()); // half a cycle never shows
        QVERIFY(rec.shown.isEmpty());
        VERIFY_PROMPTS_DONE(prompts);
    }

    // A node change clears the display and starts the cycle over at the new
    // drive: no report shows drive 1's values under drive 2.
    void nodeChangeClearsAndRestartsTheCycle()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1), SimLinkFixture::drive(2)});
        QVERIFY(sim.goOnline());
        // A network connection makes the engine require a scanned network, so both drives are
        // scanned first.
        appState().ConnectionKind = Connection::Network;
        ScriptedPrompter prompts;
        QCOMPARE(ScanNetwork(2, {}), 2);
        // Only drive 1 trips, with code 4 shown as "OV ", so its display can be told apart from
        // drive 2's.
        QVERIFY(sim.network.trip(1, 4));
        Recorded rec;
        rec.engine.setAddress(1);
        rec.engine.run();
        QCOMPARE(rec.engine.display().faultShort, QStringLiteral("OV "));

        rec.engine.setAddress(1); // the same drive again changes nothing
        QVERIFY(rec.engine.hasStatus());
        // A different address clears the display at once, before any read.
        rec.engine.setAddress(2);
        QVERIFY(!rec.engine.hasStatus());
        QCOMPARE(rec.engine.display().faultShort, QString());

        rec.engine.continuous = true;
        QCOMPARE(rec.engine.start(), StatusEngine::StartResult::Reading);
        sim.network.clearRequestLog();
        for (int i = 0; i < 4; ++i)
            QVERIFY(rec.engine.step());
        // Four reads of drive 2 are done at this point; the switch drops them, and the next ten
        // steps read a full cycle from drive 1, starting at register 239.
        rec.engine.setAddress(1); // mid-cycle
        for (int i = 0; i < 10; ++i)
            QVERIFY(rec.engine.step());
        // forAddress relabels the first four expected requests as drive 2's.
        QCOMPARE(SimTraffic(sim.network.requestLog()), forAddress(kOneCycle.mid(0, 4), 2) + kOneCycle);
        QCOMPARE(rec.engine.display().faultShort, QStringLiteral("OV "));
        rec.engine.requestStop();
        QVERIFY(!rec.engine.step());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void networkNotScannedAsksForAScan()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        appState().ConnectionKind = Connection::Network;
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Please scan network first !"), Ok, PromptKind::Information);
        Recorded rec;
        rec.engine.setAddress(1);
        sim.network.clearRequestLog();
        // On a network not yet scanned, start shows the information prompt and refuses without
        // sending a request.
        QCOMPARE(rec.engine.start(), StatusEngine::StartResult::NotScanned);
        QVERIFY(!rec.engine.running());
        QVERIFY(sim.network.requestLog().isEmpty());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void keypadAndLoopTakeTurns()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        HookedWaitEnvironment waits;
        LinkArbiter &arbiter = linkArbiter();
        // The stand-in keypad: one write on every pump while it holds the link.
        bool inKeypad = false;
        int keypadTurns = 0;
        bool ownerWasKeypadAtShow = false;
        // Each pump, while the keypad is open and the poller may not use the link, makes one write
        // as the keypad and hands the turn back; inKeypad keeps a nested pump from entering again.
        waits.onPump = [&] {
            if (inKeypad || !arbiter.keypadOpen() || arbiter.pollerMayUse())
                return;
            inKeypad = true;
            if (WriteDriveRegisterQuiet(1, DriveRegister::FrequencyReference, 1000))
                ++keypadTurns;
            arbiter.keypadTurnDone();
            inKeypad = false;
        };
        // The hook's first callback records whether the keypad already owned the link when it
        // showed, then marks it open; its last callback marks it closed.
        arbiter.setKeypadHook({[&] {
                                   ownerWasKeypadAtShow = !arbiter.pollerMayUse();
                                   arbiter.keypadOpened();
                               },
                               {},
                               [&] { arbiter.keypadClosed(); }});

        Recorded rec;
        rec.engine.setAddress(1);
        rec.engine.continuous = true;
        QCOMPARE(rec.engine.start(), StatusEngine::StartResult::Reading);
        QVERIFY(arbiter.statusRunning());
        rec.engine.requestKeypad(); // "Keypad" while the loop runs: served after the pass
        // The request waits as a flag until the pass ends, so the keypad is not open yet.
        QVERIFY(rec.engine.keypadRequest);
        QVERIFY(!arbiter.keypadOpen());
        sim.network.clearRequestLog();
        for (int i = 0; i < 30; ++i)
            QVERIFY(rec.engine.step());
        QVERIFY(arbiter.keypadOpen());
        QVERIFY(ownerWasKeypadAtShow); // the link was the keypad's before it showed
        // At least ten keypad writes are interleaved with the thirty steps.
        QVERIFY(keypadTurns >= 10);
        const QStringList shared = SimTraffic(sim.network.requestLog());
        // Never two reads of the loop without the keypad's turn between.
        for (qsizetype i = 1; i < shared.size(); ++i)
            QVERIFY2(shared.at(i).contains(":W") || shared.at(i - 1).contains(":W"), qPrintable(shared.join(' ')));
        // The reads still go through the cycle in order.
        QStringList reads;
        for (const QString &t : shared)
            if (t.contains(":R"))
                reads << t;
        QVERIFY(reads.size() >= 10);
        // Despite the interleaved writes, the first ten reads must still form one cycle in order.
        QCOMPARE(reads.mid(0, 10), kOneCycle);

        arbiter.closeKeypad();
        rec.engine.requestStop();
        QVERIFY(!rec.engine.step());
        QVERIFY(arbiter.pollerMayUse());
        QVERIFY(!arbiter.statusRunning());
        // Clearing the hook drops its lambdas, which refer to this test's locals.
        arbiter.setKeypadHook({});
        VERIFY_PROMPTS_DONE(prompts);
    }

    // While the keypad holds the link the loop sleeps on the event queue
    // instead of spinning, and sends nothing.
    void noSpinWhileTheKeypadHoldsTheLink()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        HookedWaitEnvironment waits;
        LinkArbiter &arbiter = linkArbiter();
        // Opened and never closed, so the poller may not use the link during the five steps.
        arbiter.keypadOpened(); // a keypad that never gives the link back
        Recorded rec;
        rec.engine.setAddress(1);
        QCOMPARE(rec.engine.start(), StatusEngine::StartResult::Reading);
        sim.network.clearRequestLog();
        for (int i = 0; i < 5; ++i)
            QVERIFY(rec.engine.step());
        // Each blocked step sleeps once on the event queue, sends nothing and makes no read, so
        // the counter stays at 0.
        QVERIFY(sim.network.requestLog().isEmpty());
        QCOMPARE(rec.engine.counter(), 0);
        QCOMPARE(waits.sleeps, 5);

        arbiter.keypadClosed();
        // Once the keypad closes, the very next step reads the first register.
        QVERIFY(rec.engine.step());
        QCOMPARE(SimTraffic(sim.network.requestLog()), kOneCycle.mid(0, 1));
        rec.engine.requestStop();
        QVERIFY(!rec.engine.step());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void demonstrationSendsNothing()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        sim.network.clearRequestLog();
        Recorded rec;
        int n = 0;
        // The asserts below trace these words: 7 lights reverse and ready, 5000 and 25 become
        // 50.00 and 2.5, 1023 gives 10.0 V, 0x81 lights S1 and the relay, and fault code 2 reads
        // OC.
        const QList<int> words{7, 5000, 4000, 25, 2300, 3250, 1023, 0, 0x81, 2};
        rec.engine.demoCycle([&] { return words.at(n++); });
        // demoCycle pulls exactly one word per register, ten in all.
        QCOMPARE(n, 10);
        QVERIFY(rec.engine.hasStatus());
        const StatusDisplay &d = rec.engine.display();
        QVERIFY(d.runReverse && d.ready);
        QCOMPARE(d.signalValues[0], QStringLiteral("50.00"));
        QCOMPARE(d.signalValues[2], QStringLiteral("2.5"));
        QCOMPARE(d.ainVolts, QStringLiteral("10.0"));
        QVERIFY(d.terminal(Terminal::S1) && d.terminal(Terminal::Relay) && !d.terminal(Terminal::S2));
        QCOMPARE(d.faultShort, QStringLiteral("OC"));
        // The demo cycle decodes without touching the link.
        QVERIFY(sim.network.requestLog().isEmpty());
    }
};

QTEST_MAIN(TestStatusEngine)
#include "tst_statusengine.moc"
