// The trend recorder's sampling against the bare master, and the cost of its
// recording file. Six channels of one simulated drive over loopback TCP,
// transmit delay 0:
//  1. samples per second of the trend engine and of the master reading the
//     same six registers in a plain loop (goal: the engine at least 90 %);
//  2. the same engine with every cycle written to a recording file;
//  3. the recorder's cost per data line on its own (unbuffered, one write
//     per line).
//
//   bench_trend [seconds per figure, default 3]

#include "BenchLink.h"
#include "base/AppState.h"
#include "comm/DriveAccess.h"
#include "comm/ModbusMaster.h"
#include "live/LinkArbiter.h"
#include "params/ModelContext.h"
#include "params/ParameterDatabase.h"
#include "sim/SimulatedNetwork.h"
#include "trend/TrendConversion.h"
#include "trend/TrendEngine.h"
#include "trend/TrendRecording.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QTime>
#include <cstdio>

namespace {
constexpr int kRounds = 5;

// The first six listed signals with registers of their own (the terminal
// signals share one).
QList<int> sixPositions(const QList<int> &list)
{
    QList<int> positions;
    QSet<quint16> registers;
    const auto &table = parameterDatabase().SignalTable;
    for (int p = 1; p < list.size() && positions.size() < kTrendChannels; ++p) {
        const ParameterRecord &s = table[std::size_t(list.at(p))];
        if (TrendSignalAvailable(s) && !registers.contains(s.serialAddress)) {
            registers.insert(s.serialAddress);
            positions << p;
        }
    }
    return positions;
}

struct EngineFigures
{
    double samples = 0; // per second
    double lines = 0;   // per second, with the recorder on
};

EngineFigures engineRate(const QList<int> &list, const QList<int> &positions, double seconds, TrendRecorder *recorder)
{
    TrendEngine engine(parameterDatabase(), linkArbiter());
    engine.setSignalList(list);
    for (int k = 0; k < positions.size(); ++k)
        engine.channels[std::size_t(k)].signal = positions.at(k);
    qint64 samples = 0;
    engine.view.point = [&samples](const TrendPoint &) { ++samples; };
    engine.recorder = recorder;
    if (engine.start() != TrendEngine::StartResult::Running)
        return {};
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000)
        engine.step();
    const double elapsed = double(clock.elapsed());
    engine.requestStop();
    engine.step();
    return {samples * 1000.0 / elapsed, recorder ? recorder->lineCount * 1000.0 / elapsed : 0};
}

// Microseconds per data line written by the recorder alone.
double lineCost(const QString &path, int lines)
{
    TrendRecorder recorder(path);
    TrendFileHeader header;
    header.signalIndexes[0] = 1;
    if (!recorder.writeHeader(header))
        return -1;
    TrendSix<double> values{30.25, 4.1, 311.7, 220.0, 0, 1};
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < lines; ++i) {
        values[0] = i % 6000 / 100.0;
        if (recorder.writeLine(values, QTime::currentTime()) != TrendRecorder::LineResult::Written)
            return -1;
    }
    const double us = clock.nsecsElapsed() / 1000.0 / lines;
    recorder.close();
    return us;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? qMax(0.5, QByteArray(argv[1]).toDouble()) : 3.0;

    sim::SimulatedNetwork network;
    if (!startBenchLink(network))
        return 2;
    // The drive runs, so the values change on every read.
    WriteDriveRegister(1, 4, 2);
    WriteDriveRegister(1, 5, 4);
    WriteDriveRegister(1, 231, 4500);
    WriteDriveRegister(1, 230, 1);

    const QList<int> list = BuildTrendSignalList(parameterDatabase(), currentModelContext());
    const QList<int> positions = sixPositions(list);
    QList<quint16> registers;
    for (int p : positions)
        registers << parameterDatabase().SignalTable[std::size_t(list.at(p))].serialAddress;
    if (positions.size() < kTrendChannels) {
        std::fprintf(stderr, "only %d trend signals with registers of their own\n", int(positions.size()));
        return 2;
    }

    masterRate(registers, 0.3); // warm up the connection
    // In turns, so that load from elsewhere on the machine falls on both.
    double master = 0;
    EngineFigures engine;
    for (int round = 0; round < kRounds; ++round) {
        master += masterRate(registers, seconds / kRounds) / kRounds;
        engine.samples += engineRate(list, positions, seconds / kRounds, nullptr).samples / kRounds;
    }
    const double share = master > 0 ? engine.samples / master * 100.0 : 0;

    QTemporaryDir dir;
    TrendRecorder recorder(dir.filePath(QStringLiteral("QZOSC.TMP")));
    TrendFileHeader header;
    for (int k = 0; k < positions.size(); ++k)
        header.signalIndexes[std::size_t(k)] = positions.at(k);
    recorder.writeHeader(header);
    recorder.recordingOn = true;
    const EngineFigures recording = engineRate(list, positions, seconds, &recorder);
    recorder.close();
    const double recordingShare = master > 0 ? recording.samples / master * 100.0 : 0;
    const double us = lineCost(dir.filePath(QStringLiteral("LINES.TMP")), 50000);

    std::printf("master     %8.0f reads/s (6 registers in turn)\n", master);
    std::printf("engine     %8.0f samples/s  (%.1f %% of the master, goal >= 90 %%)\n", engine.samples, share);
    std::printf("recording  %8.0f samples/s  (%.1f %% of the master), %.0f lines/s\n", recording.samples,
                recordingShare, recording.lines);
    std::printf("recorder   %8.2f us per data line (50000 lines, one write each)\n", us);
    GoOffline();
    network.stop();
    return share >= 90.0 && us >= 0 ? 0 : 1;
}
