#pragma once
// A round dial with a needle: ticks and labels on a 270 degree arc, colour
// zones inside the ticks, a unit under the hub and an optional maximum pointer.

#include "GaugeBase.h"

class AngularGauge : public GaugeBase
{
    Q_OBJECT
public:
    explicit AngularGauge(QWidget *parent = nullptr);

    // Degrees counter-clockwise from three o'clock: 225 at the minimum, -45 at
    // the maximum; values beyond the range stop at the ends.
    static constexpr double StartAngle = 225;
    static constexpr double SweepAngle = 270;
    double angleForValue(double value) const;

    QSize sizeHint() const override { return {220, 220}; }
    QSize minimumSizeHint() const override { return {80, 80}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
