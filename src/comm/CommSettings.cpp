/*
 * Keeps the communication settings in the settings store and turns them into field texts and
 * master settings. Loading and saving walk one table of ranged integers plus a few booleans and
 * strings by name, so each stored key is read and written the same way. A demo flag diverts both
 * to an in-memory copy: while it is raised, LoadCommSettings returns that copy, SaveCommSettings
 * replaces it, and the real store is not touched. The run's own settings sit in
 * currentCommSettings, which setDemoCommSettings is the only function here to write.
 */
#include "CommSettings.h"

#include "base/SettingsStore.h"

#include <QSettings>

namespace {
const QString kSection = QStringLiteral("SETUP");

bool &demoActive()
{
    static bool active = false;
    return active;
}

// The demo's store: apart from the window's current values, as the real
// store is, so Cancel can go back to what was last accepted.
CommSettings &demoStore()
{
    static CommSettings stored;
    return stored;
}

int readRange(const SettingsStore &reg, const CommRange &r)
{
    // The store's range calls take the maximum before the minimum, here, in writeRange and in
    // clampToRange below.
    return reg.ReadIntegerInRange(kSection, QString::fromLatin1(r.name), r.maximum, r.minimum, r.defaultValue);
}

void writeRange(SettingsStore &reg, const CommRange &r, int value)
{
    reg.WriteIntegerInRange(kSection, QString::fromLatin1(r.name), r.maximum, r.minimum, value);
}
} // namespace

CommSettings &currentCommSettings()
{
    static CommSettings settings;
    return settings;
}

namespace {
// The ranged integers of the store and where they live in the settings.
struct RangedField
{
    const CommRange &range;
    // A pointer to an int member of CommSettings, applied with s.*f.field, so load and save walk
    // the same list.
    int CommSettings::*field;
};
const RangedField kRangedFields[] = {
    {kRangeAddress, &CommSettings::Address},
    {kRangeMedium, &CommSettings::Medium},
    {kRangeBaud, &CommSettings::BaudIndex},
    {kRangeDataBits, &CommSettings::DataBits},
    {kRangeType, &CommSettings::SerialType},
    {kRangeParity, &CommSettings::ParityIndex},
    {kRangePort, &CommSettings::PortIndex},
    {kRangeTransmission, &CommSettings::TransmissionDelay},
    {kRangeResponse, &CommSettings::ResponseDelay},
    {kRangeStopBits, &CommSettings::StopBits},
    {kRangeTcpProtocol, &CommSettings::TcpProtocol},
    {kRangeTcpPort, &CommSettings::TcpPort},
    {kRangeTcpRequestDelay, &CommSettings::TcpRequestDelay},
    {kRangeTcpResponse, &CommSettings::TcpResponseTimeout},
};
} // namespace

CommSettings LoadCommSettings()
{
    // In demo mode the in-memory copy is returned as it is and the real store is never opened.
    if (demoActive())
        return demoStore();
    const SettingsStore reg(QString::fromLatin1(kCommPath));
    CommSettings s;
    s.EchoBack = reg.ReadBool(kSection, QStringLiteral("ECHOBACK"), false);
    s.RtsControl = reg.ReadBool(kSection, QStringLiteral("USB"), false);
    s.EthernetMultiDrop = reg.ReadBool(kSection, QStringLiteral("ModbusTcp_MultiDrop"), false);
    for (const RangedField &f : kRangedFields)
        s.*f.field = readRange(reg, f.range);
    s.PortName = reg.ReadString(kSection, QStringLiteral("PORTNAME"), QString());
    // A missing host reads as kStoredDefaultHost; a missing port name stays empty, which
    // SameNetwork treats as no typed path.
    s.TcpHost = reg.ReadString(kSection, QStringLiteral("ModbusTcp_Host"), QString::fromLatin1(kStoredDefaultHost));
    return s;
}

bool SaveCommSettings(const CommSettings &s)
{
    if (demoActive()) {
        demoStore() = s;
        return true;
    }
    SettingsStore reg(QString::fromLatin1(kCommPath));
    reg.WriteBool(kSection, QStringLiteral("ECHOBACK"), s.EchoBack);
    reg.WriteBool(kSection, QStringLiteral("USB"), s.RtsControl);
    reg.WriteBool(kSection, QStringLiteral("ModbusTcp_MultiDrop"), s.EthernetMultiDrop);
    for (const RangedField &f : kRangedFields)
        writeRange(reg, f.range, s.*f.field);
    reg.WriteString(kSection, QStringLiteral("PORTNAME"), s.PortName);
    reg.WriteString(kSection, QStringLiteral("ModbusTcp_Host"), s.TcpHost);
    // The result is judged by opening the store's INI file again and syncing it: a sync error or a
    // read-only file makes the save report false.
    QSettings check(SettingsStore::storageFile(), QSettings::IniFormat);
    check.sync();
    return check.status() == QSettings::NoError && check.isWritable();
}

void setDemoCommSettings(const CommSettings &settings)
{
    // The window's settings and the demo copy are filled before the flag is raised, so the first
    // load in demo mode returns these values.
    currentCommSettings() = settings;
    demoStore() = settings;
    demoActive() = true;
}

bool demoCommSettingsActive()
{
    return demoActive();
}

void clearDemoCommSettings()
{
    // Only the flag is lowered: currentCommSettings keeps the demo values, and the demo copy keeps
    // its last state until the next setDemoCommSettings overwrites it.
    demoActive() = false;
}

const QStringList &baudRateTexts()
{
    // The position is the stored index: BaudIndex 0 is 4800, and the stored default 2 is 19200.
    static const QStringList t = {QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200"),
                                  QStringLiteral("38400")};
    return t;
}

const QStringList &parityTexts()
{
    static const QStringList t = {QStringLiteral("No Parity"), QStringLiteral("Odd Parity"),
                                  QStringLiteral("Even Parity")};
    return t;
}

const QStringList &stopBitTexts()
{
    static const QStringList t = {QStringLiteral("1 Stop Bit"), QStringLiteral("2 Stop Bits")};
    return t;
}

QStringList comPortTexts()
{
    QStringList t;
    for (int i = 1; i <= 16; ++i)
        t << QStringLiteral("Com%1").arg(i);
    return t;
}

QString ResponseTimeText(const QString &fieldText, const CommRange &range)
{
    int units = 0;
    if (!SettingsStore::parseInteger(fieldText.trimmed(), &units))
        return {};
    if (units < range.minimum || units > range.maximum)
        return QStringLiteral("allowed: %1 to %2").arg(range.minimum).arg(range.maximum);
    // Each unit is 10 ms: 50 units give 500 ms, which is shown in milliseconds.
    const int ms = units * 10;
    if (ms < 1000)
        return QStringLiteral("= %1 ms").arg(ms);
    // Whole tenths keep one decimal ("2.0 s"); hundredths are shown when there.
    QString seconds = QStringLiteral("%1.%2").arg(ms / 1000).arg(ms % 1000 / 10, 2, 10, QLatin1Char('0'));
    if (seconds.endsWith(QLatin1Char('0')))
        seconds.chop(1);
    return QStringLiteral("= ") + seconds + QStringLiteral(" s");
}

QString ClampNumericText(const QString &text, const CommRange &range)
{
    int value = 0;
    if (!SettingsStore::parseInteger(text.trimmed(), &value)) {
        // Long digit strings overflow int; they are far above every maximum.
        bool digits = !text.trimmed().isEmpty();
        for (QChar c : text.trimmed())
            digits = digits && c.isDigit();
        // So with the response range 5..2000, "99999999999" becomes "2000", while "abc" becomes
        // the default "10".
        return QString::number(digits ? range.maximum : range.defaultValue);
    }
    return QString::number(SettingsStore::clampToRange(value, range.maximum, range.minimum));
}

QString RebuildIpAddress(const QString &text, const QString &emptyDefault)
{
    if (text.isEmpty())
        return emptyDefault;
    const QStringList parts = text.split(QLatin1Char('.'));
    QStringList out;
    for (int i = 0; i < 4; ++i) {
        int value = 0;
        if (i < parts.size() && !SettingsStore::parseInteger(parts.at(i), &value)) {
            bool digits = !parts.at(i).isEmpty();
            for (QChar c : parts.at(i))
                digits = digits && c.isDigit();
            // A part of digits only that did not parse is too large, so it becomes 255; any other
            // unreadable part becomes 0.
            value = digits ? 255 : 0;
        }
        out << QString::number(SettingsStore::clampToRange(value, 255, 0));
    }
    return out.join(QLatin1Char('.'));
}

ModbusMasterSettings BuildModbusSettings(const CommSettings &s, CommPage page)
{
    ModbusMasterSettings m;
    InitSettings(m);
    // Options are cleared after InitSettings, so no option from the defaults carries into these
    // settings.
    m.Options = {};
    if (page == CommPage::Ethernet) {
        m.Medium = s.TcpProtocol == 1 ? LinkMedium::RtuOverTcp : LinkMedium::Tcp;
        m.TransmitDelay = quint16(s.TcpRequestDelay);
        m.RetryDelay = 500;
        // Stored in 10 ms units: the default 200 gives 2000 ms, and the range maximum 2000 gives
        // 20000, which fits quint16.
        m.ResponseTimeout = quint16(s.TcpResponseTimeout * 10);
        m.Host = s.TcpHost;
        m.Port = quint16(s.TcpPort);
    } else {
        m.Medium = LinkMedium::Rtu;
        m.TransmitDelay = quint16(s.TransmissionDelay);
        m.RetryDelay = 100;
        m.ResponseTimeout = quint16(s.ResponseDelay * 10);
        SetBaudRateFromText(m, baudRateTexts().value(s.BaudIndex));
        SetParityFromText(m, parityTexts().value(s.ParityIndex));
        SetStopBitsFromText(m, stopBitTexts().value(s.StopBits - 1));
        m.PortNumber = quint8(s.PortIndex + 1);
        m.PortName = s.PortName;
        m.EchoSuppression = s.EchoBack;
        m.LineMode = s.RtsControl ? ModbusLineMode::Rs485 : ModbusLineMode::Plain;
    }
    // The simulated drives answer at once or never; the real links' pause
    // between retries would make a demo scan of empty addresses crawl.
    if (demoActive())
        m.RetryDelay = kDemoRetryDelayMs;
    m.Retries = 5;
    m.ConnectTimeout = 5000;
    m.TraceEnabled = false;
    return m;
}

bool IsNetworkConnection(const CommSettings &s, CommPage page)
{
    return page == CommPage::Ethernet ? s.EthernetMultiDrop : s.SerialType != 0;
}

bool SameNetwork(const CommSettings &a, const CommSettings &b)
{
    // The page comes from a's medium; b must match it, and both must be network connections, or
    // they never count as one network.
    const CommPage page = CommPage(a.Medium);
    if (a.Medium != b.Medium || !IsNetworkConnection(a, page) || !IsNetworkConnection(b, page))
        return false;
    if (page == CommPage::Ethernet)
        return a.TcpHost == b.TcpHost && a.TcpPort == b.TcpPort && a.TcpProtocol == b.TcpProtocol;
    // A typed device path wins over the list position.
    auto port = [](const CommSettings &s) {
        // A typed path is compared with the list text, so a name of "Com3" matches an empty name
        // with PortIndex 2.
        return s.PortName.isEmpty() ? comPortTexts().value(s.PortIndex) : s.PortName;
    };
    return a.SerialType == b.SerialType && port(a) == port(b) && a.BaudIndex == b.BaudIndex
           && a.ParityIndex == b.ParityIndex && a.StopBits == b.StopBits;
}

QString OnlineLogLine(const CommSettings &s, CommPage page)
{
    if (page == CommPage::Ethernet)
        return s.EthernetMultiDrop ? QStringLiteral("Communication ONLINE, Ethernet Network")
                                   : QStringLiteral("Communication ONLINE, Ethernet");
    switch (s.SerialType) {
    case 1:
        return QStringLiteral("Communication ONLINE, RS422 Network");
    case 2:
        return QStringLiteral("Communication ONLINE, RS485 Network");
    default:
        return QStringLiteral("Communication ONLINE, RS232");
    }
}
