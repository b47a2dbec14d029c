#pragma once
// The cursor read-out of the trend chart: the chart's value at the cursor
// (a percent, or the real value) turned back into the value the drive had,
// and its text.

#include <QString>

struct TrendSpan
{
    double max = 0;
    double min = 0;
};

// What the percent spans of a drive model rest on.
struct TrendReadoutBases
{
    double ratedCurrent = 0;   // the model's rated output current
    double frequencyBase = 60; // the current frequency base
    double ratedVoltage = 0;   // the model's rated voltage
};

// The percent span of an edit type: the definition's maximum and minimum for
// 0 to 2, 9 and 10, the model's ratings and bases for 3 to 8, 1 and 0 for the
// digital types 20 to 35; an empty span for the rest.
TrendSpan TrendReadoutSpan(int editType, double definitionMax, double definitionMin, const TrendReadoutBases &bases);

// The chart value x back as the drive's value: x itself with real values;
// otherwise the percent undone with the channel's custom span when it is
// active, else with `span`. Undone once: the percent was taken once.
double TrendCursorValue(double x, bool realValues, const TrendSpan &span, bool customActive,
                        const TrendSpan &customSpan);

// "2: 41.50 Hz"; "Closed" (value above 0) or "Open" for edit types above 19.
QString TrendCursorText(int channel, double value, int editType, double rangeStep, const QString &unit);
// "3: -" for a channel whose box is clear.
QString TrendCursorOffText(int channel);
