/*
 * Maps a time-base index and a knob percentage to a chart span in days and to a display label.
 * Both are read from one fixed table of twenty items, and an index outside the table gets a
 * fallback span and an empty label.
 */
#include "TrendTimeBase.h"

#include <QLocale>
#include <array>

namespace {
struct Item
{
    const char *text;
    int amount; // in the unit below
    const char *unit;
    int seconds;
};

constexpr std::array<Item, kTrendTimeBaseCount> kItems = {{
    {"10 s", 10, " s", 10},       {"20 s", 20, " s", 20},       {"30 s", 30, " s", 30},
    {"1 min", 1, " min", 60},     {"2 min", 2, " min", 120},    {"3 min", 3, " min", 180},
    {"4 min", 4, " min", 240},    {"5 min", 5, " min", 300},    {"10 min", 10, " min", 600},
    {"20 min", 20, " min", 1200}, {"30 min", 30, " min", 1800}, {"40 min", 40, " min", 2400},
    {"50 min", 50, " min", 3000}, {"1 hr", 1, " hr", 3600},     {"2 hrs", 2, " hr", 7200},
    {"3 hrs", 3, " hr", 10800},   {"4 hrs", 4, " hr", 14400},   {"5 hrs", 5, " hr", 18000},
    {"10 hrs", 10, " hr", 36000}, {"24 hrs", 24, " hr", 86400},
}};

bool inList(int index)
{
    return index >= 0 && index < kTrendTimeBaseCount;
}
} // namespace

QStringList TrendTimeBaseItems()
{
    QStringList items;
    for (const Item &i : kItems)
        items << QString::fromLatin1(i.text);
    return items;
}

double TrendTimeBaseDays(int index)
{
    if (!inList(index))
        return 0.000034722;
    return kItems[std::size_t(index)].seconds * kTrendDayPerSecond;
}

double TrendTimeSpanDays(int index, int knob)
{
    // Index 1 with knob 50 gives 20 s × 0.5, that is 10 s expressed in days.
    return TrendTimeBaseDays(index) * knob / 100.0;
}

QString TrendTimeBaseLabel(int index, int knob)
{
    if (!inList(index))
        return QString();
    const Item &i = kItems[std::size_t(index)];
    // Index 1 ("20 s") with knob 50 gives 0.5 × 20 = "10.0 s". Index 14 ("2 hrs") with knob 25
    // gives "0.5 hr", because every hour item uses the unit text " hr".
    return QLocale::c().toString(knob / 100.0 * i.amount, 'f', 1) + QLatin1String(i.unit);
}
