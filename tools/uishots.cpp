// Renders the program's windows to PNG files for review:
//   QT_QPA_PLATFORM=offscreen build/tools/uishots OUTDIR
// Uses a throw-away settings file, never the user's.

#include "app/Startup.h"
#include "app/ui/AboutWindow.h"
#include "app/ui/Application.h"
#include "app/ui/DriveRecognitionWindow.h"
#include "app/ui/KeypadWarningWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ProgramSetupWindow.h"
#include "app/ui/WelcomeWindow.h"
#include "base/AppState.h"
#include "base/ProgramOptions.h"
#include "base/SettingsStore.h"
#include "base/ui/Theme.h"
#include "comm/DriveAccess.h"
#include "comm/ui/CommunicationSetupWindow.h"
#include "comm/ui/NetworkScanWindow.h"
#include "comm/ui/NetworkTreeWindow.h"
#include "diagnostics/ui/StatusWindow.h"
#include "groups/ui/AdvancedGroupWindow.h"
#include "groups/ui/BasicGroupWindow.h"
#include "groups/ui/QuickSetupSelectionWindow.h"
#include "groups/ui/QuickSetupWindow.h"
#include "keypad/ui/KeypadWindow.h"
#include "monitor/MonitorSettings.h"
#include "monitor/ui/MeterSelectionWindow.h"
#include "monitor/ui/MonitorWindow.h"
#include "monitor/ui/ScaleWindow.h"
#include "sim/SimulatedNetwork.h"
#include "transfer/TransferProgress.h"
#include "transfer/ui/BackupQuestionWindow.h"
#include "transfer/ui/CommErrorPrompt.h"
#include "transfer/ui/DriveSelectionWindow.h"
#include "transfer/ui/InitialiseDriveWindow.h"
#include "transfer/ui/ProjectInformationWindow.h"
#include "transfer/ui/TransferProgressWindow.h"
#include "trend/ui/TrendWindow.h"
#include "update/UpdateSettings.h"
#include "update/ui/UpdateAvailableDialog.h"
#include "visual/ui/TerminalDialog.h"
#include "visual/ui/TerminalPicture.h"
#include "visual/ui/VisualSetupWindow.h"
#include "widgets/StripChart.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

// Lets timers (demonstration, frame refresh) run for a while.
static void runFor(int ms)
{
    // Waits in 10 ms slices, handling pending events (timer ticks included) before each sleep, so
    // timers keep firing while the tool waits. For example, runFor(2000) makes 200 passes. Zero or
    // a negative ms returns at once.
    for (int waited = 0; waited < ms; waited += 10) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
}

// Shows the widget, lets pending events settle, grabs it into DIR/NAME.png and hides it again. A
// window that must stay visible for a later step has to be shown again by the caller, as the setup
// and communication windows are below.
static void save(QWidget *w, const QString &dir, const QString &name)
{
    w->show();
    QApplication::processEvents();
    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    w->hide();
}

int main(int argc, char *argv[])
{
    // The QApplication has to exist before resources, the theme or any widget are touched.
    QApplication app(argc, argv);
    initQzResources();
    applyTheme(app);
    // With no argument the shots go to /tmp/uishots. mkpath creates any missing parent folders and
    // succeeds if the folder already exists.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/uishots");
    QDir().mkpath(out);
    // The temporary directory lives until main returns, so the settings file inside it stays
    // usable for every shot. It is deleted along with the directory afterwards.
    QTemporaryDir settings;
    // The storage file is redirected before InitialiseProgramState and before the writes below, so
    // all of them land in the throw-away file.
    SettingsStore::setStorageFile(settings.filePath(QStringLiteral("settings.ini")));
    InitialiseProgramState();
    // No welcome window or start-up questions popping up between the shots.
    SettingsStore prg(QString::fromLatin1(kSetupPath));
    prg.WriteBool(QStringLiteral("PRG"), QStringLiteral("QZ1PNDR"), false);
    prg.WriteBool(QStringLiteral("PRG"), QStringLiteral("L4"), false);
    SaveFirstStartId(prg, kFirstStartMarker);

    MainWindow form;
    form.show();
    QApplication::processEvents();
    // Runs after one event pass and stops every timer the main window owns, recursively through
    // its children. Nothing the window schedules can then change it between shots.
    for (QTimer *t : form.findChildren<QTimer *>())
        t->stop();
    appState().FirstRun = true;
    save(&form, out, QStringLiteral("main"));

    ProgramSetupWindow *setup = form.setupWindow();
    setup->show();
    // Each pass saves the current page as setup-page1 to setup-page4. It shows the window again,
    // because save hid it, and then NextStepButtonClick advances the page. The window is hidden
    // once the loop ends.
    for (int i = 0; i < 4; ++i) {
        save(setup, out, QStringLiteral("setup-page%1").arg(i + 1));
        setup->show();
        setup->NextStepButtonClick();
    }
    setup->hide();
    save(form.welcomeWindow(), out, QStringLiteral("welcome"));
    save(form.warningWindow(), out, QStringLiteral("warning"));
    save(form.recognitionWindow(), out, QStringLiteral("recognition"));
    AboutWindow about;
    save(&about, out, QStringLiteral("about"));
    // The update dialog is found among the main window's children. Its stacked pages are walked by
    // index and named from the list. The list's nine names must therefore follow the page order of
    // cxUpdatePageControl, indexes 0 to 8.
    auto *update = form.findChild<UpdateAvailableDialog *>();
    auto *updatePages = update->findChild<QStackedWidget *>(QStringLiteral("cxUpdatePageControl"));
    const QStringList updatePageNames = {
        QStringLiteral("first-start"), QStringLiteral("check"),   QStringLiteral("available"),
        QStringLiteral("whats-new"),   QStringLiteral("licence"), QStringLiteral("files"),
        QStringLiteral("download"),    QStringLiteral("restart"), QStringLiteral("proxy")};
    for (int i = 0; i < updatePageNames.size(); ++i) {
        updatePages->setCurrentIndex(i);
        save(update, out, QStringLiteral("update-") + updatePageNames[i]);
    }

    CommunicationSetupWindow *setupComm = form.serialSetupWindow();
    save(setupComm, out, QStringLiteral("comm-serial"));
    // save hid the window, so it is shown again before switching PageControl to its second tab
    // (index 1), which is saved as the Ethernet view.
    setupComm->show();
    setupComm->findChild<QTabWidget *>(QStringLiteral("PageControl"))->setCurrentIndex(1);
    save(setupComm, out, QStringLiteral("comm-ethernet"));

    save(form.driveSelectionWindow(), out, QStringLiteral("drive-selection"));
    InitialiseDriveWindow init;
    save(&init, out, QStringLiteral("initialise"));
    ProjectInformationWindow info;
    save(&info, out, QStringLiteral("project-info"));
    BackupQuestionWindow backup;
    save(&backup, out, QStringLiteral("backup-question"));

    CommErrorPrompt err;
    // The message label gets sample text so the prompt is not captured empty.
    err.findChild<QLabel *>(QStringLiteral("ErrMes2"))->setText(QStringLiteral("QZ failed to respond."));
    save(&err, out, QStringLiteral("error-prompt"));
    TransferProgressWindow status;
    // The progress window is filled through free functions rather than its own methods: a 0 to 7
    // range, position 3, an info line, and a parameter name with its value.
    SetStatusMinMax(0, 7);
    SetInfo(QStringLiteral("Receiving Data from the QZ"));
    SetBar(3, QStringLiteral("F03 Deceleration Time"), QStringLiteral("5.0 s"));
    save(&status, out, QStringLiteral("progress"));

    appState().AppRunning = true;
    // The same basic group window is prepared twice with different arguments, giving two shots,
    // group-basic and group-basic-motor.
    prepare_group_window(form.basicGroupWindow(), 7, 0);
    save(form.basicGroupWindow(), out, QStringLiteral("group-basic"));
    prepare_group_window(form.basicGroupWindow(), -1, 5);
    save(form.basicGroupWindow(), out, QStringLiteral("group-basic-motor"));
    prepare_group_window(form.advancedGroupWindow(), -1, 2);
    save(form.advancedGroupWindow(), out, QStringLiteral("group-advanced"));
    QuickSetupSelectionWindow quickSelection;
    save(&quickSelection, out, QStringLiteral("quick-selection"));
    QuickSetupWindow quick;
    // Steps are chosen by page index, and index 4 is skipped. Files are numbered step+1, which
    // gives quick-step1 to quick-step4 and quick-step6. The grab bypasses save, so the window
    // stays shown between steps and is hidden once after the loop.
    for (int step : {0, 1, 2, 3, 5}) {
        quick.show();
        quick.pages()->setCurrentIndex(step);
        QApplication::processEvents();
        quick.grab().save(out + QStringLiteral("/quick-step%1.png").arg(step + 1));
    }
    quick.hide();
    MeterSelectionWindow meters;
    meters.setChannel(1, MonitorChannelSettings{});
    save(&meters, out, QStringLiteral("meter-selection"));
    ScaleWindow scale;
    scale.setChannel(2, 100, true);
    save(&scale, out, QStringLiteral("scale"));
    {
        // The hook lets the visual setup window run main-window commands by name through
        // form.command. The enclosing block destroys the window and its dialog before the monitor
        // shots.
        VisualSetupWindow::Hooks hooks;
        hooks.mainCommand = [&form](const QString &name) { return form.command(name); };
        VisualSetupWindow visual(hooks, &form);
        visual.resize(1000, 700);
        save(&visual, out, QStringLiteral("visual-setup"));
        // The hover highlight and the hint as the user sees them.
        visual.show();
        QApplication::processEvents();
        // WA_UnderMouse is set by hand because no real pointer moves over the button here. It is
        // cleared after the grab so the larger shot shows no hover. If the picture has no S1
        // terminal, the hover shot is skipped.
        if (TerminalButton *s1 = visual.picture()->terminal(QStringLiteral("S1"))) {
            s1->setAttribute(Qt::WA_UnderMouse);
            s1->update();
            QApplication::processEvents();
            visual.grab().save(out + QStringLiteral("/visual-setup-hover.png"));
            s1->setAttribute(Qt::WA_UnderMouse, false);
        }
        visual.resize(1400, 900);
        save(&visual, out, QStringLiteral("visual-setup-large"));
        TerminalDialog *dialog = visual.terminalDialog();
        // The terminal dialog is filled from S1's definition and from what S1 is programmed for,
        // so it shows real content.
        const TerminalDefinition &s1 = terminalDefinition(TerminalId::S1);
        dialog->setTerminal(QString::fromLatin1(s1.title), QString::fromLatin1(s1.description),
                            TerminalProgrammedFor(TerminalId::S1), true);
        save(dialog, out, QStringLiteral("visual-terminal-dialog"));
    }
    // PanelOffline is held true only while the monitor and status windows run their
    // demonstrations. It is reset afterwards.
    appState().PanelOffline = true;
    MonitorWindow demoPanel({});
    demoPanel.show();
    // DemoModeClick is called once to start the demonstration and once more after the shot. runFor
    // gives its timers 2 s to draw values.
    demoPanel.DemoModeClick();
    runFor(2000);
    save(&demoPanel, out, QStringLiteral("monitor-demo"));
    demoPanel.DemoModeClick();
    demoPanel.close();
    StatusWindow diagnostics({});
    diagnostics.show();
    diagnostics.DemoModeClick();
    runFor(300);
    save(&diagnostics, out, QStringLiteral("status-demo"));
    // BitBtn3Click switches the status window to the view saved as status-demo-analog.
    diagnostics.BitBtn3Click();
    save(&diagnostics, out, QStringLiteral("status-demo-analog"));
    diagnostics.close();
    appState().PanelOffline = false;
    {
        // The trend recorder's demonstration, the cursor placed, and its pages.
        appState().TrendPlaybackOnly = true;
        TrendWindow trend;
        trend.resize(1000, 700);
        trend.show();
        trend.DemoModeClick();
        runFor(2500);
        trend.StopBClick();
        trend.CursorModeOn1Click();
        // The cursor is placed one third of the way across the x range. With a range of 0 to 90 it
        // lands at (0*2+90)/3 = 30. Timer1Timer is then called directly so its work runs before
        // the grab rather than on the next tick.
        trend.chart()->setCursorX((trend.chart()->xMinimum() * 2 + trend.chart()->xMaximum()) / 3);
        trend.Timer1Timer();
        // Grabbed while open: each showing starts again on a clear chart and its first page.
        auto grab = [&trend, &out](const QString &name) {
            QApplication::processEvents();
            trend.grab().save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
        };
        grab(QStringLiteral("trend-demo"));
        auto *pages = trend.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        const QStringList names{"trend-scaling", "trend-triggering", "trend-display", "trend-axis", "trend-tracing"};
        // Tabs from index 1 upward are named with names.at(i - 1). The list holds five names, so
        // the tab widget must have at most six pages.
        for (int i = 1; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            grab(names.at(i - 1));
        }
        trend.close();
        appState().TrendPlaybackOnly = false;
    }

    // On line to the simulated drives, then a scan.
    sim::SimulatedNetwork demo;
    // All the online shots depend on the simulated network starting. If it does not start, the
    // tool ends after the offline shots.
    if (demo.startDemo()) {
        // The link starts from the InitSettings defaults and then points over TCP at the
        // simulator's host and port. Short timeouts, a single retry and no transmit delay keep the
        // scan and the polling quick.
        ModbusMasterSettings m;
        InitSettings(m);
        m.Medium = LinkMedium::Tcp;
        m.Host = demo.host();
        m.Port = demo.port();
        m.TransmitDelay = 0;
        m.ResponseTimeout = 50;
        m.RetryDelay = 10;
        m.Retries = 1;
        GoOnline(m);
        appState().ConnectionKind = Connection::Network;
        programOptions().ScanNodeCount = 6;
        form.RefreshStatusPanels();
        form.setNetworkBarVisible(true);
        NetworkScanWindow scan(form.networkTreeModel(), &form);
        // The scan window shares the main window's network tree model. exec blocks until the scan
        // window closes, so the tree is filled before an item is selected below.
        scan.exec();
        auto *combo = form.findChild<QComboBox *>(QStringLiteral("Network"));
        form.selectNetworkItem(QStringLiteral("002: Monitors"));
        save(&form, out, QStringLiteral("main-online"));
        // save hid the main window, so it is shown again before the combo box opens. The popup is
        // its own top-level window, reached through view()->window().
        form.show();
        combo->showPopup();
        QApplication::processEvents();
        if (QWidget *popup = combo->view()->window())
            popup->grab().save(out + QStringLiteral("/network-tree.png"));
        combo->hidePopup();
        NetworkTreeWindow pick(NetworkTreeWindow::PickNode, &form);
        save(&pick, out, QStringLiteral("node-picker"));

        // Drive 1 runs up to 45 Hz; the panel watches it and drive 2.
        WriteDriveRegister(1, 4, 2);
        WriteDriveRegister(1, 5, 4);
        WriteDriveRegister(1, 231, 4500);
        WriteDriveRegister(1, 230, 1);
        // The meter choices are stored before MonitorWindow is constructed.
        SettingsStore mon(QString::fromLatin1(kMonitorSettingsPath));
        mon.WriteInteger(QStringLiteral("MENU"), QStringLiteral("MONITORMTR2"), 1);
        mon.WriteInteger(QStringLiteral("MENU"), QStringLiteral("MONITORMTR3"), 4);
        MonitorWindow panel({});
        panel.show();
        // Each pair sets one row's Signal and Node combo indexes. For example, row 1 gets signal
        // index 2 on node index 0, and rows 2 and 3 use node index 1.
        const QList<QPair<int, int>> picks{{2, 0}, {4, 1}, {5, 1}};
        for (int k = 0; k < 3; ++k) {
            panel.findChild<QComboBox *>(QStringLiteral("Signal%1").arg(k + 1))->setCurrentIndex(picks[k].first);
            panel.findChild<QComboBox *>(QStringLiteral("Node%1").arg(k + 1))->setCurrentIndex(picks[k].second);
        }
        // The shots are scheduled before StartBClick, which is followed straight by close. After 3
        // s the running panel is grabbed and all link traffic is dropped. 2.5 s later the stale
        // view is grabbed, the link is restored and STOPBClick is called. out is captured by
        // value, while panel and demo are captured by reference and stay alive until the end of
        // this block.
        QTimer::singleShot(3000, &panel, [&panel, &demo, out] {
            panel.grab().save(out + QStringLiteral("/monitor-online.png"));
            // The link cut: the panel marks its values stale.
            sim::FaultSettings silent;
            silent.dropPercent = 100;
            demo.setLinkFaults(silent);
            QTimer::singleShot(2500, &panel, [&panel, &demo, out] {
                panel.grab().save(out + QStringLiteral("/monitor-nolink.png"));
                demo.setLinkFaults(sim::FaultSettings{});
                panel.STOPBClick();
            });
        });
        panel.StartBClick();
        panel.close();

        // The keypad beside the running drive 1.
        KeypadWindow keypad({});
        keypad.showNonModal();
        // Gives the non-modal keypad 1.5 s of events to show drive 1's state before the grab.
        runFor(1500);
        save(&keypad, out, QStringLiteral("keypad-online"));
        keypad.close();
        // The link is closed before the simulated network is destroyed at the end of the block.
        GoOffline();
    }
    return 0;
}
