/*
 * Draws a straight bar gauge on GaugeBase's range, value, ticks, zones, unit and maximum pointer.
 * layout() derives every rectangle and the font size from the widget size and the widest tick
 * label. trackRect() and positionForValue() are built on layout(), so a position worked out by a
 * caller matches what paintEvent draws. paintEvent paints in layers: frame, recessed track, value
 * bar, zone band beside the track, ticks and labels beyond the band, unit and title, and last the
 * maximum pointer across the track.
 */
#include "LinearGauge.h"

#include "InstrumentPainting.h"

#include <QFontMetricsF>
#include <QPainter>

LinearGauge::LinearGauge(Qt::Orientation orientation, QWidget *parent) : GaugeBase(parent), m_orientation(orientation)
{}

void LinearGauge::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    updateGeometry();
    update();
}

QSize LinearGauge::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(320, 110) : QSize(120, 300);
}

QSize LinearGauge::minimumSizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(120, 60) : QSize(60, 120);
}

LinearGauge::Layout LinearGauge::layout() const
{
    Layout l;
    const double frame = qMax(4.0, qMin(width(), height()) * 0.05);
    l.inner = QRectF(rect()).adjusted(frame, frame, -frame, -frame);
    const bool horizontal = m_orientation == Qt::Horizontal;
    // The margin is 5 % of the shorter side but at least 4 px. For 320×110 it is 5.5 px, leaving
    // an inner height of 99, so fontPx = 99 × 0.13 ≈ 12.9, inside the 8 to 14 bounds. The font
    // then uses 12 px after truncation.
    l.fontPx = qBound(8.0, (horizontal ? l.inner.height() : l.inner.width()) * (horizontal ? 0.13 : 0.12), 14.0);
    QFont f = font();
    f.setPixelSize(int(l.fontPx));
    const QFontMetricsF fm(f);
    double labelW = 0;
    for (const QString &s : tickLabels())
        labelW = qMax(labelW, fm.horizontalAdvance(s));
    const double row = fm.height() * 1.2;
    const double pad = l.fontPx * 0.4;
    if (horizontal) {
        l.title = QRectF(l.inner.left() + pad, l.inner.top() + pad * 0.5, l.inner.width() * 0.65, row);
        l.unit = QRectF(l.inner.right() - pad - l.inner.width() * 0.3, l.inner.top() + pad * 0.5, l.inner.width() * 0.3,
                        row);
        // Horizontal: the title and unit share the top row, and the track is inset by half a label
        // plus padding at each end. The zone band sits 2 px below the track, and paintEvent hangs
        // the ticks and labels below the band.
        const double half = labelW / 2 + pad;
        const double h = qBound(6.0, l.inner.height() * 0.26, l.fontPx * 2.5);
        l.track = QRectF(l.inner.left() + half, l.title.bottom() + pad * 0.5, l.inner.width() - 2 * half, h);
        l.band = QRectF(l.track.left(), l.track.bottom() + 2, l.track.width(), qMax(3.0, l.inner.height() * 0.06));
    } else {
        l.title = QRectF(l.inner.left() + pad, l.inner.top() + pad * 0.5, l.inner.width() - 2 * pad, row);
        l.unit = QRectF(l.inner.left() + pad, l.inner.bottom() - row - pad * 0.5, l.inner.width() - 2 * pad, row);
        // Vertical: the track runs between the title and unit rows, with half a text line spare at
        // each end for the centred end labels. Track and labels are centred together where the
        // width allows, but the track never starts nearer the left edge than two pads.
        const double half = fm.height() / 2 + pad * 0.5;
        const double w = qBound(6.0, l.inner.width() * 0.2, l.fontPx * 2.5);
        const double left = l.inner.left() + qMax(pad * 2, (l.inner.width() - w - labelW - 4 * pad) / 2);
        l.track = QRectF(left, l.title.bottom() + half, w, l.unit.top() - half - l.title.bottom() - half);
        l.band = QRectF(l.track.right() + 2, l.track.top(), qMax(3.0, l.inner.width() * 0.05), l.track.height());
    }
    return l;
}

QRectF LinearGauge::trackRect() const
{
    // Recomputes the layout on each call, so it always matches the current size and tick labels.
    return layout().track;
}

double LinearGauge::positionForValue(double value) const
{
    const QRectF t = trackRect();
    const double f = range().fraction(value);
    // Horizontal values grow rightwards from the track's left edge. Vertical values grow upwards,
    // so the fraction is taken off the bottom.
    return m_orientation == Qt::Horizontal ? t.left() + f * t.width() : t.bottom() - f * t.height();
}

void LinearGauge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Layout l = layout();
    const bool horizontal = m_orientation == Qt::Horizontal;
    drawFrame(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), face());

    // Span of [a, b] along the track as a rectangle across `across`.
    auto spanRect = [&](double a, double b, const QRectF &across) {
        const double pa = positionForValue(a);
        const double pb = positionForValue(b);
        // qMin/qMax order the two ends, so a span whose value lies below its origin still gives a
        // rectangle of positive size.
        return horizontal ? QRectF(QPointF(qMin(pa, pb), across.top()), QPointF(qMax(pa, pb), across.bottom()))
                          : QRectF(QPointF(across.left(), qMin(pa, pb)), QPointF(across.right(), qMax(pa, pb)));
    };

    // Recessed track, then the bar from zero (or the nearer end) to the value.
    p.setPen(QPen(QColor(0, 0, 0, 110), 1));
    p.setBrush(face().darker(125));
    p.drawRoundedRect(l.track, 2, 2);
    // The bar grows from zero when zero is inside the range, otherwise from the range end nearest
    // zero. With range 20..80 it starts at 20; with −50..−10 it starts at −10.
    const double origin = range().clamp(0);
    // The colour comes from the zone holding the clamped value. An invalid colour means no zone
    // applies and the fixed fallback is used; the disabled palette colour overrides both.
    QColor bar = zoneColourAt(range().clamp(value()));
    if (!bar.isValid())
        bar = QColor(0x25, 0x63, 0xeb);
    if (!isEnabled())
        bar = palette().color(QPalette::Disabled, QPalette::Text);
    const QRectF fill = spanRect(origin, value(), l.track.adjusted(1.5, 1.5, -1.5, -1.5));
    QLinearGradient g(horizontal ? fill.topLeft() : fill.topLeft(), horizontal ? fill.bottomLeft() : fill.topRight());
    g.setColorAt(0, bar.lighter(135));
    g.setColorAt(0.5, bar);
    g.setColorAt(1, bar.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(fill);

    // Zones are walked in order. Each is drawn from where the previous one ended up to its own
    // end, capped at the maximum. A zone ending at or before an earlier one draws nothing, and
    // from never moves backwards.
    double from = minimum();
    for (const ColourZone &z : zones()) {
        const double to = qMin(z.end, maximum());
        if (to > from) {
            p.setBrush(zoneInk(z.colour));
            p.drawRect(spanRect(from, to, l.band));
        }
        from = qMax(from, to);
    }

    // Ticks beyond the zone band, labels beyond the ticks.
    const QColor ink = this->ink();
    // labels[i] is read for every ticks[i], so tickLabels() must give one label per tick that
    // scaleTicks returns for the same range and count.
    const QList<double> ticks = scaleTicks(range(), majorTicks());
    const QStringList labels = tickLabels();
    const double major = l.fontPx * 0.6;
    const double minor = l.fontPx * 0.35;
    auto tick = [&](double v, double len) {
        const double pos = positionForValue(v);
        if (horizontal)
            p.drawLine(QPointF(pos, l.band.bottom() + 1), QPointF(pos, l.band.bottom() + 1 + len));
        else
            p.drawLine(QPointF(l.band.right() + 1, pos), QPointF(l.band.right() + 1 + len, pos));
    };
    p.setPen(QPen(ink, qMax(1.0, l.fontPx * 0.1)));
    for (int i = 0; i < ticks.size(); ++i) {
        tick(ticks[i], major);
        // Minor ticks split each gap between neighbouring majors into minorTicks()+1 equal parts;
        // none are drawn after the last major. With majors at 0 and 10 and 4 minors, they fall at
        // 2, 4, 6 and 8.
        for (int m = 1; i + 1 < ticks.size() && m <= minorTicks(); ++m)
            tick(ticks[i] + (ticks[i + 1] - ticks[i]) * m / (minorTicks() + 1), minor);
    }
    QFont f = font();
    f.setPixelSize(int(l.fontPx));
    p.setFont(f);
    const QFontMetricsF fm(f);
    for (int i = 0; i < ticks.size(); ++i) {
        const double pos = positionForValue(ticks[i]);
        const double w = fm.horizontalAdvance(labels[i]);
        if (horizontal)
            p.drawText(QRectF(pos - w / 2 - 2, l.band.bottom() + major + 2, w + 4, fm.height()), Qt::AlignCenter,
                       labels[i]);
        else
            p.drawText(QRectF(l.band.right() + major + 4, pos - fm.height() / 2, w + 4, fm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, labels[i]);
    }
    // The unit is drawn bold, then the font goes back to normal for the title.
    f.setBold(true);
    p.setFont(f);
    p.drawText(l.unit, (horizontal ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter, unit());
    f.setBold(false);
    p.setFont(f);
    p.drawText(l.title, (horizontal ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, title());

    // The pointer is skipped while the recorded maximum is at or below the minimum, so a maximum
    // that was never raised draws nothing.
    if (isMaxPointerVisible() && maxPointer() > minimum()) {
        const double pos = positionForValue(maxPointer());
        // A line across the track with a notch pointing at it from the outer edge.
        const double s = qMin(l.fontPx * 0.35, (horizontal ? l.track.height() : l.track.width()) * 0.3);
        p.setPen(QPen(QColor(0xf9, 0x73, 0x16), qMax(1.5, l.fontPx * 0.15)));
        if (horizontal) {
            p.drawLine(QPointF(pos, l.track.top()), QPointF(pos, l.track.bottom()));
            drawMaxMarker(p, QPointF(pos, l.track.top() + 2 * s), QPointF(pos, l.track.top() - 10), s);
        } else {
            p.drawLine(QPointF(l.track.left(), pos), QPointF(l.track.right(), pos));
            drawMaxMarker(p, QPointF(l.track.left() + 2 * s, pos), QPointF(l.track.left() - 10, pos), s);
        }
    }
}
