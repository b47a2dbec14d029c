/*
 * Turns per-drive LinkHealth into one window's link state and builds the caption and status texts
 * from it.
 */
#include "LiveLink.h"

#include "comm/LinkHealth.h"

LiveLinkState ReadLiveLink(const LinkHealth &health, const QList<int> &addresses)
{
    LiveLinkState s;
    QList<int> drives;
    // Non-positive and duplicate addresses are dropped: {0, 2, 2, 5} becomes {2, 5}.
    for (int a : addresses) {
        if (a > 0 && !drives.contains(a))
            drives << a;
    }
    // Starting at -1 means only a non-negative msSinceFailing marks a silent drive; the largest
    // wins, and on a tie the first in list order stays.
    qint64 silentFor = -1;
    for (int a : std::as_const(drives)) {
        const qint64 since = health.msSinceFailing(a);
        if (since > silentFor) {
            silentFor = since;
            s.silentAddress = a;
        }
    }
    s.noLink = silentFor >= 0;
    if (!s.noLink)
        return s;
    s.lastValueAgeMs = health.msSinceGoodAnswer(s.silentAddress);
    for (int a : std::as_const(drives)) {
        const qint64 good = health.msSinceGoodAnswer(a);
        // With silentFor 3000 ms, a drive last answering 4000 ms ago is stale, and one answering
        // 1000 ms ago is not unless it is failing.
        if (health.failing(a) || good < 0 || good >= silentFor)
            s.staleAddresses << a;
    }
    return s;
}

QString LastValueText(qint64 ageMs)
{
    // Negative ages show as 0; integer division truncates, so 2999 ms shows as 2 s.
    return QStringLiteral("last value %1 s ago").arg(qMax<qint64>(0, ageMs) / 1000);
}

QString NoLinkStatusText(const LiveLinkState &state)
{
    if (!state.noLink)
        return QString();
    QString text =
        QString::fromLatin1(kNoLinkText) + QStringLiteral(" - drive %1 not answering").arg(state.silentAddress);
    if (state.lastValueAgeMs >= 0)
        text += QStringLiteral(", ") + LastValueText(state.lastValueAgeMs);
    return text;
}

QString WaitingForDriveText(int address, qint64 waitedMs)
{
    return QStringLiteral("Waiting for drive %1 ... %2 s").arg(address).arg(qMax<qint64>(0, waitedMs) / 1000);
}

QString LiveStatusText(const LinkHealth &health, const LiveLinkState &state, int waitAddress, qint64 waitedMs)
{
    // A negative waitedMs means no request is waiting.
    if (waitedMs < 0)
        return NoLinkStatusText(state);
    QString text = WaitingForDriveText(waitAddress, waitedMs);
    if (!state.noLink)
        return text;
    text = QString::fromLatin1(kNoLinkText) + QStringLiteral(" - ") + text;
    const qint64 age = health.msSinceGoodAnswer(waitAddress);
    // The age is added only for a stale drive that has answered at least once.
    if (state.stale(waitAddress) && age >= 0)
        text += QStringLiteral(", ") + LastValueText(age);
    return text;
}
