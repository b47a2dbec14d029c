#pragma once
// The colours behind the monitor's colour lists.

#include <QColor>

QColor LedSegmentColour(int ledColour);  // 0 lime, 1 red, 2 blue, 3 yellow; others lime
QColor TraceLineColour(int traceColour); // 0 black, 1 red, 2 blue, 3 yellow, 4 lime; others black
