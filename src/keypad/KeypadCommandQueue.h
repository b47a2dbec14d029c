#pragma once
// The keypad's commands waiting for the next update, and the one rule for
// what an event does to them. The rule errs on the side of the motor
// standing still:
// - a STOP is never refused, outranks a RUN pressed before it (the RUN is
//   dropped), goes first, and stays until the caller has written it;
// - any other command is refused while the link is known down, and goes out
//   by its deadline or never;
// - when the link goes down or the node changes, everything but the STOP
//   (and the way back to REMOTE control after the close question) is dropped.
// No I/O and no clock: the caller gives the time and does the writing.

#include <QList>
#include <QtGlobal>
#include <array>
#include <optional>

enum class KeypadCommand { Stop, Run, Reset, Direction, Reference, SerialOn, SerialOff };
inline constexpr int kKeypadCommands = 7;

// A command other than STOP that cannot reach the drive this soon after the
// press is not sent at all.
inline constexpr qint64 kKeypadCommandDeadlineMs = 1000;

class KeypadCommandQueue
{
public:
    bool pending(KeypadCommand command) const { return m_pending[index(command)]; }
    bool empty() const;
    qint64 pressedAt(KeypadCommand command) const { return m_pressedAt[index(command)]; }
    qint64 deadline(KeypadCommand command) const { return pressedAt(command) + kKeypadCommandDeadlineMs; }

    void add(KeypadCommand command, qint64 nowMs);
    // Served (a STOP written, serial control back OFF) or withdrawn.
    void remove(KeypadCommand command) { m_pending[index(command)] = false; }

private:
    static std::size_t index(KeypadCommand command) { return std::size_t(command); }

    std::array<bool, kKeypadCommands> m_pending{};
    std::array<qint64, kKeypadCommands> m_pressedAt{};
};

struct KeypadQueueEvent
{
    enum class Kind {
        Press,    // a key or menu gave `command`
        Update,   // an update may serve one command
        Drop,     // the link is down, the node changed, the keypad closes
        HandBack, // Yes to the close question: a STOP, then serial control OFF
    };
    Kind kind = Kind::Update;
    KeypadCommand command = KeypadCommand::Stop; // Press
    qint64 nowMs = 0;                            // Press, Update, HandBack
    bool linkDown = false;                       // Press: the link is known down
    bool handingBack = false;                    // the way back to REMOTE control runs
    bool keepStop = false;                       // Drop: the STOP (and the hand-back) stay
};

struct KeypadQueueStep
{
    KeypadCommandQueue queue; // after the event
    bool refused = false;     // Press: not taken
    // Update: write this now; the STOP and the hand-back stay queued until
    // the caller removes them, the others are taken out.
    std::optional<KeypadCommand> serve;
    qint64 notAfterMs = 0; // the served command's deadline; 0: none
    // Taken out unsent, in this order (an Update drops at most one).
    QList<KeypadCommand> dropped;
};

KeypadQueueStep StepKeypadQueue(const KeypadCommandQueue &queue, const KeypadQueueEvent &event);
