#pragma once
// TOscilloscope, the trend recorder: six channels bound to drive signals and
// nodes, the level trigger, Start/Stop around the sampling engine, the
// recording file with its Save and Open, and a strip chart that receives
// every cycle and repaints at screen pace. The window holds the engine, the
// recorder, its commands, menus and bars; the channel table, the chart panel
// and the playback controller hold the rest.

#include "TrendChannelTable.h"
#include "TrendChartPanel.h"
#include "TrendPlaybackController.h"
#include "base/ui/AfterPollLoop.h"
#include "report/ReportDocument.h"
#include "trend/TrendEngine.h"
#include "trend/TrendPlayback.h"
#include "trend/TrendReadout.h"
#include "trend/TrendRecording.h"
#include "trend/TrendSettings.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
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
    using Row = TrendChannelTable::Row;
    void buildCommands();
    QWidget *buildTriggerPage();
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
    // The link's state on the channels, caption and status line, at screen pace.
    void refreshLink();

    // Chart view.
    void buildViewCommands();
    void buildMenus();
    void applyViewSettings(const TrendSettings &s);
    void exportPicture(int format);
    void saveBarLayout();
    void restoreBarLayout();

    TrendEngine m_engine;
    TrendRecorder m_recorder;
    TrendPlaybackState m_playback;
    TrendChannelTable *m_channels;
    TrendChannelTable::Rows &m_rows;
    TrendChartPanel *m_chartPanel;
    StripChart *m_chart;
    TrendPlaybackController *m_player;
    QTabWidget *m_pages = nullptr;
    QComboBox *m_sampleRate = nullptr;
    QComboBox *m_triggerChannel = nullptr;
    QComboBox *m_edge = nullptr;
    QLineEdit *m_triggerLevel = nullptr;
    QCheckBox *m_singleShot = nullptr;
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
    QTimer *m_viewClock = nullptr;
    QTimer *m_pageReturn = nullptr;

    // --- Playback of trend files ---
public:
    using PlaybackState = TrendPlaybackState;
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
    void buildPlaybackCommands();
};

inline constexpr const char *kTrendCaption = "Trend Recorder ZAVO QZ Link Software";
