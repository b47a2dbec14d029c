/*
 * Starts a simulated network on a loopback port that the system chooses, then fills master
 * settings that point at the port it got. goOnline() opens the link only if the simulator started.
 * The destructor closes any open link before it resets the master and stops the network, so each
 * fixture ends with the link closed and the simulator stopped.
 */
#pragma once
// The master on line to simulated drives over loopback Modbus TCP, with short
// time-outs so failing requests end quickly. Header-only: tests that use it
// link qzsimcore.

#include "base/AppState.h"
#include "comm/DriveAccess.h"
#include "comm/ModbusMaster.h"
#include "params/BuiltInTables.h"
#include "sim/SimulatedNetwork.h"

#include <QList>
#include <QTest>
#include <memory>

class SimLinkFixture
{
public:
    explicit SimLinkFixture(const QList<sim::DriveIdentity> &drives, int retries = 2, int responseTimeoutMs = 120)
    {
        BuildStartupTables();
        sim::SimConfig config;
        config.link.protocol = LinkMedium::Tcp;
        config.link.host = QStringLiteral("127.0.0.1");
        // Port 0 lets the system pick a free port; network.port() below reads back the one it
        // chose.
        config.link.port = 0;
        config.drives = drives;
        QString error;
        started = network.start(config, &error);
        if (!started)
            qWarning("simulator did not start: %s", qPrintable(error));
        resetModbusMaster();
        InstallDriveErrorHandler();
        InitSettings(settings);
        settings.Medium = LinkMedium::Tcp;
        settings.Host = QStringLiteral("127.0.0.1");
        settings.Port = network.port();
        settings.TransmitDelay = 0;
        settings.RetryDelay = 10;
        settings.ResponseTimeout = quint16(responseTimeoutMs);
        settings.Retries = quint8(retries);
        settings.ConnectTimeout = 2000;
    }
    virtual ~SimLinkFixture()
    {
        if (appState().LinkOpen)
            GoOffline();
        resetModbusMaster();
        network.stop();
    }
    bool goOnline() { return started && GoOnline(settings); }

    // The defaults give model 5 and firmware 17 in the 60 Hz class; for example, drive(2) is such
    // a drive at address 2.
    static sim::DriveIdentity drive(int address, int model = 5, int firmware = 17, bool class50Hz = false)
    {
        return sim::DriveIdentity{address, model, firmware, class50Hz};
    }

    sim::SimulatedNetwork network;
    ModbusMasterSettings settings;
    bool started = false;
};
