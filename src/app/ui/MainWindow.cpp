/*
 * Builds the program's main window and ties it to the link and the program's other windows. The
 * constructor first makes the actions from the command table, then the menus, bars, central
 * splitter and status bar; the later steps look the actions up by name through command().
 * createWindows then creates the dialogs once and installs callbacks into driveAccessViews(), the
 * communication error prompt and the link arbiter's keypad hook; the destructor clears these
 * again. The link-state watch timer and the linkIndicators callback both lead to
 * RefreshStatusPanels, which records the state it showed so the watch only refreshes on a change.
 * g_mainForm holds the current window for mainForm().
 */
#include "MainWindow.h"

#include "DriveRecognitionWindow.h"
#include "EventLogPanel.h"
#include "KeypadWarningWindow.h"
#include "MainWindowCommandTable.h"
#include "NetworkTreeCombo.h"
#include "PictureArea.h"
#include "ProgramSetupWindow.h"
#include "StatusPanel.h"
#include "WelcomeWindow.h"
#include "app/Startup.h"
#include "app/commands/FileCommands.h"
#include "app/commands/MainCommands.h"
#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/FileHistory.h"
#include "base/ProgramOptions.h"
#include "base/SettingsStore.h"
#include "base/Wait.h"
#include "base/ui/ActionButton.h"
#include "base/ui/BarLayout.h"
#include "base/ui/Theme.h"
#include "comm/DriveAccess.h"
#include "comm/ui/CommunicationSetupWindow.h"
#include "comm/ui/NetworkScanWindow.h"
#include "comm/ui/NetworkTreeWindow.h"
#include "groups/ui/AdvancedGroupWindow.h"
#include "groups/ui/BasicGroupWindow.h"
#include "keypad/ui/KeypadWindow.h"
#include "live/LinkArbiter.h"
#include "monitor/ui/MonitorWindow.h"
#include "overview/ui/OverviewWindow.h"
#include "transfer/ui/CommErrorPrompt.h"
#include "transfer/ui/DriveSelectionWindow.h"
#include "transfer/ui/InitialiseDriveWindow.h"
#include "transfer/ui/ProjectInformationWindow.h"
#include "transfer/ui/ReportInformationWindow.h"
#include "transfer/ui/TransferProgressWindow.h"
#include "update/UpdateCheck.h"
#include "update/ui/UpdateAvailableDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Set by the constructor and cleared only by the destructor of the window it points to.
MainWindow *g_mainForm = nullptr;

// Converts the command table's Latin-1 C strings.
QString str(const char *text)
{
    return QString::fromLatin1(text);
}
} // namespace

MainWindow *mainForm()
{
    return g_mainForm;
}

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    // Set before anything is built, so mainForm() already returns this window during the rest of
    // construction.
    g_mainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromLatin1(kAppTitle));
    setWindowIcon(ProgramIcon(QStringLiteral("app")));

    // Must come first: the menus and bars fetch each action by name with command(), and a name not
    // yet added yields a null action.
    createActions();
    createMenus();
    createToolBars();
    createCentralArea();
    createStatusBar();

    // The three timers are created stopped; each fires once, 500 ms after it is started.
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(500);
    m_timer1->setSingleShot(true);
    connect(m_timer1, &QTimer::timeout, this, &MainWindow::Timer1Timer);
    m_welcomeTimer = new QTimer(this);
    m_welcomeTimer->setObjectName(QStringLiteral("WelcomeTimer"));
    m_welcomeTimer->setInterval(500);
    m_welcomeTimer->setSingleShot(true);
    connect(m_welcomeTimer, &QTimer::timeout, this, &MainWindow::WelcomeTimerTimer);
    m_updateTimer = new QTimer(this);
    m_updateTimer->setObjectName(QStringLiteral("UpdateTimer"));
    m_updateTimer->setInterval(500);
    m_updateTimer->setSingleShot(true);
    connect(m_updateTimer, &QTimer::timeout, this, &MainWindow::UpdateTimerTimer);

    // Comes after the status bar and bars: its linkIndicators callback calls RefreshStatusPanels,
    // which writes to the panels and to m_onlineButton.
    createWindows();

    // Commands change the link's state deep inside modal windows and
    // questions; the panels catch up with what they have not been told.
    auto *watch = new QTimer(this);
    watch->setObjectName(QStringLiteral("LinkStateWatch"));
    watch->setInterval(100);
    // Compares the online flag, connection kind and node address with the last refreshed values,
    // so an unchanged link costs only a comparison every 100 ms.
    connect(watch, &QTimer::timeout, this, [this] {
        if (linkStateShown() != m_linkStateShown)
            RefreshStatusPanels();
    });
    watch->start();

    resize(1000, 700);
    // Narrower, the tiles and the banner link would run into each other;
    // the height follows from the layouts, with or without the event log.
    setMinimumWidth(kMinimumMainWindowWidth);
    // Centres the window on the primary screen's available area; with no screen, Qt's placement is
    // kept.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Runs once all bars exist; restoreBarLayout then overrides the network bar's visibility from
    // the connection kind.
    restoreBarLayout();
    raise();
}

MainWindow::~MainWindow()
{
    // If a later MainWindow has replaced g_mainForm, destroying this one leaves the global hooks
    // in place for that window.
    if (g_mainForm != this)
        return;
    g_mainForm = nullptr;
    // The link outlives the window (it goes off line on the way out): leave
    // it no callbacks into the windows destroyed with this one.
    driveAccessViews() = DriveAccessViews{};
    // The error prompt and the keypad hook also point into this window and its children, so both
    // are cleared.
    installCommunicationErrorPrompt(nullptr);
    linkArbiter().setKeypadHook({});
}

QAction *MainWindow::addCommand(const CommandRow &row)
{
    // Each table row becomes one action named after row.name; an empty icon or shortcut string is
    // skipped.
    auto *a = new QAction(str(row.text), this);
    a->setObjectName(str(row.name));
    if (*row.icon)
        a->setIcon(ProgramIcon(str(row.icon)));
    if (*row.shortcut)
        a->setShortcut(QKeySequence(str(row.shortcut)));
    // With Qt::WindowShortcut, the shortcut fires while this window is the active one.
    a->setShortcutContext(Qt::WindowShortcut);
    a->setEnabled(row.available);
    // Reopen rows are connected to ReopenClick with their index below, in addition to any slot.
    if (row.slot)
        connect(a, &QAction::triggered, this, row.slot);
    // The list grows to fit the index: for example, item 3 seen first on an empty list resizes it
    // to 4, leaving items 0 to 2 null until their rows come. Reopen actions stay hidden until
    // RefreshFileHistoryItems gives them captions.
    if (row.reopenItem >= 0) {
        const int item = row.reopenItem;
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, item] { ReopenClick(item); });
        if (m_reopenActions.size() <= item)
            m_reopenActions.resize(item + 1);
        m_reopenActions[item] = a;
    }
    // A duplicate name replaces the earlier entry in the hash; that earlier action stays a child
    // of the window.
    m_actions.insert(a->objectName(), a);
    return a;
}

void MainWindow::createActions()
{
    for (const CommandRow &row : mainWindowCommands())
        addCommand(row);
}

// For each menu, in table order, scans the whole command list and adds the commands whose menu
// matches, keeping their order in the command table.
void MainWindow::createMenus()
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenuBar"));
    // Kept inside the window rather than the platform's menu bar, so it can be put into a toolbar
    // below.
    bar->setNativeMenuBar(false);
    for (const CommandMenuRow &m : mainWindowMenus()) {
        QMenu *menu = bar->addMenu(str(m.title));
        menu->setObjectName(str(m.name));
        for (const CommandRow &row : mainWindowCommands()) {
            if (row.menu.menu != m.menu)
                continue;
            if (row.menu.separatorBefore) {
                QAction *separator = menu->addSeparator();
                // Shown only while the file history has entries.
                if (row.reopenItem == 0)
                    m_reopenSeparator = separator;
            }
            menu->addAction(command(str(row.name)));
        }
    }

    // The menu bar is a dockable bar like the others.
    m_menuBarBar = new QToolBar(QStringLiteral("Menu Bar"), this);
    m_menuBarBar->setObjectName(QStringLiteral("MenuBarBar"));
    m_menuBarBar->addWidget(bar);
    addToolBar(Qt::TopToolBarArea, m_menuBarBar);
}

// addToolBarBreak before each bar puts every bar, including the first after the menu bar, on its
// own row.
void MainWindow::createToolBars()
{
    for (const CommandBarRow &row : mainWindowBars()) {
        addToolBarBreak();
        auto *bar = new QToolBar(str(row.title), this);
        bar->setObjectName(str(row.name));
        bar->setIconSize(QSize(24, 24));
        if (row.textBesideIcon)
            bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // m_networkBar must be set before createNetworkCombo, which parents the combo to it and
        // adds it to that bar.
        if (row.bar == CommandBar::Network) {
            m_networkBar = bar;
            // The node picker comes before the bar's commands.
            createNetworkCombo();
        }
        fillCommandBar(bar, row.bar);
        addToolBar(Qt::TopToolBarArea, bar);
    }
    // Hidden for now; restoreBarLayout decides from the connection kind.
    m_networkBar->setVisible(false);
}

// row->bar.look decides the widget for each command on the bar; InDropDown rows get no widget of
// their own here, since createDropDown lists them in their drop-down's menu.
void MainWindow::fillCommandBar(QToolBar *bar, CommandBar which)
{
    for (const CommandRow *row : commandsOnBar(which)) {
        if (row->bar.separatorBefore)
            bar->addSeparator();
        QAction *action = command(str(row->name));
        switch (row->bar.look) {
        case BarLook::Action:
            bar->addAction(action);
            break;
        case BarLook::Button: {
            // Short captions on the bar for commands whose menu texts are long.
            auto *b = new ActionButton(action, str(row->bar.caption), bar, str(row->hint));
            b->setObjectName(str(row->bar.widget));
            // Widgets in a bar do not take the bar's style as its actions do.
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setIconSize(QSize(24, 24));
            bar->addWidget(b);
            break;
        }
        case BarLook::DropDown:
            bar->addWidget(createDropDown(*row, bar));
            break;
        case BarLook::LinkSwitch:
            bar->addWidget(createLinkSwitch(*row, bar));
            break;
        case BarLook::InDropDown:
            break;
        }
    }
}

// The button's enabled state follows the action through QAction::changed; its text, icon and check
// state are set by setLinkIndicators.
QToolButton *MainWindow::createLinkSwitch(const CommandRow &row, QToolBar *bar)
{
    QAction *action = command(str(row.name));
    m_onlineButton = new QToolButton(bar);
    m_onlineButton->setObjectName(str(row.bar.widget));
    m_onlineButton->setCheckable(true);
    m_onlineButton->setIconSize(QSize(32, 32));
    m_onlineButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_onlineButton->setText(QStringLiteral("OFFLINE"));
    m_onlineButton->setIcon(ProgramIcon(QStringLiteral("offline")));
    m_onlineButton->setToolTip(action->toolTip());
    m_onlineButton->setMinimumWidth(120);
    m_onlineButton->setEnabled(action->isEnabled());
    connect(action, &QAction::changed, m_onlineButton,
            [this, action] { m_onlineButton->setEnabled(action->isEnabled()); });
    const auto slot = row.slot;
    // A click toggles the checkable button by itself; the handler puts the check back to the
    // current Online before running the slot, and setLinkIndicators later shows the new state.
    connect(m_onlineButton, &QToolButton::clicked, this, [this, slot] {
        // The button's pressed state follows Online, not the click.
        m_onlineButton->setChecked(appState().Online);
        (this->*slot)();
    });
    return m_onlineButton;
}

// The button's face is the row's own action, and its menu holds the commands commandsInDropDown
// returns for row.bar.bar. With InstantPopup, a press opens the menu instead of triggering the
// face action.
QToolButton *MainWindow::createDropDown(const CommandRow &row, QToolBar *bar)
{
    auto *menu = new QMenu(this);
    for (const CommandRow *item : commandsInDropDown(row.bar.bar))
        menu->addAction(command(str(item->name)));
    auto *button = new QToolButton(bar);
    button->setObjectName(str(row.bar.widget));
    button->setDefaultAction(command(str(row.name)));
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(24, 24));
    return button;
}

// The combo owns the tree model as its parent, and it starts with the no-node text.
void MainWindow::createNetworkCombo()
{
    m_networkCombo = new NetworkTreeCombo(m_networkBar);
    m_networkCombo->setObjectName(QStringLiteral("Network"));
    m_networkCombo->setFixedWidth(250);
    m_networkCombo->setToolTip(QStringLiteral("Select network item and then press 'Go' button"));
    m_networkTree = new QStandardItemModel(m_networkCombo);
    m_networkCombo->setModel(m_networkTree);
    m_networkCombo->setEditText(QString::fromLatin1(kNetworkBarNoNode));
    m_networkBar->addWidget(m_networkCombo);
}

// Stretch factors 3:2: for example, 500 extra pixels of height give 300 to the picture area and
// 200 to the event log; neither pane can be dragged down to nothing.
void MainWindow::createCentralArea()
{
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("MainSplitter"));
    splitter->setChildrenCollapsible(false);
    auto *picture = new PictureArea(this, splitter);
    m_eventLog = new EventLogPanel(splitter);
    splitter->addWidget(picture);
    splitter->addWidget(m_eventLog);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    setCentralWidget(splitter);
}

void MainWindow::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);

    m_panel1 = new StatusPanel(QStringLiteral("StatusPanel1"),
                               QStringLiteral("Serial communication status, click here to change"), bar);
    m_panel2 = new StatusPanel(QStringLiteral("StatusPanel2"),
                               QStringLiteral("Drive type selected, click here to change"), bar);
    m_panelClass = new StatusPanel(QStringLiteral("StatusPanelClass"),
                                   QStringLiteral("Default voltage class selected, click here to change"), bar);
    m_panel3 = new StatusPanel(QStringLiteral("StatusPanel3"),
                               QStringLiteral("Firmware version selected, click here to change"), bar);
    // The firmware panel is hidden, but RefreshStatusPanels still keeps its text up to date.
    m_panel3->setVisible(false);
    m_heartbeat = new QLabel(bar);
    m_heartbeat->setObjectName(QStringLiteral("HEARTBEAT"));
    m_heartbeat->setToolTip(QStringLiteral("Serial Heartbeat"));
    // m_heartbeat is kept as a QWidget, so it is cast to set its pixmap.
    static_cast<QLabel *>(m_heartbeat)->setPixmap(ProgramIcon(QStringLiteral("heartbeat")).pixmap(12, 12));
    m_heartbeat->setVisible(false);

    m_panel1->setMinimumWidth(170);
    m_panel2->setMinimumWidth(240);
    m_panelClass->setMinimumWidth(150);
    bar->addWidget(m_panel1);
    bar->addWidget(m_panel2);
    bar->addWidget(m_panelClass);
    bar->addWidget(m_panel3);
    bar->addWidget(m_heartbeat);

    m_logToggle = new QToolButton(bar);
    m_logToggle->setObjectName(QStringLiteral("ShowEventLog"));
    m_logToggle->setIcon(ProgramIcon(QStringLiteral("log-show")));
    m_logToggle->setAutoRaise(true);
    m_logToggle->setToolTip(QStringLiteral("Show event log"));
    connect(m_logToggle, &QToolButton::clicked, this, &MainWindow::ShowEventLogClick);
    bar->addWidget(m_logToggle);

    // The status-bar commands come after the log toggle, in commandsOnBar order, with the table's
    // captions and hints.
    for (const CommandRow *row : commandsOnBar(CommandBar::Status)) {
        auto *b = new ActionButton(command(str(row->name)), str(row->bar.caption), bar, str(row->hint));
        b->setObjectName(str(row->bar.widget));
        b->setAutoRaise(true);
        bar->addWidget(b);
    }

    m_panel4 = new StatusPanel(QStringLiteral("STATUSPANEL4"), QStringLiteral("Click here to update software"), bar);
    m_panel4->setText(QStringLiteral("Update Available"));
    m_panel4->setStyleSheet(QStringLiteral("color: #dc2626; font-weight: bold;"));
    m_panel4->setVisible(false);
    // As a permanent widget, the update panel sits at the right end of the bar and is not covered
    // by status messages.
    bar->addPermanentWidget(m_panel4);

    // Clicking a panel opens the window that changes what it shows.
    connect(m_panel1, &StatusPanel::clicked, this, &MainWindow::CommunicationsSetupClick);
    connect(m_panel2, &StatusPanel::clicked, this, &MainWindow::DriveSelectionClick);
    connect(m_panelClass, &StatusPanel::clicked, this, &MainWindow::ProgramSetupClick);
    connect(m_panel4, &StatusPanel::clicked, this, &MainWindow::CheckUpdatesClick);
}

// Every window made here is a child of this window and lives as long as it does.
void MainWindow::createWindows()
{
    // Created once and kept, so they remember their pages and choices.
    m_setup = new ProgramSetupWindow(this);
    m_setup->driveSelection = [this] { DriveSelectionClick(); };
    m_update = new UpdateAvailableDialog(programUpdateCheck(), this);
    // close() returns false when closeEvent ignores the close because the exit question was
    // declined, and then no new process is started.
    m_update->restartProgram = [this] {
        // The installed program starts once this one has ended the normal way.
        if (close())
            QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    };
    // After the proxy dialog, copies the update checker's UpdateNotification into
    // programOptions().L50.
    m_setup->proxySettings = [this] {
        m_update->ShowProxySettingDialog();
        programOptions().L50 = programUpdateCheck().UpdateNotification;
    };
    // Applies the setting to the running update check and also writes it to the settings.
    m_setup->updateNotification = [](bool on) {
        programUpdateCheck().setNotification(on);
        WriteUpdateNotification(on);
    };
    m_welcome = new WelcomeWindow(this);
    m_welcome->programSetup = [this] { ProgramSetupClick(); };
    m_warning = new KeypadWarningWindow(this);
    createKeypad();
    m_winV = new DriveRecognitionWindow(this);
    m_serialSetup = new CommunicationSetupWindow(this);
    m_statusWin = new TransferProgressWindow(this);
    m_errForm = new CommErrorPrompt(this);
    m_errForm->keepClearOf(m_statusWin);
    // The destructor installs nullptr again.
    installCommunicationErrorPrompt(m_errForm);
    m_groupB0 = new BasicGroupWindow(this);
    m_groupA0 = new AdvancedGroupWindow(this);
    m_overview = new OverviewWindow(this);
    m_overview->setGroupWindows(m_groupB0, m_groupA0);
    // Both group windows get the same callback into the communication setup.
    for (GroupWindow *group : {static_cast<GroupWindow *>(m_groupB0), static_cast<GroupWindow *>(m_groupA0)})
        group->openCommunicationSetup = [this] { openCommunicationSetup(SetupFollowUp::CallerChecksDrive); };
    // Created before the first show: its creation resets the flash selection.
    m_ctrlMeth = new DriveSelectionWindow(this);
    // Its Scan identifies the drive as soon as the link is open.
    m_ctrlMeth->openCommunicationSetup = [this] {
        // Does nothing while appState().Busy is set.
        if (!appState().Busy)
            openCommunicationSetup(SetupFollowUp::CallerChecksDrive);
    };
    m_initMode = new InitialiseDriveWindow(this);
    m_userInfo = new ProjectInformationWindow(this);
    m_userInfo2 = new ReportInformationWindow(this);
    // Refreshes the panels after choosing, since the default voltage class is shown in the status
    // bar.
    m_welcome->chooseDefaultClass = [this] {
        m_initMode->ExecuteDefaultClassMode();
        RefreshStatusPanels();
    };

    // The destructor replaces all of these with an empty DriveAccessViews.
    DriveAccessViews &views = driveAccessViews();
    // Every change of the link shows at once on all the panels, also while a
    // setup window or a question is still open.
    views.linkIndicators = [this](bool) { RefreshStatusPanels(); };
    views.beep = [] { QApplication::beep(); };
    views.recognitionAddress = [this](int address) { m_winV->setDriveAddress(address); };
    views.recognitionFirmware = [this](int firmware) { m_winV->setFirmwareNumber(firmware); };
    views.recognitionModel = [this](const QString &name) { m_winV->setModelName(name); };
    // Shows the recognition window modally; closeRecognition ends it with reject().
    views.showRecognition = [this] { m_winV->exec(); };
    // Rejects only while the window is visible, so a close with no recognition showing does
    // nothing.
    views.closeRecognition = [this] {
        if (m_winV->isVisible())
            m_winV->reject();
    };
}

// The first two callbacks both open the keypad non-modally, and the third closes it for the
// poller. Each one goes through keypadWindow(), which creates the keypad on its first use.
void MainWindow::createKeypad()
{
    // From here on the polling windows' "Keypad" opens the keypad beside them.
    linkArbiter().setKeypadHook({[this] { keypadWindow()->showNonModal(); }, [this] { keypadWindow()->showNonModal(); },
                                 [this] { keypadWindow()->closeForPoller(); }});
}

KeypadWindow *MainWindow::keypadWindow()
{
    // Made at its first use, like the monitor panel it opens beside.
    if (m_keypad)
        return m_keypad;
    KeypadWindow::Hooks keypadHooks;
    keypadHooks.scanNetwork = [this] { ScanNetworkClick(); };
    keypadHooks.showNetwork = [this] {
        // A view-only tree on the stack, parented to the keypad, shown modally and destroyed on
        // return.
        NetworkTreeWindow tree(NetworkTreeWindow::ViewOnly, m_keypad);
        tree.exec();
    };
    m_keypad = new KeypadWindow(keypadHooks, this);
    // Tells the keypad whether any of the three pollers is active; the monitor window is searched
    // among this window's children on each call.
    m_keypad->controller().pollerRunning = [this] {
        auto *monitor = findChild<MonitorWindow *>();
        // Every poller that hands the link over in turns: the monitor, the
        // trend recorder and the status window.
        return (monitor && monitor->engine().running()) || linkArbiter().recorderRunning()
               || linkArbiter().statusRunning();
    };
    return m_keypad;
}

// Needs m_onlineButton, which createLinkSwitch makes from the table's LinkSwitch row.
void MainWindow::setLinkIndicators(bool online)
{
    const QIcon linkIcon = ProgramIcon(online ? QStringLiteral("online") : QStringLiteral("offline"));
    m_onlineButton->setText(online ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE"));
    m_onlineButton->setToolTip(online ? QStringLiteral("Press here to go Offline!")
                                      : QStringLiteral("Press here to go Online!"));
    m_onlineButton->setChecked(online);
    m_onlineButton->setIcon(linkIcon);
    // The tile names what a press does, like the button it stands for.
    if (auto *tile = findChild<ActionButton *>(QStringLiteral("TileOLN")))
        tile->setCaption(online ? QStringLiteral("Go offline") : QStringLiteral("Go online"), linkIcon);
}

// Matches the exact text anywhere in the tree, and the first match wins; with no match, the
// selection is left as it is.
void MainWindow::selectNetworkItem(const QString &text)
{
    const QList<QStandardItem *> found = m_networkTree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (!found.isEmpty())
        m_networkCombo->selectItem(found.first()->index());
}

MainWindow::LinkStateShown MainWindow::linkStateShown()
{
    const AppState &st = appState();
    return {st.Online, st.ConnectionKind, st.NodeAddress};
}

void MainWindow::RefreshStatusPanels()
{
    // Recorded first, so the watch timer does not refresh again for the same state.
    m_linkStateShown = linkStateShown();
    const StatusPanelTexts t = ComputeStatusPanels(appState());
    m_panel1->setText(t.communication);
    m_panel2->setText(t.model);
    m_panel3->setText(t.firmware);
    m_panelClass->setText(t.voltageClass);
    const bool online = appState().Online;
    setLinkIndicators(online);
    // The "online" property feeds the style sheet; unpolish and polish make Qt re-apply property
    // selectors, which it does not do by itself when a property changes.
    m_panel1->setProperty("online", online);
    m_panel1->style()->unpolish(m_panel1);
    m_panel1->style()->polish(m_panel1);
}

// Updates the first four reopen actions from the history captions: an empty caption hides its
// action, and the separator shows if at least one caption is set.
void MainWindow::RefreshFileHistoryItems()
{
    const auto captions = RefreshFileHistory();
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        QAction *a = m_reopenActions.at(i);
        const QString &c = captions[std::size_t(i)];
        a->setVisible(!c.isEmpty());
        if (!c.isEmpty()) {
            a->setText(c);
            any = true;
        }
    }
    m_reopenSeparator->setVisible(any);
}

void MainWindow::setNetworkBarVisible(bool visible)
{
    m_networkBar->setVisible(visible);
}

void MainWindow::setEventLogVisible(bool visible)
{
    // Sets the option for the current run; the panel and the toggle's tooltip and check follow.
    setOption(Option::EventLogShown /* L11 */, visible);
    m_eventLog->setVisible(visible);
    m_logToggle->setToolTip(visible ? QStringLiteral("Hide event log") : QStringLiteral("Show event log"));
    m_logToggle->setChecked(visible);
}

void MainWindow::saveBarLayout()
{
    // Saves under kMainMenuPath; restoreBarLayout reads from the same path.
    SaveBarLayout(*this, QString::fromLatin1(kMainMenuPath), true);
}

void MainWindow::restoreBarLayout()
{
    RestoreBarLayout(*this, QString::fromLatin1(kMainMenuPath), true);
    // Visibility of the network bar follows the connection, not the layout.
    m_networkBar->setVisible(appState().ConnectionKind != Connection::Single);
}

// FormShow runs only on the first show, after the base class has handled the event; later shows,
// such as restoring from minimised, skip it.
void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

// The first close asks ConfirmExit, with Save As offered through the file hooks; if declined, the
// close is ignored. Once confirmed, later close events skip the question, but each accepted close
// runs FormClose.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_closeConfirmed) {
        if (!ConfirmExit([this] { SaveAsCommand(fileHooks()); })) {
            event->ignore();
            return;
        }
        m_closeConfirmed = true;
        // Let pending repaints and messages settle before shutting down.
        PauseMs(100);
    }
    FormClose();
    event->accept();
}
