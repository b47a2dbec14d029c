// The monitor's polling against the bare master, and the panel's paint rate.
// Three channels of one simulated drive over loopback TCP, transmit delay 0:
//  1. transactions per second of the poll engine and of the master reading
//     the same registers in a plain loop (goal: the engine at least 90 %);
//  2. paints per second of a channel's gauge while the window polls (goal:
//     at most the screen's refresh rate, however fast the link).
//
//   QT_QPA_PLATFORM=offscreen bench_monitor [seconds per figure, default 3]

#include "BenchLink.h"
#include "base/AppState.h"
#include "base/Prompter.h"
#include "comm/DriveAccess.h"
#include "comm/ModbusMaster.h"
#include "live/LinkArbiter.h"
#include "live/SignalList.h"
#include "monitor/MonitorEngine.h"
#include "monitor/ui/MonitorWindow.h"
#include "params/BuiltInTables.h"
#include "params/ModelContext.h"
#include "params/ParameterDatabase.h"
#include "sim/SimulatedNetwork.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {
// Output frequency, DC bus voltage, output current.
constexpr std::array<int, 3> kSignals = {2, 4, 5};

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

double engineRate(double seconds)
{
    MonitorEngine engine(parameterDatabase(), linkArbiter());
    engine.setSignalList(BuildMonitorSignalList(parameterDatabase(), currentModelContext()));
    for (std::size_t k = 0; k < kSignals.size(); ++k)
        engine.channels[k].signal = kSignals[k];
    qint64 readings = 0;
    engine.view.showValue = [&readings](int, const MonitorReading &) { ++readings; };
    if (engine.start() != MonitorEngine::StartResult::Polling)
        return 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000)
        engine.step();
    const double rate = readings * 1000.0 / double(clock.elapsed());
    engine.requestStop();
    engine.step();
    return rate;
}

const std::array<quint16, 3> kMonitorRegisters = {243, 245, 246};

// Polls through the window for the given time and counts the gauge's paints.
double paintRate(double seconds)
{
    MonitorWindow panel({});
    panel.show();
    for (std::size_t k = 0; k < kSignals.size(); ++k)
        panel.findChild<QComboBox *>(QStringLiteral("Signal%1").arg(k + 1))->setCurrentIndex(kSignals[k]);
    PaintCounter counter;
    QWidget *gauge = panel.findChild<QWidget *>(QStringLiteral("L1"));
    gauge->installEventFilter(&counter);
    QElapsedTimer clock;
    QTimer::singleShot(int(seconds * 1000), &panel, [&panel] { panel.STOPBClick(); });
    clock.start();
    panel.StartBClick();
    const double rate = counter.paints * 1000.0 / double(clock.elapsed());
    panel.close();
    return rate;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);
    const double seconds = argc > 1 ? qMax(0.5, QByteArray(argv[1]).toDouble()) : 3.0;

    sim::SimulatedNetwork network;
    if (!startBenchLink(network))
        return 2;
    // The drive runs, so the values change on every read.
    WriteDriveRegister(1, 4, 2);
    WriteDriveRegister(1, 5, 4);
    WriteDriveRegister(1, 231, 4500);
    WriteDriveRegister(1, 230, 1);

    masterRate(kMonitorRegisters, 0.3); // warm up the connection
    const double master = masterRate(kMonitorRegisters, seconds);
    const double engine = engineRate(seconds);
    const double share = master > 0 ? engine / master * 100.0 : 0;
    std::printf("master  %8.0f transactions/s\n", master);
    std::printf("engine  %8.0f transactions/s  (%.1f %% of the master, goal >= 90 %%)\n", engine, share);

    const double refresh = app.primaryScreen() ? app.primaryScreen()->refreshRate() : 60.0;
    const double paints = paintRate(seconds);
    std::printf("gauge   %8.1f paints/s        (screen %.0f Hz, goal <= refresh rate)\n", paints, refresh);
    GoOffline();
    network.stop();
    return share >= 90.0 && paints <= refresh ? 0 : 1;
}
