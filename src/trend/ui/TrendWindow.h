#pragma once
// TOscilloscope, the trend recorder: six channels bound to drive signals and
// nodes, the level trigger, Start/Stop around the sampling engine, the
// recording file with its Save and Open, and a strip chart that receives
// every cycle and repaints at screen pace.

#include "trend/TrendEngine.h"
#include "trend/TrendRecording.h"
#include "trend/TrendSettings.h"

#include <QDialog>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTimer;
class StripChart;

class TOscilloscope : public QDialog
{
    Q_OBJECT
public:
    explicit TOscilloscope(QWidget *parent = nullptr, const QString &recordingPath = TrendRecordingPath());
    ~TOscilloscope() override;

    TrendEngine &engine() { return m_engine; }
    TrendRecorder &recorder() { return m_recorder; }
    QAction *command(const QString &name) const;
    bool demonstrating() const;

public Q_SLOTS:
    void StartBClick();
    void StopBClick();
    void ClearBClick();
    void RecordingClick();
    void Turn_record_off();
    void SaveRecordClick();
    void PlaybackClick();
    void SampleboxChange(int index);
    void CustRateClick();
    void TriggerchannelChange(int index);
    void EdgeChange(int index);
    void TRIGGERLEVExit();
    void DemoModeClick();
    void DigitalOperator1Click();
    void CloseBClick();
    void DemoTimerTimer();
    void ElapsedtimeTimer();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    struct Row
    {
        QComboBox *signal = nullptr;
        QCheckBox *shown = nullptr;
        QLabel *readout = nullptr;
        QLabel *scale = nullptr;
        QComboBox *node = nullptr;
        QCheckBox *scaleActive = nullptr;
        QLineEdit *minimum = nullptr;
        QLineEdit *maximum = nullptr;
        QLineEdit *unit = nullptr;
        double minimumValue = 0;
        double maximumValue = 100;
    };
    void buildCommands();
    QWidget *buildSignalsPage();
    QWidget *buildScalingPage();
    QWidget *buildTriggerPage();
    QWidget *buildDisplayPage();
    void rebuildSignalLists();
    void fillNodeLists();
    void applySettings();
    void storeSettings();
    void setIdleControls(bool idle);
    void setRunningControls();
    void updateRecorderControls();
    void channelsToEngine();
    void prepareChart();
    TrendFileHeader headerNow() const;
    void addPoint(const TrendPoint &point);
    void stopDemo();
    void afterLoop(std::function<void()> action);
    void takeSpan(int k, bool maximum);
    bool loadFile(const QString &path);

    TrendEngine m_engine;
    TrendRecorder m_recorder;
    std::array<Row, kTrendChannels> m_rows;
    StripChart *m_chart = nullptr;
    QTabWidget *m_pages = nullptr;
    QComboBox *m_sampleRate = nullptr;
    QComboBox *m_triggerChannel = nullptr;
    QComboBox *m_edge = nullptr;
    QLineEdit *m_triggerLevel = nullptr;
    QCheckBox *m_singleShot = nullptr;
    QCheckBox *m_realValues = nullptr;
    QCheckBox *m_legend = nullptr;
    QComboBox *m_yRange = nullptr;
    QLabel *m_recordLed = nullptr;
    QLabel *m_triggerLed = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_elapsed = nullptr;
    QLabel *m_logLine = nullptr;
    QTimer *m_demoTimer = nullptr;
    QTimer *m_elapsedTimer = nullptr;
    QList<QAction *> m_actions;
    std::function<void()> m_afterLoop;
    qint64 m_rowStamp = 0;
    double m_triggerLevelValue = 0;
    int m_signalListFlash = -1;
    bool m_signalsAvailable = true;
    int m_elapsedSeconds = 0;
    double m_demoValue = 0;
    bool m_demoFalling = false;
    bool m_demoHold = false;
    bool m_demo = false;
};

inline constexpr const char *kTrendCaption = "Trend Recorder ZAVO QZ Link Software";
