#pragma once
// A clock that only moves when the code under test waits. Actions scheduled
// at a virtual time run when the clock passes it, so time-outs and retries
// are tested without sleeping.

#include "base/Wait.h"

#include <QList>
#include <functional>

class FakeWaitEnvironment : public WaitEnvironment
{
public:
    FakeWaitEnvironment(); // installs itself
    ~FakeWaitEnvironment() override;

    qint64 nowMs() const override { return m_now; }
    void processEvents() override;
    void waitForEvents(int maxMs) override;

    // Run action once the clock reaches atMs (absolute virtual time).
    void schedule(qint64 atMs, std::function<void()> action);
    void scheduleIn(qint64 delayMs, std::function<void()> action) { schedule(m_now + delayMs, std::move(action)); }
    // Called on every processEvents/waitForEvents, e.g. to press Abort.
    std::function<void()> onPump;

    qint64 totalWaitedMs() const { return m_now; }
    int pumpCount() const { return m_pumps; }

private:
    void runDue();
    struct Item
    {
        qint64 at;
        std::function<void()> action;
    };
    QList<Item> m_items;
    qint64 m_now = 0;
    int m_pumps = 0;
};
