#pragma once
// Drawing pieces the instruments share, so bezels, needles and markers look
// alike on every dial.

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

// A round metal ring around a face of the given colour.
void drawBezel(QPainter &p, const QRectF &outer, const QColor &face, double radius);
// A rounded metal frame around a rectangular face.
void drawFrame(QPainter &p, const QRectF &outer, const QColor &face);
// A tapered needle from `centre` towards `angle` (degrees, counter-clockwise from three o'clock).
void drawNeedle(QPainter &p, const QPointF &centre, double angle, double length, double width, const QColor &colour);
void drawHub(QPainter &p, const QPointF &centre, double radius);
// The maximum pointer: a small triangle pointing from `tip` away from `tail`.
void drawMaxMarker(QPainter &p, const QPointF &tip, const QPointF &tail, double size);
// A lit or dark lamp lens with its ring.
void drawLens(QPainter &p, const QRectF &r, const QColor &colour, bool lit);
