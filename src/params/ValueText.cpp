/*
 * Turns a record's range step into a count of decimals, with one rule for each place that shows
 * values, and formats numbers with the C locale so the decimal point is always ".".
 * OverviewValueText chooses by editType: numbers by their step, list codes as whole numbers, and
 * references looked up in the program's parameter table through IsAvailable.
 */
#include "ValueText.h"

#include "params/ParameterDatabase.h"
#include "params/ParameterRecord.h"

#include <QLocale>
#include <cmath>

// Only exact powers of ten map to decimals; a step of 50 returns other, which is 2 when
// ScaledValueText calls this.
int OverviewDecimals(double step, int other)
{
    if (step == 1)
        return 0;
    if (step == 10)
        return 1;
    if (step == 100)
        return 2;
    if (step == 1000)
        return 3;
    if (step == 10000)
        return 4;
    return other;
}

// These are thresholds, not exact matches: a step of 50 falls under 100 and gives 2 decimals, and
// 0.5 gives 0.
int SignalDecimals(double step, int above)
{
    if (step <= 1)
        return 0;
    if (step <= 10)
        return 1;
    if (step <= 100)
        return 2;
    if (step <= 1000)
        return 3;
    if (step <= 10000)
        return 4;
    return above;
}

// This differs from LeavingDecimals for the same step: 5000 gives 4 here but 0 there, and 5 gives
// 1 here but 0 there.
int LoadingDecimals(float s)
{
    if (s <= 1)
        return 0;
    if (s <= 10)
        return 1;
    if (s < 1000)
        return 2;
    if (s == 1000)
        return 3;
    return 4;
}

int LeavingDecimals(float s)
{
    if (s == 10000)
        return 4;
    if (s == 1000)
        return 3;
    if (s == 100)
        return 2;
    if (s == 10)
        return 1;
    if (s > 100 && s < 1000)
        return 2;
    return 0;
}

// A step of 100 rounds to 10, which is not below 10, so it gets 2 decimals; a step of 30 gets 3.
int TrendCursorDecimals(double rangeStep)
{
    const double d = std::round(rangeStep / 10.0);
    return d < 10 && d >= 0 ? int(d) : 2;
}

QString FixedDecimalsText(double value, int decimals)
{
    // The C locale keeps "." as the decimal point whatever the system locale is; the check below
    // reads the text back, so any text that rounds to zero loses its sign.
    QString text = QLocale::c().toString(value, 'f', decimals);
    // "-0.00" is zero to anyone reading it.
    if (text.startsWith(QLatin1Char('-')) && QLocale::c().toDouble(text) == 0.0)
        text.remove(0, 1);
    return text;
}

QString SignalValueText(double value, int decimals)
{
    // Only the first 10 characters are kept, so a long value loses its rightmost digits.
    return FixedDecimalsText(value, decimals).left(10);
}

QString ShownValue(float value, int decimals)
{
    // Unlike SignalValueText, a value that rounds to zero from below keeps its "-" here.
    return QLocale::c().toString(double(value), 'f', decimals).left(10);
}

QString ScaledValueText(double value, double step)
{
    return FixedDecimalsText(value, OverviewDecimals(step, 2)).left(10);
}

QString OverviewValueText(const ParameterRecord &record, float value)
{
    switch (record.editType) {
    case 0:
        return ScaledValueText(double(value), double(record.rangeStep));
    case 1:
        return ScaledValueText(double(value), 1);
    case 2: {
        // An editType 2 value names a record by its serial address plus one, so 0 never matches
        // and stays "None". The loop does not stop at a match, so when several available records
        // match, the last one in the table wins.
        const long target = std::lround(double(value));
        QString code = QStringLiteral("None");
        for (const ParameterRecord &r : parameterDatabase().ParameterTable)
            if (long(r.serialAddress) + 1 == target && IsAvailable(r))
                code = r.code;
        return code;
    }
    default:
        return QString();
    }
}

QString OverviewUnit(const ParameterRecord &record)
{
    return record.editType == 0 ? record.unit : QStringLiteral("-");
}

QString ListEntryText(const ParameterRecord &record, float value)
{
    // Only list parameters (editType 1) have entries. A value of 3.6 rounds to code 4 and matches
    // the item whose text starts with "04"; the item's text is cut to 55 characters.
    if (record.editType != 1)
        return QString();
    const long code = std::lround(double(value));
    for (const ListItem &item : record.listItems)
        if (ListItemCode(item) == code)
            return item.text.left(55);
    return QString();
}
