#pragma once
// TStatFault, "Status and Fault Diagnoses": the drive's run state, main
// signals, terminals and active fault on three pages, read by the status
// engine one register per pass; the status report; the keypad beside it
// through the link arbiter. Offline it shows random demonstration values.

#include "base/ui/AfterPollLoop.h"
#include "base/ui/BusyCursor.h"
#include "base/ui/NodeComboBox.h"
#include "diagnostics/StatusEngine.h"

#include <QDialog>
#include <array>
#include <functional>
#include <random>

class Lamp;
class LedBar;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMainWindow;
class QProgressBar;
class QTabWidget;
class QTimer;
class SevenSegment;
struct ReportDocument;

inline constexpr const char *kStatusMenuPath = "SOFTWARE\\ZAVO\\QZ\\STAT\\MENU3A";

class StatusWindow : public QDialog
{
    Q_OBJECT
public:
    // What the window borrows from the main window.
    struct Hooks
    {
        std::function<void()> scanNetwork;
        std::function<void()> showNetwork;
    };

    explicit StatusWindow(Hooks hooks, QWidget *parent = nullptr);
    ~StatusWindow() override;

    StatusEngine &engine() { return m_engine; }
    QAction *command(const QString &name) const;
    bool demonstration() const { return m_demo; }
    // The status report of what is on display; only valid with hasStatus().
    ReportDocument reportDocument() const;
    // Random words for the demonstration; tests fix them.
    void setRandomSource(std::function<int()> source) { m_randomSource = std::move(source); }

public Q_SLOTS:
    void StartStatClick();
    void STOPBClick();
    void CloseBClick();
    void PrintBClick();
    void dxBarButton38Click(); // printer setup
    void DemoModeClick();
    void DigitalOperator1Click();
    void ScanNetwClick();
    void SHOWNWClick();
    void Node1Change(int index);
    void HELPClick();
    void BitBtn2Click(); // to "Digital Inputs/Outputs"
    void BitBtn3Click(); // to " Analog Inputs"

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void FormShow();
    void buildCommands();
    QWidget *buildStatusPage();
    QWidget *buildInputsPage();
    QWidget *buildAnalogPage();
    void ShowStatus(const StatusDisplay &d);
    void clearDisplay();
    void setIdleControls(bool idle);
    void fillNodeList();
    int readAddress() const;
    void afterPolling(std::function<void()> action);
    // The link's state on the display, caption and status line, at screen pace.
    void refreshLink();
    void setCaption(bool noLink);
    void saveBarLayout();
    void restoreBarLayout();

    Hooks m_hooks;
    StatusEngine m_engine;
    std::mt19937 m_random;
    std::function<int()> m_randomSource;
    bool m_demo = false;
    AfterPollLoop m_afterLoop{[this] { return m_engine.running(); }, [this] { STOPBClick(); }};
    QMainWindow *m_bars = nullptr;
    NodeComboBox *m_node = nullptr;
    QCheckBox *m_continuous = nullptr;
    QProgressBar *m_bar = nullptr;
    QTabWidget *m_pages = nullptr;
    // Ready, Fault, Stop, Run Forward, Run Reverse.
    std::array<Lamp *, 5> m_statusLamps{};
    std::array<SevenSegment *, kMainSignals> m_signals{};
    std::array<Lamp *, kTerminals> m_terminals{};
    Lamp *m_faultLamp = nullptr;
    QLabel *m_faultShort = nullptr;
    QLabel *m_faultDescription = nullptr;
    SevenSegment *m_ainPercent = nullptr;
    SevenSegment *m_ainVolts = nullptr;
    SevenSegment *m_ainMilliamps = nullptr;
    SevenSegment *m_potPercent = nullptr;
    LedBar *m_ainBar = nullptr;
    LedBar *m_potBar = nullptr;
    // What greys while the drive is silent.
    QList<QWidget *> m_liveWidgets;
    QLabel *m_linkLine = nullptr;
    QTimer *m_linkTimer = nullptr;
    BusyCursor m_busy;
    qint64 m_readStartedAt = -1; // the read under way
};
