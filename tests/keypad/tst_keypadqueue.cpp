// The keypad's command queue rule: what a press, an update, a lost link and
// the close question do to the commands waiting for the drive.

#include "keypad/KeypadCommandQueue.h"

#include <QTest>

using Commands = QList<KeypadCommand>;
using Kind = KeypadQueueEvent::Kind;
// Registering KeypadCommand and the event kind lets QTest carry them as data-table columns and
// fetch them with QFETCH.
Q_DECLARE_METATYPE(KeypadCommand)
Q_DECLARE_METATYPE(Kind)

namespace {
// pendingOf reports commands in this fixed order, so every 'before' and 'after' list in the table
// must be written in this order for the string comparison to match.
constexpr KeypadCommand kAll[] = {KeypadCommand::Stop,      KeypadCommand::Run,       KeypadCommand::Reset,
                                  KeypadCommand::Direction, KeypadCommand::Reference, KeypadCommand::SerialOn,
                                  KeypadCommand::SerialOff};

// Every command of the table is pressed at this time; its deadline is a second later.
constexpr qint64 kPressed = 1000;
// Rows use kDeadline as the last instant a command pressed at kPressed may still be served, and
// kDeadline + 1 as the first instant past it.
constexpr qint64 kDeadline = kPressed + kKeypadCommandDeadlineMs;

// Asks the queue about each command of kAll in turn, so the result follows kAll order whatever
// order the commands were added in.
Commands pendingOf(const KeypadCommandQueue &q)
{
    Commands pending;
    for (KeypadCommand c : kAll) {
        if (q.pending(c))
            pending << c;
    }
    return pending;
}

// Indexes the name table by the enum's integer value, so the table must stay in enum order;
// joining into one string makes QCOMPARE print readable names on a mismatch.
QString names(const Commands &commands)
{
    static const char *const text[] = {"Stop", "Run", "Reset", "Direction", "Reference", "SerialOn", "SerialOff"};
    QStringList out;
    for (KeypadCommand c : commands)
        out << QString::fromLatin1(text[int(c)]);
    return out.join(QLatin1Char(' '));
}
} // namespace

class TestKeypadQueue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a starting queue and one event, then the expected queue, whether a press was
    // refused, the command to write (if any), its deadline in notAfter (0 when none), and the
    // dropped commands in the order the rule reports them.
    void step_data()
    {
        QTest::addColumn<Commands>("before");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<KeypadCommand>("command");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<bool>("linkDown");
        QTest::addColumn<bool>("handingBack");
        QTest::addColumn<bool>("keepStop");
        QTest::addColumn<Commands>("after");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<Commands>("served");
        QTest::addColumn<qint64>("notAfter");
        QTest::addColumn<Commands>("dropped");

        using C = KeypadCommand;
        // Presses and updates at t expect Run to be served with notAfter kDeadline, so a deadline
        // counts from the press time, not from the update time.
        const qint64 t = kPressed + 100;
        // Presses.
        QTest::newRow("stop clears a run pressed before it")
            << Commands{C::Run} << Kind::Press << C::Stop << t << false << false << false << Commands{C::Stop} << false
            << Commands{} << qint64(0) << Commands{C::Run};
        // A stop removes only a pending run; reset and reference stay queued beside it.
        QTest::newRow("stop leaves the other commands")
            << Commands{C::Reset, C::Reference} << Kind::Press << C::Stop << t << false << false << false
            << Commands{C::Stop, C::Reset, C::Reference} << false << Commands{} << qint64(0) << Commands{};
        // Unlike run and reference, a stop is queued even while the link is down.
        QTest::newRow("stop taken while the link is down")
            << Commands{} << Kind::Press << C::Stop << t << true << false << false << Commands{C::Stop} << false
            << Commands{} << qint64(0) << Commands{};
        QTest::newRow("run taken") << Commands{} << Kind::Press << C::Run << t << false << false << false
                                   << Commands{C::Run} << false << Commands{} << qint64(0) << Commands{};
        // A refused press sets refused and leaves the queue exactly as it was, with nothing
        // dropped.
        QTest::newRow("run refused while the link is down")
            << Commands{C::Reset} << Kind::Press << C::Run << t << true << false << false << Commands{C::Reset} << true
            << Commands{} << qint64(0) << Commands{};
        QTest::newRow("reference refused while the link is down")
            << Commands{C::Stop} << Kind::Press << C::Reference << t << true << false << false << Commands{C::Stop}
            << true << Commands{} << qint64(0) << Commands{};

        // Updates.
        QTest::newRow("nothing pending") << Commands{} << Kind::Update << C::Stop << t << false << false << false
                                         << Commands{} << false << Commands{} << qint64(0) << Commands{};
        // The stop is served with notAfter 0 and stays in the queue after being served; run and
        // reset, a minute past their press, are neither served nor dropped while it waits.
        QTest::newRow("stop first and kept until written, long after any deadline")
            << Commands{C::Stop, C::Run, C::Reset} << Kind::Update << C::Stop << kPressed + 60000 << false << false
            << false << Commands{C::Stop, C::Run, C::Reset} << false << Commands{C::Stop} << qint64(0) << Commands{};
        // notAfter carries the served command's own deadline; at exactly kDeadline the run is
        // still served, so the deadline is inclusive.
        QTest::newRow("run served at its deadline")
            << Commands{C::Run} << Kind::Update << C::Stop << kDeadline << false << false << false << Commands{}
            << false << Commands{C::Run} << kDeadline << Commands{};
        // One millisecond later the same run is dropped instead of served, and the queue empties.
        QTest::newRow("run dropped a millisecond after its deadline")
            << Commands{C::Run} << Kind::Update << C::Stop << kDeadline + 1 << false << false << false << Commands{}
            << false << Commands{} << qint64(0) << Commands{C::Run};
        // Only the first pending command in the order run, reset, direction is served; the others
        // stay queued for later updates.
        QTest::newRow("one command per update, run before reset and direction")
            << Commands{C::Run, C::Reset, C::Direction} << Kind::Update << C::Stop << t << false << false << false
            << Commands{C::Reset, C::Direction} << false << Commands{C::Run} << kDeadline << Commands{};
        // The expired run is dropped and the update ends there: reset, though pending, is not
        // served in the same update.
        QTest::newRow("a dropped command ends the update")
            << Commands{C::Run, C::Reset} << Kind::Update << C::Stop << kDeadline + 1 << false << false << false
            << Commands{C::Reset} << false << Commands{} << qint64(0) << Commands{C::Run};
        // With no run or reset, direction is served ahead of reference, again with the press
        // deadline.
        QTest::newRow("direction before reference")
            << Commands{C::Direction, C::Reference} << Kind::Update << C::Stop << t << false << false << false
            << Commands{C::Reference} << false << Commands{C::Direction} << kDeadline << Commands{};
        QTest::newRow("reference before serial control")
            << Commands{C::Reference, C::SerialOn, C::SerialOff} << Kind::Update << C::Stop << t << false << false
            << false << Commands{C::SerialOn, C::SerialOff} << false << Commands{C::Reference} << kDeadline
            << Commands{};
        QTest::newRow("serial on before serial off")
            << Commands{C::SerialOn, C::SerialOff} << Kind::Update << C::Stop << t << false << false << false
            << Commands{C::SerialOff} << false << Commands{C::SerialOn} << kDeadline << Commands{};
        QTest::newRow("serial off dropped after its deadline")
            << Commands{C::SerialOff} << Kind::Update << C::Stop << kDeadline + 1 << false << false << false
            << Commands{} << false << Commands{} << qint64(0) << Commands{C::SerialOff};
        // With handingBack set, serial off behaves like the stop: served with notAfter 0, kept
        // queued, and never expired.
        QTest::newRow("the way back to remote waits past any deadline")
            << Commands{C::SerialOff} << Kind::Update << C::Stop << kPressed + 60000 << false << true << false
            << Commands{C::SerialOff} << false << Commands{C::SerialOff} << qint64(0) << Commands{};
        // Even during a hand-back a pending run is served first, with its normal deadline, while
        // serial off waits.
        QTest::newRow("a run pressed during the hand-back goes first")
            << Commands{C::Run, C::SerialOff} << Kind::Update << C::Stop << t << false << true << false
            << Commands{C::SerialOff} << false << Commands{C::Run} << kDeadline << Commands{};

        // The link lost or the node changed: the stop stays.
        QTest::newRow("lost link drops all but the stop")
            << Commands{C::Stop, C::Run, C::Reset, C::Direction, C::Reference, C::SerialOn, C::SerialOff} << Kind::Drop
            << C::Stop << t << false << false << true << Commands{C::Stop} << false << Commands{} << qint64(0)
            << Commands{C::Run, C::Reset, C::Direction, C::Reference, C::SerialOn, C::SerialOff};
        // With both keepStop and handingBack, stop and serial off survive the drop and only
        // reference is removed.
        QTest::newRow("lost link keeps the way back to remote")
            << Commands{C::Stop, C::Reference, C::SerialOff} << Kind::Drop << C::Stop << t << false << true << true
            << Commands{C::Stop, C::SerialOff} << false << Commands{} << qint64(0) << Commands{C::Reference};
        // Closing: nothing stays, the stop last.
        QTest::newRow("closing drops the stop and the hand-back")
            << Commands{C::Stop, C::Run, C::SerialOff} << Kind::Drop << C::Stop << t << false << true << false
            << Commands{} << false << Commands{} << qint64(0) << Commands{C::Run, C::SerialOff, C::Stop};

        // Yes to the close question.
        QTest::newRow("hand-back: a stop, the rest dropped, serial off anew")
            << Commands{C::Run, C::Reference, C::SerialOff} << Kind::HandBack << C::Stop << t << false << false << false
            << Commands{C::Stop, C::SerialOff} << false << Commands{} << qint64(0)
            << Commands{C::Run, C::Reference, C::SerialOff};
    }

    // Builds the starting queue with every command pressed at kPressed, so all of them share the
    // deadline kDeadline, then runs one step and checks every output field.
    void step()
    {
        QFETCH(Commands, before);
        QFETCH(Kind, kind);
        QFETCH(KeypadCommand, command);
        QFETCH(qint64, now);
        QFETCH(bool, linkDown);
        QFETCH(bool, handingBack);
        QFETCH(bool, keepStop);
        QFETCH(Commands, after);
        QFETCH(bool, refused);
        QFETCH(Commands, served);
        QFETCH(qint64, notAfter);
        QFETCH(Commands, dropped);

        KeypadCommandQueue queue;
        for (KeypadCommand c : before)
            queue.add(c, kPressed);
        KeypadQueueEvent event;
        event.kind = kind;
        event.command = command;
        event.nowMs = now;
        event.linkDown = linkDown;
        event.handingBack = handingBack;
        event.keepStop = keepStop;
        // The step returns a new queue, which is what lets the last check below compare the
        // original against 'before'.
        const KeypadQueueStep step = StepKeypadQueue(queue, event);

        QCOMPARE(names(pendingOf(step.queue)), names(after));
        QCOMPARE(step.refused, refused);
        // serve is optional; an empty value means nothing is to be written on this step.
        QCOMPARE(names(step.serve ? Commands{*step.serve} : Commands{}), names(served));
        QCOMPARE(step.notAfterMs, notAfter);
        QCOMPARE(names(step.dropped), names(dropped));
        // The rule never touches the queue it was given.
        QCOMPARE(names(pendingOf(queue)), names(before));
    }

    // A command pressed again gets a new deadline; the hand-back's serial
    // OFF is timed from the close question.
    void pressTimes()
    {
        KeypadCommandQueue queue;
        queue.add(KeypadCommand::Reset, kPressed);
        KeypadQueueEvent press;
        press.kind = Kind::Press;
        press.command = KeypadCommand::Reset;
        // Reset is pressed again 800 ms after the first press, so its deadline should become
        // kPressed + 800 + kKeypadCommandDeadlineMs.
        press.nowMs = kPressed + 800;
        // The returned queue replaces the local one, since stepping does not change its argument.
        queue = StepKeypadQueue(queue, press).queue;
        QCOMPARE(queue.deadline(KeypadCommand::Reset), kPressed + 800 + kKeypadCommandDeadlineMs);

        KeypadQueueEvent update;
        update.kind = Kind::Update;
        update.nowMs = kDeadline + 1; // past the first press's deadline, not the second's
        // Because the second press moved the deadline, Reset is served here rather than dropped,
        // and serving it empties the queue.
        const KeypadQueueStep served = StepKeypadQueue(queue, update);
        QVERIFY(served.serve == KeypadCommand::Reset);
        QVERIFY(served.queue.empty());

        KeypadQueueEvent handBack;
        handBack.kind = Kind::HandBack;
        handBack.nowMs = 5000;
        // Even starting from an empty queue, the hand-back queues serial off and stamps it with
        // the event's nowMs, 5000.
        const KeypadQueueStep closing = StepKeypadQueue(KeypadCommandQueue{}, handBack);
        QCOMPARE(closing.queue.pressedAt(KeypadCommand::SerialOff), qint64(5000));
    }
};

// QTEST_GUILESS_MAIN runs these tests under a core application with no GUI.
QTEST_GUILESS_MAIN(TestKeypadQueue)
#include "tst_keypadqueue.moc"
