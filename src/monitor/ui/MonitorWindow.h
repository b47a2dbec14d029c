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

class MeterChannelWidget;
class PidPanel;
class QAction;
class QComboBox;
class QLabel;
class QMainWindow;
class QPrinter;
class QTimer;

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

private:
    void buildCommands();
    QList<NodeComboBox *> nodeLists() const; // the four channels' and the PID node's
    void fillNodeLists();
    void setNodeListsToNoNetwork();
    void rebuildSignalLists();
    void spanChannelTrends();
    void spanPidChart();
    void setUnits();
    void applyFrame();
    // The link's state on the meters, caption and status line, at screen pace.
    void refreshLink();
    void setCaption(bool noLink);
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
    std::array<MeterChannelWidget *, kMonitorChannels> m_channels{};
    PidPanel *m_pid = nullptr;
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
};
