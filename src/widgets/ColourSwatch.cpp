/*
 * Paints a rounded box in the stored colour, paled when disabled and outlined unless the outline
 * is turned off, and turns a press into the pressed signal carrying the button that made it.
 */
#include "ColourSwatch.h"

#include <QMouseEvent>
#include <QPainter>

ColourSwatch::ColourSwatch(const QColor &color, QWidget *parent) : QWidget(parent), m_color(color)
{
    setCursor(Qt::PointingHandCursor);
}

void ColourSwatch::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ColourSwatch::setOutlineVisible(bool visible)
{
    m_outline = visible;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by 1.5 so the 1.5 pixel outline is drawn wholly inside the widget's rectangle.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // The outline takes the text colour, so a black swatch still shows on a dark window.
    p.setPen(m_outline ? QPen(palette().color(QPalette::WindowText), 1.5) : Qt::NoPen);
    p.setBrush(isEnabled() ? m_color : m_color.lighter(150));
    p.drawRoundedRect(r, 2, 2);
}

void ColourSwatch::mousePressEvent(QMouseEvent *event)
{
    if (isEnabled())
        Q_EMIT pressed(event->button());
    event->accept();
}
