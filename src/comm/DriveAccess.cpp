/*
 * Sends every drive register read and write through the shared Modbus master, checking the address
 * first and choosing one of three ways to handle a failure. Prompting requests leave the error to
 * the master's OnError, which master() fills with DriveErrorHandler when empty; it logs the error
 * and asks Retry, Abort or Ignore, showing the request recorded by UnderWay. Ignorable requests
 * also allow Ignore and report it to the caller, and quiet requests never prompt and log a fault
 * once per drive through noteQuietResult. The identity and status helpers build on these reads,
 * mark the application Busy while they run and call the optional callbacks in driveAccessViews.
 * GoOnline clears the quiet-failure record and link health before opening the master, and
 * GoOffline closes it and clears the link flags.
 */
#include "DriveAccess.h"

#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/ProgramOptions.h"
#include "base/Prompter.h"
#include "base/Wait.h"
#include "params/DriveModels.h"
#include "params/ParameterDatabase.h"

#include <exception>
#include <map>
#include <utility>

DriveAccessViews &driveAccessViews()
{
    static DriveAccessViews views;
    return views;
}

void InstallDriveErrorHandler()
{
    // Sets the handler unconditionally, replacing any other; master() below only fills an empty
    // one.
    modbusMaster().OnError = DriveErrorHandler;
}

// Four errors get drive-specific text; every other code keeps the master's own text.
QString DriveErrorText(ModbusError code, const QString &masterText)
{
    switch (code) {
    case ModbusError::WrongAddress:
        return QStringLiteral("Incorrect QZ address in response.");
    case ModbusError::DeviceFailure:
        return QStringLiteral("QZ failure.");
    case ModbusError::GatewayTarget:
        return QStringLiteral("QZ failed to respond.");
    case ModbusError::DeviceBusy:
        return QStringLiteral("QZ busy.");
    default:
        return masterText;
    }
}

namespace {
// The request the master is sending, for the error handler it calls; set
// only while a request that may prompt runs (quiet ones never do).
const DriveRequest *g_underWay = nullptr;

class UnderWay
{
public:
    // The previous pointer is kept and restored on destruction, so a nested request leaves the
    // outer one in place when it ends.
    explicit UnderWay(const DriveRequest &request) : m_outer(std::exchange(g_underWay, &request)) {}
    ~UnderWay() { g_underWay = m_outer; }
    UnderWay(const UnderWay &) = delete;
    UnderWay &operator=(const UnderWay &) = delete;

private:
    const DriveRequest *m_outer;
};
} // namespace

ModbusAnswer DriveErrorHandler(ModbusError code, const QString &masterText, bool mayIgnore)
{
    const QString text = DriveErrorText(code, masterText);
    // Logged before the prompt, so it stays even when a retry succeeds.
    AppendEventLog(QStringLiteral("Communication Error: ") + text);
    // Ignore is offered only when the master allows it; Retry and Abort always are.
    PromptButtons buttons = Retry | Abort;
    if (mayIgnore)
        buttons |= Ignore;
    const QString detail = g_underWay ? DriveRequestDetail(*g_underWay) : QString();
    switch (prompter().askWithDetail(PromptKind::Error, text, buttons, PromptDetail{detail})) {
    case Ignore:
        // An Ignore that was not offered is treated as Abort, and any answer other than Ignore or
        // Retry also aborts.
        return mayIgnore ? ModbusAnswer::Ignore : ModbusAnswer::Abort;
    case Retry:
        return ModbusAnswer::Retry;
    default:
        return ModbusAnswer::Abort;
    }
}

namespace {
ModbusMaster &master()
{
    ModbusMaster &m = modbusMaster();
    // A handler that is already set is kept, whoever installed it.
    if (!m.OnError)
        m.OnError = DriveErrorHandler;
    return m;
}

bool validAddress(int address)
{
    return address >= 0 && address <= 255;
}

struct QuietFailures
{
    QString last;                      // the master's text of the last quiet failure
    // The error stored per address keeps a repeat of the same error out of the log, while a
    // different error on that address is logged again.
    std::map<int, ModbusError> logged; // address -> error logged since its last good answer
};

QuietFailures &quietFailures()
{
    static QuietFailures failures;
    return failures;
}

// A quiet request says nothing about a drive that does not answer: scans
// and polls meet absent drives all the time. An answer that is wrong is a
// fault of the line or the drive, logged once until the drive answers well.
bool noteQuietResult(int address, const ModbusRequestOptions &o, bool ok)
{
    QuietFailures &f = quietFailures();
    // An ignored request is not a good answer, so it does not clear the address's record.
    if (ok && !o.Ignored) {
        f.logged.erase(address);
        return true;
    }
    // A failure with no error code is the aborted case: it returns false with neither the log nor
    // the last text touched.
    if (o.Error == ModbusError::None)
        return false; // aborted
    // The text is kept for every real failure, even those not logged, so LastQuietFailure can
    // report it.
    f.last = ModbusErrorText(o.Error);
    const bool silent = o.Error == ModbusError::NoResponse || o.Error == ModbusError::GatewayTarget;
    if (!silent && f.logged[address] != o.Error) {
        f.logged[address] = o.Error;
        AppendEventLog(QStringLiteral("Communication Error: ") + DriveErrorText(o.Error, f.last)
                       + QStringLiteral(", address ") + QString::number(address));
    }
    return false;
}
} // namespace

QString LastQuietFailure()
{
    return quietFailures().last;
}

QString DriveRequestDetail(const DriveRequest &request)
{
    QString detail = request.subject;
    if (request.address >= 0) {
        if (!detail.isEmpty())
            detail += QStringLiteral(", ");
        detail += QStringLiteral("address: ") + QString::number(request.address);
    }
    return detail;
}

bool ReadDriveRegister(int address, quint16 reg, quint16 &value)
{
    value = 0;
    if (!validAddress(address))
        return false;
    const DriveRequest request{address, reg, 0, {}};
    // Scoped to the request, so the error handler can name it in the prompt while the master
    // retries.
    const UnderWay underWay(request);
    return master().ReadHoldingRegister(quint8(address), reg, nullptr, value);
}

bool ReadDriveRegisterIgnorable(int address, quint16 reg, quint16 &value, bool &ignored)
{
    return ReadDriveRegisterIgnorable(DriveRequest{address, reg, 0, {}}, value, ignored);
}

bool ReadDriveRegisterIgnorable(const DriveRequest &request, quint16 &value, bool &ignored)
{
    value = 0;
    ignored = false;
    if (!validAddress(request.address))
        return false;
    ModbusRequestOptions o;
    o.Options = ModbusOption::MayIgnore;
    const UnderWay underWay(request);
    if (master().ReadHoldingRegister(quint8(request.address), request.reg, &o, value))
        return true;
    // The user's Ignore counts as success with value 0; callers must check ignored to tell it from
    // a real read.
    if (o.Ignored) {
        value = 0;
        ignored = true;
        return true;
    }
    return false;
}

bool ReadDriveRegisterQuiet(int address, quint16 reg, quint16 &value, qint64 notAfterMs)
{
    value = 0;
    if (!validAddress(address))
        return false;
    ModbusRequestOptions o;
    o.Options = ModbusOption::IgnoreSilently;
    o.NotAfterMs = notAfterMs;
    // A silently ignored failure is still a failure to the caller.
    return noteQuietResult(address, o, master().ReadHoldingRegister(quint8(address), reg, &o, value));
}

bool ReadDriveRegisterAbortable(int address, quint16 reg, bool *abortFlag, quint16 &value)
{
    value = 0;
    if (!validAddress(address))
        return false;
    ModbusRequestOptions o;
    o.Options = ModbusOption::IgnoreSilently;
    o.AbortFlag = abortFlag;
    return noteQuietResult(address, o, master().ReadHoldingRegister(quint8(address), reg, &o, value));
}

bool WriteDriveRegister(int address, quint16 reg, quint16 value)
{
    return WriteDriveRegister(DriveRequest{address, reg, value, {}});
}

bool WriteDriveRegister(const DriveRequest &request)
{
    if (!validAddress(request.address))
        return false;
    const UnderWay underWay(request);
    return master().WriteSingleRegister(quint8(request.address), request.reg, nullptr, request.word);
}

bool WriteDriveRegisterQuiet(int address, quint16 reg, quint16 value, qint64 notAfterMs)
{
    if (!validAddress(address))
        return false;
    ModbusRequestOptions o;
    o.Options = ModbusOption::IgnoreSilently;
    o.NotAfterMs = notAfterMs;
    return noteQuietResult(address, o, master().WriteSingleRegister(quint8(address), reg, &o, value));
}

bool ProbeDriveStatus(quint16 &statusWord)
{
    return ReadDriveRegisterQuiet(appState().NodeAddress, DriveRegister::StatusWord, statusWord);
}

bool CheckDriveStopped()
{
    quint16 status = 0;
    // A failed read has already been through the error prompt; false then means the stop was not
    // confirmed.
    if (!ReadDriveRegister(appState().NodeAddress, DriveRegister::StatusWord, status))
        return false;
    if (!(status & DriveStatus::Running))
        return true;
    if (driveAccessViews().beep)
        driveAccessViews().beep();
    ShowMessage(PromptKind::Warning, QStringLiteral("STOP DRIVE FIRST!"));
    return false;
}

bool ReadDriveRunning(bool &running)
{
    running = false;
    quint16 status = 0;
    if (!ReadDriveRegister(appState().NodeAddress, DriveRegister::StatusWord, status))
        return false;
    running = status & DriveStatus::Running;
    return true;
}

int ReadFirmwareNumber()
{
    AppState &st = appState();
    // A transmit that identifies the drive first holds Busy itself; give it back as found.
    const bool wasBusy = std::exchange(st.Busy, true);
    Pause(5);
    quint16 value = 0;
    const bool ok = ReadDriveRegister(st.NodeAddress, DriveRegister::FirmwareNumber, value);
    st.Busy = wasBusy;
    return ok ? int(value) : -1;
}

int ReadDriveModelCode(int address, bool abortable, bool *abortFlag)
{
    AppState &st = appState();
    const bool wasBusy = std::exchange(st.Busy, true);
    quint16 value = 0;
    // Either way the read is quiet, so an absent drive during a scan costs no prompt.
    const bool ok = abortable ? ReadDriveRegisterAbortable(address, DriveRegister::ModelCode, abortFlag, value)
                              : ReadDriveRegisterQuiet(address, DriveRegister::ModelCode, value);
    // -1 for a failed read, 0 for an answer not in the model table, otherwise the code itself.
    int result = -1;
    if (ok) {
        result = 0;
        const ParameterDatabase &db = parameterDatabase();
        for (int i = 0; i < db.DriveModelCount; ++i)
            if (db.DriveModelTable[std::size_t(i)].modelCode == value) {
                result = int(value);
                break;
            }
    }
    Pause(5);
    // The recognition view is closed whether or not the read succeeded, before Busy is restored.
    if (driveAccessViews().closeRecognition)
        driveAccessViews().closeRecognition();
    st.Busy = wasBusy;
    return result;
}

void ReadDriveIdentity(int &firmwareNumber, int &modelCode)
{
    // Both stay -1 unless both reads succeed; the firmware callback may still have fired when the
    // model read fails.
    firmwareNumber = modelCode = -1;
    DriveAccessViews &views = driveAccessViews();
    if (views.recognitionAddress)
        views.recognitionAddress(appState().NodeAddress);
    const int firmware = ReadFirmwareNumber();
    if (firmware == -1)
        return;
    if (views.recognitionFirmware)
        views.recognitionFirmware(firmware);
    const int model = ReadDriveModelCode(appState().NodeAddress);
    // A model code of 0 (not in the table) passes this test, so modelCode can be 0.
    if (model == -1)
        return;
    firmwareNumber = firmware;
    modelCode = model;
    if (views.recognitionModel)
        views.recognitionModel(ModelName(model));
    if (option(Option::ScanInformation /* L12 */) && views.showRecognition)
        views.showRecognition();
}

void RestoreDriveDefaults(int kind)
{
    quint16 command = 0;
    QString line;
    // Kind 0 is 50 Hz and kind 1 is 60 Hz; any other kind sends nothing.
    if (kind == 0) {
        command = DriveCommand::FactoryDefault50Hz;
        line = QStringLiteral("Drive parameters restored to default values (50Hz Motor)");
    } else if (kind == 1) {
        command = DriveCommand::FactoryDefault60Hz;
        line = QStringLiteral("Drive parameters restored to default values (60Hz Motor)");
    } else {
        return;
    }
    const int address = appState().NodeAddress;
    if (WriteDriveRegister(address, DriveRegister::FactoryDefault, command))
        AppendEventLog(line + QStringLiteral(", address: ") + QString::number(address));
}

void ShowLinkState()
{
    if (driveAccessViews().linkIndicators)
        driveAccessViews().linkIndicators(appState().Online);
}

static void indicators(bool online)
{
    ShowLinkState();
    AppendEventLog(online ? QStringLiteral("Communication ONLINE") : QStringLiteral("Communication OFFLINE"));
}

bool GoOnline(const ModbusMasterSettings &settings)
{
    AppState &st = appState();
    // Cleared before opening, so faults logged on the previous link are logged again on the new
    // one.
    quietFailures() = QuietFailures{}; // a new link, a new story
    linkHealth().reset();
    bool opened = false;
    try {
        opened = master().Open(settings);
    } catch (const std::exception &) {
        st.Online = false;
        ShowMessage(PromptKind::Warning, QStringLiteral("Unable to open the selected Communication port!"));
        indicators(false);
        return false;
    }
    // A plain failure to open clears LinkOpen but leaves Online as it was and logs nothing.
    if (!opened) {
        st.LinkOpen = false;
        return false;
    }
    st.LinkOpen = true;
    st.Online = true;
    indicators(true);
    return true;
}

void GoOffline()
{
    AppState &st = appState();
    st.NetworkScanned = false;
    master().Close();
    linkHealth().reset();
    st.LinkOpen = false;
    st.Online = false;
    indicators(false);
}
