#pragma once
// Who may use the one drive link: a polling window (monitor, trend recorder,
// status window) or the keypad. The pollers and the keypad alternate one
// transaction each while the keypad is open; the turn-taking lives here so
// every poller follows the same rules.

#include "base/AppState.h"

#include <functional>

// What the arbiter needs of the keypad window; empty until a keypad exists.
struct KeypadHook
{
    std::function<void()> show;  // not modal
    std::function<void()> raise; // bring an open keypad to the front
    std::function<void()> close; // hands the link back through keypadClosed()
};

class LinkArbiter
{
public:
    explicit LinkArbiter(AppState &state) : m_state(state) {}

    // The values of AppState::PollOwner.
    static constexpr LinkHolder kPollers = LinkHolder::Pollers;
    static constexpr LinkHolder kKeypad = LinkHolder::Keypad;

    bool pollerMayUse() const;
    // A poller starts: an open keypad keeps its turn first.
    void pollerStarting();
    // After each poller pass: hand the link to an open keypad, open a
    // requested one, or give the link back to the pollers.
    void afterPollerPass(bool &keypadRequest);

    // The keypad side.
    bool keypadOpen() const;
    void keypadOpened();
    // The keypad finished one update and gives the link back.
    void keypadTurnDone();
    void keypadClosed();
    void setKeypadHook(KeypadHook hook) { m_keypad = std::move(hook); }
    const KeypadHook &keypadHook() const { return m_keypad; }
    // "Keypad" pressed in a polling window: raise an open keypad, ask for one
    // at the end of the running pass, or show it at once.
    void requestKeypad(bool pollerRunning, bool &keypadRequest);
    // True when the keypad is closed afterwards; it stays open when the user
    // kept it, or while it returns the drive to REMOTE control (then it
    // closes by itself once done, and the poller should keep polling).
    bool closeKeypad();
    bool keypadHandingBack() const { return m_keypadHandingBack; }
    void setKeypadHandingBack(bool on) { m_keypadHandingBack = on; }

    // The trend recorder's running flag, read by the other pollers.
    bool recorderRunning() const;
    void setRecorderRunning(bool running);
    // The status window's read loop runs: the keypad waits for its turn.
    bool statusRunning() const { return m_statusRunning; }
    void setStatusRunning(bool running) { m_statusRunning = running; }

private:
    AppState &m_state;
    KeypadHook m_keypad;
    bool m_statusRunning = false;
    bool m_keypadHandingBack = false;
};

// The program's arbiter over appState().
LinkArbiter &linkArbiter();
