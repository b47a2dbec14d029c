#pragma once
// What the trend recorder window keeps between runs, under OSC\SETTINGS3A.

#include "trend/TrendConversion.h"

#include <QString>
#include <array>

inline constexpr const char *kTrendSettingsPath = "SOFTWARE\\ZAVO\\QZ\\OSC\\SETTINGS3A";

struct TrendSettings
{
    bool legend = false;
    bool realValues = false;
    int yScale = 0;                                   // 0 positive only, 1 positive and negative
    std::array<QString, kTrendChannels> colours;      // Windows colour numbers as text
    std::array<QString, kTrendChannels> minimumTexts; // "0.00"
    std::array<QString, kTrendChannels> maximumTexts; // "100.00"
    std::array<bool, kTrendChannels> scaleActive{};
    std::array<QString, kTrendChannels> units;
};

TrendSettings ReadTrendSettings();
void WriteTrendSettings(const TrendSettings &settings);
void WriteTrendColour(int channel, const QString &colour); // channel 0..5

// Windows colour order: red in the low byte, blue in the high one.
unsigned TrendColourRgb(const QString &text, unsigned fallbackRgb);
QString TrendColourText(unsigned rgb);
