#pragma once
// TOscilloscope, the trend recorder: six channels bound to drive signals and
// nodes, the level trigger, Start/Stop around the sampling engine, the
// recording file with its Save and Open, and a strip chart that receives
// every cycle and repaints at screen pace.

#include "TrendDialogs.h"
#include "transfer/FileCommands.h"
#include "trend/TrendEngine.h"
#include "trend/TrendRecording.h"
#include "trend/TrendSettings.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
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

    // --- Playback of trend files (TrendPlayback.cpp) ---
public:
    struct PlaybackState
    {
        bool playbackLoaded = false; // data of a file is in the chart
        bool autoPlayback = false;
        bool milliseconds = false; // the file's lines carry milliseconds
        double liveMin = 0;        // the first view of the data (ms since the epoch)
        double liveMax = 0;
        double dataStart = 0; // stamps of the first and last line loaded
        double dataEnd = 0;
        int dataCount = 0; // lines loaded, the slide bar's maximum
    };
    const PlaybackState &playback() const { return m_playback; }
    // What a Save as before switching to a file's drive type reports to.
    FileCommandHooks parameterFileHooks;
    // Step time of automatic playback at a speed bar position (1..20).
    static int playbackStepMs(int speed);
    // Applies the file's channels and loads its data lines into the chart.
    bool PlaybackTrendFile(const QString &path, const TrendFileCheck &check);

public Q_SLOTS:
    void PlaybackClick();
    void REVNORMAL();
    void FASTREVERSE();
    void HOME();
    void FWDNORMAL();
    void FASTFORWARD();
    void AUTOMATIC();
    void PLAYBACKBARChange(int position);
    void SpeedbarChange(int position);
    void PlaybackTimerTimer();

private:
    QWidget *buildPlaybackPanel();
    void buildPlaybackCommands();
    // Stops automatic playback and forgets the loaded data's place.
    void leavePlayback();
    // A load that did not complete: nothing of it stays.
    void failPlayback();
    void openFromDisk();
    // Shown without blocking; its Abort sets m_loadAbort.
    void showLoadingWindow();
    void playFile(const QString &path, bool lastRecording);
    bool checkTrendFile(const QString &path, TrendFileCheck &check);
    bool activateTrendDriveType(const TrendFileCheck &check);
    void switchOnAutoScaling();
    void setNavigationEnabled(bool on);
    void stopAutomaticPlayback();
    void scrollPlayback(double ms);
    void setPlaybackView(double start);
    void showPlaybackStamp();

    PlaybackState m_playback;
    QSlider *m_speedBar = nullptr;
    QSlider *m_playbackBar = nullptr;
    QLabel *m_playbackStamp = nullptr;
    QTimer *m_playbackTimer = nullptr;
    QPointer<TLoadTrendWindow> m_loading;
    bool m_loadAbort = false;
};

inline constexpr const char *kTrendCaption = "Trend Recorder ZAVO QZ Link Software";
