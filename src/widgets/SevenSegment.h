#pragma once
// A seven-segment display, as on a drive's operator panel: numbers with a
// fixed count of digits and decimals, and short texts such as "---" or "Err".

#include <QColor>
#include <QList>
#include <QWidget>

class SevenSegment : public QWidget
{
    Q_OBJECT
public:
    explicit SevenSegment(int digits = 3, QWidget *parent = nullptr);

    void setDigits(int digits);
    int digits() const { return m_digits; }
    // Decimals of the numbers given to setValue.
    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    // Shown with decimals(); one too wide for the digits drops decimals first,
    // and one that still does not fit lights only the middle segments.
    void setValue(double value);
    // Digits, '-', ' ', '.', '_' and the letters a seven-segment digit can
    // show (A b C c d E F H h I J L n o O P r S t U u y); other characters are blank.
    void setText(const QString &text);
    QString text() const { return m_text; }

    void setColor(const QColor &segments);
    QColor color() const { return m_on; }
    void setColors(const QColor &on, const QColor &background);

    // One digit cell: the lit segments (bit 0 = a ... bit 6 = g) and its point.
    struct Cell
    {
        quint8 segments = 0;
        bool point = false;
        bool operator==(const Cell &) const = default;
    };
    static quint8 segmentsOf(QChar c);
    // The cells a text occupies on a display of `digits` cells, right-aligned;
    // a point joins the digit before it.
    static QList<Cell> cellsOf(const QString &text, int digits);
    // The text setValue shows for a number.
    static QString formatValue(double value, int digits, int decimals);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {m_digits * 12 + 8, 24}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_digits;
    int m_decimals = 0;
    QString m_text;
    QColor m_on{0xef, 0x44, 0x44};
    QColor m_background{0x11, 0x18, 0x27};
};
