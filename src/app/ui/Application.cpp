/*
 * Starts the program and owns the top-level exception path. A QApplication subclass turns any
 * exception escaping event delivery into BDVEXEP. Start-up registers the resources, names and
 * icon, applies the theme and GUI services, then builds the state, the optional demo simulator,
 * the splash and the main window before the event loop. BDVEXEP reports through a replaceable
 * handler kept in a function-local static; with none installed it clears AppRunning, shows the
 * message and ends the process.
 */
#include "Application.h"

#include "MainWindow.h"
#include "SplashWindow.h"
#include "app/Startup.h"
#include "base/AppState.h"
#include "base/SettingsStore.h"
#include "base/ui/GuiServices.h"
#include "base/ui/Theme.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

#include <exception>

namespace {

// Every exception that reaches the top ends the program with its message.
class QzApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            // Exceptions thrown by any event handler or slot run during delivery are caught here.
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            BDVEXEP(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            BDVEXEP(QStringLiteral("Unknown exception"));
        }
        // Reached only when an installed handler returns instead of ending the process.
        return false;
    }
};

std::function<void(const QString &)> &unhandledExceptionHandler()
{
    // A function-local static, so it exists before any caller sets it; it stays empty until
    // setUnhandledExceptionHandler is called.
    static std::function<void(const QString &)> handler;
    return handler;
}

} // namespace

void setUnhandledExceptionHandler(std::function<void(const QString &)> handler)
{
    unhandledExceptionHandler() = std::move(handler);
}

void BDVEXEP(const QString &message)
{
    if (unhandledExceptionHandler()) {
        unhandledExceptionHandler()(message);
        return;
    }
    // Without a handler, AppRunning is cleared before the message box.
    appState().AppRunning = false;
    QMessageBox::critical(nullptr, QString::fromLatin1(kAppTitle),
                          QStringLiteral("EXCEPTION ERROR : ") + message + QStringLiteral(" Program Aborted!"));
    std::_Exit(1);
}

void initQzResources()
{
    // The pictures live in a static library; register them explicitly.
    Q_INIT_RESOURCE(resources);
}

void nameApplication()
{
    QApplication::setApplicationName(QStringLiteral("QZ Link"));
    QApplication::setOrganizationName(QStringLiteral("ZAVO"));
    QApplication::setApplicationVersion(QString::fromLatin1(kProgramVersion));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    // Ties the windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("qzlink"));
}

static int startAndRun(const DemoStarter &startDemo);

int runQzLink(int argc, char *argv[], const DemoStarter &startDemo)
{
    QzApplication app(argc, argv);
    initQzResources();
    nameApplication();
    applyTheme(app);

    installGuiServices();
    // Exceptions thrown during start-up, before the event loop, are caught here; 1 is returned
    // only if the handler returns.
    try {
        return startAndRun(startDemo);
    } catch (const std::exception &e) {
        BDVEXEP(QString::fromLocal8Bit(e.what()));
    }
    return 1;
}

// Start-up steps 1 to 5 and the message loop.
static int startAndRun(const DemoStarter &startDemo)
{
    InitialiseProgramState();
    AppState &st = appState();

    QStringList args = QApplication::arguments();
    // --demo is removed, so the splash window gets the remaining arguments without it.
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    // Held until exec returns, so the simulated drives run for the whole session.
    std::shared_ptr<void> demoNetwork;
    if (demo && startDemo)
        demoNetwork = startDemo();

    auto *splash = new SplashWindow(args); // computes StartupFileName
    splash->showNow();

    // The main window is built while the splash is still shown, and the splash is deleted only
    // afterwards.
    MainWindow mainForm;
    delete splash;
    st.AppRunning = true;
    mainForm.show();
    return QApplication::exec();
}
