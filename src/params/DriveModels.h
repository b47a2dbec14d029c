#pragma once
// The eleven drive models, the built-in firmware (flash) entries, and the
// model constants that the built-in tables and signal scaling depend on.

#include <QString>

inline constexpr int kDriveModelCount = 11;
inline constexpr int kLastBuiltInFlashIndex = 4;
inline constexpr int kUnknownModel = 1000; // ModelFromCode of a text no model has

// Recomputed by ApplyModelConstants before every table build.
struct ModelConstants
{
    float MotorVoltageMin = 0;
    float MotorVoltageMax = 0;
    float MotorRatedVoltage = 0;
    float MotorFrequency = 0;
    float VFPatternDefault = 0;
    float MidFrequency = 0;
    float RatedPower = 0;
    float RatedCurrent = 0;
    float NoLoadCurrent = 0;
    float NoLoadCurrentMax = 0;
    float MotorSpeed = 0;
    float OutputCurrentMax = 0;
};

struct ParameterDatabase;

void ApplyModelConstants(ModelConstants &constants, int modelCode, bool class50Hz, int flashIndex);
// Into the program's database: from DriveTypeCode, DefaultClass50Hz and
// FlashIndex of the application state, or as given.
void ApplyModelConstants();
void ApplyModelConstants(int modelCode, bool class50Hz, int flashIndex);

QString ModelName(int modelCode); // "UNKNOWN" outside 0..10
// The three-character text files store for the model; "????" outside 0..10.
QString ModelCode(int modelCode);
// Exact, case-sensitive comparison; kUnknownModel when no model has the text.
int ModelFromCode(const QString &text);

// The five built-in flash entries and the eleven models, appended in order.
void AddBuiltInFlashEntries(ParameterDatabase &db);
void AddBuiltInDriveModels(ParameterDatabase &db);
void AddBuiltInFlashEntries();
void AddBuiltInDriveModels();

// Placeholder codes that definition files put into limits and values.
namespace Placeholder {
inline constexpr long ValueVoltageMin = -1000000;
inline constexpr long ValueVoltageMax = -1000001;
inline constexpr long ValueVoltageMax08 = 1000000;
inline constexpr long ValueDcBusLevel = 1000001;
inline constexpr long ValueDcBusMin = -1000002;
inline constexpr long ValueDcBusMax = 1000002;
inline constexpr long ValueCurrent01 = -999999; // to -999991: x 0.1 .. 0.9
inline constexpr long ValueCurrent10 = -999990;
inline constexpr long MinimumZero = -1000001;
inline constexpr long MinimumVoltage = -1000000;
inline constexpr long MinimumCurrent01 = -999999; // to -999991: x 0.1 .. 0.9
inline constexpr long MinimumCurrent10 = -999990;
inline constexpr long MaximumZero = 1000001;
inline constexpr long MaximumVoltage = 1000000;
inline constexpr long MaximumCurrent10 = 999999;
inline constexpr long MaximumCurrent11 = 999998; // to 999990: x 1.1 .. 1.9
inline constexpr long MaximumCurrent20 = 999989;
// The inverse of a constant nothing sets, so it has no usable value. A
// definition that uses it must be refused when it is read (999100 is no
// allowed step either); ResolvePlaceholders never changes a step.
inline constexpr long InverseStep = 999100;

// Whether a number read from a file is one of the codes above, resolved
// later from the model constants, rather than a value of its own.
inline bool isCode(double value)
{
    const double magnitude = value < 0 ? -value : value;
    return magnitude >= double(MaximumCurrent20) && magnitude <= double(ValueDcBusMax);
}
} // namespace Placeholder

// Replaces placeholder codes in every record of the parameter table with the
// numbers of the current model constants. Resolved records stay resolved.
void ResolvePlaceholders(ParameterDatabase &db);
void ResolvePlaceholders();
