#include "Application.h"

#include "GuiServices.h"
#include "LOADING.h"
#include "MainForm.h"
#include "Theme.h"
#include "app/AppState.h"
#include "app/Startup.h"
#include "app/TReg.h"
#include "comm/CommSettings.h"
#ifdef QZ_HAVE_SIM
#include "sim/SimulatedNetwork.h"
#endif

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

#ifdef QZ_HAVE_SIM
// Simulated drives in this process, reached over loopback Modbus TCP; the
// settings hold for this run only and never touch a real port.
static void startDemoNetwork(sim::SimulatedNetwork &network)
{
    QString error;
    if (!network.startDemo(&error)) {
        qWarning("Simulated drives did not start: %s", qPrintable(error));
        return;
    }
    CommSettings s = LoadCommSettings();
    s.Medium = 1;
    s.TcpProtocol = 0;
    s.TcpHost = network.host();
    s.TcpPort = network.port();
    s.EthernetMultiDrop = true;
    s.TcpRequestDelay = 0;
    s.TcpResponseTimeout = 5;
    s.Address = 1;
    setDemoCommSettings(s);
}
#endif

static int startAndRun();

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
    try {
        return startAndRun();
    } catch (const std::exception &e) {
        BDVEXEP(QString::fromLocal8Bit(e.what()));
    }
    return 1;
}

// Start-up steps 1 to 5 and the message loop.
static int startAndRun()
{
    InitialiseProgramState();
    AppState &st = appState();

    QStringList args = QApplication::arguments();
    const bool demo = args.removeAll(QStringLiteral("--demo")) > 0;
#ifdef QZ_HAVE_SIM
    sim::SimulatedNetwork demoNetwork;
    if (demo)
        startDemoNetwork(demoNetwork);
#else
    Q_UNUSED(demo)
#endif

    auto *splash = new TLOADING(args); // computes StartupFileName
    splash->showNow();
    QApplication::setApplicationDisplayName(QString::fromLatin1(kAppTitle));

    TMainForm mainForm;
    delete splash;
    st.AppRunning = true;
    mainForm.show();
    return QApplication::exec();
}
