#pragma once
// Everything a simulated network is started with, and the command line of
// qzsim that fills it.

#include "sim/DriveImage.h"
#include "sim/SimulatedLink.h"
#include "sim/SlaveFraming.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <map>

namespace sim {

struct LinkSettings
{
    LinkMedium protocol = LinkMedium::Tcp;
    QString host = QStringLiteral("127.0.0.1"); // TCP: listen address
    quint16 port = 5020;                        // TCP: 0 picks a free port
    QString device;                             // serial: device path
    qint32 baudRate = 9600;
    char parity = 'N'; // 'N', 'E' or 'O'
    int dataBits = 8;
    int stopBits = 1;

    bool isSerial() const { return protocol == LinkMedium::Rtu || protocol == LinkMedium::Ascii; }
};

struct SimConfig
{
    LinkSettings link;
    QList<DriveIdentity> drives;
    FaultSettings linkFaults;
    std::map<int, FaultSettings> driveFaults;
    // Tests move the clock themselves; otherwise it follows real time.
    bool manualClock = false;
    quint32 seed = 1;
    // One line per request is written here as it arrives; empty: no file.
    QString requestLogFile;
};

// One drive at address 1: model code 5, firmware 17, 60 Hz class.
DriveIdentity defaultDrive();
// Three drives at addresses 1, 2 and 5, of different models and firmware,
// listening for Modbus TCP on a free loopback port.
SimConfig demoConfig();

// "address:model:firmware:class", class 50 or 60.
bool parseDriveSpec(const QString &text, DriveIdentity &drive, QString &error);
// "[address:]switch,switch,..." with the switches delay=MS, drop-every=N,
// drop-share=PERCENT, corrupt, echo, stop-after=N, trip=CODE, busy.
// address is 0 for the whole link.
bool parseFaultSpec(const QString &text, int &address, FaultSettings &faults, QString &error);

enum class ParseResult { Run, Help, Error };
// arguments without the program name. On Help, message holds the help text.
ParseResult parseSimArguments(const QStringList &arguments, SimConfig &config, QString &message);

QString protocolName(LinkMedium protocol);
// A line that says what is being served, for the log and for scripts.
QString describe(const SimConfig &config, quint16 boundPort);

} // namespace sim
