/*
 * Draws a lamp lens, lit with a glow only when on and enabled, and an optional label to its right;
 * with text the lens takes the full height at the left edge, without it a centred square.
 */
#include "Lamp.h"

#include "InstrumentPainting.h"

#include <QPainter>

Lamp::Lamp(const QColor &color, QWidget *parent) : QWidget(parent), m_color(color) {}

void Lamp::setOn(bool on)
{
    // Repaints only on a real change.
    if (on == m_on)
        return;
    m_on = on;
    update();
}

void Lamp::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void Lamp::setText(const QString &text)
{
    m_text = text;
    // sizeHint depends on the text, so the layout is told to ask again.
    updateGeometry();
    update();
}

QSize Lamp::sizeHint() const
{
    const int lens = 22;
    if (m_text.isEmpty())
        return {lens, lens};
    return {lens + 6 + fontMetrics().horizontalAdvance(m_text) + 2, qMax(lens, fontMetrics().height())};
}

void Lamp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double d = qMin<double>(height(), m_text.isEmpty() ? width() : height());
    const QRectF lens(m_text.isEmpty() ? (width() - d) / 2 : 0, (height() - d) / 2, d, d);
    if (m_on && isEnabled()) {
        // A soft glow around a lit lens.
        QRadialGradient glow(lens.center(), d * 0.62);
        QColor halo = m_color;
        halo.setAlpha(110);
        // Full halo out to 60% of the radius, then fading to nothing at the edge; the lens is
        // inset 6% so the glow shows around it.
        glow.setColorAt(0.6, halo);
        halo.setAlpha(0);
        glow.setColorAt(1, halo);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(lens.center(), d * 0.62, d * 0.62);
    }
    drawLens(p, lens.adjusted(d * 0.06, d * 0.06, -d * 0.06, -d * 0.06), isEnabled() ? m_color : Qt::gray,
             m_on && isEnabled());
    if (!m_text.isEmpty()) {
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(QRectF(lens.right() + 6, 0, width() - lens.right() - 6, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   m_text);
    }
}
