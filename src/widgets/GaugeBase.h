#pragma once
// What the angular and linear gauge share: a range, a value, ticks labelled
// with a fixed number of decimals, a unit, colour zones and a pointer that
// keeps the highest value shown until it is reset.

#include "InstrumentScale.h"

#include <QWidget>

class GaugeBase : public QWidget
{
    Q_OBJECT
public:
    explicit GaugeBase(QWidget *parent = nullptr);

    void setRange(double minimum, double maximum);
    double minimum() const { return m_range.minimum; }
    double maximum() const { return m_range.maximum; }
    const ScaleRange &range() const { return m_range; }

    // The value is kept as given; only its drawing pins to the range.
    void setValue(double value);
    double value() const { return m_value; }

    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    // Labelled ticks, both ends included, and unlabelled ones between two of
    // them. 0 (the default) picks a count that gives round labels.
    void setMajorTicks(int count);
    int majorTicks() const;
    void setMinorTicks(int between);
    int minorTicks() const { return m_minorTicks; }
    QStringList tickLabels() const;

    void setUnit(const QString &unit);
    QString unit() const { return m_unit; }
    void setTitle(const QString &title);
    QString title() const { return m_title; }

    void setZones(const QList<ColourZone> &zones);
    const QList<ColourZone> &zones() const { return m_zones; }
    // The zone colour under the value, or an invalid colour outside every zone.
    QColor zoneColourAt(double value) const;

    void setMaxPointerVisible(bool visible);
    bool isMaxPointerVisible() const { return m_maxVisible; }
    double maxPointer() const { return m_maxPointer; }
    // Back to the scale's minimum, so the next value sets it again.
    void resetMaxPointer();

Q_SIGNALS:
    // A press on the meter; a panel opens the meter's settings with it.
    void pressed(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // Ink for ticks and labels, and the face behind them, from the palette, so
    // the gauge reads in light and dark themes alike.
    QColor ink() const;
    QColor face() const;
    QColor needleColour() const;
    // A zone's colour as drawn: washed out on a disabled gauge, whose value may no longer hold.
    QColor zoneInk(const QColor &zone) const;

private:
    ScaleRange m_range;
    double m_value = 0;
    double m_maxPointer = 0;
    int m_decimals = 0;
    int m_majorTicks = 0;
    int m_minorTicks = 4;
    QString m_unit;
    QString m_title;
    QList<ColourZone> m_zones;
    bool m_maxVisible = false;
};
