#pragma once
// The event log as a test compares it. Header-only.

#include "base/EventLog.h"

#include <QStringList>

// Every line of the event log without its time stamp.
inline QStringList logTexts()
{
    QStringList texts;
    for (const QString &line : eventLog().lines())
        texts << line.mid(line.indexOf(QStringLiteral(" > ")) + 3);
    return texts;
}
