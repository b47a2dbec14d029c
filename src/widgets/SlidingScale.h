#pragma once
// A moving tape under a fixed index: the scale slides so the value stands at
// the index, and a window above it reads the value out. Range, value, tick
// decimals, unit and colour zones are the gauges'; the tape ends at the range.

#include "GaugeBase.h"

class SlidingScale : public GaugeBase
{
    Q_OBJECT
public:
    explicit SlidingScale(QWidget *parent = nullptr);

    // How much of the scale the window shows, in the value's units.
    void setSpan(double span);
    double span() const { return m_span; }
    // Distance between labelled ticks; 0 picks a round step for the span.
    void setMajorStep(double step);
    double majorStep() const;

    QRectF tapeRect() const;
    // Where a scale value is drawn on the tape for the current value; the
    // value itself (pinned to the range) is always under the index at the
    // tape's centre.
    double xForScaleValue(double scaleValue) const;

    QSize sizeHint() const override { return {320, 110}; }
    QSize minimumSizeHint() const override { return {120, 60}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_span = 100;
    double m_step = 0;
};
