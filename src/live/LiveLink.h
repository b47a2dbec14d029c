#pragma once
// What a live window (monitor, trend recorder, status window) shows of its
// drives' link between good reads: which values may no longer hold, and the
// texts of its caption and status line. Read from the link health at screen
// pace, never at the link's.

#include <QList>
#include <QString>

class LinkHealth;

// How often a live window reads the link health: a user's pace, not the link's.
inline constexpr int kLiveLinkRefreshMs = 250;
// Takes the place of "ONLINE" in a live window's caption while a drive is silent.
inline constexpr const char *kNoLinkText = "NO LINK";

struct LiveLinkState
{
    bool noLink = false;        // a drive of the window failed after its last good answer
    int silentAddress = -1;     // the one silent longest
    qint64 lastValueAgeMs = -1; // its last good answer; -1 when it never answered
    QList<int> staleAddresses;  // drives whose values on screen may no longer hold
    bool stale(int address) const { return staleAddresses.contains(address); }
};

// A drive's values are stale when it failed since its last good answer, or
// when it has not answered since another drive of the window fell silent: a
// cut link silences every drive, but the master finds out one drive at a time.
LiveLinkState ReadLiveLink(const LinkHealth &health, const QList<int> &addresses);

// "NO LINK - drive 1 not answering, last value 3 s ago"; empty while all answer.
QString NoLinkStatusText(const LiveLinkState &state);
// The status line: while a request has waited waitedMs (or -1) for its drive,
// "Waiting for drive 1 ... 3 s", with "NO LINK - " before it and the drive's
// last value after it when the drive is silent; otherwise NoLinkStatusText.
QString LiveStatusText(const LinkHealth &health, const LiveLinkState &state, int waitAddress, qint64 waitedMs);
// "last value 3 s ago"
QString LastValueText(qint64 ageMs);
// "Waiting for drive 1 ... 3 s"
QString WaitingForDriveText(int address, qint64 waitedMs);
