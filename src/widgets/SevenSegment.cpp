#include "SevenSegment.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Segments a..g per character, bit 0 = a.
quint8 segmentsOf(QChar c)
{
    static const quint8 digits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    if (c.isDigit())
        return digits[c.digitValue()];
    if (c == QLatin1Char('-'))
        return 0x40;
    return 0;
}
} // namespace

SevenSegment::SevenSegment(int digits, QWidget *parent) : QWidget(parent), m_digits(qMax(1, digits))
{
    setValue(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void SevenSegment::setValue(int value)
{
    setText(QString::number(value));
}

void SevenSegment::setText(const QString &text)
{
    m_text = text;
    update();
}

void SevenSegment::setColors(const QColor &on, const QColor &background)
{
    m_on = on;
    m_off = on.darker(400);
    m_background = background;
    update();
}

QSize SevenSegment::sizeHint() const
{
    return QSize(m_digits * 34 + 12, 64);
}

void SevenSegment::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(m_background);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(rect(), 6, 6);

    // Right-aligned digits; decimal points attach to the digit before them.
    QList<QPair<quint8, bool>> cells;
    for (QChar c : m_text) {
        if (c == QLatin1Char('.') && !cells.isEmpty())
            cells.last().second = true;
        else
            cells.append({segmentsOf(c), false});
    }
    while (cells.size() > m_digits)
        cells.removeFirst();
    while (cells.size() < m_digits)
        cells.prepend({0, false});

    const qreal margin = 6;
    const qreal cellW = (width() - 2 * margin) / m_digits;
    const qreal h = height() - 2 * margin;
    const qreal w = qMin(cellW * 0.75, h * 0.55);
    const qreal t = qMax<qreal>(2, w * 0.16); // segment thickness
    for (int i = 0; i < m_digits; ++i) {
        const qreal x0 = margin + i * cellW + (cellW - w) / 2;
        const qreal y0 = margin;
        const QRectF segs[7] = {
            QRectF(x0 + t, y0, w - 2 * t, t),                             // a
            QRectF(x0 + w - t, y0 + t, t, h / 2 - 1.5 * t),               // b
            QRectF(x0 + w - t, y0 + h / 2 + 0.5 * t, t, h / 2 - 1.5 * t), // c
            QRectF(x0 + t, y0 + h - t, w - 2 * t, t),                     // d
            QRectF(x0, y0 + h / 2 + 0.5 * t, t, h / 2 - 1.5 * t),         // e
            QRectF(x0, y0 + t, t, h / 2 - 1.5 * t),                       // f
            QRectF(x0 + t, y0 + h / 2 - t / 2, w - 2 * t, t),             // g
        };
        for (int s = 0; s < 7; ++s) {
            p.setBrush((cells[i].first >> s) & 1 ? m_on : m_off);
            p.drawRoundedRect(segs[s], t / 2, t / 2);
        }
        p.setBrush(cells[i].second ? m_on : m_off);
        p.drawEllipse(QRectF(x0 + w + t * 0.4, y0 + h - t, t, t));
    }
}
