/*
 * Reads and writes the monitor panel's stored choices through SettingsStore, and holds the time
 * span table. Each channel's meter type, LED colour, trace colour and time span live in the MENU
 * group, with the channel number appended to the key; the PID chart's span uses the key ending in
 * 5. Reads repair any out-of-range index by writing the bounded value back. Scale maxima pass
 * through ClampScaleMaximum, whether they come from storage or from an entry.
 */
#include "MonitorSettings.h"

#include "base/SettingsStore.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {
const QString kMenu = QStringLiteral("MENU");
const QString kScale = QStringLiteral("SCALE");

struct TimeSpan
{
    const char *text;
    int seconds;
};

// A stored time span is an index into this table; TimeSpanSeconds and TimeSpanTitle clamp any
// index to 0..26 before using it.
constexpr TimeSpan kTimeSpans[kTimeSpanCount] = {
    {"1 sec", 1},     {"2 sec", 2},      {"3 sec", 3},      {"4 sec", 4},    {"5 sec", 5},     {"10 sec", 10},
    {"20 sec", 20},   {"30 sec", 30},    {"40 sec", 40},    {"50 sec", 50},  {"1 min", 60},    {"2 min", 120},
    {"3 min", 180},   {"4 min", 240},    {"5 min", 300},    {"10 min", 600}, {"20 min", 1200}, {"30 min", 1800},
    {"40 min", 2400}, {"50 min", 3000},  {"1 hr", 3600},    {"2 hrs", 7200}, {"3 hrs", 10800}, {"4 hrs", 14400},
    {"5 hrs", 18000}, {"10 hrs", 36000}, {"24 hrs", 86400},
};

// Reads an index and, when it lies outside 0..maximum, stores the bounded
// value back; a negative index would otherwise pick no list entry at all.
int boundedIndex(SettingsStore &reg, const QString &name, int def, int maximum, int outsideValue)
{
    const int value = reg.ReadInteger(kMenu, name, def);
    if (value >= 0 && value <= maximum)
        return value;
    // A value below zero becomes 0, and one above the maximum becomes outsideValue. For example,
    // an LED colour of 7 with maximum 4 and outsideValue 4 is written back as 4.
    const int bounded = value < 0 ? 0 : outsideValue;
    reg.WriteInteger(kMenu, name, bounded);
    return bounded;
}
} // namespace

QStringList LedColourNames()
{
    return {QStringLiteral("Lime"), QStringLiteral("Red"), QStringLiteral("Blue"), QStringLiteral("Yellow")};
}

QStringList TraceColourNames()
{
    return {QStringLiteral("Black"), QStringLiteral("Red"), QStringLiteral("Blue"), QStringLiteral("Yellow"),
            QStringLiteral("Lime")};
}

QStringList TimeSpanTexts()
{
    QStringList texts;
    for (const TimeSpan &s : kTimeSpans)
        texts << QString::fromLatin1(s.text);
    return texts;
}

int TimeSpanSeconds(int index)
{
    return kTimeSpans[std::clamp(index, 0, kTimeSpanCount - 1)].seconds;
}

double TimeSpanDays(int index)
{
    // Multiplying seconds by this factor gives days: index 5 ("10 sec") gives 0.00011574.
    return TimeSpanSeconds(index) * 0.000011574;
}

QString TimeSpanTitle(int index)
{
    return QStringLiteral("Time Span: ")
           + QString::fromLatin1(kTimeSpans[std::clamp(index, 0, kTimeSpanCount - 1)].text);
}

MonitorSettings ReadMonitorSettings()
{
    SettingsStore reg(QString::fromLatin1(kMonitorSettingsPath));
    MonitorSettings s;
    // Keys are numbered from 1: channel 0 reads MONITORMTR1, MONITORLEDC1, MONITORSIGC1 and
    // MONITORTB1.
    for (int k = 0; k < kMonitorChannels; ++k) {
        const QString n = QString::number(k + 1);
        MonitorChannelSettings &c = s.channels[std::size_t(k)];
        c.meterType = boundedIndex(reg, QStringLiteral("MONITORMTR") + n, 0, kMeterTypeCount - 1, 0);
        // LED and trace colours share the bound 0..4; a larger stored value becomes 4.
        c.ledColour = boundedIndex(reg, QStringLiteral("MONITORLEDC") + n, 0, 4, 4);
        c.traceColour = boundedIndex(reg, QStringLiteral("MONITORSIGC") + n, 0, 4, 4);
        // The default index 2 is "3 sec"; an index past the table becomes the last one, "24 hrs".
        c.timeSpan = boundedIndex(reg, QStringLiteral("MONITORTB") + n, 2, kTimeSpanCount - 1, kTimeSpanCount - 1);
    }
    // The PID chart's default index 4 is "5 sec".
    s.pidTimeSpan = boundedIndex(reg, QStringLiteral("MONITORTB5"), 4, kTimeSpanCount - 1, kTimeSpanCount - 1);
    return s;
}

void WriteMonitorChannelSettings(int channel, const MonitorChannelSettings &settings)
{
    SettingsStore reg(QString::fromLatin1(kMonitorSettingsPath));
    // Unlike ReadMonitorSettings, this takes channel as already 1-based and appends it unchanged.
    const QString n = QString::number(channel);
    reg.WriteInteger(kMenu, QStringLiteral("MONITORMTR") + n, settings.meterType);
    reg.WriteInteger(kMenu, QStringLiteral("MONITORLEDC") + n, settings.ledColour);
    reg.WriteInteger(kMenu, QStringLiteral("MONITORSIGC") + n, settings.traceColour);
    reg.WriteInteger(kMenu, QStringLiteral("MONITORTB") + n, settings.timeSpan);
}

void WritePidTimeSpan(int index)
{
    SettingsStore(QString::fromLatin1(kMonitorSettingsPath)).WriteInteger(kMenu, QStringLiteral("MONITORTB5"), index);
}

double ClampScaleMaximum(double value)
{
    // Non-numbers, infinities, zero and negatives all become 1; anything above 2000 becomes 2000.
    if (!std::isfinite(value) || value <= 0)
        return 1;
    return std::min(value, 2000.0);
}

QString NormalisedScaleText(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // Text that fails to parse counts as 0 and so becomes "1.00", while "2500" becomes "2000.00".
    // The C locale means a comma decimal separator does not parse.
    return QLocale::c().toString(ClampScaleMaximum(ok ? value : 0), 'f', 2);
}

std::array<double, kScaleSlots> ReadScaleMaxima()
{
    const SettingsStore reg(QString::fromLatin1(kScaleSettingsPath));
    std::array<double, kScaleSlots> maxima;
    for (int k = 0; k < kScaleSlots; ++k) {
        bool ok = false;
        // A missing key reads as "100.0"; a stored text that is not a number falls back to 100.0
        // directly.
        const double value = QLocale::c().toDouble(
            reg.ReadString(kScale, QStringLiteral("MSCALE%1").arg(k + 1), QStringLiteral("100.0")), &ok);
        // A stored text outside the bounds is brought inside, like an entry.
        maxima[std::size_t(k)] = ok ? ClampScaleMaximum(value) : 100.0;
    }
    return maxima;
}

void WriteScaleMaximum(int channel, const QString &text)
{
    // The maximum is stored as text; ReadScaleMaxima parses and clamps it on the next read.
    SettingsStore(QString::fromLatin1(kScaleSettingsPath))
        .WriteString(kScale, QStringLiteral("MSCALE%1").arg(channel), text);
}
