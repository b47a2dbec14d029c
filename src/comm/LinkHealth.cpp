/*
 * Keeps, per drive address, the wait clock time of its last good answer and of its first failed
 * attempt since then; the master's reports feed it and the live windows read ages from it. A
 * success clears the failing mark, so only failures after the newest good answer count.
 */
#include "LinkHealth.h"

#include "base/Wait.h"

void LinkHealth::attemptSucceeded(int address)
{
    Drive &d = m_drives[address];
    d.goodAt = waitEnvironment().nowMs();
    d.failingSince = -1;
}

void LinkHealth::attemptFailed(int address)
{
    Drive &d = m_drives[address];
    // Only the first failure after a good answer sets the time, so repeated time-outs keep
    // counting from when the silence began.
    if (d.failingSince < 0)
        d.failingSince = waitEnvironment().nowMs();
}

void LinkHealth::reset()
{
    m_drives.clear();
}

const LinkHealth::Drive *LinkHealth::find(int address) const
{
    const auto it = m_drives.find(address);
    return it == m_drives.end() ? nullptr : &it->second;
}

bool LinkHealth::failing(int address) const
{
    const Drive *d = find(address);
    return d && d->failingSince >= 0;
}

qint64 LinkHealth::msSinceGoodAnswer(int address) const
{
    const Drive *d = find(address);
    if (!d || d->goodAt < 0)
        return -1;
    // A clock swapped under a record (a test's fake clock) must not give a negative age.
    return qMax<qint64>(0, waitEnvironment().nowMs() - d->goodAt);
}

qint64 LinkHealth::msSinceFailing(int address) const
{
    const Drive *d = find(address);
    if (!d || d->failingSince < 0)
        return -1;
    return qMax<qint64>(0, waitEnvironment().nowMs() - d->failingSince);
}

LinkHealth &linkHealth()
{
    static LinkHealth health;
    return health;
}
