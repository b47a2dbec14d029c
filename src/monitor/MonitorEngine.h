#pragma once
// The monitor panel's polling without its window: the start sequence (with
// its prompting and quiet reads) and the loop, advanced one pass at a time on
// the program's wait environment. Each pass does at most one slot of work: one
// channel read, or the PID slot's pending knob write and three reads. What to
// show goes out through the callbacks of MonitorView.

#include "live/SignalConversion.h"
#include "monitor/MonitorSettings.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>

class LinkArbiter;
struct ParameterDatabase;

enum class PidTerm { P = 0, I = 1, D = 2 };
inline constexpr int kPidTerms = 3;

struct PidPoint
{
    double feedback = 0;
    double input = 0;
    double output = 0;
    bool outputKnown = true; // false when the PID node's frequency base is not positive
};

// "12.34 %" (two decimals, at most 10 characters); "- %" for an unknown output.
QString PidValueText(double value, bool known = true);

struct MonitorView
{
    std::function<void(int channel, const MonitorReading &reading)> showValue; // channel 0..3
    std::function<void(const PidPoint &point)> pidPoint;
    // A knob takes the drive's value (start, and after each write).
    std::function<void(PidTerm term, int position)> knobFromDrive;
    // The PID switch may be used exactly while the drive's PID is on.
    std::function<void(bool pidOn)> pidAvailable;
    // The loop or the start ended: controls back to idle, gauges to zero.
    std::function<void()> stopped;
};

struct MonitorChannel
{
    int signal = 0;       // position in the monitor signal list
    int nodeAddress = -1; // the node list's drive; -1 for "No Network"
    MonitorBases bases;   // read from the channel's node at start
    double decelerationTime = 0;
};

class MonitorEngine
{
public:
    MonitorEngine(ParameterDatabase &db, LinkArbiter &arbiter);

    enum class StartResult { Polling, NotScanned, NothingToPoll, CommunicationFailed, Offline };

    // Positions of the monitor signal list as rows of the signal table.
    void setSignalList(const QList<int> &rows) { m_signalRows = rows; }
    const QList<int> &signalList() const { return m_signalRows; }

    std::array<MonitorChannel, kMonitorChannels> channels;
    int pidNodeAddress = -1;
    bool pidSwitchOn = false; // the "PID Control" switch
    MonitorView view;

    // The knob's "Set": the position is written in the next PID slot.
    void markPidWrite(PidTerm term, int position);
    bool pidWritePending(PidTerm term) const { return m_pending[std::size_t(term)]; }
    void clearPidWrites() { m_pending.fill(false); }

    // Start sequence; on Polling the loop may run.
    StartResult start();
    // One pass of the loop; false once it has ended (stop seen).
    bool step();
    // start(), then passes until the loop ends.
    StartResult run();
    void requestStop() { m_stopRequest = true; }
    bool stopRequested() const { return m_stopRequest; }
    bool running() const { return m_running; }
    bool pidOn() const { return m_pidOn; }
    int position() const { return m_position; }
    // Channels the loop reads (signal in use, and on a network a scanned node).
    bool channelPolled(int channel) const;
    // The "Keypad" command asked for the keypad during a pass.
    bool keypadRequest = false;
    // Passes with nothing to send wait this long for events.
    static constexpr int kIdleWaitMs = 20;

    // The ordered channels that Start would skip for want of a scanned node.
    QList<int> channelsWithoutNode() const;

    // The drive a channel or the PID slot reads: its node on a network, else
    // the selected drive; 0 or less without one.
    int channelAddress(int channel) const;
    int pidAddress() const;
    // The drives whose values the running loop shows.
    QList<int> polledAddresses() const;
    // The drive of the slot served last (the one a Stop waits for).
    int slotAddress() const;

private:
    const ParameterRecord *signalRecord(int channel) const;
    bool signalInUse(int channel) const;
    bool readStartRegisters(int address, MonitorBases &bases, double &decelerationTime, bool singleDriveOrder);
    bool readPidMode(int address);
    bool readKnobs(int address);
    void endStart();
    void cleanUp();
    bool serveChannel(int channel);
    bool servePid();
    void writePendingKnob(int address);

    ParameterDatabase &m_db;
    LinkArbiter &m_arbiter;
    QList<int> m_signalRows;
    MonitorBases m_pidBases;
    std::array<bool, kPidTerms> m_pending{};
    std::array<int, kPidTerms> m_pendingPosition{};
    std::array<bool, kMonitorChannels> m_polled{};
    bool m_pidOn = false;
    bool m_running = false;
    bool m_stopRequest = false;
    int m_position = 0;
    int m_idlePasses = 0;
};

// Messages of the start sequence.
extern const char *const kMonitorScanFirst;
extern const char *const kMonitorNothingSelected;
extern const char *const kMonitorCommunicationFailed;
QString MonitorNoNodeText(const QList<int> &channels);
