#include "StripChart.h"

#include "WmfWriter.h"

#include "ChartDecimation.h"
#include "InstrumentScale.h"

#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QSvgGenerator>
#include <QWheelEvent>
#include <cmath>

namespace {
const QColor kDefaultColors[StripChart::MaxTraces] = {
    QColor(0x25, 0x63, 0xeb), QColor(0x93, 0x33, 0xea), QColor(0x08, 0x91, 0xb2),
    QColor(0xdc, 0x26, 0x26), QColor(0x0f, 0x17, 0x2a), QColor(0x16, 0xa3, 0x4a),
};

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
    SegmentJoiner(QList<QLineF> &out, double tolerance) : m_out(out), m_tolerance(tolerance) {}
    void moveTo(const QPointF &p)
    {
        flush();
        m_start = p;
    }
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
        const double off = length > 0 ? std::abs(ab.x() * ac.y() - ab.y() * ac.x()) / length : 0;
        const QPointF bc = c - m_end;
        if (off <= m_tolerance && ab.x() * bc.x() + ab.y() * bc.y() >= 0) {
            m_end = c; // still on the same straight line
            return;
        }
        m_out.append(QLineF(m_start, m_end));
        m_start = m_end;
        m_end = c;
    }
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
        for (; j < line.size() && line[j].x() == x; ++j) {
            lo = qMin(lo, line[j].y());
            hi = qMax(hi, line[j].y());
        }
        if (i == 0)
            path.moveTo(line[i]);
        else
            path.lineTo(line[i]);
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

StripChart::StripChart(QWidget *parent) : QWidget(parent), m_timeFormat(QStringLiteral("hh:mm:ss"))
{
    for (int i = 0; i < MaxTraces; ++i)
        m_traces[i].color = kDefaultColors[i];
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    m_view = {now, now + 60000, 0, 100};
    m_home = m_view;
    m_frameTimer.setSingleShot(true);
    connect(&m_frameTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
}

// --- traces -----------------------------------------------------------------

void StripChart::setTraceColor(int trace, const QColor &color)
{
    if (!validTrace(trace))
        return;
    m_traces[trace].color = color;
    update();
}

QColor StripChart::traceColor(int trace) const
{
    return validTrace(trace) ? m_traces[trace].color : QColor();
}

void StripChart::setTraceWidth(int trace, qreal width)
{
    if (!validTrace(trace))
        return;
    m_traces[trace].width = qBound<qreal>(0.5, width, 20);
    update();
}

qreal StripChart::traceWidth(int trace) const
{
    return validTrace(trace) ? m_traces[trace].width : 0;
}

void StripChart::setTraceVisible(int trace, bool visible)
{
    if (!validTrace(trace))
        return;
    m_traces[trace].visible = visible;
    update();
}

void StripChart::setTraceDimmed(int trace, bool dimmed)
{
    if (!validTrace(trace) || m_traces[trace].dimmed == dimmed)
        return;
    m_traces[trace].dimmed = dimmed;
    update();
}

bool StripChart::isTraceDimmed(int trace) const
{
    return validTrace(trace) && m_traces[trace].dimmed;
}

QColor StripChart::traceInk(int trace) const
{
    const Trace &t = m_traces[trace];
    if (!t.dimmed && isEnabled())
        return t.color;
    // A hint of the trace's own colour stays, so the traces can still be told apart.
    QColor c = QColor::fromHsv(t.color.hsvHue(), t.color.hsvSaturation() / 5, qMax(120, t.color.value()));
    c.setAlpha(140);
    return c;
}

bool StripChart::isTraceVisible(int trace) const
{
    return validTrace(trace) && m_traces[trace].visible;
}

void StripChart::setTraceName(int trace, const QString &name)
{
    if (!validTrace(trace))
        return;
    m_traces[trace].name = name;
    update();
}

QString StripChart::traceName(int trace) const
{
    return validTrace(trace) ? m_traces[trace].name : QString();
}

void StripChart::setCapacity(qsizetype samples)
{
    for (Trace &t : m_traces)
        t.data.setCapacity(samples);
    update();
}

const TraceBuffer &StripChart::samples(int trace) const
{
    return m_traces[qBound(0, trace, MaxTraces - 1)].data;
}

// --- data -------------------------------------------------------------------

void StripChart::append(int trace, double x, double y)
{
    if (!validTrace(trace) || std::isnan(x))
        return;
    Trace &t = m_traces[trace];
    t.data.append(x, y);
    t.nextIndex = qMax(t.nextIndex, x + 1);
    if (m_mode == ChartMode::Plot && x > m_view.xMax) {
        const double span = m_view.xMax - m_view.xMin;
        m_view.xMax = x;
        m_view.xMin = x - span;
    }
    scheduleRepaint();
}

void StripChart::appendValue(int trace, double y)
{
    if (validTrace(trace))
        append(trace, m_traces[trace].nextIndex, y);
}

void StripChart::clear()
{
    for (Trace &t : m_traces) {
        t.data.clear();
        t.nextIndex = 0;
    }
    m_cursorShown = false;
    update();
}

void StripChart::scheduleRepaint()
{
    // update() would repaint at every pass of the caller's event loop; a
    // poll loop passes thousands of times a second. One frame per screen
    // refresh is all anyone can see.
    if (m_frameTimer.isActive())
        return;
    const qreal hz = screen() && screen()->refreshRate() > 1 ? screen()->refreshRate() : 60;
    m_frameTimer.start(qBound(4, int(1000 / hz), 100));
}

// --- axes and look ----------------------------------------------------------

void StripChart::setXAxis(ChartXAxis kind)
{
    m_xAxis = kind;
    update();
}

void StripChart::setView(double xMin, double xMax)
{
    if (!(xMax > xMin) || !std::isfinite(xMin) || !std::isfinite(xMax))
        return;
    m_view.xMin = xMin;
    m_view.xMax = xMax;
    update();
}

void StripChart::setXRange(double minimum, double maximum)
{
    if (!(maximum > minimum))
        return;
    setView(minimum, maximum);
    m_home.xMin = minimum;
    m_home.xMax = maximum;
}

void StripChart::setXSpan(double span)
{
    if (span > 0)
        setXRange(m_view.xMin, m_view.xMin + span);
}

void StripChart::setYRange(double minimum, double maximum)
{
    if (!(maximum > minimum))
        return;
    m_view.yMin = m_home.yMin = minimum;
    m_view.yMax = m_home.yMax = maximum;
    update();
}

void StripChart::setYAutoScale(bool on, bool adjustMaximum, bool adjustMinimum)
{
    m_autoY = on;
    m_autoMax = adjustMaximum;
    m_autoMin = adjustMinimum;
    update();
}

void StripChart::setXTickCount(int count)
{
    m_xTicks = qBound(2, count, 50);
    update();
}

void StripChart::setYTickCount(int count)
{
    m_yTicks = qBound(2, count, 50);
    update();
}

void StripChart::setXDecimals(int decimals)
{
    m_xDecimals = qBound(0, decimals, 6);
    update();
}

void StripChart::setYDecimals(int decimals)
{
    m_yDecimals = qBound(0, decimals, 6);
    update();
}

void StripChart::setTimeFormat(const QString &format)
{
    m_timeFormat = format;
    update();
}

void StripChart::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void StripChart::setXTitle(const QString &title)
{
    m_xTitle = title;
    update();
}

void StripChart::setYTitle(const QString &title)
{
    m_yTitle = title;
    update();
}

void StripChart::setGridStyle(GridStyle style)
{
    m_grid = style;
    update();
}

void StripChart::setGridColor(const QColor &color)
{
    m_gridColor = color;
    update();
}

void StripChart::setPlotBackground(const QColor &color)
{
    m_plotBackground = color;
    update();
}

void StripChart::setLegendVisible(bool visible)
{
    m_legend = visible;
    update();
}

void StripChart::setLegendWidth(int width)
{
    m_legendWidth = qMax(40, width);
    update();
}

// --- modes and cursor -------------------------------------------------------

void StripChart::setMode(ChartMode mode)
{
    m_mode = mode;
    m_drag = Drag::None;
    m_cursorShown = mode == ChartMode::Cursor;
    update();
}

void StripChart::setCursorColor(const QColor &color)
{
    m_cursorColor = color;
    update();
}

void StripChart::setCursorX(double x)
{
    m_cursorX = x;
    m_cursorShown = true;
    update();
    Q_EMIT cursorMoved(x);
}

std::optional<ChartSample> StripChart::sampleAt(int trace, double x) const
{
    if (!validTrace(trace) || m_traces[trace].data.isEmpty())
        return std::nullopt;
    const TraceBuffer &b = m_traces[trace].data;
    qsizetype i = b.lowerBound(x);
    if (i == b.size() || (i > 0 && x - b.x(i - 1) <= b.x(i) - x))
        --i;
    return ChartSample{i, b.x(i), b.y(i)};
}

std::optional<ChartSample> StripChart::sampleAtPixel(int trace, double pixelX) const
{
    return sampleAt(trace, pixelToX(pixelX));
}

void StripChart::home()
{
    m_view = m_home;
    update();
    Q_EMIT viewChanged();
}

void StripChart::zoomX(double factor, double aboutX)
{
    if (!(factor > 0))
        return;
    setView(aboutX - (aboutX - m_view.xMin) * factor, aboutX + (m_view.xMax - aboutX) * factor);
    Q_EMIT viewChanged();
}

// --- geometry ---------------------------------------------------------------

StripChart::Layout StripChart::layoutFor(const QSizeF &size) const
{
    Layout l;
    l.fontPx = qMax(8, QFontInfo(font()).pixelSize());
    QFont f = font();
    f.setPixelSize(int(l.fontPx));
    const QFontMetricsF fm(f);
    const double pad = l.fontPx * 0.6;
    const double row = fm.height();

    double top = pad;
    if (!m_title.isEmpty()) {
        l.title = QRectF(0, pad * 0.5, size.width(), row * 1.4);
        top = l.title.bottom() + pad * 0.5;
    }
    double left = pad;
    if (!m_yTitle.isEmpty()) {
        l.yTitle = QRectF(left, top, row, 0);
        left += row + pad * 0.5;
    }
    double labelW = 0;
    for (double t : scaleTicks({m_view.yMin, m_view.yMax}, m_yTicks))
        labelW = qMax(labelW, fm.horizontalAdvance(scaleLabel(t, m_yDecimals)));
    labelW = qMax(labelW, fm.horizontalAdvance(QStringLiteral("-000.00")));
    left += labelW + pad * 0.6;

    double right = size.width() - qMax(pad, fm.horizontalAdvance(xLabel(m_view.xMax)) / 2 + 2);
    if (m_legend) {
        const double w = qMin<double>(m_legendWidth, size.width() * 0.3);
        l.legend = QRectF(size.width() - pad - w, top, w, 0);
        right = l.legend.left() - pad;
    }
    double bottom = size.height() - pad * 0.5 - row * 1.2;
    if (!m_xTitle.isEmpty()) {
        l.xTitle = QRectF(left, bottom, right - left, row * 1.2);
        bottom -= row * 1.1;
    }
    bottom -= row * 1.1; // tick labels
    l.plot = QRectF(QPointF(left, top), QPointF(qMax(left + 10, right), qMax(top + 10, bottom)));
    l.yTitle.setBottom(l.plot.bottom());
    l.legend.setHeight(qMin(l.plot.height(), (row * 1.3) * MaxTraces + pad));
    if (m_xTitle.isEmpty())
        l.xTitle = QRectF();
    return l;
}

QRectF StripChart::plotRect() const
{
    return layoutFor(size()).plot;
}

double StripChart::xToPixel(double x) const
{
    const QRectF plot = plotRect();
    return plot.left() + (x - m_view.xMin) / (m_view.xMax - m_view.xMin) * plot.width();
}

double StripChart::pixelToX(double pixelX) const
{
    const QRectF plot = plotRect();
    return m_view.xMin + (pixelX - plot.left()) / plot.width() * (m_view.xMax - m_view.xMin);
}

double StripChart::yToPixel(double y) const
{
    const QRectF plot = plotRect();
    return plot.bottom() - (y - m_shownYMin) / (m_shownYMax - m_shownYMin) * plot.height();
}

QString StripChart::xLabel(double x) const
{
    if (m_xAxis == ChartXAxis::Time)
        return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(x))).toString(m_timeFormat);
    return scaleLabel(x, m_xDecimals);
}

// --- painting ---------------------------------------------------------------

void StripChart::paintEvent(QPaintEvent *)
{
    m_frameTimer.stop(); // this frame shows everything appended so far
    ++m_framesPainted;
    QPainter p(this);
    paintChart(p, size());
}

void StripChart::paintChart(QPainter &p, const QSizeF &size) const
{
    const Layout l = layoutFor(size);
    const QRectF plot = l.plot;
    const QColor ink = palette().color(QPalette::WindowText);
    p.fillRect(QRectF(QPointF(), size), palette().color(QPalette::Window));
    p.fillRect(plot, m_plotBackground);

    // Decimate first: automatic scaling needs the data before the axes.
    // Columns are device pixels, so a 2x screen or a printer page gets its
    // full resolution.
    const double density = qMax(1.0, std::abs(p.deviceTransform().m11()));
    PlotColumns columns;
    columns.xMin = m_view.xMin;
    columns.xMax = m_view.xMax;
    columns.left = plot.left();
    columns.width = plot.width();
    columns.columns = qMax(1, int(std::lround(plot.width() * density)));
    std::array<QPolygonF, MaxTraces> lines;
    double dataMin = qInf();
    double dataMax = -qInf();
    for (int i = 0; i < MaxTraces; ++i) {
        if (!m_traces[i].visible)
            continue;
        lines[i].reserve(4 * columns.columns + 4);
        decimateTrace(m_traces[i].data, columns, lines[i]);
        for (const QPointF &pt : std::as_const(lines[i])) {
            dataMin = qMin(dataMin, pt.y());
            dataMax = qMax(dataMax, pt.y());
        }
    }
    double yMin = m_view.yMin;
    double yMax = m_view.yMax;
    if (m_autoY && dataMin <= dataMax) {
        const double margin = qMax(1e-9, (dataMax - dataMin) * 0.05);
        if (m_autoMin)
            yMin = dataMin - margin;
        if (m_autoMax)
            yMax = dataMax + margin;
        // A fixed end the data has passed gives way, rather than turn the axis over.
        if (!(yMax > yMin)) {
            yMin = qMin(yMin, dataMin - margin);
            yMax = qMax(yMax, dataMax + margin);
        }
    }
    m_shownYMin = yMin;
    m_shownYMax = yMax;
    const double yScale = plot.height() / (yMax - yMin);
    auto yPixel = [&](double y) {
        // Far-off values are pinned a little outside the plot: the clip hides
        // them, and the raster engine never sees absurd coordinates.
        return qBound(plot.top() - plot.height(), plot.bottom() - (y - yMin) * yScale, plot.bottom() + plot.height());
    };

    QFont f = font();
    f.setPixelSize(int(l.fontPx));
    p.setFont(f);
    const QFontMetricsF fm(f);

    // Grid and tick labels.
    const QList<double> xTicks = scaleTicks({m_view.xMin, m_view.xMax}, m_xTicks);
    const QList<double> yTicks = scaleTicks({yMin, yMax}, m_yTicks);
    if (m_grid != GridStyle::None) {
        QPen grid(m_gridColor, 1, penStyleOf(m_grid));
        p.setPen(grid);
        for (int i = 1; i + 1 < xTicks.size(); ++i) {
            const double x = plot.left() + plot.width() * i / (xTicks.size() - 1);
            p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
        for (int i = 1; i + 1 < yTicks.size(); ++i) {
            const double y = plot.bottom() - plot.height() * i / (yTicks.size() - 1);
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
    }
    p.setPen(ink);
    const double tick = l.fontPx * 0.35;
    for (int i = 0; i < yTicks.size(); ++i) {
        const double y = plot.bottom() - plot.height() * i / (yTicks.size() - 1);
        p.drawLine(QPointF(plot.left() - tick, y), QPointF(plot.left(), y));
        p.drawText(QRectF(0, y - fm.height() / 2, plot.left() - tick - 2, fm.height()),
                   Qt::AlignRight | Qt::AlignVCenter, scaleLabel(yTicks[i], m_yDecimals));
    }
    for (int i = 0; i < xTicks.size(); ++i) {
        const double x = plot.left() + plot.width() * i / (xTicks.size() - 1);
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + tick));
        const QString text = xLabel(xTicks[i]);
        const double w = fm.horizontalAdvance(text) + 4;
        p.drawText(QRectF(x - w / 2, plot.bottom() + tick, w, fm.height()), Qt::AlignCenter, text);
    }

    // Traces, clipped to the plot.
    QList<QLineF> segments;
    p.save();
    p.setClipRect(plot);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < MaxTraces; ++i) {
        QPolygonF &line = lines[i];
        if (line.isEmpty())
            continue;
        for (QPointF &pt : line)
            pt.setY(yPixel(pt.y()));
        // Square caps close the joints between the separate segments.
        p.setPen(QPen(traceInk(i), m_traces[i].width, Qt::SolidLine, Qt::SquareCap));
        if (line.size() == 1) {
            p.drawPoint(line.first());
            continue;
        }
        toSegments(line, 0.25 / density, segments);
        p.drawLines(segments);
    }

    // The cursor with a dot on each trace's sample under it.
    if (m_cursorShown && m_cursorX >= m_view.xMin && m_cursorX <= m_view.xMax) {
        const double cx = plot.left() + (m_cursorX - m_view.xMin) / (m_view.xMax - m_view.xMin) * plot.width();
        p.setPen(QPen(m_cursorColor, 1));
        p.drawLine(QPointF(cx, plot.top()), QPointF(cx, plot.bottom()));
        for (int i = 0; i < MaxTraces; ++i) {
            const auto s = m_traces[i].visible ? sampleAt(i, m_cursorX) : std::nullopt;
            if (!s || std::isnan(s->y))
                continue;
            const double sx = plot.left() + (s->x - m_view.xMin) / (m_view.xMax - m_view.xMin) * plot.width();
            p.setBrush(m_traces[i].color);
            p.setPen(QPen(m_plotBackground, 1));
            p.drawEllipse(QPointF(sx, yPixel(s->y)), l.fontPx * 0.3, l.fontPx * 0.3);
        }
    }
    if (m_drag == Drag::ZoomBox) {
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlpha(50);
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DashLine));
        p.setBrush(fill);
        p.drawRect(QRectF(m_dragStart, m_dragNow).normalized());
    }
    p.restore();

    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);

    // Titles.
    if (!m_title.isEmpty()) {
        QFont bold = f;
        bold.setBold(true);
        bold.setPixelSize(int(l.fontPx * 1.15));
        p.setFont(bold);
        p.drawText(l.title, Qt::AlignCenter, m_title);
        p.setFont(f);
    }
    if (!m_xTitle.isEmpty())
        p.drawText(l.xTitle, Qt::AlignCenter, m_xTitle);
    if (!m_yTitle.isEmpty()) {
        p.save();
        p.translate(l.yTitle.center());
        p.rotate(-90);
        p.drawText(QRectF(-l.yTitle.height() / 2, -l.yTitle.width() / 2, l.yTitle.height(), l.yTitle.width()),
                   Qt::AlignCenter, m_yTitle);
        p.restore();
    }

    // Legend: a sample of each shown trace's line and its name.
    if (m_legend) {
        QRectF box = l.legend;
        int shown = 0;
        for (const Trace &t : m_traces)
            shown += t.visible ? 1 : 0;
        const double rowH = fm.height() * 1.3;
        box.setHeight(rowH * qMax(1, shown) + l.fontPx * 0.6);
        p.setPen(QPen(ink, 1));
        p.setBrush(m_plotBackground);
        p.drawRect(box);
        double y = box.top() + l.fontPx * 0.3;
        for (int i = 0; i < MaxTraces; ++i) {
            const Trace &t = m_traces[i];
            if (!t.visible)
                continue;
            p.setPen(QPen(traceInk(i), qMax<qreal>(2, t.width), Qt::SolidLine, Qt::FlatCap));
            const double mid = y + rowH / 2;
            p.drawLine(QPointF(box.left() + 6, mid), QPointF(box.left() + 6 + l.fontPx * 1.8, mid));
            p.setPen(m_plotBackground.lightness() > 128 ? QColor(0x0f, 0x17, 0x2a) : QColor(0xf8, 0xfa, 0xfc));
            const QString name = t.name.isEmpty() ? QString::number(i + 1) : t.name;
            const QRectF text(box.left() + 12 + l.fontPx * 1.8, y, box.width() - 16 - l.fontPx * 1.8, rowH);
            p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(name, Qt::ElideRight, text.width()));
            y += rowH;
        }
    }
}

// --- mouse ------------------------------------------------------------------

void StripChart::mousePressEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    if (!plotRect().contains(pos)) {
        event->ignore();
        return;
    }
    Q_EMIT pressed(event->button());
    m_dragStart = m_dragNow = pos;
    m_dragView = m_view;
    m_dragView.yMin = m_shownYMin;
    m_dragView.yMax = m_shownYMax;
    switch (m_mode) {
    case ChartMode::Cursor:
        if (event->button() == Qt::LeftButton) {
            m_drag = Drag::Cursor;
            setCursorX(pixelToX(pos.x()));
        }
        break;
    case ChartMode::Zoom:
        m_drag = Drag::ZoomBox;
        break;
    case ChartMode::Pan:
        if (event->button() == Qt::LeftButton)
            m_drag = Drag::Pan;
        break;
    case ChartMode::Plot:
        break;
    }
    event->accept();
}

void StripChart::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    const QRectF plot = plotRect();
    switch (m_drag) {
    case Drag::Cursor:
        setCursorX(pixelToX(qBound(plot.left(), pos.x(), plot.right())));
        break;
    case Drag::ZoomBox:
        m_dragNow = QPointF(qBound(plot.left(), pos.x(), plot.right()), qBound(plot.top(), pos.y(), plot.bottom()));
        update();
        break;
    case Drag::Pan: {
        const double dx = (pos.x() - m_dragStart.x()) / plot.width() * (m_dragView.xMax - m_dragView.xMin);
        setView(m_dragView.xMin - dx, m_dragView.xMax - dx);
        Q_EMIT viewChanged();
        break;
    }
    case Drag::None:
        event->ignore();
        return;
    }
    event->accept();
}

void StripChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_drag == Drag::ZoomBox) {
        const QRectF box = QRectF(m_dragStart, m_dragNow).normalized();
        m_drag = Drag::None;
        if (box.width() >= 4) {
            const QRectF plot = plotRect();
            const double x0 = pixelToX(box.left());
            const double x1 = pixelToX(box.right());
            if (!m_autoY && box.height() >= 4) {
                const double perPx = (m_dragView.yMax - m_dragView.yMin) / plot.height();
                m_view.yMin = m_dragView.yMin + (plot.bottom() - box.bottom()) * perPx;
                m_view.yMax = m_dragView.yMin + (plot.bottom() - box.top()) * perPx;
            }
            setView(x0, x1);
            Q_EMIT viewChanged();
        }
        update();
    }
    m_drag = Drag::None;
    event->accept();
}

void StripChart::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_mode == ChartMode::Zoom || m_mode == ChartMode::Pan)
        home();
    event->accept();
}

void StripChart::wheelEvent(QWheelEvent *event)
{
    if (m_mode == ChartMode::Plot || event->angleDelta().y() == 0) {
        event->ignore();
        return;
    }
    zoomX(std::pow(0.8, event->angleDelta().y() / 120.0), pixelToX(event->position().x()));
    event->accept();
}

// --- output -----------------------------------------------------------------

QImage StripChart::toImage(const QSize &size, qreal devicePixelRatio) const
{
    const QSize logical = size.isValid() && !size.isEmpty() ? size : this->size();
    QImage image(logical * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&image);
    paintChart(p, logical);
    p.end();
    return image;
}

bool StripChart::exportPicture(const QString &fileName, const QSize &size) const
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (!QStringList{"svg", "wmf", "jpg", "jpeg", "png", "bmp"}.contains(suffix))
        return false;
    const QSize logical = size.isValid() && !size.isEmpty() ? size : this->size();
    // Written beside the target and renamed over it, so a failure keeps the old file.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!writePicture(&file, suffix, logical)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool StripChart::writePicture(QIODevice *out, const QString &suffix, const QSize &logical) const
{
    if (suffix == QLatin1String("wmf")) {
        WmfPaintDevice metafile(logical);
        QPainter p(&metafile);
        paintChart(p, logical);
        p.end();
        const QByteArray bytes = metafile.data();
        return out->write(bytes) == bytes.size();
    }
    if (suffix == QLatin1String("svg")) {
        QBuffer svg;
        svg.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&svg);
        generator.setSize(logical);
        generator.setViewBox(QRect(QPoint(), logical));
        generator.setTitle(m_title);
        QPainter p(&generator);
        paintChart(p, logical);
        p.end();
        // The generator states the size in millimetres, which readers turn
        // back into pixels at resolutions of their own; pixels are what was drawn.
        QByteArray text = svg.data();
        static const QRegularExpression size(QStringLiteral(R"(<svg([^>]*?) width="[^"]*" height="[^"]*")"));
        text =
            QString::fromUtf8(text)
                .replace(size,
                         QStringLiteral(R"(<svg\1 width="%1" height="%2")").arg(logical.width()).arg(logical.height()))
                .toUtf8();
        return out->write(text) == text.size();
    }
    const QImage image = toImage(logical);
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return image.convertToFormat(QImage::Format_RGB32).save(out, "JPG", 100);
    if (suffix == QLatin1String("png"))
        return image.save(out, "PNG");
    if (suffix == QLatin1String("bmp"))
        return image.convertToFormat(QImage::Format_RGB32).save(out, "BMP");
    return false;
}

void StripChart::copyToClipboard() const
{
    QGuiApplication::clipboard()->setImage(toImage({}, devicePixelRatioF()));
}

void StripChart::renderTo(QPainter &painter, const QRectF &target) const
{
    // A page is laid out as on a 96 dpi screen and scaled up; the
    // decimation then counts the page's own pixels.
    const double scale = painter.device() ? painter.device()->logicalDpiX() / 96.0 : 1.0;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    const QSizeF logical = target.size() / scale;
    painter.setClipRect(QRectF(QPointF(), logical));
    paintChart(painter, logical);
    painter.restore();
}
