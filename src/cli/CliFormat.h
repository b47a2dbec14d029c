#pragma once
// Texts qzctl prints: values as the overview shows them, drive lines, CSV
// fields, and the monitor's signal conversion.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The overview's value texts, shared with the reports.
#include "report/OverviewReport.h"

struct ParameterRecord;

// A CSV field, quoted when it holds a comma, quote or line break.
QString CsvField(const QString &text);
// A number text as a JSON number (no binary noise from the float).
QJsonValue JsonNumber(const QString &text);

// A definition's number with the decimals its step gives; other steps get
// the shortest exact text.
QString DefinitionNumber(float value, float step);

// "1.7" for firmware number 17.
QString FirmwareVersionText(int firmwareNumber);
// The model whose name (as the scan keeps it, up to 20 characters) this is; -1 when none.
int ModelCodeFromScanName(const QString &name);
// address, model code, model name and firmware version, tab-separated.
QString DriveLine(int address, int modelCode, int firmwareNumber);
QJsonObject DriveJson(int address, int modelCode, int firmwareNumber);

// "U1-02": group letter, sub-group, "-", number in two digits. Unique where
// the record's own code ("U02") is not.
QString SignalCode(const ParameterRecord &signal);

// The monitor panel's conversion of a signal's register word (ConvertMonitorValue),
// and the bit of a terminal signal.
struct SignalReading
{
    double value = 0;
    int decimals = 0;
    QString text; // the panel's text ("-" for a value that needs a base of zero)
};
// Kinds the command line can show: positive step and a conversion kind of
// the monitor panel or a terminal bit.
bool SignalMonitorable(const ParameterRecord &signal);
SignalReading ConvertSignal(const ParameterRecord &signal, quint16 raw, double frequencyBase, double outputCurrentMax);
QString SignalValueText(const SignalReading &reading);
