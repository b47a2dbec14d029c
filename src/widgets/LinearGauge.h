#pragma once
// A bar gauge: a filled bar along a straight scale, horizontal or vertical,
// with the angular gauge's ticks, zones, unit and maximum pointer.

#include "GaugeBase.h"

class LinearGauge : public GaugeBase
{
    Q_OBJECT
public:
    explicit LinearGauge(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);

    void setOrientation(Qt::Orientation orientation);
    Qt::Orientation orientation() const { return m_orientation; }

    // The bar's track in widget coordinates; the scale runs along it, from the
    // left (horizontal) or the bottom (vertical).
    QRectF trackRect() const;
    // The x (horizontal) or y (vertical) coordinate of a value on the track;
    // values beyond the range stop at its ends.
    double positionForValue(double value) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Layout
    {
        QRectF inner, track, band, title, unit;
        double fontPx = 10;
    };
    Layout layout() const;
    Qt::Orientation m_orientation;
};
