#include "CliFormat.h"

#include "report/OverviewReport.h"

#include "base/AppState.h"
#include "base/ProgramOptions.h"
#include "comm/NetworkScan.h"
#include "params/DriveModels.h"
#include "params/ParameterDatabase.h"

#include <QLocale>
#include <cmath>

namespace {
// The monitor's decimals from the scale: up to 1 none, up to 10 one, ...
int decimalsUpTo(double step, int above)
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
} // namespace

QString CsvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QJsonValue JsonNumber(const QString &text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text, &ok);
    return ok ? QJsonValue(v) : QJsonValue(text);
}

QString DefinitionNumber(float value, float step)
{
    const int decimals = DecimalsForStep(double(step), -1);
    if (decimals >= 0)
        return FixedDecimalsText(double(value), decimals);
    return QLocale::c().toString(double(value), 'g', 7);
}

QString FirmwareVersionText(int firmwareNumber)
{
    return QLocale::c().toString(firmwareNumber / 10.0, 'f', 1);
}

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

QString SignalCode(const ParameterRecord &signal)
{
    return QStringLiteral("%1%2-%3")
        .arg(QChar::fromLatin1(signal.groupLetter))
        .arg(QChar::fromLatin1(signal.subGroup))
        .arg(signal.number, 2, 10, QLatin1Char('0'));
}

bool SignalMonitorable(const ParameterRecord &signal)
{
    if (!(signal.rangeStep > 0))
        return false;
    switch (signal.editType) {
    case 0:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        return true;
    default:
        return signal.editType >= 20 && signal.editType <= 32;
    }
}

SignalReading ConvertSignal(const ParameterRecord &signal, quint16 raw, double frequencyBase, double outputCurrentMax)
{
    const double step = double(signal.rangeStep);
    const bool negative = raw >= 32768 && signal.minimum < 0;
    const double value = negative ? double(raw) - 65536.0 : double(raw);
    switch (signal.editType) {
    case 0:
    case 3:
    case 5:
    case 6:
    case 8:
        return {value / step, decimalsUpTo(step, 4)};
    case 7:
        if (negative)
            return {value / step, decimalsUpTo(step, 2)};
        return {outputCurrentMax > 0 ? double(raw) / (8192.0 / outputCurrentMax) : 0.0, decimalsUpTo(step, 2)};
    case 4:
        return {negative ? std::abs(value / 100.0) : double(raw) / 100.0, 2};
    case 9:
        return {frequencyBase > 0 ? double(raw) / frequencyBase : 0.0, 2};
    case 10:
        return {double(raw) / 8192.0 * 100.0, 2};
    default:
        break;
    }
    if (signal.editType >= 20 && signal.editType <= 32) {
        const long whole = std::lround(value / step);
        return {double((whole >> (signal.editType - 20)) & 1), 0};
    }
    return {0.0, 0};
}

QString SignalValueText(const SignalReading &reading)
{
    return FixedDecimalsText(reading.value, reading.decimals);
}
