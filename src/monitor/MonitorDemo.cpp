#include "MonitorDemo.h"

namespace {
// What each demonstration channel shows: a raw value of base plus a random
// part, divided into the unit, on a meter from 0 to maximum.
struct DemoChannel
{
    const char *unit;
    int base;
    int randomRange;
    double divisor;
    int decimals;
    double maximum;
};

constexpr DemoChannel kDemoChannels[3] = {
    {"Hz", 3000, 100, 100.0, 2, 60},
    {"V", 2300, 10, 10.0, 1, 460},
    {"A", 50, 5, 10.0, 1, 10},
};
} // namespace

DemoTick MonitorDemo::tick()
{
    DemoTick t;
    t.channel = m_next;
    m_next = (m_next + 1) % 3;
    const DemoChannel &c = kDemoChannels[t.channel];
    t.unit = QString::fromLatin1(c.unit);
    MonitorReading &r = t.reading;
    r.value = (c.base + randomBelow(c.randomRange)) / c.divisor;
    r.decimals = c.decimals;
    r.minimum = 0;
    r.maximum = c.maximum;
    r.text = SignalValueText(r.value, r.decimals);
    t.pid.feedback = 65 + 8 * m_uniform();
    t.pid.input = 69 + 5 * m_uniform();
    t.pid.output = 67 + 5 * m_uniform();
    return t;
}
