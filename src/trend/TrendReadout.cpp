/*
 * Turns the trend chart's value at the cursor back into the drive's value and formats it.
 * TrendReadoutSpan picks the percent span an edit type was plotted with. TrendCursorValue undoes
 * the percent with that span, or with the channel's custom span when it is active. TrendCursorText
 * then formats the result.
 */
#include "TrendReadout.h"

#include "params/ValueText.h"

#include <QLocale>
#include <cmath>

TrendSpan TrendReadoutSpan(int editType, double definitionMax, double definitionMin, const TrendReadoutBases &bases)
{
    switch (editType) {
    case 0:
    case 1:
    case 2:
    case 9:
    case 10:
        return {definitionMax, definitionMin};
    case 3:
    case 7:
        return {bases.ratedCurrent, 0};
    case 4:
        return {bases.frequencyBase, 0};
    case 5:
        return {definitionMax, 0};
    case 6:
        return {bases.ratedVoltage, 0};
    case 8:
        return {11, 0};
    default:
        if (editType >= 20 && editType <= 35)
            return {1, 0};
        return {};
    }
}

double TrendCursorValue(double x, bool realValues, const TrendSpan &span, bool customActive,
                        const TrendSpan &customSpan)
{
    if (realValues)
        return x;
    const TrendSpan s = customActive ? customSpan : span;
    // The inverse of the plotting rule: a span symmetric about 0 took the
    // share of its maximum, any other the share of its width.
    if (s.max == -s.min)
        return s.max == 0 ? 0.0 : s.max * x / 100.0;
    return s.max == s.min ? 0.0 : (s.max - s.min) / 100.0 * x;
}

QString TrendCursorText(int channel, double value, int editType, double rangeStep, const QString &unit)
{
    // Any value at or below 0 reads "Open". The C locale always writes a point as the decimal
    // separator.
    const QString number = editType > 19 ? (value > 0 ? QStringLiteral("Closed") : QStringLiteral("Open"))
                                         : QLocale::c().toString(value, 'f', TrendCursorDecimals(rangeStep));
    return QStringLiteral("%1: %2 %3").arg(channel).arg(number, unit);
}

QString TrendCursorOffText(int channel)
{
    return QStringLiteral("%1: -").arg(channel);
}
