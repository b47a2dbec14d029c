/*
 * Keeps up to MaxTraces sample series with their look, an x/y view with a home view to return to,
 * and a mouse mode. Drawing goes through StripChartPainter, which serves the widget, images,
 * picture files and printed pages alike. Data arrives through append or appendValue, which only
 * schedule a repaint on a single-shot timer, so a fast producer costs at most one frame per screen
 * refresh. The mouse handlers change m_view to pan and zoom or move the cursor. layoutFor supplies
 * the plot rectangle that every pixel/value conversion uses.
 */
#include "StripChart.h"
#include "StripChartPainter.h"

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

} // namespace

StripChart::StripChart(QWidget *parent) : QWidget(parent), m_timeFormat(QStringLiteral("hh:mm:ss"))
{
    // Traces take their colours from kDefaultColors in index order.
    for (int i = 0; i < MaxTraces; ++i)
        m_traces[i].color = kDefaultColors[i];
    // The first view covers one minute from now on a millisecond x axis, with 0..100 in y; home
    // starts as the same view.
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    m_view = {now, now + 60000, 0, 100};
    m_home = m_view;
    m_frameTimer.setSingleShot(true);
    // A timeout only calls update(). paintEvent stops the timer, so at most one frame is ever
    // pending.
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
    // Expects a valid trace index, which is not checked here. A dimmed or disabled trace keeps its
    // hue, with a fifth of the saturation, a value of at least 120 and alpha 140.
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
    // Out-of-range indices are clamped: −1 returns trace 0's buffer and a large index returns the
    // last trace's, so a valid buffer always comes back.
    return m_traces[qBound(0, trace, MaxTraces - 1)].data;
}

// --- data -------------------------------------------------------------------

void StripChart::append(int trace, double x, double y)
{
    // Samples with a NaN x are dropped; y is stored as given.
    if (!validTrace(trace) || std::isnan(x))
        return;
    Trace &t = m_traces[trace];
    t.data.append(x, y);
    // nextIndex stays one past the largest x seen, so appendValue after append(t, 5, y) uses x =
    // 6, and an older x never moves it back.
    t.nextIndex = qMax(t.nextIndex, x + 1);
    // In Plot mode a sample past the right edge scrolls the view and keeps its width: a view of
    // 0..100 and x = 130 becomes 30..130. Other modes leave the view where the user put it.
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
        // Indices restart at 0 and the cursor is hidden; the view and home stay as they were.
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
    // With no screen, or a reported rate of 1 Hz or less, 60 Hz is assumed. The interval is
    // bounded to 4..100 ms, so 60 Hz gives 16 ms and 144 Hz gives 6 ms.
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
    // Equal, reversed or non-finite limits are ignored. No viewChanged is emitted here; the
    // callers that change the view for the user emit it themselves.
    if (!(xMax > xMin) || !std::isfinite(xMin) || !std::isfinite(xMax))
        return;
    m_view.xMin = xMin;
    m_view.xMax = xMax;
    update();
}

void StripChart::setXRange(double minimum, double maximum)
{
    // Sets both the view and home, so home() returns to this range.
    if (!(maximum > minimum))
        return;
    setView(minimum, maximum);
    m_home.xMin = minimum;
    m_home.xMax = maximum;
}

void StripChart::setXSpan(double span)
{
    // Keeps the current left edge, and home takes the new span too.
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
    // Entering Cursor mode shows the cursor and any other mode hides it; a drag in progress is
    // abandoned.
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
    // Emitted on every call, even when x is unchanged.
    Q_EMIT cursorMoved(x);
}

std::optional<ChartSample> StripChart::sampleAt(int trace, double x) const
{
    if (!validTrace(trace) || m_traces[trace].data.isEmpty())
        return std::nullopt;
    const TraceBuffer &b = m_traces[trace].data;
    // Steps back to i−1 when i is past the end or when the sample before it is no farther from x,
    // so ties go to the earlier sample. If lowerBound gives 1 for x = 15 between samples at 10 and
    // 20, both are 5 away and index 0 is chosen.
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
    // Restores the x and y limits together and emits viewChanged, which setView does not.
    m_view = m_home;
    update();
    Q_EMIT viewChanged();
}

void StripChart::zoomX(double factor, double aboutX)
{
    if (!(factor > 0))
        return;
    // Keeps aboutX at the same spot on screen: factor 0.5 about 50 in a view of 0..100 gives
    // 25..75.
    setView(aboutX - (aboutX - m_view.xMin) * factor, aboutX + (m_view.xMax - aboutX) * factor);
    Q_EMIT viewChanged();
}

// --- geometry ---------------------------------------------------------------

StripChart::Layout StripChart::layoutFor(const QSizeF &size) const
{
    Layout l;
    // Lays the chart out from the font size: a title row, a y-title column, a y tick-label column,
    // the plot, a legend column on the right, and tick-label and x-title rows at the bottom.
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
    // The label column is at least as wide as "-000.00", so the plot edge holds still while the
    // labels stay within that width.
    labelW = qMax(labelW, fm.horizontalAdvance(QStringLiteral("-000.00")));
    left += labelW + pad * 0.6;

    // The right margin leaves room for half of the last x label, which is centred on the plot's
    // right edge.
    double right = size.width() - qMax(pad, fm.horizontalAdvance(xLabel(m_view.xMax)) / 2 + 2);
    if (m_legend) {
        // The legend takes its set width but never more than 30 % of the chart.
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
    // The plot keeps at least 10 px each way, even when the margins leave less room than that.
    l.plot = QRectF(QPointF(left, top), QPointF(qMax(left + 10, right), qMax(top + 10, bottom)));
    l.yTitle.setBottom(l.plot.bottom());
    // The legend is one 1.3-row line per possible trace plus padding, cut to the plot's height.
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
    // Linear in the x view; pixelToX is its inverse, so pixelToX(xToPixel(x)) gives x back.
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
    // y maps through m_shownYMin and m_shownYMax rather than m_view's y limits, so it follows the
    // y range that is actually shown.
    return plot.bottom() - (y - m_shownYMin) / (m_shownYMax - m_shownYMin) * plot.height();
}

QString StripChart::xLabel(double x) const
{
    // On a Time axis x is milliseconds since the epoch, rounded to whole milliseconds and
    // formatted with m_timeFormat.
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
    StripChartPainter(*this, p, size()).paint();
}

// --- mouse ------------------------------------------------------------------

void StripChart::mousePressEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    // Presses outside the plot are ignored, so they reach the parent widget.
    if (!plotRect().contains(pos)) {
        event->ignore();
        return;
    }
    Q_EMIT pressed(event->button());
    m_dragStart = m_dragNow = pos;
    m_dragView = m_view;
    // The drag keeps the y range shown at the press, so a zoom box is measured against what the
    // user saw, even when y auto-scales.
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
        // Any button starts a zoom box; the cursor and pan respond only to the left button.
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
        // The shift is measured from the press against the view saved then, so errors do not add
        // up over many moves. With a 500 px plot showing 60 000 ms, dragging 50 px right gives dx
        // = 6000 and shows data from 6 s earlier.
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
        // Boxes under 4 px wide count as clicks and change nothing. y is zoomed only when it does
        // not auto-scale and the box is at least 4 px tall, measured up from the plot bottom in
        // the y range saved at the press.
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
    // A double-click returns home only in Zoom and Pan modes.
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
    // One wheel notch up (120 units) multiplies the span by 0.8 and one notch down by 1.25, about
    // the x under the pointer.
    zoomX(std::pow(0.8, event->angleDelta().y() / 120.0), pixelToX(event->position().x()));
    event->accept();
}

// --- output -----------------------------------------------------------------

QImage StripChart::toImage(const QSize &size, qreal devicePixelRatio) const
{
    // An invalid or empty size means the widget's own size. The image has size × devicePixelRatio
    // physical pixels.
    const QSize logical = size.isValid() && !size.isEmpty() ? size : this->size();
    QImage image(logical * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&image);
    StripChartPainter(*this, p, logical).paint();
    p.end();
    return image;
}

bool StripChart::exportPicture(const QString &fileName, const QSize &size) const
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // An unknown suffix fails before any file is opened.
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
        StripChartPainter(*this, p, logical).paint();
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
        StripChartPainter(*this, p, logical).paint();
        p.end();
        // The generator states the size in millimetres, which readers turn
        // back into pixels at resolutions of their own; pixels are what was drawn.
        QByteArray text = svg.data();
        // Rewrites the root element's width and height to the logical size in pixels and keeps its
        // other attributes.
        static const QRegularExpression size(QStringLiteral(R"(<svg([^>]*?) width="[^"]*" height="[^"]*")"));
        text =
            QString::fromUtf8(text)
                .replace(size,
                         QStringLiteral(R"(<svg\1 width="%1" height="%2")").arg(logical.width()).arg(logical.height()))
                .toUtf8();
        return out->write(text) == text.size();
    }
    const QImage image = toImage(logical);
    // JPG and BMP are written from an RGB32 copy without alpha, and JPG at quality 100.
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
    // Uses the widget's size at the screen's pixel ratio.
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
    // Example: a 600 dpi printer gives a scale of 6.25, so a target 6250 device pixels wide is
    // laid out as a 1000 px chart.
    const QSizeF logical = target.size() / scale;
    painter.setClipRect(QRectF(QPointF(), logical));
    StripChartPainter(*this, painter, logical).paint();
    painter.restore();
}
