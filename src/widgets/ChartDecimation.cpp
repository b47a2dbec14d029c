#include "ChartDecimation.h"

#include "TraceBuffer.h"

#include <cmath>

int PlotColumns::columnOf(double x) const
{
    const double c = (x - xMin) / (xMax - xMin) * columns;
    return qBound(0, int(c), columns - 1);
}

namespace {
// The point where the line from sample a to sample b crosses x = at.
double yAt(double ax, double ay, double bx, double by, double at)
{
    if (bx == ax)
        return by;
    return ay + (by - ay) * (at - ax) / (bx - ax);
}

void addPoint(QPolygonF &out, double x, double y)
{
    if (std::isnan(y))
        return;
    if (!out.isEmpty() && out.last().x() == x && out.last().y() == y)
        return;
    out.append(QPointF(x, y));
}
} // namespace

void decimateTrace(const TraceBuffer &trace, const PlotColumns &plot, QPolygonF &out)
{
    if (trace.isEmpty() || !(plot.xMax > plot.xMin) || plot.columns < 1)
        return;
    const qsizetype first = trace.lowerBound(plot.xMin);
    const qsizetype end = trace.upperBound(plot.xMax);
    const qsizetype size = trace.size();
    if (first == size || end == 0)
        return; // every sample lies on one side of the view
    const double pxPerX = plot.width / (plot.xMax - plot.xMin);
    const double right = plot.left + plot.width;

    // Into the view from the sample before it.
    if (first > 0)
        addPoint(out, plot.left,
                 yAt(trace.x(first - 1), trace.y(first - 1), trace.x(first), trace.y(first), plot.xMin));

    if (end - first <= 2 * qsizetype(plot.columns)) {
        trace.forEach(first, end, [&](double x, double y) { addPoint(out, plot.left + (x - plot.xMin) * pxPerX, y); });
    } else {
        const double colPerX = plot.columns / (plot.xMax - plot.xMin);
        int column = -1;
        double firstY = 0, lastY = 0, lo = 0, hi = 0;
        bool lowFirst = true;
        auto flush = [&] {
            const double cx = plot.columnCentre(column);
            addPoint(out, cx, firstY);
            addPoint(out, cx, lowFirst ? lo : hi);
            addPoint(out, cx, lowFirst ? hi : lo);
            addPoint(out, cx, lastY);
        };
        trace.forEach(first, end, [&](double x, double y) {
            if (std::isnan(y))
                return;
            const int c = qMin(int((x - plot.xMin) * colPerX), plot.columns - 1);
            if (c != column) {
                if (column >= 0)
                    flush();
                column = c;
                firstY = lastY = lo = hi = y;
                lowFirst = true;
                return;
            }
            lastY = y;
            // Draw the extremes in the order they happened, so a rising
            // column is one stroke up and not up, down and up again.
            if (y < lo) {
                lo = y;
                lowFirst = false;
            } else if (y > hi) {
                hi = y;
                lowFirst = true;
            }
        });
        if (column >= 0)
            flush();
    }

    // Out of the view towards the sample after it.
    if (end < size)
        addPoint(out, right, yAt(trace.x(end - 1), trace.y(end - 1), trace.x(end), trace.y(end), plot.xMax));
}
