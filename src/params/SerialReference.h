#pragma once
// The serial frequency reference the operator keypad uses. A flash definition
// file may set it; the keypad honours the step only for file-defined flash
// entries whose last load gave valid limits.

#include <QString>

inline constexpr int kReferenceUnitLength = 5;

struct SerialReference
{
    QString referenceUnit = QStringLiteral("Hz");
    quint16 referenceStep = 100; // register value = reference x step
    quint16 referenceMaximum = 400;
    quint16 referenceMinimum = 0;
    bool limitsGiven = false; // the last good load ended with a valid H, L or P line
};

// The program-wide settings (kept in the parameter database, so a reset of
// the database brings back the start values).
SerialReference &serialReference();
