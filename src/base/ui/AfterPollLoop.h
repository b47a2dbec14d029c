#pragma once
// What a polling window does once its loop has unwound: closing it, scanning
// the network or opening a file never runs inside a poll, where it would talk
// over the request in flight or free the window under the loop.

#include <functional>

class AfterPollLoop
{
public:
    // running: whether the window's poll loop runs now; stop: asks it to end.
    AfterPollLoop(std::function<bool()> running, std::function<void()> stop);

    // Runs the action now when no loop runs; otherwise keeps it (in place of
    // one kept before) and asks the loop to stop.
    void request(std::function<void()> action);
    // Forgets a kept action: the stop was called off and the loop goes on.
    void cancel() { m_action = nullptr; }
    bool pending() const { return bool(m_action); }
    // Where the window's loop returns: runs the kept action, once.
    void loopEnded();

private:
    std::function<bool()> m_running;
    std::function<void()> m_stop;
    std::function<void()> m_action;
};
