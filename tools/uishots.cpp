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
#include "groups/ui/GroupWindow.h"
#include "groups/ui/QuickSetupWindow.h"
#include "sim/SimulatedNetwork.h"
#include "transfer/TransferProgress.h"
#include "transfer/ui/BackupQuestionWindow.h"
#include "transfer/ui/CommErrorPrompt.h"
#include "transfer/ui/DriveSelectionWindow.h"
#include "transfer/ui/InitialiseDriveWindow.h"
#include "transfer/ui/ProjectInformationWindow.h"
#include "transfer/ui/TransferProgressWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

static void save(QWidget *w, const QString &dir, const QString &name)
{
    w->show();
    QApplication::processEvents();
    w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    w->hide();
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    initQzResources();
    applyTheme(app);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/uishots");
    QDir().mkpath(out);
    QTemporaryDir settings;
    TReg::setStorageFile(settings.filePath(QStringLiteral("settings.ini")));
    InitialiseProgramState();
    // No welcome window or start-up questions popping up between the shots.
    TReg prg(QString::fromLatin1(kSetupPath));
    prg.WriteBool(QStringLiteral("PRG"), QStringLiteral("QZ1PNDR"), false);
    prg.WriteBool(QStringLiteral("PRG"), QStringLiteral("L4"), false);

    TMainForm form;
    form.show();
    QApplication::processEvents();
    for (QTimer *t : form.findChildren<QTimer *>())
        t->stop();
    appState().FirstRun = true;
    save(&form, out, QStringLiteral("main"));

    TPSetup *setup = form.setupWindow();
    setup->show();
    for (int i = 0; i < 4; ++i) {
        save(setup, out, QStringLiteral("setup-page%1").arg(i + 1));
        setup->show();
        setup->NextStepButtonClick();
    }
    setup->hide();
    save(form.welcomeWindow(), out, QStringLiteral("welcome"));
    save(form.warningWindow(), out, QStringLiteral("warning"));
    save(form.recognitionWindow(), out, QStringLiteral("recognition"));
    TAboutBox about;
    save(&about, out, QStringLiteral("about"));

    TSerialSetup *setupComm = form.serialSetupWindow();
    save(setupComm, out, QStringLiteral("comm-serial"));
    setupComm->show();
    setupComm->findChild<QTabWidget *>(QStringLiteral("PageControl"))->setCurrentIndex(1);
    save(setupComm, out, QStringLiteral("comm-ethernet"));

    save(form.driveSelectionWindow(), out, QStringLiteral("drive-selection"));
    TINITMODE init;
    save(&init, out, QStringLiteral("initialise"));
    TUserInformation info;
    save(&info, out, QStringLiteral("project-info"));
    TBackupView backup;
    save(&backup, out, QStringLiteral("backup-question"));

    TERRFORM err;
    err.findChild<QLabel *>(QStringLiteral("ErrMes2"))->setText(QStringLiteral("QZ failed to respond."));
    save(&err, out, QStringLiteral("error-prompt"));
    TStatusWin status;
    SetStatusMinMax(0, 7);
    SetInfo(QStringLiteral("Receiving Data from the QZ"));
    SetBar(3, QStringLiteral("F03 Deceleration Time"), QStringLiteral("5.0 s"));
    save(&status, out, QStringLiteral("progress"));

    appState().AppRunning = true;
    prepare_group_window(form.basicGroupWindow(), 7, 0);
    save(form.basicGroupWindow(), out, QStringLiteral("group-basic"));
    prepare_group_window(form.basicGroupWindow(), -1, 5);
    save(form.basicGroupWindow(), out, QStringLiteral("group-basic-motor"));
    prepare_group_window(form.advancedGroupWindow(), -1, 2);
    save(form.advancedGroupWindow(), out, QStringLiteral("group-advanced"));
    TQSetupSelection quickSelection;
    save(&quickSelection, out, QStringLiteral("quick-selection"));
    TQuickSetup quick;
    for (int step : {0, 1, 2, 3, 5}) {
        quick.show();
        quick.pages()->setCurrentIndex(step);
        QApplication::processEvents();
        quick.grab().save(out + QStringLiteral("/quick-step%1.png").arg(step + 1));
    }
    quick.hide();

    // On line to the simulated drives, then a scan.
    sim::SimulatedNetwork demo;
    if (demo.startDemo()) {
        TKelModbus_Settings m;
        InitSettings(m);
        m.Medium = KelMedium::Tcp;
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
        TNETWSCAN scan(form.networkTreeModel(), &form);
        scan.exec();
        auto *combo = form.findChild<QComboBox *>(QStringLiteral("Network"));
        form.selectNetworkItem(QStringLiteral("002: Monitors"));
        save(&form, out, QStringLiteral("main-online"));
        form.show();
        combo->showPopup();
        QApplication::processEvents();
        if (QWidget *popup = combo->view()->window())
            popup->grab().save(out + QStringLiteral("/network-tree.png"));
        combo->hidePopup();
        TNWT pick(TNWT::PickNode, &form);
        save(&pick, out, QStringLiteral("node-picker"));
        GoOffline();
    }
    return 0;
}
