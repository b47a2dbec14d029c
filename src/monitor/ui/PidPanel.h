#pragma once
// The PID part of the monitor panel: the PID node and on/off switch, the
// three knobs with their -/Set/+ buttons, the signal colours and values, the
// time base and the chart. Knob writes and the switch go to the engine; the
// window feeds the points and decides when the values are drawn.

#include "monitor/MonitorEngine.h"

#include "base/ui/NodeComboBox.h"

#include <QGroupBox>
#include <array>

class ColourSwatch;
class Knob;
class QComboBox;
class QLabel;
class QPushButton;
class StripChart;
class ToggleSwitch;

class PidPanel : public QGroupBox
{
    Q_OBJECT
public:
    explicit PidPanel(MonitorEngine &engine, QWidget *parent = nullptr);

    NodeComboBox *nodeList() const { return m_node; }
    ToggleSwitch *pidSwitch() const { return m_switch; }
    QComboBox *timeBase() const { return m_timeBase; }
    StripChart *chart() const { return m_chart; }
    QPushButton *clearButton() const { return m_clearGraph; }
    // Feedback, input and output as shown (0..2).
    QString signalText(int i) const;
    // The knob's value as its label shows it.
    QString knobText(PidTerm term) const;

    // The drive's knob position, read back.
    void setKnob(PidTerm term, int position);
    // The D-term's knob and buttons, off until the drive or the mock-up has one.
    void enableDerivative();
    void addPoint(const PidPoint &point);
    // Draws the values of the last point when one came since the last frame.
    void applyFrame();
    // The PID drive went silent: the chart and values are greyed.
    void setStale(bool stale);
    // The chart spans the chosen time base from now.
    void spanChart(double nowMs);

Q_SIGNALS:
    void timeBaseActivated(int index);
    void clearClicked();
    void copyClicked();
    void chartPressed();

private:
    struct PidKnob
    {
        Knob *knob = nullptr;
        QLabel *label = nullptr;
        QList<QWidget *> controls;
        int divisor = 10;
        int decimals = 1;
    };

    MonitorEngine &m_engine;
    std::array<PidKnob, kPidTerms> m_knobs;
    std::array<ColourSwatch *, 3> m_swatches{};
    std::array<QLabel *, 3> m_labels{};
    NodeComboBox *m_node = nullptr;
    ToggleSwitch *m_switch = nullptr;
    QComboBox *m_timeBase = nullptr;
    StripChart *m_chart = nullptr;
    QPushButton *m_clearGraph = nullptr;
    PidPoint m_last;
    bool m_dirty = false;
};
