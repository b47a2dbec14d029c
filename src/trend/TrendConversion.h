#pragma once
// Which signals the trend recorder offers, how a register word becomes the
// value it plots, and the percent rule of its chart. The arithmetic the
// monitor panel shares is taken from its conversion.

#include <QList>
#include <QString>

struct ParameterDatabase;
struct ParameterRecord;
struct ModelContext;

inline constexpr int kTrendChannels = 6;

// What a channel's node tells about the drive behind it.
struct TrendBases
{
    double frequencyBase = 60.0;  // register 122 / 100
    double baseRegister2 = 100.0; // register 2 / 10
    double voltageBase = 460.0;   // register 158 / 10
};

struct TrendValue
{
    double value = 0; // real value; 0 or 1 for a digital signal
    double spanMax = 0;
    double spanMin = 0;
    int decimals = 0;
    bool plotted = true; // edit types 11 to 19 plot nothing
    bool digital = false;
};

// Rows of the signal table, in table order: group U, category '0' or '1',
// enabled in the control mode, present in the flash entry, of a listed edit
// type. Row 0 ("NOT USED") comes first.
QList<int> BuildTrendSignalList(const ParameterDatabase &db, const ModelContext &context);
bool TrendListedEditType(int editType);

// A signal with a step of 0 or more is sampled; "NOT USED" has a negative one.
bool TrendSignalAvailable(const ParameterRecord &signal);

// The edit-type conversion; stores the real value into the signal's value
// slot of the current control mode. A step of 0 where it divides is a table
// fault and ends the program.
TrendValue ConvertTrendValue(ParameterDatabase &db, int row, quint16 raw, const TrendBases &bases);

// Percent of a span: a span symmetric about 0 gives the rounded share of
// its maximum, any other the share of its width; an empty span gives 0.
double TrendPercent(double value, double spanMax, double spanMin);

// "1: 30.00 Hz", or "Closed"/"Open" for a digital signal.
QString TrendReadoutText(int channel, const TrendValue &value, const QString &unit);

extern const char *const kTrendNoSignals; // "No Trend Recorder signals Available!"
