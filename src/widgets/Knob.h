#pragma once
// A rotary knob over a 270 degree arc. The range, position and steps are
// those of QAbstractSlider: valueChanged follows the position, sliderPressed
// and sliderReleased frame a drag, and the wheel and arrow keys move it by
// singleStep.

#include <QAbstractSlider>

class Knob : public QAbstractSlider
{
    Q_OBJECT
public:
    explicit Knob(QWidget *parent = nullptr);

    // Marks drawn around the knob, both ends included.
    void setNotches(int count);
    int notches() const { return m_notches; }

    static constexpr double StartAngle = 225;
    static constexpr double SweepAngle = 270;
    // Degrees counter-clockwise from three o'clock, as on the gauges.
    double angleForValue(int value) const;
    // The position a press at `point` turns the knob to; the gap at the
    // bottom belongs to the nearer end.
    int valueAt(const QPointF &point) const;

    QSize sizeHint() const override { return {90, 90}; }
    QSize minimumSizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_notches = 11;
};
