#pragma once
// Every wait that must keep the program alive goes through the installed
// WaitEnvironment: a steady clock plus an event pump. The program installs the
// Qt event loop; tests install a fake clock so time-outs run without sleeping.

#include <QtGlobal>
#include <functional>

class WaitEnvironment
{
public:
    virtual ~WaitEnvironment() = default;
    virtual qint64 nowMs() const = 0;
    // Process what is pending without blocking.
    virtual void processEvents() = 0;
    // Block until something happens or maxMs have passed, processing events.
    virtual void waitForEvents(int maxMs) = 0;
};

// Qt's event loop and a monotonic clock. Works with or without widgets.
class QtWaitEnvironment : public WaitEnvironment
{
public:
    qint64 nowMs() const override;
    void processEvents() override;
    void waitForEvents(int maxMs) override;
};

WaitEnvironment &waitEnvironment();
void setWaitEnvironment(WaitEnvironment *env); // nullptr restores the Qt one

// Waits until done() is true, timeoutMs passed or *abortFlag became true,
// keeping events flowing. Returns done() as last seen.
bool WaitUntil(const std::function<bool()> &done, qint64 timeoutMs, const bool *abortFlag = nullptr);

// Waits for the given number of 25 ms ticks with the user interface alive.
void Pause(quint16 ticks);
// Waits a number of milliseconds with the user interface alive; ends early on abort.
void PauseMs(qint64 ms, const bool *abortFlag = nullptr);

constexpr int kPauseTickMs = 25;
