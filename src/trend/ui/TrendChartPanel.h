#pragma once
// The trend recorder's chart: the strip chart with its modes and hints, the
// time base and knob, the axes and grid, the legend, the cursor read-out and
// its colour, the trigger and recorder lamps that blink with the view clock,
// and the display, axis and tracing pages that set all this.

#include "TrendPlaybackController.h"
#include "trend/TrendSettings.h"

#include <QObject>

class ColourSwatch;
class Knob;
class Lamp;
class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;
class StripChart;
class TrendChannelTable;
class TrendEngine;
enum class ChartMode;

class TrendChartPanel : public QObject
{
    Q_OBJECT
public:
    // The chart is made on `window`, whose commands the modes check; the
    // playback's first view follows the time base.
    TrendChartPanel(TrendEngine &engine, TrendChannelTable &channels, TrendPlaybackState &playback, QWidget *window);

    StripChart *chart() const { return m_chart; }
    // The line under the chart; the counter comes from the playback.
    QWidget *buildBottomPanel(QLabel *counter);
    QWidget *buildDisplayPage();
    QWidget *buildAxisPage();
    QWidget *buildTracingPage();

    Lamp *recordLed() const { return m_recordLed; }
    Lamp *triggerLed() const { return m_triggerLed; }
    QLabel *elapsedLabel() const { return m_elapsed; }
    QLabel *logLine() const { return m_logLine; }
    QLabel *timeDisplay() const { return m_timeDisplay; }
    QComboBox *timeBase() const { return m_timeBase; }
    Knob *knob() const { return m_knob; }
    QCheckBox *realValues() const { return m_realValues; }
    QComboBox *yRange() const { return m_yRange; }
    QComboBox *grid() const { return m_grid; }

    // Until the window is first shown the settings fill the controls without
    // touching the chart.
    bool shownOnce() const { return m_shownOnce; }
    void setShownOnce(bool shown) { m_shownOnce = shown; }

    // A fresh view of the time span from now.
    void prepareChart();
    void TIMEBASEChange();
    void applyYRange();
    void applyTimeFormat();
    void applySettings(const TrendSettings &s);
    void storeSettings(TrendSettings &s) const;

    // The date and time, the mode hint and commands, and the lamps' blink.
    void showClock(bool triggerArmed, int triggerChannel, bool recording);
    void setMode(ChartMode mode);
    void refreshCursorReadout();

    void OSC1MouseDown(Qt::MouseButton button);
    void YAXISRANGINGChange(int index);
    void AutoScaleChange();
    void ShowRealValuesClick();
    void LegendClick();
    void Showlegend1Click();
    void AMPMClick();
    void GridSelectChange(int index);
    void GridStyleClick();
    void LineWidthChange(int channel);
    void CSRCLRClick();
    void TimeSelectChange(int index);
    void ChannelBoxClick(int channel);

private:
    TrendEngine &m_engine;
    TrendChannelTable &m_channels;
    TrendPlaybackState &m_playback;
    QWidget *m_window;
    StripChart *m_chart = nullptr;
    QCheckBox *m_realValues = nullptr;
    QCheckBox *m_legend = nullptr;
    QCheckBox *m_ampm = nullptr;
    QComboBox *m_grid = nullptr;
    QComboBox *m_yRange = nullptr;
    QCheckBox *m_autoScale = nullptr;
    QCheckBox *m_maxAdjust = nullptr;
    QCheckBox *m_minAdjust = nullptr;
    QComboBox *m_cursorChannelBox = nullptr;
    ColourSwatch *m_cursorSwatch = nullptr;
    QComboBox *m_timeBase = nullptr;
    Knob *m_knob = nullptr;
    QLabel *m_timeBaseLabel = nullptr;
    QLabel *m_dateDisplay = nullptr;
    QLabel *m_timeDisplay = nullptr;
    Lamp *m_recordLed = nullptr;
    Lamp *m_triggerLed = nullptr;
    QLabel *m_elapsed = nullptr;
    QLabel *m_logLine = nullptr;
    bool m_shownOnce = false;
    bool m_blinkPhase = false;
    double m_timeSpan = 0; // X span in days
    int m_cursorChannel = 0;
};
