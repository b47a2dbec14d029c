/*
 * Implements the waiting helpers on top of a replaceable clock and event pump. waitEnvironment()
 * hands out the installed environment or else the Qt one. WaitUntil and PauseMs read the clock and
 * pump events once, then loop on waitForEvents in slices of at most a second. The loop ends when
 * the condition holds, the deadline passes or the abort flag is set.
 */
#include "Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace {
WaitEnvironment *g_env = nullptr;

QElapsedTimer &steadyTimer()
{
    // The timer starts on first use, so nowMs counts from the first time any wait asks the clock.
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t;
}
} // namespace

qint64 QtWaitEnvironment::nowMs() const
{
    return steadyTimer().elapsed();
}

void QtWaitEnvironment::processEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtWaitEnvironment::waitForEvents(int maxMs)
{
    if (maxMs <= 0) {
        processEvents();
        return;
    }
    auto *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        // Without an application, or off its thread, no event loop can be pumped here, so this
        // sleeps 1 ms and lets the caller loop.
        QThread::msleep(qMin(maxMs, 1));
        return;
    }
    // A timer bounds the blocking wait; any other event (bytes arriving,
    // a click on Abort) ends it earlier.
    QTimer bound;
    bound.setSingleShot(true);
    bound.start(maxMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

WaitEnvironment &waitEnvironment()
{
    static QtWaitEnvironment qtEnv;
    return g_env ? *g_env : qtEnv;
}

void setWaitEnvironment(WaitEnvironment *env)
{
    g_env = env;
}

bool WaitUntil(const std::function<bool()> &done, qint64 timeoutMs, const bool *abortFlag)
{
    WaitEnvironment &env = waitEnvironment();
    const qint64 deadline = env.nowMs() + timeoutMs;
    env.processEvents();
    while (!done()) {
        if (abortFlag && *abortFlag)
            return false;
        const qint64 left = deadline - env.nowMs();
        // After the deadline done() is asked once more, so a condition met during the last wait
        // still counts.
        if (left <= 0)
            return done();
        // Example: a 2500 ms time-out with nothing happening waits 1000, 1000 and then 500 ms.
        env.waitForEvents(int(qMin<qint64>(left, 1000)));
    }
    return true;
}

void PauseMs(qint64 ms, const bool *abortFlag)
{
    WaitEnvironment &env = waitEnvironment();
    const qint64 deadline = env.nowMs() + ms;
    env.processEvents();
    for (;;) {
        if (abortFlag && *abortFlag)
            return;
        const qint64 left = deadline - env.nowMs();
        if (left <= 0)
            return;
        env.waitForEvents(int(qMin<qint64>(left, 1000)));
    }
}

void Pause(quint16 ticks)
{
    // Example: 4 ticks are 100 ms.
    PauseMs(qint64(ticks) * kPauseTickMs);
}
