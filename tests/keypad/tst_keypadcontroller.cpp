// The keypad's updates against the simulated drive, asserted from the
// simulator's request log and registers.

#include "LogTexts.h"
#include "ScriptedPrompter.h"
#include "SimLinkFixture.h"
#include "SimTraffic.h"
#include "TestEnvironment.h"
#include "base/EventLog.h"
#include "base/ProgramOptions.h"
#include "base/Wait.h"
#include "keypad/KeypadController.h"
#include "monitor/LinkArbiter.h"
#include "monitor/MonitorEngine.h"
#include "monitor/MonitorSignals.h"
#include "params/ModelContext.h"
#include "params/ParameterDatabase.h"
#include "params/SerialReference.h"

#include <QMap>
#include <QTest>
#include <QTimer>

namespace {
// A controller on the program's tables with everything it shows recorded.
struct Keypad
{
    // The controller works on the program's shared parameter database and link arbiter, so tests
    // that open it change process-wide state.
    KeypadController c{parameterDatabase(), linkArbiter()};
    // Last state seen per lamp; lamp() reads false for a lamp that was never set.
    QMap<KeypadLamp, bool> lamps;
    bool faultShown = false;
    QStringList faultTexts;
    QString reference;
    QString message;
    QString maximum;
    bool commLost = false;
    bool referenceAvailable = false;
    bool onEnabled = false;
    bool offEnabled = false;
    // -1 marks that mainDisplay has not been called yet; the tests expect 35.0 only after the
    // displays have had their updates.
    double mainValue = -1;
    // Every RUN lamp change in call order, so a test can check that it alternates update by update
    // (blinking).
    QList<bool> runLampHistory;

    Keypad()
    {
        KeypadView &v = c.view;
        v.lamp = [this](KeypadLamp l, bool on) {
            lamps[l] = on;
            if (l == KeypadLamp::Run)
                runLampHistory << on;
        };
        // The third fault text is kept as well; the trip test expects it to be empty.
        v.faultPanel = [this](bool shown, const QString &s, const QString &d, const QString &t) {
            faultShown = shown;
            faultTexts = {s, d, t};
        };
        v.referenceText = [this](const QString &t) { reference = t; };
        v.commandMessage = [this](const QString &t) { message = t; };
        v.maximumText = [this](const QString &t) { maximum = t; };
        v.communicationLost = [this](bool lost) { commLost = lost; };
        v.referenceAvailable = [this](bool a) { referenceAvailable = a; };
        v.serialMenu = [this](bool on, bool off) {
            onEnabled = on;
            offEnabled = off;
        };
        v.mainDisplay = [this](double value, int) { mainValue = value; };
        // With no poller on the link, every timer tick may update;
        // noTrafficWhileThePollerHasTheLink replaces this.
        c.pollerRunning = [] { return false; };
    }
    ~Keypad()
    {
        // An offline open leaves state().open false, so only a real open is deactivated here.
        if (c.state().open)
            c.deactivate();
    }
    void open(bool offline = false)
    {
        c.activate(offline);
        // With the timer stopped, each update() is one explicit update, which lets tests pair
        // request logs with single updates.
        c.updateTimer()->stop(); // updates by hand
    }
    // Returns the controller's result; tests expect true online and false for the offline mock-up.
    bool update() { return c.Update_status(); }
    bool lamp(KeypadLamp l) const { return lamps.value(l, false); }
};

// Qt's clock and event loop, with the clock set forward on demand: the time
// between a key press and the update that serves it.
class SkewedClock : public QtWaitEnvironment
{
public:
    // Installs itself as the process's wait environment; the destructor removes it so later tests
    // get an unskewed clock.
    SkewedClock() { setWaitEnvironment(this); }
    ~SkewedClock() override { setWaitEnvironment(nullptr); }
    // Adds skewMs to Qt's clock, so raising skewMs makes a press look that much older to the next
    // update.
    qint64 nowMs() const override { return QtWaitEnvironment::nowMs() + skewMs; }
    qint64 skewMs = 0;
};

// Serial control ON through the menu, served by one update.
bool serialOn(Keypad &k)
{
    k.c.serialOn();
    // One update must serve the queued ON and leave both sequence and reference control set.
    return k.update() && k.c.state().commSequence && k.c.state().commReference;
}

// Reference and RUN, then the drive ramped up.
bool runAt(Keypad &k, SimLinkFixture &sim, const QString &reference)
{
    // Each step gets its own update because one update serves one command.
    k.c.referenceEntered(reference);
    if (!k.update())
        return false;
    k.c.runStopKey();
    if (!k.update())
        return false;
    // Sixty simulated seconds let the drive finish ramping before the last update reads it as
    // running.
    sim.network.advanceClock(60000);
    return k.update() && k.c.state().running;
}
} // namespace

class TestKeypadController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void serialOnWritesTheSources()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Keypad k;
        k.open();
        // Before serial control no base is known, so the reference box stays unavailable.
        QVERIFY(!k.referenceAvailable); // no base known yet
        sim.network.clearRequestLog();
        k.c.serialOn();
        QVERIFY(k.update());
        QCOMPARE(SimTraffic(sim.network.requestLog()),
                 QStringList({"1:R239", "1:R239", "1:R4", "1:R5", "1:W4=2", "1:W5=4",    // status, check, sources
                              "1:R122", "1:R231", "1:R4", "1:R5", "1:R230", "1:R242"})); // refresh, display 1
        // The sources written above stay on the drive: 2 in register 4 and 4 in register 5.
        QCOMPARE(sim.network.registerValue(1, 4), 2);
        QCOMPARE(sim.network.registerValue(1, 5), 4);
        QVERIFY(k.lamp(KeypadLamp::CommSequence) && k.lamp(KeypadLamp::CommReference));
        QVERIFY(k.lamp(KeypadLamp::Forward));
        // Once control is on, only the OFF item stays enabled.
        QVERIFY(!k.onEnabled && k.offEnabled);
        QVERIFY(k.referenceAvailable);
        QCOMPARE(k.maximum, QStringLiteral("60.0"));
        QVERIFY(logTexts().contains("Keypad: Serial control turned ON, address: 1"));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void serialSwitchIsRefusedWhileRunning_data()
    {
        QTest::addColumn<bool>("switchOn");
        QTest::newRow("ON") << true;
        QTest::newRow("OFF") << false;
    }
    void serialSwitchIsRefusedWhileRunning()
    {
        QFETCH(bool, switchOn);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Keypad k;
        k.open();
        QVERIFY(serialOn(k));
        QVERIFY(runAt(k, sim, QStringLiteral("20")));
        // One warning is expected for the refused switch; the second update below must not raise
        // it again.
        prompts.expect(QStringLiteral("STOP DRIVE FIRST!"), Ok, PromptKind::Warning);
        sim.network.clearRequestLog();
        if (switchOn)
            k.c.serialOn();
        else
            k.c.serialOff();
        QVERIFY(k.update());
        QVERIFY(SimWrites(sim.network.requestLog()).isEmpty());
        // Register 4 still holds the 2 from serialOn, so the refused OFF wrote nothing.
        QCOMPARE(sim.network.registerValue(1, 4), 2);
        QVERIFY(!k.c.state().serialOnPending && !k.c.state().serialOffPending); // dropped, not kept
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        // A second update shows the refused switch was not kept to be retried later.
        QVERIFY(SimWrites(sim.network.requestLog()).isEmpty());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void runReverseStopWithTheLampsFollowingTheDrive()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Keypad k;
        k.open();
        QVERIFY(serialOn(k));

        k.c.referenceEntered(QStringLiteral("35"));
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        // 35 Hz goes out as 3500, the entered value in hundredths of a hertz.
        QCOMPARE(SimWrites(sim.network.requestLog()), QStringList({"1:W231=3500"}));
        QVERIFY(logTexts().contains("Keypad: Set reference to 35.00 Hz, address: 1"));

        k.c.runStopKey();
        QVERIFY(k.c.state().runPending);
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        // Status read, command word read, then the command word written with 1 for RUN.
        QCOMPARE(SimTraffic(sim.network.requestLog()).mid(0, 3), QStringList({"1:R239", "1:R230", "1:W230=1"}));
        QCOMPARE(sim.network.registerValue(1, 230), 1);
        QVERIFY(logTexts().contains("Keypad RUN command, address: 1"));
        // The lamps follow the drive, so a further update is needed before RUN shows.
        QVERIFY(k.update());
        QVERIFY(k.lamp(KeypadLamp::Run));
        QVERIFY(k.lamp(KeypadLamp::Forward) && !k.lamp(KeypadLamp::Reverse));
        sim.network.advanceClock(60000);
        QCOMPARE(sim.network.registerValue(1, 243), 3500); // the output reached 35.00 Hz
        // The main display shows the reference signal.
        for (int i = 0; i < kKeypadDisplays; ++i)
            QVERIFY(k.update());
        // The updates above give each display its turn, so the main display now holds the drive's
        // 35.
        QCOMPARE(k.mainValue, 35.0);

        k.c.directionKey();
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        // 3 is the RUN value 1 with the reverse value 2 added.
        QCOMPARE(SimWrites(sim.network.requestLog()), QStringList({"1:W230=3"}));
        QVERIFY(k.lamp(KeypadLamp::Reverse) && !k.lamp(KeypadLamp::Forward));
        sim.network.advanceClock(120000);
        QVERIFY(k.update());
        // After 120 simulated seconds the drive reports reverse in its status register.
        QVERIFY(sim.network.registerValue(1, 239) & DriveStatus::Reverse);

        // STOP keeps the direction and clears the run bit; the RUN lamp
        // blinks while the drive still decelerates.
        k.c.runStopKey();
        QVERIFY(k.c.state().stopPending);
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        // 2 is the earlier 3 with the run bit cleared, so the reverse direction stays set.
        QCOMPARE(SimWrites(sim.network.requestLog()), QStringList({"1:W230=2"}));
        QVERIFY(logTexts().contains("Keypad STOP command, address: 1"));
        k.runLampHistory.clear();
        for (int i = 0; i < 4; ++i)
            QVERIFY(k.update());
        // Four updates, four RUN lamp calls, each the opposite of the one before, while the drive
        // is still slowing down.
        QCOMPARE(k.runLampHistory.size(), 4);
        for (int i = 1; i < 4; ++i)
            QVERIFY(k.runLampHistory.at(i) != k.runLampHistory.at(i - 1));
        QVERIFY(k.c.state().running);
        sim.network.advanceClock(120000);
        // After another 120 s the drive is at standstill, so running and blinking both end.
        QVERIFY(k.update());
        QVERIFY(!k.lamp(KeypadLamp::Run));
        QVERIFY(!k.c.state().running);
        QVERIFY(!k.c.state().blinkRun);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void runNeedsSerialControl_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        // Key codes: 0 RUN, 1 FWD/REV, 2 reference entry; confirmationsFollowTheirOptions numbers
        // them differently.
        QTest::newRow("RUN") << 0 << "Turn Control to ON before issuing a RUN command!";
        QTest::newRow("FWD/REV") << 1 << "Turn Control to ON before issuing a FWD/REV command!";
        QTest::newRow("reference") << 2 << "Turn Control to ON before changing the Frequency reference!";
    }
    void runNeedsSerialControl()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Keypad k;
        k.open();
        // One update first, so the keypad has read that serial control is off before the key is
        // pressed.
        QVERIFY(k.update()); // serial control off: REMOTE
        prompts.expect(text, Ok, PromptKind::Information);
        if (key == 0)
            k.c.runStopKey();
        else if (key == 1)
            k.c.directionKey();
        else
            k.c.referenceEntered(QStringLiteral("30"));
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        // The information prompt is the only effect; nothing is written to the drive.
        QVERIFY(SimWrites(sim.network.requestLog()).isEmpty());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void referenceEncoding_data()
    {
        QTest::addColumn<QString>("entry");
        // Written to the drive in hundredths, so 6000 is 60.00 Hz and 12000 is 120.00 Hz.
        QTest::addColumn<int>("maxFrequency"); // register 122
        QTest::addColumn<int>("flashIndex");
        QTest::addColumn<int>("fileStep");
        QTest::addColumn<int>("word");
        QTest::addColumn<QString>("shown");
        // 70 is above the 60.00 Hz maximum, so it is sent as 6000 and shown as 60.00.
        QTest::newRow("70 at 60 Hz") << "70" << 6000 << 0 << 0 << 6000 << "60.00";
        QTest::newRow("35 Hz") << "35" << 6000 << 0 << 0 << 3500 << "35.00";
        // 12.345 Hz gives 1234.5 hundredths, rounded up to 1235 and shown as 12.35.
        QTest::newRow("rounded") << "12.345" << 6000 << 0 << 0 << 1235 << "12.35";
        // With a file step of 10 and FlashIndex 5, 35 becomes 35 × 10 = 350 and is shown back as
        // 350 / 10 = 35.00.
        QTest::newRow("file step 10") << "35" << 6000 << 5 << 10 << 350 << "35.00";
        // With FlashIndex 2 the step is ignored even though one is given, so 35 goes out as 3500.
        QTest::newRow("file step, built-in entry") << "35" << 6000 << 2 << 10 << 3500 << "35.00";
        // 100 × 1000 = 100000 does not fit in 16 bits, so 65535 is sent; 65535 / 1000 is shown as
        // 65.53.
        QTest::newRow("16 bits clamped") << "100" << 12000 << 5 << 1000 << 65535 << "65.53";
    }
    void referenceEncoding()
    {
        QFETCH(QString, entry);
        QFETCH(int, maxFrequency);
        QFETCH(int, flashIndex);
        QFETCH(int, fileStep);
        QFETCH(int, word);
        QFETCH(QString, shown);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        // Written before the keypad opens, so the refresh that follows serial ON reads the new
        // maximum.
        QVERIFY(WriteDriveRegister(1, DriveRegister::MaximumOutputFrequency, quint16(maxFrequency)));
        ScriptedPrompter prompts;
        Keypad k;
        k.open();
        QVERIFY(serialOn(k));
        if (fileStep > 0) {
            serialReference().referenceStep = quint16(fileStep);
            serialReference().limitsGiven = true;
        }
        // Set after serialOn, so only the reference encoding sees this index.
        appState().FlashIndex = flashIndex;
        k.c.referenceEntered(entry);
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        QCOMPARE(SimWrites(sim.network.requestLog()), QStringList({QStringLiteral("1:W231=%1").arg(word)}));
        QCOMPARE(k.reference, shown);
        // The text shown in the box and the text the controller keeps must agree.
        QCOMPARE(k.c.lastReferenceText(), shown);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void badReferenceTextsSendNothing_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("empty") << "";
        QTest::newRow("point") << ".";
        QTest::newRow("two points") << "1.2.3";
    }
    void badReferenceTextsSendNothing()
    {
        QFETCH(QString, entry);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Keypad k;
        k.open();
        QVERIFY(serialOn(k));
        k.c.referenceEntered(QStringLiteral("25"));
        QVERIFY(k.update());
        // A good value first, so the bad entry below has something to fall back to.
        QCOMPARE(sim.network.registerValue(1, 231), 2500);
        setOption(Option::L19, true); // a confirmation would show if anything were to go
        k.c.referenceEntered(entry);
        // This is checked straight after the entry, with no update between them.
        QCOMPARE(k.reference, QStringLiteral("25.00")); // the last good value stands
        // Nothing is queued, so the next update has no reference to send.
        QVERIFY(!k.c.state().referencePending);
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        QVERIFY(SimWrites(sim.network.requestLog()).isEmpty());
        QCOMPARE(sim.network.registerValue(1, 231), 2500);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void confirmationsFollowTheirOptions_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("yes");
        // Key codes here: 0 RUN, 1 reference, 2 direction. The option numbers are turned into
        // Option values in the test.
        QTest::newRow("RUN yes") << 0 << 16 << "This will send a RUN Command to the drive!, Continue?" << true;
        QTest::newRow("RUN abort") << 0 << 16 << "This will send a RUN Command to the drive!, Continue?" << false;
        QTest::newRow("reference abort") << 1 << 19
                                         << "This will send a change of REFERENCE command to the drive!, Continue?"
                                         << false;
        QTest::newRow("direction yes") << 2 << 23
                                       << "This will send a change of DIRECTION command to the drive!, Continue?"
                                       << true;
    }
    void confirmationsFollowTheirOptions()
    {
        QFETCH(int, key);
        QFETCH(int, option);
        QFETCH(QString, text);
        QFETCH(bool, yes);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Keypad k;
        k.open();
        QVERIFY(serialOn(k));
        setOption(Option(option), true);
        // The warning offers Yes and Abort; the scripted answer decides whether the command goes
        // out.
        prompts.expect(text, yes ? Yes : Abort, PromptKind::Warning, PromptButtons(Yes) | Abort);
        if (key == 0)
            k.c.runStopKey();
        else if (key == 1)
            k.c.referenceEntered(QStringLiteral("30"));
        else
            k.c.directionKey();
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        // Yes sends exactly one write, and Abort sends none.
        QCOMPARE(SimWrites(sim.network.requestLog()).size(), yes ? 1 : 0);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void trippedDriveShowsItsFault_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QString>("shortCode");
        QTest::addColumn<QString>("description");
        QTest::newRow("14") << 14 << true << "OCA"
                            << "Over current during accelerating";
        // Code 21 lights only the fault lamp and opens no panel.
        QTest::newRow("21: lamp only") << 21 << false << ""
                                       << "";
        // Code 40 gets "---" and a plain "Error" in the panel.
        QTest::newRow("40") << 40 << true << "---"
                            << "Error";
    }
    void trippedDriveShowsItsFault()
    {
        QFETCH(int, code);
        QFETCH(bool, panel);
        QFETCH(QString, shortCode);
        QFETCH(QString, description);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Keypad k;
        k.open();
        QVERIFY(serialOn(k));
        QVERIFY(runAt(k, sim, QStringLiteral("30")));
        // The trip comes while the drive is running at 30, so the update below must show both the
        // fault and the stopped run.
        QVERIFY(sim.network.trip(1, quint16(code)));
        QVERIFY(k.update());
        QVERIFY(k.lamp(KeypadLamp::Fault));
        QVERIFY(!k.lamp(KeypadLamp::Run));
        QVERIFY(!k.c.state().running);
        QCOMPARE(k.faultShown, panel);
        if (panel)
            QCOMPARE(k.faultTexts, QStringList({shortCode, description, QString()}));

        k.c.resetKey();
        QVERIFY(k.c.state().resetPending);
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        // RESET goes out as 8 in the command word.
        QCOMPARE(SimWrites(sim.network.requestLog()), QStringList({"1:W230=8"}));
        QVERIFY(logTexts().contains("Keypad RESET command, address: 1"));
        // A second update reads the cleared fault from the drive before the lamp and panel go out.
        QVERIFY(k.update());
        QVERIFY(!k.lamp(KeypadLamp::Fault));
        QVERIFY(!k.faultShown);
        QCOMPARE(sim.network.registerValue(1, 240), 0);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void twoPressesBeforeAnUpdateSendOneEach()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Keypad k;
        k.open();
        QVERIFY(serialOn(k));
        k.c.referenceEntered(QStringLiteral("20"));
        k.c.runStopKey();
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        // The reference was entered before RUN, yet RUN is served first; one command goes out per
        // update.
        QCOMPARE(SimWrites(sim.network.requestLog()), QStringList({"1:W230=1"})); // RUN first
        QVERIFY(k.c.state().referencePending);
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        // The reference that waited goes out on the next update as 20 × 100.
        QCOMPARE(SimWrites(sim.network.requestLog()), QStringList({"1:W231=2000"}));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void stopCancelsAPendingRun()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Keypad k;
        k.open();
        QVERIFY(serialOn(k));
        QVERIFY(runAt(k, sim, QStringLiteral("20")));
        // The Exit question's Yes while a RUN waits: the RUN must not follow the STOP.
        prompts.expect(KeypadLocalQuestion(), Yes, PromptKind::Confirmation);
        // The Yes answer keeps the window open and queues both a STOP and a serial OFF; the
        // waiting RUN is dropped.
        QVERIFY(!k.c.closeQuery());
        QVERIFY(k.c.state().stopPending);
        QVERIFY(k.c.state().serialOffPending);
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        // 0 in the command word: run bit cleared in the forward direction.
        QCOMPARE(SimWrites(sim.network.requestLog()), QStringList({"1:W230=0"}));
        // Still decelerating: the switch-off waits for standstill without a
        // second question or a "STOP DRIVE FIRST!", and without a second STOP.
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        QVERIFY(SimWrites(sim.network.requestLog()).isEmpty());
        // Register 4 still holds serial control's 2 while the drive slows down.
        QCOMPARE(sim.network.registerValue(1, 4), 2);
        QVERIFY(k.c.handingBack());
        QVERIFY(!k.c.closeQuery()); // asked once: closing again only waits
        sim.network.advanceClock(60000);
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        // At standstill serial control is handed back by clearing both source registers.
        QCOMPARE(SimWrites(sim.network.requestLog()), QStringList({"1:W4=0", "1:W5=0"}));
        QVERIFY(!k.c.handingBack());
        QVERIFY(k.c.closeQuery()); // back in REMOTE: no question
        VERIFY_PROMPTS_DONE(prompts);
    }

    void offlineMockUpSendsNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("RUN/STOP") << 0 << "RUN/STOP Command is only available ONLINE!";
        QTest::newRow("FWD/REV") << 1 << "FWD/REV Command is only available ONLINE!";
        QTest::newRow("knob") << 2 << "The Frequency reference can only be changed ONLINE!";
    }
    void offlineMockUpSendsNothing()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        appState().PanelOffline = true;
        ScriptedPrompter prompts;
        Keypad k;
        // PanelOffline plus an offline open gives a mock-up that neither counts as open nor claims
        // the link from the arbiter.
        k.open(true);
        QVERIFY(!k.c.state().open);
        QVERIFY(!linkArbiter().keypadOpen());
        QCOMPARE(k.maximum, QStringLiteral("60.0"));
        // Both serial menu items are disabled offline.
        QVERIFY(!k.onEnabled && !k.offEnabled);
        prompts.expect(text, Ok, PromptKind::Information);
        sim.network.clearRequestLog();
        if (key == 0) {
            k.c.runStopKey();
        } else if (key == 1) {
            k.c.directionKey();
        } else {
            k.c.knobPressed();
            k.c.knobTurned(50);
            // Turning the knob still changes the text shown locally (30.00 here), but nothing is
            // sent.
            QCOMPARE(k.reference, QStringLiteral("30.00"));
            k.c.knobReleased();
        }
        k.c.serialOn();
        // Serial ON is ignored too, and an update offline returns false.
        QVERIFY(!k.update());
        k.c.Timer1Timer();
        // Not even the timer tick touches the link.
        QVERIFY(sim.network.requestLog().isEmpty());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void monitorSelectionWrapsAround()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        ScriptedPrompter prompts;
        Keypad k;
        k.open(true);
        // The main monitor starts at 1 and the fifth display at 5; index 0 is the "NOT USED"
        // entry.
        QCOMPARE(k.c.selection(0), 1);
        QCOMPARE(k.c.selection(4), 5);
        const int last = k.c.signalList().size() - 1;
        k.c.setSelection(0, last);
        // Going up from the last entry wraps past entry 0 to 1.
        k.c.monitorUpKey();
        QCOMPARE(k.c.selection(0), 1); // "NOT USED" is skipped
        k.c.resetKey();                // no fault: main monitor down
        // Going down from 1 also skips 0 and wraps to the last entry.
        QCOMPARE(k.c.selection(0), last);
        k.c.setSelection(0, 0);
        k.c.resetKey();
        // Starting from 0 itself, going down also lands on the last entry.
        QCOMPARE(k.c.selection(0), last);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void linkLostDropsWaitingCommands_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("logged");
        // Command codes: 0 RUN, 1 reference, 2 serial ON, 3 FWD/REV.
        QTest::newRow("RUN") << 0 << "Keypad: RUN command not sent (no link to the drive), address: 1";
        QTest::newRow("reference") << 1 << "Keypad: REFERENCE command not sent (no link to the drive), address: 1";
        QTest::newRow("serial ON") << 2
                                   << "Keypad: Serial control ON command not sent (no link to the drive), address: 1";
        QTest::newRow("FWD/REV") << 3 << "Keypad: FWD/REV command not sent (no link to the drive), address: 1";
    }
    void linkLostDropsWaitingCommands()
    {
        QFETCH(int, command);
        QFETCH(QString, logged);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)}, 0, 60);
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Keypad k;
        k.open();
        // The serial ON row needs control still off, so that ON is the command left waiting.
        if (command != 2)
            QVERIFY(serialOn(k));
        if (command == 0)
            k.c.runStopKey();
        else if (command == 1)
            k.c.referenceEntered(QStringLiteral("40"));
        else if (command == 2)
            k.c.serialOn();
        else
            k.c.directionKey();
        sim::FaultSettings silent;
        // With dropEvery = 1 every request is dropped, so the update below loses the link with the
        // command still queued.
        silent.dropEvery = 1;
        QVERIFY(sim.network.setDriveFaults(1, silent));
        QVERIFY(k.update());
        QVERIFY(k.commLost);
        QVERIFY(logTexts().contains(logged));
        QVERIFY(sim.network.setDriveFaults(1, {}));
        sim.network.clearRequestLog();
        // Several updates give the link time to come back.
        for (int i = 0; i < 3; ++i)
            QVERIFY(k.update());
        QVERIFY(!k.commLost);
        // The dropped command is not replayed, so the drive keeps a zero command word and never
        // starts.
        QVERIFY(SimWrites(sim.network.requestLog()).isEmpty()); // nothing sent once the link is back
        QCOMPARE(sim.network.registerValue(1, 230), 0);
        QVERIFY(!(sim.network.registerValue(1, 239) & DriveStatus::Running));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void stopSurvivesTheLinkAndIsRetried()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)}, 0, 60);
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Keypad k;
        k.open();
        QVERIFY(serialOn(k));
        QVERIFY(runAt(k, sim, QStringLiteral("30")));
        k.c.runStopKey();
        QVERIFY(k.c.state().stopPending);

        sim::FaultSettings silent;
        silent.dropEvery = 1;
        QVERIFY(sim.network.setDriveFaults(1, silent));
        QVERIFY(k.update());
        QVERIFY(k.commLost);
        // Unlike RUN or reference, a STOP is kept across the lost link, and a message tells the
        // user.
        QVERIFY(k.c.state().stopPending); // kept across the lost link
        QVERIFY(!k.message.isEmpty());

        // The status and command word answer, the write's answer is lost.
        sim::FaultSettings third;
        third.dropEvery = 3;
        // With dropEvery = 3 only the third request in the cycle goes unanswered, which is the
        // write.
        QVERIFY(sim.network.setDriveFaults(1, third));
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        QCOMPARE(SimTraffic(sim.network.requestLog()).mid(0, 3), QStringList({"1:R239", "1:R230", "1:W230=0"}));
        QVERIFY(k.c.state().stopPending);
        QVERIFY(logTexts().contains("Keypad STOP command failed, address: 1"));
        // A failed STOP write stays queued and is shown as retrying.
        QCOMPARE(k.message, QStringLiteral("STOP command failed, retrying"));

        QVERIFY(sim.network.setDriveFaults(1, {}));
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        // With faults cleared, the same STOP value is written again and the pending flag and
        // message clear.
        QCOMPARE(SimWrites(sim.network.requestLog()), QStringList({"1:W230=0"}));
        QVERIFY(!k.c.state().stopPending);
        QVERIFY(k.message.isEmpty());
        QVERIFY(logTexts().contains("Keypad STOP command, address: 1"));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void nestedUpdateIsRefused()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        HookedWaitEnvironment waits;
        Keypad k;
        k.open();
        int nestedTries = 0;
        bool nestedRan = false;
        // The hook runs while the update waits on the link, so it can try a second update from
        // inside the first.
        waits.onPump = [&] {
            if (!k.c.state().updating)
                return;
            ++nestedTries;
            nestedRan = nestedRan || k.c.Update_status();
        };
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        QVERIFY(nestedTries > 0);
        QVERIFY(!nestedRan);
        // Only one status read reached the link, so the nested tries never got through.
        QCOMPARE(SimTraffic(sim.network.requestLog()).count("1:R239"), 1);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void nodeChangeWaitsForTheUpdateAndDropsCommands()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1), SimLinkFixture::drive(2)});
        QVERIFY(sim.goOnline());
        appState().ConnectionKind = Connection::Network;
        appState().NetworkScanned = true;
        ScriptedPrompter prompts;
        HookedWaitEnvironment waits;
        Keypad k;
        k.open();
        QVERIFY(serialOn(k));
        k.c.runStopKey();
        bool asked = false;
        int addressDuringUpdate = 0;
        waits.onPump = [&] {
            if (!k.c.state().updating || asked)
                return;
            asked = true;
            // A node picked during an update does not change the address until that update has
            // served drive 1.
            k.c.selectNode(QStringLiteral("Node 002"));
            addressDuringUpdate = appState().NodeAddress;
        };
        QVERIFY(k.update()); // serves the RUN on drive 1
        QVERIFY(asked);
        QCOMPARE(addressDuringUpdate, 1);
        QCOMPARE(int(appState().NodeAddress), 2);
        waits.onPump = nullptr;
        k.c.referenceEntered(QStringLiteral("10"));
        // Switching back drops the reference queued for drive 2 and logs it against address 2.
        k.c.selectNode(QStringLiteral("Node 001"));
        QVERIFY(logTexts().contains("Keypad: REFERENCE command not sent (node changed), address: 2"));
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        // Nothing from the dropped command reaches drive 1.
        QVERIFY(SimWrites(sim.network.requestLog()).isEmpty());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void closeQuery_data()
    {
        QTest::addColumn<bool>("l21");
        QTest::addColumn<bool>("running");
        // -1 means no prompt is expected at all; otherwise the value is the scripted button.
        QTest::addColumn<int>("answer"); // -1: no question
        QTest::addColumn<bool>("closes");
        QTest::newRow("L21, stopped, No") << true << false << int(No) << true;
        QTest::newRow("L21, stopped, Abort") << true << false << int(Abort) << false;
        // With Yes the window stays open and a STOP is queued.
        QTest::newRow("L21, running, Yes") << true << true << int(Yes) << false;
        QTest::newRow("no L21, stopped") << false << false << -1 << true;
        // While the drive runs the question comes even without L21, and No lets the window close.
        QTest::newRow("no L21, running: asked all the same") << false << true << int(No) << true;
    }
    void closeQuery()
    {
        QFETCH(bool, l21);
        QFETCH(bool, running);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Keypad k;
        k.open();
        QVERIFY(serialOn(k));
        if (running)
            QVERIFY(runAt(k, sim, QStringLiteral("15")));
        setOption(Option::L21, l21);
        if (answer >= 0)
            prompts.expect(KeypadLocalQuestion(), PromptButton(answer), PromptKind::Confirmation,
                           PromptButtons(Yes) | No | Abort);
        QCOMPARE(k.c.closeQuery(), closes);
        // Only a Yes answer leaves a STOP queued.
        QCOMPARE(k.c.state().stopPending, answer == int(Yes));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void closingWithAStopNotYetSentAsks_data()
    {
        QTest::addColumn<bool>("closeAnyway");
        QTest::newRow("stay") << false;
        QTest::newRow("close") << true;
    }
    void closingWithAStopNotYetSentAsks()
    {
        QFETCH(bool, closeAnyway);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Keypad k;
        k.open();
        QVERIFY(serialOn(k));
        QVERIFY(runAt(k, sim, QStringLiteral("15")));
        // STOP is pressed but not served, since no update runs before closing.
        k.c.runStopKey();
        setOption(Option::L21, true);
        prompts.expect(KeypadLocalQuestion(), No);
        // After No to the first question, a warning about the unsent STOP follows; Yes there
        // closes anyway.
        prompts.expect(QString::fromLatin1(kKeypadStopNotSent), closeAnyway ? Yes : No, PromptKind::Warning);
        QCOMPARE(k.c.closeQuery(), closeAnyway);
        if (closeAnyway) {
            k.c.deactivate();
            // Closing drops the STOP, logs it, and releases the keypad's claim on the link.
            QVERIFY(logTexts().contains("Keypad: STOP command not sent (keypad closed), address: 1"));
            QVERIFY(!linkArbiter().keypadOpen());
        }
        VERIFY_PROMPTS_DONE(prompts);
    }

    void noTrafficWhileThePollerHasTheLink()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Keypad k;
        bool pollerRuns = true;
        k.c.pollerRunning = [&] { return pollerRuns; };
        k.open();
        // Opening the keypad makes it the link's poll owner.
        QCOMPARE(appState().PollOwner, LinkArbiter::kKeypad);
        // Handing the turn to the poller: the next tick must send nothing.
        linkArbiter().keypadTurnDone(); // the poller's turn
        sim.network.clearRequestLog();
        k.c.Timer1Timer();
        k.c.updateTimer()->stop();
        QVERIFY(sim.network.requestLog().isEmpty());
        appState().PollOwner = LinkArbiter::kKeypad;
        k.c.Timer1Timer();
        k.c.updateTimer()->stop();
        QCOMPARE(SimTraffic(sim.network.requestLog()).first(), QStringLiteral("1:R239"));
        // Given the link back, one tick runs one update and returns the link to the pollers.
        QCOMPARE(appState().PollOwner, LinkArbiter::kPollers); // handed back after one update
        pollerRuns = false;                                    // alone on the link: every tick updates
        sim.network.clearRequestLog();
        k.c.Timer1Timer();
        k.c.updateTimer()->stop();
        QVERIFY(!sim.network.requestLog().isEmpty());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void keypadAndMonitorTakeTurns()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        HookedWaitEnvironment waits;
        LinkArbiter &arbiter = linkArbiter();
        MonitorEngine engine(parameterDatabase(), arbiter);
        engine.setSignalList(BuildMonitorSignalList(parameterDatabase(), currentModelContext()));
        // Signals the keypad's own displays never read.
        engine.channels[0].signal = 6; // PID feedback, register 247
        engine.channels[1].signal = 8; // analog input, register 249
        Keypad k;
        k.c.pollerRunning = [&] { return engine.running(); };
        // The arbiter opens the keypad when it grants the request and deactivates it on close.
        arbiter.setKeypadHook({[&] { k.open(); }, {}, [&] { k.c.deactivate(); }});
        QCOMPARE(engine.start(), MonitorEngine::StartResult::Polling);
        arbiter.requestKeypad(true, engine.keypadRequest);
        bool inTick = false;
        int ticks = 0;
        // Each wait inside an engine step fires one timer tick; inTick stops the tick from running
        // inside itself.
        waits.onPump = [&] {
            // The update timer, firing while the loop runs.
            if (inTick || !k.c.state().open)
                return;
            inTick = true;
            ++ticks;
            k.c.Timer1Timer();
            k.c.updateTimer()->stop();
            inTick = false;
        };
        sim.network.clearRequestLog();
        for (int i = 0; i < 30; ++i)
            QVERIFY(engine.step());
        QVERIFY(k.c.state().open);
        const QStringList shared = SimTraffic(sim.network.requestLog());
        // Split into the monitor's reads and the keypad's updates (each
        // begins with the status read): they alternate and never mix.
        int keypadUpdates = 0;
        bool monitorLast = false;
        // Fails if two monitor reads are next to each other with no keypad traffic between them.
        for (const QString &t : shared) {
            const bool monitorRead = t == "1:R247" || t == "1:R249";
            if (t == "1:R239")
                ++keypadUpdates;
            if (monitorRead)
                QVERIFY2(!monitorLast, qPrintable(shared.join(' ')));
            monitorLast = monitorRead;
        }
        // Across 30 steps the keypad got several turns, and both monitor channels were read.
        QVERIFY(keypadUpdates >= 4);
        QVERIFY(shared.contains("1:R247") && shared.contains("1:R249"));
        QVERIFY(ticks > 0);

        arbiter.closeKeypad();
        QVERIFY(!k.c.state().open);
        // Closing through the arbiter gives the link back to the pollers.
        QCOMPARE(appState().PollOwner, LinkArbiter::kPollers);
        sim.network.clearRequestLog();
        for (int i = 0; i < 5; ++i)
            QVERIFY(engine.step());
        // After closing, no status read belongs to the keypad any more.
        QVERIFY(!SimTraffic(sim.network.requestLog()).contains("1:R239"));
        engine.requestStop();
        // After requestStop the engine's next step returns false.
        QVERIFY(!engine.step());
        arbiter.setKeypadHook({});
        VERIFY_PROMPTS_DONE(prompts);
    }

    void commandsGoOutWithinTheDeadlineOrNever_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("lateMs");
        QTest::addColumn<QStringList>("written");
        // 300 ms after the press still goes out; at 1500 ms it is dropped for good.
        QTest::newRow("RUN in time") << "RUN" << 300 << QStringList{"1:W230=1"};
        QTest::newRow("RUN late") << "RUN" << 1500 << QStringList{};
        QTest::newRow("FWD/REV late") << "FWD/REV" << 1500 << QStringList{};
        QTest::newRow("reference in time") << "REFERENCE" << 300 << QStringList{"1:W231=4000"};
        QTest::newRow("reference late") << "REFERENCE" << 1500 << QStringList{};
        // A late serial OFF is dropped the same way.
        QTest::newRow("serial OFF late") << "Serial control OFF" << 1500 << QStringList{};
    }
    void commandsGoOutWithinTheDeadlineOrNever()
    {
        QFETCH(QString, command);
        QFETCH(int, lateMs);
        QFETCH(QStringList, written);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        SkewedClock clock;
        ScriptedPrompter prompts;
        Keypad k;
        k.open();
        // Serial control is on first, so only lateness can stop the command.
        QVERIFY(serialOn(k));
        if (command == QLatin1String("RUN"))
            k.c.runStopKey();
        else if (command == QLatin1String("FWD/REV"))
            k.c.directionKey();
        else if (command == QLatin1String("REFERENCE"))
            k.c.referenceEntered(QStringLiteral("40"));
        else
            k.c.serialOff();
        // The update that would serve it comes this long after the press.
        clock.skewMs += lateMs;
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        QCOMPARE(SimWrites(sim.network.requestLog()), written);
        if (written.isEmpty()) {
            // The message shown is the command's name followed by a fixed suffix.
            QCOMPARE(k.message, command + QStringLiteral(" not sent: no link to the drive"));
            QVERIFY(logTexts().contains("Keypad: " + command + " command not sent (no link to the drive), address: 1"));
            if (command == QLatin1String("REFERENCE"))
                QCOMPARE(k.reference, QStringLiteral("0.00")); // the drive's, not the refused 40
        }
        // Nothing turns up later either.
        sim.network.clearRequestLog();
        for (int i = 0; i < 3; ++i)
            QVERIFY(k.update());
        // A dropped command does not come back on later updates.
        QVERIFY(SimWrites(sim.network.requestLog()).isEmpty());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void commandsDuringAnOutageAreRefusedAtTheKey()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)}, 0, 60);
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Keypad k;
        k.open();
        QVERIFY(serialOn(k));
        sim::FaultSettings silent;
        silent.dropEvery = 1;
        QVERIFY(sim.network.setDriveFaults(1, silent));
        QVERIFY(k.update());
        QVERIFY(k.commLost);
        // RUN while "Warning Communication Lost" shows: refused there and then.
        k.c.runStopKey();
        // Refused at the key while the link is down: nothing waits in the queue.
        QVERIFY(!k.c.state().runPending);
        QCOMPARE(k.message, QStringLiteral("RUN not sent: no link to the drive"));
        QVERIFY(logTexts().contains("Keypad: RUN command not sent (no link to the drive), address: 1"));
        QVERIFY(sim.network.setDriveFaults(1, {}));
        sim.network.clearRequestLog();
        for (int i = 0; i < 3; ++i)
            QVERIFY(k.update());
        QVERIFY(!k.commLost);
        QVERIFY(SimWrites(sim.network.requestLog()).isEmpty());
        // Only the run bit is checked; the rest of the command word may keep what serialOn left
        // there.
        QCOMPARE(sim.network.registerValue(1, 230) & DriveCommand::Run, 0);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void referenceShowsWhatTheDriveHas()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        Keypad k;
        k.open();
        QVERIFY(serialOn(k));
        k.c.referenceEntered(QStringLiteral("25"));
        QVERIFY(k.update());
        QCOMPARE(sim.network.registerValue(1, 231), 2500);
        // Someone else changes the drive's reference: the box follows.
        sim.network.withLink([](sim::SimulatedLink &link) { link.drive(1)->writeRegister(231, 3300); });
        sim.network.clearRequestLog();
        QVERIFY(k.update());
        QCOMPARE(k.reference, QStringLiteral("33.00"));
        // The controller also keeps the drive's value as a number, here 33.0.
        QCOMPARE(k.c.driveReference().value_or(-1), 33.0);
        // Committing what the drive has (a focus change) sends nothing.
        sim.network.clearRequestLog();
        // The text equals what the drive already has, so no write is needed.
        k.c.referenceEntered(QStringLiteral("33.00"));
        QVERIFY(k.update());
        QVERIFY(SimWrites(sim.network.requestLog()).isEmpty());
        // Refused for want of serial reference control: the box goes back.
        sim.network.withLink([](sim::SimulatedLink &link) { link.drive(1)->writeRegister(5, 0); });
        QVERIFY(k.update());
        const QString driveHas = k.reference;
        // The box shows the drive's register as hertz: the value ÷ 100 with two decimals.
        QCOMPARE(driveHas, QString::number(sim.network.registerValue(1, 231) / 100.0, 'f', 2));
        prompts.expect(QString::fromLatin1(kKeypadTurnOnForReference), Ok, PromptKind::Information);
        sim.network.clearRequestLog();
        k.c.referenceEntered(QStringLiteral("12"));
        // The refused entry is undone at once, without waiting for an update.
        QCOMPARE(k.reference, driveHas);
        QVERIFY(SimWrites(sim.network.requestLog()).isEmpty());
        VERIFY_PROMPTS_DONE(prompts);
    }
};

// Runs under a full application object, unlike the install test's core-only main.
QTEST_MAIN(TestKeypadController)
#include "tst_keypadcontroller.moc"
