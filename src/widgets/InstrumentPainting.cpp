/*
 * Stateless painting helpers: each saves the painter, draws with its own pens, brushes and
 * gradients, and restores it, so callers can use them in any order within a paint event without
 * their own settings changing. Ring widths, pen widths and shadow offsets are derived from the
 * given radius, rectangle or width, so the pieces scale with the widget.
 */
#include "InstrumentPainting.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

void drawBezel(QPainter &p, const QRectF &outer, const QColor &face, double radius)
{
    p.save();
    QLinearGradient metal(outer.topLeft(), outer.bottomRight());
    metal.setColorAt(0, QColor(0xe2, 0xe8, 0xf0));
    metal.setColorAt(0.5, QColor(0x64, 0x74, 0x8b));
    metal.setColorAt(1, QColor(0x1e, 0x29, 0x3b));
    p.setPen(QPen(QColor(0x0f, 0x17, 0x2a), qMax(1.0, radius * 0.01)));
    p.setBrush(metal);
    p.drawEllipse(outer);
    // The metal ring is 6% of the radius, so for a radius of 100 the face starts 6 pixels inside
    // the outer edge.
    const double ring = radius * 0.06;
    const QRectF inner = outer.adjusted(ring, ring, -ring, -ring);
    // The glass highlight sits a quarter of the face's height above its middle, lighter there and
    // darker towards the rim.
    QRadialGradient glass(inner.center() - QPointF(0, inner.height() * 0.25), inner.width() * 0.75);
    glass.setColorAt(0, face.lighter(106));
    glass.setColorAt(1, face.darker(108));
    p.setPen(QPen(QColor(0, 0, 0, 90), qMax(1.0, radius * 0.012)));
    p.setBrush(glass);
    p.drawEllipse(inner);
    p.restore();
}

void drawFrame(QPainter &p, const QRectF &outer, const QColor &face)
{
    p.save();
    // Corner radius is 8% of the shorter side plus 2: 18 for a 200 pixel side.
    const double radius = qMin(outer.width(), outer.height()) * 0.08 + 2;
    QLinearGradient metal(outer.topLeft(), outer.bottomLeft());
    metal.setColorAt(0, QColor(0xcb, 0xd5, 0xe1));
    metal.setColorAt(1, QColor(0x47, 0x55, 0x69));
    p.setPen(QPen(QColor(0x0f, 0x17, 0x2a), 1));
    p.setBrush(metal);
    p.drawRoundedRect(outer, radius, radius);
    // The ring is 4% of the shorter side but at least 3 pixels; the inner corners use 0.6 of the
    // outer radius.
    const double ring = qMax(3.0, qMin(outer.width(), outer.height()) * 0.04);
    const QRectF inner = outer.adjusted(ring, ring, -ring, -ring);
    QLinearGradient glass(inner.topLeft(), inner.bottomLeft());
    glass.setColorAt(0, face.lighter(104));
    glass.setColorAt(1, face.darker(106));
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.setBrush(glass);
    p.drawRoundedRect(inner, radius * 0.6, radius * 0.6);
    p.restore();
}

void drawNeedle(QPainter &p, const QPointF &centre, double angle, double length, double width, const QColor &colour)
{
    p.save();
    p.translate(centre);
    // Qt's rotate turns positive angles clockwise on screen, so the counter-clockwise angle is
    // negated; after this the needle is drawn along +x.
    p.rotate(-angle);
    QPainterPath needle;
    // A tail 18% of the length behind the centre, full width there, tapering to a fifth of the
    // width at the tip.
    needle.moveTo(-length * 0.18, -width);
    needle.lineTo(length, -width * 0.2);
    needle.lineTo(length, width * 0.2);
    needle.lineTo(-length * 0.18, width);
    needle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60)); // shadow, as if lit from the top left
    // The same path offset half a width right and down, drawn first so the needle covers most of
    // it.
    p.drawPath(needle.translated(width * 0.5, width * 0.5));
    p.setBrush(colour);
    p.setPen(QPen(colour.darker(140), qMax(0.6, width * 0.12)));
    p.drawPath(needle);
    p.restore();
}

void drawHub(QPainter &p, const QPointF &centre, double radius)
{
    p.save();
    QRadialGradient g(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.4);
    g.setColorAt(0, QColor(0x94, 0xa3, 0xb8));
    g.setColorAt(1, QColor(0x0f, 0x17, 0x2a));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

void drawMaxMarker(QPainter &p, const QPointF &tip, const QPointF &tail, double size)
{
    p.save();
    const QLineF axis(tip, tail);
    // The normal cut to `size` gives half the base's width, and `back` puts the base 2 × size from
    // the tip towards the tail; with size 4 the triangle is 8 pixels long and 8 wide, apex at tip.
    QLineF normal = axis.normalVector();
    normal.setLength(size);
    const QPointF side = normal.p2() - normal.p1();
    QLineF back(tip, tail);
    back.setLength(size * 2);
    QPolygonF tri;
    tri << tip << back.p2() + side << back.p2() - side;
    p.setPen(QPen(QColor(0x7c, 0x2d, 0x12), qMax(0.6, size * 0.15)));
    p.setBrush(QColor(0xf9, 0x73, 0x16));
    p.drawPolygon(tri);
    p.restore();
}

void drawLens(QPainter &p, const QRectF &r, const QColor &colour, bool lit)
{
    p.save();
    // The lens is a circle as wide as the shorter side of r, centred in it.
    const double d = qMin(r.width(), r.height());
    const QRectF lens(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
    QLinearGradient ring(lens.topLeft(), lens.bottomRight());
    ring.setColorAt(0, QColor(0xe2, 0xe8, 0xf0));
    ring.setColorAt(1, QColor(0x33, 0x41, 0x55));
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    p.drawEllipse(lens);
    const double inset = d * 0.12;
    const QRectF glass = lens.adjusted(inset, inset, -inset, -inset);
    const QColor base = lit ? colour : colour.darker(330);
    QRadialGradient g(glass.center() - QPointF(glass.width() * 0.2, glass.height() * 0.2), glass.width() * 0.7);
    g.setColorAt(0, lit ? base.lighter(170) : base.lighter(130));
    g.setColorAt(0.6, base);
    g.setColorAt(1, base.darker(150));
    p.setBrush(g);
    p.drawEllipse(glass);
    // A highlight on the glass so a dark lamp still reads as a lamp.
    QRadialGradient shine(glass.center() - QPointF(glass.width() * 0.18, glass.height() * 0.22), glass.width() * 0.3);
    shine.setColorAt(0, QColor(255, 255, 255, lit ? 170 : 90));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(shine);
    p.drawEllipse(glass);
    p.restore();
}
