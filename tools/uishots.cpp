// Renders the program's windows to PNG files for review:
//   QT_QPA_PLATFORM=offscreen build/tools/uishots OUTDIR
// Uses a throw-away settings file, never the user's.

#include "app/AppState.h"
#include "app/Startup.h"
#include "app/TReg.h"
#include "app/ui/AboutBox.h"
#include "app/ui/Application.h"
#include "app/ui/MainForm.h"
#include "app/ui/PSetup.h"
#include "app/ui/Theme.h"
#include "app/ui/Warning.h"
#include "app/ui/Welc.h"
#include "app/ui/WinV.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>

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

    TMainForm form;
    form.show();
    QApplication::processEvents();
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
    return 0;
}
