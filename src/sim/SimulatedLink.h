#pragma once
// The drives on one link and what the link does to their answers: it routes
// each request to the drive with its address, executes broadcasts, and
// applies the fault switches of the link and of each drive.

#include "sim/SimulatedDrive.h"
#include "sim/SlaveFraming.h"

#include <QElapsedTimer>
#include <QList>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace sim {

struct FaultSettings
{
    int responseDelayMs = 0;
    int dropEvery = 0;   // drop every Nth answer; 0 = none
    int dropPercent = 0; // drop this share of answers at random, 0..100
    bool corruptChecksum = false;
    bool echoRequest = false; // the request comes back before the answer, as on a two-wire line
    int stopAfter = 0;        // answer this many requests, then fall silent; 0 = never
    bool busy = false;        // answer every request with "slave device busy"
    quint16 tripFault = 0;    // trip this fault code when the settings are applied

    bool operator==(const FaultSettings &) const = default;
};

// One request as the link received it: a read names its first register and
// the count, a write its register and value; and what went back for it.
struct RequestRecord
{
    static constexpr int kAnswered = 0;    // a normal answer
    static constexpr int kUnanswered = -1; // nothing: dropped, silent drive, no drive, broadcast

    int address = 0;
    quint8 function = 0;
    quint16 reg = 0;
    quint16 value = 0;
    qint64 timeMs = 0; // since the link was made, on a steady clock
    // kAnswered, the exception code answered (1..255), or kUnanswered. A
    // corrupted answer counts as sent: the damage is the line's, not the drive's.
    int answer = kUnanswered;

    bool operator==(const RequestRecord &) const = default;
};

// One piece of output: bytes to send after a delay counted from the request.
struct Reply
{
    QByteArray bytes;
    int delayMs = 0;
};

class SimulatedLink
{
public:
    explicit SimulatedLink(quint32 seed = 1);

    // False when a drive already has the address or it is outside 1..247.
    bool addDrive(const DriveImage &image);
    SimulatedDrive *drive(int address);
    const std::vector<std::unique_ptr<SimulatedDrive>> &drives() const { return m_drives; }

    // Applying settings with a fault code trips it (on every drive for the link).
    void setLinkFaults(const FaultSettings &faults);
    bool setDriveFaults(int address, const FaultSettings &faults);
    const FaultSettings &linkFaults() const { return m_link.settings; }

    void advance(qint64 ms);

    // The output one decoded frame causes, in order.
    QList<Reply> handle(LinkMedium protocol, const Frame &frame);

    // Counts what the link saw, for tests and the program's summary.
    quint64 requestsSeen() const { return m_requestsSeen; }
    quint64 answersSent() const { return m_answersSent; }

    // The requests seen, oldest first; only the newest kRequestLogLimit are
    // kept so a long demonstration run does not grow without end.
    const QList<RequestRecord> &requestLog() const { return m_requestLog; }
    void clearRequestLog() { m_requestLog.clear(); }
    static constexpr qsizetype kRequestLogLimit = 20000;
    // Called with every request as it is handled, answer included; qzsim
    // writes its request log file from here.
    void setRequestObserver(std::function<void(const RequestRecord &)> observer) { m_observer = std::move(observer); }

private:
    struct FaultState
    {
        FaultSettings settings;
        quint64 requests = 0;
        quint64 answers = 0;
    };

    QList<Reply> respond(LinkMedium protocol, const Frame &frame, int &answer);
    QByteArray execute(SimulatedDrive &drive, const QByteArray &pdu);
    bool dropAnswer(FaultState &state);

    std::vector<std::unique_ptr<SimulatedDrive>> m_drives;
    FaultState m_link;
    std::map<int, FaultState> m_driveFaults;
    std::mt19937 m_random;
    quint64 m_requestsSeen = 0;
    quint64 m_answersSent = 0;
    QList<RequestRecord> m_requestLog;
    std::function<void(const RequestRecord &)> m_observer;
    QElapsedTimer m_since;
};

} // namespace sim
