/*
 * Draws an on/off switch: a rounded slot coloured by state and by whether the widget is enabled,
 * the current state word, a round lever at the slot's right end when checked and its left end when
 * not, a dotted focus ring, and the button's own text to the right. sizeHint and paintEvent both
 * size the slot from the wider of the two state words, so the hinted size fits whichever word is
 * showing.
 */
#include "ToggleSwitch.h"

#include <QPainter>

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent), m_onText(QStringLiteral("ON")), m_offText(QStringLiteral("OFF"))
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

void ToggleSwitch::setStateTexts(const QString &on, const QString &off)
{
    m_onText = on;
    m_offText = off;
    // The size hint depends on both words, so the layout has to be told as well as the widget
    // repainted.
    updateGeometry();
    update();
}

QSize ToggleSwitch::sizeHint() const
{
    const int textW = qMax(fontMetrics().horizontalAdvance(m_onText), fontMetrics().horizontalAdvance(m_offText));
    const int h = qMax(26, fontMetrics().height() + 10);
    // Example: state words 20 and 24 pixels wide with a font height of 14 give h = max(26, 24) =
    // 26 and w = 24 + 26 + 18 = 68, before any label.
    int w = textW + h + 18;
    if (!text().isEmpty())
        w += fontMetrics().horizontalAdvance(text()) + 8;
    return {w, h};
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int textW = qMax(fontMetrics().horizontalAdvance(m_onText), fontMetrics().horizontalAdvance(m_offText));
    // The slot keeps a one-pixel margin, is at most 40 high and no wider than the size hint's
    // slot, so a stretched widget leaves its spare room for the label.
    const double h = qMin<double>(height() - 2, 40);
    const double w = qMin<double>(width() - 2, textW + h + 18);
    const QRectF slot(1, (height() - h) / 2, w, h);
    const bool on = isChecked();
    const bool enabled = isEnabled();

    // The slot, green when on, dark when off.
    QColor fill = on ? QColor(0x16, 0xa3, 0x4a) : QColor(0x47, 0x55, 0x69);
    if (!enabled)
        fill = QColor(0x94, 0xa3, 0xb8);
    QLinearGradient g(slot.topLeft(), slot.bottomLeft());
    g.setColorAt(0, fill.darker(130));
    g.setColorAt(1, fill.lighter(110));
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.setBrush(g);
    p.drawRoundedRect(slot, h / 2, h / 2);

    const double kd = h - 4;
    const QRectF lever(on ? slot.right() - kd - 2 : slot.left() + 2, slot.top() + 2, kd, kd);
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(qMax(7, int(h * 0.42)));
    p.setFont(f);
    p.setPen(QColor(0xf8, 0xfa, 0xfc));
    // The word sits in the part of the slot the lever leaves free: left of the lever when on,
    // right of it when off.
    const QRectF words = on ? QRectF(slot.left() + 6, slot.top(), slot.width() - kd - 10, h)
                            : QRectF(lever.right() + 2, slot.top(), slot.right() - lever.right() - 8, h);
    p.drawText(words, Qt::AlignCenter, on ? m_onText : m_offText);

    QRadialGradient lg(lever.center() - QPointF(kd * 0.2, kd * 0.25), kd * 0.8);
    lg.setColorAt(0, Qt::white);
    lg.setColorAt(1, QColor(0xcb, 0xd5, 0xe1));
    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.setBrush(lg);
    p.drawEllipse(lever);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(slot.adjusted(-1, -1, 1, 1), h / 2 + 1, h / 2 + 1);
    }
    if (!text().isEmpty()) {
        p.setFont(font());
        p.setPen(palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(QRectF(slot.right() + 8, 0, width() - slot.right() - 8, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   text());
    }
}
