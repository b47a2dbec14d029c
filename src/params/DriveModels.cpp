/*
 * Holds the fixed table of eleven drive models and the five built-in flash entries. From a model
 * code, a frequency class and a flash index it derives the ModelConstants that the table builds
 * read. Model names and code texts are looked up by index, with fallbacks outside 0..10.
 * ResolvePlaceholders walks the parameter table and replaces placeholder codes in values, minimum
 * and maximum with numbers computed from the database's current constants. It uses one resolver
 * per field, since the same code means different things in different fields, so
 * ApplyModelConstants must already have run for the intended model.
 */
#include "DriveModels.h"

#include "base/AppState.h"
#include "params/ParameterDatabase.h"

#include <cmath>

namespace {
struct ModelRow
{
    const char *name;
    const char *codeText; // class letter (L 115 V, M 200 V, H 400 V) and kW x 10
    float outputCurrentMax;
    float ratedPower;
    float ratedCurrent;
    float noLoadCurrent;
};

// Indexed by model code. The code texts are stored in files: never change them.
const ModelRow kModels[kDriveModelCount] = {
    {"115V: 0.25HP/ 0.2 kW", "L02", 3.1f, 0.2f, 1.0f, 0.5f}, {"115V: 0.5HP/ 0.4 kW", "L04", 3.1f, 0.4f, 1.9f, 0.9f},
    {"115V: 1 HP/ 0.75 kW", "L07", 4.5f, 0.8f, 3.4f, 1.7f},  {"200V: 0.25HP/ 0.2 kW", "M02", 3.1f, 0.2f, 1.0f, 0.5f},
    {"200V: 0.5HP/ 0.4 kW", "M04", 3.1f, 0.4f, 1.9f, 0.9f},  {"200V: 1 HP/ 0.75 kW", "M07", 4.5f, 0.8f, 3.4f, 1.7f},
    {"200V: 2 HP/ 1.5 kW", "M15", 7.5f, 1.5f, 5.7f, 2.8f},   {"200V: 3 HP/ 2.2 kW", "M22", 10.5f, 2.2f, 8.0f, 4.0f},
    {"400V: 1 HP/ 0.75 kW", "H07", 4.5f, 0.8f, 1.6f, 0.8f},  {"400V: 2 HP/ 1.5 kW", "H15", 7.5f, 1.5f, 3.0f, 1.5f},
    {"400V: 3 HP/ 2.2 kW", "H22", 10.5f, 2.2f, 4.3f, 2.2f},
};

struct FlashRow
{
    quint16 number;
    const char *name;
};

const FlashRow kBuiltInFlash[kLastBuiltInFlashIndex + 1] = {
    {0, "Standard Firmware"},       {17, "01.7 Standard Firmware"}, {18, "01.8 Standard Firmware"},
    {19, "01.9 Standard Firmware"}, {20, "02.0 Standard Firmware"},
};

bool knownModel(int code)
{
    return code >= 0 && code < kDriveModelCount;
}

// Model-dependent products in extended precision, stored single.
float product(float base, long double factor)
{
    // For example, 3.1 × 0.8 is multiplied in long double and narrowed to float only once.
    return float(static_cast<long double>(base) * factor);
}

// The number a placeholder code stands for, or false when the value is none.
bool resolveValue(long code, const ModelConstants &c, float &out)
{
    using namespace Placeholder;
    // Codes are compared as exact integers; -1000001 means the maximum voltage here but zero for a
    // minimum, so each field must use its own resolver.
    if (code == ValueVoltageMin)
        out = c.MotorVoltageMin;
    else if (code == ValueVoltageMax)
        out = c.MotorVoltageMax;
    else if (code == ValueVoltageMax08)
        out = product(c.MotorVoltageMax, 0.8L);
    else if (code == ValueDcBusLevel || code == ValueDcBusMin || code == ValueDcBusMax)
        out = 0;
    else if (code >= ValueCurrent01 && code <= ValueCurrent01 + 8)
        out = product(c.OutputCurrentMax, (code - ValueCurrent01 + 1) / 10.0L);
    else if (code == ValueCurrent10)
        out = c.OutputCurrentMax;
    else
        return false;
    // Any number that matches no branch above leaves the field alone.
    return true;
}

bool resolveMinimum(long code, const ModelConstants &c, float &out)
{
    using namespace Placeholder;
    if (code == MinimumZero)
        out = 0;
    else if (code == MinimumVoltage)
        out = c.MotorVoltageMin;
    else if (code >= MinimumCurrent01 && code <= MinimumCurrent01 + 8)
        out = product(c.OutputCurrentMax, (code - MinimumCurrent01 + 1) / 10.0L);
    else if (code == MinimumCurrent10)
        out = c.OutputCurrentMax;
    else
        return false;
    return true;
}

bool resolveMaximum(long code, const ModelConstants &c, float &out)
{
    using namespace Placeholder;
    if (code == MaximumZero)
        out = 0;
    else if (code == MaximumVoltage)
        out = c.MotorVoltageMax;
    else if (code == MaximumCurrent10)
        out = c.OutputCurrentMax;
    else if (code >= MaximumCurrent20 && code <= MaximumCurrent11)
        out = product(c.OutputCurrentMax, (10 + MaximumCurrent10 - code) / 10.0L);
    else
        return false;
    return true;
}

template<typename Resolver>
void resolveField(float &field, const ModelConstants &c, Resolver resolve)
{
    // Rounding first lets a code that a float holds slightly off its integer still match exactly.
    const double rounded = std::nearbyint(double(field));
    // Codes are near a million; anything far off is a plain number.
    if (!std::isfinite(rounded) || std::fabs(rounded) > 2.0e6)
        return;
    float resolved = 0;
    // Only a recognized code changes the field; plain values such as 60 fall through every branch
    // of the resolver and stay as they are.
    if (resolve(long(rounded), c, resolved))
        field = resolved;
}
} // namespace

void ApplyModelConstants()
{
    const AppState &st = appState();
    ApplyModelConstants(st.DriveTypeCode, st.DefaultClass50Hz, st.FlashIndex);
}

void ApplyModelConstants(int modelCode, bool class50Hz, int flashIndex)
{
    ApplyModelConstants(parameterDatabase().constants, modelCode, class50Hz, flashIndex);
}

void ApplyModelConstants(ModelConstants &c, int modelCode, bool class50Hz, int flashIndex)
{
    // Codes 0 to 7 are the 115 V and 200 V models, which share the lower voltage range; any other
    // code, unknown ones included, gets 396 to 528 V.
    const bool lowVoltage = modelCode >= 0 && modelCode <= 7;
    c.MotorVoltageMin = lowVoltage ? 198 : 396;
    c.MotorVoltageMax = lowVoltage ? 264 : 528;

    // Flash indexes 1 to 10 use a tenth of the usual mid frequency.
    const bool earlyFlash = flashIndex >= 1 && flashIndex <= 10;
    if (class50Hz) {
        c.MotorFrequency = 50;
        c.VFPatternDefault = 1;
        c.MidFrequency = earlyFlash ? 2.5f : 25;
        c.MotorRatedVoltage = lowVoltage ? 220 : 440;
    } else {
        c.MotorFrequency = 60;
        c.VFPatternDefault = 4;
        c.MidFrequency = earlyFlash ? 3 : 30;
        c.MotorRatedVoltage = lowVoltage ? 230 : 460;
    }

    // Power and current are set on every call, but output current, no-load current and motor speed
    // keep their previous values when the model is unknown.
    c.RatedPower = 0;
    c.RatedCurrent = 1.9f;
    if (knownModel(modelCode)) {
        const ModelRow &m = kModels[modelCode];
        c.OutputCurrentMax = m.outputCurrentMax;
        c.RatedPower = m.ratedPower;
        c.RatedCurrent = m.ratedCurrent;
        c.NoLoadCurrent = m.noLoadCurrent;
        c.MotorSpeed = class50Hz ? 1400 : 1700;
    }
    // For example, model 8 (1.6 A) gives 1.5 A, and the unknown-model 1.9 A gives 1.8 A; a
    // negative result is clamped to 0.
    const float noLoadMax = c.RatedCurrent - 0.1f;
    c.NoLoadCurrentMax = noLoadMax < 0 ? 0 : noLoadMax;
}

QString ModelName(int modelCode)
{
    return knownModel(modelCode) ? QString::fromLatin1(kModels[modelCode].name) : QStringLiteral("UNKNOWN");
}

QString ModelCode(int modelCode)
{
    return knownModel(modelCode) ? QString::fromLatin1(kModels[modelCode].codeText) : QStringLiteral("????");
}

int ModelFromCode(const QString &text)
{
    for (int code = 0; code < kDriveModelCount; ++code) {
        // Returns the first index whose three-character code text equals the given text.
        if (text == QLatin1String(kModels[code].codeText))
            return code;
    }
    return kUnknownModel;
}

void AddBuiltInFlashEntries(ParameterDatabase &db)
{
    for (const FlashRow &f : kBuiltInFlash)
        AddFlashEntry(db, db.FlashCount + 1, f.number, QString::fromLatin1(f.name));
}

void AddBuiltInDriveModels(ParameterDatabase &db)
{
    for (int code = 0; code < kDriveModelCount; ++code)
        AddDriveModel(db, code + 1, code, QString::fromLatin1(kModels[code].name));
}

void AddBuiltInFlashEntries()
{
    AddBuiltInFlashEntries(parameterDatabase());
}

void AddBuiltInDriveModels()
{
    AddBuiltInDriveModels(parameterDatabase());
}

void ResolvePlaceholders()
{
    ResolvePlaceholders(parameterDatabase());
}

void ResolvePlaceholders(ParameterDatabase &db)
{
    const ModelConstants &c = db.constants;
    // Every record is walked on each call; numbers resolved earlier are no longer codes and are
    // not changed again.
    for (ParameterRecord &r : db.ParameterTable) {
        for (float &v : r.values)
            resolveField(v, c, resolveValue);
        resolveField(r.minimum, c, resolveMinimum);
        resolveField(r.maximum, c, resolveMaximum);
        // Placeholder::InverseStep has no value to resolve to; such definitions
        // are refused when read, so the step is left as it is.
    }
}
