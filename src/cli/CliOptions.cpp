/*
 * Turns qzctl's argument list into a CliRequest, or into an error message. Parser::run reads the
 * arguments once, in order. The first word that is not an option picks the command. Each option is
 * found by its long or short name in kOptions, and its row's take function writes into the shared
 * CliParseState. Leftover words are kept as positional arguments. Checks that depend on the
 * command run only after the whole list is read, in validate, with record's own checks in
 * validateRecord. The first failure stores its message and ends the parse.
 */
#include "CliOptions.h"

#include "CliOptionTable.h"

#include "report/ReportExport.h"
#include "trend/TrendFile.h"

#include <QFileInfo>
#include <QLocale>

#include <array>
#include <cmath>
#include <optional>

namespace {
// The report formats by their command-line names (a .tif output names tiff).
// The overview kinds a parameter file can be reported as.
const QStringList kReportKinds{QStringLiteral("program"), QStringLiteral("drive"), QStringLiteral("differences"),
                               QStringLiteral("modified"), QStringLiteral("search")};
// Used only to list the choices in the --format error message; whether a name is accepted is
// decided by ReportFormatFromName.
const QStringList kReportFormats{QStringLiteral("pdf"),  QStringLiteral("html"), QStringLiteral("rtf"),
                                 QStringLiteral("xlsx"), QStringLiteral("png"),  QStringLiteral("jpg"),
                                 QStringLiteral("bmp"),  QStringLiteral("tiff"), QStringLiteral("gif")};

using Mask = unsigned;

// One bit per CliCommand value, so a command whose underlying value is 3 gives 1u << 3 = 8. This
// holds only while every CliCommand value is below the bit width of unsigned.
constexpr Mask bit(CliCommand c)
{
    return 1u << unsigned(c);
}

// Commands that may take link options. Report and Diff are included even though
// CliCommandNeedsLink says they need no link: validate decides per report kind or per diff side
// whether a link is required.
constexpr Mask kDrive = bit(CliCommand::Scan) | bit(CliCommand::Identify) | bit(CliCommand::Read)
                        | bit(CliCommand::Write) | bit(CliCommand::Compare) | bit(CliCommand::BackupAll)
                        | bit(CliCommand::Monitor) | bit(CliCommand::Diff) | bit(CliCommand::Report)
                        | bit(CliCommand::Status) | bit(CliCommand::Record);
// Like kDrive without Scan and BackupAll, which go over a range of addresses (see --max), so
// --address applies only to the commands in this mask.
constexpr Mask kOneDrive = bit(CliCommand::Identify) | bit(CliCommand::Read) | bit(CliCommand::Write)
                           | bit(CliCommand::Compare) | bit(CliCommand::Monitor) | bit(CliCommand::Diff)
                           | bit(CliCommand::Report) | bit(CliCommand::Status) | bit(CliCommand::Record);
// Export and UpdateCheck are left out, so the only table option they accept besides their own rows
// is --help, added to that row by hand.
constexpr Mask kAll = kDrive | bit(CliCommand::Params) | bit(CliCommand::Check);

std::optional<CliCommand> commandFromName(const QString &name)
{
    // Compares against CliCommandName, so a command's text is defined in one place. None is not
    // listed, and "help" is handled by the caller before this lookup.
    for (CliCommand c :
         {CliCommand::Scan, CliCommand::Identify, CliCommand::Read, CliCommand::Write, CliCommand::Compare,
          CliCommand::BackupAll, CliCommand::Params, CliCommand::Check, CliCommand::Monitor, CliCommand::Report,
          CliCommand::Diff, CliCommand::UpdateCheck, CliCommand::Export, CliCommand::Status, CliCommand::Record})
        if (CliCommandName(c) == name)
            return c;
    return std::nullopt;
}

std::optional<int> integer(const QString &text, int minimum, int maximum)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    // Comparing the trimmed text with the original rejects surrounding blanks: " 5" fails even
    // though toInt would read it. The bounds are inclusive, and toInt also fails on empty text,
    // non-digits and values that overflow int.
    if (!ok || text.trimmed() != text || v < minimum || v > maximum)
        return std::nullopt;
    return v;
}

// "host", "host:port" or "[v6 address]:port".
bool parseHostPort(const QString &text, QString &host, quint16 &port)
{
    QString h = text;
    QString p;
    // Bracket form: "[::1]:1502" gives host "::1" and port 1502. "[::1]" keeps the default port.
    // "[::1]x" and a missing ']' fail.
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        h = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return false;
            p = rest.mid(1);
        }
    } else if (text.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        h = text.left(colon);
        p = text.mid(colon + 1);
    }
    // Rejects an empty host, as in ":502" or "[]:502".
    if (h.isEmpty())
        return false;
    // host is written before the port is checked, so a bad port returns false with host already
    // changed.
    host = h;
    port = 502;
    // p stays null when no port part was split off, so the default 502 stands. A given port must
    // be a whole number from 1 to 65535.
    if (!p.isNull()) {
        const auto n = integer(p, 1, 65535);
        if (!n)
            return false;
        port = quint16(*n);
    }
    return true;
}
} // namespace

// What the parse steps work on: the request so far and what the checks at
// the end need to know.
struct CliParseState
{
    // The result handed back by Parser::run. The take functions write into its request and fail()
    // writes into its error.
    CliParseResult m_result;
    // Long names of the options taken so far, in order and with repeats kept. Short forms are
    // stored under their long name. validate uses this list to check which options apply to the
    // command, and validateRecord uses it to see whether options were given.
    QStringList m_used;
    QStringList m_positional;
    // Set by --baud, --parity, --stop and --ascii, so that validate can require --serial no matter
    // in which order the options came.
    bool m_serialOptions = false;
    // Set by --count, so validateRecord can reject --count together with --seconds.
    bool m_countGiven = false;

    CliRequest &request() { return m_result.request; }
    // Always returns false, so a take function can end with "return s.fail(...)". If it is called
    // again, the new message replaces the earlier one.
    bool fail(const QString &text)
    {
        m_result.error = text;
        return false;
    }
    // Any second link option fails, including the same one given twice, as in "--demo --demo".
    bool setLink(CliLink::Kind kind, const QString &name)
    {
        CliLink &link = m_result.request.link;
        if (link.kind != CliLink::NoLink)
            return fail(
                QStringLiteral("--%1: only one of --tcp, --rtu-tcp, --serial and --demo may be given").arg(name));
        link.kind = kind;
        return true;
    }
    // On failure into keeps its old value. The message quotes the inclusive range, for example
    // "--retries takes a whole number from 1 to 50".
    bool number(const QString &name, const QString &value, int minimum, int maximum, int &into)
    {
        const auto n = integer(value, minimum, maximum);
        if (!n)
            return fail(QStringLiteral("--%1 takes a whole number from %2 to %3, not \"%4\"")
                            .arg(name)
                            .arg(minimum)
                            .arg(maximum)
                            .arg(value));
        into = *n;
        return true;
    }
    // A value that must not be empty; stored even when it is.
    bool text(const QString &value, QString &into, const QString &missing)
    {
        into = value;
        // The || short-circuits: a non-empty value returns true, and an empty one returns fail's
        // false.
        return !value.isEmpty() || fail(missing);
    }
};

namespace {
using State = CliParseState;
using Section = CliOptionSection;

// The link kind is claimed before the value is parsed, so a second link option is reported as a
// conflict even when its value is also bad.
bool hostLink(State &s, const QString &name, const QString &value, CliLink::Kind kind)
{
    CliLink &link = s.request().link;
    if (!s.setLink(kind, name))
        return false;
    if (!parseHostPort(value, link.host, link.port))
        return s.fail(QStringLiteral("--%1 takes HOST or HOST:PORT, not \"%2\"").arg(name, value));
    return true;
}

// The update-check options: any text but an empty one.
bool updateText(State &s, const QString &name, const QString &value, QString &into)
{
    // Unlike State::text, an empty value leaves into untouched.
    if (value.isEmpty())
        return s.fail(QStringLiteral("--%1 takes a value").arg(name));
    into = value;
    return true;
}

// The 40 rows fill the array exactly. Both lookups below skip any row whose take is nullptr, which
// is how the help row stays out of option parsing.
const std::array<CliOptionRow, 40> kOptions = {{
    {"tcp", '\0', "HOST[:PORT]", kDrive,
     [](State &s, const QString &name, const QString &value) { return hostLink(s, name, value, CliLink::Tcp); },
     Section::Link, "Modbus TCP to HOST, port 502 unless given."},
    {"rtu-tcp", '\0', "HOST[:PORT]", kDrive,
     [](State &s, const QString &name, const QString &value) {
         // Same host and port rules as --tcp. Only the link kind stored differs.
         return hostLink(s, name, value, CliLink::RtuOverTcp);
     },
     Section::Link, "RTU frames over a TCP connection (serial gateways), port 502 unless given."},
    {"serial", '\0', "DEVICE", kDrive,
     [](State &s, const QString &name, const QString &value) {
         // The link is claimed before the device is checked, so "--demo --serial ''" reports the
         // conflict first.
         if (!s.setLink(CliLink::Serial, name))
             return false;
         if (value.isEmpty())
             return s.fail(QStringLiteral("--serial takes a device path"));
         s.request().link.device = value;
         return true;
     },
     Section::Link, "A serial line, for example /dev/ttyUSB0; RTU unless --ascii."},
    {"baud", '\0', "N", kDrive,
     [](State &s, const QString &name, const QString &value) {
         // The flag is set before the value is checked. A failed value ends the parse anyway.
         s.m_serialOptions = true;
         int baud = 0;
         // Accepts 50 to 4000000 inclusive. The baud rate is parsed as int and then stored
         // unsigned.
         if (!s.number(name, value, 50, 4000000, baud))
             return false;
         s.request().link.baudRate = quint32(baud);
         return true;
     },
     Section::Link, "Baud rate of the serial line (default 9600)."},
    {"parity", '\0', "none|even|odd", kDrive,
     [](State &s, const QString &, const QString &value) {
         s.m_serialOptions = true;
         CliLink &link = s.request().link;
         // Lower-cased, so "EVEN" is accepted. --stop, --class and --edge compare their values
         // exactly.
         const QString v = value.toLower();
         if (v == QLatin1String("none"))
             link.parity = ModbusParity::None;
         else if (v == QLatin1String("even"))
             link.parity = ModbusParity::Even;
         else if (v == QLatin1String("odd"))
             link.parity = ModbusParity::Odd;
         else
             return s.fail(QStringLiteral("--parity takes none, even or odd, not \"%1\"").arg(value));
         return true;
     },
     Section::Link, "Parity of the serial line (default none)."},
    {"stop", '\0', "1|2", kDrive,
     [](State &s, const QString &, const QString &value) {
         s.m_serialOptions = true;
         if (value != QLatin1String("1") && value != QLatin1String("2"))
             return s.fail(QStringLiteral("--stop takes 1 or 2, not \"%1\"").arg(value));
         // Only "1" and "2" get this far, so anything other than "2" means one stop bit.
         s.request().link.stopBits = value == QLatin1String("2") ? ModbusStopBits::Two : ModbusStopBits::One;
         return true;
     },
     Section::Link, "Stop bits of the serial line (default 1)."},
    {"ascii", '\0', nullptr, kDrive,
     [](State &s, const QString &, const QString &) {
         // The flag makes validate reject --ascii without --serial.
         s.m_serialOptions = true;
         s.request().link.ascii = true;
         return true;
     },
     Section::Link, "Modbus ASCII instead of RTU on the serial line."},
    {"demo", '\0', nullptr, kDrive,
     [](State &s, const QString &name, const QString &) { return s.setLink(CliLink::Demo, name); }, Section::Link,
     "The simulated drive network, started inside qzctl (three drives at\naddresses 1, 2 and 5)."},
    {"address", '\0', "N", kOneDrive,
     [](State &s, const QString &name, const QString &value) {
         // Writes straight into link.address. A value outside 1 to 254 leaves the earlier address
         // in place and fails.
         return s.number(name, value, 1, 254, s.request().link.address);
     },
     Section::Link, "Slave address of the drive, 1 to 254 (default 1)."},
    {"timeout", '\0', "MS", kDrive,
     [](State &s, const QString &name, const QString &value) {
         // The time-out must be from 1 to 60000 ms. The default depends on the link kind, and the
         // table's help text states the default values.
         return s.number(name, value, 1, 60000, s.request().link.timeoutMs);
     },
     Section::Link,
     "Response time-out of one attempt (default 500 ms on TCP, 100 ms on\na serial line, 50 ms with --demo)."},
    {"retries", '\0', "N", kDrive,
     [](State &s, const QString &name, const QString &value) {
         return s.number(name, value, 1, 50, s.request().link.retries);
     },
     Section::Link, "Attempts before a request counts as failed (default 3)."},
    {"tx-delay", '\0', "MS", kDrive,
     [](State &s, const QString &name, const QString &value) {
         // Zero is allowed here, unlike --timeout and --retries, whose ranges start at 1.
         return s.number(name, value, 0, 10000, s.request().link.txDelayMs);
     },
     Section::Link, "Pause before every request (default 0)."},
    {"program-folder", '\0', "DIR", kAll,
     [](State &s, const QString &, const QString &value) {
         // The folder is stored even when empty, but an empty value fails the parse.
         return s.text(value, s.request().programFolder, QStringLiteral("--program-folder takes a folder"));
     },
     Section::Common,
     "Where flash definition files (NNNN.QZF) are looked for; default the\nfolder of the qzctl program, or "
     "PREFIX/share/qzlink when qzctl is\ninstalled in PREFIX/bin."},
    {"settings", '\0', "FILE", kAll,
     [](State &s, const QString &, const QString &value) {
         // Same rule as --program-folder: an empty file name fails.
         return s.text(value, s.request().settingsFile, QStringLiteral("--settings takes a file name"));
     },
     Section::Common,
     "Read the program options (standard software, advanced parameters,\nlimit checks, default class, scan node "
     "count) from this settings\nfile, the same format as the program's own. Without it qzctl runs on\na fresh "
     "temporary settings file with every option at its default,\nand never reads or writes the user's settings."},
    {"help", 'h', nullptr, kAll | bit(CliCommand::Export) | bit(CliCommand::UpdateCheck), nullptr, Section::Common,
     "This page."},
    {"yes", 'y', nullptr, kDrive,
     [](State &s, const QString &, const QString &) {
         // Only raises the flag. The commands in kDrive read it.
         s.request().yes = true;
         return true;
     },
     Section::Command, nullptr},
    {"ignore-read-errors", '\0', nullptr,
     bit(CliCommand::Read) | bit(CliCommand::Compare) | bit(CliCommand::BackupAll) | bit(CliCommand::Monitor),
     [](State &s, const QString &, const QString &) {
         s.request().ignoreReadErrors = true;
         return true;
     },
     Section::Command, nullptr},
    {"json", '\0', nullptr,
     bit(CliCommand::Scan) | bit(CliCommand::Identify) | bit(CliCommand::Compare) | bit(CliCommand::Check)
         | bit(CliCommand::Status),
     [](State &s, const QString &, const QString &) {
         s.request().json = true;
         return true;
     },
     Section::Command, nullptr},
    {"strict", '\0', nullptr, bit(CliCommand::Check),
     [](State &s, const QString &, const QString &) {
         s.request().strict = true;
         return true;
     },
     Section::Command, nullptr},
    {"output", 'o', "FILE",
     bit(CliCommand::Read) | bit(CliCommand::Report) | bit(CliCommand::Export) | bit(CliCommand::Record),
     [](State &s, const QString &, const QString &value) {
         // Shared by read, report, export and record. Each of those checks in validate that it was
         // given.
         return s.text(value, s.request().outputFile, QStringLiteral("--output takes a file name"));
     },
     Section::Command, nullptr},
    {"max", '\0', "N", bit(CliCommand::Scan) | bit(CliCommand::BackupAll),
     [](State &s, const QString &name, const QString &value) {
         return s.number(name, value, 1, 254, s.request().maxAddress);
     },
     Section::Command, nullptr},
    {"model", '\0', "N", bit(CliCommand::Params),
     [](State &s, const QString &name, const QString &value) {
         return s.number(name, value, 0, 255, s.request().model);
     },
     Section::Command, nullptr},
    {"class", '\0', "50|60", bit(CliCommand::Params),
     [](State &s, const QString &, const QString &value) {
         if (value != QLatin1String("50") && value != QLatin1String("60"))
             return s.fail(QStringLiteral("--class takes 50 or 60, not \"%1\"").arg(value));
         // After the exact check, toInt can yield only 50 or 60.
         s.request().defaultClass = value.toInt();
         return true;
     },
     Section::Command, nullptr},
    {"flash", '\0', "N", bit(CliCommand::Params),
     [](State &s, const QString &name, const QString &value) {
         return s.number(name, value, 0, 65535, s.request().flashNumber);
     },
     Section::Command, nullptr},
    // Which formats are known depends on the command, checked at the end.
    {"format", '\0', "NAME", bit(CliCommand::Params) | bit(CliCommand::Report) | bit(CliCommand::Export),
     [](State &s, const QString &, const QString &value) {
         // Any non-empty name is stored here. validate then narrows it per command: csv or json
         // for params, csv for export, a report format for report.
         return s.text(value, s.request().format, QStringLiteral("--format takes a format name"));
     },
     Section::Command, nullptr},
    {"kind", '\0', "KIND", bit(CliCommand::Report),
     [](State &s, const QString &, const QString &value) {
         // The kind is stored before it is checked against kReportKinds. A later check in validate
         // compares it with "search" to allow --search.
         s.request().reportKind = value;
         return kReportKinds.contains(value)
                || s.fail(
                    QStringLiteral("--kind takes %1, not \"%2\"").arg(kReportKinds.join(QLatin1Char('|')), value));
     },
     Section::Command, nullptr},
    {"search", '\0', "TEXT", bit(CliCommand::Report),
     [](State &s, const QString &, const QString &value) {
         // Any text is accepted here. validate allows it only when the kind is search.
         s.request().searchText = value;
         return true;
     },
     Section::Command, nullptr},
    {"signals", '\0', "LIST", bit(CliCommand::Monitor) | bit(CliCommand::Record),
     [](State &s, const QString &, const QString &value) {
         QStringList &codes = s.request().signalCodes;
         // A later --signals replaces an earlier list rather than adding to it.
         codes.clear();
         // As given: record also takes names; monitor's codes are upper-cased
         // once the command is known.
         for (const QString &code : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
             codes << code.trimmed();
         // For "a, ,b," the split skips the empty pieces and gives "a", " ", "b". Trimming gives
         // "a", "", "b", and this line leaves "a", "b". A list made only of commas or blanks
         // fails.
         codes.removeAll(QString());
         return !codes.isEmpty() || s.fail(QStringLiteral("--signals takes a list of signal codes"));
     },
     Section::Command, nullptr},
    {"interval", '\0', "MS", bit(CliCommand::Monitor),
     [](State &s, const QString &name, const QString &value) {
         // The monitor interval runs from 10 ms to one hour.
         return s.number(name, value, 10, 3600000, s.request().intervalMs);
     },
     Section::Command, nullptr},
    {"count", '\0', "N", bit(CliCommand::Monitor) | bit(CliCommand::Record),
     [](State &s, const QString &name, const QString &value) {
         // The flag is set before the range check. Zero lies inside the range, so "--count 0"
         // counts as given.
         s.m_countGiven = true;
         return s.number(name, value, 0, 2000000000, s.request().count);
     },
     Section::Command, nullptr},
    {"seconds", '\0', "S", bit(CliCommand::Record),
     [](State &s, const QString &name, const QString &value) {
         // The recording length runs from 1 to 100000000 seconds. validateRecord rejects it
         // together with --count.
         return s.number(name, value, 1, 100000000, s.request().seconds);
     },
     Section::Command, nullptr},
    {"trigger", '\0', "CHANNEL", bit(CliCommand::Record),
     [](State &s, const QString &, const QString &value) {
         QString &trigger = s.request().trigger;
         // The value is trimmed and stored as text. validateRecord decides whether it is a channel
         // number, and a signal name is checked only later.
         trigger = value.trimmed();
         return !trigger.isEmpty()
                || s.fail(QStringLiteral("--trigger takes a channel 1 to 6 or a recorded signal"));
     },
     Section::Command, nullptr},
    {"level", '\0', "VALUE", bit(CliCommand::Record),
     [](State &s, const QString &, const QString &value) {
         double &level = s.request().triggerLevel;
         bool ok = false;
         // The C locale makes the decimal point always '.', whatever the user's locale, so "1,5"
         // fails. isfinite also rejects "inf" and "nan", which the conversion may accept.
         level = QLocale::c().toDouble(value.trimmed(), &ok);
         return (ok && std::isfinite(level))
                || s.fail(QStringLiteral("--level takes a number with a decimal point, not \"%1\"").arg(value));
     },
     Section::Command, nullptr},
    {"edge", '\0', "rise|fall", bit(CliCommand::Record),
     [](State &s, const QString &, const QString &value) {
         if (value != QLatin1String("rise") && value != QLatin1String("fall"))
             return s.fail(QStringLiteral("--edge takes rise or fall, not \"%1\"").arg(value));
         // Only "rise" or "fall" reach this line, so "rise" stores false.
         s.request().fallingEdge = value == QLatin1String("fall");
         return true;
     },
     Section::Command, nullptr},
    {"single-shot", '\0', nullptr, bit(CliCommand::Record),
     [](State &s, const QString &, const QString &) {
         // Like --level and --edge, validateRecord rejects this without --trigger.
         s.request().singleShot = true;
         return true;
     },
     Section::Command, nullptr},
    {"rate", '\0', "N", bit(CliCommand::Record),
     [](State &s, const QString &name, const QString &value) {
         // The rate runs from 1 to 65535. No further check is made on it.
         return s.number(name, value, 1, 65535, s.request().rate);
     },
     Section::Command, nullptr},
    {"server", '\0', "URL", bit(CliCommand::UpdateCheck),
     [](State &s, const QString &name, const QString &value) {
         // The four update-check rows share updateText, so each one only rejects an empty value.
         return updateText(s, name, value, s.request().updateServer);
     },
     Section::Command, nullptr},
    {"public-key", '\0', "FILE", bit(CliCommand::UpdateCheck),
     [](State &s, const QString &name, const QString &value) {
         return updateText(s, name, value, s.request().publicKeyFile);
     },
     Section::Command, nullptr},
    {"download", '\0', "DIR", bit(CliCommand::UpdateCheck),
     [](State &s, const QString &name, const QString &value) {
         return updateText(s, name, value, s.request().downloadFolder);
     },
     Section::Command, nullptr},
    {"ca-file", '\0', "FILE", bit(CliCommand::UpdateCheck),
     [](State &s, const QString &name, const QString &value) {
         return updateText(s, name, value, s.request().caFile);
     },
     Section::Command, nullptr},
}};

// An option the parser takes from the table; -h and --help are its own.
const CliOptionRow *findOption(const QString &name)
{
    // Rows without a take function are skipped, so "help" is never found here. The first row with
    // a matching name wins.
    for (const CliOptionRow &o : kOptions)
        if (o.take && name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

// Only -y and -o pass both tests. -h has no take function and is caught in run before this is
// called.
const CliOptionRow *findShortOption(QChar letter)
{
    for (const CliOptionRow &o : kOptions)
        if (o.take && o.shortName != '\0' && letter == QLatin1Char(o.shortName))
            return &o;
    return nullptr;
}

// Private inheritance lets run hand *this to a row's take function as the CliParseState it
// expects. Each parse uses a fresh Parser.
class Parser : private CliParseState
{
public:
    CliParseResult run(const QStringList &arguments);

private:
    bool validate();
    bool validateRecord();
};

CliParseResult Parser::run(const QStringList &arguments)
{
    CliRequest &r = m_result.request;
    bool optionsEnded = false;
    bool commandSeen = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // A lone "-" is not an option and counts as a word. After "--" every argument is a word.
        const bool isOption = !optionsEnded && arg.startsWith(QLatin1Char('-')) && arg.size() > 1;
        if (!isOption) {
            // Options may come before the command, as in "qzctl --demo scan". Only the first word
            // picks the command.
            if (!commandSeen) {
                commandSeen = true;
                // "help" as the command word leaves the command at None, so the next word can name
                // the command whose help is wanted, as in "help read".
                if (arg == QLatin1String("help")) {
                    r.help = true;
                    continue;
                }
                const auto c = commandFromName(arg);
                if (!c) {
                    fail(QStringLiteral("unknown command \"%1\"").arg(arg));
                    return m_result;
                }
                r.command = *c;
                continue;
            }
            if (r.help && r.command == CliCommand::None) {
                const auto c = commandFromName(arg);
                if (!c) {
                    fail(QStringLiteral("unknown command \"%1\"").arg(arg));
                    return m_result;
                }
                r.command = *c;
                continue;
            }
            // Words after the command, or after "help CMD", are kept here. validate matches their
            // number against the command.
            m_positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Help is recorded wherever it appears, and parsing goes on, so a later unknown option or
        // bad value still fails.
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            r.help = true;
            continue;
        }
        QString name;
        QString value;
        bool inlineValue = false;
        const CliOptionRow *spec = nullptr;
        // Only a two-character argument can be a short option. "-ofile" is neither this nor
        // "--...", so it fails as an unknown option.
        if (arg.size() == 2 && arg.at(1) != QLatin1Char('-') && (spec = findShortOption(arg.at(1)))) {
            name = QString::fromLatin1(spec->name);
        } else if (arg.startsWith(QLatin1String("--"))) {
            // "--output=a.pdf" gives name "output" and value "a.pdf". "--json=" has an inline
            // value that is empty and still fails as "takes no value".
            name = arg.mid(2);
            const qsizetype eq = name.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                value = name.mid(eq + 1);
                name = name.left(eq);
                inlineValue = true;
            }
            spec = findOption(name);
            if (!spec) {
                fail(QStringLiteral("unknown option --%1").arg(name));
                return m_result;
            }
        } else {
            fail(QStringLiteral("unknown option %1").arg(arg));
            return m_result;
        }
        const bool takesValue = spec->value != nullptr;
        if (takesValue && !inlineValue) {
            if (i + 1 >= arguments.size()) {
                fail(QStringLiteral("--%1 needs a value").arg(name));
                return m_result;
            }
            // The next argument is taken as the value even if it starts with '-', so "-o -x"
            // stores "-x".
            value = arguments.at(++i);
        } else if (!takesValue && inlineValue) {
            fail(QStringLiteral("--%1 takes no value").arg(name));
            return m_result;
        }
        // The take function has already stored its message through fail.
        if (!spec->take(*this, name, value))
            return m_result;
        // Recorded under the long name even for "-o" or "-y", since name was set from the row.
        m_used << name;
    }
    // When help was asked, validate is skipped, so no command, wrong options and missing arguments
    // are not reported.
    m_result.ok = r.help || validate();
    return m_result;
}

bool Parser::validate()
{
    CliRequest &r = m_result.request;
    if (r.command == CliCommand::None)
        return fail(QStringLiteral("no command given"));
    const QString command = CliCommandName(r.command);
    // Checked only now, because the command may come after its options.
    for (const QString &name : std::as_const(m_used)) {
        const CliOptionRow *spec = findOption(name);
        if (spec && !(spec->commands & bit(r.command)))
            return fail(QStringLiteral("--%1 does not apply to %2").arg(name, command));
    }
    // For commands outside CliCommandNeedsLink, a link may still be required further down, as for
    // diff with "drive" or report with a drive kind.
    if (CliCommandNeedsLink(r.command) && r.link.kind == CliLink::NoLink)
        return fail(QStringLiteral("%1 needs one of --tcp, --rtu-tcp, --serial or --demo").arg(command));
    if (m_serialOptions && r.link.kind != CliLink::Serial)
        return fail(QStringLiteral("--baud, --parity, --stop and --ascii need --serial"));

    // Commands not listed in the switch take no positional arguments, so wanted stays 0 and any
    // word is reported as unexpected.
    int wanted = 0;
    QString what;
    switch (r.command) {
    case CliCommand::Write:
    case CliCommand::Compare:
    case CliCommand::Check:
    case CliCommand::Report:
        wanted = 1;
        what = QStringLiteral("a parameter file");
        break;
    case CliCommand::Export:
        wanted = 1;
        what = QStringLiteral("a trend file");
        break;
    case CliCommand::BackupAll:
        wanted = 1;
        what = QStringLiteral("a folder");
        break;
    case CliCommand::Diff:
        wanted = 2;
        what = QStringLiteral("two parameter sets (a file, \"drive\" or \"defaults\")");
        break;
    default:
        break;
    }
    // For example, "write a.qzp b" fails on "b", the first extra word.
    if (m_positional.size() > wanted)
        return fail(QStringLiteral("%1: unexpected argument \"%2\"").arg(command, m_positional.at(wanted)));
    if (m_positional.size() < wanted)
        return fail(QStringLiteral("%1 needs %2").arg(command, what));
    if (wanted)
        r.file = m_positional.first();
    if (wanted == 2)
        r.file2 = m_positional.at(1);
    if (r.command == CliCommand::Diff) {
        const auto isFile = [](const QString &side) {
            return side != QLatin1String("drive") && side != QLatin1String("defaults");
        };
        // "diff drive defaults" fails: at least one side must be a file.
        if (!isFile(r.file) && !isFile(r.file2))
            return fail(QStringLiteral("diff needs a parameter file on one side: it names the model and class"));
        // Diff is not in CliCommandNeedsLink, so a link is required only when a side is "drive".
        if ((r.file == QLatin1String("drive") || r.file2 == QLatin1String("drive")) && r.link.kind == CliLink::NoLink)
            return fail(QStringLiteral("diff with \"drive\" needs a link option"));
    }
    if (r.command == CliCommand::Read && r.outputFile.isEmpty())
        return fail(QStringLiteral("read needs -o FILE"));
    if (r.command == CliCommand::Params) {
        // params defaults to csv when --format is absent.
        if (r.format.isEmpty())
            r.format = QStringLiteral("csv");
        if (r.format != QLatin1String("csv") && r.format != QLatin1String("json"))
            return fail(QStringLiteral("--format takes csv or json, not \"%1\"").arg(r.format));
    }
    if (r.command == CliCommand::Export) {
        if (r.outputFile.isEmpty())
            return fail(QStringLiteral("export needs -o FILE"));
        if (!r.format.isEmpty() && r.format != QLatin1String("csv"))
            return fail(QStringLiteral("--format takes csv, not \"%1\"").arg(r.format));
        // The extension after the last '.' is compared without regard to case, so "log.qzo"
        // passes.
        if (r.file.section(QLatin1Char('.'), -1).toUpper() != QLatin1String("QZO"))
            return fail(QStringLiteral("export takes a trend file (.QZO)"));
    }
    if (r.command == CliCommand::Report) {
        if (r.outputFile.isEmpty())
            return fail(QStringLiteral("report needs -o FILE"));
        // Without --format, the output file's suffix is taken in lower case: "-o out.PDF" gives
        // "pdf". An output with no suffix leaves the format empty for ReportFormatFromName to
        // judge.
        if (r.format.isEmpty())
            r.format = QFileInfo(r.outputFile).suffix().toLower();
        if (!ReportFormatFromName(r.format))
            return fail(
                QStringLiteral("--format takes %1, not \"%2\"").arg(kReportFormats.join(QLatin1Char('|')), r.format));
    }
    if (r.command == CliCommand::Report) {
        // Only these two kinds read a drive. Any other reportKind value must come without a link
        // option.
        const bool fromDrive = r.reportKind == QLatin1String("drive") || r.reportKind == QLatin1String("differences");
        if (fromDrive && r.link.kind == CliLink::NoLink)
            return fail(QStringLiteral("report --kind %1 needs a link option").arg(r.reportKind));
        if (!fromDrive && r.link.kind != CliLink::NoLink)
            return fail(QStringLiteral("report reads a drive only with --kind drive or differences"));
    }
    // The applicability check has already tied --search to report. isNull tells whether the option
    // was ever stored.
    if (!r.searchText.isNull() && r.reportKind != QLatin1String("search"))
        return fail(QStringLiteral("--search TEXT goes with --kind search"));
    if (r.command == CliCommand::Monitor && r.signalCodes.isEmpty())
        return fail(QStringLiteral("monitor needs --signals LIST"));
    // Upper-casing happens only after the list is known to be non-empty. The list stays as given
    // for every other command.
    if (r.command == CliCommand::Monitor)
        for (QString &code : r.signalCodes)
            code = code.toUpper();
    if (r.command == CliCommand::Record)
        return validateRecord();
    return true;
}
bool Parser::validateRecord()
{
    CliRequest &r = m_result.request;
    if (r.signalCodes.isEmpty())
        return fail(QStringLiteral("record needs --signals LIST"));
    // The channel count comes from TrendFile, so the recorder and its file format agree.
    if (r.signalCodes.size() > kTrendFileChannels)
        return fail(QStringLiteral("--signals: the recorder has %1 channels, not %2")
                        .arg(kTrendFileChannels)
                        .arg(r.signalCodes.size()));
    if (r.outputFile.isEmpty())
        return fail(QStringLiteral("record needs -o FILE.QZO"));
    // The dot test is needed because section(..., -1) of a name with no '.' returns the whole
    // name, so "-o qzo" would otherwise pass.
    if (!r.outputFile.contains(QLatin1Char('.'))
        || r.outputFile.section(QLatin1Char('.'), -1).toUpper() != QLatin1String("QZO"))
        return fail(QStringLiteral("record writes a trend file: -o FILE.QZO, not \"%1\"").arg(r.outputFile));
    // m_countGiven stands for --count, and m_used for --seconds.
    if (m_countGiven && m_used.contains(QStringLiteral("seconds")))
        return fail(QStringLiteral("record takes --count or --seconds, not both"));
    if (r.count > kTrendFileLineLimit)
        return fail(QStringLiteral("--count: a trend file holds at most %1 samples").arg(kTrendFileLineLimit));
    // Without a trigger, --level, --edge and --single-shot are rejected, checked in that order.
    if (r.trigger.isEmpty()) {
        for (const char *name : {"level", "edge", "single-shot"})
            if (m_used.contains(QLatin1String(name)))
                return fail(QStringLiteral("--%1 goes with --trigger").arg(QLatin1String(name)));
        return true;
    }
    // A channel number must be one of the channels recorded; a signal is
    // looked up among them once the drive's list is known.
    bool isNumber = false;
    const int channel = r.trigger.toInt(&isNumber);
    // With two signals, "--trigger 3" and "--trigger 0" fail. A non-numeric trigger such as a
    // signal name passes here.
    if (isNumber && (channel < 1 || channel > r.signalCodes.size()))
        return fail(
            QStringLiteral("--trigger %1: the channels recorded are 1 to %2").arg(r.trigger).arg(r.signalCodes.size()));
    return true;
}
} // namespace

// The span covers the file-level array, so it stays valid for the whole run. It includes the help
// row, whose take is nullptr.
std::span<const CliOptionRow> CliOptionTable()
{
    return kOptions;
}

CliParseResult ParseCliArguments(const QStringList &arguments)
{
    // A fresh Parser per call, so no state carries over between parses.
    return Parser().run(arguments);
}

// commandFromName matches words against these names, so changing a name here changes what the user
// must type.
QString CliCommandName(CliCommand command)
{
    switch (command) {
    case CliCommand::None:
        // None has no name. The return after the switch covers values outside the enumerators.
        return QString();
    case CliCommand::Scan:
        return QStringLiteral("scan");
    case CliCommand::Identify:
        return QStringLiteral("identify");
    case CliCommand::Read:
        return QStringLiteral("read");
    case CliCommand::Write:
        return QStringLiteral("write");
    case CliCommand::Compare:
        return QStringLiteral("compare");
    case CliCommand::BackupAll:
        return QStringLiteral("backup-all");
    case CliCommand::Params:
        return QStringLiteral("params");
    case CliCommand::Check:
        return QStringLiteral("check");
    case CliCommand::Monitor:
        return QStringLiteral("monitor");
    case CliCommand::Report:
        return QStringLiteral("report");
    case CliCommand::Diff:
        return QStringLiteral("diff");
    case CliCommand::UpdateCheck:
        return QStringLiteral("update-check");
    case CliCommand::Status:
        return QStringLiteral("status");
    case CliCommand::Export:
        return QStringLiteral("export");
    case CliCommand::Record:
        return QStringLiteral("record");
    }
    return QString();
}

bool CliCommandNeedsLink(CliCommand command)
{
    // Report and Diff are left out though they accept link options: validate decides from the
    // report kind or the diff sides whether a link is needed.
    return command != CliCommand::None && command != CliCommand::Params && command != CliCommand::Check
           && command != CliCommand::Report && command != CliCommand::Diff && command != CliCommand::UpdateCheck
           && command != CliCommand::Export;
}
