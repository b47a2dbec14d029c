#include "CliFormat.h"

#include "base/AppState.h"
#include "base/ProgramOptions.h"
#include "comm/NetworkScan.h"
#include "monitor/MonitorConversion.h"
#include "params/DriveModels.h"
#include "params/ParameterDatabase.h"

#include <QLocale>
#include <cmath>

namespace {
QString fixed(double value, int decimals)
{
    QString text = QLocale::c().toString(value, 'f', decimals);
    // "-0.00" is zero to anyone reading it.
    if (text.startsWith(QLatin1Char('-')) && QLocale::c().toDouble(text) == 0.0)
        text.remove(0, 1);
    return text;
}

int decimalsForStep(double step, int other)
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

QString ScaledValueText(double value, double step)
{
    return fixed(value, decimalsForStep(step, 2)).left(10);
}

QString OverviewValueText(const ParameterRecord &record, float value)
{
    switch (record.editType) {
    case 0:
        return ScaledValueText(double(value), double(record.rangeStep));
    case 1:
        return ScaledValueText(double(value), 1);
    case 2: {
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
    if (record.editType != 1)
        return QString();
    const long code = std::lround(double(value));
    for (const ListItem &item : record.listItems)
        if (ListItemCode(item) == code)
            return item.text.left(55);
    return QString();
}

bool OverviewShown(const ParameterRecord &record)
{
    const int flashIndex = appState().FlashIndex;
    if (!record.modeEnabled[std::size_t(currentModeSlot())])
        return false;
    if (flashIndex < 0 || flashIndex >= int(record.flashSet.size()) || !record.flashSet.test(std::size_t(flashIndex)))
        return false;
    return record.accessLevel == 0 || option(Option::L15);
}

QString DefinitionNumber(float value, float step)
{
    const int decimals = decimalsForStep(double(step), -1);
    if (decimals >= 0)
        return fixed(double(value), decimals);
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
    // Kind 5 converts like kind 0; 20..32 are terminal bits.
    return MonitorConversionKind(signal.editType) || signal.editType == 5
           || (signal.editType >= 20 && signal.editType <= 32);
}

SignalReading ConvertSignal(const ParameterRecord &signal, quint16 raw, double frequencyBase, double outputCurrentMax)
{
    if (signal.editType >= 20 && signal.editType <= 32) {
        const bool negative = raw >= 32768 && signal.minimum < 0;
        const double value = negative ? double(raw) - 65536.0 : double(raw);
        const long whole = std::lround(value / double(signal.rangeStep));
        return {double((whole >> (signal.editType - 20)) & 1), 0, {}};
    }
    MonitorBases bases;
    bases.frequencyBase = frequencyBase;
    const MonitorReading r = ConvertMonitorValue(signal, raw, bases, outputCurrentMax);
    return {r.value, r.decimals, r.text};
}

QString SignalValueText(const SignalReading &reading)
{
    return reading.text.isEmpty() ? fixed(reading.value, reading.decimals) : reading.text;
}
