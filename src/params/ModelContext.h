#pragma once
// What a table build depends on besides the database it fills: the model,
// the default class, the flash entry and the control mode. The routines below
// the commands take it as a parameter; currentModelContext() reads it from
// the application state for the commands and windows.

#include "params/ParameterRecord.h"

#include <algorithm>

struct ModelContext
{
    int modelCode = 0;
    bool class50Hz = false;
    int flashIndex = 0;
    int controlMode = 0;

    // The control mode as an index into a record's values and modeEnabled.
    int modeSlot() const { return std::clamp(controlMode, 0, kControlModeCount - 1); }
};

ModelContext currentModelContext();
