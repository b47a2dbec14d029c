// The keypad window reached as a user reaches it: the main window's Keypad
// command (after the safety warning) and the monitor panel's Keypad button
// while it polls, on line to the simulated drive.

#include "LinkCutter.h"
#include "LogTexts.h"
#include "ModalWindows.h"
#include "ScriptedPrompter.h"
#include "SimLinkFixture.h"
#include "SimTraffic.h"
#include "TestEnvironment.h"
#include "app/ui/KeypadWarningWindow.h"
#include "app/ui/MainWindow.h"
#include "base/EventLog.h"
#include "base/ProgramOptions.h"
#include "base/ui/GuiServices.h"
#include "keypad/ui/KeypadWindow.h"
#include "live/LinkArbiter.h"
#include "monitor/ui/MonitorWindow.h"
#include "widgets/Lamp.h"
#include "widgets/SevenSegment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

namespace {
// Tells which window the modal event loop is currently running, by object name; false while no
// modal widget is active or it is not yet visible, so a condition built on it keeps waiting until
// the window has actually appeared.
bool modalIs(const char *name)
{
    QWidget *modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() && modal->objectName() == QLatin1String(name);
}

// Looks up a Lamp child by object name; a lamp that is not found counts as off, so a condition
// using it just goes on waiting.
bool lampOn(QWidget *w, const char *name)
{
    auto *lamp = w->findChild<Lamp *>(QString::fromLatin1(name));
    return lamp && lamp->isOn();
}

// Serial control ON as the drive reports it, between updates, with the
// reference known: the keypad takes commands.
bool inLocal(KeypadWindow *k)
{
    // All four must hold at once: both lamps come from what the drive reports, updating must be
    // false so the check falls between update cycles, and the knob must be enabled; only then do
    // the tests send keypad commands.
    return lampOn(k, "CSEQ") && lampOn(k, "CREF") && !k->controller().state().updating
           && k->findChild<QWidget *>("FKNOB")->isEnabled();
}

// Shows a MainWindow for one test and closes it again on destruction, answering the exit question
// there; tests declare it after the environment and the simulator, so it is destroyed before them.
struct ShownForm
{
    ShownForm()
    {
        form.show();
        // Recorded rather than verified here, because QVERIFY can only return from a test
        // function; each test checks ready before going online.
        ready = QTest::qWaitForWindowExposed(&form);
        // Stops every timer the form owns at this point except LinkStateWatch, which is left
        // running on its own.
        for (QTimer *t : form.findChildren<QTimer *>())
            if (t->objectName() != QStringLiteral("LinkStateWatch"))
                t->stop();
        // The listed options are cleared before every test body runs; each test then sets the
        // keypad options it depends on itself.
        for (Option o : {Option::ScanDriveTypeOnConnect /* L3 */, Option::OverviewAfterRead /* L7 */,
                         Option::ScanInformation /* L12 */, Option::ConfirmRun /* L16 */, Option::ConfirmStop /* L17 */,
                         Option::OfferBackupAfterConnect /* L26 */})
            setOption(o, false);
    }
    ~ShownForm()
    {
        // Any TestPoll timers still owned by the form are deleted before the close, so none can
        // fire while the form closes.
        for (QTimer *t : form.findChildren<QTimer *>(QStringLiteral("TestPoll")))
            delete t;
        // This prompter lives only for the destructor: the close asks the exit question once and
        // it is answered Ok.
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
        // Modified is cleared first, so the close runs with no unsaved state and the exit question
        // is the only prompt scripted for it.
        appState().Modified = false;
        form.close();
    }
    MainWindow form;
    bool ready = false;
};
} // namespace

// Each slot builds its own TestEnvironment, simulated link and shown form, so no state is carried
// from one test to the next apart from what those objects leave behind.
class TestKeypadWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Registers the compiled-in resources once, before the first test slot runs.
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    void mainWindowCommandShowsTheWarningThenTheKeypad()
    {
        // Declared in this order so that destruction runs the other way: the form closes first,
        // then the simulator, then the environment.
        TestEnvironment env(TestEnvironment::BuiltTables);
        // One simulated drive, at address 1, which every register check below reads.
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        ShownForm shown;
        QVERIFY(shown.ready);
        QVERIFY(sim.goOnline());
        // With the warning on, the Keypad command shows the warning window before the keypad; with
        // L21 on, closing under serial control asks the LOCAL question.
        setOption(Option::KeypadWarning /* L28 */, true);
        setOption(Option::ConfirmKeypadCloseInSerialControl /* L21 */, true);
        ScriptedPrompter prompts;
        // Exactly one prompt is expected, the LOCAL question, answered No; VERIFY_PROMPTS_DONE at
        // the end checks that it was asked.
        prompts.expect(KeypadLocalQuestion(), No, PromptKind::Confirmation);
        MainWindow &form = shown.form;
        QAction *keypad = form.command(QStringLiteral("Keypad"));
        QVERIFY(keypad->isEnabled());

        // Results are stored in these variables and verified after the trigger returns, because a
        // QVERIFY inside a handler would return only from the lambda.
        bool warned = false;
        bool modal = false;
        QString caption;
        bool localSeen = false;
        // The first handler dismisses the warning window with its CloseB button once it is the
        // active modal, which lets the keypad open after it.
        when(
            &form, [] { return modalIs("Warning"); },
            [&] {
                warned = true;
                form.warningWindow()->findChild<QPushButton *>(QStringLiteral("CloseB"))->click();
            });
        // The second handler runs once the keypad window (TOPERATOR) is modal, records how it was
        // shown and asks for serial control through On1.
        when(
            &form, [] { return modalIs("TOPERATOR"); },
            [&] {
                KeypadWindow *k = form.keypadWindow();
                modal = k->isModal();
                caption = k->windowTitle();
                k->command(QStringLiteral("On1"))->trigger();
                // Closed once the drive reports serial control: the close
                // box then asks the LOCAL question.
                when(
                    &form, [k] { return lampOn(k, "CSEQ") && lampOn(k, "CREF") && !k->controller().state().updating; },
                    [&, k] {
                        // In serial control the On1 command is disabled and Off1 enabled;
                        // localSeen requires both before the close box is used.
                        localSeen = !k->command(QStringLiteral("On1"))->isEnabled()
                                    && k->command(QStringLiteral("Off1"))->isEnabled();
                        k->command(QStringLiteral("ExitB"))->trigger();
                    });
            });
        // Blocks in the modal windows until the handlers above have closed them, so all results
        // are ready when it returns.
        keypad->trigger();
        QVERIFY(warned);
        QVERIFY(modal);
        QCOMPARE(caption, QStringLiteral("QZ Keypad : ONLINE"));
        QVERIFY(localSeen);
        QVERIFY(!form.keypadWindow()->isVisible());
        // Register 4 of drive 1 still holds 2 after the keypad closed, since the LOCAL question
        // was answered No.
        QCOMPARE(sim.network.registerValue(1, 4), 2);
        QVERIFY(logTexts().contains("Keypad: ACTIVATED"));
        QVERIFY(logTexts().contains("Keypad: Serial control turned ON, address: 1"));
        // After the close the keypad no longer holds the link arbiter and polling is owned by
        // kPollers again.
        QVERIFY(!linkArbiter().keypadOpen());
        QCOMPARE(appState().PollOwner, LinkArbiter::kPollers);
        VERIFY_PROMPTS_DONE(prompts);
    }

    // No simulator and no goOnline here, so the keypad opens as the offline mock-up.
    void offlineMockUpFromTheMainWindow()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        ShownForm shown;
        QVERIFY(shown.ready);
        setOption(Option::KeypadWarning /* L28 */, true); // offline: no warning
        ScriptedPrompter prompts;
        // Offline, a click on the RUN/STOP key (STOP2) only shows this information prompt,
        // answered Ok.
        prompts.expect(QStringLiteral("RUN/STOP Command is only available ONLINE!"), Ok, PromptKind::Information);
        MainWindow &form = shown.form;
        QString caption;
        QString maximum;
        bool onEnabled = true;
        bool knobEnabled = false;
        when(
            &form, [] { return modalIs("TOPERATOR"); },
            [&] {
                KeypadWindow *k = form.keypadWindow();
                caption = k->windowTitle();
                // The maximum-reference label is read while offline; it must read 60.0.
                maximum = k->findChild<QLabel *>(QStringLiteral("MAXREF"))->text();
                onEnabled = k->command(QStringLiteral("On1"))->isEnabled();
                knobEnabled = k->findChild<QWidget *>(QStringLiteral("FKNOB"))->isEnabled();
                k->findChild<QPushButton *>(QStringLiteral("STOP2"))->click();
                k->command(QStringLiteral("ExitB"))->trigger();
            });
        form.command(QStringLiteral("Keypad"))->trigger();
        QCOMPARE(caption, QStringLiteral("QZ Keypad : OFFLINE"));
        QCOMPARE(maximum, QStringLiteral("60.0"));
        // Offline, On1 stays disabled while the knob remains enabled.
        QVERIFY(!onEnabled);
        QVERIFY(knobEnabled);
        QVERIFY(!linkArbiter().keypadOpen());
        VERIFY_PROMPTS_DONE(prompts);
    }

    // No prompt is scripted: the keypad is never put into serial control here, so the monitor's
    // Stop and Exit must close it without asking anything.
    void monitorKeypadButtonOpensItBesideThePolling()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        ShownForm shown;
        QVERIFY(shown.ready);
        QVERIFY(sim.goOnline());
        setOption(Option::ConfirmKeypadCloseInSerialControl /* L21 */, true);
        ScriptedPrompter prompts;
        MainWindow &form = shown.form;
        bool keypadShown = false;
        bool keypadModal = true;
        bool overMonitor = false;
        bool toolWindow = false;
        bool questionsOverKeypad = false;
        QStringList shared;
        when(
            &form, [] { return modalIs("TMoni"); },
            [&] {
                // The active modal widget is the monitor window; the cast gives access to its
                // engine and commands.
                auto *moni = qobject_cast<MonitorWindow *>(QApplication::activeModalWidget());
                moni->findChild<QComboBox *>(QStringLiteral("Signal1"))->setCurrentIndex(6); // PID feedback
                // This waits for the monitor engine to run, which begins only after StartB is
                // triggered below; the handler is registered first because that trigger starts the
                // work it watches for.
                when(
                    &form, [moni] { return moni->engine().running(); },
                    [&, moni] {
                        // Cleared so that the log only holds traffic sent after the keypad was
                        // asked to open.
                        sim.network.clearRequestLog();
                        // DigitalOperator1 is the monitor's Keypad button.
                        moni->command(QStringLiteral("DigitalOperator1"))->trigger();
                        when(
                            &form,
                            [&] {
                                KeypadWindow *k = form.keypadWindow();
                                // Builds the register numbers of every logged request so far; the
                                // condition waits for at least three requests each to registers
                                // 239 and 247.
                                const QStringList sent = [&] {
                                    QStringList out;
                                    for (const sim::RequestRecord &r : sim.network.requestLog())
                                        out << QString::number(r.reg);
                                    return out;
                                }();
                                return k->isVisible() && sent.count("239") >= 3 && sent.count("247") >= 3;
                            },
                            [&, moni] {
                                KeypadWindow *k = form.keypadWindow();
                                keypadShown = true;
                                keypadModal = k->isModal();
                                overMonitor = k->parentWidget() == moni;
                                toolWindow = k->windowType() == Qt::Tool;
                                // The activity check waits for the window to become active first;
                                // questionsOverKeypad stays false if it never does.
                                k->activateWindow();
                                if (QTest::qWaitForWindowActive(k))
                                    questionsOverKeypad = activeDialogParent() == k;
                                // A snapshot of the register numbers taken while both the monitor
                                // and the keypad are open, checked after the Monitor command
                                // returns.
                                for (const sim::RequestRecord &r : sim.network.requestLog())
                                    shared << QString::number(r.reg);
                                // The monitor's Stop closes the keypad through its close query.
                                moni->command(QStringLiteral("STOPB"))->trigger();
                                // The Monitor command below returns only after this exit closes
                                // the monitor.
                                moni->command(QStringLiteral("ExitButton"))->trigger();
                            });
                    });
                moni->command(QStringLiteral("StartB"))->trigger();
            });
        form.command(QStringLiteral("Monitor"))->trigger();
        QVERIFY(keypadShown);
        // Opened from the monitor, the keypad is not modal and its parent widget is the monitor.
        QVERIFY(!keypadModal);
        QVERIFY(overMonitor);
        // It stays above the monitor, and its questions are its own.
        QVERIFY(toolWindow);
        QVERIFY(questionsOverKeypad);
        // Monitor reads and keypad updates alternate on the one link.
        QVERIFY(shared.contains("239") && shared.contains("247"));
        // The monitor's Stop closed the keypad, released the arbiter and handed polling back to
        // kPollers.
        QVERIFY(!form.keypadWindow()->isVisible());
        QVERIFY(!linkArbiter().keypadOpen());
        QCOMPARE(appState().PollOwner, LinkArbiter::kPollers);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void closeBoxWhileRunningUnderSerialControlAsks()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        ShownForm shown;
        QVERIFY(shown.ready);
        QVERIFY(sim.goOnline());
        setOption(Option::KeypadWarning /* L28 */, false);
        // Switched off here, yet the question below is still expected, because the motor is
        // running when the close box is used.
        setOption(Option::ConfirmKeypadCloseInSerialControl /* L21 */,
                  false); // the question comes all the same while the motor runs
        ScriptedPrompter prompts;
        // Answering Yes keeps the window open; the switch-off then waits for standstill.
        prompts.expect(KeypadLocalQuestion(), Yes, PromptKind::Confirmation);
        MainWindow &form = shown.form;
        bool stayedOpen = false;
        when(
            &form, [] { return modalIs("TOPERATOR"); },
            [&] {
                KeypadWindow *k = form.keypadWindow();
                k->command(QStringLiteral("On1"))->trigger();
                when(
                    &form, [k] { return inLocal(k); },
                    [&, k] {
                        auto *entry = k->findChild<QLineEdit *>(QStringLiteral("REF1"));
                        // setText by itself does not emit editingFinished, so the signal is
                        // emitted by hand to take the reference 20.
                        entry->setText(QStringLiteral("20"));
                        Q_EMIT entry->editingFinished();
                        // STOP2 is the RUN/STOP key; pressed with the drive stopped, it starts it,
                        // which RUNLED then shows.
                        k->findChild<QPushButton *>(QStringLiteral("STOP2"))->click();
                        when(
                            &form, [k] { return lampOn(k, "RUNLED"); },
                            [&, k] {
                                // The first close asks the scripted question, answered Yes, so the
                                // window is still visible on the next line.
                                k->close(); // the close box: Yes, so it stays
                                stayedOpen = k->isVisible();
                                // The STOP goes out, then the switch-off
                                // waits for standstill; close once stopped.
                                when(
                                    &form,
                                    [&sim, k] {
                                        // Each check moves the simulated clock on by 1000 ms so
                                        // the drive can run down; the condition waits until the
                                        // status register no longer has the Running bit, Off1 is
                                        // disabled and CSEQ is off. The second close must not ask
                                        // again, since only one prompt is scripted.
                                        sim.network.advanceClock(1000);
                                        return !(sim.network.registerValue(1, 239) & DriveStatus::Running)
                                               && !k->command(QStringLiteral("Off1"))->isEnabled()
                                               && !lampOn(k, "CSEQ");
                                    },
                                    [k] { k->close(); });
                            });
                    });
            });
        form.command(QStringLiteral("Keypad"))->trigger();
        QVERIFY(stayedOpen);
        // At the end the Run bit of the command register is clear, so the STOP reached the drive.
        QCOMPARE(sim.network.registerValue(1, 230) & DriveCommand::Run, 0);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void enterInTheReferenceEntryOnlyTakesTheReference_data()
    {
        // Row names give what Enter must not cause: no RUN while stopped and no STOP while
        // running. The value written is the typed reference times 100, so 12 gives 1200 and 20
        // gives 2000 in register 231.
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("stopped: no RUN") << false << "12"
                                         << "1:W231=1200";
        QTest::newRow("running: no STOP") << true << "20"
                                          << "1:W231=2000";
    }
    void enterInTheReferenceEntryOnlyTakesTheReference()
    {
        QFETCH(bool, running);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        ShownForm shown;
        QVERIFY(shown.ready);
        QVERIFY(sim.goOnline());
        setOption(Option::KeypadWarning /* L28 */, false);
        setOption(Option::ConfirmKeypadCloseInSerialControl /* L21 */, false);
        setOption(Option::ConfirmReference /* L19 */, false);
        ScriptedPrompter prompts;
        if (running)
            prompts.expect(KeypadLocalQuestion(), No, PromptKind::Confirmation);
        MainWindow &form = shown.form;
        QStringList sent;
        bool entryHadFocus = false;
        when(
            &form, [] { return modalIs("TOPERATOR"); },
            [&] {
                KeypadWindow *k = form.keypadWindow();
                k->activateWindow();
                k->command(QStringLiteral("On1"))->trigger();
                // local and type are copied into the later handler, so they capture k by value;
                // type also captures the test's locals by reference, and these live until the
                // trigger returns.
                auto local = [k] { return inLocal(k); };
                auto type = [&, k] {
                    // The RUN/STOP key had the focus last, as after a click on it.
                    auto *key = k->findChild<QPushButton *>(QStringLiteral("STOP2"));
                    key->setFocus();
                    auto *entry = k->findChild<QLineEdit *>(QStringLiteral("REF1"));
                    // Focus moves from the RUN/STOP key to the entry, and selectAll makes the
                    // typed text replace the shown reference.
                    entry->setFocus();
                    entry->selectAll();
                    // The key clicks go to whatever widget has focus, so the test records that
                    // this really is the entry before typing.
                    entryHadFocus = QApplication::focusWidget() == entry;
                    sim.network.clearRequestLog();
                    QTest::keyClicks(QApplication::focusWidget(), typed);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    // Waits for the expected reference write and for at least four status reads
                    // after it, so a stray command-word write after the Enter would also be in the
                    // log.
                    when(
                        &form,
                        [&sim, written] {
                            return SimTraffic(sim.network.requestLog()).contains(written)
                                   && SimTraffic(sim.network.requestLog()).count("1:R239") >= 4;
                        },
                        [&, k] {
                            sent = SimTraffic(sim.network.requestLog());
                            k->close();
                        });
                };
                when(&form, local, [&, k, type, local] {
                    // Stopped row: type straight away. Running row: start the drive with RUN/STOP,
                    // wait for RUNLED, then type.
                    if (!running) {
                        type();
                        return;
                    }
                    k->findChild<QPushButton *>(QStringLiteral("STOP2"))->click();
                    when(
                        &form, [k] { return lampOn(k, "RUNLED"); }, type);
                });
            });
        form.command(QStringLiteral("Keypad"))->trigger();
        QVERIFY(entryHadFocus);
        QVERIFY2(sent.contains(written), qPrintable(sent.join(' ')));
        // The command word was never written after the Enter.
        for (const QString &request : sent)
            QVERIFY2(!request.startsWith(QLatin1String("1:W230")), qPrintable(sent.join(' ')));
        // The Run bit in register 230 must match the row: still set when running, still clear when
        // stopped.
        QCOMPARE(bool(sim.network.registerValue(1, 230) & DriveCommand::Run), running);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void closingTheMonitorAsksOnceAndWaitsForStandstill()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        ShownForm shown;
        QVERIFY(shown.ready);
        QVERIFY(sim.goOnline());
        setOption(Option::ConfirmKeypadCloseInSerialControl /* L21 */, true);
        setOption(Option::ConfirmReference /* L19 */, false);
        // Exactly one question is allowed, answered Yes.
        ScriptedPrompter prompts; // a "STOP DRIVE FIRST!" or a second question fails the test
        prompts.expect(KeypadLocalQuestion(), Yes, PromptKind::Confirmation);
        MainWindow &form = shown.form;
        bool keypadWaited = false;
        when(
            &form, [] { return modalIs("TMoni"); },
            [&] {
                auto *moni = qobject_cast<MonitorWindow *>(QApplication::activeModalWidget());
                moni->findChild<QComboBox *>(QStringLiteral("Signal1"))->setCurrentIndex(2); // output frequency
                when(
                    &form, [moni] { return moni->engine().running(); },
                    [&, moni] {
                        moni->command(QStringLiteral("DigitalOperator1"))->trigger();
                        when(
                            &form, [&] { return form.keypadWindow()->isVisible(); },
                            [&, moni] {
                                KeypadWindow *k = form.keypadWindow();
                                k->command(QStringLiteral("On1"))->trigger();
                                when(
                                    &form, [k] { return inLocal(k); },
                                    [&, k, moni] {
                                        auto *entry = k->findChild<QLineEdit *>(QStringLiteral("REF1"));
                                        entry->setText(QStringLiteral("30"));
                                        // Marked modified as typing would do, besides setText and
                                        // the emitted editingFinished, so the entered 30 is taken
                                        // as a new reference.
                                        entry->setModified(true);
                                        Q_EMIT entry->editingFinished();
                                        k->findChild<QPushButton *>(QStringLiteral("STOP2"))->click();
                                        when(
                                            &form,
                                            [&sim] {
                                                // Each check moves the simulated clock on 500 ms,
                                                // until register 243 reads at least 3000.
                                                sim.network.advanceClock(500);
                                                return sim.network.registerValue(1, 243) >= 3000;
                                            },
                                            [&, k, moni] {
                                                // Cleared so that afterExit holds only the traffic
                                                // from the monitor's exit onwards.
                                                sim.network.clearRequestLog();
                                                moni->command(QStringLiteral("ExitButton"))->trigger();
                                                // Right after Exit both windows are still visible:
                                                // the keypad waits for standstill before the monitor
                                                // can close.
                                                keypadWaited = k->isVisible() && moni->isVisible();
                                                // The drive runs down (faster than in life) while
                                                // the monitor keeps reading; the Monitor command
                                                // returns once the monitor has closed.
                                                when(
                                                    &form,
                                                    [&sim] {
                                                        // Never true: the condition only moves the simulated
                                                        // clock on 50 ms per check while the Monitor command
                                                        // waits, so its handler never runs.
                                                        sim.network.advanceClock(50);
                                                        return false;
                                                    },
                                                    [] {});
                                            });
                                    });
                            });
                    });
                moni->command(QStringLiteral("StartB"))->trigger();
            });
        form.command(QStringLiteral("Monitor"))->trigger();
        // Taken after the Monitor command returned, so it covers the whole exit and run-down.
        const QList<sim::RequestRecord> afterExit = sim.network.requestLog();
        QVERIFY(keypadWaited);
        QVERIFY(!form.keypadWindow()->isVisible());
        const QStringList sent = SimTraffic(afterExit);
        QStringList commandWrites;
        for (const QString &t : sent)
            if (t.startsWith(QLatin1String("1:W")))
                commandWrites << t;
        // One STOP, then serial control OFF once the drive had stopped.
        QCOMPARE(commandWrites, QStringList({"1:W230=0", "1:W4=0", "1:W5=0"}));
        const qsizetype stop = sent.indexOf(QStringLiteral("1:W230=0"));
        const qsizetype off = sent.indexOf(QStringLiteral("1:W4=0"));
        // Between the STOP and the serial-control-off write there must be at least three reads of
        // register 243, which shows the switch-off waited for the drive to stop.
        QVERIFY2(sent.mid(stop, off - stop).count(QStringLiteral("1:R243")) >= 3, qPrintable(sent.join(" ")));
        // Register 4 reads 0 once serial control is off.
        QCOMPARE(sim.network.registerValue(1, 4), 0);
        QVERIFY(!linkArbiter().keypadOpen());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void wheelSendsOneReferenceAndAFocusChangeNone()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        ShownForm shown;
        QVERIFY(shown.ready);
        QVERIFY(sim.goOnline());
        setOption(Option::KeypadWarning /* L28 */, false);
        setOption(Option::ConfirmKeypadCloseInSerialControl /* L21 */, false);
        setOption(Option::ConfirmReference /* L19 */, false);
        ScriptedPrompter prompts;
        MainWindow &form = shown.form;
        QStringList turning;
        QStringList sent;
        QString shownAfter;
        when(
            &form, [] { return modalIs("TOPERATOR"); },
            [&] {
                KeypadWindow *k = form.keypadWindow();
                k->command(QStringLiteral("On1"))->trigger();
                when(
                    &form, [k] { return inLocal(k); },
                    [&, k] {
                        auto *knob = k->findChild<QWidget *>(QStringLiteral("FKNOB"));
                        auto *entry = k->findChild<QLineEdit *>(QStringLiteral("REF1"));
                        sim.network.clearRequestLog();
                        // The wheel events are aimed at the centre of the knob, in its own
                        // coordinates.
                        const QPointF at(knob->width() / 2.0, knob->height() / 2.0);
                        for (int i = 0; i < 3; ++i) {
                            // Each event carries no pixel delta and an angle delta of 120 upwards,
                            // one notch; after each notch the entry text is recorded, 1.80 per
                            // notch up to 5.40 after three.
                            QWheelEvent wheel(at, knob->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                                              Qt::NoModifier, Qt::NoScrollPhase, false);
                            QApplication::sendEvent(knob, &wheel);
                            turning << entry->text();
                        }
                        // Waits for eight status reads after the turning, which gives the paused
                        // knob time to send its one reference.
                        when(
                            &form, [&sim] { return SimTraffic(sim.network.requestLog()).count("1:R239") >= 8; },
                            [&, k, entry, knob] {
                                // Into the entry and out again without typing.
                                entry->setFocus();
                                // Focus goes into the entry and back to the knob without any
                                // typing; the wait for 14 reads then gives any write caused by
                                // this focus change time to appear in the log.
                                knob->setFocus();
                                when(
                                    &form,
                                    [&sim] { return SimTraffic(sim.network.requestLog()).count("1:R239") >= 14; },
                                    [&, k, entry] {
                                        sent = SimTraffic(sim.network.requestLog());
                                        shownAfter = entry->text();
                                        k->close();
                                    });
                            });
                    });
            });
        form.command(QStringLiteral("Keypad"))->trigger();
        // Three notches of 1.80 each: 1.80, 3.60, 5.40.
        QCOMPARE(turning, QStringList({"1.80", "3.60", "5.40"})); // three lines a notch
        QStringList writes;
        for (const QString &t : sent)
            if (t.contains(QLatin1Char('W')))
                writes << t;
        // Only one write, 5.40 times 100 giving 540 in register 231; neither the separate notches
        // nor the focus change wrote anything else.
        QCOMPARE(writes, QStringList({"1:W231=540"})); // once, when the turning paused
        QCOMPARE(shownAfter, QStringLiteral("5.40"));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void commandGivenDuringAnOutageIsNeverWrittenAfterIt_data()
    {
        // Rows that test after the warning use 2 retries of 100 ms and never read
        // cableBackAfterMs. The other rows use 6 retries of 300 ms, up to 1800 ms, and restore the
        // cable after 1300 ms, before that read gives up.
        QTest::addColumn<bool>("typed"); // a reference typed into the entry instead of RUN
        QTest::addColumn<bool>("afterTheWarning");
        QTest::addColumn<int>("retries");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<int>("cableBackAfterMs");
        // While "Warning Communication Lost" shows: refused at the key.
        QTest::newRow("RUN during the warning") << false << true << 2 << 100 << 0;
        QTest::newRow("reference during the warning") << true << true << 2 << 100 << 0;
        // While the first read after the cut still retries, and the cable
        // back before that read gives up: too late to send.
        QTest::newRow("RUN, cable back within the read") << false << false << 6 << 300 << 1300;
        QTest::newRow("reference, cable back within the read") << true << false << 6 << 300 << 1300;
    }
    void commandGivenDuringAnOutageIsNeverWrittenAfterIt()
    {
        QFETCH(bool, typed);
        QFETCH(bool, afterTheWarning);
        QFETCH(int, retries);
        QFETCH(int, timeoutMs);
        QFETCH(int, cableBackAfterMs);
        // name is the command word shown in the message and log; forbidden is the register prefix
        // that must never be written once the cable is back (231 for a reference, 230 for RUN).
        const QString name = typed ? QStringLiteral("REFERENCE") : QStringLiteral("RUN");
        const QLatin1String forbidden = typed ? QLatin1String("1:W231") : QLatin1String("1:W230");
        TestEnvironment env(TestEnvironment::BuiltTables);
        // The retry count and timeout come from the row, so they set how long the read after the
        // cut keeps trying.
        SimLinkFixture sim({SimLinkFixture::drive(1)}, retries, timeoutMs);
        // The LinkCutter sits between the program and the simulator's port; pointing the settings
        // at its port lets cut() and restore() interrupt the link the program uses.
        LinkCutter cable(sim.network.port());
        QVERIFY(cable.port() != 0);
        sim.settings.Port = cable.port();
        ShownForm shown;
        QVERIFY(shown.ready);
        QVERIFY(sim.goOnline());
        setOption(Option::KeypadWarning /* L28 */, false);
        setOption(Option::ConfirmKeypadCloseInSerialControl /* L21 */, false);
        setOption(Option::ConfirmReference /* L19 */, false);
        ScriptedPrompter prompts;
        MainWindow &form = shown.form;
        QString message;
        bool refusedAtOnce = false;
        QStringList afterCableBack;
        when(
            &form, [] { return modalIs("TOPERATOR"); },
            [&] {
                KeypadWindow *k = form.keypadWindow();
                k->command(QStringLiteral("On1"))->trigger();
                // finish restores the cable, clears the log, waits for five status reads and
                // records the traffic and the CMDMSG text before closing the keypad.
                auto finish = [&, k] {
                    cable.restore();
                    sim.network.clearRequestLog();
                    when(
                        &form, [&sim] { return SimTraffic(sim.network.requestLog()).count("1:R239") >= 5; },
                        [&, k] {
                            afterCableBack = SimTraffic(sim.network.requestLog());
                            message = k->findChild<QLabel *>(QStringLiteral("CMDMSG"))->text();
                            k->close();
                        });
                };
                when(
                    &form, [k] { return inLocal(k); },
                    [&, k, finish] {
                        // The cable is cut only once the keypad is in serial control.
                        cable.cut();
                        // press gives the command as a user would: a click on RUN/STOP, or 25
                        // typed into the entry and taken with Return.
                        auto press = [&, k] {
                            if (!typed) {
                                k->findChild<QPushButton *>(QStringLiteral("STOP2"))->click();
                                return;
                            }
                            auto *entry = k->findChild<QLineEdit *>(QStringLiteral("REF1"));
                            entry->setFocus();
                            entry->selectAll();
                            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("25"));
                            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                        };
                        if (afterTheWarning) {
                            // Waits until the keypad reports the link lost, then presses; right
                            // after the press neither a Run nor a Reference command may be
                            // pending, meaning it was refused at the key.
                            when(
                                &form, [k] { return k->controller().state().communicationLost; },
                                [&, k, press, finish] {
                                    press();
                                    refusedAtOnce =
                                        !k->controller().state().commands.pending(KeypadCommand::Run)
                                        && !k->controller().state().commands.pending(KeypadCommand::Reference);
                                    finish();
                                });
                        } else {
                            // Pressed while the read after the cut is still retrying; finish runs
                            // after cableBackAfterMs, and because k is the timer's context, it is
                            // dropped if k is destroyed first.
                            press();
                            QTimer::singleShot(cableBackAfterMs, k, finish);
                        }
                    });
            });
        form.command(QStringLiteral("Keypad"))->trigger();
        // Traffic must exist after the cable came back, so the check below has something to
        // search.
        QVERIFY(!afterCableBack.isEmpty());
        for (const QString &request : afterCableBack)
            QVERIFY2(!request.startsWith(forbidden), qPrintable(afterCableBack.join(' ')));
        // Neither Run nor a reference reached the drive.
        QCOMPARE(sim.network.registerValue(1, 230) & DriveCommand::Run, 0);
        QCOMPARE(sim.network.registerValue(1, 231), 0);
        // The keypad shows, and the log records, that the command was not sent because there was
        // no link.
        QCOMPARE(message, name + QStringLiteral(" not sent: no link to the drive"));
        QVERIFY(logTexts().contains("Keypad: " + name + " command not sent (no link to the drive), address: 1"));
        if (afterTheWarning)
            QVERIFY(refusedAtOnce);
        VERIFY_PROMPTS_DONE(prompts);
    }

    // The first read after the cut still retries (8 attempts of 400 ms) when
    // the keypad already says so; the next good read clears it.
    void lostLinkShowsBeforeTheRetriesEnd()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        // 8 attempts of 400 ms each, up to 3200 ms for the read after the cut.
        SimLinkFixture sim({SimLinkFixture::drive(1)}, 8, 400);
        LinkCutter cable(sim.network.port());
        QVERIFY(cable.port() != 0);
        sim.settings.Port = cable.port();
        ShownForm shown;
        QVERIFY(shown.ready);
        QVERIFY(sim.goOnline());
        setOption(Option::KeypadWarning /* L28 */, false);
        setOption(Option::ConfirmKeypadCloseInSerialControl /* L21 */, false);
        ScriptedPrompter prompts;
        MainWindow &form = shown.form;
        bool shownWhileRetrying = false;
        bool displayGreyed = false;
        QString linkText;
        QString captionAfter;
        bool displayBack = false;
        when(
            &form, [] { return modalIs("TOPERATOR"); },
            [&] {
                KeypadWindow *k = form.keypadWindow();
                // The cut waits for the knob to be enabled; serial control is never requested in
                // this test.
                when(
                    &form, [k] { return k->findChild<QWidget *>("FKNOB")->isEnabled(); },
                    [&, k] {
                        cable.cut();
                        when(
                            &form, [k] { return k->windowTitle() == QLatin1String("QZ Keypad : NO LINK"); },
                            [&, k] {
                                // Still inside the read that cannot succeed.
                                shownWhileRetrying = k->controller().state().updating;
                                // While the link is lost the display is disabled, and the status
                                // label explains it.
                                displayGreyed = !k->findChild<QWidget *>(QStringLiteral("DISPLAY1"))->isEnabled();
                                linkText = k->findChild<QLabel *>(QStringLiteral("LINKSTATUS"))->text();
                                // Restoring the cable lets the next good read bring back the
                                // ONLINE caption and the display.
                                cable.restore();
                                when(
                                    &form, [k] { return k->windowTitle() == QLatin1String("QZ Keypad : ONLINE"); },
                                    [&, k] {
                                        captionAfter = k->windowTitle();
                                        displayBack = k->findChild<QWidget *>(QStringLiteral("DISPLAY1"))->isEnabled();
                                        k->close();
                                    });
                            });
                    });
            });
        form.command(QStringLiteral("Keypad"))->trigger();
        QVERIFY(shownWhileRetrying);
        QVERIFY(displayGreyed);
        // Only the start of the text is fixed; the last value that follows it may vary.
        QVERIFY2(linkText.startsWith(QLatin1String("NO LINK - drive 1 not answering, last value ")),
                 qPrintable(linkText));
        QCOMPARE(captionAfter, QStringLiteral("QZ Keypad : ONLINE"));
        QVERIFY(displayBack);
        VERIFY_PROMPTS_DONE(prompts);
    }
};

// QTEST_MAIN provides main for this test class; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestKeypadWindow)
#include "tst_keypadwindow.moc"
