#include "app/ui/Application.h"
#include "comm/CommSettings.h"
#include "sim/SimulatedNetwork.h"

#include <QtGlobal>

// Simulated drives in this process, reached over loopback Modbus TCP; the
// settings hold for this run only and never touch a real port.
static std::shared_ptr<void> startDemoNetwork()
{
    auto network = std::make_shared<sim::SimulatedNetwork>();
    QString error;
    if (!network->startDemo(&error)) {
        qWarning("Simulated drives did not start: %s", qPrintable(error));
        return network;
    }
    CommSettings s = LoadCommSettings();
    s.Medium = int(CommPage::Ethernet);
    s.TcpProtocol = 0;
    s.TcpHost = network->host();
    s.TcpPort = network->port();
    s.EthernetMultiDrop = true;
    s.TcpRequestDelay = 0;
    s.TcpResponseTimeout = 5;
    s.Address = 1;
    setDemoCommSettings(s);
    return network;
}

int main(int argc, char *argv[])
{
    return runQzLink(argc, argv, startDemoNetwork);
}
