#pragma once
// A moving tape under a fixed index: the scale slides so the value stands at
// the index, and a window above it reads the value out.

#include "InstrumentScale.h"

#include <QWidget>

class SlidingScale : public QWidget
{
    Q_OBJECT
public:
    explicit SlidingScale(QWidget *parent = nullptr);

    // The tape ends at the range; the value is kept as given, the tape stops
    // at the ends.
    void setRange(double minimum, double maximum);
    const ScaleRange &range() const { return m_range; }
    void setValue(double value);
    double value() const { return m_value; }
    // How much of the scale the window shows, in the value's units.
    void setSpan(double span);
    double span() const { return m_span; }
    // Distance between labelled ticks; 0 picks a round step for the span.
    void setMajorStep(double step);
    double majorStep() const;
    void setMinorTicks(int between);
    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    void setUnit(const QString &unit);
    QString unit() const { return m_unit; }

    QRectF tapeRect() const;
    // Where a scale value is drawn on the tape for the current value; the
    // value itself is always under the index at the tape's centre.
    double xForScaleValue(double scaleValue) const;

    QSize sizeHint() const override { return {320, 110}; }
    QSize minimumSizeHint() const override { return {120, 60}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ScaleRange m_range;
    double m_value = 0;
    double m_span = 100;
    double m_step = 0;
    int m_minorTicks = 4;
    int m_decimals = 0;
    QString m_unit;
};
