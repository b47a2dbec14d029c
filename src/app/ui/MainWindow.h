#pragma once
// MainForm, the main window: menus, the four bars, the picture area, the event log
// panel and the status bar. The commands and their places are listed in
// MainWindowCommandTable.cpp, their handlers are in MainWindowCommands.cpp.

#include "base/AppState.h"

#include <QHash>
#include <QMainWindow>

class EventLogPanel;
class ProgramSetupWindow;
class UpdateAvailableDialog;
class WelcomeWindow;
class KeypadWarningWindow;
class KeypadWindow;
class DriveRecognitionWindow;
class StatusPanel;
class NetworkTreeCombo;
class QStandardItemModel;
class DriveSelectionWindow;
class CommErrorPrompt;
class InitialiseDriveWindow;
struct FileCommandHooks;
struct MainWindowHooks;
class ProjectInformationWindow;
class ReportInformationWindow;
class CommunicationSetupWindow;
class AdvancedGroupWindow;
class BasicGroupWindow;
class OverviewWindow;
class TransferProgressWindow;
class QTimer;
class QToolBar;
class QToolButton;
struct CommandRow;
enum class CommandBar : unsigned char;

inline constexpr int kMinimumMainWindowWidth = 760;
// The network bar's text while no node is picked.
inline constexpr const char *kNetworkBarNoNode = "Master Network";

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    void RefreshStatusPanels();
    void RefreshFileHistoryItems();
    void setNetworkBarVisible(bool visible);
    void setEventLogVisible(bool visible);

    // Actions by object name ("New", "ReadAll", ...); tests and later
    // windows find commands here.
    QAction *command(const QString &name) const { return m_actions.value(name); }
    EventLogPanel *eventLogPanel() const { return m_eventLog; }
    QToolBar *networkBar() const { return m_networkBar; }

    ProgramSetupWindow *setupWindow() const { return m_setup; }
    WelcomeWindow *welcomeWindow() const { return m_welcome; }
    KeypadWarningWindow *warningWindow() const { return m_warning; }
    KeypadWindow *keypadWindow();
    DriveRecognitionWindow *recognitionWindow() const { return m_winV; }
    CommunicationSetupWindow *serialSetupWindow() const { return m_serialSetup; }
    DriveSelectionWindow *driveSelectionWindow() const { return m_ctrlMeth; }
    BasicGroupWindow *basicGroupWindow() const { return m_groupB0; }
    AdvancedGroupWindow *advancedGroupWindow() const { return m_groupA0; }
    OverviewWindow *overviewWindow() const { return m_overview; }
    QStandardItemModel *networkTreeModel() const { return m_networkTree; }
    // Picks a network tree item as the user would in the bar's drop-down.
    void selectNetworkItem(const QString &text);

    // Set when the close questions were answered and the window may close.
    bool closeConfirmed() const { return m_closeConfirmed; }

public Q_SLOTS:
    // File
    void NewClick();
    void OpenClick();
    void OpenBackupClick();
    void SaveClick();
    void SaveAsClick();
    void ProjectInformationClick();
    void ProgramSetupClick();
    void ReopenClick(int item);
    void ExitClick();
    // Drive
    void OLNClick();
    void DriveSelectionClick();
    void CommunicationsSetupClick();
    void ReadAllClick();
    void WriteAllClick();
    void RestoreDefaultsClick();
    void InitializeDriveClick();
    void BasicParametersClick();
    void AdvancedParametersClick();
    void OverviewMemoryClick();
    void OverviewDriveClick();
    void ModifiedListClick();
    void SearchClick();
    void CompareMemoryClick();
    void CompareFileClick();
    void QuickSetupClick();
    void VisualSetupClick();
    // Startup
    void KeypadClick();
    void MonitorClick();
    void DiagnosticsClick();
    void TrendingClick();
    // Help
    void HelpContentsClick();
    void ManualClick();
    void WebClick();
    void CheckUpdatesClick();
    void AboutClick();
    // Network bar
    void NetworkGoClick();
    void ScanNetworkClick();
    // Status bar
    void ShowEventLogClick();

    void OpenParameterFileByName(const QString &fileName);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createToolBars();
    void createCentralArea();
    void createStatusBar();
    void createWindows();
    void createKeypad();
    void setLinkIndicators(bool online);
    // What the panels were last refreshed for.
    struct LinkStateShown
    {
        bool online = false;
        Connection kind = Connection::Single;
        quint16 node = 0;
        bool operator==(const LinkStateShown &) const = default;
    };
    static LinkStateShown linkStateShown();
    LinkStateShown m_linkStateShown;
    // What follows when Accept in the communication setup put the program
    // on line.
    enum class SetupFollowUp {
        Identify,               // the drive, or the network scan question
        IdentifyOfferingBackup, // the same, the backup offered whatever option L26 says
        CallerChecksDrive,      // the caller identifies the drive right after
    };
    // Every way into the communication setup goes through here.
    void openCommunicationSetup(SetupFollowUp followUp);
    // The network bar shows the node written to, or no node: a pick that
    // no longer names the drive in use is dropped, a node picked for a
    // command is shown.
    void dropStaleNetworkPick();
    void showNodeInNetworkBar(int address);
    // The windows and pickers the drive and file commands open.
    MainWindowHooks hooks();
    FileCommandHooks fileHooks();
    void FormShow();
    void FormClose();
    void Timer1Timer();
    void WelcomeTimerTimer();
    void UpdateTimerTimer();
    void saveBarLayout();
    void restoreBarLayout();
    QAction *addCommand(const CommandRow &row);
    void fillCommandBar(QToolBar *bar, CommandBar which);
    QToolButton *createLinkSwitch(const CommandRow &row, QToolBar *bar);
    QToolButton *createDropDown(const CommandRow &row, QToolBar *bar);
    void createNetworkCombo();

    QHash<QString, QAction *> m_actions;
    QList<QAction *> m_reopenActions;
    QAction *m_reopenSeparator = nullptr;
    QToolBar *m_menuBarBar = nullptr;
    QToolBar *m_networkBar = nullptr;
    QToolButton *m_onlineButton = nullptr;
    NetworkTreeCombo *m_networkCombo = nullptr;
    QStandardItemModel *m_networkTree = nullptr;
    EventLogPanel *m_eventLog = nullptr;

    StatusPanel *m_panel1 = nullptr;
    StatusPanel *m_panel2 = nullptr;
    StatusPanel *m_panelClass = nullptr;
    StatusPanel *m_panel3 = nullptr;
    StatusPanel *m_panel4 = nullptr;
    QWidget *m_heartbeat = nullptr;
    QToolButton *m_logToggle = nullptr;

    ProgramSetupWindow *m_setup = nullptr;
    WelcomeWindow *m_welcome = nullptr;
    KeypadWarningWindow *m_warning = nullptr;
    KeypadWindow *m_keypad = nullptr;
    DriveRecognitionWindow *m_winV = nullptr;
    CommunicationSetupWindow *m_serialSetup = nullptr;
    TransferProgressWindow *m_statusWin = nullptr;
    CommErrorPrompt *m_errForm = nullptr;
    DriveSelectionWindow *m_ctrlMeth = nullptr;
    InitialiseDriveWindow *m_initMode = nullptr;
    ProjectInformationWindow *m_userInfo = nullptr;
    ReportInformationWindow *m_userInfo2 = nullptr;
    BasicGroupWindow *m_groupB0 = nullptr;
    AdvancedGroupWindow *m_groupA0 = nullptr;
    OverviewWindow *m_overview = nullptr;
    UpdateAvailableDialog *m_update = nullptr;

    QTimer *m_timer1 = nullptr;
    QTimer *m_welcomeTimer = nullptr;
    QTimer *m_updateTimer = nullptr;
    bool m_shownOnce = false;
    bool m_timer1Used = false;
    bool m_welcomeUsed = false;
    bool m_closeConfirmed = false;
    QString m_manualFile = QStringLiteral("QZM.PDF"); // PDF/"MANUAL" once shown
};

// The main window, once created.
MainWindow *mainForm();
