#include "CliOptions.h"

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
const QStringList kReportFormats{QStringLiteral("pdf"),  QStringLiteral("html"), QStringLiteral("rtf"),
                                 QStringLiteral("xlsx"), QStringLiteral("png"),  QStringLiteral("jpg"),
                                 QStringLiteral("bmp"),  QStringLiteral("tiff"), QStringLiteral("gif")};

using Mask = unsigned;

constexpr Mask bit(CliCommand c)
{
    return 1u << unsigned(c);
}

constexpr Mask kDrive = bit(CliCommand::Scan) | bit(CliCommand::Identify) | bit(CliCommand::Read)
                        | bit(CliCommand::Write) | bit(CliCommand::Compare) | bit(CliCommand::BackupAll)
                        | bit(CliCommand::Monitor) | bit(CliCommand::Diff) | bit(CliCommand::Report)
                        | bit(CliCommand::Status) | bit(CliCommand::Record);
constexpr Mask kOneDrive = bit(CliCommand::Identify) | bit(CliCommand::Read) | bit(CliCommand::Write)
                           | bit(CliCommand::Compare) | bit(CliCommand::Monitor) | bit(CliCommand::Diff)
                           | bit(CliCommand::Report) | bit(CliCommand::Status) | bit(CliCommand::Record);
constexpr Mask kAll = kDrive | bit(CliCommand::Params) | bit(CliCommand::Check);

struct OptionSpec
{
    const char *name;
    bool takesValue;
    Mask commands;
};

const std::array<OptionSpec, 39> kOptions = {{
    {"tcp", true, kDrive},
    {"rtu-tcp", true, kDrive},
    {"serial", true, kDrive},
    {"demo", false, kDrive},
    {"baud", true, kDrive},
    {"parity", true, kDrive},
    {"stop", true, kDrive},
    {"ascii", false, kDrive},
    {"address", true, kOneDrive},
    {"timeout", true, kDrive},
    {"retries", true, kDrive},
    {"tx-delay", true, kDrive},
    {"program-folder", true, kAll},
    {"settings", true, kAll},
    {"yes", false, kDrive},
    {"ignore-read-errors", false,
     bit(CliCommand::Read) | bit(CliCommand::Compare) | bit(CliCommand::BackupAll) | bit(CliCommand::Monitor)},
    {"json", false,
     bit(CliCommand::Scan) | bit(CliCommand::Identify) | bit(CliCommand::Compare) | bit(CliCommand::Check)
         | bit(CliCommand::Status)},
    {"strict", false, bit(CliCommand::Check)},
    {"output", true,
     bit(CliCommand::Read) | bit(CliCommand::Report) | bit(CliCommand::Export) | bit(CliCommand::Record)},
    {"max", true, bit(CliCommand::Scan) | bit(CliCommand::BackupAll)},
    {"model", true, bit(CliCommand::Params)},
    {"class", true, bit(CliCommand::Params)},
    {"flash", true, bit(CliCommand::Params)},
    {"format", true, bit(CliCommand::Params) | bit(CliCommand::Report) | bit(CliCommand::Export)},
    {"kind", true, bit(CliCommand::Report)},
    {"search", true, bit(CliCommand::Report)},
    {"signals", true, bit(CliCommand::Monitor) | bit(CliCommand::Record)},
    {"interval", true, bit(CliCommand::Monitor)},
    {"count", true, bit(CliCommand::Monitor) | bit(CliCommand::Record)},
    {"seconds", true, bit(CliCommand::Record)},
    {"trigger", true, bit(CliCommand::Record)},
    {"level", true, bit(CliCommand::Record)},
    {"edge", true, bit(CliCommand::Record)},
    {"single-shot", false, bit(CliCommand::Record)},
    {"rate", true, bit(CliCommand::Record)},
    {"server", true, bit(CliCommand::UpdateCheck)},
    {"public-key", true, bit(CliCommand::UpdateCheck)},
    {"download", true, bit(CliCommand::UpdateCheck)},
    {"ca-file", true, bit(CliCommand::UpdateCheck)},
}};

const OptionSpec *findOption(const QString &name)
{
    for (const OptionSpec &o : kOptions)
        if (name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

std::optional<CliCommand> commandFromName(const QString &name)
{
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
    if (!ok || text.trimmed() != text || v < minimum || v > maximum)
        return std::nullopt;
    return v;
}

// "host", "host:port" or "[v6 address]:port".
bool parseHostPort(const QString &text, QString &host, quint16 &port)
{
    QString h = text;
    QString p;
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
    if (h.isEmpty())
        return false;
    host = h;
    port = 502;
    if (!p.isNull()) {
        const auto n = integer(p, 1, 65535);
        if (!n)
            return false;
        port = quint16(*n);
    }
    return true;
}

class Parser
{
public:
    CliParseResult run(const QStringList &arguments);

private:
    bool fail(const QString &text)
    {
        m_result.error = text;
        return false;
    }
    bool take(const OptionSpec &o, const QString &value);
    bool setLink(CliLink::Kind kind, const QString &name);
    bool number(const QString &name, const QString &value, int minimum, int maximum, int &into);
    bool validate();
    bool validateRecord();

    CliParseResult m_result;
    QStringList m_used;
    QStringList m_positional;
    bool m_serialOptions = false;
    bool m_countGiven = false;
};

bool Parser::number(const QString &name, const QString &value, int minimum, int maximum, int &into)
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

bool Parser::setLink(CliLink::Kind kind, const QString &name)
{
    CliLink &link = m_result.request.link;
    if (link.kind != CliLink::NoLink)
        return fail(QStringLiteral("--%1: only one of --tcp, --rtu-tcp, --serial and --demo may be given").arg(name));
    link.kind = kind;
    return true;
}

bool Parser::take(const OptionSpec &o, const QString &value)
{
    CliRequest &r = m_result.request;
    CliLink &link = r.link;
    const QString name = QString::fromLatin1(o.name);
    if (name == QLatin1String("tcp") || name == QLatin1String("rtu-tcp")) {
        if (!setLink(name == QLatin1String("tcp") ? CliLink::Tcp : CliLink::RtuOverTcp, name))
            return false;
        if (!parseHostPort(value, link.host, link.port))
            return fail(QStringLiteral("--%1 takes HOST or HOST:PORT, not \"%2\"").arg(name, value));
        return true;
    }
    if (name == QLatin1String("serial")) {
        if (!setLink(CliLink::Serial, name))
            return false;
        if (value.isEmpty())
            return fail(QStringLiteral("--serial takes a device path"));
        link.device = value;
        return true;
    }
    if (name == QLatin1String("demo"))
        return setLink(CliLink::Demo, name);
    if (name == QLatin1String("baud")) {
        m_serialOptions = true;
        int baud = 0;
        if (!number(name, value, 50, 4000000, baud))
            return false;
        link.baudRate = quint32(baud);
        return true;
    }
    if (name == QLatin1String("parity")) {
        m_serialOptions = true;
        const QString v = value.toLower();
        if (v == QLatin1String("none"))
            link.parity = ModbusParity::None;
        else if (v == QLatin1String("even"))
            link.parity = ModbusParity::Even;
        else if (v == QLatin1String("odd"))
            link.parity = ModbusParity::Odd;
        else
            return fail(QStringLiteral("--parity takes none, even or odd, not \"%1\"").arg(value));
        return true;
    }
    if (name == QLatin1String("stop")) {
        m_serialOptions = true;
        if (value != QLatin1String("1") && value != QLatin1String("2"))
            return fail(QStringLiteral("--stop takes 1 or 2, not \"%1\"").arg(value));
        link.stopBits = value == QLatin1String("2") ? ModbusStopBits::Two : ModbusStopBits::One;
        return true;
    }
    if (name == QLatin1String("ascii")) {
        m_serialOptions = true;
        link.ascii = true;
        return true;
    }
    if (name == QLatin1String("address"))
        return number(name, value, 1, 254, link.address);
    if (name == QLatin1String("timeout"))
        return number(name, value, 1, 60000, link.timeoutMs);
    if (name == QLatin1String("retries"))
        return number(name, value, 1, 50, link.retries);
    if (name == QLatin1String("tx-delay"))
        return number(name, value, 0, 10000, link.txDelayMs);
    if (name == QLatin1String("program-folder")) {
        r.programFolder = value;
        return !value.isEmpty() || fail(QStringLiteral("--program-folder takes a folder"));
    }
    if (name == QLatin1String("settings")) {
        r.settingsFile = value;
        return !value.isEmpty() || fail(QStringLiteral("--settings takes a file name"));
    }
    if (name == QLatin1String("yes")) {
        r.yes = true;
        return true;
    }
    if (name == QLatin1String("ignore-read-errors")) {
        r.ignoreReadErrors = true;
        return true;
    }
    if (name == QLatin1String("json")) {
        r.json = true;
        return true;
    }
    if (name == QLatin1String("strict")) {
        r.strict = true;
        return true;
    }
    if (name == QLatin1String("server") || name == QLatin1String("public-key") || name == QLatin1String("download")
        || name == QLatin1String("ca-file")) {
        if (value.isEmpty())
            return fail(QStringLiteral("--%1 takes a value").arg(name));
        QString &into = name == QLatin1String("server")       ? r.updateServer
                        : name == QLatin1String("public-key") ? r.publicKeyFile
                        : name == QLatin1String("download")   ? r.downloadFolder
                                                              : r.caFile;
        into = value;
        return true;
    }
    if (name == QLatin1String("output")) {
        r.outputFile = value;
        return !value.isEmpty() || fail(QStringLiteral("--output takes a file name"));
    }
    if (name == QLatin1String("max"))
        return number(name, value, 1, 254, r.maxAddress);
    if (name == QLatin1String("model"))
        return number(name, value, 0, 255, r.model);
    if (name == QLatin1String("class")) {
        if (value != QLatin1String("50") && value != QLatin1String("60"))
            return fail(QStringLiteral("--class takes 50 or 60, not \"%1\"").arg(value));
        r.defaultClass = value.toInt();
        return true;
    }
    if (name == QLatin1String("flash"))
        return number(name, value, 0, 65535, r.flashNumber);
    if (name == QLatin1String("format")) {
        // Which formats are known depends on the command, checked at the end.
        r.format = value;
        return !value.isEmpty() || fail(QStringLiteral("--format takes a format name"));
    }
    if (name == QLatin1String("kind")) {
        r.reportKind = value;
        return kReportKinds.contains(value)
               || fail(QStringLiteral("--kind takes %1, not \"%2\"").arg(kReportKinds.join(QLatin1Char('|')), value));
    }
    if (name == QLatin1String("search")) {
        r.searchText = value;
        return true;
    }
    if (name == QLatin1String("signals")) {
        r.signalCodes.clear();
        // As given: record also takes names; monitor's codes are upper-cased
        // once the command is known.
        for (const QString &s : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
            r.signalCodes << s.trimmed();
        r.signalCodes.removeAll(QString());
        return !r.signalCodes.isEmpty() || fail(QStringLiteral("--signals takes a list of signal codes"));
    }
    if (name == QLatin1String("interval"))
        return number(name, value, 10, 3600000, r.intervalMs);
    if (name == QLatin1String("count")) {
        m_countGiven = true;
        return number(name, value, 0, 2000000000, r.count);
    }
    if (name == QLatin1String("seconds"))
        return number(name, value, 1, 100000000, r.seconds);
    if (name == QLatin1String("rate"))
        return number(name, value, 1, 65535, r.rate);
    if (name == QLatin1String("trigger")) {
        r.trigger = value.trimmed();
        return !r.trigger.isEmpty() || fail(QStringLiteral("--trigger takes a channel 1 to 6 or a recorded signal"));
    }
    if (name == QLatin1String("level")) {
        bool ok = false;
        r.triggerLevel = QLocale::c().toDouble(value.trimmed(), &ok);
        return (ok && std::isfinite(r.triggerLevel))
               || fail(QStringLiteral("--level takes a number with a decimal point, not \"%1\"").arg(value));
    }
    if (name == QLatin1String("edge")) {
        if (value != QLatin1String("rise") && value != QLatin1String("fall"))
            return fail(QStringLiteral("--edge takes rise or fall, not \"%1\"").arg(value));
        r.fallingEdge = value == QLatin1String("fall");
        return true;
    }
    if (name == QLatin1String("single-shot")) {
        r.singleShot = true;
        return true;
    }
    return fail(QStringLiteral("unknown option --%1").arg(name));
}

CliParseResult Parser::run(const QStringList &arguments)
{
    CliRequest &r = m_result.request;
    bool optionsEnded = false;
    bool commandSeen = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        const bool isOption = !optionsEnded && arg.startsWith(QLatin1Char('-')) && arg.size() > 1;
        if (!isOption) {
            if (!commandSeen) {
                commandSeen = true;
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
            m_positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            r.help = true;
            continue;
        }
        QString name;
        QString value;
        bool inlineValue = false;
        if (arg == QLatin1String("-o")) {
            name = QStringLiteral("output");
        } else if (arg == QLatin1String("-y")) {
            name = QStringLiteral("yes");
        } else if (arg.startsWith(QLatin1String("--"))) {
            name = arg.mid(2);
            const qsizetype eq = name.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                value = name.mid(eq + 1);
                name = name.left(eq);
                inlineValue = true;
            }
        } else {
            fail(QStringLiteral("unknown option %1").arg(arg));
            return m_result;
        }
        const OptionSpec *spec = findOption(name);
        if (!spec) {
            fail(QStringLiteral("unknown option --%1").arg(name));
            return m_result;
        }
        if (spec->takesValue && !inlineValue) {
            if (i + 1 >= arguments.size()) {
                fail(QStringLiteral("--%1 needs a value").arg(name));
                return m_result;
            }
            value = arguments.at(++i);
        } else if (!spec->takesValue && inlineValue) {
            fail(QStringLiteral("--%1 takes no value").arg(name));
            return m_result;
        }
        if (!take(*spec, value))
            return m_result;
        m_used << name;
    }
    m_result.ok = r.help || validate();
    return m_result;
}

bool Parser::validate()
{
    CliRequest &r = m_result.request;
    if (r.command == CliCommand::None)
        return fail(QStringLiteral("no command given"));
    const QString command = CliCommandName(r.command);
    for (const QString &name : std::as_const(m_used)) {
        const OptionSpec *spec = findOption(name);
        if (spec && !(spec->commands & bit(r.command)))
            return fail(QStringLiteral("--%1 does not apply to %2").arg(name, command));
    }
    if (CliCommandNeedsLink(r.command) && r.link.kind == CliLink::NoLink)
        return fail(QStringLiteral("%1 needs one of --tcp, --rtu-tcp, --serial or --demo").arg(command));
    if (m_serialOptions && r.link.kind != CliLink::Serial)
        return fail(QStringLiteral("--baud, --parity, --stop and --ascii need --serial"));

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
        if (!isFile(r.file) && !isFile(r.file2))
            return fail(QStringLiteral("diff needs a parameter file on one side: it names the model and class"));
        if ((r.file == QLatin1String("drive") || r.file2 == QLatin1String("drive")) && r.link.kind == CliLink::NoLink)
            return fail(QStringLiteral("diff with \"drive\" needs a link option"));
    }
    if (r.command == CliCommand::Read && r.outputFile.isEmpty())
        return fail(QStringLiteral("read needs -o FILE"));
    if (r.command == CliCommand::Params) {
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
        if (r.file.section(QLatin1Char('.'), -1).toUpper() != QLatin1String("QZO"))
            return fail(QStringLiteral("export takes a trend file (.QZO)"));
    }
    if (r.command == CliCommand::Report) {
        if (r.outputFile.isEmpty())
            return fail(QStringLiteral("report needs -o FILE"));
        if (r.format.isEmpty())
            r.format = QFileInfo(r.outputFile).suffix().toLower();
        if (!ReportFormatFromName(r.format))
            return fail(
                QStringLiteral("--format takes %1, not \"%2\"").arg(kReportFormats.join(QLatin1Char('|')), r.format));
    }
    if (r.command == CliCommand::Report) {
        const bool fromDrive = r.reportKind == QLatin1String("drive") || r.reportKind == QLatin1String("differences");
        if (fromDrive && r.link.kind == CliLink::NoLink)
            return fail(QStringLiteral("report --kind %1 needs a link option").arg(r.reportKind));
        if (!fromDrive && r.link.kind != CliLink::NoLink)
            return fail(QStringLiteral("report reads a drive only with --kind drive or differences"));
    }
    if (!r.searchText.isNull() && r.reportKind != QLatin1String("search"))
        return fail(QStringLiteral("--search TEXT goes with --kind search"));
    if (r.command == CliCommand::Monitor && r.signalCodes.isEmpty())
        return fail(QStringLiteral("monitor needs --signals LIST"));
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
    if (r.signalCodes.size() > kTrendFileChannels)
        return fail(QStringLiteral("--signals: the recorder has %1 channels, not %2")
                        .arg(kTrendFileChannels)
                        .arg(r.signalCodes.size()));
    if (r.outputFile.isEmpty())
        return fail(QStringLiteral("record needs -o FILE.QZO"));
    if (!r.outputFile.contains(QLatin1Char('.'))
        || r.outputFile.section(QLatin1Char('.'), -1).toUpper() != QLatin1String("QZO"))
        return fail(QStringLiteral("record writes a trend file: -o FILE.QZO, not \"%1\"").arg(r.outputFile));
    if (m_countGiven && m_used.contains(QStringLiteral("seconds")))
        return fail(QStringLiteral("record takes --count or --seconds, not both"));
    if (r.count > kTrendFileLineLimit)
        return fail(QStringLiteral("--count: a trend file holds at most %1 samples").arg(kTrendFileLineLimit));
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
    if (isNumber && (channel < 1 || channel > r.signalCodes.size()))
        return fail(
            QStringLiteral("--trigger %1: the channels recorded are 1 to %2").arg(r.trigger).arg(r.signalCodes.size()));
    return true;
}
} // namespace

CliParseResult ParseCliArguments(const QStringList &arguments)
{
    return Parser().run(arguments);
}

QString CliCommandName(CliCommand command)
{
    switch (command) {
    case CliCommand::None:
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
    return command != CliCommand::None && command != CliCommand::Params && command != CliCommand::Check
           && command != CliCommand::Report && command != CliCommand::Diff && command != CliCommand::UpdateCheck
           && command != CliCommand::Export;
}
