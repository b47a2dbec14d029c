/*
 * Maps positions in the monitor's LED and trace colour lists to colours; a position outside a
 * table falls back to that table's first entry, lime for LEDs and black for traces.
 */
#include "MonitorColours.h"

#include <array>

namespace {
const QColor kLime(0x32, 0xcd, 0x32);
const QColor kRed(0xdc, 0x26, 0x26);
const QColor kBlue(0x25, 0x63, 0xeb);
const QColor kYellow(0xea, 0xb3, 0x08);
} // namespace

QColor LedSegmentColour(int ledColour)
{
    const std::array<QColor, 4> colours = {kLime, kRed, kBlue, kYellow};
    return ledColour >= 0 && ledColour < int(colours.size()) ? colours[std::size_t(ledColour)] : kLime;
}

QColor TraceLineColour(int traceColour)
{
    const std::array<QColor, 5> colours = {Qt::black, kRed, kBlue, kYellow, kLime};
    return traceColour >= 0 && traceColour < int(colours.size()) ? colours[std::size_t(traceColour)] : Qt::black;
}
