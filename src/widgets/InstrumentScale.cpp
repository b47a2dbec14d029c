/*
 * Pure functions over ScaleRange and ColourZone lists, keeping no state: ScaleRange places a value
 * on a scale, roundTickCount or niceStep choose a spacing, scaleTicks spreads the ticks and
 * scaleLabel formats them.
 */
#include "InstrumentScale.h"

#include <cmath>

double ScaleRange::clamp(double value) const
{
    // Ordering the ends lets a reversed range clamp too; NaN goes to the lower end.
    const double lo = qMin(minimum, maximum);
    const double hi = qMax(minimum, maximum);
    if (std::isnan(value))
        return lo;
    return qBound(lo, value, hi);
}

double ScaleRange::fraction(double value) const
{
    if (span() == 0)
        return 0;
    // Works for reversed ranges: 100 to 0 with 25 gives (25 − 100) / −100 = 0.75.
    return qBound(0.0, (clamp(value) - minimum) / span(), 1.0);
}

QList<double> scaleTicks(const ScaleRange &range, int count)
{
    count = qMax(2, count);
    QList<double> ticks;
    ticks.reserve(count);
    for (int i = 0; i < count; ++i)
        ticks.append(range.minimum + range.span() * i / (count - 1));
    return ticks;
}

int roundTickCount(const ScaleRange &range)
{
    const double span = std::abs(range.span());
    if (span == 0 || !std::isfinite(span))
        return 2;
    // Interval counts in order of preference; the first whose step has a round mantissa wins. For
    // −120 to 120, 6 intervals give steps of 40, mantissa 4, so 7 ticks.
    for (int intervals : {6, 5, 8, 4, 10, 12, 3, 7, 9, 11}) {
        const double step = span / intervals;
        const double power = std::pow(10.0, std::floor(std::log10(step)));
        const double m = step / power;
        for (double round : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0}) {
            if (std::abs(m - round) < 1e-6)
                return intervals + 1;
        }
    }
    // Otherwise steps of two significant digits, such as 92 for 0 to 460.
    for (int intervals : {5, 4, 6, 8, 10}) {
        const double step = span / intervals;
        const double unit = std::pow(10.0, std::floor(std::log10(step)) - 1);
        if (std::abs(step / unit - std::round(step / unit)) < 1e-6)
            return intervals + 1;
    }
    return 7;
}

QString scaleLabel(double value, int decimals)
{
    QString text = QString::number(value, 'f', qBound(0, decimals, 6));
    // −0.004 with 2 decimals gives "-0.00"; only zeros and a point follow the sign, so it is
    // dropped.
    if (text.startsWith(QLatin1Char('-')) && text.mid(1).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty())
        text.remove(0, 1);
    return text;
}

int zoneIndexAt(const QList<ColourZone> &zones, double minimum, double value)
{
    if (value < minimum)
        return -1;
    // The first zone whose end reaches the value wins, so zones are read in ascending order; a
    // value equal to an end belongs to that zone.
    for (int i = 0; i < zones.size(); ++i) {
        if (value <= zones[i].end)
            return i;
    }
    return -1;
}

QList<ColourZone> trafficLightZones(double minimum, double maximum)
{
    const QColor green(0x16, 0xa3, 0x4a);
    const QColor yellow(0xea, 0xb3, 0x08);
    const QColor red(0xdc, 0x26, 0x26);
    if (minimum >= 0) {
        const double span = maximum - minimum;
        return {{span * 0.8, green}, {span * 0.9, yellow}, {maximum, red}};
    }
    return {
        {minimum * 0.9, red}, {minimum * 0.8, yellow}, {maximum * 0.8, green}, {maximum * 0.9, yellow}, {maximum, red}};
}

double niceStep(double span, int wanted)
{
    span = std::abs(span);
    if (span == 0 || wanted < 1 || !std::isfinite(span))
        return 1;
    const double raw = span / wanted;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double m = raw / power;
    // Span 460 over 5: raw 92, mantissa 9.2, which becomes 10, so the step is 100.
    const double nice = m < 1.5 ? 1 : m < 3.5 ? 2 : m < 7.5 ? 5 : 10;
    return nice * power;
}
