#pragma once
// The trend recorder's sampling without its window: the start sequence (with
// its prompting base reads) and the loop, advanced one step at a time on the
// program's wait environment. A step reads at most the trigger register and
// one channel register. What to draw goes out through TrendView; recorded
// lines go to the TrendRecorder.

#include "trend/TrendConversion.h"
#include "trend/TrendFile.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class LinkArbiter;
class TrendRecorder;
struct ParameterDatabase;

// The recorder's own row index runs to this, then the chart starts again.
inline constexpr int kTrendRowLimit = 100000;

struct TrendChannel
{
    int signal = 0;       // position in the trend signal list, 0 = "NOT USED"
    int nodeAddress = -1; // the node list's drive; single drive: unused
    bool scaleActive = false;
    double scaleMin = 0;
    double scaleMax = 100;
    QString scaleUnit;
    TrendBases bases;
    double lastValue = 0;
    QString title;
};

struct TrendPoint
{
    int channel = 0;    // 0..5
    double value = 0;   // real value (0/1 for digital signals)
    double plotted = 0; // real value or percent, as the chart shows it
    QString readout;    // "1: 30.00 Hz"
    QString scaleText;  // the span's maximum with the unit
    // The edit type's percent span (before a custom span replaces it).
    double spanMax = 0;
    double spanMin = 0;
};

struct TrendView
{
    std::function<void(qint64 stampMs)> newRow;
    std::function<void()> chartCleared;
    std::function<void(const TrendPoint &point)> point;
    std::function<void()> cycleDone; // after channel 6: repaint
    std::function<void(bool armed)> triggerArmed;
    std::function<void(int lines)> linesRecorded;
    // The loop or the start ended: controls back to idle.
    std::function<void()> stopped;
};

class TrendEngine
{
public:
    TrendEngine(ParameterDatabase &db, LinkArbiter &arbiter);

    enum class StartResult { Running, NotScanned, PlaybackOnly, NothingSelected, CommunicationFailed };

    void setSignalList(const QList<int> &rows) { m_signalRows = rows; }
    const QList<int> &signalList() const { return m_signalRows; }

    std::array<TrendChannel, kTrendChannels> channels;
    TrendView view;
    TrendRecorder *recorder = nullptr;

    // Trigger settings: channel 0 = "Auto" (none), 1..6.
    int triggerChannel = 0;
    double triggerLevel = 0;
    bool fallingEdge = false;
    bool singleShot = false; // read when the trigger fires
    bool showRealValues = false;

    // One file line per this many complete cycles (at least 1).
    quint16 decimation = 1;
    QString sampleRateText = QStringLiteral("Ultra Fast");
    quint16 customRate = 10;

    // The "Keypad" command asked for the keypad during a step.
    bool keypadRequest = false;
    // Stamps of new rows; the clock by default.
    std::function<qint64()> clock;

    StartResult start();
    // One step of the loop; false once it has ended.
    bool step();
    // Stop: the loop ends at its next test.
    void requestStop() { m_stopRequest = true; }
    void stop();
    bool stopRequested() const { return m_stopRequest; }
    bool running() const { return m_running; }
    bool triggerArmed() const { return m_triggerArmed; }
    void disarmTrigger();
    int channelPointer() const { return m_pointer; }
    // Loop reads that failed one after the other, each after the master's
    // retries; the loop itself skips them, a caller may call the link lost.
    int failedReadsInARow() const { return m_failedReads; }
    int sampleIndex() const { return m_sampleIndex; }
    double tenths() const { return m_tenths; }
    void clearChart();

    // The channel has a signal with a step of 0 or more (and on a network a
    // scanned node).
    bool channelAvailable(int channel) const;
    const ParameterRecord *signalRecord(int channel) const;
    static constexpr int kIdleWaitMs = 20;
    // The drive a channel reads: its node on a network, else the selected drive.
    int channelAddress(int channel) const;
    // The drives whose values the running loop plots.
    QList<int> polledAddresses() const;

private:
    std::optional<TrendValue> readChannel(int channel);
    void plot(int channel, const TrendValue &value);
    void openRow();
    bool readBases(int address, TrendBases &bases);
    void cleanUp();
    void writeLine();

    ParameterDatabase &m_db;
    LinkArbiter &m_arbiter;
    QList<int> m_signalRows;
    bool m_running = false;
    bool m_stopRequest = false;
    bool m_triggerArmed = false;
    int m_pointer = 0;
    int m_sampleIndex = 0;
    int m_rowCount = 0;
    double m_tenths = 0;
    quint16 m_decimationCount = 0;
    int m_idleSteps = 0;
    int m_failedReads = 0;
    bool m_cycleInGate = false;
};

extern const char *const kTrendScanFirst;
extern const char *const kTrendTriggerNotActive;
extern const char *const kTrendCommunicationFailed;
