// The status window offscreen: reached from the main window's menu, in the
// demonstration, and on line to simulated drives.

#include "ScriptedPrompter.h"
#include "SimLinkFixture.h"
#include "TestEnvironment.h"
#include "app/ui/MainWindow.h"
#include "base/EventLog.h"
#include "base/SettingsStore.h"
#include "comm/NetworkScan.h"
#include "diagnostics/StatusReport.h"
#include "diagnostics/ui/StatusWindow.h"
#include "live/LinkArbiter.h"
#include "widgets/Lamp.h"
#include "widgets/SevenSegment.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>

namespace {
// Finds a named descendant of the given type; qFatal ends the whole run when it is missing, so
// callers never dereference null.
template<typename T>
T *child(QObject *parent, const QString &name)
{
    T *w = parent->findChild<T *>(name);
    if (!w)
        qFatal("no child %s", qPrintable(name));
    return w;
}

// Whether the named Lamp in the window is lit.
bool lit(QWidget *w, const char *lamp)
{
    return child<Lamp>(w, QString::fromLatin1(lamp))->isOn();
}

// The text on the named seven-segment display.
QString shown(QWidget *w, const char *display)
{
    return child<SevenSegment>(w, QString::fromLatin1(display))->text();
}

// The text of the named label.
QString label(QWidget *w, const char *name)
{
    return child<QLabel>(w, QString::fromLatin1(name))->text();
}

// The ten words of one demonstration cycle, in reading order.
std::function<int()> fixedWords(const QList<int> &words)
{
    // The counter is shared through a pointer, so every copy of the returned function advances the
    // same position; the modulo restarts the list once it is used up.
    auto at = std::make_shared<int>(0);
    return [words, at] { return words.at((*at)++ % words.size()); };
}
} // namespace

class TestStatusWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Registers the resource collection named resources before any window is built.
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    // Opens the status window through the main window's startup menu with no drive connected and
    // runs one demonstration cycle in it.
    void reachedFromTheStartupMenuOffline()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        ScriptedPrompter prompts;
        MainWindow form;
        QMenu *startup = child<QMenu>(&form, QStringLiteral("StartupMenu"));
        QAction *entry = nullptr;
        for (QAction *a : startup->actions())
            if (a->text() == QStringLiteral("Diagnostics"))
                entry = a;
        QVERIFY(entry);
        QVERIFY(entry->isEnabled());
        bool seen = false;
        // Triggering the menu entry opens the window modally and blocks, so the checks are queued
        // to run from inside that modal event loop.
        QTimer::singleShot(0, &form, [&] {
            auto *w = qobject_cast<StatusWindow *>(QApplication::activeModalWidget());
            if (!w) {
                // Waits for the window in case it is not yet the active modal widget when the
                // timer fires.
                QTRY_VERIFY(qobject_cast<StatusWindow *>(QApplication::activeModalWidget()));
                w = qobject_cast<StatusWindow *>(QApplication::activeModalWidget());
            }
            // A failed check inside the lambda only returns from the lambda, so this flag, checked
            // after the trigger, proves the checks were reached.
            seen = true;
            QCOMPARE(w->windowTitle(), QStringLiteral("QZ Status and Fault Diagnostics: OFFLINE"));
            QVERIFY(w->demonstration());
            QVERIFY(!w->command(QStringLiteral("StartStat"))->isEnabled());
            QVERIFY(!w->command(QStringLiteral("STOPB"))->isEnabled());
            QVERIFY(!w->command(QStringLiteral("ScanNetw"))->isEnabled());
            QVERIFY(!w->command(QStringLiteral("SHOWNW"))->isEnabled());
            QVERIFY(!w->command(QStringLiteral("DigitalOperator1"))->isEnabled());
            QVERIFY(!w->command(QStringLiteral("PrintB"))->isEnabled()); // nothing read yet
            QVERIFY(w->command(QStringLiteral("DemoMode"))->isEnabled());
            QCOMPARE(child<QComboBox>(w, QStringLiteral("NODE1"))->currentText(), QStringLiteral("No Network"));
            // The words feed the demonstration in the order they are read: status 5 gives Ready
            // and Run Forward, output frequency 4999 shows as 49.99 and fault 0 shows "-".
            w->setRandomSource(fixedWords({5, 5000, 4999, 12, 2300, 3250, 1023, 512, 0x81, 0}));
            w->command(QStringLiteral("DemoMode"))->trigger();
            QVERIFY(lit(w, "RunForwardLamp") && lit(w, "ReadyLamp") && !lit(w, "StopLamp"));
            QCOMPARE(shown(w, "Signal2"), QStringLiteral("49.99"));
            QCOMPARE(label(w, "ActiveFault"), QStringLiteral("-"));
            QVERIFY(w->command(QStringLiteral("PrintB"))->isEnabled());
            QCOMPARE(w->reportDocument().field(QStringLiteral("ONLINE_Label")), QStringLiteral("OFFLINE"));
            // Closing ends the modal loop, which lets the trigger below return.
            w->command(QStringLiteral("CloseB"))->trigger();
        });
        entry->trigger();
        QVERIFY(seen);
        QVERIFY(appState().PanelOffline);
        // Opening the diagnostics writes an activation line to the event log.
        QVERIFY(eventLog().lines().last().endsWith(QStringLiteral("Status and Fault Diagnostics: ACTIVATED")));
        // The window went with its opening.
        QVERIFY(!form.findChild<StatusWindow *>());
        VERIFY_PROMPTS_DONE(prompts);
    }

    // Checks titles, menus, tabs, tips and page buttons, then moves a tool bar and expects the
    // next window to restore the move.
    void textsPagesAndBarLayout()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        ScriptedPrompter prompts;
        {
            // Built in an inner scope so the window is closed and destroyed, storing its layout,
            // before the settings are read.
            StatusWindow w({});
            QCOMPARE(w.windowTitle(), QStringLiteral("Status and Fault Diagnoses"));
            w.show();
            // The bars and pages sit inside the window, not in one of their own.
            QVERIFY(!child<QMainWindow>(&w, QStringLiteral("StatusBars"))->isWindow());
            QVERIFY(child<QTabWidget>(&w, QStringLiteral("PageControl"))->isVisible());
            auto *menuBar = child<QMenuBar>(&w, QStringLiteral("MenuBar"));
            QStringList titles;
            for (QAction *a : menuBar->actions())
                titles << a->text();
            QCOMPARE(titles, QStringList({"&Diagnostics", "&Control", "&Network", "&Help"}));
            QStringList items;
            for (QAction *a : menuBar->actions().first()->menu()->actions())
                if (!a->isSeparator())
                    items << a->text();
            QCOMPARE(items, QStringList({"Start", "Stop", "Print report", "Printer setup", "Demo mode", "Exit "}));
            auto *pages = child<QTabWidget>(&w, QStringLiteral("PageControl"));
            QCOMPARE(pages->tabText(0), QStringLiteral("Drive Status"));
            QCOMPARE(pages->tabText(1), QStringLiteral("Digital Inputs/Outputs"));
            QCOMPARE(pages->tabText(2), QStringLiteral(" Analog Inputs"));
            child<QPushButton>(&w, QStringLiteral("BitBtn3"))->click();
            QCOMPARE(pages->currentIndex(), 2);
            // Reset to the first page so the second click is seen to move the pages itself.
            pages->setCurrentIndex(0);
            child<QPushButton>(&w, QStringLiteral("BitBtn2"))->click();
            QCOMPARE(pages->currentIndex(), 1);
            auto *scan = child<QCheckBox>(&w, QStringLiteral("ContinuousScan"));
            QCOMPARE(scan->text(), QStringLiteral("Continuous scan"));
            QCOMPARE(scan->toolTip(), QStringLiteral("Check for continuous status readout"));
            QCOMPARE(child<QComboBox>(&w, QStringLiteral("NODE1"))->toolTip(), QStringLiteral("Network Node"));
            // Move the node bar below: the layout comes back at the next opening.
            auto *bars = child<QMainWindow>(&w, QStringLiteral("StatusBars"));
            // Moves the node bar to the bottom area; closing stores the bar layout under the
            // Layout section's State value.
            bars->addToolBar(Qt::BottomToolBarArea, child<QToolBar>(&w, QStringLiteral("NodeBar")));
            w.command(QStringLiteral("CloseB"))->trigger();
        }
        SettingsStore reg(QString::fromLatin1(kStatusMenuPath));
        QVERIFY(!reg.ReadString(QStringLiteral("Layout"), QStringLiteral("State"), {}).isEmpty());
        StatusWindow again({});
        again.show();
        auto *bars = child<QMainWindow>(&again, QStringLiteral("StatusBars"));
        // The restored layout puts the node bar back in the bottom area.
        QCOMPARE(bars->toolBarArea(child<QToolBar>(&again, QStringLiteral("NodeBar"))), Qt::BottomToolBarArea);
        again.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    // One Start against a tripped simulated drive reads one cycle, ten requests, and fills lamps,
    // labels, displays and the report from it.
    void startReadsOneCycleAndShowsIt()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        sim.network.withLink([](sim::SimulatedLink &l) {
            l.drive(1)->setTerminalInputs(0x0A); // S2 and S4
            // Per the checks below, the first value reaches the AIN display near 0 % and the
            // second the potentiometer display near 100 %.
            l.drive(1)->setAnalogInputs(0, 1023);
        });
        // Trip code 27 is expected to show as ER6 with the text "Communication failure".
        QVERIFY(sim.network.trip(1, 27));
        ScriptedPrompter prompts;
        StatusWindow w({});
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("QZ Status and Fault Diagnostics: ONLINE"));
        QVERIFY(w.command(QStringLiteral("StartStat"))->isEnabled());
        // Demonstration mode is offered only when offline.
        QVERIFY(!w.command(QStringLiteral("DemoMode"))->isEnabled());
        sim.network.clearRequestLog();
        w.command(QStringLiteral("StartStat"))->trigger();
        QCOMPARE(sim.network.requestLog().size(), 10);
        QVERIFY(lit(&w, "FaultLamp") && lit(&w, "StopLamp") && !lit(&w, "ReadyLamp"));
        QVERIFY(lit(&w, "ActiveFaultLamp"));
        QCOMPARE(label(&w, "ActiveFault"), QStringLiteral("ER6"));
        QCOMPARE(label(&w, "DriveErrorContent"), QStringLiteral("Communication failure"));
        QVERIFY(!lit(&w, "S1Lamp") && lit(&w, "S2Lamp") && !lit(&w, "S3Lamp") && lit(&w, "S4Lamp"));
        // The simulated inputs carry a little noise.
        QVERIFY(shown(&w, "AinPercent").toDouble() <= 1.0);
        QVERIFY(shown(&w, "PotPercent").toDouble() >= 99.0);
        QCOMPARE(shown(&w, "Signal2"), QStringLiteral("0.00")); // tripped: output off
        QCOMPARE(label(&w, "Unit3"), QStringLiteral("A."));
        // A single read ends with Start available again and Stop disabled.
        QVERIFY(w.command(QStringLiteral("StartStat"))->isEnabled());
        QVERIFY(!w.command(QStringLiteral("STOPB"))->isEnabled());
        QVERIFY(w.command(QStringLiteral("PrintB"))->isEnabled());
        const ReportDocument doc = w.reportDocument();
        QCOMPARE(doc.field(QStringLiteral("ONLINE_Label")), QStringLiteral("ONLINE"));
        QCOMPARE(doc.field(QStringLiteral("ActiveFault")), QStringLiteral("ER6"));
        QCOMPARE(doc.field(QStringLiteral("DigitalInputOutput3")), QStringLiteral("ON")); // S2
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    // A read that fails after a good one blanks the lamps, displays and fault label and disables
    // printing, so the report cannot show the older values.
    void failedCycleClearsTheDisplayAndTheReport()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        StatusWindow w({});
        w.show();
        w.command(QStringLiteral("StartStat"))->trigger();
        QVERIFY(w.command(QStringLiteral("PrintB"))->isEnabled());
        QVERIFY(lit(&w, "ReadyLamp"));
        sim::FaultSettings silent;
        // Makes the simulated drive stop answering, as set by stopAfter, so the next read gets no
        // reply.
        silent.stopAfter = 2;
        QVERIFY(sim.network.setDriveFaults(1, silent));
        // The prompts are expected in this order: the link's error, answered with Abort, then the
        // status window's warning.
        prompts.expect(QStringLiteral("No response received."), Abort, PromptKind::Error);
        prompts.expect(QString::fromLatin1(kStatusCommunicationFailed), Ok, PromptKind::Warning);
        w.command(QStringLiteral("StartStat"))->trigger();
        QVERIFY(!w.command(QStringLiteral("PrintB"))->isEnabled());
        QVERIFY(!lit(&w, "ReadyLamp") && !lit(&w, "StopLamp"));
        QCOMPARE(shown(&w, "Signal1"), QString());
        QCOMPARE(label(&w, "ActiveFault"), QString());
        QVERIFY(w.command(QStringLiteral("StartStat"))->isEnabled());
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    // Reading from node 2 and then choosing node 1 clears what was read and sends the next read to
    // address 1.
    void nodeChangeClearsTheDisplay()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1), SimLinkFixture::drive(2)});
        QVERIFY(sim.goOnline());
        appState().ConnectionKind = Connection::Network;
        ScriptedPrompter prompts;
        // A network scan over two addresses finds both simulated drives, which fills the node
        // list.
        QCOMPARE(ScanNetwork(2, {}), 2);
        appState().NodeAddress = 2;
        // Trip code 1 on node 2 is expected to show as OH.
        QVERIFY(sim.network.trip(2, 1));
        StatusWindow w({});
        w.show();
        auto *node = child<QComboBox>(&w, QStringLiteral("NODE1"));
        QCOMPARE(node->count(), 2);
        QCOMPARE(node->currentText(), QStringLiteral("Node 002"));
        QVERIFY(node->isEnabled());
        sim.network.clearRequestLog();
        w.command(QStringLiteral("StartStat"))->trigger();
        QCOMPARE(sim.network.requestLog().first().address, 2);
        QCOMPARE(label(&w, "ActiveFault"), QStringLiteral("OH"));
        QVERIFY(w.command(QStringLiteral("PrintB"))->isEnabled());

        node->setCurrentIndex(0);
        // The change handler is called directly after the index is set; index 0 selects node
        // address 1.
        w.Node1Change(0);
        QCOMPARE(appState().NodeAddress, quint16(1));
        QVERIFY(!w.command(QStringLiteral("PrintB"))->isEnabled());
        QCOMPARE(label(&w, "ActiveFault"), QString());
        QVERIFY(!lit(&w, "ActiveFaultLamp"));
        sim.network.clearRequestLog();
        w.command(QStringLiteral("StartStat"))->trigger();
        QCOMPARE(sim.network.requestLog().first().address, 1);
        // Node 1 has no fault, so the label shows "-".
        QCOMPARE(label(&w, "ActiveFault"), QStringLiteral("-"));
        QVERIFY(w.command(QStringLiteral("PrintB"))->isEnabled());
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    // "Keypad" while a continuous scan runs opens the keypad between passes;
    // leaving the window closes it again.
    void keypadOpensFromTheLoopAndClosesWithTheWindow()
    {
        // The Keypad command is enabled only while a continuous read runs, and closing the window
        // must close a keypad opened from that loop.
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        LinkArbiter &arbiter = linkArbiter();
        int shows = 0;
        int closes = 0;
        // The show and close hooks count calls and report the keypad state to the arbiter; the
        // middle hook is left empty.
        arbiter.setKeypadHook({[&] {
                                   ++shows;
                                   arbiter.keypadOpened();
                               },
                               {},
                               [&] {
                                   ++closes;
                                   arbiter.keypadClosed();
                               }});
        {
            StatusWindow w({});
            w.show();
            QVERIFY(!w.command(QStringLiteral("DigitalOperator1"))->isEnabled()); // only while reading
            child<QCheckBox>(&w, QStringLiteral("ContinuousScan"))->setChecked(true);
            // Runs inside the continuous read loop started below, once the loop is running.
            QTimer::singleShot(30, &w, [&] {
                QVERIFY(w.engine().running());
                QVERIFY(w.command(QStringLiteral("DigitalOperator1"))->isEnabled());
                w.command(QStringLiteral("DigitalOperator1"))->trigger();
            });
            // Closing the window is what ends the continuous loop and lets the StartStat trigger
            // return.
            QTimer::singleShot(300, &w, [&] { w.command(QStringLiteral("CloseB"))->trigger(); });
            // With continuous scan checked this blocks until the window closes.
            w.command(QStringLiteral("StartStat"))->trigger();
            QVERIFY(!w.isVisible());
        }
        QCOMPARE(shows, 1);
        QCOMPARE(closes, 1);
        QVERIFY(!arbiter.keypadOpen());
        QVERIFY(arbiter.pollerMayUse());
        QVERIFY(!arbiter.statusRunning());
        // Clears the hooks, whose lambdas hold references to this function's local counters,
        // before they go out of scope.
        arbiter.setKeypadHook({});
        VERIFY_PROMPTS_DONE(prompts);
    }
};

// Creates the application object the widgets need and runs every private slot as a test.
QTEST_MAIN(TestStatusWindow)
#include "tst_statuswindow.moc"
