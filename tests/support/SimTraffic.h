#pragma once
// What the simulated drives received, as short texts, and an event pump with
// a hook where a stand-in for another window (the keypad) acts between the
// requests of a polling loop. Header-only: tests that use it link qzsimcore.

#include "base/Wait.h"
#include "sim/SimulatedLink.h"

#include <QStringList>
#include <functional>

// "1:R243" for a read of register 243 at address 1, "2:W140=25" for a write,
// "1:F16:140" for any other function (so that no other write passes as a read).
inline QStringList SimTraffic(const QList<sim::RequestRecord> &log)
{
    QStringList out;
    for (const sim::RequestRecord &r : log) {
        if (r.function == 3)
            out << QStringLiteral("%1:R%2").arg(r.address).arg(r.reg);
        else if (r.function == 6)
            out << QStringLiteral("%1:W%2=%3").arg(r.address).arg(r.reg).arg(r.value);
        else
            out << QStringLiteral("%1:F%2:%3").arg(r.address).arg(r.function).arg(r.reg);
    }
    return out;
}

// Everything but the reads: the writes, and any other function.
inline QStringList SimWrites(const QList<sim::RequestRecord> &log)
{
    QStringList out;
    const QStringList all = SimTraffic(log);
    for (qsizetype i = 0; i < all.size(); ++i)
        if (log.at(i).function != 3)
            out << all.at(i);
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
