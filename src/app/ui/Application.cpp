#include "Application.h"

#include "GuiServices.h"
#include "LOADING.h"
#include "MainForm.h"
#include "Theme.h"
#include "app/AppState.h"
#include "app/Startup.h"
#include "app/TReg.h"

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
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            BDVEXEP(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            BDVEXEP(QStringLiteral("Unknown exception"));
        }
        return false;
    }
};

std::function<void(const QString &)> &unhandledExceptionHandler()
{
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

int runQzLink(int argc, char *argv[])
{
    QzApplication app(argc, argv);
    initQzResources();
    QApplication::setApplicationName(QStringLiteral("QZ Link"));
    QApplication::setOrganizationName(QStringLiteral("ZAVO"));
    QApplication::setApplicationVersion(QString::fromLatin1(kProgramVersion));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    applyTheme(app);

    installGuiServices();
    InitialiseProgramState();
    AppState &st = appState();

    QStringList args = QApplication::arguments();
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
    Q_UNUSED(demo) // the simulated drive network hooks in here

    auto *splash = new TLOADING(args); // computes StartupFileName
    splash->showNow();
    QApplication::setApplicationDisplayName(QString::fromLatin1(kAppTitle));

    TMainForm mainForm;
    delete splash;
    st.AppRunning = true;
    mainForm.show();
    return QApplication::exec();
}
