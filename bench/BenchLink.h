#pragma once
// The benchmarks' link: one simulated drive (address 1) over loopback TCP,
// transmit delay 0, the program's master on line to it.

#include "base/AppState.h"
#include "base/Prompter.h"
#include "comm/DriveAccess.h"
#include "comm/ModbusMaster.h"
#include "params/BuiltInTables.h"
#include "sim/SimulatedNetwork.h"

#include <QElapsedTimer>
#include <cstdio>

// Builds the tables, answers prompts without a user and goes on line; false,
// with the reason on standard error, when the link did not come up.
inline bool startBenchLink(sim::SimulatedNetwork &network)
{
    static NonInteractivePrompter quiet;
    setPrompter(&quiet);
    BuildStartupTables();
    sim::SimConfig config;
    config.link.port = 0;
    config.drives = {sim::DriveIdentity{1, 5, 17, false}};
    QString error;
    if (!network.start(config, &error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return false;
    }
    ModbusMasterSettings settings;
    InitSettings(settings);
    settings.Medium = LinkMedium::Tcp;
    settings.Host = QStringLiteral("127.0.0.1");
    settings.Port = network.port();
    settings.TransmitDelay = 0;
    settings.ResponseTimeout = 1000;
    InstallDriveErrorHandler();
    if (!GoOnline(settings)) {
        std::fprintf(stderr, "cannot go on line\n");
        return false;
    }
    appState().NodeAddress = 1;
    return true;
}

// Reads per second of the bare master cycling over `registers` of drive 1:
// the yardstick the engines are measured against.
template<typename Registers>
double masterRate(const Registers &registers, double seconds)
{
    ModbusMaster &master = modbusMaster();
    qint64 reads = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        for (quint16 reg : registers) {
            quint16 value = 0;
            if (master.ReadHoldingRegister(1, reg, nullptr, value))
                ++reads;
        }
    }
    return reads * 1000.0 / double(clock.elapsed());
}
