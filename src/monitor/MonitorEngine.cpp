/*
 * Runs the monitor's polling loop. start checks the connection, fixes which channels will be
 * polled, and reads each drive's bases, PID mode and knobs. step then serves one slot per call
 * until a stop request or a failure. Positions 1 to 4 serve channels 0 to 3 and position 5 serves
 * the PID trace, where one pending knob write goes out before the PID reads. Each request first
 * asks LinkArbiter, results reach the window only through the optional view callbacks, and every
 * stop inside the engine passes through cleanUp.
 */
#include "MonitorEngine.h"

#include "base/AppState.h"
#include "base/Prompter.h"
#include "base/Wait.h"
#include "comm/DriveAccess.h"
#include "live/LinkArbiter.h"
#include "live/SignalList.h"
#include "params/ParameterDatabase.h"

const char *const kMonitorScanFirst = "Please scan network first !";
const char *const kMonitorNothingSelected = "Please select any of the monitor signals located below the meters or "
                                            "enable the PID control inside the drive.";
const char *const kMonitorCommunicationFailed =
    "Communication failed, monitor function stopped!, Press Start to Retry.";

namespace {
// Polling position of the PID trace; step's idle counter also treats this many passes as a whole
// round.
constexpr int kPidSlot = 5;
constexpr std::array<quint16, kPidTerms> kKnobRegisters = {
    DriveRegister::PidProportionalGain, DriveRegister::PidIntegralTime, DriveRegister::PidDifferentialTime};
constexpr int kFeedbackSignal = 7; // list numbers of the PID signals
constexpr int kInputSignal = 8;

// Returns the first record with this list number, whether or not it is in use.
const ParameterRecord *signalByListNumber(const ParameterDatabase &db, int listNumber)
{
    for (const ParameterRecord &s : db.SignalTable) {
        if (s.listNumber == listNumber)
            return &s;
    }
    return nullptr;
}

// Only in-use records match, so a NOT USED entry sharing the register is passed over.
const ParameterRecord *signalByRegister(const ParameterDatabase &db, quint16 reg)
{
    for (const ParameterRecord &s : db.SignalTable) {
        if (s.serialAddress == reg && s.rangeStep > 0)
            return &s;
    }
    return nullptr;
}

const ParameterRecord *parameterByRegister(const ParameterDatabase &db, quint16 reg)
{
    for (const ParameterRecord &p : db.ParameterTable) {
        if (p.serialAddress == reg && p.rangeStep > 0)
            return &p;
    }
    return nullptr;
}
} // namespace

QString MonitorNoNodeText(const QList<int> &channels)
{
    QStringList lines;
    // Channel indexes are zero-based and shown one-based; the lines are joined with carriage
    // returns.
    for (int k : channels)
        lines << QStringLiteral("Monitor %1 is not polled: no scanned network node is selected for it.").arg(k + 1);
    return lines.join(QLatin1Char('\r'));
}

QString PidValueText(double value, bool known)
{
    if (!known)
        return QString::fromLatin1(kUnknownValueText);
    return SignalValueText(value, 2) + QStringLiteral(" %");
}

MonitorEngine::MonitorEngine(ParameterDatabase &db, LinkArbiter &arbiter) : m_db(db), m_arbiter(arbiter) {}

void MonitorEngine::markPidWrite(PidTerm term, int position)
{
    // Only the latest position per term is kept; a second Set before the PID slot comes round
    // replaces the first.
    m_pending[std::size_t(term)] = true;
    m_pendingPosition[std::size_t(term)] = position;
}

const ParameterRecord *MonitorEngine::signalRecord(int channel) const
{
    return SignalAtPosition(m_db, m_signalRows, channels[std::size_t(channel)].signal);
}

bool MonitorEngine::signalInUse(int channel) const
{
    const ParameterRecord *s = signalRecord(channel);
    return s && MonitorSignalInUse(*s);
}

int MonitorEngine::channelAddress(int channel) const
{
    // A single-drive connection sends every channel to the configured node and ignores the
    // per-channel selections.
    if (appState().ConnectionKind == Connection::Single)
        return appState().NodeAddress;
    return ScannedNodeAddress(channels[std::size_t(channel)].nodeAddress);
}

int MonitorEngine::pidAddress() const
{
    if (appState().ConnectionKind == Connection::Single)
        return appState().NodeAddress;
    return ScannedNodeAddress(pidNodeAddress);
}

bool MonitorEngine::channelPolled(int channel) const
{
    return signalInUse(channel) && channelAddress(channel) > 0;
}

QList<int> MonitorEngine::polledAddresses() const
{
    QList<int> addresses;
    // Channels count only if they were polled at start and still have a signal in use. The same
    // address may appear more than once.
    if (!m_running)
        return addresses;
    for (int k = 0; k < kMonitorChannels; ++k) {
        if (m_polled[std::size_t(k)] && signalInUse(k))
            addresses << channelAddress(k);
    }
    if (m_pidOn && pidSwitchOn)
        addresses << pidAddress();
    return addresses;
}

int MonitorEngine::slotAddress() const
{
    // Positions 1 to 4 map to channels 0 to 3; position 0 and the PID slot both give the PID node.
    if (m_position >= 1 && m_position < kPidSlot)
        return channelAddress(m_position - 1);
    return pidAddress();
}

QList<int> MonitorEngine::channelsWithoutNode() const
{
    QList<int> missing;
    for (int k = 0; k < kMonitorChannels; ++k) {
        if (signalInUse(k) && channelAddress(k) <= 0)
            missing << k;
    }
    return missing;
}

bool MonitorEngine::readStartRegisters(int address, MonitorBases &bases, double &decelerationTime,
                                       bool singleDriveOrder)
{
    quint16 word = 0;
    // A single drive reads the voltage before register 2, a network node after it.
    const std::array<quint16, 3> order =
        singleDriveOrder ? std::array<quint16, 3>{DriveRegister::MaximumOutputFrequency,
                                                  DriveRegister::MotorRatedVoltage, DriveRegister::DecelerationTime}
                         : std::array<quint16, 3>{DriveRegister::MaximumOutputFrequency,
                                                  DriveRegister::DecelerationTime, DriveRegister::MotorRatedVoltage};
    // Any failed read stops at once, leaving the bases read before it already changed. For
    // example, a word of 6000 gives 60 Hz and 4600 gives 460 V.
    for (quint16 reg : order) {
        if (!ReadDriveRegister(address, reg, word))
            return false;
        if (reg == DriveRegister::MaximumOutputFrequency)
            bases.frequencyBase = word / 100.0;
        else if (reg == DriveRegister::MotorRatedVoltage)
            bases.voltageBase = word / 10.0;
        else
            decelerationTime = word / 10.0;
    }
    return true;
}

bool MonitorEngine::readPidMode(int address)
{
    quint16 mode = 0;
    // An address of 0 or less is not read at all. The result reports whether the read worked,
    // while m_pidOn holds whether the mode, 1 to 8, enables PID.
    const bool read = address > 0 && ReadDriveRegisterQuiet(address, DriveRegister::PidOperationMode, mode);
    m_pidOn = read && mode >= 1 && mode <= 8;
    if (view.pidAvailable)
        view.pidAvailable(m_pidOn);
    return read;
}

bool MonitorEngine::readKnobs(int address)
{
    for (int t = 0; t < kPidTerms; ++t) {
        quint16 word = 0;
        // Knobs read before a failed read already show the drive's value.
        if (!ReadDriveRegisterQuiet(address, kKnobRegisters[std::size_t(t)], word))
            return false;
        if (view.knobFromDrive)
            view.knobFromDrive(PidTerm(t), word);
    }
    return true;
}

void MonitorEngine::cleanUp()
{
    // A "Set" the loop did not serve must not reach the drive at some later Start.
    clearPidWrites();
    m_running = false;
    keypadRequest = false;
    if (view.stopped)
        view.stopped();
}

MonitorEngine::StartResult MonitorEngine::start()
{
    const AppState &state = appState();
    if (!state.Online)
        return StartResult::Offline;
    const bool network = state.ConnectionKind != Connection::Single;
    if (network && !state.NetworkScanned) {
        ShowMessage(PromptKind::Information, QString::fromLatin1(kMonitorScanFirst));
        return StartResult::NotScanned;
    }
    // The stop request is cleared before anything can fail. m_polled fixes for this run which
    // channels step will serve, whatever selections change later.
    m_stopRequest = false;
    m_running = true;
    m_idlePasses = 0;
    m_arbiter.pollerStarting();

    bool anyPolled = false;
    for (int k = 0; k < kMonitorChannels; ++k) {
        m_polled[std::size_t(k)] = channelPolled(k);
        anyPolled = anyPolled || m_polled[std::size_t(k)];
    }
    // The stop request stays set after a failure until the next start clears it.
    auto failed = [this] {
        cleanUp();
        m_stopRequest = true;
        ShowMessage(PromptKind::Warning, QString::fromLatin1(kMonitorCommunicationFailed));
        return StartResult::CommunicationFailed;
    };
    auto nothingToPoll = [this] {
        cleanUp();
        ShowMessage(PromptKind::Information, QString::fromLatin1(kMonitorNothingSelected));
        return StartResult::NothingToPoll;
    };

    if (network) {
        const QList<int> missing = channelsWithoutNode();
        // Channels without a node are reported but do not stop the start; they are simply not
        // polled.
        if (!missing.isEmpty())
            ShowMessage(PromptKind::Information, MonitorNoNodeText(missing));
        for (int k = 0; k < kMonitorChannels; ++k) {
            MonitorChannel &c = channels[std::size_t(k)];
            if (m_polled[std::size_t(k)] && !readStartRegisters(channelAddress(k), c.bases, c.decelerationTime, false))
                return failed();
        }
        const int pid = pidAddress();
        // When the PID mode cannot be read, the PID frequency base keeps its earlier value and PID
        // stays off.
        if (readPidMode(pid)) {
            quint16 word = 0;
            if (!ReadDriveRegister(pid, DriveRegister::MaximumOutputFrequency, word))
                return failed();
            m_pidBases.frequencyBase = word / 100.0;
        }
        if (!anyPolled && !m_pidOn)
            return nothingToPoll();
        if (m_pidOn && !readKnobs(pid))
            return failed();
    } else {
        const int address = state.NodeAddress;
        // Here a failed PID mode read only turns PID off; the start registers below still decide
        // whether communication works.
        readPidMode(address);
        if (!anyPolled && !m_pidOn)
            return nothingToPoll();
        if (m_pidOn && !readKnobs(address))
            return failed();
        MonitorBases bases;
        double deceleration = 0;
        if (!readStartRegisters(address, bases, deceleration, true))
            return failed();
        // All channels and the PID trace share the one drive's bases.
        for (MonitorChannel &c : channels) {
            c.bases = bases;
            c.decelerationTime = deceleration;
        }
        m_pidBases = bases;
    }
    // Position 0 makes the first step serve position 1, channel 0.
    m_position = 0;
    return StartResult::Polling;
}

bool MonitorEngine::serveChannel(int channel)
{
    // Returns whether a request was sent, so a failed read still counts as sent and leaves the
    // last shown value in place.
    if (!m_polled[std::size_t(channel)] || !signalInUse(channel))
        return false;
    if (!m_arbiter.pollerMayUse()) {
        // Channel c sits at position c+1 and step adds one before serving, so storing c repeats
        // this slot. Channel 0 stores the PID slot instead, which step wraps to 1.
        m_position = channel == 0 ? kPidSlot : channel; // the same slot again next pass
        return false;
    }
    const ParameterRecord &signal = *signalRecord(channel);
    quint16 raw = 0;
    // Stop ends the read at once: a silent drive would hold it through every retry.
    if (ReadDriveRegisterAbortable(channelAddress(channel), signal.serialAddress, &m_stopRequest, raw)) {
        const MonitorReading reading =
            ConvertMonitorValue(signal, raw, channels[std::size_t(channel)].bases, m_db.constants.OutputCurrentMax);
        const int row = m_signalRows.at(channels[std::size_t(channel)].signal);
        // The reading also goes into the signal table under the current mode slot, as a float.
        m_db.SignalTable[std::size_t(row)].values[std::size_t(currentModeSlot())] = float(reading.value);
        if (view.showValue)
            view.showValue(channel, reading);
    }
    return true;
}

void MonitorEngine::writePendingKnob(int address)
{
    // Serves at most one pending term per call, the lowest-numbered first; the others wait for
    // later PID slots.
    for (int t = 0; t < kPidTerms; ++t) {
        if (!m_pending[std::size_t(t)])
            continue;
        m_pending[std::size_t(t)] = false;
        const quint16 reg = kKnobRegisters[std::size_t(t)];
        // A negative position goes out as 0, and the word is capped at 65535 before it is
        // converted to a parameter value.
        long word = qMax(0, m_pendingPosition[std::size_t(t)]);
        // The knobs reach further than some drives accept (I-Time up to 360 s
        // against a parameter limit of 100 s): a value outside the parameter's
        // limits goes out clamped, never as the raw knob position.
        if (const ParameterRecord *p = parameterByRegister(m_db, reg)) {
            const float value = FromRegister(*p, quint16(qMin(word, 65535L)));
            if (!WithinLimits(*p, value))
                word = ToRegister(*p, ClampToLimits(*p, value));
        }
        WriteDriveRegisterQuiet(address, reg, quint16(word));
        // The knob shows what the drive holds now, whatever became of the write.
        quint16 back = 0;
        if (ReadDriveRegisterQuiet(address, reg, back) && view.knobFromDrive)
            view.knobFromDrive(PidTerm(t), back);
        return;
    }
}

bool MonitorEngine::servePid()
{
    if (!m_pidOn || !pidSwitchOn)
        return false;
    if (!m_arbiter.pollerMayUse()) {
        // Step adds one before serving, so this brings the next pass back to the PID slot.
        m_position = kPidSlot - 1;
        return false;
    }
    const int address = pidAddress();
    writePendingKnob(address);
    quint16 feedback = 0;
    quint16 input = 0;
    quint16 output = 0;
    // A failed or stopped read counts as sent but adds no point to the traces.
    if (!ReadDriveRegisterAbortable(address, DriveRegister::PidFeedback, &m_stopRequest, feedback)
        || !ReadDriveRegisterAbortable(address, DriveRegister::PidInput, &m_stopRequest, input)
        || !ReadDriveRegisterAbortable(address, DriveRegister::OutputFrequency, &m_stopRequest, output))
        return true;
    const double ocm = m_db.constants.OutputCurrentMax;
    PidPoint point;
    if (const ParameterRecord *s = signalByListNumber(m_db, kFeedbackSignal))
        point.feedback = ConvertMonitorValue(*s, feedback, m_pidBases, ocm).value;
    if (const ParameterRecord *s = signalByListNumber(m_db, kInputSignal))
        point.input = ConvertMonitorValue(*s, input, m_pidBases, ocm).value;
    const ParameterRecord *of = signalByRegister(m_db, DriveRegister::OutputFrequency);
    // Without an in-use output frequency signal, the word is read as hundredths of a hertz.
    const double hz = of ? ConvertMonitorValue(*of, output, m_pidBases, ocm).value : output / 100.0;
    point.outputKnown = m_pidBases.frequencyBase > 0;
    // Output is a percent of the frequency base: 30 Hz on a 60 Hz base gives 50.
    point.output = point.outputKnown ? hz / m_pidBases.frequencyBase * 100.0 : 0.0;
    if (view.pidPoint)
        view.pidPoint(point);
    return true;
}

bool MonitorEngine::step()
{
    if (!m_running)
        return false;
    if (m_stopRequest) {
        cleanUp();
        return false;
    }
    // Positions run 1 to 5 and wrap back to 1 after the PID slot.
    m_position = m_position >= kPidSlot ? 1 : m_position + 1;
    const bool sent = m_position < kPidSlot ? serveChannel(m_position - 1) : servePid();
    // The arbiter is told after every pass, sent or not, and is given keypadRequest.
    m_arbiter.afterPollerPass(keypadRequest);
    if (sent) {
        // The request's own waits kept the events flowing; pumping again here
        // would cost more than half the link's rate.
        m_idlePasses = 0;
        return true;
    }
    waitEnvironment().processEvents();
    // Counts consecutive idle passes only; any sent request resets the count.
    if (++m_idlePasses >= kPidSlot) {
        // A whole round with nothing to send (keypad's turn, PID switch off):
        // sleep on the event queue instead of spinning.
        m_idlePasses = 0;
        waitEnvironment().waitForEvents(kIdleWaitMs);
    }
    return true;
}

// Blocks until polling ends. The result tells only how start went, not why the loop stopped.
MonitorEngine::StartResult MonitorEngine::run()
{
    const StartResult result = start();
    if (result == StartResult::Polling) {
        while (step()) {
        }
    }
    return result;
}
