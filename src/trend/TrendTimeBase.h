#pragma once
// The trend chart's time base: the list of spans, the knob that takes a
// share of the chosen one, and the label that shows the result. Spans are
// in days, as the chart's time axis counts them.

#include <QString>
#include <QStringList>

inline constexpr int kTrendTimeBaseDefault = 1; // "20 s"
inline constexpr int kTrendKnobDefault = 50;
inline constexpr int kTrendTimeBaseCount = 20;
inline constexpr double kTrendDayPerSecond = 0.000011574;
inline constexpr double kTrendMsPerDay = 86400000.0;

// "10 s", "20 s", "30 s", "1 min" ... "50 min", "1 hr" ... "24 hrs".
QStringList TrendTimeBaseItems();
// The item's span in days; an index outside the list gives 3 s.
double TrendTimeBaseDays(int index);
// The item's span times knob / 100.
double TrendTimeSpanDays(int index, int knob);
// knob / 100 of the item's length in its own unit, one decimal: "15.0 s",
// "0.5 hr"; empty for an index outside the list.
QString TrendTimeBaseLabel(int index, int knob);
