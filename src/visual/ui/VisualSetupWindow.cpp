/*
 * Builds a dialog that hosts a QMainWindow for its menus and tool bars, mirroring the main
 * window's commands in them through Hooks.mainCommand. It also shows a TerminalPicture whose
 * terminal buttons, together with the side function buttons, lead to the search hook. Every
 * command started here goes through runMainCommand and then afterCommand. afterCommand re-reads
 * appState() to update the hints, the online button, the network bar and the node list, and
 * showing or reactivating the window refreshes the same things. Actions must exist before the
 * menus and bars that look them up by name. The bar layout is restored on construction and saved
 * whenever the dialog finishes.
 */
#include "VisualSetupWindow.h"

#include "TerminalDialog.h"
#include "TerminalPicture.h"
#include "base/AppState.h"
#include "base/Prompter.h"
#include "base/SettingsStore.h"
#include "base/ui/ActionButton.h"
#include "base/ui/BarLayout.h"
#include "base/ui/Help.h"
#include "base/ui/Theme.h"
#include "comm/NetworkScan.h"
#include "comm/ui/NetworkTreeWindow.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Resource registration has to happen outside any namespace, hence this free function. The
// constructor calls it before loading icons and pictures.
static void initVisualResources()
{
    Q_INIT_RESOURCE(visual);
}

namespace {
// "|" separates groups. Every other name is a main window command, except
// the few this window answers itself.
const char *const kFileMenu[] = {"New",          "|",      "Open", "OpenBackup",         "|",
                                 "Save",         "SaveAs", "|",    "ProjectInformation", "|",
                                 "ProgramSetup", "|",      "Exit"};
const char *const kDriveMenu[] = {"OLN",
                                  "|",
                                  "DriveSelection",
                                  "CommunicationsSetup",
                                  "|",
                                  "ReadAll",
                                  "WriteAll",
                                  "|",
                                  "RestoreDefaults",
                                  "InitializeDrive",
                                  "|",
                                  "BasicParameters",
                                  "AdvancedParameters",
                                  "|",
                                  "OverviewMemory",
                                  "OverviewDrive",
                                  "ModifiedList",
                                  "|",
                                  "Search",
                                  "|",
                                  "CompareMemory",
                                  "CompareFile",
                                  "|",
                                  "QuickSetup"};
const char *const kStartupMenu[] = {"Keypad", "Monitor", "Diagnostics", "Trending"};
const char *const kHelpMenu[] = {"HelpContents", "|", "Manual"};
const char *const kMainBar[] = {"New", "|",           "Open", "Save", "|", "CommunicationsSetup", "DriveSelection",
                                "|",   "HelpContents"};
const char *const kStartupBar[] = {"Keypad", "Monitor", "Diagnostics", "Trending"};

// The name tables are plain ASCII, so Latin-1 conversion is enough.
QString str(const char *text)
{
    return QString::fromLatin1(text);
}

// Adds the names to a menu or tool bar in order, turning each "|" into a separator action owned by
// the holder. Other names are resolved through find, which here is command().
template<std::size_t N>
void fill(QWidget *holder, const char *const (&names)[N], const std::function<QAction *(const QString &)> &find)
{
    for (const char *name : names) {
        if (QLatin1String(name) == QLatin1String("|")) {
            auto *separator = new QAction(holder);
            separator->setSeparator(true);
            holder->addAction(separator);
        } else {
            holder->addAction(find(str(name)));
        }
    }
}
} // namespace

VisualSetupWindow::VisualSetupWindow(Hooks hooks, QWidget *parent) : QDialog(parent), m_hooks(std::move(hooks))
{
    initVisualResources();
    setObjectName(QStringLiteral("TVisu"));
    setWindowTitle(QStringLiteral("Visual Programming"));
    setWindowIcon(ProgramIcon(QStringLiteral("visual-setup")));

    // A main window inside the dialog gives the bars their docks and a
    // layout that can be stored.
    m_frame = new QMainWindow(this);
    // A main window is always made a window of its own; this one is a part.
    m_frame->setWindowFlags(Qt::Widget);
    m_frame->setObjectName(QStringLiteral("VisualFrame"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    // Order matters: menus and bars look actions up by name. RefreshHints and refreshLinkButton
    // below need the picture, the motor button and the online button made here.
    createActions();
    createMenus();
    createBars();
    m_frame->setCentralWidget(createCentralArea());
    m_dialog = new TerminalDialog(this);

    resize(1000, 700);
    setMinimumSize(640, 480);
    // Runs after createBars so every bar it lays out already exists.
    restoreBarLayout();
    // The network bar is hidden on a single connection.
    setNetworkBarVisible(appState().ConnectionKind != Connection::Single);
    refreshLinkButton();
    RefreshHints();
}

QAction *VisualSetupWindow::mirror(const QString &name)
{
    auto *a = new QAction(name, this);
    a->setObjectName(name);
    // Shortcuts act only while this window is active, so they do not compete with the main
    // window's identical ones.
    a->setShortcutContext(Qt::WindowShortcut);
    // A mirrored action starts with its name as text. If the main window has a command of that
    // name, it takes over that command's text, icon, shortcut, tooltip and enabled state;
    // otherwise it stays disabled. Later changes of the main command update only the enabled
    // state.
    QAction *main = m_hooks.mainCommand ? m_hooks.mainCommand(name) : nullptr;
    if (main) {
        a->setText(main->text());
        a->setIcon(main->icon());
        a->setShortcut(main->shortcut());
        a->setToolTip(main->toolTip());
        a->setEnabled(main->isEnabled());
        // Commands whose windows are not there yet stay disabled here too.
        connect(main, &QAction::changed, a, [a, main] { a->setEnabled(main->isEnabled()); });
    } else {
        a->setEnabled(false);
    }
    // Triggering goes through runMainCommand, which re-checks the main command and then refreshes
    // this window.
    connect(a, &QAction::triggered, this, [this, name] { runMainCommand(name); });
    m_actions.insert(name, a);
    return a;
}

QAction *VisualSetupWindow::ownAction(const QString &name, const QString &text, const QString &iconName)
{
    auto *a = new QAction(ProgramIcon(iconName), text, this);
    a->setObjectName(name);
    a->setShortcutContext(Qt::WindowShortcut);
    m_actions.insert(name, a);
    return a;
}

void VisualSetupWindow::createActions()
{
    // Every name in the four menu tables becomes a mirrored action, except separators and the two
    // answered here, Exit and HelpContents. The bar tables reuse these same names, so command()
    // finds an action for each.
    for (const auto &names : {std::span<const char *const>(kFileMenu), std::span<const char *const>(kDriveMenu),
                              std::span<const char *const>(kStartupMenu), std::span<const char *const>(kHelpMenu)})
        for (const char *name : names)
            if (QLatin1String(name) != QLatin1String("|") && QLatin1String(name) != QLatin1String("Exit")
                && QLatin1String(name) != QLatin1String("HelpContents"))
                mirror(str(name));

    QAction *exit = ownAction(QStringLiteral("Exit"), QStringLiteral("Exit"), QStringLiteral("exit"));
    exit->setShortcut(QKeySequence(QStringLiteral("Alt+X")));
    // Exit only closes the dialog; done() still saves the bar layout.
    connect(exit, &QAction::triggered, this, &QDialog::reject);
    QAction *help = ownAction(QStringLiteral("HelpContents"), QStringLiteral("Help Contents"), QStringLiteral("help"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QAction::triggered, this, [] { Get_Help(QStringLiteral("VisualSetup")); });
    QAction *scan = ownAction(QStringLiteral("ScanNetw"), QStringLiteral("Scan Network"), QStringLiteral("scan"));
    connect(scan, &QAction::triggered, this, &VisualSetupWindow::ScanNetwClick);
    QAction *view = ownAction(QStringLiteral("ShowNw"), QStringLiteral("View Network"), QStringLiteral("network"));
    connect(view, &QAction::triggered, this, &VisualSetupWindow::ShowNwClick);
    // Has no handler; it is the face of the parameters drop-down, whose menu holds the Basic and
    // Advanced commands.
    ownAction(QStringLiteral("Parameters"), QStringLiteral("Parameters"), QStringLiteral("parameters"));
}

void VisualSetupWindow::createMenus()
{
    auto *bar = new QMenuBar(m_frame);
    bar->setObjectName(QStringLiteral("VisualMenuBar"));
    // Keeps the menu bar inside the dialog instead of a platform-wide menu bar.
    bar->setNativeMenuBar(false);
    const auto find = [this](const QString &name) { return command(name); };
    const auto addMenu = [&](const QString &title, const char *name, auto &items) {
        QMenu *menu = bar->addMenu(title);
        menu->setObjectName(str(name));
        fill(menu, items, find);
    };
    addMenu(QStringLiteral("&File"), "FileMenu", kFileMenu);
    addMenu(QStringLiteral("&QZ Drive "), "DriveMenu", kDriveMenu);
    addMenu(QStringLiteral("&Startup"), "StartupMenu", kStartupMenu);
    addMenu(QStringLiteral("&Help"), "HelpMenu", kHelpMenu);
    m_frame->setMenuBar(bar);
}

void VisualSetupWindow::createBars()
{
    const auto find = [this](const QString &name) { return command(name); };
    const auto newBar = [this](const QString &title, const char *name, bool textBeside) {
        auto *bar = new QToolBar(title, m_frame);
        bar->setObjectName(str(name));
        bar->setIconSize(QSize(24, 24));
        if (textBeside)
            bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_frame->addToolBar(Qt::TopToolBarArea, bar);
        return bar;
    };
    const auto button = [](QAction *action, const char *name, const QString &caption, QToolBar *bar) {
        auto *b = new ActionButton(action, caption, bar);
        b->setObjectName(str(name));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(24, 24));
        bar->addWidget(b);
        return b;
    };

    QToolBar *main = newBar(QStringLiteral("Main"), "VisualMainBar", false);
    fill(main, kMainBar, find);

    // Each break starts a new row, so the three bars stand one under another.
    m_frame->addToolBarBreak();
    QToolBar *parameters = newBar(QStringLiteral("Parameters"), "VisualParametersBar", true);
    m_onlineButton = new QToolButton(parameters);
    m_onlineButton->setObjectName(QStringLiteral("OnlineButton"));
    // Checkable so it looks pressed while online. A click toggles it by itself; the click handler
    // undoes that before running OLN, and refreshLinkButton in afterCommand then sets the new
    // state.
    m_onlineButton->setCheckable(true);
    m_onlineButton->setIconSize(QSize(32, 32));
    m_onlineButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_onlineButton->setMinimumWidth(120);
    QAction *oln = command(QStringLiteral("OLN"));
    // Its enabled state follows the OLN command, like the mirrored actions.
    m_onlineButton->setEnabled(oln->isEnabled());
    connect(oln, &QAction::changed, m_onlineButton, [this, oln] { m_onlineButton->setEnabled(oln->isEnabled()); });
    connect(m_onlineButton, &QToolButton::clicked, this, [this] {
        // The pressed state follows Online, not the click.
        m_onlineButton->setChecked(appState().Online);
        runMainCommand(QStringLiteral("OLN"));
    });
    parameters->addWidget(m_onlineButton);
    parameters->addSeparator();
    button(command(QStringLiteral("OverviewMemory")), "OverviewButton", QStringLiteral("Overview"), parameters);
    auto *popup = new QMenu(this);
    popup->addAction(command(QStringLiteral("BasicParameters")));
    popup->addAction(command(QStringLiteral("AdvancedParameters")));
    auto *drop = new QToolButton(parameters);
    drop->setObjectName(QStringLiteral("ParametersButton"));
    drop->setDefaultAction(command(QStringLiteral("Parameters")));
    drop->setMenu(popup);
    // InstantPopup opens the Basic/Advanced menu on a click instead of triggering the Parameters
    // action.
    drop->setPopupMode(QToolButton::InstantPopup);
    drop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    drop->setIconSize(QSize(24, 24));
    parameters->addWidget(drop);
    button(command(QStringLiteral("ReadAll")), "ReadButton", QStringLiteral("Read"), parameters);
    button(command(QStringLiteral("WriteAll")), "WriteButton", QStringLiteral("Write"), parameters);
    parameters->addSeparator();
    fill(parameters, kStartupBar, find);

    m_frame->addToolBarBreak();
    m_networkBar = newBar(QStringLiteral("Networking Menu"), "VisualNetworkBar", true);
    auto *nodeLabel = new QLabel(QStringLiteral("Network Node:"), m_networkBar);
    nodeLabel->setContentsMargins(4, 0, 4, 0);
    m_networkBar->addWidget(nodeLabel);
    m_node = new NodeComboBox(m_networkBar);
    m_node->setObjectName(QStringLiteral("NODE1"));
    m_node->setMinimumWidth(120);
    // The event filter swallows Backspace on the node list.
    m_node->installEventFilter(this);
    // Every index change applies the node's address. The refills in setNoNetwork and fillNodeList
    // block signals, so they do not.
    connect(m_node, &QComboBox::currentIndexChanged, this, &VisualSetupWindow::NODE1Change);
    m_networkBar->addWidget(m_node);
    m_networkBar->addSeparator();
    m_networkBar->addAction(command(QStringLiteral("ScanNetw")));
    m_networkBar->addAction(command(QStringLiteral("ShowNw")));
    // The list shows no network until prepareNodeList runs on show.
    setNoNetwork();
}

QWidget *VisualSetupWindow::createCentralArea()
{
    auto *area = new QWidget(m_frame);
    area->setObjectName(QStringLiteral("VisualArea"));
    auto *title = new QLabel(QStringLiteral("User Terminals"), area);
    title->setObjectName(QStringLiteral("UserTerminals"));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    title->setFont(big);
    auto *advice = new QLabel(QStringLiteral("Move mouse cursor over terminal buttons for setup information"), area);
    advice->setObjectName(QStringLiteral("TerminalAdvice"));

    m_picture = new TerminalPicture(area);
    // Each terminal's hint is computed by TerminalHint only when its tooltip is about to show, so
    // it reflects program memory at that moment.
    for (const TerminalDefinition &t : terminalDefinitions()) {
        TerminalButton *b = m_picture->addTerminal(str(t.name), str(t.caption));
        const TerminalId id = t.id;
        b->setHintSource([id] { return TerminalHint(id); });
        connect(b, &QAbstractButton::clicked, this, [this, id] { terminalClick(id); });
    }

    auto *side = new QVBoxLayout;
    // Beside the middle of the picture, whatever the window's height.
    side->addStretch();
    const auto buttons = functionButtons();
    // The motor picture is the first of them.
    const FunctionButtonDefinition &motor = buttons.front();
    m_motor = new QToolButton(area);
    m_motor->setObjectName(str(motor.name));
    m_motor->setText(str(motor.caption));
    m_motor->setIcon(QIcon(QStringLiteral(":/pictures/motor.svg")));
    m_motor->setIconSize(QSize(150, 105));
    m_motor->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_motor->setAutoRaise(true);
    m_motor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_motor, &QToolButton::clicked, this, [this, &motor] { functionClick(motor); });
    side->addWidget(m_motor);

    auto *group = new QGroupBox(QStringLiteral("Parameters by function"), area);
    group->setObjectName(QStringLiteral("FunctionButtons"));
    auto *groupLayout = new QVBoxLayout(group);
    // The remaining function buttons go into the group, each with its fixed hint text as tooltip.
    for (const FunctionButtonDefinition &f : buttons.subspan(1)) {
        auto *b = new QPushButton(str(f.caption), group);
        b->setObjectName(str(f.name));
        b->setToolTip(str(f.hint));
        // Inside a dialog, push buttons default to autoDefault, which would let Enter press one,
        // so it is turned off.
        b->setAutoDefault(false);
        b->setMinimumHeight(30);
        connect(b, &QPushButton::clicked, this, [this, &f] { functionClick(f); });
        groupLayout->addWidget(b);
    }
    side->addWidget(group);
    side->addStretch();

    auto *body = new QHBoxLayout;
    // Stretch 1 gives the picture the spare width; the side column keeps its natural width.
    body->addWidget(m_picture, 1);
    body->addLayout(side);

    auto *layout = new QVBoxLayout(area);
    layout->addWidget(title);
    layout->addWidget(advice);
    layout->addLayout(body, 1);
    return area;
}

void VisualSetupWindow::RefreshHints()
{
    // The null check skips terminals without a button.
    for (const TerminalDefinition &t : terminalDefinitions())
        if (TerminalButton *b = m_picture->terminal(str(t.name)))
            b->refreshHint();
    // Without motor parameters in the tables the lines are all empty; the
    // picture then says what pressing it does.
    const QString motorLines = MotorDataHint();
    // trimmed() makes lines holding only whitespace count as empty.
    m_motor->setToolTip(motorLines.trimmed().isEmpty() ? str(functionButtons().front().hint) : motorLines);
}

void VisualSetupWindow::setNetworkBarVisible(bool visible)
{
    m_networkBar->setVisible(visible);
}

void VisualSetupWindow::terminalClick(TerminalId id)
{
    const TerminalDefinition &t = terminalDefinition(id);
    // The dialog is reused; setTerminal hides Change for terminals whose definition does not show
    // it.
    m_dialog->setTerminal(str(t.title), str(t.description), TerminalProgrammedFor(id), t.changeShown);
    // The search runs only when Change was pressed on a terminal that shows it.
    if (m_dialog->execute() && t.changeShown)
        runSearch(str(t.searchText));
    // Hints are re-read after the dialog and any search return.
    RefreshHints();
}

void VisualSetupWindow::functionClick(const FunctionButtonDefinition &button)
{
    runSearch(str(button.searchText));
    RefreshHints();
}

void VisualSetupWindow::runSearch(const QString &text)
{
    // Without a search hook the request is dropped.
    if (m_hooks.search)
        m_hooks.search(text);
}

void VisualSetupWindow::runMainCommand(const QString &name)
{
    QAction *main = m_hooks.mainCommand ? m_hooks.mainCommand(name) : nullptr;
    // A missing or disabled main command does nothing, but afterCommand still refreshes the
    // window.
    if (main && main->isEnabled())
        main->trigger();
    afterCommand();
}

void VisualSetupWindow::afterCommand()
{
    RefreshHints();
    refreshLinkButton();
    const AppState &st = appState();
    setNetworkBarVisible(st.ConnectionKind != Connection::Single);
    // The command may have gone on or off line or changed the connection.
    if (!enableNetworkControls())
        setNoNetwork();
    // Same texts, same selection: refilling shows a scan made meanwhile.
    else if (st.NetworkScanned)
        fillNodeList();
}

bool VisualSetupWindow::enableNetworkControls()
{
    const AppState &st = appState();
    // Example: a network connection that is offline gives false, disabling the node list, Scan
    // Network and View Network.
    const bool network = st.ConnectionKind != Connection::Single && st.Online;
    m_node->setEnabled(network);
    command(QStringLiteral("ScanNetw"))->setEnabled(network);
    command(QStringLiteral("ShowNw"))->setEnabled(network);
    return network;
}

void VisualSetupWindow::refreshLinkButton()
{
    const bool online = appState().Online;
    m_onlineButton->setText(online ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE"));
    m_onlineButton->setToolTip(online ? QStringLiteral("Press here to go Offline!")
                                      : QStringLiteral("Press here to go Online!"));
    m_onlineButton->setIcon(ProgramIcon(online ? QStringLiteral("online") : QStringLiteral("offline")));
    m_onlineButton->setChecked(online);
}

void VisualSetupWindow::setNoNetwork()
{
    // Signals are blocked so that changing the list does not apply a node address through
    // NODE1Change.
    const QSignalBlocker block(m_node);
    m_node->showNoNetwork();
}

void VisualSetupWindow::fillNodeList()
{
    const QSignalBlocker block(m_node);
    m_node->showNodes(FoundNodeAddresses(), NodeComboBox::Fallback::None);
}

void VisualSetupWindow::prepareNodeList()
{
    // Starts from the empty state so that no earlier node list shows.
    setNoNetwork();
    // When offline or on a single connection it stops here, without applying any address.
    if (!enableNetworkControls())
        return;
    if (appState().NetworkScanned) {
        fillNodeList();
    } else if (AskYesNo(QStringLiteral("Network has not been scanned!, would you like to scan it now?"))) {
        // afterCommand inside runMainCommand already refreshes the list. A declined or
        // unsuccessful scan leaves the no-network state.
        runMainCommand(QStringLiteral("ScanNetwork"));
        if (appState().NetworkScanned)
            fillNodeList();
    }
    // Applies whatever address the list now shows, even when the scan was declined.
    NODE1Change();
}

void VisualSetupWindow::NODE1Change()
{
    ApplyNodeAddress(m_node->address());
}

void VisualSetupWindow::ScanNetwClick()
{
    // Triggers the main window's scan directly, then refills the node list from the found
    // addresses and re-reads the hints.
    QAction *scan = m_hooks.mainCommand ? m_hooks.mainCommand(QStringLiteral("ScanNetwork")) : nullptr;
    if (scan)
        scan->trigger();
    fillNodeList();
    RefreshHints();
}

void VisualSetupWindow::ShowNwClick()
{
    // The view-only network tree is shown modally and destroyed when exec() returns.
    NetworkTreeWindow tree(NetworkTreeWindow::ViewOnly, this);
    tree.exec();
}

void VisualSetupWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each time the window is shown, everything is re-read from appState(), and prepareNodeList
    // may ask to scan the network.
    RefreshHints();
    refreshLinkButton();
    setNetworkBarVisible(appState().ConnectionKind != Connection::Single);
    prepareNodeList();
}

void VisualSetupWindow::changeEvent(QEvent *event)
{
    // Back from a dialog or another window that may have changed program
    // memory.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        RefreshHints();
        refreshLinkButton();
    }
    QDialog::changeEvent(event);
}

bool VisualSetupWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Backspace on the node list is consumed here and does not reach the combo box; all other
    // events pass on.
    if (watched == m_node && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace)
        return true;
    return QDialog::eventFilter(watched, event);
}

void VisualSetupWindow::done(int result)
{
    // Every way of closing passes through done(), so the layout is saved on Exit, Escape and
    // accept alike.
    saveBarLayout();
    QDialog::done(result);
}

void VisualSetupWindow::saveBarLayout()
{
    SaveBarLayout(*m_frame, str(kVisualMenuPath));
}

void VisualSetupWindow::restoreBarLayout()
{
    RestoreBarLayout(*m_frame, str(kVisualMenuPath));
}
