// Read all parameters from a simulated drive over loopback TCP, against the
// bare master reading the same registers from the same drive. The
// difference is what the transfer adds per parameter: selection, progress
// updates, conversions and checks. Prints both and the overhead share.
//
//   bench_transfer [rounds, default 20]

#include "BenchLink.h"
#include "base/AppState.h"
#include "base/Prompter.h"
#include "comm/DriveAccess.h"
#include "comm/ModbusMaster.h"
#include "params/BuiltInTables.h"
#include "sim/SimulatedNetwork.h"
#include "transfer/ParameterTransfer.h"
#include "transfer/TransferProgress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {
// Formats what a progress window would show, so that cost is measured too.
class CountingView : public ProgressView
{
public:
    void showBar(int percent, const QString &parameter, const QString &value) override
    {
        chars += percent + parameter.size() + value.size();
    }
    void showInfo(const QString &text) override { chars += text.size(); }
    void showWindow() override {}
    void hideWindow() override {}
    qint64 chars = 0;
};

// The pause a finished read makes before hiding the progress window.
constexpr double kFinalPauseUs = 25000.0;
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 20;

    sim::SimulatedNetwork network;
    if (!startBenchLink(network))
        return 2;
    AppState &st = appState();
    st.NodeAddress = 1;
    st.FlashIndex = 1;
    CountingView view;
    setProgressView(&view);

    // Warm up and learn the registers a read-all selects.
    if (!ReadAllParameters(0)) {
        std::fprintf(stderr, "read all failed\n");
        return 2;
    }
    QList<quint16> registers;
    for (int row : transferState().selection)
        registers << parameterDatabase().ParameterTable[std::size_t(row - 1)].serialAddress;
    const qint64 perRound = registers.size();

    // Rounds alternate so that a busy neighbour on the machine hurts both alike.
    qint64 bareNs = 0, transferNs = 0;
    QElapsedTimer clock;
    for (int round = 0; round < rounds; ++round) {
        clock.start();
        quint16 value = 0;
        for (quint16 reg : registers)
            if (!modbusMaster().ReadHoldingRegister(1, reg, nullptr, value)) {
                std::fprintf(stderr, "bare read failed\n");
                return 2;
            }
        bareNs += clock.nsecsElapsed();

        clock.start();
        if (!ReadAllParameters(0)) {
            std::fprintf(stderr, "read all failed\n");
            return 2;
        }
        transferNs += clock.nsecsElapsed();
    }
    GoOffline();
    network.stop();
    setProgressView(nullptr);
    setPrompter(nullptr);

    const double reads = double(perRound) * rounds;
    const double bareUs = bareNs / 1e3 / reads;
    const double withPauseUs = transferNs / 1e3 / reads;
    const double transferUs = (transferNs / 1e3 - kFinalPauseUs * rounds) / reads;
    const double overhead = (transferUs - bareUs) / bareUs;
    std::printf("parameters per read-all: %lld, rounds: %d\n", static_cast<long long>(perRound), rounds);
    std::printf("bare master:   %7.1f us/register\n", bareUs);
    std::printf("read all:      %7.1f us/parameter (%.1f with the final 25 ms pause)\n", transferUs, withPauseUs);
    std::printf("overhead:      %7.1f us/parameter = %.1f %% of the transaction (limit 25 %%)\n", transferUs - bareUs,
                overhead * 100.0);
    return overhead <= 0.25 ? 0 : 1;
}
