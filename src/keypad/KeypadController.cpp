/*
 * Runs the operator keypad window against one drive over the serial link. Key, knob and entry
 * handlers check the state and the confirmations, and only queue commands through StepKeypadQueue.
 * The single-shot update timer calls Update_status, which reads the status word, serves or drops
 * at most one queued command, and then refreshes the lamps, the reference and one monitor display.
 * The link watch and failed status reads drop everything but a STOP. A Yes to the close question
 * starts a hand-back: it waits for the drive to stop, then writes both command sources back to 0.
 * View callbacks are tested before every call, so any of them may be left unset.
 */
#include "keypad/KeypadController.h"

#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/ProgramOptions.h"
#include "base/Prompter.h"
#include "base/Wait.h"
#include "comm/DriveAccess.h"
#include "comm/DriveRegisters.h"
#include "comm/LinkHealth.h"
#include "diagnostics/FaultTable.h"
#include "keypad/KeypadReference.h"
#include "live/LinkArbiter.h"
#include "live/LiveLink.h"
#include "live/SignalConversion.h"
#include "live/SignalList.h"
#include "params/ModelContext.h"
#include "params/ParameterDatabase.h"
#include "params/SerialReference.h"

#include <QLocale>
#include <QTimer>

#include <cmath>

// Messages for keys refused offline or without serial control, the confirmation questions, the
// missing-signal warnings and the closing warning.
const char *const kKeypadRunStopOffline = "RUN/STOP Command is only available ONLINE!";
const char *const kKeypadResetOffline = "RESET Command is only available ONLINE!";
const char *const kKeypadDirectionOffline = "FWD/REV Command is only available ONLINE!";
const char *const kKeypadReferenceOffline = "The Frequency reference can only be changed ONLINE!";
const char *const kKeypadTurnOnForStop = "Turn Control to ON before issuing a STOP command!";
const char *const kKeypadTurnOnForRun = "Turn Control to ON before issuing a RUN command!";
const char *const kKeypadTurnOnForReset = "Turn Control to ON before issuing a RESET command!";
const char *const kKeypadTurnOnForDirection = "Turn Control to ON before issuing a FWD/REV command!";
const char *const kKeypadTurnOnForReference = "Turn Control to ON before changing the Frequency reference!";
const char *const kKeypadConfirmStop = "This will send a STOP Command to the drive!, Continue?";
const char *const kKeypadConfirmRun = "This will send a RUN Command to the drive!, Continue?";
const char *const kKeypadConfirmReset = "This will send a RESET Command to the drive!, Continue?";
const char *const kKeypadConfirmDirection = "This will send a change of DIRECTION command to the drive!, Continue?";
const char *const kKeypadConfirmReference = "This will send a change of REFERENCE command to the drive!, Continue?";
const char *const kKeypadNoSignals1 = "No Monitor signals Available !";
const char *const kKeypadNoSignals2 = "No Monitor signals available !";
const char *const kKeypadStopNotSent = "The STOP command has not reached the drive yet!, Close the keypad anyway?";
const char *const kKeypadNoLink = "no link to the drive";

// closeQuery asks this with Yes, No and Abort buttons. Yes starts the hand-back.
QString KeypadLocalQuestion()
{
    return QStringLiteral("The keypad is currently in LOCAL mode would you like to go back to REMOTE control before "
                          "closing the operator?\r\rYes: After the operator switches to REMOTE mode press the EXIT "
                          "button.\rNo: Operator window automatically closes with LOCAL mode active.\r\rNOTE: This "
                          "question can be enabled/disabled in the program setup (Keypad).");
}

namespace {
// Fault codes that light the FAULT lamp without opening the fault panel.
bool panelHidesFault(int code)
{
    switch (code) {
    case 0:
    case 12:
    case 20:
    case 21:
    case 26:
    case 30:
    case 31:
        return true;
    default:
        return false;
    }
}

// Asks when the option is on; true when the command may go.
bool confirmed(Option confirmation, const char *text)
{
    // With the option off, the command goes without a prompt. Otherwise only a Yes lets it go; any
    // other answer stops it.
    if (!option(confirmation))
        return true;
    return prompter().ask(PromptKind::Warning, QString::fromLatin1(text), PromptButtons(Yes) | Abort) == Yes;
}

void inform(const char *text)
{
    ShowMessage(PromptKind::Information, QString::fromLatin1(text));
}

const char *const kStopPendingText = "STOP pending: no link to the drive, retrying";
const char *const kHandingBackText = "Waiting for the drive to stop, then serial control goes OFF (REMOTE control)";

// Two references the entry shows alike.
bool sameReference(double a, double b)
{
    // For example, 59.996 and 60.0 count as the same (difference 0.004), while 59.99 and 60.0 do
    // not (difference 0.01).
    return std::abs(a - b) < 0.005;
}
} // namespace

// The three timers start only in activate. The update timer drives Timer1Timer, the blink timer
// flashes the communication-lost indicator, and the link timer runs watchLink. By default,
// pollerRunning asks the arbiter whether the recorder runs.
KeypadController::KeypadController(ParameterDatabase &db, LinkArbiter &arbiter, QObject *parent)
    : QObject(parent), m_db(db), m_arbiter(arbiter)
{
    m_updateTimer = new QTimer(this);
    m_updateTimer->setObjectName(QStringLiteral("Timer1"));
    m_updateTimer->setInterval(kUpdateIntervalMs);
    m_updateTimer->setSingleShot(true); // re-armed after each update, so updates never overlap
    connect(m_updateTimer, &QTimer::timeout, this, &KeypadController::Timer1Timer);
    m_blinkTimer = new QTimer(this);
    m_blinkTimer->setObjectName(QStringLiteral("CommLostTimer"));
    m_blinkTimer->setInterval(kBlinkIntervalMs);
    // Runs only between setCommunicationLost(true) and setCommunicationLost(false). Each interval
    // toggles the indicator.
    connect(m_blinkTimer, &QTimer::timeout, this, [this] {
        m_blinkVisible = !m_blinkVisible;
        if (view.communicationLostBlink)
            view.communicationLostBlink(m_blinkVisible);
    });
    m_linkTimer = new QTimer(this);
    m_linkTimer->setObjectName(QStringLiteral("LinkWatch"));
    m_linkTimer->setInterval(kLiveLinkRefreshMs);
    connect(m_linkTimer, &QTimer::timeout, this, &KeypadController::watchLink);
    pollerRunning = [this] { return m_arbiter.recorderRunning(); };
}

// Runs on its own timer while the keypad is open, so a lost link is noticed even on ticks where
// Update_status returns early. It only reports a loss. Clearing communicationLost is left to the
// next successful status read in Update_status.
void KeypadController::watchLink()
{
    if (!m_state.open || m_state.closing)
        return;
    const LiveLinkState link = ReadLiveLink(linkHealth(), {appState().NodeAddress});
    if (view.linkStatus)
        view.linkStatus(NoLinkStatusText(link));
    if (!link.noLink)
        return;
    setCommunicationLost(true);
    // Nothing but a STOP may wait for the link to come back.
    dropCommands(QString::fromLatin1(kKeypadNoLink), true);
    if (m_state.commands.pending(KeypadCommand::Stop))
        showMessage(QString::fromLatin1(kStopPendingText));
}

// deactivate clears open first, so after a normal close the arbiter is not told twice.
KeypadController::~KeypadController()
{
    // Never leave the pollers waiting for a keypad that is gone.
    if (m_state.open)
        m_arbiter.keypadClosed();
}

QString KeypadController::addressText(int address) const
{
    return QString::number(address);
}

// Every event log line ends with the drive's address, for example "Keypad RUN command, address:
// 3".
void KeypadController::log(const QString &text, int address)
{
    AppendEventLog(text + QStringLiteral(", address: ") + addressText(address));
}

void KeypadController::setLamp(KeypadLamp lamp, bool on)
{
    if (view.lamp)
        view.lamp(lamp, on);
}

void KeypadController::showMessage(const QString &text)
{
    if (view.commandMessage)
        view.commandMessage(text);
}

// Acts only on a change, so a loss reported on every tick does not restart the blink timer. On a
// loss the indicator starts visible; on recovery it is hidden.
void KeypadController::setCommunicationLost(bool lost)
{
    if (lost == m_state.communicationLost)
        return;
    m_state.communicationLost = lost;
    if (lost) {
        m_blinkVisible = true;
        m_blinkTimer->start();
    } else {
        m_blinkTimer->stop();
        m_blinkVisible = false;
    }
    if (view.communicationLost)
        view.communicationLost(lost);
    if (view.communicationLostBlink)
        view.communicationLostBlink(m_blinkVisible);
}

void KeypadController::setFrequencyBase(double base)
{
    // Zero, negative and NaN all become 0, meaning unknown: the maximum then shows "-", and the
    // knob and entry are not available.
    m_state.frequencyBase = base > 0 ? base : 0;
    const bool known = m_state.frequencyBase > 0;
    if (view.maximumText)
        view.maximumText(known ? QLocale::c().toString(m_state.frequencyBase, 'f', 1) : QStringLiteral("-"));
    // The knob is a share of the base: without one it cannot mean anything.
    if (view.referenceAvailable)
        view.referenceAvailable(known && (m_state.open || m_state.offline));
}

// Does nothing unless the signal list changed for the current model. When it did, it republishes
// the titles and resets display d to position d + 1, or -1 when the list is too short. With 3
// rows, display 0 gets 1, display 1 gets 2, and the rest get -1.
void KeypadController::rebuildSignals()
{
    if (!m_signals.rebuildIfChanged(m_db, currentModelContext()))
        return;
    QStringList titles;
    for (int row : m_signals.rows())
        titles << m_db.SignalTable[std::size_t(row)].title;
    if (view.signalTitles)
        view.signalTitles(titles);
    for (int d = 0; d < kKeypadDisplays; ++d)
        setSelection(d, d + 1 < m_signals.size() ? d + 1 : -1);
}

void KeypadController::setSelection(int display, int position)
{
    // A display index outside 0..kKeypadDisplays-1 is ignored.
    if (display < 0 || display >= kKeypadDisplays)
        return;
    m_selection[std::size_t(display)] = position;
    if (view.selection)
        view.selection(display, position);
}

// Starts a fresh session. The whole state is reset, which includes any queued commands, the
// deferred after-update actions and the known drive reference. Only open and frequencyBase are
// carried over, and both are set again below. Offline, the knob works against a fixed 60.0 base
// and no timer starts. Online, the arbiter is told the keypad is open, and the base stays unknown
// until refreshDisplays reads it.
void KeypadController::activate(bool offline)
{
    m_blinkTimer->stop();
    AppendEventLog(QStringLiteral("Keypad: ACTIVATED"));
    const bool wasOpen = m_state.open;
    const double keptBase = m_state.frequencyBase;
    m_state = KeypadState{};
    m_state.frequencyBase = keptBase;
    m_state.open = wasOpen;
    m_afterUpdate.clear();
    m_driveReference.reset();
    if (m_handingBack)
        setHandingBack(false);
    if (view.faultPanel)
        view.faultPanel(false, {}, {}, {});
    if (view.communicationLost)
        view.communicationLost(false);
    if (view.communicationLostBlink)
        view.communicationLostBlink(false);
    if (view.linkStatus)
        view.linkStatus({});
    showMessage({});

    // The ONLINE lamp needs both an online activation and the application being online.
    setLamp(KeypadLamp::Online, !offline && appState().Online);
    for (KeypadLamp l : {KeypadLamp::Run, KeypadLamp::Forward, KeypadLamp::Reverse, KeypadLamp::Fault,
                         KeypadLamp::CommSequence, KeypadLamp::CommReference})
        setLamp(l, false);
    if (view.unitText)
        view.unitText(m_db.serialReference.referenceUnit);
    if (view.mainDisplay)
        view.mainDisplay(0, offline ? 0 : 1);
    if (view.monitorListsEnabled)
        view.monitorListsEnabled(false);

    m_state.offline = offline;
    if (offline) {
        m_state.open = false;
        setFrequencyBase(60.0);
        if (view.serialMenu)
            view.serialMenu(false, false);
        m_updateTimer->stop();
    } else {
        m_state.open = true;
        m_arbiter.keypadOpened();
        // Unknown until the drive tells: the knob and entry wait for it.
        setFrequencyBase(0);
        if (view.serialMenu)
            view.serialMenu(true, true);
        m_updateTimer->start();
        m_linkTimer->start();
    }
    if (view.runStopKeyEnabled)
        view.runStopKeyEnabled(true);
    if (view.resetKeyEnabled)
        view.resetKeyEnabled(true);
    if (view.monitorListsEnabled)
        view.monitorListsEnabled(true);

    rebuildSignals();
    if (m_signals.isEmpty()) {
        if (driveAccessViews().beep)
            driveAccessViews().beep();
        ShowMessage(PromptKind::Warning, QString::fromLatin1(kKeypadNoSignals1));
        ShowMessage(PromptKind::Warning, QString::fromLatin1(kKeypadNoSignals2));
        if (view.monitorListsEnabled)
            view.monitorListsEnabled(false);
    }
    // The entry shows zero until the first refresh reads the drive's reference.
    m_referenceText = QStringLiteral("0.00");
    if (view.referenceText)
        view.referenceText(m_referenceText);
    if (view.knobPosition)
        view.knobPosition(0);
}

// closing is set first, so a tick or update already under way does not re-arm timers or refresh
// displays. Because keepStop is false, every pending command is dropped, a STOP included, and
// dropCommands logs the STOP against its own address.
void KeypadController::deactivate()
{
    m_state.closing = true;
    m_updateTimer->stop();
    m_blinkTimer->stop();
    m_linkTimer->stop();
    if (m_state.open)
        dropCommands(QStringLiteral("keypad closed"), false);
    if (m_handingBack)
        setHandingBack(false);
    const bool wasOpen = m_state.open;
    m_state.open = false;
    if (wasOpen)
        m_arbiter.keypadClosed();
}

// During an update the action waits for finishUpdate; otherwise it runs at once. This keeps, for
// example, the node address from changing between one update's reads and writes.
void KeypadController::whenIdle(std::function<void()> action)
{
    if (m_state.updating)
        m_afterUpdate << std::move(action);
    else
        action();
}

// On a network that is online but not yet scanned, no update runs, but the timer still re-arms.
// While the pollers run, the keypad talks only in its own turn, and it hands the turn back only
// when an update really ran (Update_status returns true). Otherwise it updates on every tick.
void KeypadController::Timer1Timer()
{
    if (!m_state.open || m_state.closing)
        return;
    const AppState &st = appState();
    const bool unscannedNetwork = st.ConnectionKind != Connection::Single && st.Online && !st.NetworkScanned;
    if (!unscannedNetwork) {
        if (pollerRunning && pollerRunning()) {
            // One update in the keypad's turn, then the link goes back.
            if (st.PollOwner == LinkArbiter::kKeypad && Update_status())
                m_arbiter.keypadTurnDone();
        } else {
            Update_status();
        }
    }
    // Checked again after the update, so a keypad that closed meanwhile is not re-armed.
    if (m_state.open && !m_state.closing)
        m_updateTimer->start();
}

namespace {
QString commandName(KeypadCommand command)
{
    // Indexed by the enum's value, so the order must follow KeypadCommand: Stop, Run, Reset,
    // Direction, Reference, SerialOn, SerialOff.
    static const char *const names[kKeypadCommands] = {
        "STOP", "RUN", "RESET", "FWD/REV", "REFERENCE", "Serial control ON", "Serial control OFF"};
    return QString::fromLatin1(names[std::size_t(command)]);
}
} // namespace

void KeypadController::notSent(const QString &name, const QString &reason, int address)
{
    log(QStringLiteral("Keypad: %1 command not sent (%2)").arg(name, reason), address);
    showMessage(QStringLiteral("%1 not sent: %2").arg(name, reason));
}

// The one place where a step's queue is stored back into m_state. Callers then read only refused,
// serve, notAfterMs and dropped.
KeypadQueueStep KeypadController::stepQueue(const KeypadQueueEvent &event)
{
    KeypadQueueStep step = StepKeypadQueue(m_state.commands, event);
    m_state.commands = step.queue;
    return step;
}

// The press time comes from the wait environment's clock and starts the command's 1000 ms
// deadline. The queue refuses the press only while communicationLost is set, and that is reported
// as "no link to the drive". On success the message line is cleared, so an older "not sent" text
// disappears.
bool KeypadController::pend(KeypadCommand command)
{
    KeypadQueueEvent press;
    press.kind = KeypadQueueEvent::Kind::Press;
    press.command = command;
    press.nowMs = waitEnvironment().nowMs();
    press.linkDown = m_state.communicationLost;
    if (stepQueue(press).refused) {
        notSent(commandName(command), QString::fromLatin1(kKeypadNoLink), appState().NodeAddress);
        return false;
    }
    showMessage({});
    return true;
}

// While the drive's reference is unknown, the last text shown is shown again. The knob moves only
// when both the reference and the base are known.
void KeypadController::showDriveReference()
{
    if (m_driveReference)
        m_referenceText = ReferenceText(*m_driveReference);
    if (view.referenceText)
        view.referenceText(m_referenceText);
    if (m_driveReference && m_state.frequencyBase > 0 && view.knobPosition)
        view.knobPosition(KnobPosition(*m_driveReference, m_state.frequencyBase));
}

// The arbiter is told in both directions. Turning the hand-back off also forgets any close that
// was waiting on it, so a later hand-back does not close the window unasked.
void KeypadController::setHandingBack(bool on)
{
    m_handingBack = on;
    m_arbiter.setKeypadHandingBack(on);
    if (!on)
        m_closeWhenHandedBack = false;
    if (view.handingBack)
        view.handingBack(on);
    showMessage(on ? QString::fromLatin1(kHandingBackText) : QString());
}

// Removes the queued SerialOff directly instead of through a Drop event, so a pending STOP stays
// and its pending message is shown again.
void KeypadController::cancelHandBack()
{
    if (!m_handingBack)
        return;
    m_state.commands.remove(KeypadCommand::SerialOff);
    setHandingBack(false);
    log(QStringLiteral("Keypad: return to REMOTE control cancelled"), appState().NodeAddress);
    if (m_state.commands.pending(KeypadCommand::Stop))
        showMessage(QString::fromLatin1(kStopPendingText));
}

// Dropped STOPs are skipped here, because callers log those against m_stopAddress, the drive the
// STOP was meant for. A dropped reference puts the entry and knob back to the drive's value.
void KeypadController::reportDropped(const QList<KeypadCommand> &dropped, const QString &reason, int address)
{
    for (KeypadCommand c : dropped) {
        if (c == KeypadCommand::Stop)
            continue;
        notSent(commandName(c), reason, address);
        if (c == KeypadCommand::Reference)
            showDriveReference();
    }
}

// With keepStop false, the queue also drops the SerialOff, so the hand-back ends here as well.
void KeypadController::dropCommands(const QString &reason, bool keepStop)
{
    const int address = appState().NodeAddress;
    KeypadQueueEvent drop;
    drop.kind = KeypadQueueEvent::Kind::Drop;
    drop.handingBack = m_handingBack;
    drop.keepStop = keepStop;
    const KeypadQueueStep step = stepQueue(drop);
    reportDropped(step.dropped, reason, address);
    if (!keepStop && m_handingBack)
        setHandingBack(false);
    if (step.dropped.contains(KeypadCommand::Stop))
        log(QStringLiteral("Keypad: STOP command not sent (%1)").arg(reason), m_stopAddress);
}

// updating is cleared before the deferred actions run, so an action that calls whenIdle runs at
// once. The list is moved out first, so such a call cannot change the list being iterated.
void KeypadController::finishUpdate()
{
    m_state.updating = false;
    const QList<std::function<void()>> actions = std::move(m_afterUpdate);
    m_afterUpdate.clear();
    for (const auto &a : actions)
        a();
}

// Returns false when no update ran: already updating, offline, the application offline, or another
// transaction under way. Timer1Timer then keeps the poller turn. It returns true whenever the link
// was tried, even if that failed.
bool KeypadController::Update_status()
{
    if (m_state.updating || m_state.offline || !appState().Online)
        return false;
    // Another window's request is under way (this tick came from its wait):
    // talking now would only be refused, and would look like a lost link.
    if (modbusMaster().InTransaction())
        return false;
    m_state.updating = true;
    const int address = appState().NodeAddress;

    quint16 status = 0;
    // A failed status read counts as a lost link. The fault lamp and panel are cleared because
    // they would show stale data.
    if (!ReadDriveRegisterQuiet(address, DriveRegister::StatusWord, status)) {
        setCommunicationLost(true);
        m_state.faultLamp = false;
        setLamp(KeypadLamp::Fault, false);
        if (view.faultPanel)
            view.faultPanel(false, {}, {}, {});
        // Whatever waited must not start the motor once the link returns;
        // only a STOP keeps waiting.
        dropCommands(QString::fromLatin1(kKeypadNoLink), true);
        if (m_state.commands.pending(KeypadCommand::Stop))
            showMessage(QString::fromLatin1(kStopPendingText));
        finishUpdate();
        return true;
    }
    setCommunicationLost(false);
    // Displays refresh only when serveCommand returns true. A false return skips them for this
    // tick: a refused or failed change of serial source, a failed hand-back write, or a SerialOn
    // or SerialOff past its deadline.
    if (serveCommand(address, status) && !m_state.closing)
        refreshDisplays(address, status);
    finishUpdate();
    return true;
}

// Reads, modifies and writes the command word. Only the Run and Reverse bits of the value read are
// kept; clearBits are cleared and setBits set. For example, reading Run|Reverse and clearing Run
// for a STOP writes Reverse alone. readFailed separates "nothing was written" (not sent) from a
// failed write.
bool KeypadController::writeCommandWord(int address, quint16 setBits, quint16 clearBits, bool &readFailed,
                                        qint64 notAfterMs)
{
    quint16 word = 0;
    readFailed = !ReadDriveRegisterQuiet(address, DriveRegister::CommandWord, word, notAfterMs);
    if (readFailed)
        return false;
    // A reset word (8) read back is no run command to keep.
    word &= quint16(DriveCommand::Run | DriveCommand::Reverse);
    word = quint16((word & ~clearBits) | setBits);
    return WriteDriveRegisterQuiet(address, DriveRegister::CommandWord, word, notAfterMs);
}

// The STOP goes to m_stopAddress, the node shown when it was pressed, even after the user moved to
// another node. The key is greyed during the write. On success, blinkRun makes the run lamp flash
// until the drive reports stopped. On failure the STOP stays queued and is retried each update. It
// is given up only when the status just read comes from this same drive and shows it not running;
// the status of another node says nothing about it.
bool KeypadController::serveStop(quint16 status)
{
    const int address = m_stopAddress > 0 ? m_stopAddress : appState().NodeAddress;
    if (view.runStopKeyEnabled)
        view.runStopKeyEnabled(false);
    bool readFailed = false;
    const bool ok = writeCommandWord(address, 0, DriveCommand::Run, readFailed);
    if (view.runStopKeyEnabled)
        view.runStopKeyEnabled(true);
    if (ok) {
        m_state.commands.remove(KeypadCommand::Stop);
        m_state.blinkRun = true;
        log(QStringLiteral("Keypad STOP command"), address);
        showMessage({});
        return true;
    }
    const bool sameDrive = address == appState().NodeAddress;
    log(QStringLiteral("Keypad STOP command failed"), address);
    if (sameDrive && !(status & DriveStatus::Running)) {
        // Nothing left to stop.
        m_state.commands.remove(KeypadCommand::Stop);
        log(QStringLiteral("Keypad: drive reports stopped"), address);
        showMessage(QStringLiteral("STOP command failed; the drive reports stopped"));
        return true;
    }
    showMessage(QStringLiteral("STOP command failed, retrying"));
    return true;
}

// Any drop is reported with the no-link reason. Only SerialOn and SerialOff drops return false,
// which skips the display refresh.
bool KeypadController::serveCommand(int address, quint16 status)
{
    KeypadQueueEvent update;
    update.kind = KeypadQueueEvent::Kind::Update;
    update.nowMs = waitEnvironment().nowMs();
    update.handingBack = m_handingBack;
    const KeypadQueueStep step = stepQueue(update);
    if (!step.dropped.isEmpty()) {
        // Past its deadline: dropped with its message.
        const KeypadCommand c = step.dropped.first();
        notSent(commandName(c), QString::fromLatin1(kKeypadNoLink), address);
        if (c == KeypadCommand::Reference)
            showDriveReference();
        return c != KeypadCommand::SerialOn && c != KeypadCommand::SerialOff;
    }
    if (!step.serve)
        return true;
    switch (*step.serve) {
    case KeypadCommand::Stop:
        return serveStop(status);
    case KeypadCommand::Run:
        return serveRun(address, step.notAfterMs);
    case KeypadCommand::Reset:
        return serveReset(address, step.notAfterMs);
    case KeypadCommand::Direction:
        return serveDirection(address, step.notAfterMs);
    case KeypadCommand::Reference:
        return serveReference(address, step.notAfterMs);
    case KeypadCommand::SerialOn:
        return serveSerialOn(address, step.notAfterMs);
    case KeypadCommand::SerialOff:
        // During a hand-back, SerialOff goes to serveHandBack, which ignores the deadline. A plain
        // SerialOff keeps to it.
        return m_handingBack ? serveHandBack(address, status) : serveSerialOff(address, step.notAfterMs);
    }
    return true;
}

// Sets the Run bit and keeps Reverse. On success the run lamp stops flashing. A failed read means
// nothing was written and is reported as not sent; a failed write is reported as a failure. There
// is no retry, because the queue already removed the RUN.
bool KeypadController::serveRun(int address, qint64 notAfterMs)
{
    if (view.runStopKeyEnabled)
        view.runStopKeyEnabled(false);
    bool readFailed = false;
    const bool ok = writeCommandWord(address, DriveCommand::Run, 0, readFailed, notAfterMs);
    if (view.runStopKeyEnabled)
        view.runStopKeyEnabled(true);
    if (ok) {
        m_state.blinkRun = false;
        log(QStringLiteral("Keypad RUN command"), address);
        showMessage({});
    } else if (readFailed) {
        notSent(commandName(KeypadCommand::Run), QString::fromLatin1(kKeypadNoLink), address);
    } else {
        log(QStringLiteral("Keypad RUN command failed"), address);
        showMessage(QStringLiteral("RUN command failed"));
    }
    return true;
}

bool KeypadController::serveReset(int address, qint64 notAfterMs)
{
    if (view.resetKeyEnabled)
        view.resetKeyEnabled(false);
    // The reset value is written as the whole command word, not read and modified, so no Run or
    // Reverse bit from before is carried into this write.
    const bool ok = WriteDriveRegisterQuiet(address, DriveRegister::CommandWord, DriveCommand::ResetFault, notAfterMs);
    if (view.resetKeyEnabled)
        view.resetKeyEnabled(true);
    if (ok) {
        // The run lamp flashes until a status read shows the drive stopped.
        m_state.blinkRun = true;
        log(QStringLiteral("Keypad RESET command"), address);
        showMessage({});
    } else {
        log(QStringLiteral("Keypad RESET command failed"), address);
        showMessage(QStringLiteral("RESET command failed"));
    }
    return true;
}

// m_pendingReverse was set at press time from the direction lamps, so the key flips the direction
// that was shown then.
bool KeypadController::serveDirection(int address, qint64 notAfterMs)
{
    bool readFailed = false;
    const bool ok = m_pendingReverse ? writeCommandWord(address, DriveCommand::Reverse, 0, readFailed, notAfterMs)
                                     : writeCommandWord(address, 0, DriveCommand::Reverse, readFailed, notAfterMs);
    const QString name = m_pendingReverse ? QStringLiteral("REV") : QStringLiteral("FWD");
    if (ok) {
        log(QStringLiteral("Keypad %1 command").arg(name), address);
        showMessage({});
    } else if (readFailed) {
        notSent(name, QString::fromLatin1(kKeypadNoLink), address);
    } else {
        log(QStringLiteral("Keypad %1 command failed").arg(name), address);
        showMessage(name + QStringLiteral(" command failed"));
    }
    return true;
}

bool KeypadController::serveReference(int address, qint64 notAfterMs)
{
    const int step = KeypadReferenceStep(m_db.serialReference, appState().FlashIndex);
    // The typed or knob value is encoded against the base and the model's step. The log and the
    // entry use e.value, the value that came out of the encoding, not the typed number.
    const EncodedReference e = EncodeReference(m_pendingReference, m_state.frequencyBase, step);
    const QString text = ReferenceText(e.value);
    if (WriteDriveRegisterQuiet(address, DriveRegister::FrequencyReference, e.word, notAfterMs)) {
        m_driveReference = e.value;
        showDriveReference();
        log(QStringLiteral("Keypad: Set reference to ") + text + QStringLiteral(" Hz"), address);
        showMessage({});
    } else {
        // The box goes back to what the drive has.
        showDriveReference();
        log(QStringLiteral("Keypad: Set reference to ") + text + QStringLiteral(" Hz failed"), address);
        showMessage(QStringLiteral("Reference change failed"));
    }
    // After the send, the knob's availability depends on the base alone.
    if (view.referenceAvailable)
        view.referenceAvailable(m_state.frequencyBase > 0);
    return true;
}

// Needs CheckDriveStopped to pass. It then reads both source registers and writes the serial run
// and frequency sources, stopping at the first failure. Any failure returns false. The command is
// not retried, because the queue removed it when serving it.
bool KeypadController::serveSerialOn(int address, qint64 notAfterMs)
{
    if (!CheckDriveStopped())
        return false;
    quint16 word = 0;
    const bool ok =
        ReadDriveRegisterQuiet(address, DriveRegister::RunCommandSource, word, notAfterMs)
        && ReadDriveRegisterQuiet(address, DriveRegister::FrequencyCommandSource, word, notAfterMs)
        && WriteDriveRegisterQuiet(address, DriveRegister::RunCommandSource, DriveSource::RunSerial, notAfterMs)
        && WriteDriveRegisterQuiet(address, DriveRegister::FrequencyCommandSource, DriveSource::FrequencySerial,
                                   notAfterMs);
    if (!ok)
        return false;
    log(QStringLiteral("Keypad: Serial control turned ON"), address);
    return true;
}

// Has no deadline. While the status shows the drive running, it only repeats the message and
// leaves SerialOff queued, so the next update asks again. Once the drive has stopped, both sources
// are written 0, and only then is SerialOff removed. If a poller's close was waiting, the window
// is closed from the event loop on a zero timer, after this update has finished.
bool KeypadController::serveHandBack(int address, quint16 status)
{
    // After the close question: wait for the drive to stop, then go back to
    // REMOTE; nothing to answer meanwhile.
    if (status & DriveStatus::Running) {
        showMessage(QString::fromLatin1(kHandingBackText));
        return true;
    }
    if (!WriteDriveRegisterQuiet(address, DriveRegister::RunCommandSource, 0)
        || !WriteDriveRegisterQuiet(address, DriveRegister::FrequencyCommandSource, 0))
        return false; // still pending: tried again at the next update
    m_state.commands.remove(KeypadCommand::SerialOff);
    log(QStringLiteral("Keypad: Serial control turned OFF"), address);
    const bool closeNow = m_closeWhenHandedBack;
    setHandingBack(false);
    if (closeNow && view.closeWindow)
        QTimer::singleShot(0, this, [this] {
            if (view.closeWindow)
                view.closeWindow();
        });
    return true;
}

// Like serveSerialOn, it needs the drive stopped and returns false on any failure, which skips
// this tick's display refresh. Unlike a hand-back, it keeps to the command's deadline.
bool KeypadController::serveSerialOff(int address, qint64 notAfterMs)
{
    if (!CheckDriveStopped())
        return false;
    const bool ok = WriteDriveRegisterQuiet(address, DriveRegister::RunCommandSource, 0, notAfterMs)
                    && WriteDriveRegisterQuiet(address, DriveRegister::FrequencyCommandSource, 0, notAfterMs);
    if (!ok)
        return false;
    log(QStringLiteral("Keypad: Serial control turned OFF"), address);
    return true;
}

// Returns at once, before any lamp changes, if the maximum output frequency cannot be read.
void KeypadController::refreshDisplays(int address, quint16 status)
{
    KeypadState &s = m_state;
    quint16 word = 0;
    if (!ReadDriveRegisterQuiet(address, DriveRegister::MaximumOutputFrequency, word))
        return;
    // The register is divided by 100, so 6000 gives a base of 60.0.
    setFrequencyBase(word / 100.0);
    if (s.frequencyBase > 0) {
        const std::optional<double> shown = ParseReferenceText(m_referenceText);
        // A shown value above the base is cut back to it. With a base of 60, an entry showing 75
        // becomes "60.0".
        if (shown && *shown > s.frequencyBase) {
            m_referenceText = QLocale::c().toString(s.frequencyBase, 'f', 1);
            if (view.referenceText)
                view.referenceText(m_referenceText);
        }
    }

    // The entry and knob show what the drive has, unless a change of the
    // user's is on its way to it.
    if (!s.commands.pending(KeypadCommand::Reference)
        && ReadDriveRegisterQuiet(address, DriveRegister::FrequencyReference, word)) {
        m_driveReference = DecodeReference(word, KeypadReferenceStep(m_db.serialReference, appState().FlashIndex));
        showDriveReference();
    }

    if (ReadDriveRegisterQuiet(address, DriveRegister::RunCommandSource, word)) {
        s.commSequence = word == DriveSource::RunSerial;
        setLamp(KeypadLamp::CommSequence, s.commSequence);
    }
    if (ReadDriveRegisterQuiet(address, DriveRegister::FrequencyCommandSource, word)) {
        s.commReference = word == DriveSource::FrequencySerial;
        setLamp(KeypadLamp::CommReference, s.commReference);
    }
    // Under serial sequence, the direction lamps follow the command word. Otherwise they follow
    // the status bits, and only while the drive runs.
    if (s.commSequence && ReadDriveRegisterQuiet(address, DriveRegister::CommandWord, word)) {
        s.reverse = word & DriveCommand::Reverse;
        setLamp(KeypadLamp::Reverse, s.reverse);
        setLamp(KeypadLamp::Forward, !s.reverse);
    }

    bool runLamp = false;
    if (status & DriveStatus::Running) {
        s.running = true;
        runLamp = true;
        if (!s.commSequence) {
            s.reverse = status & DriveStatus::Reverse;
            setLamp(KeypadLamp::Reverse, s.reverse);
            setLamp(KeypadLamp::Forward, !s.reverse);
        }
        // The phase flips each update, so the lamp flashes at the update rate.
        if (s.blinkRun) {
            s.blinkPhase = !s.blinkPhase;
            runLamp = s.blinkPhase;
        }
    } else {
        s.running = false;
        s.blinkRun = false; // the drive has stopped: the blink has said what it had to
        if (!s.commSequence) {
            setLamp(KeypadLamp::Reverse, false);
            setLamp(KeypadLamp::Forward, false);
        }
    }

    // A fault overrides running: the run lamp goes off and running is cleared.
    if (status & DriveStatus::Fault) {
        s.faultLamp = true;
        s.running = false;
        runLamp = false;
        setLamp(KeypadLamp::Fault, true);
        if (ReadDriveRegisterQuiet(address, DriveRegister::FaultCode, word) && view.faultPanel) {
            const int code = word;
            // For codes in panelHidesFault's list the panel stays hidden, while the FAULT lamp set
            // above stays on.
            if (panelHidesFault(code)) {
                view.faultPanel(false, {}, {}, {});
            } else {
                const FaultText t = FaultTextFor(code);
                view.faultPanel(true, t.shortCode, t.description, QString());
            }
        }
    } else {
        s.faultLamp = false;
        setLamp(KeypadLamp::Fault, false);
        if (view.faultPanel)
            view.faultPanel(false, {}, {}, {});
    }
    setLamp(KeypadLamp::Run, runLamp);

    // Local mode needs both the sequence source and the reference source set to serial; one alone
    // does not count.
    const bool local = s.commSequence && s.commReference;
    if (view.serialMenu)
        view.serialMenu(!local, local);

    refreshOneDisplay(address);
}

// Refreshes a single display per update, in turn. monitorTurn cycles 1..kKeypadDisplays and the
// display is turn - 1; from the reset state the first update serves display 0. Position 0, an
// out-of-range position, or a signal not in use blanks the display. A failed read leaves the old
// value shown. The main display gets a number, with one decimal from 100 upwards.
void KeypadController::refreshOneDisplay(int address)
{
    KeypadState &s = m_state;
    s.monitorTurn = s.monitorTurn >= kKeypadDisplays ? 1 : s.monitorTurn + 1;
    const int display = s.monitorTurn - 1;
    const int position = m_selection[std::size_t(display)];
    auto blank = [&] {
        if (display == 0) {
            if (view.mainDisplay)
                view.mainDisplay(0, 0);
        } else if (view.monitorText) {
            view.monitorText(display, QString());
        }
    };
    if (position <= 0 || position >= m_signals.size()) {
        blank();
        return;
    }
    const ParameterRecord &signal = m_db.SignalTable[std::size_t(m_signals.rows().at(position))];
    if (!MonitorSignalInUse(signal)) {
        blank();
        return;
    }
    quint16 raw = 0;
    if (!ReadDriveRegisterQuiet(address, signal.serialAddress, raw))
        return;
    MonitorBases bases;
    bases.frequencyBase = s.frequencyBase;
    const MonitorReading r = ConvertMonitorValue(signal, raw, bases, m_db.constants.OutputCurrentMax);
    if (display == 0) {
        if (view.mainDisplay)
            view.mainDisplay(r.value, r.value >= 100 ? 1 : r.decimals);
    } else if (view.monitorText) {
        view.monitorText(display, r.text + QLatin1Char(' ') + signal.unit);
    }
}

// Acts as STOP or RUN according to the running flag from the last refresh. It needs an open keypad
// and serial sequence control.
void KeypadController::runStopKey()
{
    KeypadState &s = m_state;
    if (!s.open) {
        inform(kKeypadRunStopOffline);
        return;
    }
    if (!s.commSequence) {
        inform(s.running ? kKeypadTurnOnForStop : kKeypadTurnOnForRun);
        return;
    }
    if (s.running) {
        if (!confirmed(Option::ConfirmStop /* L17 */, kKeypadConfirmStop))
            return;
        // command keeps its default, STOP, which the queue never refuses. It also withdraws any
        // RUN still waiting.
        KeypadQueueEvent press;
        press.kind = KeypadQueueEvent::Kind::Press;
        press.nowMs = waitEnvironment().nowMs();
        press.linkDown = s.communicationLost;
        const KeypadQueueStep step = stepQueue(press);
        // Set for every STOP press, so serveStop and the drop logs target this node even if the
        // node changes before the STOP goes out.
        m_stopAddress = appState().NodeAddress;
        if (step.dropped.contains(KeypadCommand::Run))
            log(QStringLiteral("Keypad: RUN command not sent (STOP pressed)"), appState().NodeAddress);
        // The STOP stays queued while the link is down and goes out once a status read succeeds.
        if (s.communicationLost) {
            log(QStringLiteral("Keypad: STOP command pending (no link to the drive)"), m_stopAddress);
            showMessage(QString::fromLatin1(kStopPendingText));
        }
    } else {
        if (!confirmed(Option::ConfirmRun /* L16 */, kKeypadConfirmRun))
            return;
        pend(KeypadCommand::Run);
    }
}

// Without a lit fault the key steps the main display down instead, even when offline. With signals
// up to position 4, it goes from 1 to 4 and from 3 to 2.
void KeypadController::resetKey()
{
    KeypadState &s = m_state;
    if (!s.faultLamp) {
        // Without a fault the key steps the main display's signal down.
        const int last = m_signals.size() - 1;
        if (last < 1)
            return;
        const int current = m_selection[0];
        setSelection(0, current <= 1 ? last : current - 1);
        return;
    }
    if (!s.open) {
        inform(kKeypadResetOffline);
        return;
    }
    if (!s.commSequence) {
        inform(kKeypadTurnOnForReset);
        return;
    }
    if (confirmed(Option::ConfirmReset /* L18 */, kKeypadConfirmReset))
        pend(KeypadCommand::Reset);
}

// Steps the main display upward through 1..last. From last, or from an unset selection below 1, it
// goes to 1. With last 4: 4 gives 1, -1 gives 1, 2 gives 3.
void KeypadController::monitorUpKey()
{
    const int last = m_signals.size() - 1;
    if (last < 1)
        return;
    const int current = m_selection[0];
    setSelection(0, current >= last || current < 1 ? 1 : current + 1);
}

void KeypadController::directionKey()
{
    KeypadState &s = m_state;
    if (!s.open) {
        inform(kKeypadDirectionOffline);
        return;
    }
    if (!s.commSequence) {
        inform(kKeypadTurnOnForDirection);
        return;
    }
    if (!confirmed(Option::ConfirmDirection /* L23 */, kKeypadConfirmDirection))
        return;
    // The direction is fixed only when the press was accepted.
    if (pend(KeypadCommand::Direction))
        m_pendingReverse = !s.reverse;
}

void KeypadController::serialOn()
{
    if (m_state.open)
        pend(KeypadCommand::SerialOn);
}

void KeypadController::serialOff()
{
    // While a hand-back runs, its own SerialOff is queued, so another one is not added.
    if (m_state.open && !m_handingBack)
        pend(KeypadCommand::SerialOff);
}

// Only a release that follows a press sends anything. A second release without a new press does
// nothing.
void KeypadController::knobPressed()
{
    m_state.knobTouched = true;
}

void KeypadController::knobTurned(int position)
{
    // Turning only shows the value. m_knobValue is kept for knobReleased to send.
    if (!(m_state.frequencyBase > 0))
        return;
    m_knobValue = KnobReference(position, m_state.frequencyBase);
    if (view.referenceText)
        view.referenceText(ReferenceText(m_knobValue));
}

void KeypadController::knobReleased()
{
    KeypadState &s = m_state;
    if (!s.open) {
        s.knobTouched = false;
        inform(kKeypadReferenceOffline);
        return;
    }
    if (!s.knobTouched)
        return;
    s.knobTouched = false;
    if (!(s.frequencyBase > 0))
        return;
    if (!s.commReference) {
        inform(kKeypadTurnOnForReference);
        showDriveReference();
        return;
    }
    requestReference(m_knobValue, false);
}

void KeypadController::requestReference(double value, bool moveKnob)
{
    KeypadState &s = m_state;
    // wanted is clamped to the base for the comparison and the display. m_pendingReference keeps
    // the value as given, and serveReference encodes it against the base. With a base of 60, a
    // typed 75 shows as 60.
    const double wanted = std::min(value, s.frequencyBase);
    // Committing what the drive already has (leaving the entry, a knob
    // turned back) sends nothing.
    if (m_driveReference && !s.commands.pending(KeypadCommand::Reference) && sameReference(wanted, *m_driveReference)) {
        showDriveReference();
        return;
    }
    if (!confirmed(Option::ConfirmReference /* L19 */, kKeypadConfirmReference) || !pend(KeypadCommand::Reference)) {
        showDriveReference();
        return;
    }
    m_pendingReference = value;
    if (view.referenceText)
        view.referenceText(ReferenceText(wanted));
    if (moveKnob && view.knobPosition)
        view.knobPosition(KnobPosition(value, s.frequencyBase));
}

void KeypadController::referenceEntered(const QString &text)
{
    KeypadState &s = m_state;
    if (!s.open)
        return;
    // A value that does not parse, or an unknown base, puts the drive's reference back.
    const std::optional<double> value = ParseReferenceText(text);
    if (!value || !(s.frequencyBase > 0)) {
        // Not a number: the drive's value stands and nothing is sent.
        showDriveReference();
        return;
    }
    if (!s.commReference) {
        inform(kKeypadTurnOnForReference);
        showDriveReference();
        return;
    }
    requestReference(*value, true);
}

// Returns true when the window may close. While a hand-back runs and the keypad is online, closing
// is refused, and a poller's request is remembered so that serveHandBack closes the window when
// done. Yes queues a STOP and a SerialOff aimed at this node, reports other dropped commands,
// claims the link again through keypadOpened and keeps the window open. No goes on to the
// pending-STOP check. Abort or any other answer keeps the window open.
bool KeypadController::closeQuery(bool byPoller)
{
    KeypadState &s = m_state;
    const bool online = s.open && appState().Online;
    if (m_handingBack && online) {
        // Asked once already; the way back to REMOTE runs, and a closing
        // poller waits for it.
        if (byPoller)
            m_closeWhenHandedBack = true;
        return false;
    }
    // A motor under serial control is never left without the question,
    // whatever the option says.
    const bool ask =
        online
        && ((option(Option::ConfirmKeypadCloseInSerialControl /* L21 */) && (s.commSequence || s.commReference))
            || (s.commSequence && s.running));
    if (ask) {
        switch (prompter().ask(PromptKind::Confirmation, KeypadLocalQuestion(), PromptButtons(Yes) | No | Abort)) {
        case Yes: {
            m_stopAddress = appState().NodeAddress;
            KeypadQueueEvent handBack;
            handBack.kind = KeypadQueueEvent::Kind::HandBack;
            handBack.nowMs = waitEnvironment().nowMs();
            handBack.handingBack = m_handingBack;
            reportDropped(stepQueue(handBack).dropped, QStringLiteral("keypad closing"), appState().NodeAddress);
            setHandingBack(true);
            m_closeWhenHandedBack = byPoller;
            m_arbiter.keypadOpened();
            return false;
        }
        case No:
            break;
        default:
            return false;
        }
    }
    // Closing with a STOP still queued asks once more, and anything but Yes keeps the window open.
    if (online && s.commands.pending(KeypadCommand::Stop)
        && prompter().ask(PromptKind::Warning, QString::fromLatin1(kKeypadStopNotSent), PromptButtons(Yes) | No) != Yes)
        return false;
    return true;
}

// Deferred with whenIdle, so the address changes only between updates. It is ignored on a single
// connection, offline, outside 1..254, or for the current node. The hand-back is cancelled first,
// because its SerialOff would otherwise be written to the new node. The other commands are then
// dropped, while a STOP stays, still aimed at m_stopAddress.
void KeypadController::selectNode(int address)
{
    whenIdle([this, address] {
        const AppState &st = appState();
        if (st.ConnectionKind == Connection::Single || !st.Online)
            return;
        if (address < 1 || address > 254 || address == st.NodeAddress)
            return;
        // The timer is stopped while switching and restarted only if the keypad is still open and
        // not closing.
        m_updateTimer->stop();
        // Commands were meant for the drive the user was looking at.
        cancelHandBack();
        dropCommands(QStringLiteral("node changed"), true);
        appState().NodeAddress = quint16(address);
        if (m_state.open && !m_state.closing)
            m_updateTimer->start();
    });
}
