/*
 * Reads the simulator's command line into a SimConfig and describes the result in one line.
 * parseSimArguments checks the options with QCommandLineParser, then fills the link from at most
 * one medium option. It adds drives from --demo or --drive, falling back to defaultDrive, and only
 * afterwards applies --fault switches, so per-drive faults can be checked against the drives that
 * exist. parseDriveSpec and parseFaultSpec handle the repeatable values and write their reason
 * into the error text, which becomes the message. describe and protocolName turn a finished config
 * into text.
 */
#include "SimConfig.h"

#include "params/DriveModels.h"

#include <QCommandLineParser>

#include <algorithm>

namespace sim {

namespace {
// Trims whitespace, then accepts only an integer within lo..hi inclusive; out is left untouched on
// any failure. " 7" with range 1..10 gives 7, while "7x" and "11" fail.
bool toInt(const QString &text, int lo, int hi, int &out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

bool parseHostPort(const QString &text, LinkSettings &link, QString &error)
{
    // The last colon splits host from port, so a host containing colons keeps them: "::1:5020"
    // gives host "::1" and port 5020.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    int port = 0;
    // A colon index of -1 (no colon) and of 0 (empty host) are both rejected, and link stays
    // unchanged; port 0 is accepted.
    if (colon <= 0 || !toInt(text.mid(colon + 1), 0, 65535, port)) {
        error = QStringLiteral("expected HOST:PORT, got \"%1\"").arg(text);
        return false;
    }
    link.host = text.left(colon);
    link.port = quint16(port);
    return true;
}
} // namespace

DriveIdentity defaultDrive()
{
    // Address 1, model 5, firmware 17, 60 Hz class.
    return DriveIdentity{1, 5, 17, false};
}

SimConfig demoConfig()
{
    SimConfig config;
    config.link.protocol = LinkMedium::Tcp;
    config.link.host = QStringLiteral("127.0.0.1");
    // Port 0 means any free port, as the --tcp help says; describe is given the bound port to
    // show.
    config.link.port = 0;
    config.drives = {
        DriveIdentity{1, 5, 17, false}, // 200 V 1 HP
        DriveIdentity{2, 2, 18, true},  // 115 V 1 HP, 50 Hz motor
        DriveIdentity{5, 9, 20, false}, // 400 V 2 HP
    };
    return config;
}

// Parses ADDRESS:MODEL:FIRMWARE:CLASS, which must be exactly four fields. The class is
// range-checked as 50..60 and then must be one of the two ends. So "1:5:17:60" gives address 1,
// model 5, firmware 17 and class50Hz false, while "1:5:17:55" fails. drive is written only on
// success.
bool parseDriveSpec(const QString &text, DriveIdentity &drive, QString &error)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    int address = 0, model = 0, firmware = 0, hz = 0;
    if (parts.size() != 4 || !toInt(parts[0], 1, 247, address) || !toInt(parts[1], 0, kDriveModelCount - 1, model)
        || !toInt(parts[2], 0, 65535, firmware) || !toInt(parts[3], 50, 60, hz) || (hz != 50 && hz != 60)) {
        error = QStringLiteral("drive \"%1\": expected address:model:firmware:class with address 1..247, "
                               "model 0..%2, firmware 0..65535 and class 50 or 60")
                    .arg(text)
                    .arg(kDriveModelCount - 1);
        return false;
    }
    drive = DriveIdentity{address, model, firmware, hz == 50};
    return true;
}

// address stays 0 unless an ADDRESS: prefix is given, and 0 means the switches are for the whole
// link. faults is reset first, so switches not named keep their defaults.
// "2:delay=200,drop-every=3" gives address 2, a 200 ms delay and dropEvery 3; "delay=200" gives
// address 0.
bool parseFaultSpec(const QString &text, int &address, FaultSettings &faults, QString &error)
{
    QString spec = text;
    address = 0;
    const qsizetype colon = spec.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        if (!toInt(spec.left(colon), 1, 247, address)) {
            error = QStringLiteral("fault \"%1\": the address must be 1..247").arg(text);
            return false;
        }
        spec = spec.mid(colon + 1);
    }
    faults = FaultSettings{};
    // Empty items are skipped, so a trailing comma is harmless; a switch named twice keeps its
    // last value.
    for (const QString &item : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = item.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = item.section(QLatin1Char('='), 1);
        const bool hasValue = item.contains(QLatin1Char('='));
        int n = 0;
        bool ok = true;
        // Flag switches must have no '=', so "corrupt=1" is rejected. Valued switches set ok from
        // the range check inside the condition. A bad value falls through every other name to the
        // final else, so the item fails either way. A valued name without '=' has an empty value
        // and fails its check.
        if (name == QLatin1String("corrupt") && !hasValue)
            faults.corruptChecksum = true;
        else if (name == QLatin1String("echo") && !hasValue)
            faults.echoRequest = true;
        else if (name == QLatin1String("busy") && !hasValue)
            faults.busy = true;
        else if (name == QLatin1String("delay") && (ok = toInt(value, 0, 60000, n)))
            faults.responseDelayMs = n;
        else if (name == QLatin1String("drop-every") && (ok = toInt(value, 1, 1000000, n)))
            faults.dropEvery = n;
        else if (name == QLatin1String("drop-share") && (ok = toInt(value, 0, 100, n)))
            faults.dropPercent = n;
        else if (name == QLatin1String("stop-after") && (ok = toInt(value, 1, 1000000000, n)))
            faults.stopAfter = n;
        else if (name == QLatin1String("trip") && (ok = toInt(value, 1, 65535, n)))
            faults.tripFault = quint16(n);
        else
            ok = false;
        if (!ok) {
            error = QStringLiteral("fault \"%1\": cannot use \"%2\"").arg(text, item);
            return false;
        }
    }
    return true;
}

// Returns Help or Error with message set, or Run with config filled. config is reset only after
// the parse, help and positional checks pass. On Help and those early errors it is untouched,
// while a later error can leave it partly filled.
ParseResult parseSimArguments(const QStringList &arguments, SimConfig &config, QString &message)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated QZ drives answering as Modbus slaves.\n"
                       "Without options: Modbus TCP on 127.0.0.1:5020 with one drive 1:5:17:60.\n"
                       "Fault switches for --fault: delay=MS, drop-every=N, drop-share=PERCENT, corrupt, echo,\n"
                       "stop-after=N, trip=CODE, busy; prefix ADDRESS: to apply them to one drive only,\n"
                       "e.g. --fault 2:delay=200,drop-every=3.\n"
                       "The request log (--request-log) starts with a line beginning with #, then has one\n"
                       "line per request as it arrives, flushed at once, fields separated by one space:\n"
                       "  TIME_MS ADDRESS FUNCTION REGISTER VALUE ANSWER\n"
                       "milliseconds since start, unit address (0: broadcast), function code, first register,\n"
                       "the value written (function 6) or the register count (function 3), and the answer:\n"
                       "ok, the exception code sent (e.g. 3), or none when nothing went back (answer\n"
                       "dropped, drive silent or absent, broadcast). Example: 1520 1 6 1 10000 3"));
    // Lets "-tcp" mean the same as "--tcp".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption tcp(QStringLiteral("tcp"),
                                 QStringLiteral("Serve Modbus TCP on HOST:PORT (port 0: any free port)."),
                                 QStringLiteral("host:port"));
    const QCommandLineOption rtuTcp(QStringLiteral("rtu-tcp"),
                                    QStringLiteral("Serve RTU frames over TCP on HOST:PORT."),
                                    QStringLiteral("host:port"));
    const QCommandLineOption serial(QStringLiteral("serial"), QStringLiteral("Serve on the serial device PATH."),
                                    QStringLiteral("path"));
    const QCommandLineOption protocol(QStringLiteral("protocol"),
                                      QStringLiteral("Serial protocol: rtu (default) or ascii."),
                                      QStringLiteral("rtu|ascii"));
    const QCommandLineOption baud(QStringLiteral("baud"), QStringLiteral("Serial baud rate (default 9600)."),
                                  QStringLiteral("rate"));
    const QCommandLineOption parity(QStringLiteral("parity"),
                                    QStringLiteral("Serial parity: none (default), even or odd."),
                                    QStringLiteral("parity"));
    const QCommandLineOption stopBits(QStringLiteral("stop-bits"),
                                      QStringLiteral("Serial stop bits: 1 (default) or 2."), QStringLiteral("n"));
    const QCommandLineOption dataBits(QStringLiteral("data-bits"),
                                      QStringLiteral("Serial data bits: 8 (default) or 7."), QStringLiteral("n"));
    const QCommandLineOption drive(
        QStringLiteral("drive"),
        QStringLiteral("A drive ADDRESS:MODEL:FIRMWARE:CLASS, e.g. 1:5:17:60; repeat for more."),
        QStringLiteral("spec"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("The three drives of the demonstration network."));
    const QCommandLineOption fault(QStringLiteral("fault"),
                                   QStringLiteral("Fault switches [ADDRESS:]SWITCH,...; repeatable."),
                                   QStringLiteral("spec"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed for the random faults and noise."),
                                  QStringLiteral("n"));
    const QCommandLineOption requestLog(QStringLiteral("request-log"),
                                        QStringLiteral("Write every request and its answer to FILE (replaced)."),
                                        QStringLiteral("file"));
    parser.addOptions(
        {help, tcp, rtuTcp, serial, protocol, baud, parity, stopBits, dataBits, drive, demo, fault, seed, requestLog});

    // QCommandLineParser treats the first element as the program name, so one is prepended to the
    // arguments.
    if (!parser.parse(QStringList{QStringLiteral("qzsim")} + arguments)) {
        message = parser.errorText();
        return ParseResult::Error;
    }
    // Help is honoured only after a successful parse, so an unknown option reports an error even
    // alongside -h.
    if (parser.isSet(help)) {
        message = parser.helpText();
        return ParseResult::Help;
    }
    if (!parser.positionalArguments().isEmpty()) {
        message = QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
        return ParseResult::Error;
    }

    config = SimConfig{};
    // At most one medium may be named; with none, the link keeps the values of the freshly reset
    // SimConfig.
    const int media = int(parser.isSet(tcp)) + int(parser.isSet(rtuTcp)) + int(parser.isSet(serial));
    if (media > 1) {
        message = QStringLiteral("choose one of --tcp, --rtu-tcp and --serial");
        return ParseResult::Error;
    }
    LinkSettings &link = config.link;
    // --tcp sets only host and port; the protocol stays as the reset config has it.
    if (parser.isSet(tcp) && !parseHostPort(parser.value(tcp), link, message))
        return ParseResult::Error;
    if (parser.isSet(rtuTcp)) {
        link.protocol = LinkMedium::RtuOverTcp;
        if (!parseHostPort(parser.value(rtuTcp), link, message))
            return ParseResult::Error;
    }
    // Serial tuning options without --serial are an error rather than being ignored.
    const bool serialOptions = parser.isSet(protocol) || parser.isSet(baud) || parser.isSet(parity)
                               || parser.isSet(stopBits) || parser.isSet(dataBits);
    if (serialOptions && !parser.isSet(serial)) {
        message = QStringLiteral("--protocol, --baud, --parity, --stop-bits and --data-bits need --serial");
        return ParseResult::Error;
    }
    if (parser.isSet(serial)) {
        link.device = parser.value(serial);
        const QString p = parser.value(protocol).toLower();
        // Matching is case-insensitive, and an absent --protocol means RTU.
        if (p.isEmpty() || p == QLatin1String("rtu"))
            link.protocol = LinkMedium::Rtu;
        else if (p == QLatin1String("ascii"))
            link.protocol = LinkMedium::Ascii;
        else {
            message = QStringLiteral("unknown protocol \"%1\"").arg(p);
            return ParseResult::Error;
        }
        int n = 0;
        if (parser.isSet(baud)) {
            if (!toInt(parser.value(baud), 50, 4000000, n)) {
                message = QStringLiteral("bad baud rate \"%1\"").arg(parser.value(baud));
                return ParseResult::Error;
            }
            link.baudRate = n;
        }
        if (parser.isSet(parity)) {
            const QString v = parser.value(parity).toLower();
            // Parity accepts the word or its first letter, stored as the letter N, E or O that
            // describe prints.
            if (v == QLatin1String("none") || v == QLatin1String("n"))
                link.parity = 'N';
            else if (v == QLatin1String("even") || v == QLatin1String("e"))
                link.parity = 'E';
            else if (v == QLatin1String("odd") || v == QLatin1String("o"))
                link.parity = 'O';
            else {
                message = QStringLiteral("bad parity \"%1\"").arg(v);
                return ParseResult::Error;
            }
        }
        if (parser.isSet(stopBits)) {
            if (!toInt(parser.value(stopBits), 1, 2, n)) {
                message = QStringLiteral("stop bits must be 1 or 2");
                return ParseResult::Error;
            }
            link.stopBits = n;
        }
        if (parser.isSet(dataBits)) {
            if (!toInt(parser.value(dataBits), 7, 8, n)) {
                message = QStringLiteral("data bits must be 7 or 8");
                return ParseResult::Error;
            }
            link.dataBits = n;
        }
    }

    // --demo and --drive exclude each other, so duplicate addresses only arise among --drive
    // values.
    if (parser.isSet(demo) && parser.isSet(drive)) {
        message = QStringLiteral("--demo brings its own drives; leave out --drive");
        return ParseResult::Error;
    }
    if (parser.isSet(demo))
        config.drives = demoConfig().drives;
    for (const QString &spec : parser.values(drive)) {
        DriveIdentity d;
        if (!parseDriveSpec(spec, d, message))
            return ParseResult::Error;
        // Each new drive is compared with those already accepted; giving "1:5:17:60" twice fails
        // at the second.
        for (const DriveIdentity &other : config.drives) {
            if (other.address == d.address) {
                message = QStringLiteral("two drives at address %1").arg(d.address);
                return ParseResult::Error;
            }
        }
        config.drives.append(d);
    }
    // With neither --demo nor --drive, the one default drive is used.
    if (config.drives.isEmpty())
        config.drives.append(defaultDrive());

    // A later --fault for the same target replaces the earlier set as a whole rather than merging
    // switches.
    for (const QString &spec : parser.values(fault)) {
        int address = 0;
        FaultSettings faults;
        if (!parseFaultSpec(spec, address, faults, message))
            return ParseResult::Error;
        if (address == 0) {
            config.linkFaults = faults;
            continue;
        }
        const bool known = std::any_of(config.drives.cbegin(), config.drives.cend(),
                                       [address](const DriveIdentity &d) { return d.address == address; });
        if (!known) {
            message = QStringLiteral("fault for address %1, which has no drive").arg(address);
            return ParseResult::Error;
        }
        config.driveFaults[address] = faults;
    }
    if (parser.isSet(seed)) {
        int n = 0;
        // The range stops at 0x7FFFFFFF because toInt works on int, so the value is never negative
        // before the quint32 cast.
        if (!toInt(parser.value(seed), 0, 0x7FFFFFFF, n)) {
            message = QStringLiteral("bad seed \"%1\"").arg(parser.value(seed));
            return ParseResult::Error;
        }
        config.seed = quint32(n);
    }
    config.requestLogFile = parser.value(requestLog);
    return ParseResult::Run;
}

// LinkMedium::None gives an empty name.
QString protocolName(LinkMedium protocol)
{
    switch (protocol) {
    case LinkMedium::Tcp:
        return QStringLiteral("Modbus TCP");
    case LinkMedium::RtuOverTcp:
        return QStringLiteral("RTU over TCP");
    case LinkMedium::Rtu:
        return QStringLiteral("Modbus RTU");
    case LinkMedium::Ascii:
        return QStringLiteral("Modbus ASCII");
    case LinkMedium::None:
        break;
    }
    return {};
}

// Serial links show the device and baud, then data bits, parity letter and stop bits run together:
// 9600, 8, 'N' and 1 give "9600 8N1". Network links show boundPort instead of the configured port,
// which differs when port 0 was asked for.
QString describe(const SimConfig &config, quint16 boundPort)
{
    const LinkSettings &l = config.link;
    QString where;
    if (l.isSerial())
        where = QStringLiteral("%1 %2 %3%4%5")
                    .arg(l.device)
                    .arg(l.baudRate)
                    .arg(l.dataBits)
                    .arg(QLatin1Char(l.parity))
                    .arg(l.stopBits);
    else
        where = QStringLiteral("%1:%2").arg(l.host).arg(boundPort);
    QStringList drives;
    // Each drive lists its address, model number with the ModelCode text, firmware, and class in
    // hertz.
    for (const DriveIdentity &d : config.drives)
        drives << QStringLiteral("%1 (model %2 %3, firmware %4, %5 Hz)")
                      .arg(d.address)
                      .arg(d.modelCode)
                      .arg(ModelCode(d.modelCode))
                      .arg(d.firmware)
                      .arg(d.class50Hz ? 50 : 60);
    return QStringLiteral("qzsim: %1 on %2, drives %3")
        .arg(protocolName(l.protocol), where, drives.join(QStringLiteral(", ")));
}

} // namespace sim
