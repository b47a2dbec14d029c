#pragma once
// Demonstration values for the panel opened offline: each tick serves one of
// channels 1 to 3 in turn and adds one point to the PID traces.

#include "live/SignalConversion.h"
#include "monitor/MonitorEngine.h"

#include <QString>
#include <functional>

struct DemoTick
{
    int channel = 0; // 0..2
    QString unit;
    MonitorReading reading;
    PidPoint pid;
};

// The signal list positions demonstration selects in channels 1 to 4.
inline constexpr std::array<int, kMonitorChannels> kDemoSignalPositions = {2, 3, 5, 6};
inline constexpr int kDemoIntervalMs = 100;

class MonitorDemo
{
public:
    // uniform() returns a fresh number in [0, 1) on each call.
    explicit MonitorDemo(std::function<double()> uniform) : m_uniform(std::move(uniform)) {}
    DemoTick tick();
    void restart() { m_next = 0; }

private:
    int randomBelow(int n) { return qMin(n - 1, int(m_uniform() * n)); }
    std::function<double()> m_uniform;
    int m_next = 0;
};
