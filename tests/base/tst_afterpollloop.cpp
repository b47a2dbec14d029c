// A polling window's close, scan or file command waits for its loop to
// unwind: the kit that keeps the command and runs it once, afterwards.

#include "base/ui/AfterPollLoop.h"

#include <QStringList>
#include <QTest>

class TestAfterPollLoop : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requests_data();
    void requests();
    void actionMayAskForTheNext();
};

void TestAfterPollLoop::requests_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<QStringList>("requests"); // names of requested actions, in order
    QTest::addColumn<bool>("cancelled");       // the stop is called off before the loop ends
    QTest::addColumn<QStringList>("ranAtOnce");
    QTest::addColumn<int>("stops");
    QTest::addColumn<QStringList>("ranAfterLoop");

    QTest::newRow("no loop: runs at once")
        << false << QStringList{"close"} << false << QStringList{"close"} << 0 << QStringList{};
    QTest::newRow("loop: kept, stop asked")
        << true << QStringList{"close"} << false << QStringList{} << 1 << QStringList{"close"};
    QTest::newRow("loop: the last request wins")
        << true << QStringList{"scan", "close"} << false << QStringList{} << 2 << QStringList{"close"};
    QTest::newRow("loop: cancelled") << true << QStringList{"close"} << true << QStringList{} << 1 << QStringList{};
}

void TestAfterPollLoop::requests()
{
    QFETCH(bool, running);
    QFETCH(QStringList, requests);
    QFETCH(bool, cancelled);
    QFETCH(QStringList, ranAtOnce);
    QFETCH(int, stops);
    QFETCH(QStringList, ranAfterLoop);

    QStringList ran;
    int stopCalls = 0;
    AfterPollLoop after([&] { return running; }, [&] { ++stopCalls; });
    for (const QString &name : std::as_const(requests))
        after.request([&ran, name] { ran << name; });
    QCOMPARE(ran, ranAtOnce);
    QCOMPARE(stopCalls, stops);
    QCOMPARE(after.pending(), running);
    if (cancelled)
        after.cancel();
    QCOMPARE(after.pending(), running && !cancelled);

    running = false;
    ran.clear();
    after.loopEnded();
    QCOMPARE(ran, ranAfterLoop);
    // Once only: the next loop's end finds nothing kept.
    QVERIFY(!after.pending());
    after.loopEnded();
    QCOMPARE(ran, ranAfterLoop);
}

void TestAfterPollLoop::actionMayAskForTheNext()
{
    // The kept action restarts polling and asks for another: that one is kept
    // for the new loop, not run or lost by the end of the old one.
    bool running = true;
    QStringList ran;
    AfterPollLoop after([&] { return running; }, [] {});
    after.request([&] {
        ran << "first";
        after.request([&] { ran << "second"; });
    });
    after.loopEnded();
    QCOMPARE(ran, QStringList{"first"});
    QVERIFY(after.pending());
    after.loopEnded();
    QCOMPARE(ran, (QStringList{"first", "second"}));
}

QTEST_GUILESS_MAIN(TestAfterPollLoop)
#include "tst_afterpollloop.moc"
