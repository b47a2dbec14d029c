#pragma once
// A seven-segment number display, as on a drive's operator panel.

#include <QColor>
#include <QWidget>

class SevenSegment : public QWidget
{
    Q_OBJECT
public:
    explicit SevenSegment(int digits = 3, QWidget *parent = nullptr);
    void setValue(int value);
    void setText(const QString &text); // digits, '-', ' ' and '.'
    QString text() const { return m_text; }
    void setColors(const QColor &on, const QColor &background);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_digits;
    QString m_text;
    QColor m_on{0xef, 0x44, 0x44};
    QColor m_off{0x3f, 0x1d, 0x1d};
    QColor m_background{0x11, 0x18, 0x27};
};
