#pragma once
// What the simulated drives received, as short texts, and an event pump with
// a hook where a stand-in for another window (the keypad) acts between the
// requests of a polling loop. Header-only: tests that use it link qzsimcore.

#include "base/Wait.h"
#include "sim/SimulatedLink.h"

#include <QStringList>
#include <functional>

// "1:R243" for a read of register 243 at address 1, "2:W140=25" for a write.
inline QStringList SimTraffic(const QList<sim::RequestRecord> &log)
{
    QStringList out;
    for (const sim::RequestRecord &r : log) {
        out << (r.function == 6 ? QStringLiteral("%1:W%2=%3").arg(r.address).arg(r.reg).arg(r.value)
                                : QStringLiteral("%1:R%2").arg(r.address).arg(r.reg));
    }
    return out;
}

// The Qt event loop plus a hook on every pump; counts the sleeps.
class HookedWaitEnvironment : public QtWaitEnvironment
{
public:
    HookedWaitEnvironment() { setWaitEnvironment(this); }
    ~HookedWaitEnvironment() override { setWaitEnvironment(nullptr); }
    void processEvents() override
    {
        QtWaitEnvironment::processEvents();
        if (onPump)
            onPump();
    }
    void waitForEvents(int maxMs) override
    {
        ++sleeps;
        QtWaitEnvironment::waitForEvents(maxMs);
        if (onPump)
            onPump();
    }
    std::function<void()> onPump;
    int sleeps = 0;
};
