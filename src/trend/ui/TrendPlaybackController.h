#pragma once
// The trend recorder's playback: "Open" with its source dialog, loading a
// trend file into the chart, and moving through it by command, slide bar or
// automatic playback, with the sample counter that follows.

#include "TrendChannelTable.h"
#include "trend/TrendPlayback.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QLabel;
class QSlider;
class QTimer;
class QWidget;
class StripChart;
class TrendChartPanel;
class TrendEngine;
class TrendLoadingWindow;
class TrendRecorder;

struct TrendPlaybackState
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

class TrendPlaybackController : public QObject
{
    Q_OBJECT
public:
    // What the controller asks of the window it plays in.
    struct Hooks
    {
        std::function<void(bool idle)> setIdleControls;
        std::function<void()> rebuildSignalLists; // after a switch of drive type
    };
    // `parameterFileHooks` is what a Save as before switching to a file's
    // drive type reports to; the window's commands and caption are used.
    TrendPlaybackController(TrendEngine &engine, TrendRecorder &recorder, TrendChannelTable &channels,
                            TrendChartPanel &chartPanel, TrendPlaybackState &state,
                            const TrendDriveTypeHooks &parameterFileHooks, QWidget *window);
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // Step time of automatic playback at a speed bar position (1..20).
    static int playbackStepMs(int speed);

    // "Recorder Sample#": lines recorded, or the line shown in playback.
    QLabel *buildCounter();
    QWidget *buildPlaybackPanel();
    void showCount(int lines);

    // "Open" once the window allows it: the source dialog and the load.
    void open();
    // Applies the file's channels and loads its data lines into the chart.
    bool PlaybackTrendFile(const QString &path, const TrendFileCheck &check);
    // Stops automatic playback and forgets the loaded data's place.
    void leavePlayback();
    void stopAutomaticPlayback();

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
    QAction *command(const QString &name) const;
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
    void scrollPlayback(double ms);
    void setPlaybackView(double start);
    void showPlaybackStamp();

    TrendEngine &m_engine;
    TrendRecorder &m_recorder;
    TrendChannelTable::Rows &m_rows;
    TrendChannelTable &m_channels;
    TrendChartPanel &m_chartPanel;
    StripChart *m_chart;
    TrendPlaybackState &m_playback;
    const TrendDriveTypeHooks &m_parameterFileHooks;
    QWidget *m_window;
    Hooks m_hooks;
    QLabel *m_counter = nullptr;
    QSlider *m_speedBar = nullptr;
    QSlider *m_playbackBar = nullptr;
    QLabel *m_playbackStamp = nullptr;
    QTimer *m_playbackTimer = nullptr;
    QPointer<TrendLoadingWindow> m_loading;
    bool m_loadAbort = false;
};
