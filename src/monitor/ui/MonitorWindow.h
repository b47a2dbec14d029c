#pragma once
// TMoni, the monitor panel: four meter channels (the fourth has no place on
// screen and is set only by a setup file or the demonstration), the PID
// panel with its chart and knobs, Start/Stop around the poll engine, and the
// demonstration mode. Displays are refreshed from a frame timer, never at the
// link's pace.

#include "base/ui/AfterPollLoop.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/NodeComboBox.h"
#include "monitor/MonitorDemo.h"
#include "monitor/MonitorEngine.h"
#include "monitor/MonitorSettings.h"
#include "report/ReportDocument.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <random>

class AngularGauge;
class ColourSwatch;
class Knob;
class LedBar;
class LinearGauge;
class QAction;
class QComboBox;
class QLabel;
class QMainWindow;
class QPrinter;
class QPushButton;
class QStackedWidget;
class QTimer;
class SevenSegment;
class SlidingScale;
class StripChart;
class ToggleSwitch;

class MonitorWindow : public QDialog
{
    Q_OBJECT
public:
    // What the panel borrows from the main window.
    struct Hooks
    {
        std::function<void()> scanNetwork; // the main window's scan command
        std::function<void()> showNetwork; // the network tree, modal
    };

    explicit MonitorWindow(Hooks hooks, QWidget *parent = nullptr);
    ~MonitorWindow() override;

    MonitorEngine &engine() { return m_engine; }
    bool demonstrating() const;
    QAction *command(const QString &name) const;
    // The monitor report as "Print report" shows it, filled from the panel now.
    ReportDocument reportDocument() const;
    // The printer chosen in "Printer setup", used by both print commands.
    QPrinter &printer() { return *m_printer; }
    // Holds the tool bar, whose place and visibility are kept under MON\MENU5A.
    QMainWindow *barArea() const { return m_bars; }

public Q_SLOTS:
    void StartBClick();
    void STOPBClick();
    void Loadsetup1Click();
    void Savesetup1Click();
    void SetupPrinter1Click();
    void print1Click();
    void PrintPIDClick();
    void DemoModeClick();
    void ExitButtonClick();
    void MonitorSetup(int channel); // 1..4
    void DigitalOperator1Click();
    void HELPClick();
    void ScanNetwClick();
    void SHOWNWClick();
    void ScaleClick(int channel); // 1..4
    void RESETClick(int channel); // 1..4
    void TIMEBASEChange(int index);
    void ClearGraphClick();
    void CopyGraphClick();
    void PIDCHARTClick();
    void Timer1Timer(); // demonstration tick

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Channel
    {
        QWidget *box = nullptr;
        QStackedWidget *stack = nullptr;
        AngularGauge *angular = nullptr;
        LinearGauge *linear = nullptr;
        SlidingScale *sliding = nullptr;
        QWidget *ledPanel = nullptr;
        SevenSegment *segments = nullptr;
        LedBar *ledBar = nullptr;
        StripChart *chart = nullptr;
        QLabel *value = nullptr;
        QLabel *unit = nullptr;
        QPushButton *reset = nullptr;
        QPushButton *scale = nullptr;
        QComboBox *signal = nullptr;
        NodeComboBox *node = nullptr;
        MonitorChannelSettings settings;
        bool scaleActive = false;
        double scaleMax = 100;
        MonitorReading latest;
        bool dirty = false;
        bool blank = false; // the last reading had nothing to show
        bool stale = false; // its drive went silent after the value was read
    };
    struct PidKnob
    {
        Knob *knob = nullptr;
        QLabel *label = nullptr;
        QList<QWidget *> controls;
        int divisor = 10;
        int decimals = 1;
    };

    QWidget *buildChannel(int k);
    QWidget *buildPidPanel();
    void buildCommands();
    QList<NodeComboBox *> nodeLists() const; // the four channels' and the PID node's
    void fillNodeLists();
    void setNodeListsToNoNetwork();
    void rebuildSignalLists();
    void applyChannelSettings(int k);
    void spanChannelTrends();
    void spanPidChart();
    void setUnits();
    void showMeterValue(int k, const MonitorReading &reading);
    void applyFrame();
    // The link's state on the meters, caption and status line, at screen pace.
    void refreshLink();
    void applyChannelEnabled(int k);
    void setCaption(bool noLink);
    void addPidPoint(const PidPoint &point);
    void onStopped();
    void setIdleControls(bool idle);
    void setChannelSignalListsEnabled(bool enabled);
    void resetMaxPointers();
    void zeroMeters();
    void stopDemo();
    // Runs now, or after the poll loop has unwound when it is running.
    void afterPolling(std::function<void()> action);
    void applySetupRead(const struct MonitorSetupRead &read);
    void storeAndApply(int k);
    void saveBarLayout();
    void restoreBarLayout();

    Hooks m_hooks;
    MonitorEngine m_engine;
    MonitorDemo m_demo;
    std::mt19937 m_random;
    std::array<Channel, kMonitorChannels> m_channels;
    std::array<PidKnob, kPidTerms> m_knobs;
    std::array<ColourSwatch *, 3> m_swatches{};
    std::array<QLabel *, 3> m_pidLabels{};
    NodeComboBox *m_pidNode = nullptr;
    ToggleSwitch *m_pidSwitch = nullptr;
    QComboBox *m_timeBase = nullptr;
    StripChart *m_pidChart = nullptr;
    QPushButton *m_clearGraph = nullptr;
    QLabel *m_logLine = nullptr;
    QLabel *m_linkLine = nullptr;
    QTimer *m_demoTimer = nullptr;
    QTimer *m_linkTimer = nullptr;
    BusyCursor m_busy;
    qint64 m_stopPressedAt = -1; // while the loop winds down after Stop
    QTimer *m_frameTimer = nullptr;
    QMainWindow *m_bars = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    AfterPollLoop m_afterLoop{[this] { return m_engine.running(); }, [this] { STOPBClick(); }};
    bool m_stopAfterKeypad = false;
    int m_signalListFirmware = 1000;
    bool m_signalsAvailable = true;
    PidPoint m_lastPid;
    bool m_pidDirty = false;
};
