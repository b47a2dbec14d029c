#pragma once
// The command line of qzctl: which command, how to reach the drives, and the
// command's own options. Parsing never touches the program state.

#include "comm/ModbusMaster.h"

#include <QString>
#include <QStringList>

enum class CliCommand {
    None,
    Scan,
    Identify,
    Read,
    Write,
    Compare,
    BackupAll,
    Params,
    Check,
    Monitor,
    Report,
    Diff,
    UpdateCheck,
    Status,
    Export,
    Record
};

struct CliLink
{
    enum Kind { NoLink, Tcp, RtuOverTcp, Serial, Demo };
    Kind kind = NoLink;
    QString host;
    quint16 port = 502;
    QString device;
    quint32 baudRate = 9600;
    ModbusParity parity = ModbusParity::None;
    ModbusStopBits stopBits = ModbusStopBits::One;
    bool ascii = false;
    int address = 1;
    // -1: the default of the medium.
    int timeoutMs = -1;
    int retries = -1;
    int txDelayMs = -1;
};

struct CliRequest
{
    CliCommand command = CliCommand::None;
    bool help = false;
    CliLink link;
    QString programFolder;
    QString settingsFile;
    bool yes = false;
    bool ignoreReadErrors = false;
    bool json = false;
    bool strict = false; // check: warnings fail the check too

    QString file;        // write, compare, check: the parameter file; backup-all: the folder
    QString file2;       // diff: the second side (file, "drive" or "defaults")
    QString outputFile;  // read, report
    int maxAddress = -1; // scan, backup-all; -1: the NSC program option
    int model = 0;
    int defaultClass = -1; // 50 or 60; -1: the L24 program option
    int flashNumber = 0;
    QString format;                                 // params: csv (default) or json; report: the file format
    QString reportKind = QStringLiteral("program"); // report: program, modified or search
    QString searchText;                             // report --kind search
    QStringList signalCodes;                        // monitor: codes; record: codes, names or list positions
    int intervalMs = 1000;
    int count = 0; // 0: until stopped

    // record: the trigger channel as given (a number 1 to 6 or a recorded
    // signal), empty for none; what it fires on; when to stop.
    QString trigger;
    double triggerLevel = 0;
    bool fallingEdge = false;
    bool singleShot = false;
    int seconds = 0; // 0: no time limit
    int rate = 1;    // one data line per this many cycles

    QString updateServer;  // update-check: server address or control file URL
    QString publicKeyFile; // update-check: trusted key instead of the built-in one
    QString downloadFolder;
    QString caFile; // update-check: extra trusted certificates (a private server)
};

struct CliParseResult
{
    bool ok = false;
    QString error; // for standard error, without the program name
    CliRequest request;
};

// arguments: without the program name.
CliParseResult ParseCliArguments(const QStringList &arguments);

QString CliCommandName(CliCommand command);
// Commands that talk to drives need exactly one link option.
bool CliCommandNeedsLink(CliCommand command);

// The manual page of one command, or of qzctl itself for CliCommand::None.
QString CliHelpText(CliCommand command);

// Exit statuses.
namespace CliExit {
inline constexpr int Success = 0;
inline constexpr int Usage = 1; // also: a question stopped what --yes would confirm
inline constexpr int Communication = 2;
inline constexpr int File = 3;
inline constexpr int Differences = 4;
inline constexpr int FaultActive = 5;        // status: the drive reports a fault
inline constexpr int UpdateAvailable = 6;    // a verified newer release
inline constexpr int UpdateVerification = 7; // a control file or a file failed verification
inline constexpr int Interrupted = 130;
} // namespace CliExit
