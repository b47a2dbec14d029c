/*
 * Sets up and tears down one command-line run: start() resets the program's shared state, points
 * the settings at a per-run file and builds the tables in the order the program uses at start-up;
 * goOnline() opens the link the request describes; the destructor goes offline and restores the
 * previous settings file. CliProgressView and CliFileChooser register themselves as the global
 * progress view and file chooser for as long as they live, standing in for the windows.
 * RequestCliStop sets a module-wide flag and the abort flags of the transfer, the scan and the
 * Modbus master, and driveFailureStatus reads that flag to report an interruption. RunQzCtl parses
 * the arguments, answers help and the update check without a session, and otherwise dispatches the
 * command.
 */
#include "CliSession.h"

#include "app/Startup.h"
#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/ProgramOptions.h"
#include "base/SettingsStore.h"
#include "comm/DriveAccess.h"
#include "comm/ModbusMaster.h"
#include "comm/NetworkScan.h"
#include "params/ParameterDatabase.h"
#include "sim/SimulatedNetwork.h"
#include "transfer/DriveSelection.h"
#include "transfer/ParameterFile.h"
#include "transfer/ParameterTransfer.h"
#include "transfer/ProjectInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

namespace {
// Shared by every session in the process; start() clears it, and stopFlag hands out its address.
bool g_stop = false;

// Short waits keep a scan of absent addresses quick; the windows' own
// defaults are meant for a person watching, not for a script.
constexpr int kTcpTimeoutMs = 500;
constexpr int kSerialTimeoutMs = 100;
constexpr int kDemoTimeoutMs = 50;
// Used only when the request gives 0 retries or fewer; kRetryDelayMs applies every time, because
// the request has no setting for it.
constexpr int kDefaultRetries = 3;
constexpr int kRetryDelayMs = 100;
} // namespace

// Only sets flags and waits for nothing; each running step ends when it notices its own flag.
void RequestCliStop()
{
    g_stop = true;
    TransferAbort() = true;
    networkState().ScanCancel = true;
    // Ends the wait of the request on the line now, not after its time-out
    // and every retry.
    modbusMaster().AbortRequested = true;
}

// The view stays registered as the global progress view until it is destroyed, when the destructor
// clears the line and unregisters it.
CliProgressView::CliProgressView(QTextStream &err, bool enabled) : m_err(err), m_enabled(enabled)
{
    setProgressView(this);
}

CliProgressView::~CliProgressView()
{
    clear();
    setProgressView(nullptr);
}

void CliProgressView::showBar(int percent, const QString &parameter, const QString &value)
{
    // The reset to 0 before the first parameter says nothing yet.
    if (parameter.isEmpty())
        return;
    // E.g. caption "Reading", 42, "P1.01" and "50.0" give "Reading  42% P1.01 50.0", with the
    // percent padded to width 3; trimmed drops the leading space when there is no caption.
    show(QStringLiteral("%1 %2% %3 %4").arg(m_caption).arg(percent, 3).arg(parameter, value).trimmed());
}

void CliProgressView::show(const QString &text)
{
    if (!m_enabled)
        return;
    // "\r\x1b[K" returns to the start of the line and erases it, so each text overwrites the last;
    // the text is cut to 100 characters.
    m_err << "\r\x1b[K" << text.left(100);
    m_err.flush();
    m_shown = true;
}

void CliProgressView::clear()
{
    // The erase is written only when something was shown, so a disabled or idle view writes
    // nothing.
    if (!m_enabled || !m_shown)
        return;
    m_err << "\r\x1b[K";
    m_err.flush();
    m_shown = false;
}

CliFileChooser::CliFileChooser()
{
    setFileChooser(this);
}

CliFileChooser::~CliFileChooser()
{
    setFileChooser(nullptr);
}

FileChoice CliFileChooser::chooseOpen(const FileDialogRequest &request)
{
    FileChoice c;
    // No callback, or an empty name, counts as a cancelled dialog.
    c.fileName = openName ? openName(request) : QString();
    c.accepted = !c.fileName.isEmpty();
    return c;
}

FileChoice CliFileChooser::chooseSave(const FileDialogRequest &request)
{
    FileChoice c;
    c.fileName = saveName ? saveName(request) : QString();
    c.accepted = !c.fileName.isEmpty();
    return c;
}

CliSession::CliSession(const CliRequest &request, const CliStreams &io)
    : m_request(request), m_out(io.out), m_err(io.err)
{
    CliPrompter::Policy policy;
    policy.answerYes = request.yes;
    policy.ignoreReadErrors = request.ignoreReadErrors;
    // check reports the file's faults itself, all of them.
    const bool check = request.command == CliCommand::Check;
    policy.continueOnFileErrors = check;
    // For check, the prompter gets no stream and goes on past file errors, so every fault reaches
    // the check's own report.
    m_prompter = std::make_unique<CliPrompter>(check ? nullptr : &m_err, policy);
    m_progress = std::make_unique<CliProgressView>(m_err, io.progress);
}

CliSession::~CliSession()
{
    // The link is closed and the master reset before the simulated drives stop; the settings file
    // is restored only if start() saved it, since a null name means start() returned before that
    // point.
    m_progress->clear();
    if (appState().LinkOpen)
        GoOffline();
    resetModbusMaster();
    if (m_demo)
        m_demo->stop();
    if (!m_previousSettingsFile.isNull())
        SettingsStore::setStorageFile(m_previousSettingsFile);
    m_out.flush();
    m_err.flush();
}

// Clears the progress line first so a result never lands inside it; print goes to standard output
// and message to standard error.
void CliSession::print(const QString &line)
{
    m_progress->clear();
    m_out << line << '\n';
    m_out.flush();
}

void CliSession::message(const QString &line)
{
    m_progress->clear();
    m_err << line << '\n';
    m_err.flush();
}

int CliSession::start()
{
    g_stop = false;
    QString settingsFile = m_request.settingsFile;
    // Without --settings, the file is qzctl.ini in the session's temporary folder, which
    // QTemporaryDir removes with the session, so each run starts from empty settings.
    if (settingsFile.isEmpty()) {
        if (!m_settingsDir.isValid()) {
            message(QStringLiteral("qzctl: no temporary folder for the settings"));
            return CliExit::File;
        }
        settingsFile = m_settingsDir.filePath(QStringLiteral("qzctl.ini"));
    }
    m_previousSettingsFile = SettingsStore::storageFile();
    SettingsStore::setStorageFile(settingsFile);

    const QString programFolder = m_request.programFolder.isEmpty()
                                      ? defaultProgramFolder()
                                      : QDir::cleanPath(QFileInfo(m_request.programFolder).absoluteFilePath());
    if (!QFileInfo(programFolder).isDir()) {
        message(QStringLiteral("qzctl: --program-folder: no folder \"%1\"").arg(m_request.programFolder));
        return CliExit::Usage;
    }

    // As the program starts: state and tables, then what the main window
    // reads when it is first shown.
    resetAppState();
    resetProgramOptions();
    resetDriveSelection();
    resetTransferState();
    // Clears the abort flags a previous stop may have left set.
    TransferAbort() = false;
    clearNetworkTable();
    networkState().ScanCancel = false;
    projectInfo().clear();
    eventLog().clear();
    resetModbusMaster();
    InstallDriveErrorHandler();

    AppState &st = appState();
    st.ProgramFolder = programFolder;
    st.TempFolder = defaultTempFolder();
    BuildBuiltInTables();
    LoadProgramOptions();
    SettingsStore reg{QString::fromLatin1(kSetupPath)};
    st.StandardSoftware = reg.ReadBool(QStringLiteral("PRG"), QStringLiteral("L1"), true);
    st.TransparentSoftware = reg.ReadBool(QStringLiteral("PRG"), QStringLiteral("L9"), false);
    // Index 1 only when L1 and L9 are both true; every other combination, including the defaults,
    // gives 0.
    st.FlashIndex = st.FlashNumber = (st.StandardSoftware && st.TransparentSoftware) ? 1 : 0;
    st.Modified = false;
    // The tables are rebuilt after the software flags and flash index are known, so they match
    // them.
    RebuildTablesForAppState();
    st.AppRunning = true;
    return CliExit::Success;
}

ModbusMasterSettings CliSession::linkSettings() const
{
    const CliLink &l = m_request.link;
    ModbusMasterSettings s;
    // InitSettings supplies the rest, and Options is then cleared; the default time-out is 500 ms
    // for TCP, 100 for serial and 50 for the simulated drives.
    InitSettings(s);
    s.Options = {};
    int timeout = kTcpTimeoutMs;
    switch (l.kind) {
    case CliLink::Tcp:
    case CliLink::RtuOverTcp:
        s.Medium = l.kind == CliLink::Tcp ? LinkMedium::Tcp : LinkMedium::RtuOverTcp;
        s.Host = l.host;
        s.Port = l.port;
        break;
    case CliLink::Serial:
        s.Medium = l.ascii ? LinkMedium::Ascii : LinkMedium::Rtu;
        s.PortName = l.device;
        s.BaudRate = l.baudRate;
        s.Parity = l.parity;
        s.StopBits = l.stopBits;
        timeout = kSerialTimeoutMs;
        break;
    case CliLink::Demo:
        s.Medium = LinkMedium::Tcp;
        s.Host = m_demo ? m_demo->host() : QString();
        // The simulated drives are reached over TCP; before goOnline creates them, the host is
        // empty and the port is 0.
        s.Port = m_demo ? m_demo->port() : 0;
        timeout = kDemoTimeoutMs;
        break;
    case CliLink::NoLink:
        break;
    }
    // A time-out of 0 or less in the request takes the default, e.g. serial with 0 gives 100 ms; a
    // negative transmit delay becomes 0.
    s.ResponseTimeout = quint16(l.timeoutMs > 0 ? l.timeoutMs : timeout);
    s.Retries = quint8(l.retries > 0 ? l.retries : kDefaultRetries);
    s.TransmitDelay = quint16(l.txDelayMs >= 0 ? l.txDelayMs : 0);
    s.RetryDelay = kRetryDelayMs;
    // The connect time-out is 5000 ms whatever the request says.
    s.ConnectTimeout = 5000;
    return s;
}

// Gives an empty string for NoLink.
QString CliSession::linkDescription(const ModbusMasterSettings &s) const
{
    switch (m_request.link.kind) {
    case CliLink::Tcp:
        return QStringLiteral("Modbus TCP %1:%2").arg(s.Host).arg(s.Port);
    case CliLink::RtuOverTcp:
        return QStringLiteral("RTU over TCP %1:%2").arg(s.Host).arg(s.Port);
    case CliLink::Serial:
        return QStringLiteral("serial line %1").arg(s.PortName);
    case CliLink::Demo:
        return QStringLiteral("simulated drives at %1:%2").arg(s.Host).arg(s.Port);
    case CliLink::NoLink:
        break;
    }
    return QString();
}

int CliSession::goOnline()
{
    if (m_request.link.kind == CliLink::Demo) {
        // The simulated drives must start before linkSettings, which reads their host and port.
        m_demo = std::make_unique<sim::SimulatedNetwork>();
        QString error;
        if (!m_demo->startDemo(&error)) {
            message(QStringLiteral("qzctl: the simulated drives did not start: ") + error);
            return CliExit::Communication;
        }
    }
    AppState &st = appState();
    // Scan and BackupAll work on the network; every other command works on the single drive at the
    // request's address.
    const bool network = m_request.command == CliCommand::Scan || m_request.command == CliCommand::BackupAll;
    st.ConnectionKind = network ? Connection::Network : Connection::Single;
    st.NodeAddress = quint16(m_request.link.address);
    const ModbusMasterSettings settings = linkSettings();
    if (!GoOnline(settings)) {
        message(QStringLiteral("qzctl: cannot open the link: ") + linkDescription(settings));
        if (!modbusMaster().OpenError.isEmpty())
            message(QString(modbusMaster().OpenError).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        return CliExit::Communication;
    }
    return CliExit::Success;
}

MainWindowHooks CliSession::hooks() const
{
    MainWindowHooks h;
    // Without the window the drive selection ends as if cancelled.
    h.showDriveSelection = [] { appState().DriveSelectionCancelled = true; };
    h.writeBackupFile = [](const QString &fileName) { return WriteParameterFile(fileName); };
    return h;
}

// Checked in order: a stop gives Interrupted; more communication errors than ignored reads gives
// Communication; a declined prompt gives Usage; anything else gives Communication. E.g. 2 errors,
// 2 ignored and a decline give Usage.
int CliSession::driveFailureStatus() const
{
    if (g_stop)
        return CliExit::Interrupted;
    if (m_prompter->communicationErrors() > m_prompter->ignoredReads())
        return CliExit::Communication;
    if (m_prompter->declined())
        return CliExit::Usage;
    return CliExit::Communication;
}

bool CliSession::stopRequested() const
{
    return g_stop;
}

bool *CliSession::stopFlag()
{
    return &g_stop;
}

int RunQzCtl(const QStringList &arguments, const CliStreams &io)
{
    const CliParseResult parsed = ParseCliArguments(arguments);
    QTextStream err(io.err);
    // A parse error gives Usage with a hint; help and the update check return before any session
    // exists, so no settings file or program state is touched.
    if (!parsed.ok) {
        err << "qzctl: " << parsed.error << "\n"
            << "Try \"qzctl --help\".\n";
        return CliExit::Usage;
    }
    const CliRequest &r = parsed.request;
    if (r.help) {
        QTextStream out(io.out);
        out << CliHelpText(r.command);
        return CliExit::Success;
    }
    if (r.command == CliCommand::UpdateCheck) {
        QTextStream out(io.out);
        return RunUpdateCheck(r, out, err);
    }
    // Flushes this stream before the session writes to the same device, so the output stays in
    // order.
    err.flush();

    CliSession session(r, io);
    // A non-zero status from start() is returned without running the command; the destructor still
    // restores the settings file.
    if (const int status = session.start())
        return status;
    switch (r.command) {
    case CliCommand::Scan:
        return RunScan(session);
    case CliCommand::Identify:
        return RunIdentify(session);
    case CliCommand::Read:
        return RunRead(session);
    case CliCommand::Write:
        return RunWrite(session);
    case CliCommand::Compare:
        return RunCompare(session);
    case CliCommand::BackupAll:
        return RunBackupAll(session);
    case CliCommand::Params:
        return RunParams(session);
    case CliCommand::Check:
        return RunCheck(session);
    case CliCommand::Monitor:
        return RunMonitor(session);
    case CliCommand::Report:
        return RunReport(session);
    case CliCommand::Diff:
        return RunDiff(session);
    case CliCommand::Status:
        return RunStatus(session);
    case CliCommand::Export:
        return RunExport(session);
    case CliCommand::Record:
        return RunRecord(session);
    case CliCommand::UpdateCheck:
    case CliCommand::None:
        break;
    }
    // UpdateCheck, already handled, and None end here as Usage.
    return CliExit::Usage;
}

void printJson(CliSession &s, const QJsonObject &o)
{
    // The trailing newline of the JSON is trimmed because print adds one.
    s.print(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented)).trimmed());
}
