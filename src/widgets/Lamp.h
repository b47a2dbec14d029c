#pragma once
// An indicator lamp with an optional caption beside it. It does not blink by
// itself: the caller toggles it from its own timer, so a blinking lamp follows
// the rhythm of what it reports.

#include <QColor>
#include <QWidget>

class Lamp : public QWidget
{
    Q_OBJECT
public:
    explicit Lamp(const QColor &color = QColor(0x22, 0xc5, 0x5e), QWidget *parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }
    void toggle() { setOn(!m_on); }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    // Drawn to the right of the lens in the palette's text colour.
    void setText(const QString &text);
    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {12, 12}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_on = false;
    QColor m_color;
    QString m_text;
};
