#pragma once
// A row (or column) of LED segments lit in proportion to a percentage.

#include <QColor>
#include <QWidget>

class LedBar : public QWidget
{
    Q_OBJECT
public:
    explicit LedBar(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);

    // 0 to 100; values outside light none or all segments.
    void setPercent(double percent);
    double percent() const { return m_percent; }
    void setSegments(int count);
    int segments() const { return m_segments; }
    // Segments lit for the current percentage, rounded to the nearest.
    int litSegments() const;

    // One colour for every segment; an invalid colour (the default) lights
    // the bar green, turning yellow above 70 % and red above 90 %.
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    QColor segmentColor(int index) const;

    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const { return m_orientation; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    double m_percent = 0;
    int m_segments = 20;
    QColor m_color;
};
