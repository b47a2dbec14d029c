/*
 * Runs the trend recorder one step at a time. start checks the connection and the selection, reads
 * each drive's bases, and marks the recorder running with the link arbiter. Each step reads one
 * channel in rotation, gated by an optional level trigger and by the arbiter's turn between poller
 * and keypad, and plots it through the optional view callbacks. Once a whole cycle lies inside the
 * trigger gate, the step writes a decimated data line to the recorder. stop only requests the end;
 * the next step calls cleanUp, which clears the running state and tells the view.
 */
#include "TrendEngine.h"

#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/Prompter.h"
#include "base/Wait.h"
#include "comm/DriveAccess.h"
#include "live/LinkArbiter.h"
#include "live/SignalConversion.h"
#include "live/SignalList.h"
#include "params/ParameterDatabase.h"
#include "trend/TrendRecording.h"

#include <QDateTime>
#include <optional>

const char *const kTrendScanFirst = "Please scan network first!";
const char *const kTrendTriggerNotActive = "Trigger channel selected is not activated!";
const char *const kTrendCommunicationFailed = "Communication failed, Trendrecorder stopped!, Press Start to Retry.";

TrendEngine::TrendEngine(ParameterDatabase &db, LinkArbiter &arbiter) : m_db(db), m_arbiter(arbiter)
{
    // The default clock for row timestamps is wall-clock milliseconds since the epoch; it is a
    // member and can be replaced.
    clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

const ParameterRecord *TrendEngine::signalRecord(int channel) const
{
    // A channel's signal field is a position in m_signalRows, not a table row. A null result means
    // the channel has no signal.
    return SignalAtPosition(m_db, m_signalRows, channels[std::size_t(channel)].signal);
}

QList<int> TrendEngine::polledAddresses() const
{
    QList<int> addresses;
    // The list is empty unless the recorder is running. It holds one address per available
    // channel, so channels on the same node repeat it.
    if (!m_running)
        return addresses;
    for (int k = 0; k < kTrendChannels; ++k) {
        if (channelAvailable(k))
            addresses << channelAddress(k);
    }
    return addresses;
}

int TrendEngine::channelAddress(int channel) const
{
    // On a single connection every channel uses the one node address. On a network, the channel's
    // node setting goes through ScannedNodeAddress.
    if (appState().ConnectionKind == Connection::Single)
        return appState().NodeAddress;
    return ScannedNodeAddress(channels[std::size_t(channel)].nodeAddress);
}

bool TrendEngine::channelAvailable(int channel) const
{
    const ParameterRecord *s = signalRecord(channel);
    // A channel is available when it has a signal, that signal's step is not negative, and its
    // address is above 0.
    return s && TrendSignalAvailable(*s) && channelAddress(channel) > 0;
}

void TrendEngine::disarmTrigger()
{
    m_triggerArmed = false;
    // Each view callback is optional and is tested before it is called.
    if (view.triggerArmed)
        view.triggerArmed(false);
}

void TrendEngine::clearChart()
{
    m_rowCount = 0;
    m_sampleIndex = 0;
    m_tenths = 0;
    if (view.chartCleared)
        view.chartCleared();
}

bool TrendEngine::readBases(int address, TrendBases &bases)
{
    quint16 word = 0;
    // A failed read puts that base back to its default and stops, leaving the later bases as they
    // were. For example, a word of 6000 gives 60.0 Hz, and a voltage word of 4600 gives 460.0.
    if (!ReadDriveRegister(address, DriveRegister::MaximumOutputFrequency, word)) {
        bases.frequencyBase = TrendBases().frequencyBase;
        return false;
    }
    bases.frequencyBase = word / 100.0;
    if (!ReadDriveRegister(address, DriveRegister::DecelerationTime, word)) {
        bases.baseRegister2 = TrendBases().baseRegister2;
        return false;
    }
    bases.baseRegister2 = word / 10.0;
    if (!ReadDriveRegister(address, DriveRegister::MotorRatedVoltage, word)) {
        bases.voltageBase = TrendBases().voltageBase;
        return false;
    }
    bases.voltageBase = word / 10.0;
    return true;
}

void TrendEngine::cleanUp()
{
    // However the loop ends, the other windows must not see it running.
    m_running = false;
    m_arbiter.setRecorderRunning(false);
    keypadRequest = false;
    if (view.stopped)
        view.stopped();
}

void TrendEngine::stop()
{
    AppendEventLog(QStringLiteral("Stop Trend Recorder"));
    // If the recorder is running, the loop ends at its next step through cleanUp. If it is not
    // running, no step will come, so the view is told here.
    m_stopRequest = true;
    m_arbiter.setRecorderRunning(false);
    m_arbiter.closeKeypad();
    if (!m_running && view.stopped)
        view.stopped();
}

TrendEngine::StartResult TrendEngine::start()
{
    const AppState &state = appState();
    const bool network = state.ConnectionKind != Connection::Single;
    // A network that is online but not yet scanned has no known node addresses.
    if (network && state.Online && !state.NetworkScanned) {
        ShowMessage(PromptKind::Information, QString::fromLatin1(kTrendScanFirst));
        return StartResult::NotScanned;
    }
    m_arbiter.closeKeypad();
    // Decimation restarts even when the start is refused just below.
    m_decimationCount = 0;
    if (state.TrendPlaybackOnly || !state.Online) {
        ShowMessage(PromptKind::Information, QString::fromLatin1(kTrendPlaybackOnly));
        return StartResult::PlaybackOnly;
    }
    m_stopRequest = false;
    keypadRequest = false;
    // Last values are reset, so a channel that is never read is written as 0 in data lines.
    for (TrendChannel &c : channels)
        c.lastValue = 0;
    for (int k = 0; k < kTrendChannels; ++k) {
        const ParameterRecord *s = signalRecord(k);
        // Titles are cut to 30 characters; a channel with no signal gets an empty title.
        channels[std::size_t(k)].title = s ? s->title.left(30) : QString();
    }

    m_triggerArmed = false;
    // triggerChannel is 1-based, and any value outside 1..kTrendChannels means no trigger. An
    // unavailable trigger channel only warns, and the recorder starts untriggered.
    if (triggerChannel >= 1 && triggerChannel <= kTrendChannels) {
        if (channelAvailable(triggerChannel - 1))
            m_triggerArmed = true;
        else
            ShowMessage(PromptKind::Information, QString::fromLatin1(kTrendTriggerNotActive));
    }
    if (view.triggerArmed)
        view.triggerArmed(m_triggerArmed);
    clearChart();

    bool any = false;
    for (int k = 0; k < kTrendChannels; ++k)
        any = any || channelAvailable(k);
    if (!any) {
        ShowMessage(PromptKind::Information, QString::fromLatin1(kTrendNoSignalSelected));
        m_stopRequest = true;
        disarmTrigger();
        if (view.stopped)
            view.stopped();
        return StartResult::NothingSelected;
    }
    m_arbiter.pollerStarting();

    // A missing recorder counts as recording off.
    const bool recording = recorder && recorder->recordingOn;
    if (!recording)
        AppendEventLog(QStringLiteral("Start Trens Recorder: Recording OFF"));
    else if (sampleRateText == QLatin1String("Custom"))
        AppendEventLog(QStringLiteral("Start Trend Recorder: Recording ON, Custom Rate: ")
                       + QString::number(customRate));
    else
        AppendEventLog(QStringLiteral("Start Trend Recorder: Recording ON, Rate:") + sampleRateText);

    auto failed = [this] {
        ShowMessage(PromptKind::Warning, QString::fromLatin1(kTrendCommunicationFailed));
        m_stopRequest = true;
        disarmTrigger();
        if (view.stopped)
            view.stopped();
        return StartResult::CommunicationFailed;
    };
    // A single drive's bases are read once and copied to every channel. On a network, each
    // available channel reads its own node, and the first failure ends the start with the recorder
    // not running.
    if (!network) {
        TrendBases bases;
        const bool ok = readBases(state.NodeAddress, bases);
        for (TrendChannel &c : channels)
            c.bases = bases;
        if (!ok)
            return failed();
    } else {
        for (int k = 0; k < kTrendChannels; ++k) {
            if (channelAvailable(k) && !readBases(channelAddress(k), channels[std::size_t(k)].bases))
                return failed();
        }
    }
    // A pointer of 0 makes the first step land on channel 1.
    m_pointer = 0;
    m_idleSteps = 0;
    m_failedReads = 0;
    m_cycleInGate = false;
    m_running = true;
    m_arbiter.setRecorderRunning(true);
    return StartResult::Running;
}

std::optional<TrendValue> TrendEngine::readChannel(int channel)
{
    const ParameterRecord *s = signalRecord(channel);
    const int address = channelAddress(channel);
    if (!s || address <= 0)
        return std::nullopt;
    quint16 raw = 0;
    // Stop ends the read at once: a silent drive would hold it through every retry.
    if (!ReadDriveRegisterAbortable(address, s->serialAddress, &m_stopRequest, raw)) {
        // m_failedReads counts consecutive failures and is reset by the next success.
        ++m_failedReads;
        return std::nullopt;
    }
    m_failedReads = 0;
    // The conversion is given the table row, looked up from the channel's position in
    // m_signalRows.
    return ConvertTrendValue(m_db, m_signalRows.at(channels[std::size_t(channel)].signal), raw,
                             channels[std::size_t(channel)].bases);
}

void TrendEngine::openRow()
{
    // The new row becomes the one that samples go to, and m_tenths advances by 0.1 for each row.
    m_sampleIndex = m_rowCount++;
    m_tenths += 0.1;
    if (view.newRow)
        view.newRow(clock());
}

void TrendEngine::plot(int channel, const TrendValue &v)
{
    TrendChannel &c = channels[std::size_t(channel)];
    // No null check is needed here: plot is only called after readChannel succeeded, and a
    // successful read requires a record.
    const ParameterRecord &s = *signalRecord(channel);
    double max = v.spanMax;
    double min = v.spanMin;
    TrendPoint p;
    p.channel = channel;
    p.value = v.value;
    p.spanMax = v.spanMax;
    p.spanMin = v.spanMin;
    // Real-value mode plots the value as it is. Otherwise the value becomes a percent of the span,
    // or of the channel's own scale when one is active; for example, 30 Hz on a 0..60 span gives
    // 50.
    if (showRealValues) {
        p.plotted = v.value;
    } else {
        if (c.scaleActive) {
            max = c.scaleMax;
            min = c.scaleMin;
        }
        p.plotted = TrendPercent(v.value, max, min);
    }
    const QString unit = c.scaleActive ? c.scaleUnit : s.unit;
    p.readout = TrendReadoutText(channel + 1, v, unit);
    p.scaleText = SignalValueText(max, v.decimals) + QLatin1Char(' ') + unit;
    c.lastValue = v.value;
    // Values that plot nothing still update lastValue, so they still reach the data line.
    if (v.plotted && view.point)
        view.point(p);
}

void TrendEngine::writeLine()
{
    TrendSix<double> values{};
    for (std::size_t k = 0; k < kTrendChannels; ++k)
        values[k] = channels[k].lastValue;
    // Any result other than Written requests a stop, and the stop check at the end of this step
    // ends the loop.
    if (recorder->writeLine(values, QTime::currentTime()) != TrendRecorder::LineResult::Written) {
        m_stopRequest = true;
        return;
    }
    if (view.linesRecorded)
        view.linesRecorded(recorder->lineCount);
}

bool TrendEngine::step()
{
    if (!m_running)
        return false;
    // Going offline ends the loop the same way a stop does.
    if (m_stopRequest || !appState().Online) {
        cleanUp();
        return false;
    }
    m_arbiter.setRecorderRunning(true);
    bool sent = false;
    bool permitted = true;
    // The trigger channel is read outside the rotation on every step where the arbiter gives the
    // poller the link. A failed read, or a level not reached, closes the gate for this step. A
    // falling trigger fires at or below the level and a rising one at or above it. singleShot
    // disarms the trigger after its first firing, which leaves the gate open from then on.
    if (m_triggerArmed && m_arbiter.pollerMayUse()) {
        sent = true;
        const std::optional<TrendValue> v = readChannel(triggerChannel - 1);
        if (!v) {
            permitted = false;
        } else {
            const bool fires = fallingEdge ? v->value <= triggerLevel : v->value >= triggerLevel;
            if (!fires)
                permitted = false;
            else if (singleShot)
                disarmTrigger();
        }
    }
    // The pointer runs 1..kTrendChannels and wraps, so channel 6 is followed by channel 1.
    m_pointer = m_pointer >= kTrendChannels ? 1 : m_pointer + 1;
    // A data line holds one whole cycle inside the trigger's gate: a gate
    // opening in mid-cycle would otherwise write channels not read yet.
    if (m_pointer == 1)
        m_cycleInGate = true;
    m_cycleInGate = m_cycleInGate && permitted;
    if (m_arbiter.pollerMayUse()) {
        // A chart row opens at channel 1, and another opens at the trigger channel when that is a
        // different channel.
        if (permitted && (m_pointer == 1 || m_pointer == triggerChannel))
            openRow();
        // Once the rows reach kTrendRowLimit, the chart is cleared at the start of a cycle and
        // starts again with a fresh row.
        if (m_sampleIndex >= kTrendRowLimit && m_pointer == 1) {
            clearChart();
            openRow();
            m_decimationCount = 0;
        }
    }
    if (permitted) {
        const int k = m_pointer - 1;
        // An unavailable channel records 0 and is skipped without a read.
        if (!channelAvailable(k)) {
            channels[std::size_t(k)].lastValue = 0;
        } else if (!m_arbiter.pollerMayUse()) {
            m_pointer = m_pointer == 1 ? kTrendChannels : m_pointer - 1; // the same channel next step
        } else {
            sent = true;
            const std::optional<TrendValue> v = readChannel(k);
            if (v) {
                // A stop that arrives during the read ends the step before anything is plotted.
                if (m_stopRequest) {
                    cleanUp();
                    return false;
                }
                plot(k, *v);
            }
        }
    }
    if (m_pointer == kTrendChannels && m_sampleIndex >= kTrendRowLimit)
        m_sampleIndex = 0;
    if (m_cycleInGate && recorder && recorder->recordingOn && m_pointer == kTrendChannels) {
        // A decimation of 0 counts as 1. A decimation of 5 writes every fifth whole gated cycle.
        if (++m_decimationCount >= qMax<quint16>(1, decimation)) {
            m_decimationCount = 0;
            writeLine();
        }
    }
    if (m_pointer == kTrendChannels && view.cycleDone)
        view.cycleDone();
    // The keypad's request is passed to the arbiter after every step.
    m_arbiter.afterPollerPass(keypadRequest);
    if (m_stopRequest) {
        cleanUp();
        return false;
    }
    // A step that sent a request resets the idle count and returns without processing events.
    if (sent) {
        m_idleSteps = 0;
        return true;
    }
    waitEnvironment().processEvents();
    if (++m_idleSteps >= kTrendChannels) {
        // A whole cycle with nothing sent (keypad's turn, trigger read
        // failing): sleep on the event queue instead of spinning.
        m_idleSteps = 0;
        waitEnvironment().waitForEvents(kIdleWaitMs);
    }
    return true;
}
