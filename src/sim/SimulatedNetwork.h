#pragma once
// A simulated drive network running in its own thread: the form in which
// tests, the qzsim program and the demonstration mode of the program use it.
// Start and stop it from one thread; the other calls may come from any
// thread but that of the simulator.

#include "sim/SimConfig.h"
#include "sim/SimulatedLink.h"

#include <QString>
#include <functional>
#include <memory>

class QThread;

namespace sim {

class SimServer;

class SimulatedNetwork
{
public:
    SimulatedNetwork();
    ~SimulatedNetwork();
    SimulatedNetwork(const SimulatedNetwork &) = delete;
    SimulatedNetwork &operator=(const SimulatedNetwork &) = delete;

    // Builds the drives from the parameter tables on the calling thread (the
    // one that owns them), then starts serving. False, with a reason, when
    // the drives are inconsistent or the port or device cannot be opened.
    bool start(const SimConfig &config, QString *error = nullptr);
    // The demonstration network on a free loopback TCP port; it never opens
    // a serial device.
    bool startDemo(QString *error = nullptr);
    void stop();

    bool isRunning() const { return m_server != nullptr; }
    const SimConfig &config() const { return m_config; }
    QString host() const { return m_config.link.host; }
    quint16 port() const { return m_port; } // the bound TCP port; 0 on a serial link

    // Runs f on the simulator thread with the link and waits for it.
    void withLink(const std::function<void(SimulatedLink &)> &f);

    void advanceClock(qint64 ms);
    void setLinkFaults(const FaultSettings &faults);
    bool setDriveFaults(int address, const FaultSettings &faults);
    bool trip(int address, quint16 faultCode);
    // What the link has received so far, and a fresh start for it.
    QList<RequestRecord> requestLog();
    void clearRequestLog();
    // -1 when there is no drive at the address.
    int registerValue(int address, int reg);

private:
    SimConfig m_config;
    std::unique_ptr<QThread> m_thread;
    SimServer *m_server = nullptr;
    quint16 m_port = 0;
};

} // namespace sim
