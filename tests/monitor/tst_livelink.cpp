// What the live windows show of the link, from the link health on a fake
// clock: which drives' values are stale and the status line's words.

#include "FakeWaitEnvironment.h"
#include "comm/LinkHealth.h"
#include "live/LiveLink.h"

#include <QTest>

namespace {
// "0:1+ 100:2-": at 0 ms drive 1 answered, at 100 ms an attempt to drive 2 failed.
void play(FakeWaitEnvironment &env, LinkHealth &health, const QString &script)
{
    // Events are separated by blanks. Each is a time in ms, a colon, then the drive address and a
    // sign.
    for (const QString &event : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qint64 at = event.section(QLatin1Char(':'), 0, 0).toLongLong();
        const QString what = event.section(QLatin1Char(':'), 1);
        // Times are absolute, so the fake clock moves forward by the gap from the current time;
        // two events at the same time wait 0 ms.
        env.waitForEvents(int(at - env.nowMs()));
        // chopped(1) drops the sign, so "12+" gives address 12.
        const int address = what.chopped(1).toInt();
        // Only + counts as an answer; any other last character records a failed attempt.
        if (what.endsWith(QLatin1Char('+')))
            health.attemptSucceeded(address);
        else
            health.attemptFailed(address);
    }
}
} // namespace

class TestLiveLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row plays a script, moves the clock to nowMs, asks ReadLiveLink about the listed
    // addresses, and checks the stale ones and the status text. Seconds are whole and rounded
    // down. In the row with one dead node, drive 2 last answered at 10 ms, so 1300 - 10 = 1290 ms
    // shows as 1 s. A drive that never answered gets no last value part.
    void staleValues_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<qint64>("nowMs");
        QTest::addColumn<QList<int>>("addresses");
        QTest::addColumn<QList<int>>("stale");
        QTest::addColumn<QString>("status");
        QTest::newRow("all answer") << "0:1+ 10:2+" << qint64(20) << QList<int>{1, 2} << QList<int>{} << "";
        QTest::newRow("one drive silent") << "0:1+ 100:1-" << qint64(3100) << QList<int>{1} << QList<int>{1}
                                          << "NO LINK - drive 1 not answering, last value 3 s ago";
        QTest::newRow("never answered") << "100:1-" << qint64(500) << QList<int>{1} << QList<int>{1}
                                        << "NO LINK - drive 1 not answering";
        QTest::newRow("a good answer clears it")
            << "0:1+ 100:1- 2000:1+" << qint64(2100) << QList<int>{1} << QList<int>{} << "";
        // A cut link silences both; the master has only asked drive 1 so far.
        QTest::newRow("drive not asked since the cut")
            << "0:1+ 10:2+ 200:1-" << qint64(300) << QList<int>{1, 2} << QList<int>{1, 2}
            << "NO LINK - drive 1 not answering, last value 0 s ago";
        QTest::newRow("one dead node, the other answers")
            << "0:1+ 10:2+ 200:2- 250:1+" << qint64(1300) << QList<int>{1, 2} << QList<int>{2}
            << "NO LINK - drive 2 not answering, last value 1 s ago";
        // Drive 3 failed but is not among those asked about, and 0 and -1 are listed without any
        // events, so nothing is stale.
        QTest::newRow("silent drive outside the window")
            << "0:1+ 100:3-" << qint64(200) << QList<int>{1, 2, 0, -1} << QList<int>{} << "";
        // Both drives last answered at 0 ms, so both read 5 s ago; drive 2 failed first and is the
        // one named.
        QTest::newRow("the longest silent is named")
            << "0:1+ 0:2+ 100:2- 1200:1-" << qint64(5000) << QList<int>{1, 2} << QList<int>{1, 2}
            << "NO LINK - drive 2 not answering, last value 5 s ago";
        QTest::newRow("a drive listed twice counts once")
            << "0:1+ 100:1-" << qint64(1100) << QList<int>{1, 1} << QList<int>{1}
            << "NO LINK - drive 1 not answering, last value 1 s ago";
    }
    void staleValues()
    {
        QFETCH(QString, script);
        QFETCH(qint64, nowMs);
        QFETCH(QList<int>, addresses);
        QFETCH(QList<int>, stale);
        QFETCH(QString, status);
        FakeWaitEnvironment env;
        LinkHealth health;
        play(env, health, script);
        // Moves the fake clock from the last event to nowMs.
        env.waitForEvents(int(nowMs - env.nowMs()));
        const LiveLinkState state = ReadLiveLink(health, addresses);
        QList<int> seen = state.staleAddresses;
        // Sorted because the order of staleAddresses is not part of what is checked.
        std::sort(seen.begin(), seen.end());
        QCOMPARE(seen, stale);
        // noLink is set exactly when some listed drive is stale.
        QCOMPARE(state.noLink, !stale.isEmpty());
        QCOMPARE(NoLinkStatusText(state), status);
    }

    // waitedMs is how long the wait for drive 1 has lasted; -1 means no wait and gives the plain
    // stale text. Waiting alone adds no NO LINK prefix; the prefix appears only when drive 1 is
    // stale. The last value age is counted at 2000 ms, so an answer at 0 ms reads 2 s ago.
    void statusWhileWaiting_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<qint64>("waitedMs");
        QTest::addColumn<QString>("status");
        QTest::newRow("not waiting, silent")
            << "0:1+ 100:1-" << qint64(-1) << "NO LINK - drive 1 not answering, last value 2 s ago";
        QTest::newRow("waiting, the drive answered last") << "0:1+" << qint64(400) << "Waiting for drive 1 ... 0 s";
        QTest::newRow("waiting, silent") << "0:1+ 100:1-" << qint64(3400)
                                         << "NO LINK - Waiting for drive 1 ... 3 s, last value 2 s ago";
        QTest::newRow("waiting, never answered") << "100:1-" << qint64(1000) << "NO LINK - Waiting for drive 1 ... 1 s";
    }
    void statusWhileWaiting()
    {
        QFETCH(QString, script);
        QFETCH(qint64, waitedMs);
        QFETCH(QString, status);
        FakeWaitEnvironment env;
        LinkHealth health;
        play(env, health, script);
        // Every row is read at 2000 ms on the fake clock.
        env.waitForEvents(int(2000 - env.nowMs()));
        QCOMPARE(LiveStatusText(health, ReadLiveLink(health, {1}), 1, waitedMs), status);
    }

    void texts()
    {
        // Milliseconds are shown as whole seconds rounded down: 3400 gives 3 and 999 gives 0.
        QCOMPARE(WaitingForDriveText(1, 3400), QStringLiteral("Waiting for drive 1 ... 3 s"));
        QCOMPARE(WaitingForDriveText(12, 999), QStringLiteral("Waiting for drive 12 ... 0 s"));
        QCOMPARE(LastValueText(61000), QStringLiteral("last value 61 s ago"));
    }
};

QTEST_GUILESS_MAIN(TestLiveLink)
#include "tst_livelink.moc"
