// The main window's commands and its start-up and exit sequences.

#include "AboutWindow.h"
#include "EventLogPanel.h"
#include "KeypadWarningWindow.h"
#include "MainWindow.h"
#include "NetworkTreeCombo.h"
#include "PictureArea.h"
#include "ProgramSetupWindow.h"
#include "StatusPanel.h"
#include "WelcomeWindow.h"
#include "app/Startup.h"
#include "app/commands/FileCommands.h"
#include "app/commands/MainCommands.h"
#include "app/commands/TransferCommands.h"
#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/FileHistory.h"
#include "base/ProgramOptions.h"
#include "base/Prompter.h"
#include "base/SettingsStore.h"
#include "base/ui/Help.h"
#include "comm/DriveAccess.h"
#include "comm/NetworkScan.h"
#include "comm/ui/CommunicationSetupWindow.h"
#include "comm/ui/NetworkScanWindow.h"
#include "comm/ui/NetworkTreeWindow.h"
#include "diagnostics/ui/StatusWindow.h"
#include "groups/QuickSetup.h"
#include "groups/ui/AdvancedGroupWindow.h"
#include "groups/ui/BasicGroupWindow.h"
#include "groups/ui/GroupWindow.h"
#include "groups/ui/QuickSetupSelectionWindow.h"
#include "groups/ui/QuickSetupWindow.h"
#include "keypad/ui/KeypadWindow.h"
#include "monitor/ui/MonitorWindow.h"
#include "overview/ui/OverviewWindow.h"
#include "overview/ui/SearchWindow.h"
#include "transfer/ParameterFile.h"
#include "transfer/ui/BackupQuestionWindow.h"
#include "transfer/ui/DriveSelectionWindow.h"
#include "transfer/ui/InitialiseDriveWindow.h"
#include "trend/ui/TrendWindow.h"
#include "update/UpdateCheck.h"
#include "update/ui/UpdateAvailableDialog.h"
#include "visual/ui/VisualSetupWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {
// Each call makes a new store on kSetupPath. FormShow holds one open between OpenPathKey and
// ClosePathKey, while FormClose writes through a temporary.
SettingsStore setupReg()
{
    return SettingsStore(QString::fromLatin1(kSetupPath));
}
const QString kPrg = QStringLiteral("PRG");
} // namespace

// Runs the start-up sequence: it refreshes panels and reads stored settings and options, then
// rebuilds tables with Modified cleared. It ends with exactly one follow-up: it opens the start-up
// file, queues the welcome window, or queues the start-up questions. The m_welcomeUsed and
// m_timer1Used flags keep each queued step to a single run.
void MainWindow::FormShow()
{
    AppState &st = appState();
    RefreshStatusPanels();
    setWindowTitle(QString::fromLatin1(kAppTitle));
    eventLog().clear();

    LoadCommunicationSettings();
    InitialiseUpdateCheck();
    // On a first start, the update page waits for the update timer, so it appears only after this
    // window is shown. Otherwise the automatic check runs now, and m_panel4 shows only when that
    // check returns true.
    if (programUpdateCheck().FirstStart)
        m_updateTimer->start(); // the first-start page once this window is on screen
    else
        m_panel4->setVisible(programUpdateCheck().CheckForUpdateAuto());
    setNetworkBarVisible(st.ConnectionKind != Connection::Single);

    SettingsStore reg = setupReg();
    reg.OpenPathKey();
    // FirstRun is read before the branch below, where it blocks opening a start-up file and forces
    // the welcome window.
    st.FirstRun = readFirstStart();
    st.LastSearchText = reg.ReadString(QStringLiteral("FHIS"), QStringLiteral("SF"), QString());
    reg.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("INSTALLPATH"), st.ProgramFolder);
    reg.WriteString(QStringLiteral("PROGRAM"), QStringLiteral("VERSION"), QString::fromLatin1(kProgramVersion));
    LoadFileHistory();
    st.StandardSoftware = readStoredOption(Option::StandardSoftware /* L1 */, true);
    st.TransparentSoftware = readStoredOption(Option::TransparentSoftware /* L9 */, false);
    m_manualFile = reg.ReadString(QStringLiteral("PDF"), QStringLiteral("MANUAL"), QStringLiteral("QZM.PDF"));
    setEventLogVisible(readStoredOption(Option::EventLogShown /* L11 */, false));

    // Both indexes become 1 only when the standard and transparent software options are both set.
    // Any other mix gives 0.
    st.FlashIndex = st.FlashNumber = (st.StandardSoftware && st.TransparentSoftware) ? 1 : 0;
    st.Modified = false;
    RebuildTablesForAppState();
    RefreshStatusPanels();
    reg.ClosePathKey();

    // A start-up file is opened only when it is named, exists as a regular file, and this is not a
    // first run. A first run with a file name goes to the welcome window instead.
    if (!st.StartupFileName.isEmpty() && QFileInfo(st.StartupFileName).isFile() && !st.FirstRun) {
        OpenParameterFileByName(st.StartupFileName);
        RefreshStatusPanels();
    } else if (option(Option::WelcomeAtStartup /* L4 */) || st.FirstRun) {
        if (!m_welcomeUsed)
            m_welcomeTimer->start();
    } else if (!m_timer1Used) {
        m_timer1->start();
    }
    RefreshFileHistoryItems();
}

// Asks the start-up questions once, with the early return guarding repeated timer shots.
void MainWindow::Timer1Timer()
{
    if (m_timer1Used)
        return;
    m_timer1Used = true;
    AppState &st = appState();
    const bool l5 = option(Option::StartupQuestions /* L5 */);
    const bool l6 = option(Option::VisualSetupAtStartup /* L6 */);

    // The backup is always offered here.
    if (l5 && AskYesNo(QString::fromLatin1(kDriveConnectedQuestion)) && !st.Busy)
        openCommunicationSetup(SetupFollowUp::IdentifyOfferingBackup);
    RefreshStatusPanels();
    // The setup screens are offered only when the drive is reachable directly, or the network has
    // been scanned. Option L6 opens visual setup without asking. With L5, Quick setup is offered
    // first, and visual setup only if Quick setup is declined.
    if (st.ConnectionKind == Connection::Single || st.NetworkScanned) {
        if (l6) {
            VisualSetupClick();
        } else if (l5) {
            if (AskYesNo(QStringLiteral("Open the QZ Quick setup screen?")))
                QuickSetupClick();
            else if (AskYesNo(QStringLiteral("Open visual setup screen?")))
                VisualSetupClick();
        }
    }
    RefreshStatusPanels();
}

// Shows the welcome window once, then runs the command matching the choice left in appState.
// Nothing does nothing.
void MainWindow::WelcomeTimerTimer()
{
    if (m_welcomeUsed)
        return;
    m_welcomeUsed = true;
    // The first start is recorded before the window runs, so it counts as done whatever the user
    // picks.
    if (appState().FirstRun)
        storeFirstStartDone();
    m_welcome->exec();
    switch (appState().WelcomeChoice) {
    case WelcomeAction::GoOnline:
        OLNClick();
        break;
    case WelcomeAction::NewFile:
        NewClick();
        break;
    case WelcomeAction::OpenFile:
        OpenClick();
        break;
    case WelcomeAction::QuickSetup:
        QuickSetupClick();
        break;
    case WelcomeAction::VisualSetup:
        VisualSetupClick();
        break;
    case WelcomeAction::RecoverBackup:
        OpenBackupClick();
        break;
    case WelcomeAction::Nothing:
        break;
    }
}

// The setup dialog may have changed the event log option, so visibility is re-applied from it
// afterwards.
void MainWindow::ProgramSetupClick()
{
    m_setup->exec();
    setEventLogVisible(option(Option::EventLogShown /* L11 */));
    RefreshStatusPanels();
}

void MainWindow::AboutClick()
{
    AboutWindow about(this);
    about.exec();
}

// Saves communication settings and the last search text, closes an open drive link, then stores
// the bar layout.
void MainWindow::FormClose()
{
    SaveCommunicationSettings();
    setupReg().WriteString(QStringLiteral("FHIS"), QStringLiteral("SF"), appState().LastSearchText);
    if (appState().LinkOpen)
        CloseDriveLinkAtExit();
    saveBarLayout();
}

void MainWindow::ExitClick()
{
    close();
}

void MainWindow::ShowEventLogClick()
{
    // The toggled option is stored first, then applied, so the next start shows the same state.
    const bool shown = !option(Option::EventLogShown /* L11 */);
    writeStoredOption(Option::EventLogShown /* L11 */, shown);
    setEventLogVisible(shown);
    update();
}

void MainWindow::ReopenClick(int item)
{
    ReopenCommand(item, fileHooks());
}

void MainWindow::HelpContentsClick()
{
    Get_Help(QStringLiteral("contents"));
}

// Checks three things in turn: a desktop opener exists, the manual file exists, and the opener
// starts. Each failure shows its own message and stops, and only success is logged. The path is
// ProgramFolder, a slash, then m_manualFile. For example, "/opt/qz" with the default "QZM.PDF"
// gives "/opt/qz/QZM.PDF".
void MainWindow::ManualClick()
{
    // The desktop's opener hands the file to whatever reads PDF here.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        ShowMessage(PromptKind::Information,
                    QStringLiteral("This option requires a PDF viewer to be installed on your PC."));
        return;
    }
    const QString path = appState().ProgramFolder + QLatin1Char('/') + m_manualFile;
    if (!QFileInfo(path).isFile()) {
        // Where it was looked for, so a moved or partial install can be put right.
        prompter().askWithDetail(PromptKind::Error, QStringLiteral("PDF File not found!"), Ok, PromptDetail{path});
        return;
    }
    if (!QProcess::startDetached(opener, {path})) {
        ShowMessage(PromptKind::Error, QStringLiteral("The PDF viewer could not be started. Open this file with a "
                                                      "PDF viewer:\r")
                                           + path);
        return;
    }
    AppendEventLog(QStringLiteral("PDF File opened: ") + path);
}

void MainWindow::WebClick()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kMakerWebSite)));
}

// Hooks are set only when the window is first created. The network bar's visibility is updated on
// every opening, since the connection kind can change between openings.
void MainWindow::VisualSetupClick()
{
    AppendEventLog(QStringLiteral("Visual setup activated"));
    // One window for the whole run: it keeps its node choice and bar layout.
    auto *visual = findChild<VisualSetupWindow *>();
    if (!visual) {
        VisualSetupWindow::Hooks h;
        h.mainCommand = [this](const QString &name) { return command(name); };
        h.search = [this](const QString &text) { SearchForText(m_overview, text); };
        visual = new VisualSetupWindow(h, this);
    }
    visual->setNetworkBarVisible(appState().ConnectionKind != Connection::Single);
    visual->exec();
}

// Commands whose windows come with later parts of the program. Their actions
// stay disabled until then.
void MainWindow::KeypadClick()
{
    // Sets PanelOffline from the link state, and shows the keypad warning only when online and
    // option L28 is set.
    KeypadWindow *keypad = keypadWindow();
    // An open keypad closes first (through its own close question).
    if (keypad->isVisible()) {
        keypad->close();
        // Still visible means the user turned down the keypad's close question, so the keypad is
        // not reopened.
        if (keypad->isVisible())
            return;
    }
    AppState &st = appState();
    st.PanelOffline = !st.Online;
    if (st.Online && option(Option::KeypadWarning /* L28 */))
        m_warning->exec();
    keypad->showModal();
}
void MainWindow::MonitorClick()
{
    // The network view's parent is looked up again when it opens, because the panel is created
    // after the hook.
    appState().PanelOffline = !appState().Online;
    // One panel for the whole run: it keeps its choices between openings.
    auto *panel = findChild<MonitorWindow *>();
    if (!panel) {
        MonitorWindow::Hooks hooks;
        hooks.scanNetwork = [this] { ScanNetworkClick(); };
        hooks.showNetwork = [this] {
            NetworkTreeWindow tree(NetworkTreeWindow::ViewOnly, findChild<MonitorWindow *>());
            tree.exec();
        };
        panel = new MonitorWindow(hooks, this);
    }
    panel->exec();
}
void MainWindow::DiagnosticsClick()
{
    // Marks the panel offline when there is no link, then opens a fresh status window.
    appState().PanelOffline = !appState().Online;
    // A new window for every opening: it starts from an empty display.
    StatusWindow::Hooks hooks;
    hooks.scanNetwork = [this] { ScanNetworkClick(); };
    hooks.showNetwork = [this] {
        NetworkTreeWindow tree(NetworkTreeWindow::ViewOnly, findChild<StatusWindow *>());
        tree.exec();
    };
    StatusWindow window(hooks, this);
    window.exec();
}
void MainWindow::TrendingClick()
{
    // The recorder only plays back when offline. Its network hooks are set once, but its parameter
    // file hooks are rebuilt on every opening from a fresh fileHooks().
    appState().TrendPlaybackOnly = !appState().Online;
    // One recorder for the whole run: it keeps its channels between openings.
    auto *recorder = findChild<TrendWindow *>();
    if (!recorder) {
        recorder = new TrendWindow(this);
        TrendWindow::Hooks hooks;
        hooks.scanNetwork = [this] { ScanNetworkClick(); };
        hooks.showNetwork = [this] {
            NetworkTreeWindow tree(NetworkTreeWindow::ViewOnly, findChild<TrendWindow *>());
            tree.exec();
        };
        recorder->setHooks(hooks);
    }
    // A file of another drive type may save program memory first.
    const FileCommandHooks files = fileHooks();
    recorder->parameterFileHooks.offerToSaveSettings = [files] { return OfferToSaveSettings(files); };
    recorder->parameterFileHooks.refreshStatusPanels = files.drive.refreshStatusPanels;
    recorder->exec();
}
// After the dialog, option L50 follows the notification choice, and m_panel4 shows only while an
// update is available.
void MainWindow::CheckUpdatesClick()
{
    UpdateCheck &update = programUpdateCheck();
    m_update->ShowUpdateDialog(update.programTitle());
    programOptions().L50 = update.UpdateNotification;
    m_panel4->setVisible(update.UpdateAvailable);
}

// Returns when a close is confirmed or the window is hidden. While a modal window is open, it
// retries by restarting its own timer.
void MainWindow::UpdateTimerTimer()
{
    if (m_closeConfirmed || !isVisible())
        return;
    // Not on top of a window the user is working in: once it has closed.
    if (QApplication::activeModalWidget()) {
        m_updateTimer->start();
        return;
    }
    // The welcome window and the start-up questions wait for the first-start page.
    const bool welcome = m_welcomeTimer->isActive();
    const bool questions = m_timer1->isActive();
    // Stopping the two start-up timers keeps them from firing while the update check runs. Each
    // one restarts afterwards, with its full interval, only if it was pending.
    m_welcomeTimer->stop();
    m_timer1->stop();
    m_panel4->setVisible(programUpdateCheck().CheckForUpdateAuto());
    programOptions().L50 = programUpdateCheck().UpdateNotification;
    if (welcome)
        m_welcomeTimer->start();
    if (questions)
        m_timer1->start();
}

// Runs the serial setup dialog, then always updates the network bar, the node pick and the panels.
// The drive is identified only when the dialog was accepted, the link is online, and the caller
// did not ask to check the drive itself. With L3, identifying means a network scan, or
// ScanAndAccept for a single drive. Without L3, ConnectFollowUp runs, offering a backup only for
// IdentifyOfferingBackup.
void MainWindow::openCommunicationSetup(SetupFollowUp followUp)
{
    const bool accepted = m_serialSetup->exec() == QDialog::Accepted;
    const AppState &st = appState();
    setNetworkBarVisible(st.ConnectionKind != Connection::Single);
    dropStaleNetworkPick();
    RefreshStatusPanels();
    // Whichever command opened the link, the program learns which drive it
    // talks to before anything reads or scales its values.
    if (accepted && st.Online && followUp != SetupFollowUp::CallerChecksDrive) {
        if (option(Option::ScanDriveTypeOnConnect /* L3 */)) {
            if (st.ConnectionKind != Connection::Single)
                ScanNetworkClick();
            else
                m_ctrlMeth->ScanAndAccept();
        } else {
            ConnectFollowUp(hooks(), followUp == SetupFollowUp::IdentifyOfferingBackup);
        }
    }
    RefreshStatusPanels();
}

void MainWindow::CommunicationsSetupClick()
{
    if (appState().Busy)
        return;
    openCommunicationSetup(SetupFollowUp::Identify);
}

// Toggles the link. The button is then set from Online rather than flipped, so a cancelled setup
// leaves it unchecked.
void MainWindow::OLNClick()
{
    AppState &st = appState();
    if (st.Busy)
        return;
    if (st.Online) {
        GoOffline();
        setNetworkBarVisible(false);
    } else {
        openCommunicationSetup(SetupFollowUp::Identify);
    }
    m_onlineButton->setChecked(st.Online);
    RefreshStatusPanels();
}

void MainWindow::ScanNetworkClick()
{
    {
        // The scan window lives in its own block, so it is destroyed before the combo is reset.
        NetworkScanWindow scan(m_networkTree, this);
        scan.exec();
    }
    m_networkCombo->clearSelection(QString::fromLatin1(kNetworkRootLabel));
    // The drive written to stays in view when the scan found it again.
    if (appState().NetworkScanned)
        showNodeInNetworkBar(appState().NodeAddress);
    // Busy is cleared after every scan, whichever command started it.
    appState().Busy = false;
}

// Keeps the network pick only after a network scan, and only when nothing is picked or the pick is
// the current NodeAddress. Anything else, including any single connection, resets the combo to
// kNetworkBarNoNode.
void MainWindow::dropStaleNetworkPick()
{
    const AppState &st = appState();
    const QModelIndex picked = m_networkCombo->selectedItem();
    const bool scanned = st.ConnectionKind != Connection::Single && st.NetworkScanned;
    if (scanned && (!picked.isValid() || NodeAddressFromItem(picked.data().toString()) == st.NodeAddress))
        return;
    m_networkCombo->clearSelection(QString::fromLatin1(kNetworkBarNoNode));
}

void MainWindow::showNodeInNetworkBar(int address)
{
    // Addresses below 1 are ignored. Otherwise the first tree item anywhere whose text starts with
    // the node number and " QZ" gets selected, and nothing changes if none matches.
    if (address < 1)
        return;
    const QString label = NodeNumber(address) + QStringLiteral(" QZ");
    const QList<QStandardItem *> found = m_networkTree->findItems(label, Qt::MatchStartsWith | Qt::MatchRecursive);
    if (!found.isEmpty())
        m_networkCombo->selectItem(found.first()->index());
}

// Needs visible text and a valid selection, and stops on a negative node address. The address is
// stored before dispatch, so the opened window works on that node. The item's suffix picks the
// window, and an unmatched item only refreshes the panels.
void MainWindow::NetworkGoClick()
{
    const QModelIndex selected = m_networkCombo->selectedItem();
    if (m_networkCombo->currentText().isEmpty() || !selected.isValid())
        return;
    const QString item = selected.data().toString();
    const int address = NodeAddressFromItem(item);
    if (address < 0)
        return;
    appState().NodeAddress = quint16(address);
    if (item.contains(QStringLiteral(": Parameters"), Qt::CaseInsensitive)) {
        NetworkGoParameters(address, hooks());
    } else if (item.contains(QStringLiteral(": Monitors"), Qt::CaseInsensitive)) {
        MonitorClick();
    } else if (item.contains(QStringLiteral(": Trend Recorder"), Qt::CaseInsensitive)) {
        TrendingClick();
    } else if (item.contains(QStringLiteral(": Operator Keypad"), Qt::CaseInsensitive)) {
        KeypadClick();
    } else if (item.contains(QStringLiteral(": Diagnostics"), Qt::CaseInsensitive)) {
        DiagnosticsClick();
    }
    RefreshStatusPanels();
}

// Builds a fresh bundle of lambdas that capture this on each call, giving command code a way back
// into the window. pickNode also shows the chosen node in the network bar.
MainWindowHooks MainWindow::hooks()
{
    MainWindowHooks h;
    h.scanNetwork = [this] { ScanNetworkClick(); };
    h.pickNode = [this] {
        const int node = SelectNetworkNode(this);
        showNodeInNetworkBar(node);
        return node;
    };
    h.openCommunicationSetup = [this] { openCommunicationSetup(SetupFollowUp::Identify); };
    // CallerChecksDrive skips the identification in openCommunicationSetup, leaving the drive
    // check to the write command that asked for it.
    h.openCommunicationSetupBeforeWrite = [this] { openCommunicationSetup(SetupFollowUp::CallerChecksDrive); };
    h.showDriveSelection = [this] { m_ctrlMeth->exec(); };
    h.showInitialiseDrive = [this] { return m_initMode->ExecuteDriveMode(); };
    h.showOverview = [this](OverviewContent kind) { ShowOverview(m_overview, kind); };
    h.refreshStatusPanels = [this] { RefreshStatusPanels(); };
    h.offerBackup = [this] {
        BackupQuestionWindow offer(this);
        return offer.ask();
    };
    h.writeBackupFile = [](const QString &fileName) { return WriteParameterFile(fileName); };
    return h;
}

// Adds the caption and file history callbacks on top of the drive hooks.
FileCommandHooks MainWindow::fileHooks()
{
    FileCommandHooks h;
    h.drive = hooks();
    h.setCaption = [this](const QString &caption) { setWindowTitle(caption); };
    h.refreshFileHistory = [this] { RefreshFileHistoryItems(); };
    return h;
}

void MainWindow::OpenParameterFileByName(const QString &fileName)
{
    ::OpenParameterFileByName(fileName, fileHooks());
}

void MainWindow::NewClick()
{
    NewCommand(fileHooks());
}

void MainWindow::OpenClick()
{
    OpenCommand(fileHooks());
}

void MainWindow::OpenBackupClick()
{
    OpenBackupCommand(fileHooks());
}

void MainWindow::SaveClick()
{
    SaveCommand(fileHooks());
}

void MainWindow::SaveAsClick()
{
    SaveAsCommand(fileHooks());
}

void MainWindow::ProjectInformationClick()
{
    ProjectInformationCommand();
}

void MainWindow::RestoreDefaultsClick()
{
    RestoreDefaultsCommand(fileHooks());
}

void MainWindow::CompareFileClick()
{
    CompareToFileCommand(fileHooks());
}

void MainWindow::DriveSelectionClick()
{
    DriveSelectionCommand(hooks());
}

void MainWindow::ReadAllClick()
{
    ReadAllParametersCommand(hooks());
}

void MainWindow::WriteAllClick()
{
    WriteAllParametersCommand(hooks());
}

void MainWindow::CompareMemoryClick()
{
    CompareDriveToMemoryCommand(hooks());
}

void MainWindow::OverviewMemoryClick()
{
    ShowOverview(m_overview, OverviewContent::ProgramMemory);
}

void MainWindow::ModifiedListClick()
{
    ShowOverview(m_overview, OverviewContent::Modified);
}

// The search runs only when the window asked for it, using the text it left in LastSearchText.
void MainWindow::SearchClick()
{
    SearchWindow search(this);
    search.exec();
    if (search.SearchRequested)
        SearchForText(m_overview, appState().LastSearchText);
}

void MainWindow::OverviewDriveClick()
{
    OverviewDriveCommand(hooks());
}

void MainWindow::InitializeDriveClick()
{
    InitializeDriveCommand(hooks());
}

void MainWindow::BasicParametersClick()
{
    // The log line comes before the Busy check, so clicks ignored while busy are still logged.
    AppendEventLog(QStringLiteral("Basic parameter group activated"));
    if (appState().Busy)
        return;
    open_group_window(m_groupB0, -1, -1);
    RefreshStatusPanels();
}

void MainWindow::AdvancedParametersClick()
{
    AppendEventLog(QStringLiteral("Advanced parameter group activated"));
    if (appState().Busy)
        return;
    open_group_window(m_groupA0, -1, -1);
    RefreshStatusPanels();
}

// Quick setup reuses four of the drive hooks. The wizard's write and save-as steps go through the
// main window's own commands.
void MainWindow::QuickSetupClick()
{
    QuickSetupHooks h;
    const MainWindowHooks drive = hooks();
    h.showDriveSelection = drive.showDriveSelection;
    h.refreshStatusPanels = drive.refreshStatusPanels;
    h.scanNetwork = drive.scanNetwork;
    h.pickNode = drive.pickNode;
    h.showSelection = [this] {
        QuickSetupSelectionWindow selection(this);
        selection.exec();
        return selection.QuickSetupChoiceResult();
    };
    h.goOnlineOffline = [this] { OLNClick(); };
    h.showWizard = [this] {
        QuickSetupWindow wizard(this);
        wizard.writeAllParameters = [this] { WriteAllClick(); };
        wizard.saveAs = [this] { SaveAsClick(); };
        wizard.exec();
    };
    QuickSetupCommand(h);
}
