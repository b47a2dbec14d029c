#pragma once
// The drive's own selection lists, chosen by a parameter's register. The item
// texts are the drive's: spelling included, they must stay as they are.

#include <QLatin1String>
#include <QList>

// Item texts in order; empty when the register has no built-in list.
QList<QLatin1String> BuiltInListTexts(quint16 serialAddress);
