/*
 * Formatting helpers for qzctl output: CSV quoting, number texts for JSON, definition numbers at
 * the step's precision, drive identity lines and objects, signal codes, and conversion of a
 * signal's raw register word. Number texts use the C locale, so the output does not change with
 * the user's locale.
 */
#include "CliFormat.h"

#include "report/OverviewReport.h"

#include "base/AppState.h"
#include "base/ProgramOptions.h"
#include "comm/NetworkScan.h"
#include "live/SignalConversion.h"
#include "params/DriveModels.h"
#include "params/ParameterDatabase.h"

#include <QLocale>
#include <cmath>

// Quotes inside are doubled. The field 5"x becomes "5""x", and a field with no special character
// is returned unchanged.
QString CsvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Parsed in the C locale; a text that is not a number stays a JSON string.
QJsonValue JsonNumber(const QString &text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    return ok ? QJsonValue(v) : QJsonValue(text);
}

// OverviewDecimals falls back to the -1 passed in when the step gives no decimal count, and then
// seven significant digits are used.
QString DefinitionNumber(float value, float step)
{
    const int decimals = OverviewDecimals(double(step), -1);
    if (decimals >= 0)
        return FixedDecimalsText(double(value), decimals);
    return QLocale::c().toString(double(value), 'g', 7);
}

QString FirmwareVersionText(int firmwareNumber)
{
    return QLocale::c().toString(firmwareNumber / 10.0, 'f', 1);
}

// Compares against the first 20 characters of each model name, so the lowest model code whose
// truncated name matches wins.
int ModelCodeFromScanName(const QString &name)
{
    for (int code = 0; code < kDriveModelCount; ++code)
        if (ModelName(code).left(20) == name)
            return code;
    return -1;
}

QString DriveLine(int address, int modelCode, int firmwareNumber)
{
    return NodeNumber(address) + QLatin1Char('\t') + ModelCode(modelCode) + QLatin1Char('\t') + ModelName(modelCode)
           + QLatin1Char('\t') + FirmwareVersionText(firmwareNumber);
}

QJsonObject DriveJson(int address, int modelCode, int firmwareNumber)
{
    QJsonObject o;
    o.insert(QStringLiteral("address"), address);
    o.insert(QStringLiteral("modelCode"), modelCode);
    o.insert(QStringLiteral("model"), ModelCode(modelCode));
    o.insert(QStringLiteral("modelName"), ModelName(modelCode));
    o.insert(QStringLiteral("firmware"), firmwareNumber);
    o.insert(QStringLiteral("firmwareVersion"), FirmwareVersionText(firmwareNumber));
    return o;
}

// groupLetter 'U', subGroup '1' and number 2 give "U1-02"; numbers of 100 and over keep all their
// digits.
QString SignalCode(const ParameterRecord &signal)
{
    return QStringLiteral("%1%2-%3")
        .arg(QChar::fromLatin1(signal.groupLetter))
        .arg(QChar::fromLatin1(signal.subGroup))
        .arg(signal.number, 2, 10, QLatin1Char('0'));
}

bool SignalMonitorable(const ParameterRecord &signal)
{
    // !(x > 0) rejects a zero, negative or NaN step alike.
    if (!(signal.rangeStep > 0))
        return false;
    // Kind 5 converts like kind 0; 20..32 are terminal bits.
    return MonitorConversionKind(signal.editType) || signal.editType == 5
           || (signal.editType >= 20 && signal.editType <= 32);
}

SignalReading ConvertSignal(const ParameterRecord &signal, quint16 raw, double frequencyBase, double outputCurrentMax)
{
    // Terminal kinds take bit editType-20 of the scaled value. Kind 22 with raw 12 and step 1
    // gives (12 >> 2) & 1 = 1. A word of 32768 or more is read as negative only when the signal's
    // minimum is below zero.
    if (signal.editType >= 20 && signal.editType <= 32) {
        const bool negative = raw >= 32768 && signal.minimum < 0;
        const double value = negative ? double(raw) - 65536.0 : double(raw);
        const long whole = std::lround(value / double(signal.rangeStep));
        return {double((whole >> (signal.editType - 20)) & 1), 0, {}};
    }
    MonitorBases bases;
    bases.frequencyBase = frequencyBase;
    // Other kinds use the monitor panel's conversion, with only the frequency base set in bases.
    const MonitorReading r = ConvertMonitorValue(signal, raw, bases, outputCurrentMax);
    return {r.value, r.decimals, r.text};
}

QString SignalValueText(const SignalReading &reading)
{
    // The panel's text, when it gave one, is used in place of the number.
    return reading.text.isEmpty() ? FixedDecimalsText(reading.value, reading.decimals) : reading.text;
}
