/*
 * Draws a tape of scale values that slides under a fixed central index. xForScaleValue is the one
 * mapping: the clamped value sits at the tape's centre, and one span of units covers the tape's
 * width. paintEvent clips to the tape to draw its shading, the hatching past the range ends, the
 * ticks and labels and the zone band. It then restores the clip to draw the index and the read-out
 * box above the tape, which tapeRect keeps clear by starting the tape 36 % of the way down the
 * inner frame.
 */
#include "SlidingScale.h"

#include "InstrumentPainting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

SlidingScale::SlidingScale(QWidget *parent) : GaugeBase(parent) {}

void SlidingScale::setSpan(double span)
{
    // A non-positive or non-finite span is ignored, keeping the previous one; the repaint is
    // requested either way.
    if (span > 0 && std::isfinite(span))
        m_span = span;
    update();
}

void SlidingScale::setMajorStep(double step)
{
    m_step = step > 0 ? step : 0;
    update();
}

double SlidingScale::majorStep() const
{
    // A step of 0 means automatic, taken from niceStep with the span and a count of 4.
    return m_step > 0 ? m_step : niceStep(m_span, 4);
}

QRectF SlidingScale::tapeRect() const
{
    const double frame = qMax(4.0, qMin(width(), height()) * 0.05);
    const QRectF inner = QRectF(rect()).adjusted(frame, frame, -frame, -frame);
    const double readout = inner.height() * 0.36;
    return QRectF(inner.left() + 2, inner.top() + readout + 2, inner.width() - 4, inner.height() - readout - 4);
}

double SlidingScale::xForScaleValue(double scaleValue) const
{
    const QRectF tape = tapeRect();
    // Example: with a tape 200 px wide, a span of 100 and a value of 50, the scale value 100 lands
    // at centre + 100 px, the right edge, and 0 at the left edge. Values outside the range still
    // map linearly, which is how the hatched ends are found.
    return tape.center().x() + (scaleValue - range().clamp(value())) / m_span * tape.width();
}

void SlidingScale::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor face = this->face();
    const QColor ink = this->ink();
    drawFrame(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), face);
    const QRectF tape = tapeRect();
    const double fontPx = qBound(8.0, tape.height() * 0.24, 18.0);

    // The tape: lit inside the range, hatched beyond its ends.
    p.save();
    p.setClipRect(tape);
    p.setPen(Qt::NoPen);
    p.setBrush(face.darker(104));
    p.drawRect(tape);
    const double left = xForScaleValue(range().minimum);
    const double right = xForScaleValue(range().maximum);
    p.setBrush(QBrush(ink, Qt::BDiagPattern));
    if (left > tape.left())
        p.drawRect(QRectF(QPointF(tape.left(), tape.top()), QPointF(left, tape.bottom())));
    if (right < tape.right())
        p.drawRect(QRectF(QPointF(right, tape.top()), QPointF(tape.right(), tape.bottom())));

    // Only the ticks in view, counted from a whole multiple of the step.
    const double step = majorStep();
    // Only the part of the range within half a span of the value gets ticks, so beyond the range
    // ends there are no labels, only hatching.
    const double shownLo = qMax(range().minimum, range().clamp(value()) - m_span / 2);
    const double shownHi = qMin(range().maximum, range().clamp(value()) + m_span / 2);
    QFont f = font();
    f.setPixelSize(int(fontPx));
    p.setFont(f);
    const QFontMetricsF fm(f);
    const double major = tape.height() * 0.3;
    const double minor = tape.height() * 0.16;
    // Ticks sit at whole multiples k × step, with 1e-9 of slack so rounding in shownLo/step does
    // not lose a tick lying on the edge. The loop starts one step early so the minor ticks before
    // the first shown major are drawn. It draws nothing when 1000 or more steps would be in view.
    const qint64 first = qint64(std::ceil(shownLo / step - 1e-9));
    const qint64 last = qint64(std::floor(shownHi / step + 1e-9));
    for (qint64 k = first - 1; k <= last && last - first < 1000; ++k) {
        const double v = k * step;
        p.setPen(QPen(ink, qMax(1.0, fontPx * 0.1)));
        // Majors are drawn only inside the range, with the same slack. Minors are tested one by
        // one, because a major just below the minimum can still have minors inside the range.
        if (v >= range().minimum - 1e-9 && v <= range().maximum + 1e-9) {
            const double x = xForScaleValue(v);
            p.drawLine(QPointF(x, tape.top()), QPointF(x, tape.top() + major));
            const QString label = scaleLabel(v, decimals());
            const double w = fm.horizontalAdvance(label);
            p.drawText(QRectF(x - w / 2 - 2, tape.top() + major, w + 4, tape.bottom() - tape.top() - major),
                       Qt::AlignCenter, label);
        }
        p.setPen(QPen(ink, qMax(0.8, fontPx * 0.06)));
        for (int m = 1; m <= minorTicks(); ++m) {
            const double vm = v + step * m / (minorTicks() + 1);
            if (vm < range().minimum || vm > range().maximum)
                continue;
            const double x = xForScaleValue(vm);
            p.drawLine(QPointF(x, tape.top()), QPointF(x, tape.top() + minor));
        }
    }
    // Colour zones as a band along the lower edge.
    p.setPen(Qt::NoPen);
    // Each zone runs from the previous zone's end to its own end, capped at the maximum; a zone
    // ending before an earlier one adds nothing.
    double from = range().minimum;
    const double band = qMax(2.0, tape.height() * 0.07);
    for (const ColourZone &z : zones()) {
        const double to = qMin(z.end, range().maximum);
        if (to > from) {
            p.setBrush(zoneInk(z.colour));
            p.drawRect(QRectF(QPointF(xForScaleValue(from), tape.bottom() - band),
                              QPointF(xForScaleValue(to), tape.bottom())));
        }
        from = qMax(from, to);
    }
    // Shade towards the edges, as a tape curving away over a drum.
    QLinearGradient drum(tape.topLeft(), tape.topRight());
    drum.setColorAt(0, QColor(0, 0, 0, 90));
    drum.setColorAt(0.18, QColor(0, 0, 0, 0));
    drum.setColorAt(0.82, QColor(0, 0, 0, 0));
    drum.setColorAt(1, QColor(0, 0, 0, 90));
    p.setPen(Qt::NoPen);
    p.setBrush(drum);
    p.drawRect(tape);
    p.restore();

    // The fixed index and the read-out window above it.
    const QColor index = isEnabled() ? QColor(0xdc, 0x26, 0x26) : ink;
    const double cx = tape.center().x();
    p.setPen(QPen(index, qMax(1.5, fontPx * 0.16)));
    p.drawLine(QPointF(cx, tape.top()), QPointF(cx, tape.bottom()));
    const double s = fontPx * 0.45;
    p.setPen(Qt::NoPen);
    p.setBrush(index);
    p.drawPolygon(QPolygonF({QPointF(cx - s, tape.top()), QPointF(cx + s, tape.top()), QPointF(cx, tape.top() + s)}));

    QFont big = f;
    // The read-out font is half the height above the tape, kept between 9 and 26 px.
    big.setPixelSize(int(qBound(9.0, (tape.top() - rect().top()) * 0.5, 26.0)));
    big.setBold(true);
    // The read-out shows value() as given, while the tape is placed by the clamped value. An
    // out-of-range value is therefore read out in full while the tape stops at the range end.
    const QString text =
        scaleLabel(value(), decimals()) + (unit().isEmpty() ? QString() : QStringLiteral(" ") + unit());
    const QFontMetricsF bm(big);
    // The box is as wide as the text plus one line height, which leaves half a line of margin on
    // each side.
    const double w = bm.horizontalAdvance(text) + bm.height();
    const double frame = qMax(4.0, qMin(width(), height()) * 0.05);
    const QRectF box(cx - w / 2, frame + 3, w, tape.top() - frame - 7);
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.setBrush(QColor(0x0f, 0x17, 0x2a));
    p.drawRoundedRect(box, 3, 3);
    p.setFont(big);
    p.setPen(isEnabled() ? QColor(0xf8, 0xfa, 0xfc) : QColor(0x94, 0xa3, 0xb8));
    p.drawText(box, Qt::AlignCenter, text);
}
