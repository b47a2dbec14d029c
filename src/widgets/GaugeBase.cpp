/*
 * Holds the state both gauges draw from: each setter stores its value, normalising it where
 * needed, and calls update() so the subclass repaints. The maximum pointer starts at the range's
 * minimum and only rises, through setValue and setRange, until resetMaxPointer brings it down
 * again. The palette helpers choose colours by enabled state.
 */
#include "GaugeBase.h"

#include <QMouseEvent>
#include <cmath>

GaugeBase::GaugeBase(QWidget *parent) : QWidget(parent)
{
    m_maxPointer = m_range.minimum;
}

void GaugeBase::setRange(double minimum, double maximum)
{
    if (maximum < minimum)
        std::swap(minimum, maximum);
    m_range = {minimum, maximum};
    // Lifts the pointer up to a new minimum but never lowers it; only a reset does that.
    m_maxPointer = qMax(m_maxPointer, minimum);
    update();
}

void GaugeBase::setValue(double value)
{
    // A NaN leaves both the value and the maximum pointer as they were.
    if (std::isnan(value))
        return;
    m_value = value;
    m_maxPointer = qMax(m_maxPointer, value);
    update();
}

void GaugeBase::setDecimals(int decimals)
{
    // The same 0 to 6 bound that scaleLabel applies.
    m_decimals = qBound(0, decimals, 6);
    update();
}

void GaugeBase::setMajorTicks(int count)
{
    // Zero or less means automatic; a count of 1 becomes 2 so both ends keep a tick.
    m_majorTicks = count <= 0 ? 0 : qMax(2, count);
    update();
}

int GaugeBase::majorTicks() const
{
    return m_majorTicks > 0 ? m_majorTicks : roundTickCount(m_range);
}

void GaugeBase::setMinorTicks(int between)
{
    m_minorTicks = qMax(0, between);
    update();
}

QStringList GaugeBase::tickLabels() const
{
    QStringList labels;
    for (double t : scaleTicks(m_range, majorTicks()))
        labels.append(scaleLabel(t, m_decimals));
    return labels;
}

void GaugeBase::setUnit(const QString &unit)
{
    m_unit = unit;
    update();
}

void GaugeBase::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void GaugeBase::setZones(const QList<ColourZone> &zones)
{
    m_zones = zones;
    update();
}

QColor GaugeBase::zoneColourAt(double value) const
{
    const int i = zoneIndexAt(m_zones, m_range.minimum, value);
    return i < 0 ? QColor() : m_zones[i].colour;
}

void GaugeBase::setMaxPointerVisible(bool visible)
{
    m_maxVisible = visible;
    update();
}

void GaugeBase::resetMaxPointer()
{
    m_maxPointer = m_range.minimum;
    update();
}

void GaugeBase::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT pressed(event->button());
    event->accept();
}

QColor GaugeBase::ink() const
{
    return palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
}

QColor GaugeBase::face() const
{
    return palette().color(QPalette::Base);
}

QColor GaugeBase::zoneInk(const QColor &zone) const
{
    if (isEnabled())
        return zone;
    // Disabled: a fifth of the saturation and a value of at least 150, so the hue stays but pales.
    return QColor::fromHsv(zone.hsvHue(), zone.hsvSaturation() / 5, qMax(150, zone.value()));
}

QColor GaugeBase::needleColour() const
{
    return isEnabled() ? QColor(0xdc, 0x26, 0x26) : palette().color(QPalette::Disabled, QPalette::Text);
}
