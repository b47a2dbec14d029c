#include "MainWindow.h"

#include "base/ui/ActionButton.h"
#include "EventLogPanel.h"
#include "NetworkTreeCombo.h"
#include "comm/DriveAccess.h"
#include "comm/ui/NetworkScanWindow.h"
#include "comm/ui/CommunicationSetupWindow.h"
#include "transfer/ui/DriveSelectionWindow.h"
#include "transfer/ui/InitialiseDriveWindow.h"
#include "transfer/FileCommands.h"
#include "transfer/ui/ProjectInformationWindow.h"
#include "transfer/ui/ReportInformationWindow.h"
#include "transfer/ui/CommErrorPrompt.h"
#include "transfer/ui/TransferProgressWindow.h"
#include "ProgramSetupWindow.h"
#include "KeypadWarningWindow.h"
#include "WelcomeWindow.h"
#include "DriveRecognitionWindow.h"
#include "PictureArea.h"
#include "StatusPanel.h"
#include "base/AppState.h"
#include "base/EventLog.h"
#include "app/MainCommands.h"
#include "base/ProgramOptions.h"
#include "app/Startup.h"
#include "base/SettingsStore.h"
#include "base/Wait.h"
#include "base/FileHistory.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QGuiApplication>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
TMainForm *g_mainForm = nullptr;

QIcon icon(const QString &name)
{
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(name));
}
} // namespace

TMainForm *mainForm()
{
    return g_mainForm;
}

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    g_mainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromLatin1(kAppTitle));
    setWindowIcon(icon(QStringLiteral("app")));

    createActions();
    createMenus();
    createToolBars();
    createCentralArea();
    createStatusBar();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(500);
    m_timer1->setSingleShot(true);
    connect(m_timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    m_welcomeTimer = new QTimer(this);
    m_welcomeTimer->setObjectName(QStringLiteral("WelcomeTimer"));
    m_welcomeTimer->setInterval(500);
    m_welcomeTimer->setSingleShot(true);
    connect(m_welcomeTimer, &QTimer::timeout, this, &TMainForm::WelcomeTimerTimer);

    createWindows();

    resize(1000, 700);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    restoreBarLayout();
    raise();
}

TMainForm::~TMainForm()
{
    if (g_mainForm == this)
        g_mainForm = nullptr;
}

QAction *TMainForm::addCommand(const QString &name, const QString &text, const QString &iconName,
                               const QKeySequence &key, void (TMainForm::*slot)(), bool available)
{
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    if (!iconName.isEmpty())
        a->setIcon(icon(iconName));
    if (!key.isEmpty())
        a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    a->setEnabled(available);
    if (slot)
        connect(a, &QAction::triggered, this, slot);
    m_actions.insert(name, a);
    return a;
}

void TMainForm::createActions()
{
    using K = QKeySequence;
    // Commands whose windows are not part of the program yet stay disabled.
    addCommand(QStringLiteral("New"), QStringLiteral("New"), QStringLiteral("new"), K(QStringLiteral("Ctrl+N")),
               &TMainForm::NewClick, true);
    addCommand(QStringLiteral("Open"), QStringLiteral("Open..."), QStringLiteral("open"), K(Qt::Key_F3),
               &TMainForm::OpenClick, true);
    addCommand(QStringLiteral("OpenBackup"), QStringLiteral("Open backup"), QStringLiteral("open-backup"), K(),
               &TMainForm::OpenBackupClick, true);
    addCommand(QStringLiteral("Save"), QStringLiteral("Save"), QStringLiteral("save"), K(Qt::Key_F2),
               &TMainForm::SaveClick, true);
    addCommand(QStringLiteral("SaveAs"), QStringLiteral("Save as..."), QStringLiteral("save-as"), K(),
               &TMainForm::SaveAsClick, true);
    addCommand(QStringLiteral("ProjectInformation"), QStringLiteral("&Project information"),
               QStringLiteral("project-info"), K(Qt::Key_F4), &TMainForm::ProjectInformationClick, true);
    addCommand(QStringLiteral("ProgramSetup"), QStringLiteral("Program setup"), QStringLiteral("program-setup"), K(),
               &TMainForm::ProgramSetupClick, true);
    addCommand(QStringLiteral("Exit"), QStringLiteral("Exit"), QStringLiteral("exit"), K(QStringLiteral("Alt+X")),
               &TMainForm::ExitClick, true);
    for (int i = 0; i < 4; ++i) {
        auto *a = new QAction(QStringLiteral("Reopen file %1").arg(i + 1), this);
        a->setObjectName(QStringLiteral("Reopen%1").arg(i + 1));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, i] { ReopenClick(i); });
        m_reopenActions << a;
        m_actions.insert(a->objectName(), a);
    }

    addCommand(QStringLiteral("OLN"), QStringLiteral("Go Online/Offline"), QStringLiteral("online"),
               K(QStringLiteral("Ctrl+O")), &TMainForm::OLNClick, true);
    addCommand(QStringLiteral("DriveSelection"), QStringLiteral("QZ drive selection (voltage and size)"),
               QStringLiteral("drive-select"), K(QStringLiteral("Ctrl+D")), &TMainForm::DriveSelectionClick, true);
    addCommand(QStringLiteral("CommunicationsSetup"), QStringLiteral("Communications setup"),
               QStringLiteral("comms-setup"), K(QStringLiteral("Ctrl+S")), &TMainForm::CommunicationsSetupClick,
               false);
    addCommand(QStringLiteral("ReadAll"), QStringLiteral("Read all parameters from the QZ drive"),
               QStringLiteral("read"), K(QStringLiteral("Ctrl+R")), &TMainForm::ReadAllClick, true);
    addCommand(QStringLiteral("WriteAll"), QStringLiteral("Write all parameters to the QZ drive"),
               QStringLiteral("write"), K(QStringLiteral("Ctrl+W")), &TMainForm::WriteAllClick, true);
    addCommand(QStringLiteral("RestoreDefaults"), QStringLiteral("Restore program parameters to factory default"),
               QStringLiteral("restore-defaults"), K(), &TMainForm::RestoreDefaultsClick, true);
    addCommand(QStringLiteral("InitializeDrive"), QStringLiteral("Initialize QZ drive"),
               QStringLiteral("initialize"), K(), &TMainForm::InitializeDriveClick, true);
    addCommand(QStringLiteral("BasicParameters"), QStringLiteral("Basic Parameters"),
               QStringLiteral("basic-params"), K(QStringLiteral("Ctrl+B")), &TMainForm::BasicParametersClick, false);
    addCommand(QStringLiteral("AdvancedParameters"), QStringLiteral("Advanced Parameters"),
               QStringLiteral("advanced-params"), K(QStringLiteral("Ctrl+A")), &TMainForm::AdvancedParametersClick,
               false);
    addCommand(QStringLiteral("OverviewMemory"), QStringLiteral("Overview parameter settings program memory"),
               QStringLiteral("overview"), K(QStringLiteral("Ctrl+V")), &TMainForm::OverviewMemoryClick, false);
    addCommand(QStringLiteral("OverviewDrive"), QStringLiteral("Overview parameters in the QZ drive"),
               QStringLiteral("overview"), K(QStringLiteral("Ctrl+Alt+V")), &TMainForm::OverviewDriveClick, true);
    addCommand(QStringLiteral("ModifiedList"), QStringLiteral("Modified parameter list"),
               QStringLiteral("modified-list"), K(QStringLiteral("Ctrl+P")), &TMainForm::ModifiedListClick, false);
    addCommand(QStringLiteral("Search"), QStringLiteral("Search for parameters"), QStringLiteral("search"),
               K(Qt::Key_F5), &TMainForm::SearchClick, false);
    addCommand(QStringLiteral("CompareMemory"), QStringLiteral("Compare QZ drive settings to memory"),
               QStringLiteral("compare"), K(QStringLiteral("Ctrl+C")), &TMainForm::CompareMemoryClick, true);
    addCommand(QStringLiteral("CompareFile"), QStringLiteral("Compare QZ drive settings to file"),
               QStringLiteral("compare"), K(QStringLiteral("Ctrl+Alt+C")), &TMainForm::CompareFileClick, true);
    addCommand(QStringLiteral("QuickSetup"), QStringLiteral("Quick setup"), QStringLiteral("quick-setup"),
               K(QStringLiteral("Ctrl+Q")), &TMainForm::QuickSetupClick, false);
    addCommand(QStringLiteral("VisualSetup"), QStringLiteral("Visual setup"), QStringLiteral("visual-setup"),
               K(QStringLiteral("Ctrl+U")), &TMainForm::VisualSetupClick, false);

    addCommand(QStringLiteral("Keypad"), QStringLiteral("Keypad"), QStringLiteral("keypad"),
               K(QStringLiteral("Alt+K")), &TMainForm::KeypadClick, false);
    addCommand(QStringLiteral("Monitor"), QStringLiteral("Monitor"), QStringLiteral("monitor"),
               K(QStringLiteral("Alt+M")), &TMainForm::MonitorClick, false);
    addCommand(QStringLiteral("Diagnostics"), QStringLiteral("Diagnostics"), QStringLiteral("diagnostics"),
               K(QStringLiteral("Alt+D")), &TMainForm::DiagnosticsClick, false);
    addCommand(QStringLiteral("Trending"), QStringLiteral("Trending"), QStringLiteral("trending"),
               K(QStringLiteral("Alt+T")), &TMainForm::TrendingClick, false);

    addCommand(QStringLiteral("HelpContents"), QStringLiteral("Help Contents"), QStringLiteral("help"),
               K(Qt::Key_F1), &TMainForm::HelpContentsClick, true);
    addCommand(QStringLiteral("Manual"), QStringLiteral("User manual (PDF)"), QStringLiteral("manual-pdf"), K(),
               &TMainForm::ManualClick, true);
    addCommand(QStringLiteral("Web"), QStringLiteral("Visit us on the web"), QStringLiteral("web"), K(),
               &TMainForm::WebClick, true);
    addCommand(QStringLiteral("CheckUpdates"), QStringLiteral("Check for updates"), QStringLiteral("update"), K(),
               &TMainForm::CheckUpdatesClick, false);
    addCommand(QStringLiteral("About"), QStringLiteral("About"), QStringLiteral("about"), K(),
               &TMainForm::AboutClick, true);

    addCommand(QStringLiteral("NetworkGo"), QStringLiteral("Go!"), QStringLiteral("go"), K(),
               &TMainForm::NetworkGoClick, true);
    addCommand(QStringLiteral("ScanNetwork"), QStringLiteral("Scan Network"), QStringLiteral("scan"), K(),
               &TMainForm::ScanNetworkClick, true);
    addCommand(QStringLiteral("Parameters"), QStringLiteral("Parameters"), QStringLiteral("parameters"), K(), nullptr,
               true);
}

void TMainForm::createMenus()
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenuBar"));
    bar->setNativeMenuBar(false);
    auto cmd = [this](const char *name) { return command(QString::fromLatin1(name)); };

    QMenu *file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenu"));
    file->addAction(cmd("New"));
    file->addSeparator();
    file->addAction(cmd("Open"));
    file->addAction(cmd("OpenBackup"));
    file->addSeparator();
    file->addAction(cmd("Save"));
    file->addAction(cmd("SaveAs"));
    file->addSeparator();
    file->addAction(cmd("ProjectInformation"));
    file->addSeparator();
    file->addAction(cmd("ProgramSetup"));
    m_reopenSeparator = file->addSeparator();
    for (QAction *a : std::as_const(m_reopenActions))
        file->addAction(a);
    file->addSeparator();
    file->addAction(cmd("Exit"));

    QMenu *drive = bar->addMenu(QStringLiteral("&QZ Drive "));
    drive->setObjectName(QStringLiteral("DriveMenu"));
    drive->addAction(cmd("OLN"));
    drive->addSeparator();
    drive->addAction(cmd("DriveSelection"));
    drive->addAction(cmd("CommunicationsSetup"));
    drive->addSeparator();
    drive->addAction(cmd("ReadAll"));
    drive->addAction(cmd("WriteAll"));
    drive->addSeparator();
    drive->addAction(cmd("RestoreDefaults"));
    drive->addAction(cmd("InitializeDrive"));
    drive->addSeparator();
    drive->addAction(cmd("BasicParameters"));
    drive->addAction(cmd("AdvancedParameters"));
    drive->addSeparator();
    drive->addAction(cmd("OverviewMemory"));
    drive->addAction(cmd("OverviewDrive"));
    drive->addAction(cmd("ModifiedList"));
    drive->addSeparator();
    drive->addAction(cmd("Search"));
    drive->addSeparator();
    drive->addAction(cmd("CompareMemory"));
    drive->addAction(cmd("CompareFile"));
    drive->addSeparator();
    drive->addAction(cmd("QuickSetup"));
    drive->addAction(cmd("VisualSetup"));

    QMenu *startup = bar->addMenu(QStringLiteral("&Startup"));
    startup->setObjectName(QStringLiteral("StartupMenu"));
    startup->addAction(cmd("Keypad"));
    startup->addAction(cmd("Monitor"));
    startup->addAction(cmd("Diagnostics"));
    startup->addAction(cmd("Trending"));

    QMenu *help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    help->addAction(cmd("HelpContents"));
    help->addSeparator();
    help->addAction(cmd("Manual"));
    help->addSeparator();
    help->addAction(cmd("Web"));
    help->addSeparator();
    help->addAction(cmd("CheckUpdates"));
    help->addSeparator();
    help->addAction(cmd("About"));

    // The menu bar is a dockable bar like the others.
    m_menuBarBar = new QToolBar(QStringLiteral("Menu Bar"), this);
    m_menuBarBar->setObjectName(QStringLiteral("MenuBarBar"));
    m_menuBarBar->addWidget(bar);
    addToolBar(Qt::TopToolBarArea, m_menuBarBar);
}

void TMainForm::createToolBars()
{
    auto cmd = [this](const char *name) { return command(QString::fromLatin1(name)); };
    addToolBarBreak();
    m_mainBar = new QToolBar(QStringLiteral("Main"), this);
    m_mainBar->setObjectName(QStringLiteral("MainBar"));
    m_mainBar->setIconSize(QSize(24, 24));
    m_mainBar->addAction(cmd("New"));
    m_mainBar->addSeparator();
    m_mainBar->addAction(cmd("Open"));
    m_mainBar->addAction(cmd("Save"));
    m_mainBar->addSeparator();
    m_mainBar->addAction(cmd("CommunicationsSetup"));
    m_mainBar->addAction(cmd("DriveSelection"));
    m_mainBar->addSeparator();
    m_mainBar->addAction(cmd("VisualSetup"));
    m_mainBar->addSeparator();
    m_mainBar->addAction(cmd("HelpContents"));
    addToolBar(Qt::TopToolBarArea, m_mainBar);

    addToolBarBreak();
    m_parametersBar = new QToolBar(QStringLiteral("Parameters"), this);
    m_parametersBar->setObjectName(QStringLiteral("ParametersBar"));
    m_parametersBar->setIconSize(QSize(24, 24));
    m_parametersBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_onlineButton = new QToolButton(m_parametersBar);
    m_onlineButton->setObjectName(QStringLiteral("OnlineButton"));
    m_onlineButton->setCheckable(true);
    m_onlineButton->setIconSize(QSize(32, 32));
    m_onlineButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_onlineButton->setText(QStringLiteral("OFFLINE"));
    m_onlineButton->setIcon(icon(QStringLiteral("offline")));
    m_onlineButton->setToolTip(QStringLiteral("Go Online/Offline"));
    m_onlineButton->setMinimumWidth(120);
    m_onlineButton->setEnabled(cmd("OLN")->isEnabled());
    connect(cmd("OLN"), &QAction::changed, m_onlineButton, [this] { m_onlineButton->setEnabled(command(QStringLiteral("OLN"))->isEnabled()); });
    connect(m_onlineButton, &QToolButton::clicked, this, [this] {
        // The button's pressed state follows Online, not the click.
        m_onlineButton->setChecked(appState().Online);
        OLNClick();
    });
    m_parametersBar->addWidget(m_onlineButton);
    m_parametersBar->addSeparator();
    // Short captions on the bar for commands whose menu texts are long.
    auto barButton = [this](QAction *action, const QString &caption, const QString &name) {
        auto *b = new ActionButton(action, caption, m_parametersBar);
        b->setObjectName(name);
        // Widgets in a bar do not take the bar's style as its actions do.
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(24, 24));
        m_parametersBar->addWidget(b);
    };
    barButton(cmd("OverviewMemory"), QStringLiteral("Overview"), QStringLiteral("OverviewButton"));

    auto *paramMenu = new QMenu(this);
    paramMenu->addAction(cmd("BasicParameters"));
    paramMenu->addAction(cmd("AdvancedParameters"));
    auto *paramButton = new QToolButton(m_parametersBar);
    paramButton->setObjectName(QStringLiteral("ParametersButton"));
    paramButton->setDefaultAction(cmd("Parameters"));
    paramButton->setMenu(paramMenu);
    paramButton->setPopupMode(QToolButton::InstantPopup);
    paramButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    paramButton->setIconSize(QSize(24, 24));
    m_parametersBar->addWidget(paramButton);

    barButton(cmd("ReadAll"), QStringLiteral("Read"), QStringLiteral("ReadButton"));
    barButton(cmd("WriteAll"), QStringLiteral("Write"), QStringLiteral("WriteButton"));
    m_parametersBar->addSeparator();
    m_parametersBar->addAction(cmd("Keypad"));
    m_parametersBar->addAction(cmd("Monitor"));
    m_parametersBar->addAction(cmd("Diagnostics"));
    m_parametersBar->addAction(cmd("Trending"));
    addToolBar(Qt::TopToolBarArea, m_parametersBar);

    addToolBarBreak();
    m_networkBar = new QToolBar(QStringLiteral("Networking Menu"), this);
    m_networkBar->setObjectName(QStringLiteral("NetworkBar"));
    m_networkBar->setIconSize(QSize(24, 24));
    m_networkBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_networkCombo = new NetworkTreeCombo(m_networkBar);
    m_networkCombo->setObjectName(QStringLiteral("Network"));
    m_networkCombo->setFixedWidth(250);
    m_networkCombo->setToolTip(QStringLiteral("Select network item and then press 'Go' button"));
    // A combo that drops down the network tree; any item, at any depth, can be picked.
    auto *tree = new QTreeView(m_networkCombo);
    tree->header()->hide();
    m_networkTree = new QStandardItemModel(m_networkCombo);
    m_networkCombo->setModel(m_networkTree);
    m_networkCombo->setView(tree);
    m_networkCombo->setEditable(true);
    m_networkCombo->lineEdit()->setReadOnly(true);
    m_networkCombo->setEditText(QStringLiteral("Master Network"));
    connect(tree, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        m_networkSelection = index;
        m_networkCombo->hidePopup();
        m_networkCombo->setEditText(index.data().toString());
    });
    m_networkBar->addWidget(m_networkCombo);
    m_networkBar->addAction(cmd("NetworkGo"));
    m_networkBar->addSeparator();
    m_networkBar->addAction(cmd("ScanNetwork"));
    addToolBar(Qt::TopToolBarArea, m_networkBar);
    m_networkBar->setVisible(false);
}

void TMainForm::createCentralArea()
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

void TMainForm::createStatusBar()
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
    m_panel3->setVisible(false);
    m_heartbeat = new QLabel(bar);
    m_heartbeat->setObjectName(QStringLiteral("HEARTBEAT"));
    m_heartbeat->setToolTip(QStringLiteral("Serial Heartbeat"));
    static_cast<QLabel *>(m_heartbeat)->setPixmap(icon(QStringLiteral("heartbeat")).pixmap(12, 12));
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
    m_logToggle->setIcon(icon(QStringLiteral("log-show")));
    m_logToggle->setAutoRaise(true);
    m_logToggle->setToolTip(QStringLiteral("Show event log"));
    connect(m_logToggle, &QToolButton::clicked, this, &TMainForm::ShowEventLogClick);
    bar->addWidget(m_logToggle);

    m_searchButton = new ActionButton(command(QStringLiteral("Search")), QString(), bar,
                                      QStringLiteral("Search for parameter(s)"));
    m_searchButton->setObjectName(QStringLiteral("SearchButton"));
    m_searchButton->setAutoRaise(true);
    bar->addWidget(m_searchButton);

    m_panel4 = new StatusPanel(QStringLiteral("STATUSPANEL4"), QStringLiteral("Click here to update software"), bar);
    m_panel4->setText(QStringLiteral("Update Available"));
    m_panel4->setStyleSheet(QStringLiteral("color: #dc2626; font-weight: bold;"));
    m_panel4->setVisible(false);
    bar->addPermanentWidget(m_panel4);

    connect(m_panel1, &StatusPanel::clicked, this, &TMainForm::CommunicationsSetupClick);
    connect(m_panel2, &StatusPanel::clicked, this, &TMainForm::DriveSelectionClick);
    connect(m_panelClass, &StatusPanel::clicked, this, &TMainForm::ProgramSetupClick);
    connect(m_panel4, &StatusPanel::clicked, this, &TMainForm::CheckUpdatesClick);
}

void TMainForm::createWindows()
{
    // Created once and kept, so they remember their pages and choices.
    m_setup = new TPSetup(this);
    m_setup->driveSelection = [this] { DriveSelectionClick(); };
    m_welcome = new TWelc(this);
    m_welcome->programSetup = [this] { ProgramSetupClick(); };
    m_warning = new TWarning(this);
    m_winV = new TWinV(this);
    m_serialSetup = new TSerialSetup(this);
    m_statusWin = new TStatusWin(this);
    m_errForm = new TERRFORM(this);
    installCommunicationErrorPrompt(m_errForm);
    // Created before the first show: its creation resets the flash selection.
    m_ctrlMeth = new TCTRLMETH(this);
    m_ctrlMeth->openCommunicationSetup = [this] { CommunicationsSetupClick(); };
    m_initMode = new TINITMODE(this);
    m_userInfo = new TUserInformation(this);
    m_userInfo2 = new TUserInformation2(this);
    m_welcome->chooseDefaultClass = [this] {
        m_initMode->ExecuteDefaultClassMode();
        RefreshStatusPanels();
    };

    DriveAccessViews &views = driveAccessViews();
    views.linkIndicators = [this](bool online) { setLinkIndicators(online); };
    views.beep = [] { QApplication::beep(); };
    views.recognitionFirmware = [this](int firmware) { m_winV->setFirmwareNumber(firmware); };
    views.recognitionModel = [this](const QString &name) { m_winV->setModelName(name); };
    views.showRecognition = [this] { m_winV->exec(); };
    views.closeRecognition = [this] {
        if (m_winV->isVisible())
            m_winV->reject();
    };
}

void TMainForm::setLinkIndicators(bool online)
{
    m_onlineButton->setText(online ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE"));
    m_onlineButton->setToolTip(online ? QStringLiteral("Press here to go Offline!") : QStringLiteral("Press here to go Online!"));
    m_onlineButton->setChecked(online);
    m_onlineButton->setIcon(icon(online ? QStringLiteral("online") : QStringLiteral("offline")));
}

void TMainForm::selectNetworkItem(const QString &text)
{
    const QList<QStandardItem *> found =
        m_networkTree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return;
    m_networkSelection = found.first()->index();
    m_networkCombo->setEditText(text);
}


void TMainForm::RefreshStatusPanels()
{
    const StatusPanelTexts t = ComputeStatusPanels(appState());
    m_panel1->setText(t.communication);
    m_panel2->setText(t.model);
    m_panel3->setText(t.firmware);
    m_panelClass->setText(t.voltageClass);
    const bool online = appState().Online;
    setLinkIndicators(online);
    m_panel1->setProperty("online", online);
    m_panel1->style()->unpolish(m_panel1);
    m_panel1->style()->polish(m_panel1);
}

void TMainForm::RefreshFileHistoryItems()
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

void TMainForm::setNetworkBarVisible(bool visible)
{
    m_networkBar->setVisible(visible);
}

void TMainForm::setEventLogVisible(bool visible)
{
    setOption(Option::L11, visible);
    m_eventLog->setVisible(visible);
    m_logToggle->setToolTip(visible ? QStringLiteral("Hide event log") : QStringLiteral("Show event log"));
    m_logToggle->setChecked(visible);
}

void TMainForm::saveBarLayout()
{
    TReg reg(QString::fromLatin1(kMainMenuPath));
    reg.WriteString(QStringLiteral("Layout"), QStringLiteral("State"), QString::fromLatin1(saveState().toBase64()));
    reg.WriteString(QStringLiteral("Layout"), QStringLiteral("Geometry"),
                    QString::fromLatin1(saveGeometry().toBase64()));
}

void TMainForm::restoreBarLayout()
{
    TReg reg(QString::fromLatin1(kMainMenuPath));
    const QString state = reg.ReadString(QStringLiteral("Layout"), QStringLiteral("State"), QString());
    const QString geometry = reg.ReadString(QStringLiteral("Layout"), QStringLiteral("Geometry"), QString());
    if (!geometry.isEmpty())
        restoreGeometry(QByteArray::fromBase64(geometry.toLatin1()));
    if (!state.isEmpty())
        restoreState(QByteArray::fromBase64(state.toLatin1()));
    // Visibility of the network bar follows the connection, not the layout.
    m_networkBar->setVisible(appState().ConnectionKind != 0);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

void TMainForm::closeEvent(QCloseEvent *event)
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
