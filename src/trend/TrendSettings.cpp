/*
 * Reads and writes the trend window's settings in the store at kTrendSettingsPath.
 * ReadTrendSettings repairs a bad entry by writing a corrected value back as it reads. Colours are
 * kept as decimal numbers with red in the lowest byte; TrendColour and TrendWindowsColour convert
 * them. WriteTrendSettings leaves colours alone, and WriteTrendColour stores them one channel at a
 * time.
 */
#include "TrendSettings.h"

#include "base/SettingsStore.h"
#include "trend/TrendTimeBase.h"

#include <QLocale>
#include <cmath>

namespace {
const QString kOsc = QStringLiteral("OSC");
const QString kColors = QStringLiteral("COLORS");
const QString kScale = QStringLiteral("SCALE");

// A fresh store for every read or write.
SettingsStore settings()
{
    return SettingsStore(QString::fromLatin1(kTrendSettingsPath));
}

// An integer in minimum..maximum (def when missing or not a number), else
// `corrected`, written back at once.
int readBounded(SettingsStore &reg, const QString &section, const QString &name, int minimum, int maximum, int def,
                int corrected)
{
    // A stored Grid of 7 is outside 0..5, so 0 is written back and returned.
    const int v = reg.ReadInteger(section, name, def);
    if (v >= minimum && v <= maximum)
        return v;
    reg.WriteInteger(section, name, corrected);
    return corrected;
}

// A span limit as text that reads as a number, else the default, written back.
QString readLimit(SettingsStore &reg, const QString &name, const QString &fallback)
{
    // The text is returned as stored; trimming is only for the test. A C-locale parse rejects
    // "12,5", and non-finite values fall back too.
    QString text = reg.ReadString(kScale, name, fallback);
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(v))
        return text;
    reg.WriteString(kScale, name, fallback);
    return fallback;
}
} // namespace

TrendSettings ReadTrendSettings()
{
    SettingsStore reg = settings();
    TrendSettings s;
    s.legend = reg.ReadBool(kOsc, QStringLiteral("LEGEND"), false);
    s.ampm = reg.ReadBool(kOsc, QStringLiteral("AMPM"), false);
    s.grid = readBounded(reg, kOsc, QStringLiteral("Grid"), 0, 5, 0, 0);
    s.yScale = readBounded(reg, kOsc, QStringLiteral("YSCALE"), 0, 1, 0, 0);
    s.timeBase = readBounded(reg, kOsc, QStringLiteral("TIMEBASE"), 0, kTrendTimeBaseCount - 1, kTrendTimeBaseDefault,
                             kTrendTimeBaseDefault);
    const int knob = reg.ReadInteger(kOsc, QStringLiteral("TIMEBASE_KNB"), kTrendKnobDefault);
    // Only 1..100 is accepted for the knob.
    if (knob >= 1 && knob <= 100) {
        s.knob = knob;
    } else {
        // A knob out of its range resets the whole time base.
        s.timeBase = kTrendTimeBaseDefault;
        s.knob = kTrendKnobDefault;
        reg.WriteInteger(kOsc, QStringLiteral("TIMEBASE_KNB"), kTrendKnobDefault);
    }
    s.autoY = reg.ReadBool(kOsc, QStringLiteral("AUTOY"), true);
    s.maxY = reg.ReadBool(kOsc, QStringLiteral("MAXY"), true);
    s.minY = reg.ReadBool(kOsc, QStringLiteral("MINY"), true);
    s.realValues = reg.ReadBool(kOsc, QStringLiteral("REALVAL"), false);
    for (int k = 0; k < kTrendChannels; ++k) {
        const std::size_t i = std::size_t(k);
        const QString n = QString::number(k + 1);
        const QString colourName = QStringLiteral("COLORSIG") + n;
        const QString colourText = reg.ReadString(kColors, colourName, QString());
        bool ok = false;
        const unsigned colour = colourText.trimmed().toUInt(&ok);
        // A number over 24 bits, or text that is not a number, restores the default in the store.
        // s.colours[i] keeps the value TrendSettings starts with; a missing entry is left
        // unwritten.
        if (ok && colour <= 0xffffff)
            s.colours[i] = colour;
        else if (!colourText.isEmpty())
            reg.WriteString(kColors, colourName, QString::number(kTrendDefaultColours[i]));
        // Missing gives 1, but an out-of-range width such as 5 is corrected to 0.
        s.lineWidths[i] = readBounded(reg, QStringLiteral("SIGNAL") + n, QStringLiteral("CHANNELLW") + n, 0, 3, 1, 0);
        s.minimumTexts[i] = readLimit(reg, QStringLiteral("OSCALE%1MIN").arg(n), QStringLiteral("0.00"));
        s.maximumTexts[i] = readLimit(reg, QStringLiteral("OSCALE%1MAX").arg(n), QStringLiteral("100.00"));
        s.scaleActive[i] = reg.ReadBool(kScale, QStringLiteral("OSCALE_ACTIVE") + n, false);
        // Three characters, and never the file's separator.
        s.units[i] =
            reg.ReadString(kScale, QStringLiteral("OSCALE_UNIT") + n, QString()).remove(QLatin1Char(';')).left(3);
    }
    return s;
}

void WriteTrendSettings(const TrendSettings &s)
{
    SettingsStore reg = settings();
    reg.WriteBool(kOsc, QStringLiteral("LEGEND"), s.legend);
    reg.WriteBool(kOsc, QStringLiteral("AMPM"), s.ampm);
    reg.WriteInteger(kOsc, QStringLiteral("Grid"), s.grid);
    reg.WriteInteger(kOsc, QStringLiteral("YSCALE"), s.yScale);
    reg.WriteInteger(kOsc, QStringLiteral("TIMEBASE"), s.timeBase);
    reg.WriteInteger(kOsc, QStringLiteral("TIMEBASE_KNB"), s.knob);
    reg.WriteBool(kOsc, QStringLiteral("AUTOY"), s.autoY);
    reg.WriteBool(kOsc, QStringLiteral("MAXY"), s.maxY);
    reg.WriteBool(kOsc, QStringLiteral("MINY"), s.minY);
    reg.WriteBool(kOsc, QStringLiteral("REALVAL"), s.realValues);
    for (int k = 0; k < kTrendChannels; ++k) {
        const std::size_t i = std::size_t(k);
        const QString n = QString::number(k + 1);
        reg.WriteInteger(QStringLiteral("SIGNAL") + n, QStringLiteral("CHANNELLW") + n, s.lineWidths[i]);
        reg.WriteString(kScale, QStringLiteral("OSCALE%1MIN").arg(n), s.minimumTexts[i]);
        reg.WriteString(kScale, QStringLiteral("OSCALE%1MAX").arg(n), s.maximumTexts[i]);
        reg.WriteBool(kScale, QStringLiteral("OSCALE_ACTIVE") + n, s.scaleActive[i]);
        reg.WriteString(kScale, QStringLiteral("OSCALE_UNIT") + n, s.units[i]);
    }
}

void WriteTrendColour(int channel, unsigned windowsColour)
{
    // The channel is counted from 0, while the key is numbered from 1.
    settings().WriteString(kColors, QStringLiteral("COLORSIG%1").arg(channel + 1), QString::number(windowsColour));
}

QColor TrendColour(unsigned windowsColour)
{
    // 0x0000FF gives pure red and 0xFF0000 pure blue; bits above 24 are ignored.
    return QColor(int(windowsColour & 0xff), int((windowsColour >> 8) & 0xff), int((windowsColour >> 16) & 0xff));
}

unsigned TrendWindowsColour(const QColor &colour)
{
    // The inverse of TrendColour; alpha is dropped.
    return unsigned(colour.red()) | (unsigned(colour.green()) << 8) | (unsigned(colour.blue()) << 16);
}
