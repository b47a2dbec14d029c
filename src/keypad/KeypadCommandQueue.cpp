/*
 * Implements the keypad command queue as a pending flag and press time per command, plus
 * StepKeypadQueue, which copies the given queue, applies one event to the copy and reports what
 * was refused, served or dropped. It keeps no state of its own: the caller stores the returned
 * queue and passes it back with the next event. On an Update a pending STOP always comes first,
 * then the first pending command in kServeOrder. A SerialOff served during a hand-back is not
 * removed, so it comes back on every update until the caller removes it.
 */
#include "keypad/KeypadCommandQueue.h"

#include <algorithm>

namespace {
// Served in this order, one per update, after a STOP.
constexpr KeypadCommand kServeOrder[] = {KeypadCommand::Run,       KeypadCommand::Reset,    KeypadCommand::Direction,
                                         KeypadCommand::Reference, KeypadCommand::SerialOn, KeypadCommand::SerialOff};

// Withdraws pending commands in serve order and appends each one to dropped. The STOP goes last,
// and only when keepStop is false. SerialOff survives only when keepStop and handingBack both
// hold, so a Drop with keepStop false also ends a hand-back's queued SerialOff.
void dropAll(KeypadQueueStep &step, bool keepStop, bool handingBack)
{
    for (KeypadCommand c : kServeOrder) {
        // The return to REMOTE control after the close question outlives an
        // outage, like the STOP before it.
        if (c == KeypadCommand::SerialOff && keepStop && handingBack)
            continue;
        if (step.queue.pending(c)) {
            step.queue.remove(c);
            step.dropped << c;
        }
    }
    if (!keepStop && step.queue.pending(KeypadCommand::Stop)) {
        step.queue.remove(KeypadCommand::Stop);
        step.dropped << KeypadCommand::Stop;
    }
}
} // namespace

bool KeypadCommandQueue::empty() const
{
    return std::none_of(m_pending.begin(), m_pending.end(), [](bool p) { return p; });
}

// Pressing a command that is already pending does not queue it twice. It re-stamps the press time,
// which moves its deadline out from the new press.
void KeypadCommandQueue::add(KeypadCommand command, qint64 nowMs)
{
    m_pending[index(command)] = true;
    m_pressedAt[index(command)] = nowMs;
}

KeypadQueueStep StepKeypadQueue(const KeypadCommandQueue &queue, const KeypadQueueEvent &event)
{
    KeypadQueueStep step;
    step.queue = queue;
    KeypadCommandQueue &q = step.queue;
    switch (event.kind) {
    case KeypadQueueEvent::Kind::Press:
        if (event.command == KeypadCommand::Stop) {
            q.add(KeypadCommand::Stop, event.nowMs);
            // A STOP outranks a RUN pressed before it; the RUN must not follow it.
            if (q.pending(KeypadCommand::Run)) {
                q.remove(KeypadCommand::Run);
                step.dropped << KeypadCommand::Run;
            }
        } else if (event.linkDown) {
            step.refused = true;
        } else {
            q.add(event.command, event.nowMs);
        }
        break;
    case KeypadQueueEvent::Kind::Update:
        if (q.pending(KeypadCommand::Stop)) {
            step.serve = KeypadCommand::Stop; // retried until written
            break;
        }
        // Only the first pending command is handled, so one update serves or drops at most one.
        for (KeypadCommand c : kServeOrder) {
            if (!q.pending(c))
                continue;
            if (c == KeypadCommand::SerialOff && event.handingBack) {
                // Waits for the drive to stop, however long that takes.
                step.serve = c;
                break;
            }
            q.remove(c);
            // The deadline is the press time plus 1000 ms. A command pressed at 5000 is still
            // served at 6000 and dropped at 6001.
            if (event.nowMs > queue.deadline(c)) {
                step.dropped << c;
            } else {
                step.serve = c;
                step.notAfterMs = queue.deadline(c);
            }
            break;
        }
        break;
    case KeypadQueueEvent::Kind::Drop:
        dropAll(step, event.keepStop, event.handingBack);
        break;
    case KeypadQueueEvent::Kind::HandBack:
        // The STOP is stamped before dropAll so that it survives (keepStop is true). SerialOff is
        // then added after the drop, because without a running hand-back dropAll would have
        // removed an older one.
        q.add(KeypadCommand::Stop, event.nowMs);
        dropAll(step, true, event.handingBack);
        q.add(KeypadCommand::SerialOff, event.nowMs);
        break;
    }
    return step;
}
