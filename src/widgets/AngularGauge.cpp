/*
 * Paints a round dial gauge in layers: bezel, colour zone arcs, major and minor ticks with labels,
 * unit and title, an optional maximum marker, then the needle and hub. Every size derives from the
 * radius r, half the usable side, so the gauge scales with the widget. Every scale position goes
 * through angleForValue.
 */
#include "AngularGauge.h"

#include "InstrumentPainting.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

AngularGauge::AngularGauge(QWidget *parent) : GaugeBase(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

double AngularGauge::angleForValue(double value) const
{
    // Angles are in degrees counter-clockwise from the 3 o'clock direction, the convention drawArc
    // also uses. Subtracting a growing part of the sweep therefore moves clockwise as the value
    // rises.
    return StartAngle - SweepAngle * range().fraction(value);
}

namespace {
QPointF polar(const QPointF &centre, double radius, double degrees)
{
    const double a = qDegreesToRadians(degrees);
    // y is negated because widget y grows downward: radius 10 at 90 degrees lands 10 px above the
    // centre.
    return centre + QPointF(radius * std::cos(a), -radius * std::sin(a));
}
} // namespace

void AngularGauge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const double side = qMin(width(), height()) - 2;
    const QPointF c = QRectF(rect()).center();
    const double r = side / 2;
    drawBezel(p, QRectF(c.x() - r, c.y() - r, side, side), face(), r);

    const double rim = r * 0.86; // outer end of the ticks
    // Colour zones as a band just inside the ticks.
    const double band = r * 0.07;
    // Each zone starts where the previous one ended and is clipped to the maximum. For example,
    // range 0 to 100 with zone ends 60, 80 and 120 gives arcs 0 to 60, 60 to 80 and 80 to 100. A
    // zone ending at or below an earlier end draws nothing.
    double from = minimum();
    for (const ColourZone &z : zones()) {
        const double to = qMin(z.end, maximum());
        if (to > from) {
            const double a0 = angleForValue(from);
            const double a1 = angleForValue(to);
            QPen pen(zoneInk(z.colour), band, Qt::SolidLine, Qt::FlatCap);
            p.setPen(pen);
            const double rr = rim - band / 2;
            // drawArc counts in sixteenths of a degree, hence the factor 16.
            p.drawArc(QRectF(c.x() - rr, c.y() - rr, 2 * rr, 2 * rr), int(a0 * 16), int((a1 - a0) * 16));
        }
        from = qMax(from, to);
    }

    // Ticks: majors long and labelled, minors short.
    const QColor ink = this->ink();
    const QList<double> ticks = scaleTicks(range(), majorTicks());
    p.setPen(QPen(ink, qMax(1.0, r * 0.018), Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < ticks.size(); ++i) {
        const double a = angleForValue(ticks[i]);
        p.drawLine(polar(c, rim, a), polar(c, rim - r * 0.13, a));
        if (i + 1 < ticks.size()) {
            p.save();
            p.setPen(QPen(ink, qMax(0.8, r * 0.009)));
            for (int m = 1; m <= minorTicks(); ++m) {
                // Minors split each major interval evenly: majors 0 and 10 with 4 minors give 2,
                // 4, 6 and 8.
                const double v = ticks[i] + (ticks[i + 1] - ticks[i]) * m / (minorTicks() + 1);
                const double am = angleForValue(v);
                p.drawLine(polar(c, rim, am), polar(c, rim - r * 0.07, am));
            }
            p.restore();
        }
    }
    QFont f = font();
    f.setPixelSize(qMax(7, int(r * 0.12)));
    p.setFont(f);
    p.setPen(ink);
    const QStringList labels = tickLabels();
    for (int i = 0; i < ticks.size(); ++i) {
        const QPointF at = polar(c, rim - r * 0.27, angleForValue(ticks[i]));
        p.drawText(QRectF(at.x() - r * 0.3, at.y() - r * 0.1, r * 0.6, r * 0.2), Qt::AlignCenter, labels[i]);
    }

    // Unit under the hub, title in the opening at the bottom of the scale.
    f.setPixelSize(qMax(7, int(r * 0.13)));
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(c.x() - r * 0.5, c.y() + r * 0.32, r, r * 0.2), Qt::AlignCenter, unit());
    if (!title().isEmpty()) {
        f.setBold(false);
        f.setPixelSize(qMax(8, int(r * 0.095)));
        p.setFont(f);
        p.drawText(QRectF(c.x() - r * 0.5, c.y() + r * 0.56, r, r * 0.16), Qt::AlignCenter, title());
    }

    // The marker is skipped while the recorded maximum is not above the scale minimum.
    if (isMaxPointerVisible() && maxPointer() > minimum()) {
        const double a = angleForValue(maxPointer());
        drawMaxMarker(p, polar(c, rim + r * 0.015, a), polar(c, rim - r * 0.15, a), r * 0.05);
    }

    // Needle and hub come last so they lie over everything else.
    drawNeedle(p, c, angleForValue(value()), r * 0.78, r * 0.045, needleColour());
    drawHub(p, c, r * 0.09);
}
