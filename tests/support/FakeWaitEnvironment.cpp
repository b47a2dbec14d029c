/*
 * Gives tests a fake clock in place of real waiting. The constructor installs this object with
 * setWaitEnvironment and the destructor installs nullptr. Actions are kept sorted by due time;
 * processEvents runs the due ones without moving time, and waitForEvents moves time forward first.
 */
#include "FakeWaitEnvironment.h"

#include <algorithm>

FakeWaitEnvironment::FakeWaitEnvironment()
{
    setWaitEnvironment(this);
}

FakeWaitEnvironment::~FakeWaitEnvironment()
{
    setWaitEnvironment(nullptr);
}

void FakeWaitEnvironment::schedule(qint64 atMs, std::function<void()> action)
{
    m_items.append({atMs, std::move(action)});
    // stable_sort keeps actions due at the same time in the order they were scheduled.
    std::stable_sort(m_items.begin(), m_items.end(), [](const Item &a, const Item &b) { return a.at < b.at; });
}

void FakeWaitEnvironment::runDue()
{
    while (!m_items.isEmpty() && m_items.first().at <= m_now) {
        Item item = m_items.takeFirst();
        item.action();
    }
}

void FakeWaitEnvironment::processEvents()
{
    ++m_pumps;
    runDue();
    if (onPump)
        onPump();
}

void FakeWaitEnvironment::waitForEvents(int maxMs)
{
    ++m_pumps;
    // Jump to the next scheduled action if it comes before the bound.
    qint64 target = m_now + qMax(0, maxMs);
    // For example, with now 100, maxMs 50 and the next action at 120, time jumps to 120, not 150.
    // An overdue action keeps time at now.
    if (!m_items.isEmpty() && m_items.first().at < target)
        target = qMax(m_now, m_items.first().at);
    m_now = target;
    runDue();
    if (onPump)
        onPump();
}
