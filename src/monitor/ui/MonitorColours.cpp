#include "MonitorColours.h"

namespace {
const QColor kLime(0x32, 0xcd, 0x32);
const QColor kRed(0xdc, 0x26, 0x26);
const QColor kBlue(0x25, 0x63, 0xeb);
const QColor kYellow(0xea, 0xb3, 0x08);
} // namespace

QColor LedSegmentColour(int ledColour)
{
    switch (ledColour) {
    case 1:
        return kRed;
    case 2:
        return kBlue;
    case 3:
        return kYellow;
    default:
        return kLime;
    }
}

QColor TraceLineColour(int traceColour)
{
    switch (traceColour) {
    case 1:
        return kRed;
    case 2:
        return kBlue;
    case 3:
        return kYellow;
    case 4:
        return kLime;
    default:
        return Qt::black;
    }
}
