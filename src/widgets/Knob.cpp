/*
 * Maps a QAbstractSlider's integer position onto a 270 degree arc and back. Presses and drags turn
 * a point into a position through valueAt and pass it to setSliderPosition between
 * setSliderDown(true) and setSliderDown(false), so the base class emits its drag signals. Painting
 * reads sliderPosition rather than value, so the arc and pointer follow a drag as it happens.
 */
#include "Knob.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>
#include <cmath>

Knob::Knob(QWidget *parent) : QAbstractSlider(parent)
{
    setFocusPolicy(Qt::WheelFocus);
    setRange(0, 100);
}

void Knob::setNotches(int count)
{
    m_notches = qMax(0, count);
    update();
}

double Knob::angleForValue(int value) const
{
    const int span = maximum() - minimum();
    // Out-of-range values pin to the ends and an empty range reads as the start; on 0 to 100, 50
    // gives 225 − 135 = 90, straight up.
    const double f = span == 0 ? 0 : double(qBound(minimum(), value, maximum()) - minimum()) / span;
    return StartAngle - SweepAngle * f;
}

int Knob::valueAt(const QPointF &point) const
{
    const QPointF d = point - QRectF(rect()).center();
    // y is negated because screen y grows downwards.
    double a = qRadiansToDegrees(std::atan2(-d.y(), d.x())); // -180..180, counter-clockwise
    // Clockwise distance from the start, 0..360.
    double along = StartAngle - a;
    while (along < 0)
        along += 360;
    while (along >= 360)
        along -= 360;
    // Points in the 90 degree gap at the bottom go to the nearer end: within 45 degrees past the
    // sweep to the maximum, otherwise the minimum, which also takes the exact bottom (along 315).
    if (along > SweepAngle)
        along = along - SweepAngle < (360 - SweepAngle) / 2 ? SweepAngle : 0;
    // A press at three o'clock: a = 0, along = 225, and 225 / 270 of 0 to 100 rounds to 83.
    return minimum() + int(std::lround(along / SweepAngle * (maximum() - minimum())));
}

void Knob::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are ignored so the event goes on to the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setSliderDown(true);
    setSliderPosition(valueAt(event->position()));
    event->accept();
}

void Knob::mouseMoveEvent(QMouseEvent *event)
{
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    setSliderPosition(valueAt(event->position()));
    event->accept();
}

void Knob::mouseReleaseEvent(QMouseEvent *event)
{
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    setSliderDown(false);
    event->accept();
}

void Knob::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = qMin(width(), height()) - 2;
    const double r = side / 2;
    const QPointF c = QRectF(rect()).center();
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    auto polar = [&](double radius, double degrees) {
        const double a = qDegreesToRadians(degrees);
        return c + QPointF(radius * std::cos(a), -radius * std::sin(a));
    };

    // Notches on the panel around the knob; the arc up to the position lit.
    p.setPen(QPen(ink, qMax(1.0, r * 0.04), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < m_notches; ++i) {
        // A single notch sits at the start angle.
        const double a = StartAngle - SweepAngle * (m_notches > 1 ? double(i) / (m_notches - 1) : 0);
        p.drawLine(polar(r * 0.98, a), polar(r * 0.86, a));
    }
    const QColor accent = isEnabled() ? QColor(0x25, 0x63, 0xeb) : ink;
    const double ar = r * 0.8;
    p.setPen(QPen(accent, qMax(1.5, r * 0.05), Qt::SolidLine, Qt::FlatCap));
    const double a0 = StartAngle;
    const double a1 = angleForValue(sliderPosition());
    // drawArc takes sixteenths of a degree; the negative span from the start to the position runs
    // clockwise.
    p.drawArc(QRectF(c.x() - ar, c.y() - ar, 2 * ar, 2 * ar), int(a0 * 16), int((a1 - a0) * 16));

    // The body: a shadowed, ridged metal cap.
    const double kr = r * 0.68;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    // Shadow: the cap's circle offset down and right, drawn before the body so it shows only at
    // the edge.
    p.drawEllipse(c + QPointF(kr * 0.06, kr * 0.1), kr, kr);
    QLinearGradient rim(c - QPointF(kr, kr), c + QPointF(kr, kr));
    rim.setColorAt(0, QColor(0xf1, 0xf5, 0xf9));
    rim.setColorAt(1, QColor(0x33, 0x41, 0x55));
    p.setBrush(rim);
    p.drawEllipse(c, kr, kr);
    QRadialGradient cap(c - QPointF(kr * 0.3, kr * 0.35), kr * 1.1);
    cap.setColorAt(0, QColor(0x94, 0xa3, 0xb8));
    cap.setColorAt(1, QColor(0x1e, 0x29, 0x3b));
    p.setBrush(cap);
    p.drawEllipse(c, kr * 0.86, kr * 0.86);
    // The pointer line on the cap.
    p.setPen(QPen(isEnabled() ? QColor(0xf8, 0xfa, 0xfc) : QColor(0x94, 0xa3, 0xb8), qMax(1.5, kr * 0.1), Qt::SolidLine,
                  Qt::RoundCap));
    p.drawLine(polar(kr * 0.25, a1), polar(kr * 0.75, a1));
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, kr + 2, kr + 2);
    }
}
