#pragma once
// One meter channel of the monitor panel: its five displays (angular,
// linear, sliding, LED and trend) on one stack, the value and unit, the
// reset and scaling buttons, and the signal and node lists. It keeps the
// channel's meter settings, its scaling and the last reading; the window
// decides when a reading is drawn.

#include "live/SignalConversion.h"
#include "monitor/MonitorSettings.h"

#include "base/ui/NodeComboBox.h"

#include <QGroupBox>

class AngularGauge;
class LedBar;
class LinearGauge;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class SevenSegment;
class SlidingScale;
class StripChart;

class MeterChannelWidget : public QGroupBox
{
    Q_OBJECT
public:
    // index 0..3; the box is "Monitor <index + 1>".
    MeterChannelWidget(int index, QWidget *parent = nullptr);

    int number() const { return m_index + 1; }
    QComboBox *signalList() const { return m_signal; }
    NodeComboBox *nodeList() const { return m_node; }
    QString valueText() const;
    QString unitText() const;

    MonitorChannelSettings settings;
    bool scaleActive = false;
    double scaleMax = 100;
    const MonitorReading &latest() const { return m_latest; }

    // A value read from the drive; drawn at the next frame. The trend takes
    // it at once, since the chart paints on its own frame timer.
    void receive(const MonitorReading &reading);
    // Draws the last reading when one came since the last frame.
    void applyFrame();
    // The scaling changed: the last reading is drawn again.
    void redrawLatest();
    void showValue(const MonitorReading &reading);
    // Its drive went silent after the value was read; age -1 when live.
    void setStale(bool stale, qint64 ageMs);
    void applySettings();
    void spanTrend(double nowMs);
    void setUnit(const QString &unit);
    void clearUnit();
    void zero();
    void resetMaxPointer();

Q_SIGNALS:
    // A press on any of the displays: the meter choice opens.
    void meterPressed();
    void resetClicked();
    void scaleClicked();
    void signalChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyEnabled();

    int m_index = 0;
    QStackedWidget *m_stack = nullptr;
    AngularGauge *m_angular = nullptr;
    LinearGauge *m_linear = nullptr;
    SlidingScale *m_sliding = nullptr;
    QWidget *m_ledPanel = nullptr;
    SevenSegment *m_segments = nullptr;
    LedBar *m_ledBar = nullptr;
    StripChart *m_chart = nullptr;
    QLabel *m_value = nullptr;
    QLabel *m_unit = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_scale = nullptr;
    QComboBox *m_signal = nullptr;
    NodeComboBox *m_node = nullptr;
    MonitorReading m_latest;
    bool m_dirty = false;
    bool m_blank = false; // the last reading had nothing to show
    bool m_stale = false; // its drive went silent after the value was read
};
