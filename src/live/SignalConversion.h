#pragma once
// How a signal's register word becomes the value, text and meter range the
// live windows show, and how user scaling changes that range. Shared by the
// monitor, trend recorder, status window, keypad and qzctl.

#include "params/ValueText.h"

#include <QString>

struct ParameterRecord;

// What a channel's node tells about the drive behind it.
struct MonitorBases
{
    double frequencyBase = 60.0; // register 122 / 100, Hz
    double voltageBase = 460.0;  // register 158 / 10, V
};

struct MonitorReading
{
    double value = 0;
    int decimals = 0;
    // The value with its decimals, at most 10 characters; "-" when the value
    // cannot be known (a base of zero), empty when the signal is not in use.
    QString text;
    double minimum = 0;
    double maximum = 0;
};

inline constexpr const char *kUnknownValueText = "-";

// The display kinds ConvertMonitorValue converts: 0, 3, 4, 6, 7, 8, 9, 10.
bool MonitorConversionKind(int editType);

// A signal with a positive step is polled; "NOT USED" has a negative one.
bool MonitorSignalInUse(const ParameterRecord &signal);

// A step of 0 is a table error and ends the program.
MonitorReading ConvertMonitorValue(const ParameterRecord &signal, quint16 raw, const MonitorBases &bases,
                                   double outputCurrentMax);

// The ranges the meters of a channel run over.
struct MeterScale
{
    double minimum = 0;
    double maximum = 0;
    double slidingSpan = 0; // the sliding scale shows twice the maximum
};

// With user scaling the gauges end at scaleMax and start at -scaleMax when
// the signal reaches below zero; a range that would be empty is widened to
// one unit so no meter divides by it.
MeterScale MonitorMeterScale(const MonitorReading &reading, bool scaleActive, double scaleMax);

// The LED bar's fill: value / maximum x 100, 0 when the maximum is not positive.
double LedBarPercent(double value, double maximum);
