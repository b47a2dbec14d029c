#pragma once
// The program's tables for a drive model, and the records of the group pages
// by their code.

#include "base/AppState.h"
#include "params/ModelActivation.h"
#include "params/ParameterDatabase.h"

#include <QString>

// Model 5 is the 200 V 0.75 kW drive: rated current 3.4 A, so F43 runs from
// 0.34 A (0.4 A on the register grid) to 6.8 A.
inline bool activateModel(int modelCode = 5, int controlMode = 0)
{
    AppState &st = appState();
    st.DriveTypeCode = modelCode;
    st.ControlMode = controlMode;
    // Windows load their controls only in a running program.
    st.AppRunning = true;
    return ActivateModel();
}

inline ParameterRecord &record(const QString &code)
{
    for (ParameterRecord &r : parameterDatabase().ParameterTable)
        if (r.code == code)
            return r;
    qFatal("no parameter %s", qPrintable(code));
}
