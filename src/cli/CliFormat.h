#pragma once
// Texts qzctl prints: values as the overview shows them, drive lines, CSV
// fields, and the monitor's signal conversion.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

struct ParameterRecord;

// A CSV field, quoted when it holds a comma, quote or line break.
QString CsvField(const QString &text);
// A number text as a JSON number (no binary noise from the float).
QJsonValue JsonNumber(const QString &text);

// Fixed decimals by the range step (1 -> 0 ... 10000 -> 4, other steps 2),
// never a negative zero, at most 10 characters: the overview's value text.
QString ScaledValueText(double value, double step);
// The overview's value of a parameter: numbers by their step, list codes as
// whole numbers, parameter references as the code of the parameter whose
// register is the value minus one ("None" when there is none).
QString OverviewValueText(const ParameterRecord &record, float value);
// The unit of a numeric parameter; "-" for lists and references.
QString OverviewUnit(const ParameterRecord &record);
// The text of the list entry whose code is the rounded value; empty when none.
QString ListEntryText(const ParameterRecord &record, float value);
// Listed by the overview: exists in the control mode and flash entry and may
// be seen with the access option.
bool OverviewShown(const ParameterRecord &record);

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
