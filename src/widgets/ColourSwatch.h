#pragma once
// A small box filled with a colour, for a trace's colour beside its name.
// Pressing it emits pressed(); the window opens its colour dialog.

#include <QColor>
#include <QWidget>

class ColourSwatch : public QWidget
{
    Q_OBJECT
public:
    explicit ColourSwatch(const QColor &color = Qt::black, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    // The outline can be hidden and shown again to mark a channel by blinking.
    void setOutlineVisible(bool visible);
    bool isOutlineVisible() const { return m_outline; }

    QSize sizeHint() const override { return {24, 18}; }
    QSize minimumSizeHint() const override { return {10, 8}; }

Q_SIGNALS:
    void pressed(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QColor m_color;
    bool m_outline = true;
};
