#pragma once
// Scale arithmetic shared by the gauges, the sliding scale and the knob: where
// a value sits on a scale, which ticks a scale has and how they are labelled,
// which colour zone a value falls in.

#include <QColor>
#include <QList>
#include <QString>

// A coloured band of a scale. It runs from the end of the zone before it (the
// scale's minimum for the first) up to and including `end`.
struct ColourZone
{
    double end = 0;
    QColor colour;
    bool operator==(const ColourZone &) const = default;
};

struct ScaleRange
{
    double minimum = 0;
    double maximum = 100;

    double span() const { return maximum - minimum; }
    double clamp(double value) const;
    // 0 at the minimum, 1 at the maximum; values outside the range pin to the
    // nearer end, so a needle never leaves its dial.
    double fraction(double value) const;
};

// A count of major ticks (both ends included) that divides the range into
// round steps, such as 0, 10, ... 60 or -120, -80, ... 120, or failing that
// steps of two significant digits; six intervals when nothing fits.
int roundTickCount(const ScaleRange &range);

// `count` major ticks spread evenly from the minimum to the maximum, both ends
// included (at least two).
QList<double> scaleTicks(const ScaleRange &range, int count);

// A tick or read-out label with a fixed number of decimals and "." as the
// decimal point whatever the locale; a value that rounds to zero never shows
// as "-0".
QString scaleLabel(double value, int decimals);

// The index of the zone that holds `value` on a scale starting at `minimum`,
// or -1 when the value lies beyond the last zone or below the minimum.
int zoneIndexAt(const QList<ColourZone> &zones, double minimum, double value);

// The usual green, yellow and red split of a meter: three zones for a scale
// that starts at zero or above, five (red, yellow, green, yellow, red) for one
// that reaches below zero.
QList<ColourZone> trafficLightZones(double minimum, double maximum);

// A step of 1, 2 or 5 times a power of ten near `span / wanted`: tick spacing
// for scales whose ends are not fixed (sliding scale, automatic chart axes).
double niceStep(double span, int wanted);
