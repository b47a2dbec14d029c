/*
 * Turns text into per-digit segment masks and paints them as slanted bars. setValue formats a
 * number with formatValue, which fits it to the digit count, and setText stores the string.
 * paintEvent splits the string with cellsOf into exactly m_digits cells, each a mask from
 * segmentsOf plus a point flag, then draws all seven segments and the point of every cell, lit or
 * faintly unlit. The static helpers read no widget state, so they work without a widget.
 */
#include "SevenSegment.h"

#include "InstrumentScale.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

quint8 SevenSegment::segmentsOf(QChar c)
{
    static const quint8 digits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // Any character whose digitValue is 0..9 indexes the table. Other characters go through the
    // switch, and anything not listed gets an empty mask and shows as a blank cell.
    if (c.isDigit())
        return digits[c.digitValue()];
    switch (c.unicode()) {
    case '-':
        return 0x40;
    case '_':
        return 0x08;
    case 'A':
    case 'a':
        return 0x77;
    case 'b':
    case 'B':
        return 0x7C;
    case 'C':
        return 0x39;
    case 'c':
        return 0x58;
    case 'd':
    case 'D':
        return 0x5E;
    case 'E':
    case 'e':
        return 0x79;
    case 'F':
    case 'f':
        return 0x71;
    case 'H':
        return 0x76;
    case 'h':
        return 0x74;
    case 'I':
    case 'i':
        return 0x06;
    case 'J':
    case 'j':
        return 0x1E;
    case 'L':
    case 'l':
        return 0x38;
    case 'n':
    case 'N':
        return 0x54;
    case 'o':
        return 0x5C;
    case 'O':
        return 0x3F;
    case 'P':
    case 'p':
        return 0x73;
    case 'r':
    case 'R':
        return 0x50;
    case 'S':
    case 's':
        return 0x6D;
    case 't':
    case 'T':
        return 0x78;
    case 'U':
        return 0x3E;
    case 'u':
        return 0x1C;
    case 'y':
    case 'Y':
        return 0x6E;
    default:
        return 0;
    }
}

QList<SevenSegment::Cell> SevenSegment::cellsOf(const QString &text, int digits)
{
    QList<Cell> cells;
    for (QChar c : text) {
        // A point joins the cell before it only when that cell has no point yet; a leading point
        // or a second point takes a cell of its own. "1.2.." gives three cells: 1 with point, 2
        // with point, and a blank cell with a point.
        if (c == QLatin1Char('.') && !cells.isEmpty() && !cells.last().point)
            cells.last().point = true;
        else if (c == QLatin1Char('.'))
            cells.append({0, true});
        else
            cells.append({segmentsOf(c), false});
    }
    // A text that is too long keeps its rightmost cells, so "12345" on three digits shows 345. One
    // that is too short is padded with blank cells on the left, which right-aligns it.
    while (cells.size() > digits)
        cells.removeFirst();
    while (cells.size() < digits)
        cells.prepend({});
    return cells;
}

QString SevenSegment::formatValue(double value, int digits, int decimals)
{
    if (std::isfinite(value)) {
        // Tries the requested decimals first, then fewer, down to none. The point shares a cell
        // and so is not counted: if scaleLabel gives "12.34" that is 4 cells, too many for 3
        // digits, while "12.3" at one decimal fits in 3.
        for (int d = decimals; d >= 0; --d) {
            QString text = scaleLabel(value, d);
            const int cells = text.size() - (d > 0 ? 1 : 0);
            if (cells <= digits)
                return text;
        }
    }
    // Infinite, NaN or still too wide values give one '-' per digit, which lights only the middle
    // segment of each cell.
    return QString(digits, QLatin1Char('-'));
}

SevenSegment::SevenSegment(int digits, QWidget *parent) : QWidget(parent), m_digits(qMax(1, digits))
{
    // Starts by showing the formatted 0 rather than an empty display.
    setValue(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void SevenSegment::setDigits(int digits)
{
    // Changing digits or decimals does not reformat the stored text. Decimals take effect at the
    // next setValue, and the text is refitted to a new digit count by cellsOf at the next paint.
    m_digits = qBound(1, digits, 16);
    updateGeometry();
    update();
}

void SevenSegment::setDecimals(int decimals)
{
    m_decimals = qBound(0, decimals, 6);
}

void SevenSegment::setValue(double value)
{
    setText(formatValue(value, m_digits, m_decimals));
}

void SevenSegment::setText(const QString &text)
{
    m_text = text;
    update();
}

void SevenSegment::setColor(const QColor &segments)
{
    m_on = segments;
    update();
}

void SevenSegment::setColors(const QColor &on, const QColor &background)
{
    m_on = on;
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
    // A dark glass window with a faint sheen, the unlit segments just visible.
    const double radius = qMin(width(), height()) * 0.08 + 2;
    QLinearGradient glass(0, 0, 0, height());
    glass.setColorAt(0, m_background.lighter(135));
    glass.setColorAt(1, m_background);
    p.setPen(QPen(m_background.darker(180), 1));
    p.setBrush(glass);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    QColor off = m_on;
    off.setAlphaF(0.12);
    const QColor on = isEnabled() ? m_on : m_on.darker(250);

    const QList<Cell> cells = cellsOf(m_text, m_digits);
    const qreal margin = qMax<qreal>(4, height() * 0.12);
    const qreal cellW = (width() - 2 * margin) / m_digits;
    const qreal h = height() - 2 * margin;
    // The digit is at most 74 % of its cell width and 56 % of the height, so both tall narrow and
    // wide short widgets keep a digit-like shape. Thickness and gap follow from its width.
    const qreal w = qMin(cellW * 0.74, h * 0.56);
    const qreal t = qMax<qreal>(1.5, w * 0.21); // segment thickness
    const qreal slant = h * 0.08;               // segments lean right, as on a real display
    const qreal g = t * 0.12;                   // gap between segments
    for (int i = 0; i < m_digits; ++i) {
        const qreal x0 = margin + i * cellW + (cellW - w) / 2;
        const qreal y0 = margin;
        const qreal ym = y0 + h / 2;
        // Horizontal and vertical segments as six-sided bars with pointed ends.
        auto hSeg = [&](qreal y) {
            QPolygonF s;
            s << QPointF(x0 + g, y) << QPointF(x0 + t / 2 + g, y - t / 2) << QPointF(x0 + w - t / 2 - g, y - t / 2)
              << QPointF(x0 + w - g, y) << QPointF(x0 + w - t / 2 - g, y + t / 2) << QPointF(x0 + t / 2 + g, y + t / 2);
            return s;
        };
        auto vSeg = [&](qreal x, qreal ya, qreal yb) {
            QPolygonF s;
            s << QPointF(x, ya + g) << QPointF(x + t / 2, ya + t / 2 + g) << QPointF(x + t / 2, yb - t / 2 - g)
              << QPointF(x, yb - g) << QPointF(x - t / 2, yb - t / 2 - g) << QPointF(x - t / 2, ya + t / 2 + g);
            return s;
        };
        const qreal top = y0 + t / 2;
        const qreal bottom = y0 + h - t / 2;
        const qreal l = x0 + t / 2;
        const qreal r = x0 + w - t / 2;
        // The array order matches the mask bits: bit 0 is the top bar, then the upper and lower
        // right bars, the bottom bar, the lower and upper left bars, and bit 6 is the middle bar.
        const QPolygonF segs[7] = {hSeg(top),    vSeg(r, top, ym),    vSeg(r, ym, bottom),
                                   hSeg(bottom), vSeg(l, ym, bottom), vSeg(l, top, ym),
                                   hSeg(ym)};
        p.setPen(Qt::NoPen);
        for (int s = 0; s < 7; ++s) {
            QPolygonF poly = segs[s];
            for (QPointF &pt : poly)
                pt.rx() += slant * (ym - pt.y()) / h;
            p.setBrush((cells[i].segments >> s) & 1 ? on : off);
            p.drawPolygon(poly);
        }
        p.setBrush(cells[i].point ? on : off);
        // The point sits right of the digit at its bottom, shifted left by slant/2 to follow the
        // shear of the bottom edge.
        p.drawEllipse(QRectF(x0 + w + t * 0.35 - slant / 2, y0 + h - t, t, t));
    }
}
