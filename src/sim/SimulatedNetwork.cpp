/*
 * Runs one SimulatedLink inside a SimServer on its own QThread. start builds and checks the link
 * on the calling thread, moves the server to the new thread and opens it there. Every later call
 * reaches the link through withLink, which queues a function to the simulator thread and blocks
 * until it has run. stop deletes the server on its own thread before the thread is joined, and the
 * destructor calls stop.
 */
#include "SimulatedNetwork.h"

#include "sim/SimServer.h"

#include <QThread>

namespace sim {

SimulatedNetwork::SimulatedNetwork() = default;

SimulatedNetwork::~SimulatedNetwork()
{
    stop();
}

bool SimulatedNetwork::start(const SimConfig &config, QString *error)
{
    // Starting again first tears down any running network, so at most one server and one thread
    // exist.
    stop();
    QString why;
    auto link = std::make_unique<SimulatedLink>(config.seed);
    for (const DriveIdentity &identity : config.drives) {
        if (!link->addDrive(buildDriveImage(identity))) {
            why = QStringLiteral("drive address %1 is outside 1..247 or used twice").arg(identity.address);
            break;
        }
    }
    if (why.isEmpty()) {
        link->setLinkFaults(config.linkFaults);
        for (const auto &[address, faults] : config.driveFaults) {
            if (!link->setDriveFaults(address, faults))
                why = QStringLiteral("fault switches for address %1, which has no drive").arg(address);
        }
    }
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }

    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(QStringLiteral("qzsim"));
    auto *server = new SimServer(std::move(link), config.link, config.manualClock, config.requestLogFile);
    server->moveToThread(m_thread.get());
    m_thread->start();
    bool opened = false;
    quint16 port = 0;
    // The blocking queued call makes start wait until open has run on the simulator thread, which
    // is why opened, port and why can be captured by reference; a server that fails to open is
    // deleted there too.
    QMetaObject::invokeMethod(
        server,
        [&] {
            opened = server->open(why);
            port = server->port();
            if (!opened)
                delete server;
        },
        Qt::BlockingQueuedConnection);
    if (!opened) {
        m_thread->quit();
        m_thread->wait();
        m_thread.reset();
        if (error)
            *error = why;
        return false;
    }
    // The server pointer is stored only after a successful open, so isRunning stays false on every
    // failure path.
    m_server = server;
    m_config = config;
    m_port = port;
    return true;
}

bool SimulatedNetwork::startDemo(QString *error)
{
    return start(demoConfig(), error);
}

void SimulatedNetwork::stop()
{
    if (!m_server)
        return;
    SimServer *server = m_server;
    // Cleared first, so isRunning reports false while the server is being destroyed.
    m_server = nullptr;
    QMetaObject::invokeMethod(
        server, [server] { delete server; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
    m_port = 0;
}

void SimulatedNetwork::withLink(const std::function<void(SimulatedLink &)> &f)
{
    if (!m_server)
        return;
    SimServer *server = m_server;
    // The call blocks until f returns, so f and anything its callers capture by reference stay
    // alive; a blocking queued call made from the simulator thread itself would deadlock.
    QMetaObject::invokeMethod(
        server, [server, &f] { f(server->link()); }, Qt::BlockingQueuedConnection);
}

void SimulatedNetwork::advanceClock(qint64 ms)
{
    withLink([ms](SimulatedLink &link) { link.advance(ms); });
}

void SimulatedNetwork::setLinkFaults(const FaultSettings &faults)
{
    withLink([&faults](SimulatedLink &link) { link.setLinkFaults(faults); });
}

bool SimulatedNetwork::setDriveFaults(int address, const FaultSettings &faults)
{
    bool done = false;
    withLink([&](SimulatedLink &link) { done = link.setDriveFaults(address, faults); });
    return done;
}

bool SimulatedNetwork::trip(int address, quint16 faultCode)
{
    bool done = false;
    withLink([&](SimulatedLink &link) {
        if (SimulatedDrive *d = link.drive(address)) {
            d->trip(faultCode);
            done = true;
        }
    });
    return done;
}

QList<RequestRecord> SimulatedNetwork::requestLog()
{
    QList<RequestRecord> log;
    withLink([&log](SimulatedLink &link) { log = link.requestLog(); });
    return log;
}

void SimulatedNetwork::clearRequestLog()
{
    withLink([](SimulatedLink &link) { link.clearRequestLog(); });
}

int SimulatedNetwork::registerValue(int address, int reg)
{
    // Stays -1 when the link has no drive at the address.
    int value = -1;
    withLink([&](SimulatedLink &link) {
        if (SimulatedDrive *d = link.drive(address))
            value = d->value(reg);
    });
    return value;
}

} // namespace sim
