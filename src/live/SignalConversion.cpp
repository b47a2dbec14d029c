/*
 * Turns a signal's 16-bit register word into a MonitorReading according to its display kind, then
 * derives the meter range and LED fill from that reading. MonitorConversionKind names the kinds
 * that ConvertMonitorValue handles, so the signal lists offer only those. MonitorMeterScale and
 * LedBarPercent then work only on the reading's value and limits.
 */
#include "SignalConversion.h"

#include "base/FatalError.h"
#include "params/ParameterRecord.h"

#include <QLocale>
#include <cmath>

bool MonitorConversionKind(int editType)
{
    switch (editType) {
    case 0:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        return true;
    default:
        return false;
    }
}

bool MonitorSignalInUse(const ParameterRecord &signal)
{
    return signal.rangeStep > 0;
}

MonitorReading ConvertMonitorValue(const ParameterRecord &signal, quint16 raw, const MonitorBases &bases,
                                   double outputCurrentMax)
{
    if (signal.rangeStep == 0)
        ReportFatalError(QStringLiteral("Parameter table entry error !, NO. ") + QString::number(signal.listNumber));
    MonitorReading r;
    r.minimum = signal.minimum;
    r.maximum = signal.maximum;
    if (!MonitorSignalInUse(signal))
        return r;

    const double step = double(signal.rangeStep);
    // A word of 32768 or more counts as negative only for a signal whose minimum is below zero.
    // For example, raw 65036 gives signedRaw -500, and with step 10 the default kind shows -50.
    const bool negative = raw >= 32768 && signal.minimum < 0;
    const double signedRaw = negative ? double(raw) - 65536.0 : double(raw);
    bool known = true;
    switch (signal.editType) {
    case 4:
        r.value = negative ? std::abs(signedRaw / 100.0) : double(raw) / 100.0;
        r.decimals = 2;
        r.maximum = bases.frequencyBase;
        break;
    case 7:
        r.decimals = SignalDecimals(step, 2);
        // A negative word scales by the step. Otherwise 8192 counts stand for outputCurrentMax, so
        // with a maximum of 20, raw 4096 gives 4096 / 409.6 = 10. With no positive maximum, the
        // text becomes the unknown marker.
        if (negative)
            r.value = signedRaw / step;
        else if (outputCurrentMax > 0)
            r.value = double(raw) / (8192.0 / outputCurrentMax);
        else
            known = false;
        break;
    case 9:
        r.decimals = 2;
        if (bases.frequencyBase > 0)
            r.value = double(raw) / bases.frequencyBase;
        else
            known = false;
        break;
    case 10:
        // 8192 counts are 100 percent, so raw 4096 gives 50.
        r.value = double(raw) / 8192.0 * 100.0;
        r.decimals = 2;
        break;
    default: // 0, 3, 6, 8 and the plain kinds of the command line
        r.value = signedRaw / step;
        r.decimals = SignalDecimals(step, 4);
        if (signal.editType == 6)
            r.maximum = bases.voltageBase;
        break;
    }
    r.text = known ? SignalValueText(r.value, r.decimals) : QString::fromLatin1(kUnknownValueText);
    return r;
}

MeterScale MonitorMeterScale(const MonitorReading &reading, bool scaleActive, double scaleMax)
{
    MeterScale s;
    if (scaleActive) {
        s.maximum = scaleMax;
        s.minimum = reading.minimum < 0 ? -scaleMax : reading.minimum;
    } else {
        s.minimum = reading.minimum;
        s.maximum = reading.maximum;
    }
    s.slidingSpan = 2 * s.maximum;
    // User scaling with scaleMax 0 on a signal starting at 0 gives 0 to 0; that is widened here to
    // 0 to 1, and the sliding span of 0 becomes 2 below.
    if (!(s.maximum > s.minimum))
        s.maximum = s.minimum + 1;
    if (!(s.slidingSpan > 0))
        s.slidingSpan = 2;
    return s;
}

double LedBarPercent(double value, double maximum)
{
    return maximum > 0 ? value / maximum * 100.0 : 0.0;
}
