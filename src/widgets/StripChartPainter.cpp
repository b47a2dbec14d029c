/*
 * Draws one frame of a StripChart onto any QPainter at a given size, reading the chart's private
 * state through friendship. paint() runs a fixed order: backgrounds, decimation of each visible
 * trace into a per-column polyline while gathering the data's extremes, the Y range (taken from
 * those extremes under automatic scaling and written back to the chart), the grid and labels, then
 * the traces and cursor clipped to the plot, the frame, the titles and the legend. Each trace's
 * polyline is stroked as short separate segments built by toSegments and SegmentJoiner. The
 * device's scale sets the column count and the joining tolerance, so printers get finer lines.
 */
#include "StripChartPainter.h"

#include "ChartDecimation.h"
#include "InstrumentScale.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {
// Qt::NoPen for None means lines drawn with it show nothing; Solid falls through to the solid line
// after the switch.
Qt::PenStyle penStyleOf(GridStyle style)
{
    switch (style) {
    case GridStyle::Dash:
        return Qt::DashLine;
    case GridStyle::Dot:
        return Qt::DotLine;
    case GridStyle::DashDot:
        return Qt::DashDotLine;
    case GridStyle::DashDotDot:
        return Qt::DashDotDotLine;
    case GridStyle::None:
        return Qt::NoPen;
    case GridStyle::Solid:
        break;
    }
    return Qt::SolidLine;
}
// Joins the points it is given into as few straight segments as keep every
// point within `tolerance` of the line drawn.
class SegmentJoiner
{
public:
    // Only appends to the list it refers to, never clears it, so that list must outlive the
    // joiner.
    SegmentJoiner(QList<QLineF> &out, double tolerance) : m_out(out), m_tolerance(tolerance) {}
    // Closes any open run first, so a jump never joins the old run to the new point.
    void moveTo(const QPointF &p)
    {
        flush();
        m_start = p;
    }
    // The first point after a move only opens the run. After that, off is the distance of the
    // run's end from the line start→c, and the dot product rejects a c that turns back. Example:
    // start (0,0), end (1,0.1), c (2,0) gives off 0.2/2 = 0.1, so with tolerance 0.25 the run
    // becomes (0,0)→(2,0).
    void lineTo(const QPointF &c)
    {
        if (!m_open) {
            m_end = c;
            m_open = true;
            return;
        }
        const QPointF ab = m_end - m_start;
        const QPointF ac = c - m_start;
        const double length = std::hypot(ac.x(), ac.y());
        // A c on the start point has zero length and counts as on the line.
        const double off = length > 0 ? std::abs(ab.x() * ac.y() - ab.y() * ac.x()) / length : 0;
        const QPointF bc = c - m_end;
        if (off <= m_tolerance && ab.x() * bc.x() + ab.y() * bc.y() >= 0) {
            m_end = c; // still on the same straight line
            return;
        }
        m_out.append(QLineF(m_start, m_end));
        // The next run starts at the emitted end, so consecutive segments share their endpoints.
        m_start = m_end;
        m_end = c;
    }
    // Appends only an open run, so a second flush adds nothing.
    void flush()
    {
        if (m_open)
            m_out.append(QLineF(m_start, m_end));
        m_open = false;
    }

private:
    QList<QLineF> &m_out;
    double m_tolerance;
    QPointF m_start;
    QPointF m_end;
    bool m_open = false;
};

// A decimated polyline as separate segments: each column's spread as one
// vertical stroke, the way from column to column as lines joined where they
// run straight. Stroking one long polyline that doubles back on itself in
// every column costs the raster engine a hundred milliseconds a frame; short
// separate segments cost a few. Joining the straight runs keeps slow slopes
// from being drawn as hundreds of overlapping pieces, whose antialiased edges
// would add up to a staircase.
void toSegments(const QPolygonF &line, double tolerance, QList<QLineF> &segments)
{
    segments.clear();
    segments.reserve(line.size());
    SegmentJoiner path(segments, tolerance);
    qsizetype i = 0;
    while (i < line.size()) {
        const double x = line[i].x();
        double lo = line[i].y();
        double hi = lo;
        qsizetype j = i + 1;
        // Gathers the following points with the same x into one column and takes their lowest and
        // highest y.
        for (; j < line.size() && line[j].x() == x; ++j) {
            lo = qMin(lo, line[j].y());
            hi = qMax(hi, line[j].y());
        }
        // Only the very first point starts the path; each later column's first point continues
        // from where the previous column ended.
        if (i == 0)
            path.moveTo(line[i]);
        else
            path.lineTo(line[i]);
        // A spread wider than the tolerance becomes its own vertical stroke and the path restarts
        // at the column's last point. Example: points at x 10 with y 5, 9, 7 and tolerance 0.25
        // give a stroke 5→9, a joined line into (10,5), and the next line from (10,7).
        if (hi - lo > tolerance) {
            segments.append(QLineF(x, lo, x, hi));
            path.moveTo(line[j - 1]);
        } else if (j - 1 > i) {
            path.lineTo(line[j - 1]);
        }
        i = j;
    }
    path.flush();
}
} // namespace

// The density is the absolute horizontal scale of the device transform, at least 1: 1 on an
// unscaled screen, larger when the painter is scaled up for a finer device.
StripChartPainter::StripChartPainter(const StripChart &chart, QPainter &painter, const QSizeF &size)
    : m_chart(chart), m_p(painter), m_size(size), m_layout(chart.layoutFor(size)), m_plot(m_layout.plot),
      m_ink(chart.palette().color(QPalette::WindowText)), m_font(chart.font()),
      m_density(qMax(1.0, std::abs(painter.deviceTransform().m11())))
{
    m_font.setPixelSize(int(m_layout.fontPx));
}

void StripChartPainter::paint()
{
    m_p.fillRect(QRectF(QPointF(), m_size), m_chart.palette().color(QPalette::Window));
    m_p.fillRect(m_plot, m_chart.m_plotBackground);
    // Must come before chooseYRange, whose automatic scaling reads the extremes gathered here;
    // both must precede the grid and the traces, which use m_yMin and m_yScale.
    decimate();
    chooseYRange();
    m_p.setFont(m_font);
    paintGrid();

    // Traces and the cursor, clipped to the plot.
    m_p.save();
    // The clip and antialiasing live between save and restore, so the frame, titles and legend are
    // drawn unclipped.
    m_p.setClipRect(m_plot);
    m_p.setRenderHint(QPainter::Antialiasing);
    paintTraces();
    paintCursor();
    m_p.restore();

    m_p.setPen(QPen(m_ink, 1));
    m_p.setBrush(Qt::NoBrush);
    m_p.drawRect(m_plot);
    paintTitles();
    paintLegend();
}

void StripChartPainter::decimate()
{
    PlotColumns columns;
    columns.xMin = m_chart.m_view.xMin;
    columns.xMax = m_chart.m_view.xMax;
    columns.left = m_plot.left();
    columns.width = m_plot.width();
    // One column per device pixel: a 500-pixel plot at density 4 gives 2000 columns, and never
    // fewer than 1.
    columns.columns = qMax(1, int(std::lround(m_plot.width() * m_density)));
    // With no visible point, the minimum stays above the maximum, which chooseYRange tests for.
    m_dataMin = qInf();
    m_dataMax = -qInf();
    for (int i = 0; i < StripChart::MaxTraces; ++i) {
        if (!m_chart.m_traces[i].visible)
            continue;
        m_lines[i].reserve(4 * columns.columns + 4);
        decimateTrace(m_chart.m_traces[i].data, columns, m_lines[i]);
        for (const QPointF &pt : std::as_const(m_lines[i])) {
            m_dataMin = qMin(m_dataMin, pt.y());
            m_dataMax = qMax(m_dataMax, pt.y());
        }
    }
}

void StripChartPainter::chooseYRange()
{
    double yMin = m_chart.m_view.yMin;
    double yMax = m_chart.m_view.yMax;
    // The margin is 5% of the data's span, at least 1e-9 so flat data still gets a nonzero range.
    // Example: data 10..30 gives margin 1 and a range of 9..31.
    if (m_chart.m_autoY && m_dataMin <= m_dataMax) {
        const double margin = qMax(1e-9, (m_dataMax - m_dataMin) * 0.05);
        if (m_chart.m_autoMin)
            yMin = m_dataMin - margin;
        if (m_chart.m_autoMax)
            yMax = m_dataMax + margin;
        // A fixed end the data has passed gives way, rather than turn the axis over.
        if (!(yMax > yMin)) {
            yMin = qMin(yMin, m_dataMin - margin);
            yMax = qMax(yMax, m_dataMax + margin);
        }
    }
    // Written back so the widget knows the range actually drawn in the last frame.
    m_chart.m_shownYMin = yMin;
    m_chart.m_shownYMax = yMax;
    m_yMin = yMin;
    m_yMax = yMax;
    m_yScale = m_plot.height() / (yMax - yMin);
}

// Example: a plot at top 10 with height 200 and range 0..100 gives scale 2, so y 50 maps to 110
// and y 1e9 is held at -190.
double StripChartPainter::yPixel(double y) const
{
    // Far-off values are pinned a little outside the plot: the clip hides
    // them, and the raster engine never sees absurd coordinates.
    return qBound(m_plot.top() - m_plot.height(), m_plot.bottom() - (y - m_yMin) * m_yScale,
                  m_plot.bottom() + m_plot.height());
}

void StripChartPainter::paintGrid()
{
    const QRectF plot = m_plot;
    const QFontMetricsF fm(m_font);
    const QList<double> xTicks = scaleTicks({m_chart.m_view.xMin, m_chart.m_view.xMax}, m_chart.m_xTicks);
    const QList<double> yTicks = scaleTicks({m_yMin, m_yMax}, m_chart.m_yTicks);
    if (m_chart.m_grid != GridStyle::None) {
        QPen grid(m_chart.m_gridColor, 1, penStyleOf(m_chart.m_grid));
        m_p.setPen(grid);
        // Only inner ticks get grid lines; the ends lie on the plot's frame. Every line and label
        // sits i/(n-1) of the way across, by index rather than by tick value.
        for (int i = 1; i + 1 < xTicks.size(); ++i) {
            const double x = plot.left() + plot.width() * i / (xTicks.size() - 1);
            m_p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
        for (int i = 1; i + 1 < yTicks.size(); ++i) {
            const double y = plot.bottom() - plot.height() * i / (yTicks.size() - 1);
            m_p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
    }
    m_p.setPen(m_ink);
    const double tick = m_layout.fontPx * 0.35;
    for (int i = 0; i < yTicks.size(); ++i) {
        const double y = plot.bottom() - plot.height() * i / (yTicks.size() - 1);
        m_p.drawLine(QPointF(plot.left() - tick, y), QPointF(plot.left(), y));
        // Y labels are right-aligned in the strip left of the tick mark and centred on it
        // vertically.
        m_p.drawText(QRectF(0, y - fm.height() / 2, plot.left() - tick - 2, fm.height()),
                     Qt::AlignRight | Qt::AlignVCenter, scaleLabel(yTicks[i], m_chart.m_yDecimals));
    }
    for (int i = 0; i < xTicks.size(); ++i) {
        const double x = plot.left() + plot.width() * i / (xTicks.size() - 1);
        m_p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + tick));
        const QString text = m_chart.xLabel(xTicks[i]);
        // X labels are centred under their tick, in a box 4 pixels wider than the text.
        const double w = fm.horizontalAdvance(text) + 4;
        m_p.drawText(QRectF(x - w / 2, plot.bottom() + tick, w, fm.height()), Qt::AlignCenter, text);
    }
}

void StripChartPainter::paintTraces()
{
    QList<QLineF> segments;
    for (int i = 0; i < StripChart::MaxTraces; ++i) {
        QPolygonF &line = m_lines[i];
        if (line.isEmpty())
            continue;
        for (QPointF &pt : line)
            pt.setY(yPixel(pt.y()));
        // Square caps close the joints between the separate segments.
        m_p.setPen(QPen(m_chart.traceInk(i), m_chart.m_traces[i].width, Qt::SolidLine, Qt::SquareCap));
        // A single point yields no segment from toSegments, so it is drawn as a point.
        if (line.size() == 1) {
            m_p.drawPoint(line.first());
            continue;
        }
        // The tolerance is a quarter of a device pixel.
        toSegments(line, 0.25 / m_density, segments);
        m_p.drawLines(segments);
    }
}

void StripChartPainter::paintCursor()
{
    const QRectF plot = m_plot;
    const StripChart::View &view = m_chart.m_view;
    // The cursor with a dot on each trace's sample under it.
    const double cursorX = m_chart.m_cursorX;
    // The dots sit at each sample's own x, so with sparse data a dot can lie beside the cursor
    // line; samples with NaN y get none.
    if (m_chart.m_cursorShown && cursorX >= view.xMin && cursorX <= view.xMax) {
        const double cx = plot.left() + (cursorX - view.xMin) / (view.xMax - view.xMin) * plot.width();
        m_p.setPen(QPen(m_chart.m_cursorColor, 1));
        m_p.drawLine(QPointF(cx, plot.top()), QPointF(cx, plot.bottom()));
        for (int i = 0; i < StripChart::MaxTraces; ++i) {
            const auto s = m_chart.m_traces[i].visible ? m_chart.sampleAt(i, cursorX) : std::nullopt;
            if (!s || std::isnan(s->y))
                continue;
            const double sx = plot.left() + (s->x - view.xMin) / (view.xMax - view.xMin) * plot.width();
            m_p.setBrush(m_chart.m_traces[i].color);
            m_p.setPen(QPen(m_chart.m_plotBackground, 1));
            m_p.drawEllipse(QPointF(sx, yPixel(s->y)), m_layout.fontPx * 0.3, m_layout.fontPx * 0.3);
        }
    }
    if (m_chart.m_drag == StripChart::Drag::ZoomBox) {
        QColor fill = m_chart.palette().color(QPalette::Highlight);
        fill.setAlpha(50);
        m_p.setPen(QPen(m_chart.palette().color(QPalette::Highlight), 1, Qt::DashLine));
        m_p.setBrush(fill);
        // Normalised so a box dragged in any direction has positive size.
        m_p.drawRect(QRectF(m_chart.m_dragStart, m_chart.m_dragNow).normalized());
    }
}

void StripChartPainter::paintTitles()
{
    const StripChart::Layout &l = m_layout;
    if (!m_chart.m_title.isEmpty()) {
        QFont bold = m_font;
        bold.setBold(true);
        bold.setPixelSize(int(l.fontPx * 1.15));
        m_p.setFont(bold);
        m_p.drawText(l.title, Qt::AlignCenter, m_chart.m_title);
        m_p.setFont(m_font);
    }
    if (!m_chart.m_xTitle.isEmpty())
        m_p.drawText(l.xTitle, Qt::AlignCenter, m_chart.m_xTitle);
    if (!m_chart.m_yTitle.isEmpty()) {
        m_p.save();
        // Turning about the title box's centre and swapping its width and height lays the text
        // bottom to top along the box.
        m_p.translate(l.yTitle.center());
        m_p.rotate(-90);
        m_p.drawText(QRectF(-l.yTitle.height() / 2, -l.yTitle.width() / 2, l.yTitle.height(), l.yTitle.width()),
                     Qt::AlignCenter, m_chart.m_yTitle);
        m_p.restore();
    }
}

void StripChartPainter::paintLegend()
{
    // A sample of each shown trace's line and its name.
    if (!m_chart.m_legend)
        return;
    const StripChart::Layout &l = m_layout;
    const QFontMetricsF fm(m_font);
    const QColor background = m_chart.m_plotBackground;
    QRectF box = l.legend;
    int shown = 0;
    for (const StripChart::Trace &t : m_chart.m_traces)
        shown += t.visible ? 1 : 0;
    const double rowH = fm.height() * 1.3;
    // Height fits the visible traces, with at least one row even when none is shown, plus 0.3 font
    // sizes of padding above and below.
    box.setHeight(rowH * qMax(1, shown) + l.fontPx * 0.6);
    m_p.setPen(QPen(m_ink, 1));
    m_p.setBrush(background);
    m_p.drawRect(box);
    double y = box.top() + l.fontPx * 0.3;
    for (int i = 0; i < StripChart::MaxTraces; ++i) {
        const StripChart::Trace &t = m_chart.m_traces[i];
        if (!t.visible)
            continue;
        m_p.setPen(QPen(m_chart.traceInk(i), qMax<qreal>(2, t.width), Qt::SolidLine, Qt::FlatCap));
        const double mid = y + rowH / 2;
        m_p.drawLine(QPointF(box.left() + 6, mid), QPointF(box.left() + 6 + l.fontPx * 1.8, mid));
        // Dark text on a light background and light text on a dark one.
        m_p.setPen(background.lightness() > 128 ? QColor(0x0f, 0x17, 0x2a) : QColor(0xf8, 0xfa, 0xfc));
        // An unnamed trace is listed by its number counted from 1.
        const QString name = t.name.isEmpty() ? QString::number(i + 1) : t.name;
        const QRectF text(box.left() + 12 + l.fontPx * 1.8, y, box.width() - 16 - l.fontPx * 1.8, rowH);
        m_p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(name, Qt::ElideRight, text.width()));
        y += rowH;
    }
}
