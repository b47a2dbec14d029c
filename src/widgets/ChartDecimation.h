#pragma once
// From a trace's samples to the polyline drawn for it. When more samples fall
// in the view than there are pixel columns, each column is drawn from its
// first, lowest, highest and last sample, so no peak is lost and a column
// never costs more than four points; when the view holds fewer, every sample
// is drawn where it lies.

#include <QPolygonF>

class TraceBuffer;

struct PlotColumns
{
    double xMin = 0;  // data x at the left edge of the plot
    double xMax = 1;  // data x at the right edge
    double left = 0;  // pixel x of the left edge
    double width = 1; // plot width in pixels
    int columns = 1;  // columns the width is divided into (device pixels)
    double columnCentre(int column) const { return left + (column + 0.5) * width / columns; }
    // The column a data x falls in; xMax belongs to the last column.
    int columnOf(double x) const;
};

// Appends to `out` the polyline of the samples in view: x in pixels, y still
// in data units (the caller maps y after it knows the axis). The line is
// carried to the plot's edges from the samples just outside them.
void decimateTrace(const TraceBuffer &trace, const PlotColumns &plot, QPolygonF &out);
