/*
 * Turns rows of the signal table into what the trend recorder lists and plots.
 * BuildTrendSignalList picks the rows. ConvertTrendValue turns one register word into a value with
 * its span and writes the real value back into the signal's slot for the current mode.
 * TrendPercent maps the value onto the chart, and TrendReadoutText formats the readout. Edit types
 * that the monitor converts go through the monitor's conversion, and the rest are handled here.
 */
#include "TrendConversion.h"

#include "base/AppState.h"
#include "base/FatalError.h"
#include "live/SignalConversion.h"
#include "params/ModelContext.h"
#include "params/ParameterDatabase.h"

#include <cmath>

const char *const kTrendNoSignals = "No Trend Recorder signals Available!";

namespace {
// These are the edit types for which a step of 0 counts as a table fault.
bool stepDivides(int editType)
{
    return editType == 0 || (editType >= 3 && editType <= 10) || (editType >= 20 && editType <= 32);
}
} // namespace

bool TrendListedEditType(int editType)
{
    // Types 1, 2, 5, 11 to 19 and 33 and above are never listed, although ConvertTrendValue still
    // has cases for some of them.
    return editType == 0 || editType == 3 || editType == 4 || (editType >= 6 && editType <= 10)
           || (editType >= 20 && editType <= 32);
}

QList<int> BuildTrendSignalList(const ParameterDatabase &db, const ModelContext &context)
{
    QList<int> rows;
    const int slot = context.modeSlot();
    for (std::size_t i = 0; i < db.SignalTable.size(); ++i) {
        const ParameterRecord &s = db.SignalTable[i];
        if (s.groupLetter != 'U' || (s.subGroup != '0' && s.subGroup != '1') || !s.modeEnabled[std::size_t(slot)])
            continue;
        // A flash index outside the row's flash set excludes the row instead of testing a bit out
        // of range.
        if (context.flashIndex < 0 || context.flashIndex >= int(s.flashSet.size())
            || !s.flashSet.test(std::size_t(context.flashIndex)))
            continue;
        if (TrendListedEditType(s.editType))
            rows << int(i);
    }
    return rows;
}

bool TrendSignalAvailable(const ParameterRecord &signal)
{
    return signal.rangeStep >= 0;
}

double TrendPercent(double value, double spanMax, double spanMin)
{
    // With a span symmetric about 0, say max 50 and min -50, a value of 25 gives round(50) = 50,
    // and negative values give negative percents. With any other span the share is measured from
    // 0, not from min: max 100, min 20 and value 60 give 100*60/80 = 75.
    if (spanMax == -spanMin)
        return spanMax == 0 ? 0.0 : std::round(100.0 * value / spanMax);
    return spanMax == spanMin ? 0.0 : 100.0 * value / (spanMax - spanMin);
}

TrendValue ConvertTrendValue(ParameterDatabase &db, int row, quint16 raw, const TrendBases &bases)
{
    ParameterRecord &s = db.SignalTable[std::size_t(row)];
    const int type = s.editType;
    if (s.rangeStep == 0 && (stepDivides(type) || type == 4))
        ReportFatalError(QStringLiteral("Parameter table entry error!, NO. ") + QString::number(s.listNumber));
    TrendValue v;
    v.decimals = SignalDecimals(s.rangeStep, 0);
    v.spanMax = s.maximum;
    v.spanMin = s.minimum;
    const double step = s.rangeStep;
    // A word of 32768 or more is read as a negative two's complement value only when the minimum
    // is below 0. With that minimum, 65535 becomes -1; otherwise it stays 65535.
    const bool negative = raw >= 32768 && s.minimum < 0;
    const double signedRaw = negative ? double(raw) - 65536.0 : double(raw);
    // The monitor's conversion, with the bases the trend keeps for it.
    MonitorBases monitorBases;
    monitorBases.frequencyBase = bases.frequencyBase;
    monitorBases.voltageBase = bases.voltageBase;
    double stored = 0;
    if (MonitorConversionKind(type)) {
        // A base or rated current of 0 leaves the value at 0 instead of dividing by it.
        const MonitorReading r = ConvertMonitorValue(s, raw, monitorBases, db.constants.OutputCurrentMax);
        // The monitor's unknown-value text is plotted as 0.
        v.value = r.text == QLatin1String(kUnknownValueText) ? 0.0 : r.value;
        // Types 3, 4 and 6 take their span from the drive's bases, type 8 from the app state, and
        // type 7 a fixed 0..50. Other monitor types keep the table's maximum and minimum.
        if (type == 3) {
            v.spanMax = bases.baseRegister2;
            v.spanMin = 0;
        } else if (type == 4) {
            v.spanMax = bases.frequencyBase;
            v.spanMin = 0;
        } else if (type == 6) {
            v.spanMax = bases.voltageBase;
            v.spanMin = 0;
        } else if (type == 7) {
            v.spanMax = 50.0;
            v.spanMin = 0;
        } else if (type == 8) {
            v.spanMax = appState().TrendEditType8Reference;
            v.spanMin = 0;
        }
        stored = v.value;
    } else {
        switch (type) {
        case 1:
            // Type 1 ignores the word and keeps the value already in the current mode's slot, so
            // the write at the end stores it back unchanged.
            v.value = s.values[std::size_t(currentModeSlot())];
            stored = v.value;
            break;
        case 5:
            // Type 5 scales by the step and spans from 0: a raw word of 300 with a step of 10
            // gives 30.
            v.value = signedRaw / step;
            v.spanMin = 0;
            stored = v.value;
            break;
        default:
            if (type >= 20 && type <= 32) {
                stored = signedRaw / step;
                // Type 20 takes bit 0 of the scaled word, and type 32 takes bit 12. For example,
                // raw 6 with step 1 and type 21 gives (6>>1)&1 = 1. The slot stores the whole
                // scaled word, not the bit.
                v.value = (qint64(std::llround(stored)) >> (type - 20)) & 1;
                v.digital = true;
                v.spanMax = 1;
                v.spanMin = 0;
            } else if (type >= 33 && type <= 35) {
                v.digital = true;
                v.spanMax = 1;
                v.spanMin = 0;
            } else if (type != 2) {
                // Type 2 stays plotted with value 0. All of these types store 0 into the slot.
                v.plotted = false; // 11 to 19 and beyond
            }
            break;
        }
    }
    // Every path writes the slot, so types this function does not convert overwrite it with 0.
    s.values[std::size_t(currentModeSlot())] = float(stored);
    return v;
}

QString TrendReadoutText(int channel, const TrendValue &value, const QString &unit)
{
    QString number;
    if (value.digital)
        number = value.value > 0 ? QStringLiteral("Closed") : QStringLiteral("Open");
    else
        number = SignalValueText(value.value, value.decimals);
    // A digital value reads Closed when it is above 0. The unit follows in both the digital and
    // the numeric case.
    return QStringLiteral("%1: %2 %3").arg(channel).arg(number, unit);
}
