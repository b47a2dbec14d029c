#pragma once
// What the trend recorder window keeps between runs, under OSC\SETTINGS3A.
// Reading corrects values out of bounds and texts that do not parse, and
// writes the corrected value back at once.

#include "trend/TrendConversion.h"

#include <QColor>
#include <QString>
#include <array>

inline constexpr const char *kTrendSettingsPath = "SOFTWARE\\ZAVO\\QZ\\OSC\\SETTINGS3A";
inline constexpr const char *kTrendMenuPath = "SOFTWARE\\ZAVO\\QZ\\OSC\\MENU4A";

// Colours are kept as Windows colour numbers: red in the low byte, blue in the high one.
inline constexpr std::array<unsigned, kTrendChannels> kTrendDefaultColours = {16711680, 8388736, 16776960,
                                                                              255,      0,       65280};

struct TrendSettings
{
    bool legend = false;
    bool ampm = false;
    int grid = 0; // GridStyle order; 5 = none
    std::array<unsigned, kTrendChannels> colours = kTrendDefaultColours;
    int yScale = 0; // 0 positive only, 1 positive and negative
    int timeBase = 1;
    int knob = 50;
    bool autoY = true;
    bool maxY = true;
    bool minY = true;
    bool realValues = false;
    std::array<int, kTrendChannels> lineWidths{1, 1, 1, 1, 1, 1}; // W1..W6 index, 0..3
    std::array<QString, kTrendChannels> minimumTexts{"0.00", "0.00", "0.00", "0.00", "0.00", "0.00"};
    std::array<QString, kTrendChannels> maximumTexts{"100.00", "100.00", "100.00", "100.00", "100.00", "100.00"};
    std::array<bool, kTrendChannels> scaleActive{};
    std::array<QString, kTrendChannels> units;
};

TrendSettings ReadTrendSettings();
// Everything but the colours, which are written as they change.
void WriteTrendSettings(const TrendSettings &settings);
void WriteTrendColour(int channel, unsigned windowsColour); // channel 0..5

QColor TrendColour(unsigned windowsColour);
unsigned TrendWindowsColour(const QColor &colour);
// The chart line width of a W1..W6 index.
inline int TrendLineWidth(int index)
{
    return 2 * index + 2;
}
