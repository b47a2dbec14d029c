/*
 * Draws a bar of equal segments, lighting the first litSegments() of them from the left or the
 * bottom and showing the rest as faint ghosts. Setters store their value and call update(); only
 * an orientation change also calls updateGeometry(), because both size hints depend on it.
 * paintEvent asks segmentColor() for each segment, so the colour bands follow a segment's place in
 * the bar, not the current percentage.
 */
#include "LedBar.h"

#include <QPainter>
#include <cmath>

LedBar::LedBar(Qt::Orientation orientation, QWidget *parent) : QWidget(parent), m_orientation(orientation) {}

void LedBar::setPercent(double percent)
{
    // NaN is stored as 0 so litSegments never rounds a NaN; other values outside 0..100 are kept
    // as given and only clamped when counted.
    if (std::isnan(percent))
        percent = 0;
    m_percent = percent;
    update();
}

void LedBar::setSegments(int count)
{
    m_segments = qBound(1, count, 200);
    update();
}

int LedBar::litSegments() const
{
    // Rounds to the nearest segment: 42 % of 20 segments is 8.4, so 8 are lit, while 43 % gives
    // 8.6, so 9.
    return int(std::lround(qBound(0.0, m_percent, 100.0) / 100.0 * m_segments));
}

void LedBar::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QColor LedBar::segmentColor(int index) const
{
    if (m_color.isValid())
        return m_color;
    // The band depends on the segment's upper edge as a percentage: with 20 segments index 13 tops
    // out at exactly 70 and keeps the first colour, index 14 reaches 75 and takes the middle one,
    // and index 18 reaches 95 and takes the last.
    const double top = 100.0 * (index + 1) / m_segments;
    if (top > 90)
        return QColor(0xef, 0x44, 0x44);
    if (top > 70)
        return QColor(0xfa, 0xcc, 0x15);
    return QColor(0x22, 0xc5, 0x5e);
}

void LedBar::setOrientation(Qt::Orientation orientation)
{
    m_orientation = orientation;
    updateGeometry();
    update();
}

QSize LedBar::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(240, 26) : QSize(26, 240);
}

QSize LedBar::minimumSizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(m_segments * 3 + 6, 10) : QSize(10, m_segments * 3 + 6);
}

void LedBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(0x02, 0x06, 0x17), 1));
    p.setBrush(QColor(0x11, 0x18, 0x27));
    p.drawRoundedRect(frame, 3, 3);

    const bool horizontal = m_orientation == Qt::Horizontal;
    const double pad = qMax(2.0, qMin(width(), height()) * 0.14);
    const QRectF area = frame.adjusted(pad, pad, -pad, -pad);
    const double length = horizontal ? area.width() : area.height();
    // Each segment gets an equal share of the length, of which 22 % (never under 1 px) is left as
    // the gap. Vertical segments stack upward from the bottom so index 0 stays at the low end.
    const double pitch = length / m_segments;
    const double gap = qMax(1.0, pitch * 0.22);
    const int lit = litSegments();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < m_segments; ++i) {
        QRectF seg = horizontal ? QRectF(area.left() + i * pitch, area.top(), pitch - gap, area.height())
                                : QRectF(area.left(), area.bottom() - (i + 1) * pitch + gap, area.width(), pitch - gap);
        QColor c = segmentColor(i);
        if (!isEnabled())
            c = QColor(0x64, 0x74, 0x8b);
        if (i < lit) {
            QLinearGradient g(seg.topLeft(), horizontal ? seg.bottomLeft() : seg.topRight());
            g.setColorAt(0, c.lighter(140));
            g.setColorAt(0.5, c);
            g.setColorAt(1, c.darker(125));
            p.setBrush(g);
        } else {
            c.setAlphaF(0.16);
            p.setBrush(c);
        }
        p.drawRoundedRect(seg, 1, 1);
    }
}
