#include "TrendSettings.h"

#include "base/SettingsStore.h"

namespace {
const QString kOsc = QStringLiteral("OSC");
const QString kColors = QStringLiteral("COLORS");
const QString kScale = QStringLiteral("SCALE");
const std::array<const char *, kTrendChannels> kDefaultColours = {"16711680", "8388736", "16776960",
                                                                  "255",      "0",       "65280"};

TReg settings()
{
    return TReg(QString::fromLatin1(kTrendSettingsPath));
}
} // namespace

TrendSettings ReadTrendSettings()
{
    TReg reg = settings();
    TrendSettings s;
    s.legend = reg.ReadBool(kOsc, QStringLiteral("LEGEND"), false);
    s.realValues = reg.ReadBool(kOsc, QStringLiteral("REALVAL"), false);
    s.yScale = reg.ReadInteger(kOsc, QStringLiteral("YSCALE"), 0);
    if (s.yScale < 0 || s.yScale > 1) {
        s.yScale = 0;
        reg.WriteInteger(kOsc, QStringLiteral("YSCALE"), 0);
    }
    for (int k = 0; k < kTrendChannels; ++k) {
        const std::size_t i = std::size_t(k);
        const QString n = QString::number(k + 1);
        s.colours[i] = reg.ReadString(kColors, QStringLiteral("COLORSIG") + n, QString::fromLatin1(kDefaultColours[i]));
        s.minimumTexts[i] = reg.ReadString(kScale, QStringLiteral("OSCALE%1MIN").arg(n), QStringLiteral("0.00"));
        s.maximumTexts[i] = reg.ReadString(kScale, QStringLiteral("OSCALE%1MAX").arg(n), QStringLiteral("100.00"));
        s.scaleActive[i] = reg.ReadBool(kScale, QStringLiteral("OSCALE_ACTIVE") + n, false);
        s.units[i] = reg.ReadString(kScale, QStringLiteral("OSCALE_UNIT") + n, QString());
    }
    return s;
}

void WriteTrendSettings(const TrendSettings &s)
{
    TReg reg = settings();
    reg.WriteBool(kOsc, QStringLiteral("LEGEND"), s.legend);
    reg.WriteBool(kOsc, QStringLiteral("REALVAL"), s.realValues);
    reg.WriteInteger(kOsc, QStringLiteral("YSCALE"), s.yScale);
    for (int k = 0; k < kTrendChannels; ++k) {
        const std::size_t i = std::size_t(k);
        const QString n = QString::number(k + 1);
        reg.WriteString(kScale, QStringLiteral("OSCALE%1MIN").arg(n), s.minimumTexts[i]);
        reg.WriteString(kScale, QStringLiteral("OSCALE%1MAX").arg(n), s.maximumTexts[i]);
        reg.WriteBool(kScale, QStringLiteral("OSCALE_ACTIVE") + n, s.scaleActive[i]);
        reg.WriteString(kScale, QStringLiteral("OSCALE_UNIT") + n, s.units[i]);
    }
}

void WriteTrendColour(int channel, const QString &colour)
{
    settings().WriteString(kColors, QStringLiteral("COLORSIG%1").arg(channel + 1), colour);
}

unsigned TrendColourRgb(const QString &text, unsigned fallbackRgb)
{
    bool ok = false;
    const unsigned v = text.toUInt(&ok);
    if (!ok || v > 0xffffff)
        return fallbackRgb;
    return ((v & 0xff) << 16) | (v & 0xff00) | ((v >> 16) & 0xff);
}

QString TrendColourText(unsigned rgb)
{
    return QString::number(((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff));
}
