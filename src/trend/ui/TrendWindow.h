#pragma once
// TOscilloscope, the trend recorder: six channels bound to drive signals and
// nodes, the level trigger, Start/Stop around the sampling engine, the
// recording file with its Save and Open, and a strip chart that receives
// every cycle and repaints at screen pace.

#include "SignalColourDialog.h"
#include "TrendLoadingWindow.h"
#include "TrendSampleDialog.h"
#include "base/ui/AfterPollLoop.h"
#include "base/ui/NodeComboBox.h"
#include "report/ReportDocument.h"
#include "trend/TrendEngine.h"
#include "trend/TrendPlayback.h"
#include "trend/TrendReadout.h"
#include "trend/TrendRecording.h"
#include "trend/TrendSettings.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class ColourSwatch;
class Knob;
class Lamp;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QMainWindow;
class QPrinter;
class QTabWidget;
class QTimer;
class StripChart;

class TrendWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TrendWindow(QWidget *parent = nullptr, const QString &recordingPath = TrendRecordingPath());
    ~TrendWindow() override;

    TrendEngine &engine() { return m_engine; }
    TrendRecorder &recorder() { return m_recorder; }
    QAction *command(const QString &name) const;
    bool demonstrating() const;

    // Chart view: what the window borrows from the main window.
    struct Hooks
    {
        std::function<void()> scanNetwork; // the main window's scan command
        std::function<void()> showNetwork; // the network tree, modal
    };
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // The trend report as "Print" shows it, filled from the window now.
    ReportDocument reportDocument() const;
    // The printer chosen in "Printer configuration", used by "Print".
    QPrinter &printer() { return *m_printer; }
    // Holds the tool bars, whose places are kept under OSC\MENU4A.
    QMainWindow *barArea() const { return m_bars; }
    StripChart *chart() const { return m_chart; }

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

    // Chart view.
    void TIMEBASEChange();
    void Timer1Timer();
    void OSC1MouseDown(Qt::MouseButton button);
    void OSC1CursorChange();
    void NormalModeOn1Click();
    void CursorModeOn1Click();
    void ZoomModeOn1Click();
    void ScrollModeOn1Click();
    void REALVALClick();
    void YAXISRANGINGChange(int index);
    void AutoScaleChange();
    void ShowRealValuesClick();
    void LegendClick();
    void Showlegend1Click();
    void AMPMClick();
    void GridSelectChange(int index);
    void GridStyleClick();
    void LineWidthChange(int channel); // 0..5
    void SIGCOLORClick(int channel);   // 0..5
    void SelectColorsClick();
    void CSRCLRClick();
    void TimeSelectChange(int index);
    void ChannelBoxClick(int channel); // 0..5
    void SignalChange(int channel);    // 0..5
    void MINLExit(int channel);        // 0..5
    void MAXLExit(int channel);        // 0..5
    void PageControl1Change(int index);
    void PanelRevertBackTimer();
    void METAFILEClick();
    void BITMAPClick();
    void JPEGClick();
    void SVGClick();
    void PNGClick();
    void CopytoClipboard1Click();
    void PrintBtnClick();
    void SetupPrinter1Click();
    void ScanNetwClick();
    void SHOWNWClick();
    void HELPClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row
    {
        QComboBox *signal = nullptr;
        QCheckBox *shown = nullptr;
        QLabel *readout = nullptr;
        QLabel *scale = nullptr;
        NodeComboBox *node = nullptr;
        QCheckBox *scaleActive = nullptr;
        QLineEdit *minimum = nullptr;
        QLineEdit *maximum = nullptr;
        QLineEdit *unit = nullptr;
        double minimumValue = 0;
        double maximumValue = 100;
        // Chart view.
        ColourSwatch *swatch = nullptr;
        QComboBox *width = nullptr;
        // The percent span the live loop plotted with; unset for other data.
        std::optional<TrendSpan> liveSpan;
        bool stale = false;     // its drive went silent after the last value
        QString refusedMinimum; // a level text already warned about
        QString refusedMaximum;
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
    // The link's state on the channels, caption and status line, at screen pace.
    void refreshLink();

    // Chart view.
    void buildViewCommands();
    void buildMenus();
    QWidget *buildBottomPanel();
    QWidget *buildAxisPage();
    QWidget *buildTracingPage();
    void applyViewSettings(const TrendSettings &s);
    void applyYRange();
    void applyTimeFormat();
    void setChannelColour(int channel, const QColor &colour);
    void exportPicture(int format);
    void loadSpanTexts(int channel, const QString &minimum, const QString &maximum);
    void refreshCursorReadout();
    void saveBarLayout();
    void restoreBarLayout();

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
    Lamp *m_recordLed = nullptr;
    Lamp *m_triggerLed = nullptr;
    QLabel *m_counter = nullptr;
    QLabel *m_elapsed = nullptr;
    QLabel *m_logLine = nullptr;
    bool m_noLink = false;
    QTimer *m_demoTimer = nullptr;
    QTimer *m_elapsedTimer = nullptr;
    AfterPollLoop m_afterLoop{[this] { return m_engine.running(); }, [this] { m_engine.requestStop(); }};
    qint64 m_rowStamp = 0;
    double m_triggerLevelValue = 0;
    int m_signalListFlash = -1;
    bool m_signalsAvailable = true;
    int m_elapsedSeconds = 0;
    double m_demoValue = 0;
    bool m_demoFalling = false;
    bool m_demoHold = false;
    bool m_demo = false;

    // Chart view.
    Hooks m_hooks;
    QMainWindow *m_bars = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QCheckBox *m_ampm = nullptr;
    QComboBox *m_grid = nullptr;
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
    QTimer *m_viewClock = nullptr;
    QTimer *m_pageReturn = nullptr;
    bool m_shownOnce = false;
    bool m_blinkPhase = false;
    double m_timeSpan = 0; // X span in days
    int m_cursorChannel = 0;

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
    TrendDriveTypeHooks parameterFileHooks;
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
    QPointer<TrendLoadingWindow> m_loading;
    bool m_loadAbort = false;
};

inline constexpr const char *kTrendCaption = "Trend Recorder ZAVO QZ Link Software";
