#pragma once
// What the live windows need to know between their good reads: whether a
// drive answered its last attempt, and since when. The master reports every
// attempt, so a silent drive is known after the first time-out instead of
// after all retries and the error prompt. Times come from the wait
// environment's steady clock, so tests with a fake clock see fake times.

#include <QtGlobal>
#include <map>

class LinkHealth
{
public:
    // The master got a valid answer (an exception answer counts: the drive is there).
    void attemptSucceeded(int address);
    // An attempt timed out or its answer was garbled.
    void attemptFailed(int address);
    // The link was opened or closed: nothing known of any drive.
    void reset();
    // An attempt to it failed after its last good answer.
    bool failing(int address) const;
    // -1 when none yet.
    qint64 msSinceGoodAnswer(int address) const;
    // How long the drive has been silent, counted from its first failed
    // attempt after the last good answer; -1 when not failing.
    qint64 msSinceFailing(int address) const;

private:
    struct Drive
    {
        qint64 goodAt = -1;
        qint64 failingSince = -1;
    };
    const Drive *find(int address) const;
    std::map<int, Drive> m_drives;
};

// The program's one record, fed by the program's master.
LinkHealth &linkHealth();
