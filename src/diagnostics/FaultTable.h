#pragma once
// The drive's fault codes as read from its active-fault register, with the
// short code of its display and a description. Some short codes keep a
// trailing blank; the texts are shown as they stand.

#include <QString>

struct FaultText
{
    QString shortCode;
    QString description;
    bool known = false; // false for 12 and any code beyond the table
};

inline constexpr int kNoFault = 0;
inline constexpr int kHighestFaultCode = 35;

// Code 0 gives "---" / "None"; 12 and unknown codes "---" / "Error".
FaultText FaultTextFor(int code);
