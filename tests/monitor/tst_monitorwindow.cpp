/*
 * Exercises the monitor panel and its scale and meter dialogs through their widgets, found by
 * object name, and through the slot methods their buttons call. Each test first builds a
 * TestEnvironment. It then seeds settings, a setup file or a simulated drive link, creates the
 * window, and checks what it shows, what it writes back to the settings store and which prompts it
 * raised. StartBClick returns only once its polling loop ends, so a single-shot timer queued
 * before it acts from inside that loop, as a user pressing a button would. Printing tests read the
 * written PDF back as text through pdftotext.
 */
#include "ScriptedFileChooser.h"
#include "ScriptedPrompter.h"
#include "SimLinkFixture.h"
#include "TestEnvironment.h"
#include "base/AppState.h"
#include "base/SettingsStore.h"
#include "comm/NetworkScan.h"
#include "live/LinkArbiter.h"
#include "monitor/MonitorSettings.h"
#include "monitor/MonitorSetupFile.h"
#include "monitor/ui/MeterSelectionWindow.h"
#include "monitor/ui/MonitorWindow.h"
#include "monitor/ui/ScaleWindow.h"
#include "transfer/ProjectInfo.h"
#include "widgets/AngularGauge.h"
#include "widgets/StripChart.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {
// The menu entry with this caption, as the user finds it.
QAction *menuEntry(QWidget &window, const QString &menuTitle, const QString &caption)
{
    // The bar is looked up by its object name "MenuBar". A window without one gives nullptr, and
    // callers that dereference the result at once assume the panel built it.
    auto *bar = window.findChild<QMenuBar *>(QStringLiteral("MenuBar"));
    if (!bar)
        return nullptr;
    for (QAction *m : bar->actions()) {
        // Titles are compared exactly, "&" mnemonic marker included. Only top-level entries that
        // own a submenu are searched.
        if (m->text() != menuTitle || !m->menu())
            continue;
        for (QAction *a : m->menu()->actions())
            if (a->text() == caption)
                return a;
    }
    // No menu title and caption pair matched.
    return nullptr;
}

// Runs the external pdftotext tool with -layout. The output name "-" sends the text to standard
// output, which is read back as UTF-8.
QString pdfText(const QString &fileName)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
    // Waits up to 60 seconds. A timeout, a missing tool or a nonzero exit gives an empty string,
    // so the callers' contains() checks fail instead of crashing.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

class TestMonitorWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Registers the compiled-in "resources" collection once, before the first test, so the windows
    // can reach their ":" resource paths.
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    void storedMeterTypesShowTheirMeter()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        // Meter types are stored before the window exists, so the panel reads them while it is
        // built.
        SettingsStore reg(QString::fromLatin1(kMonitorSettingsPath));
        reg.WriteInteger(QStringLiteral("MENU"), QStringLiteral("MONITORMTR1"), 3);
        reg.WriteInteger(QStringLiteral("MENU"), QStringLiteral("MONITORMTR2"), 9); // out of range: angular
        ScriptedPrompter prompts;
        MonitorWindow panel({});
        panel.show();
        // Each channel's display is a QStackedWidget inside the widget named "MonitorN". The
        // current page's object name tells which meter is shown.
        auto *stack1 = panel.findChild<QWidget *>("Monitor1")->findChild<QStackedWidget *>();
        auto *stack2 = panel.findChild<QWidget *>("Monitor2")->findChild<QStackedWidget *>();
        QCOMPARE(stack1->currentWidget()->objectName(), QStringLiteral("DIG1P"));
        QCOMPARE(stack2->currentWidget()->objectName(), QStringLiteral("L2"));
        // isVisibleTo(&panel) judges visibility relative to the shown panel, so a hidden parent
        // inside it also counts as hidden.
        QVERIFY(!panel.findChild<QPushButton *>("RESET1")->isVisibleTo(&panel)); // LED display: no max pointer
        QVERIFY(panel.findChild<QPushButton *>("RESET2")->isVisibleTo(&panel));
        // With these settings the fourth channel's frame is not shown.
        QVERIFY(!panel.findChild<QWidget *>("Monitor4")->isVisibleTo(&panel));
        // No link was put online here, and the title carries that state.
        QCOMPARE(panel.windowTitle(), QStringLiteral("QZ Monitor Panel : OFFLINE"));
        // Offline: only the demonstration can run.
        QVERIFY(!panel.command("StartB")->isEnabled());
        QVERIFY(panel.command("DemoMode")->isEnabled());
        // The signal list holds ten entries, and the node list names no network because none was
        // scanned.
        QCOMPARE(panel.findChild<QComboBox *>("Signal1")->count(), 10);
        QCOMPARE(panel.findChild<QComboBox *>("Node1")->currentText(), QStringLiteral("No Network"));
        panel.close();
        // Fails if an expected prompt is still unseen. None were scripted here.
        VERIFY_PROMPTS_DONE(prompts);
    }

    void openSetupAppliesSignalsAndMeterTypes()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        MonitorSetupContent content;
        content.signalPositions = {2, 4, 99, 5}; // 99: no such entry, back to "NOT USED"
        content.meterTypes = {1, 7, 4, 3};       // 7: no such meter, channel 2 keeps its own
        const QString name = env.path(QStringLiteral("PUMP.QZM"));
        // The setup file is written into the environment's own folder, so the test leaves nothing
        // behind.
        QVERIFY(WriteMonitorSetupFile(name, content));
        MonitorWindow panel({});
        panel.show();
        // Queues the path the file chooser hands back when Loadsetup1Click asks for a file, so no
        // dialog opens.
        files.answer(name);
        panel.Loadsetup1Click();
        QCOMPARE(panel.findChild<QComboBox *>("Signal1")->currentIndex(), 2);
        QCOMPARE(panel.findChild<QComboBox *>("Signal2")->currentIndex(), 4);
        QCOMPARE(panel.findChild<QComboBox *>("Signal3")->currentIndex(), 0);
        QCOMPARE(panel.findChild<QComboBox *>("Signal4")->currentIndex(), 5);
        // Reads the object name of the page currently shown in channel k's stack.
        auto shown = [&panel](int k) {
            return panel.findChild<QWidget *>(QStringLiteral("Monitor%1").arg(k))
                ->findChild<QStackedWidget *>()
                ->currentWidget()
                ->objectName();
        };
        // Meter type 1 shows "LN1", type 4 the chart "CHART03", and type 3 the LED page "DIG4P".
        // Channel 2 kept the meter it was built with, which shows as "L2".
        QCOMPARE(shown(1), QStringLiteral("LN1"));
        QCOMPARE(shown(2), QStringLiteral("L2"));
        QCOMPARE(shown(3), QStringLiteral("CHART03"));
        QCOMPARE(shown(4), QStringLiteral("DIG4P"));
        const SettingsStore reg(QString::fromLatin1(kMonitorSettingsPath));
        // Each applied meter type is saved under MONITORMTRn. The -1 default tells a missing key
        // apart from a saved one.
        QCOMPARE(reg.ReadInteger("MENU", "MONITORMTR1", -1), 1);
        QCOMPARE(reg.ReadInteger("MENU", "MONITORMTR3", -1), 4);
        QCOMPARE(reg.ReadInteger("MENU", "MONITORMTR4", -1), 3);
        QCOMPARE(reg.ReadInteger("MENU", "MONITORMTR2", -1), -1); // left alone
        panel.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void demoServesChannelsInTurn()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        appState().PanelOffline = true;
        ScriptedPrompter prompts;
        MonitorWindow panel({});
        panel.show();
        // DemoModeClick toggles: this call starts the demonstration and the call further down
        // stops it.
        panel.DemoModeClick();
        QVERIFY(panel.demonstrating());
        // The demonstration picks its own signals (index 2 on channel 1, index 6 on channel 4) and
        // locks the selectors so the user cannot change them.
        QCOMPARE(panel.findChild<QComboBox *>("Signal1")->currentIndex(), 2);
        QCOMPARE(panel.findChild<QComboBox *>("Signal4")->currentIndex(), 6);
        QVERIFY(!panel.findChild<QComboBox *>("Signal1")->isEnabled());
        auto *timer = panel.findChild<QTimer *>("Timer1");
        // The demonstration ticks every 100 ms.
        QCOMPARE(timer->interval(), 100);
        timer->stop(); // ticked by hand from here
        // Three manual ticks should leave exactly three samples in chart trace 0, which is checked
        // below.
        for (int i = 0; i < 3; ++i)
            panel.Timer1Timer();
        // QTRY_VERIFY keeps the event loop running and retries until V3 leaves "0", for up to its
        // default 5 seconds.
        QTRY_VERIFY(panel.findChild<QLabel *>("V3")->text() != QStringLiteral("0"));
        const double hz = panel.findChild<QLabel *>("V1")->text().toDouble();
        // The range allows for variation in the demo value: 30.00 to 30.99 Hz here, and 230.0 to
        // 230.9 V for channel 2.
        QVERIFY(hz >= 30.0 && hz <= 30.99);
        QCOMPARE(panel.findChild<QLabel *>("Unit2")->text(), QStringLiteral("V"));
        const double volts = panel.findChild<QLabel *>("V2")->text().toDouble();
        QVERIFY(volts >= 230.0 && volts <= 230.9);
        QCOMPARE(panel.findChild<StripChart *>("PIDCHART")->samples(0).size(), 3);
        // Restarted so the stop below meets a running timer, as it would in use.
        timer->start();
        panel.DemoModeClick();
        QVERIFY(!panel.demonstrating());
        // A time base is chosen after the demo. Closing saves it under MONITORTB5, which is read
        // back below.
        panel.findChild<QComboBox *>("TIMEBASE")->setCurrentIndex(9);
        panel.close();
        QVERIFY(!panel.isVisible());
        QCOMPARE(SettingsStore(QString::fromLatin1(kMonitorSettingsPath)).ReadInteger("MENU", "MONITORTB5", -1), 9);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void scaleMaximumClampedOnAcceptWithoutLeaving_data()
    {
        // "above" clamps 5000 down to 2000, "zero" raises 0 to 1, and "inside" keeps 75.5. The
        // edit text always shows two decimals.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("above") << "5000" << 2000.0 << "2000.00";
        QTest::newRow("zero") << "0" << 1.0 << "1.00";
        QTest::newRow("inside") << "75.5" << 75.5 << "75.50";
    }
    void scaleMaximumClampedOnAcceptWithoutLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, text);
        TestEnvironment env;
        ScaleWindow dialog;
        // Channel 2 with a maximum of 100. The title names the channel, and the edit shows the
        // maximum as "100.00".
        dialog.setChannel(2, 100, false);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Monitor Signal 2 Scaling"));
        auto *edit = dialog.findChild<QLineEdit *>("Maximum");
        QCOMPARE(edit->text(), QStringLiteral("100.00"));
        edit->setText(typed);
        dialog.findChild<QCheckBox *>("Active")->setChecked(true);
        // Accepting clamps the typed maximum, rewrites the edit and saves it. The test name says
        // the dialog stays open.
        dialog.AcceptClick();
        QCOMPARE(dialog.scaleMax(), stored);
        QVERIFY(dialog.scaleActive());
        QCOMPARE(edit->text(), text);
        // The saved text is keyed by channel number: channel 2 writes MSCALE2 in the SCALE
        // section.
        QCOMPARE(SettingsStore(QString::fromLatin1(kScaleSettingsPath)).ReadString("SCALE", "MSCALE2", QString()),
                 text);
    }

    void enterRewritesTheMaximum()
    {
        TestEnvironment env;
        ScaleWindow dialog;
        dialog.setChannel(1, 100, false);
        dialog.show();
        auto *edit = dialog.findChild<QLineEdit *>("Maximum");
        // Focus and select-all make the typed keys replace "100.00" instead of appending to it.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, "5000");
        // Return runs the same clamp as Accept: 5000 becomes "2000.00".
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), QStringLiteral("2000.00"));
        QVERIFY(dialog.isVisible()); // Enter does not close the dialog
        // Typed after the rewritten text. Both characters are refused, so the text does not
        // change.
        QTest::keyClicks(edit, "x-");
        QCOMPARE(edit->text(), QStringLiteral("2000.00")); // only digits and "."
    }

    void meterSelectionAcceptAndCancel()
    {
        TestEnvironment env;
        MeterSelectionWindow dialog;
        MonitorChannelSettings s;
        s.meterType = 1;
        // A colour index past the list's end is expected to select its last colour.
        s.ledColour = 7; // shown as the last colour
        s.timeSpan = 40;
        dialog.setChannel(3, s);
        QVERIFY(dialog.findChild<QRadioButton *>("MeterType1")->isChecked());
        // A stored time span of 40 is expected to select index 26 of the TimeSpan list.
        QCOMPARE(dialog.findChild<QComboBox *>("TimeSpan")->currentIndex(), 26);
        auto *trace = dialog.findChild<QComboBox *>("TraceColor");
        trace->setCurrentIndex(2);
        dialog.TraceColourChange(2); // choosing a trend colour picks the trend meter
        QVERIFY(dialog.findChild<QRadioButton *>("MeterType4")->isChecked());
        // Accept copies the dialog's current choices, the trend meter and trace colour 2, into
        // choices().
        dialog.AcceptClick();
        QCOMPARE(dialog.choices().meterType, 4);
        QCOMPARE(dialog.choices().traceColour, 2);

        // A second dialog with the same settings, used to check that Cancel discards edits.
        MeterSelectionWindow again;
        again.setChannel(3, s);
        again.findChild<QRadioButton *>("MeterType2")->setChecked(true);
        // Cancel drops the radio change, so choices() still carries the meter type 1 given to
        // setChannel.
        again.CancelClick();
        QCOMPARE(again.choices().meterType, 1);
    }

    void exitWhilePollingClosesAfterTheLoop()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        // A simulated link with one drive. goOnline must succeed, or polling would have nothing to
        // talk to.
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        MonitorWindow panel({});
        panel.show();
        // Picks a signal so the polling loop has a value to read.
        panel.findChild<QComboBox *>("Signal1")->setCurrentIndex(2);
        // StartBClick blocks inside its loop. This timer fires about 150 ms into the loop and
        // presses Exit from there.
        QTimer::singleShot(150, &panel, [&] {
            QVERIFY(panel.engine().running());
            panel.ExitButtonClick();
        });
        panel.StartBClick();
        // Once StartBClick returns, the loop has stopped and the deferred close has hidden the
        // window.
        QVERIFY(!panel.engine().running());
        QVERIFY(!panel.isVisible());
        // The request count at closing time. After a further 50 ms of event processing it must be
        // unchanged.
        const qsizetype sent = sim.network.requestLog().size();
        QVERIFY(sent >= 4); // at least the start reads
        QTest::qWait(50);
        QCOMPARE(sim.network.requestLog().size(), sent); // nothing after closing
        VERIFY_PROMPTS_DONE(prompts);
    }

    void scanWaitsForTheLoopToEnd()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        bool scanned = false;
        // Both flags start true, so a hook that never runs, or runs in the wrong moment, fails the
        // checks below.
        bool scannedMidRequest = true;
        bool scannedWhilePolling = true;
        // Hooks replace the panel's network scan with a lambda that records the link and loop
        // state at the moment the scan starts.
        MonitorWindow::Hooks hooks;
        // The hook captures this pointer by reference. It is set right after construction, before
        // any scan can run.
        MonitorWindow *panelPointer = nullptr;
        hooks.scanNetwork = [&] {
            scanned = true;
            // Tells whether a request was in progress when the scan began.
            scannedMidRequest = modbusMaster().InTransaction();
            scannedWhilePolling = panelPointer->engine().running();
        };
        MonitorWindow panel(hooks);
        panelPointer = &panel;
        panel.show();
        panel.findChild<QComboBox *>("Signal1")->setCurrentIndex(2);
        // Pressed while the loop runs inside Start.
        QTimer::singleShot(150, &panel, [&] { panel.ScanNetwClick(); });
        // Returns once the loop has ended. The queued scan runs only after that.
        panel.StartBClick();
        QVERIFY(scanned);
        QVERIFY(!scannedMidRequest);
        QVERIFY(!scannedWhilePolling);
        // After the scan the panel is ready to poll again: Start is enabled and Stop is not.
        QVERIFY(panel.command("StartB")->isEnabled());
        QVERIFY(!panel.command("STOPB")->isEnabled());
        // V1 still shows the value polled before the scan.
        QVERIFY(!panel.findChild<QLabel *>("V1")->text().isEmpty());
        panel.close();
        QVERIFY(!panel.isVisible());
        VERIFY_PROMPTS_DONE(prompts);
    }
    void printReportFromTheMenu()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        // Project fields that the report prints in its header, and that the checks below look for.
        projectInfo().ProjectName = QStringLiteral("Pump Station 7");
        projectInfo().UserName = QStringLiteral("K. Lindqvist");
        projectInfo().Info[0] = QStringLiteral("Booster pump commissioning");
        ScriptedPrompter prompts;
        MonitorWindow panel({});
        panel.show();
        panel.findChild<QComboBox *>("Signal1")->setCurrentIndex(2); // Output Frequency
        panel.findChild<QComboBox *>("Signal2")->setCurrentIndex(4); // DC Bus Voltage
        // Polling long enough for the displays to show the values read.
        QTimer::singleShot(300, &panel, [&] { panel.STOPBClick(); });
        panel.StartBClick();
        const QString v2 = panel.findChild<QLabel *>("V2")->text();
        QVERIFY2(v2.toDouble() > 100, qPrintable(v2)); // the simulated DC bus
        const QString unit2 = panel.findChild<QLabel *>("Unit2")->text();
        QVERIFY(!unit2.isEmpty());
        auto *chart = panel.findChild<StripChart *>("PIDCHART");
        // Fills trace 0 with 50 points spread across the x range. For example, i = 0 gives the x
        // minimum with y 20, and i = 49 gives 98% of the range with y 69.
        for (int i = 0; i < 50; ++i)
            chart->append(0, chart->xMinimum() + (chart->xMaximum() - chart->xMinimum()) * i / 50.0, 20 + i);

        // Captions are given as the user sees them, with "&" on the menu title.
        QAction *print = menuEntry(panel, QStringLiteral("&Setup"), QStringLiteral("Print report"));
        QVERIFY(print);
        QVERIFY(print->isEnabled());
        const QString pdf = env.path(QStringLiteral("report.pdf"));
        bool previewSeen = false;
        // trigger() opens the preview in its own modal loop. A zero-delay shot runs from inside
        // that loop, where the preview is the active modal widget.
        QTimer::singleShot(0, &panel, [&] {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            QVERIFY(preview);
            previewSeen = true;
            // Printing from the preview, into a PDF file.
            preview->printer()->setOutputFormat(QPrinter::PdfFormat);
            preview->printer()->setOutputFileName(pdf);
            preview->findChild<QPrintPreviewWidget *>()->print();
            // Closes the preview so that trigger() can return.
            preview->accept();
        });
        print->trigger();
        // Proves the preview opened and the lambda ran.
        QVERIFY(previewSeen);
        const QString text = pdfText(pdf);
        // The value and unit are compared as the panel's labels showed them, so the report must
        // print the same text.
        for (const QString &expected :
             {QStringLiteral("Monitor Report"), QStringLiteral("Pump Station 7"), QStringLiteral("K. Lindqvist"),
              QStringLiteral("Booster pump commissioning"), QStringLiteral("ONLINE"),
              QStringLiteral("Output Frequency"), QStringLiteral("DC Bus Voltage"), v2 + QLatin1Char(' ') + unit2,
              QStringLiteral("<No Network>"), QStringLiteral("P-Gain:"), QStringLiteral("PID Chart"),
              // Drawn from the chart itself: its title and axis title are text on the page.
              QStringLiteral("PID Signal Trender")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in:\n") + text));
        // The chart went into the page in memory, not through a picture file.
        for (const QString &folder : {QDir::tempPath(), appState().TempFolder})
            QVERIFY(QDir(folder).entryList({QStringLiteral("PIDCHART*")}, QDir::Files).isEmpty());
        panel.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void printReportOfflineIsDisabled()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        appState().PanelOffline = true;
        ScriptedPrompter prompts;
        MonitorWindow panel({});
        panel.show();
        // Offline, the report entry stays disabled. The result is dereferenced directly, so a
        // missing entry crashes the test.
        QVERIFY(!menuEntry(panel, QStringLiteral("&Setup"), QStringLiteral("Print report"))->isEnabled());
        panel.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void printPidGraphOntoTheChosenPrinter()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        appState().PanelOffline = true;
        ScriptedPrompter prompts;
        MonitorWindow panel({});
        panel.show();
        auto *chart = panel.findChild<StripChart *>("PIDCHART");
        for (int i = 0; i < 50; ++i)
            chart->append(1, chart->xMinimum() + (chart->xMaximum() - chart->xMinimum()) * i / 50.0, 50);
        const QString pdf = env.path(QStringLiteral("pid.pdf"));
        // The panel's own printer is sent into a PDF file, so the action prints there.
        panel.printer().setOutputFormat(QPrinter::PdfFormat);
        panel.printer().setOutputFileName(pdf);
        QAction *print = menuEntry(panel, QStringLiteral("&PID Operation"), QStringLiteral("Print PID Graph"));
        QVERIFY(print);
        print->trigger(); // a printer is chosen: straight onto it, no dialog
        const QString text = pdfText(pdf);
        // Both strings come from the chart drawn on the page: its title and the axis title "Time".
        QVERIFY2(text.contains(QStringLiteral("PID Signal Trender")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Time")));
        panel.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void printPidGraphWithoutPrinterAsksForOne()
    {
        // The warning only comes when no printer exists, so a machine with printers skips this
        // test.
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("a printer is installed here; the question only comes without one");
        TestEnvironment env(TestEnvironment::BuiltTables);
        appState().PanelOffline = true;
        ScriptedPrompter prompts;
        MonitorWindow panel({});
        panel.show();
        // The exact warning text, "\r" included, is answered with Ok by the scripted prompter.
        prompts.expect(QStringLiteral("The printer you are trying to use is currently not available.\rSelect "
                                      "available printer in next the window and press \"Print\" button again."),
                       Ok, PromptKind::Warning);
        bool dialogSeen = false;
        // After the warning, a print dialog opens modally. A zero-delay shot finds it and rejects
        // it, so trigger() returns.
        QTimer::singleShot(0, &panel, [&] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            dialogSeen = dialog != nullptr;
            if (dialog)
                dialog->reject();
        });
        menuEntry(panel, QStringLiteral("&PID Operation"), QStringLiteral("Print PID Graph"))->trigger();
        QVERIFY(dialogSeen);
        VERIFY_PROMPTS_DONE(prompts);
        // Closed only after the prompt check, which needs nothing from the window.
        panel.close();
    }

    void barLayoutIsKept()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        ScriptedPrompter prompts;
        {
            MonitorWindow panel({});
            panel.show();
            // The toolbars live in a QMainWindow that barArea() returns, not in the panel itself.
            QMainWindow *bars = panel.barArea();
            auto *bar = bars->findChild<QToolBar *>("MonitorMenu");
            QCOMPARE(bars->toolBarArea(bar), Qt::TopToolBarArea);
            QVERIFY(bar->isVisible());
            QVERIFY(panel.findChild<QWidget *>("PIDCHART")->isVisible());
            // The user drags the bar to the left edge.
            bars->addToolBar(Qt::LeftToolBarArea, bar);
            panel.close();
        }
        // Closing saved the layout as a non-empty State string under Layout.
        QVERIFY(!SettingsStore(QString::fromLatin1(kMonitorMenuPath))
                     .ReadString(QStringLiteral("Layout"), QStringLiteral("State"), QString())
                     .isEmpty());
        {
            MonitorWindow panel({});
            panel.show();
            auto *bar = panel.barArea()->findChild<QToolBar *>("MonitorMenu");
            // The second panel restores the bar where the first one left it.
            QCOMPARE(panel.barArea()->toolBarArea(bar), Qt::LeftToolBarArea);
            // And hidden stays hidden.
            bar->hide();
            panel.close();
        }
        MonitorWindow panel({});
        panel.show();
        // A bar hidden at close stays hidden in the next panel.
        QVERIFY(!panel.barArea()->findChild<QToolBar *>("MonitorMenu")->isVisible());
        panel.close();
        VERIFY_PROMPTS_DONE(prompts);
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test,
// in declaration order.
QTEST_MAIN(TestMonitorWindow)
#include "tst_monitorwindow.moc"
