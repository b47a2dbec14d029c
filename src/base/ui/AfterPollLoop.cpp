#include "AfterPollLoop.h"

#include <utility>

AfterPollLoop::AfterPollLoop(std::function<bool()> running, std::function<void()> stop)
    : m_running(std::move(running)), m_stop(std::move(stop))
{}

void AfterPollLoop::request(std::function<void()> action)
{
    if (m_running()) {
        m_action = std::move(action);
        m_stop();
    } else {
        action();
    }
}

void AfterPollLoop::loopEnded()
{
    if (!m_action)
        return;
    // Taken out first: the action may ask for the next one.
    const std::function<void()> action = std::move(m_action);
    m_action = nullptr;
    action();
}
