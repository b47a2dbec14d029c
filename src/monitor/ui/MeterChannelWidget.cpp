/*
 * Shows one monitor channel in a box: a stack of five meter views picked by meter type, a large
 * numeric readout with its unit, reset and scaling buttons, and the signal and node choosers.
 * Readings arrive through receive, which only stores the latest one and marks it dirty; applyFrame
 * later draws it, so many readings between frames cost one redraw. Trend points are the exception
 * and are appended on arrival. Blank readings and stale marks both disable the readout and the
 * meters through applyEnabled.
 */
#include "MeterChannelWidget.h"

#include "MonitorColours.h"
#include "live/LiveLink.h"
#include "widgets/AngularGauge.h"
#include "widgets/InstrumentScale.h"
#include "widgets/LedBar.h"
#include "widgets/LinearGauge.h"
#include "widgets/SevenSegment.h"
#include "widgets/SlidingScale.h"
#include "widgets/StripChart.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

MeterChannelWidget::MeterChannelWidget(int index, QWidget *parent)
    : QGroupBox(QStringLiteral("Monitor %1").arg(index + 1), parent), m_index(index)
{
    const QString n = QString::number(index + 1);
    setObjectName(QStringLiteral("Monitor") + n);
    m_stack = new QStackedWidget(this);
    m_angular = new AngularGauge(m_stack);
    m_angular->setObjectName(QStringLiteral("L") + n);
    m_angular->setMaxPointerVisible(true);
    m_linear = new LinearGauge(Qt::Horizontal, m_stack);
    m_linear->setObjectName(QStringLiteral("LN") + n);
    m_linear->setMaxPointerVisible(true);
    m_sliding = new SlidingScale(m_stack);
    m_sliding->setObjectName(QStringLiteral("LS") + n);
    m_ledPanel = new QWidget(m_stack);
    m_ledPanel->setObjectName(QStringLiteral("DIG%1P").arg(n));
    m_segments = new SevenSegment(6, m_ledPanel);
    m_ledBar = new LedBar(Qt::Horizontal, m_ledPanel);
    auto *led = new QVBoxLayout(m_ledPanel);
    led->addWidget(m_segments, 3);
    led->addWidget(m_ledBar, 1);
    m_chart = new StripChart(m_stack);
    m_chart->setObjectName(QStringLiteral("CHART0") + n);
    m_chart->setXAxis(ChartXAxis::Time);
    m_chart->setLegendVisible(false);
    m_chart->setXTickCount(3);
    m_chart->setYTickCount(3);
    // The stack order follows MeterType (Angular 0, Linear 1, Sliding 2, LED 3, Trend 4), so
    // applySettings can use the meter type as the page index.
    for (QWidget *w : {static_cast<QWidget *>(m_angular), static_cast<QWidget *>(m_linear),
                       static_cast<QWidget *>(m_sliding), m_ledPanel, static_cast<QWidget *>(m_chart)})
        m_stack->addWidget(w);
    for (GaugeBase *g :
         {static_cast<GaugeBase *>(m_angular), static_cast<GaugeBase *>(m_linear), static_cast<GaugeBase *>(m_sliding)})
        connect(g, &GaugeBase::pressed, this, &MeterChannelWidget::meterPressed);
    connect(m_chart, &StripChart::pressed, this, &MeterChannelWidget::meterPressed);
    // The LED display has no click of its own; a press on it opens the meter choice too.
    m_segments->installEventFilter(this);
    m_ledBar->installEventFilter(this);

    m_value = new QLabel(QStringLiteral("0"), this);
    m_value->setObjectName(QStringLiteral("V") + n);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = m_value->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_value->setFont(big);
    m_unit = new QLabel(this);
    m_unit->setObjectName(QStringLiteral("Unit") + n);
    m_reset = new QPushButton(QStringLiteral("Reset max pointer"), this);
    m_reset->setObjectName(QStringLiteral("RESET") + n);
    connect(m_reset, &QPushButton::clicked, this, &MeterChannelWidget::resetClicked);
    m_scale = new QPushButton(QStringLiteral("Scaling"), this);
    m_scale->setObjectName(QStringLiteral("Scale0") + n);
    connect(m_scale, &QPushButton::clicked, this, &MeterChannelWidget::scaleClicked);
    m_signal = new QComboBox(this);
    m_signal->setObjectName(QStringLiteral("Signal") + n);
    connect(m_signal, &QComboBox::currentIndexChanged, this, &MeterChannelWidget::signalChanged);
    m_node = new NodeComboBox(this);
    m_node->setObjectName(QStringLiteral("Node") + n);

    auto *readout = new QHBoxLayout;
    readout->addWidget(m_value, 1);
    readout->addWidget(m_unit);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_reset);
    buttons->addStretch();
    buttons->addWidget(m_scale);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(6, 6, 6, 6);
    box->addWidget(m_stack, 1);
    box->addLayout(readout);
    box->addLayout(buttons);
    box->addWidget(m_signal);
    box->addWidget(m_node);
}

QString MeterChannelWidget::valueText() const
{
    return m_value->text();
}

QString MeterChannelWidget::unitText() const
{
    return m_unit->text();
}

bool MeterChannelWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == m_segments || watched == m_ledBar)) {
        Q_EMIT meterPressed();
        // Returning true consumes the press after the signal is raised.
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

void MeterChannelWidget::receive(const MonitorReading &r)
{
    m_latest = r;
    m_dirty = true;
    m_stale = false; // a good read: this value is live
    // Trend points are timestamped on arrival, not when drawn, and only for readings with text;
    // the other meters wait for applyFrame.
    if (settings.meterType == int(MeterType::Trend) && !r.text.isEmpty())
        m_chart->append(0, double(QDateTime::currentMSecsSinceEpoch()), r.value);
}

void MeterChannelWidget::applyFrame()
{
    if (m_dirty) {
        m_dirty = false;
        showValue(m_latest);
    }
}

void MeterChannelWidget::redrawLatest()
{
    // Makes the next applyFrame redraw the last reading, unless no reading with text has been
    // kept.
    m_dirty = !m_latest.text.isEmpty();
}

void MeterChannelWidget::showValue(const MonitorReading &r)
{
    const bool shown = !r.text.isEmpty();
    // An empty reading marks the channel blank and only disables it, leaving the old numbers on
    // the meters.
    m_blank = !shown;
    applyEnabled();
    if (!shown)
        return;
    m_value->setText(r.text);
    m_segments->setDecimals(r.decimals);
    m_segments->setValue(r.value);
    // The range comes from the reading together with the panel's scaleActive and scaleMax fields.
    const MeterScale s = MonitorMeterScale(r, scaleActive, scaleMax);
    const QList<ColourZone> zones = trafficLightZones(s.minimum, s.maximum);
    const int ticks = roundTickCount(ScaleRange{s.minimum, s.maximum});
    m_angular->setMajorTicks(ticks);
    // The linear scale is narrow: fewer labels so they never run together.
    m_linear->setMajorTicks(ticks > 6 ? 5 : ticks);
    for (GaugeBase *g : {static_cast<GaugeBase *>(m_angular), static_cast<GaugeBase *>(m_linear)}) {
        g->setRange(s.minimum, s.maximum);
        g->setZones(zones);
        g->setDecimals(r.decimals);
        g->setValue(r.value);
    }
    m_sliding->setSpan(s.slidingSpan);
    m_sliding->setDecimals(r.decimals);
    m_sliding->setValue(r.value);
    m_chart->setYRange(s.minimum, s.maximum);
    m_ledBar->setPercent(LedBarPercent(r.value, s.maximum));
}

void MeterChannelWidget::applyEnabled()
{
    // A stale mark outlives any redraw of the old value.
    const bool live = !m_blank && !m_stale;
    m_value->setEnabled(live);
    m_stack->setEnabled(live);
}

void MeterChannelWidget::setStale(bool stale, qint64 ageMs)
{
    m_stale = stale;
    applyEnabled();
    // A negative ageMs leaves the plain "Monitor n" title without the age suffix.
    setTitle(QStringLiteral("Monitor %1").arg(number())
             + (ageMs >= 0 ? QStringLiteral(" - ") + LastValueText(ageMs) : QString()));
}

void MeterChannelWidget::applySettings()
{
    const int type = settings.meterType;
    // The meter type is used directly as the stack page, so it must lie in 0..4, as
    // ReadMonitorSettings ensures.
    m_stack->setCurrentIndex(type);
    // Only the angular and linear gauges show a max pointer, so the reset button is hidden for the
    // other meters.
    m_reset->setVisible(type == int(MeterType::Angular) || type == int(MeterType::Linear));
    const QColor led = LedSegmentColour(settings.ledColour);
    m_segments->setColor(led);
    m_ledBar->setColor(led);
    m_chart->setTraceColor(0, TraceLineColour(settings.traceColour));
}

void MeterChannelWidget::spanTrend(double nowMs)
{
    // The x range starts now and runs forward by one span; for example, index 2 gives nowMs to
    // nowMs + 3000.
    m_chart->setXRange(nowMs, nowMs + TimeSpanSeconds(settings.timeSpan) * 1000.0);
    m_chart->setXTitle(TimeSpanTitle(settings.timeSpan));
}

void MeterChannelWidget::setUnit(const QString &unit)
{
    m_unit->setText(unit);
    m_angular->setUnit(unit);
    m_linear->setUnit(unit);
}

void MeterChannelWidget::clearUnit()
{
    // Only the label is blanked; the gauges keep their unit text.
    m_unit->clear();
}

void MeterChannelWidget::zero()
{
    // Clearing dirty stops a stored reading from being drawn over the zeroed needles at the next
    // frame; only the angular and linear gauges are moved to their minimum.
    m_dirty = false;
    m_angular->setValue(m_angular->minimum());
    m_linear->setValue(m_linear->minimum());
}

void MeterChannelWidget::resetMaxPointer()
{
    // Only these two gauges have a max pointer to reset.
    m_angular->resetMaxPointer();
    m_linear->resetMaxPointer();
}
