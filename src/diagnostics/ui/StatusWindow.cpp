/*
 * A modal dialog that shows what the status engine reads and lets the user start, stop, print and
 * demonstrate it. The constructor builds the named commands, menus, toolbars and three pages, then
 * wires the engine's StatusView callbacks to the widgets. FormShow runs on each showing: it picks
 * demonstration or reading, offers a network scan, sets the engine's drive address and starts the
 * link timer. StartStatClick runs the engine's loop inside itself while events keep flowing.
 * Closing, printing and network commands that arrive meanwhile are deferred through afterPolling,
 * and run once StartStatClick reports the end of the loop to m_afterLoop. refreshLink runs on a
 * timer and greys the live widgets, sets the caption, fills the status line and sets the busy
 * cursor. It reads m_readStartedAt, which the view callbacks set and clear.
 */
#include "StatusWindow.h"

#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/Prompter.h"
#include "base/SettingsStore.h"
#include "base/Wait.h"
#include "base/ui/BarLayout.h"
#include "base/ui/DialogButton.h"
#include "base/ui/Help.h"
#include "base/ui/Theme.h"
#include "base/ui/WindowCommand.h"
#include "comm/LinkHealth.h"
#include "comm/NetworkScan.h"
#include "diagnostics/StatusReport.h"
#include "live/LinkArbiter.h"
#include "live/LiveLink.h"
#include "live/SignalList.h"
#include "report/ui/ReportPrinting.h"
#include "widgets/Lamp.h"
#include "widgets/LedBar.h"
#include "widgets/SevenSegment.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
const QColor kGreen(0x22, 0xc5, 0x5e);
const QColor kRed(0xdc, 0x26, 0x26);
const QColor kAmber(0xf5, 0x9e, 0x0b);

SevenSegment *display(int digits, QWidget *parent, const QString &name)
{
    auto *d = new SevenSegment(digits, parent);
    d->setObjectName(name);
    d->setMinimumSize(150, 44);
    d->setText(QString());
    return d;
}

Lamp *lamp(const QString &text, const QColor &color, QWidget *parent, const QString &name)
{
    auto *l = new Lamp(color, parent);
    l->setObjectName(name);
    l->setText(text);
    return l;
}
} // namespace

StatusWindow::StatusWindow(Hooks hooks, QWidget *parent)
    : QDialog(parent), m_hooks(std::move(hooks)), m_engine(linkArbiter()), m_random(std::random_device{}())
{
    setObjectName(QStringLiteral("TStatFault"));
    setWindowTitle(QStringLiteral("Status and Fault Diagnoses"));
    setModal(true);
    resize(1000, 700);
    // Draws 0..254 inclusive from the generator seeded in the initialiser list. setRandomSource
    // replaces it.
    m_randomSource = [this] { return std::uniform_int_distribution<int>(0, 254)(m_random); };

    // The commands must exist first: the menus and toolbar below look each action up by its name
    // through command().
    buildCommands();
    // The bars live in a main window of their own so that their layout can
    // be moved and is kept between openings.
    m_bars = new QMainWindow(this);
    m_bars->setWindowFlags(Qt::Widget); // the constructor always makes it a window
    m_bars->setObjectName(QStringLiteral("StatusBars"));
    auto *menuBar = new QMenuBar(m_bars);
    menuBar->setObjectName(QStringLiteral("MenuBar"));
    // An empty name in the list adds a separator.
    auto addMenu = [&](const QString &title, const QStringList &names) {
        QMenu *menu = menuBar->addMenu(title);
        for (const QString &n : names) {
            if (n.isEmpty())
                menu->addSeparator();
            else
                menu->addAction(command(n));
        }
    };
    addMenu(QStringLiteral("&Diagnostics"),
            {"StartStat", "STOPB", "", "PrintB", "dxBarButton38", "", "DemoMode", "", "CloseB"});
    addMenu(QStringLiteral("&Control"), {"DigitalOperator1"});
    addMenu(QStringLiteral("&Network"), {"ScanNetw", "SHOWNW"});
    addMenu(QStringLiteral("&Help"), {"HELP"});
    m_bars->setMenuBar(menuBar);

    auto *bar = new QToolBar(QStringLiteral("Diagnostics"), m_bars);
    bar->setObjectName(QStringLiteral("DiagnosticsBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(18, 18));
    // The same command names as the menus. An empty string, tested through its first character,
    // adds a separator.
    for (const char *n : {"StartStat", "STOPB", "", "PrintB", "DemoMode", "DigitalOperator1", "", "ScanNetw", "SHOWNW",
                          "", "HELP", "CloseB"}) {
        if (*n)
            bar->addAction(command(QString::fromLatin1(n)));
        else
            bar->addSeparator();
    }
    m_bars->addToolBar(bar);
    auto *nodeBar = new QToolBar(QStringLiteral("Network Node"), m_bars);
    nodeBar->setObjectName(QStringLiteral("NodeBar"));
    m_node = new NodeComboBox(nodeBar);
    m_node->setObjectName(QStringLiteral("NODE1"));
    m_node->setToolTip(QStringLiteral("Network Node"));
    m_node->setMinimumContentsLength(10);
    nodeBar->addWidget(m_node);
    m_bars->addToolBar(nodeBar);
    // Connected to activated, so only the user's choice of node reaches Node1Change.
    connect(m_node, &QComboBox::activated, this, &StatusWindow::Node1Change);

    auto *central = new QWidget(m_bars);
    m_continuous = new QCheckBox(QStringLiteral("Continuous scan"), central);
    m_continuous->setObjectName(QStringLiteral("ContinuousScan"));
    m_continuous->setToolTip(QStringLiteral("Check for continuous status readout"));
    // The checkbox writes straight into the engine. StartStatClick copies it again before each
    // start.
    connect(m_continuous, &QCheckBox::toggled, this, [this](bool on) { m_engine.continuous = on; });
    m_bar = new QProgressBar(central);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setRange(0, kStatusSteps);
    m_bar->setTextVisible(false);
    m_pages = new QTabWidget(central);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_pages->addTab(buildStatusPage(), QStringLiteral("Drive Status"));
    m_pages->addTab(buildInputsPage(), QStringLiteral("Digital Inputs/Outputs"));
    m_pages->addTab(buildAnalogPage(), QStringLiteral(" Analog Inputs"));

    auto *top = new QHBoxLayout;
    top->addWidget(m_continuous);
    top->addWidget(m_bar, 1);
    m_linkLine = new QLabel(central);
    m_linkLine->setObjectName(QStringLiteral("LinkStatus"));
    m_linkLine->setFrameShape(QFrame::StyledPanel);
    m_linkLine->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    m_linkLine->hide();
    auto *inner = new QVBoxLayout(central);
    inner->addLayout(top);
    inner->addWidget(m_pages, 1);
    inner->addWidget(m_linkLine);
    m_bars->setCentralWidget(central);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bars);

    // progress records when a read begins, and show, failed and stopped reset that time to -1.
    // refreshLink turns the time into the "waiting" state and the busy cursor.
    StatusView &view = m_engine.view;
    view.progress = [this](int counter) {
        m_bar->setValue(counter);
        m_readStartedAt = waitEnvironment().nowMs(); // a read follows at once
    };
    view.show = [this](const StatusDisplay &d) {
        m_readStartedAt = -1;
        ShowStatus(d);
        refreshLink();
    };
    view.cleared = [this] { clearDisplay(); };
    view.failed = [this] {
        m_readStartedAt = -1;
        refreshLink(); // no busy cursor over the message
        QApplication::beep();
    };
    view.stopped = [this] {
        m_readStartedAt = -1;
        setIdleControls(true);
        refreshLink();
    };
    // This list can only be built here, after the build*Page calls have set these pointers. Before
    // that they are all null.
    for (QWidget *w : std::initializer_list<QWidget *>{m_faultLamp, m_faultShort, m_faultDescription, m_ainPercent,
                                                       m_ainVolts, m_ainMilliamps, m_potPercent, m_ainBar, m_potBar})
        m_liveWidgets << w;
    for (Lamp *l : m_statusLamps)
        m_liveWidgets << l;
    for (SevenSegment *d : m_signals)
        m_liveWidgets << d;
    for (Lamp *l : m_terminals)
        m_liveWidgets << l;
    // Read at a pace a user can follow; it fires during a request's waits too.
    m_linkTimer = new QTimer(this);
    m_linkTimer->setObjectName(QStringLiteral("LinkTimer"));
    m_linkTimer->setInterval(kLiveLinkRefreshMs);
    connect(m_linkTimer, &QTimer::timeout, this, &StatusWindow::refreshLink);
    // The window starts with nothing shown and printing disabled.
    clearDisplay();
    DisarmEnterKey(this);
}

StatusWindow::~StatusWindow() = default;

QAction *StatusWindow::command(const QString &name) const
{
    return FindWindowCommand(this, name);
}

void StatusWindow::buildCommands()
{
    struct Row
    {
        const char *name;
        const char *text;
        const char *icon;
        void (StatusWindow::*slot)();
    };
    // Each row gives the command name that command() looks up, the menu text, the icon name and
    // the slot. Printer setup has no icon.
    static const Row rows[] = {
        {"StartStat", "Start", "go", &StatusWindow::StartStatClick},
        {"STOPB", "Stop", "offline", &StatusWindow::STOPBClick},
        {"PrintB", "Print report", "log-print", &StatusWindow::PrintBClick},
        {"dxBarButton38", "Printer setup", "", &StatusWindow::dxBarButton38Click},
        {"DemoMode", "Demo mode", "diagnostics", &StatusWindow::DemoModeClick},
        {"CloseB", "Exit ", "exit", &StatusWindow::CloseBClick},
        {"DigitalOperator1", "Keypad", "keypad", &StatusWindow::DigitalOperator1Click},
        {"ScanNetw", "Scan Network", "scan", &StatusWindow::ScanNetwClick},
        {"SHOWNW", "Show Network", "network", &StatusWindow::SHOWNWClick},
        {"HELP", "Help", "help", &StatusWindow::HELPClick},
    };
    for (const Row &r : rows)
        AddWindowCommand(this, r.name, QString::fromLatin1(r.text), r.icon, r.slot);
}

QWidget *StatusWindow::buildStatusPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("DriveStatusPage"));
    auto *status = new QGroupBox(QStringLiteral("QZ Main Drive Status"), page);
    auto *statusLayout = new QVBoxLayout(status);
    const char *const names[] = {"Ready", "Fault", "Stop", "RunForward", "RunReverse"};
    const char *const texts[] = {"Ready", "Fault", "Stop", "Run Forward", "Run Reverse"};
    const QColor colours[] = {kGreen, kRed, kAmber, kGreen, kGreen};
    // Five lamps, indexed as in ShowStatus and clearDisplay: Ready green, Fault red, Stop amber,
    // both run directions green.
    for (int i = 0; i < 5; ++i) {
        m_statusLamps[std::size_t(i)] = lamp(QString::fromLatin1(texts[i]), colours[i], status,
                                             QString::fromLatin1(names[i]) + QStringLiteral("Lamp"));
        statusLayout->addWidget(m_statusLamps[std::size_t(i)]);
    }
    statusLayout->addStretch();

    auto *signalBox = new QGroupBox(QStringLiteral("QZ Main Drive Signals"), page);
    auto *grid = new QGridLayout(signalBox);
    for (int i = 0; i < kMainSignals; ++i) {
        grid->addWidget(new QLabel(MainSignalName(MainSignal(i)), signalBox), i, 0);
        // Six-digit displays named Signal1 upward, one per main signal, beside that signal's name
        // and unit.
        m_signals[std::size_t(i)] = display(6, signalBox, QStringLiteral("Signal%1").arg(i + 1));
        grid->addWidget(m_signals[std::size_t(i)], i, 1);
        auto *unit = new QLabel(MainSignalUnit(MainSignal(i)), signalBox);
        unit->setObjectName(QStringLiteral("Unit%1").arg(i + 1));
        grid->addWidget(unit, i, 2);
    }
    grid->setColumnStretch(1, 1);

    auto *faultBox = new QGroupBox(QStringLiteral("QZ Active Fault"), page);
    auto *faultLayout = new QGridLayout(faultBox);
    m_faultLamp = lamp(QString(), kRed, faultBox, QStringLiteral("ActiveFaultLamp"));
    m_faultShort = new QLabel(faultBox);
    m_faultShort->setObjectName(QStringLiteral("ActiveFault"));
    QFont big = m_faultShort->font();
    big.setBold(true);
    // The short fault text is bold and 1.4 times the page font.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    m_faultShort->setFont(big);
    m_faultDescription = new QLabel(faultBox);
    m_faultDescription->setObjectName(QStringLiteral("DriveErrorContent"));
    faultLayout->addWidget(m_faultLamp, 0, 0);
    faultLayout->addWidget(new QLabel(QStringLiteral("Active Fault:"), faultBox), 0, 1);
    faultLayout->addWidget(m_faultShort, 0, 2);
    faultLayout->addWidget(m_faultDescription, 0, 3);
    faultLayout->setColumnStretch(3, 1);

    auto *toInputs = new QPushButton(QStringLiteral("Digital Inputs/Outputs"), page);
    toInputs->setObjectName(QStringLiteral("BitBtn2"));
    connect(toInputs, &QPushButton::clicked, this, &StatusWindow::BitBtn2Click);
    auto *toAnalog = new QPushButton(QStringLiteral("Analog Inputs"), page);
    toAnalog->setObjectName(QStringLiteral("BitBtn3"));
    connect(toAnalog, &QPushButton::clicked, this, &StatusWindow::BitBtn3Click);

    auto *upper = new QHBoxLayout;
    upper->addWidget(status, 1);
    upper->addWidget(signalBox, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(toInputs);
    buttons->addWidget(toAnalog);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(upper, 1);
    layout->addWidget(faultBox);
    layout->addLayout(buttons);
    return page;
}

QWidget *StatusWindow::buildInputsPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("InputsPage"));
    auto *box = new QGroupBox(QStringLiteral("QZ Digital Inputs/Outputs"), page);
    auto *grid = new QGridLayout(box);
    const char *const names[] = {"S1", "S2", "S3", "S4", "AIN", "RARB"};
    // Each lamp is indexed by its Terminal value. The grid fills down four rows and then moves one
    // column right: t = 4 goes to row 0, column 1, and t = 5 to row 1, column 1.
    for (int t = 0; t < kTerminals; ++t) {
        // The relay lamp is amber and every input lamp green.
        m_terminals[std::size_t(t)] = lamp(TerminalName(Terminal(t)), t == int(Terminal::Relay) ? kAmber : kGreen, box,
                                           QString::fromLatin1(names[t]) + QStringLiteral("Lamp"));
        grid->addWidget(m_terminals[std::size_t(t)], t % 4, t / 4);
    }
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addStretch();
    return page;
}

QWidget *StatusWindow::buildAnalogPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("AnalogPage"));
    auto *box = new QGroupBox(QStringLiteral("QZ Analog Inputs"), page);
    auto *grid = new QGridLayout(box);
    m_ainPercent = display(5, box, QStringLiteral("AinPercent"));
    m_ainVolts = display(5, box, QStringLiteral("AinVolts"));
    m_ainMilliamps = display(5, box, QStringLiteral("AinMilliamps"));
    m_potPercent = display(5, box, QStringLiteral("PotPercent"));
    m_ainBar = new LedBar(Qt::Horizontal, box);
    m_ainBar->setObjectName(QStringLiteral("AinBar"));
    m_potBar = new LedBar(Qt::Horizontal, box);
    m_potBar->setObjectName(QStringLiteral("PotBar"));
    grid->addWidget(new QLabel(QStringLiteral("Terminal AIN:"), box), 0, 0);
    grid->addWidget(m_ainPercent, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), box), 0, 2);
    grid->addWidget(m_ainVolts, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("V"), box), 1, 2);
    grid->addWidget(m_ainMilliamps, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("mA"), box), 2, 2);
    // Each bar spans the value and unit columns under its readings.
    grid->addWidget(m_ainBar, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Keypad Potentiometer:"), box), 4, 0);
    grid->addWidget(m_potPercent, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), box), 4, 2);
    grid->addWidget(m_potBar, 5, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addStretch();
    return page;
}

void StatusWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Runs on every showing, so the demonstration choice, node list and address are taken afresh each
// time the dialog opens.
void StatusWindow::FormShow()
{
    AppState &st = appState();
    AppendEventLog(QStringLiteral("Status and Fault Diagnostics: ACTIVATED"));
    restoreBarLayout();
    m_bar->setMaximum(kStatusSteps);
    m_bar->setValue(0);
    m_node->showNoNetwork();
    linkArbiter().keypadTurnDone(); // read mode 1
    // Demonstration whenever the panel is offline or there is no connection. Start is then
    // disabled and Demo mode enabled.
    m_demo = st.PanelOffline || !st.Online;
    setCaption(false);
    const bool network = st.Online && st.ConnectionKind != Connection::Single;
    setIdleControls(true);
    if (network) {
        // Asks only when no scan has been made, and scans only if the hook is set. NetworkScanned
        // is then read again because the scan may have set it.
        if (!st.NetworkScanned
            && AskYesNo(QStringLiteral("Network has not been scanned !, would you like to scan it now ?"))
            && m_hooks.scanNetwork)
            m_hooks.scanNetwork();
        if (appState().NetworkScanned)
            fillNodeList();
    }
    // The address is set before the timer starts, so the first refresh already looks at the
    // selected drive.
    m_engine.setAddress(readAddress());
    m_linkTimer->start();
    refreshLink();
    raise();
    activateWindow();
}

void StatusWindow::setCaption(bool noLink)
{
    // A lost link overrides the ONLINE/OFFLINE state in the caption.
    const char *state = noLink ? kNoLinkText : appState().Online ? "ONLINE" : "OFFLINE";
    setWindowTitle(QStringLiteral("QZ Status and Fault Diagnostics: ") + QString::fromLatin1(state));
}

void StatusWindow::refreshLink()
{
    // Link health counts only while the engine reads a real drive. Otherwise a default state is
    // used, which drives the stale, caption and status-line logic below.
    const bool reading = m_engine.running() && !m_demo;
    const int address = m_engine.address();
    const LiveLinkState state = reading ? ReadLiveLink(linkHealth(), {address}) : LiveLinkState{};
    const bool stale = state.stale(address);
    for (QWidget *w : std::as_const(m_liveWidgets))
        w->setEnabled(!stale);
    setCaption(state.noLink);

    // Milliseconds since the read now under way began, or -1 when nothing is being read. A read
    // becomes "waiting" once it has lasted at least one refresh interval, and only then is the
    // elapsed time passed to the status text.
    const qint64 waited = reading && m_readStartedAt >= 0 ? waitEnvironment().nowMs() - m_readStartedAt : -1;
    const bool waiting = waited >= kLiveLinkRefreshMs;
    const QString line = LiveStatusText(linkHealth(), state, address, waiting ? waited : -1);
    // Not over a question: the communication error prompt takes the pointer.
    const QWidget *modal = QApplication::activeModalWidget();
    // The busy cursor shows only while no modal widget is active or this dialog is the active one.
    m_busy.set(waiting && (!modal || modal == this));
    m_linkLine->setText(line);
    m_linkLine->setVisible(!line.isEmpty());
}

void StatusWindow::fillNodeList()
{
    m_node->showNodes(FoundNodeAddresses(), NodeComboBox::Fallback::First);
}

int StatusWindow::readAddress() const
{
    const AppState &st = appState();
    // Offline or on a single connection the stored node address is used. On a network it is the
    // node chosen in the combo box, mapped through the scanned node list.
    if (!st.Online || st.ConnectionKind == Connection::Single)
        return st.NodeAddress;
    return ScannedNodeAddress(m_node->address());
}

void StatusWindow::setIdleControls(bool idle)
{
    const AppState &st = appState();
    // Network commands need a real network connection and are never offered in demonstration.
    const bool network = !m_demo && st.Online && st.ConnectionKind != Connection::Single;
    // Start only when idle and reading real drives, Stop only while reading, Demo mode only when
    // idle in demonstration.
    command(QStringLiteral("StartStat"))->setEnabled(idle && !m_demo);
    command(QStringLiteral("STOPB"))->setEnabled(!idle && !m_demo);
    command(QStringLiteral("DemoMode"))->setEnabled(idle && m_demo);
    command(QStringLiteral("ScanNetw"))->setEnabled(network && m_hooks.scanNetwork != nullptr);
    command(QStringLiteral("SHOWNW"))->setEnabled(network && m_hooks.showNetwork != nullptr);
    // The keypad is a hook of the link arbiter until a keypad window exists.
    command(QStringLiteral("DigitalOperator1"))->setEnabled(!idle && linkArbiter().keypadHook().show != nullptr);
    // Only a whole cycle of the drive now selected makes a report.
    command(QStringLiteral("PrintB"))->setEnabled(m_engine.hasStatus());
    m_node->setEnabled(network);
}

void StatusWindow::ShowStatus(const StatusDisplay &d)
{
    const bool lamps[] = {d.ready, d.fault, d.stop, d.runForward, d.runReverse};
    for (int i = 0; i < 5; ++i)
        m_statusLamps[std::size_t(i)]->setOn(lamps[i]);
    for (int i = 0; i < kMainSignals; ++i)
        m_signals[std::size_t(i)]->setText(d.signalValues[std::size_t(i)]);
    for (int t = 0; t < kTerminals; ++t)
        m_terminals[std::size_t(t)]->setOn(d.terminals[std::size_t(t)]);
    m_faultLamp->setOn(d.activeFaultLamp);
    m_faultShort->setText(d.faultShort);
    m_faultDescription->setText(d.faultDescription);
    m_ainPercent->setText(d.ainPercent);
    m_ainVolts->setText(d.ainVolts);
    m_ainMilliamps->setText(d.ainMilliamps);
    m_potPercent->setText(d.potentiometerPercent);
    // The bars take the percentage texts as numbers. Text that does not parse, such as an empty
    // field, gives 0.
    m_ainBar->setPercent(d.ainPercent.toDouble());
    m_potBar->setPercent(d.potentiometerPercent.toDouble());
    // A full cycle has just been shown, so a report can be printed.
    command(QStringLiteral("PrintB"))->setEnabled(true);
}

void StatusWindow::clearDisplay()
{
    for (Lamp *l : m_statusLamps)
        l->setOn(false);
    for (SevenSegment *s : m_signals)
        s->setText(QString());
    for (Lamp *l : m_terminals)
        l->setOn(false);
    m_faultLamp->setOn(false);
    m_faultShort->clear();
    m_faultDescription->clear();
    for (SevenSegment *s : {m_ainPercent, m_ainVolts, m_ainMilliamps, m_potPercent})
        s->setText(QString());
    m_ainBar->setPercent(0);
    m_potBar->setPercent(0);
    // The lookup is checked here because command() can return null.
    if (QAction *print = command(QStringLiteral("PrintB")))
        print->setEnabled(false);
}

void StatusWindow::afterPolling(std::function<void()> action)
{
    m_afterLoop.request(std::move(action));
}

void StatusWindow::StartStatClick()
{
    // The loop pumps events, so a second Start can arrive while the first still runs. It is
    // ignored, as is any Start in demonstration.
    if (m_engine.running() || m_demo)
        return;
    m_engine.setAddress(readAddress());
    m_engine.continuous = m_continuous->isChecked();
    const StatusEngine::StartResult result = m_engine.start();
    // NotScanned and NoDrive return before any control changes. Those outcomes reach the user
    // through the engine itself.
    if (result != StatusEngine::StartResult::Reading)
        return;
    setIdleControls(false);
    // The loop runs inside this command, pumping events, until it ends.
    while (m_engine.step()) {
    }
    // Controls are restored before the deferred actions run, so a deferred print or scan sees the
    // idle state.
    setIdleControls(true);
    m_afterLoop.loopEnded();
}

void StatusWindow::STOPBClick()
{
    // Only a request: the loop ends when the engine next checks it. Disabling Stop keeps the click
    // from being repeated meanwhile.
    m_engine.requestStop();
    command(QStringLiteral("STOPB"))->setEnabled(false);
}

void StatusWindow::CloseBClick()
{
    // Any pending keypad request is cleared before the dialog closes.
    m_engine.keypadRequest = false;
    reject();
}

void StatusWindow::reject()
{
    if (m_engine.running()) {
        // The loop still runs inside Start: close once it has unwound.
        afterPolling([this] { reject(); });
        return;
    }
    // The keypad is closed and the timer and busy cursor stopped before the layout is saved and
    // the dialog closes.
    linkArbiter().closeKeypad();
    m_linkTimer->stop();
    m_busy.set(false);
    saveBarLayout();
    QDialog::reject();
}

void StatusWindow::closeEvent(QCloseEvent *event)
{
    // The close is refused while the loop runs and is retried through reject once the loop has
    // unwound.
    if (m_engine.running()) {
        event->ignore();
        afterPolling([this] { reject(); });
        return;
    }
    QDialog::closeEvent(event); // goes through reject()
}

ReportDocument StatusWindow::reportDocument() const
{
    // A report is marked ONLINE only for values read from a connected drive, never for
    // demonstration values.
    return BuildStatusReport(m_engine.display(), appState().Online && !m_demo);
}

void StatusWindow::PrintBClick()
{
    // The check runs again when the deferred action runs, because the display may have been
    // cleared meanwhile.
    afterPolling([this] {
        if (!m_engine.hasStatus())
            return;
        const ReportDocument doc = reportDocument();
        QPrinter printer(QPrinter::HighResolution);
        // The printer must outlive exec(), and the preview, parented to this dialog, is deleted
        // right after it closes.
        QPrintPreviewDialog *preview = CreateReportPreview(doc, &printer, this);
        preview->setObjectName(QStringLiteral("StatusReportPreview"));
        // Export from the preview, as from the report engine's own.
        if (auto *tools = preview->findChild<QToolBar *>()) {
            tools->addSeparator();
            QAction *pdf = tools->addAction(QStringLiteral("PDF"));
            pdf->setObjectName(QStringLiteral("ExportPdf"));
            pdf->setToolTip(QStringLiteral("Export to PDF"));
            // The document is captured by value, so the export writes the same report the preview
            // shows.
            connect(pdf, &QAction::triggered, preview, [doc, preview] {
                ExportReportWithProgress(doc, ReportFormat::Pdf, QStringLiteral("Status Report"), preview);
            });
        }
        preview->exec();
        delete preview;
    });
}

void StatusWindow::dxBarButton38Click()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.exec();
}

void StatusWindow::DemoModeClick()
{
    if (!m_demo)
        return;
    // Disabled for the length of the cycle so the command cannot be triggered again meanwhile.
    command(QStringLiteral("DemoMode"))->setEnabled(false);
    m_engine.demoCycle(m_randomSource);
    command(QStringLiteral("DemoMode"))->setEnabled(true);
}

void StatusWindow::DigitalOperator1Click()
{
    m_engine.requestKeypad();
}

void StatusWindow::ScanNetwClick()
{
    afterPolling([this] {
        if (!m_hooks.scanNetwork)
            return;
        // The node choice is disabled during the scan. Afterwards the list is refilled, the
        // address read again and the controls enabled to match.
        m_node->setEnabled(false);
        m_hooks.scanNetwork();
        if (appState().NetworkScanned)
            fillNodeList();
        m_engine.setAddress(readAddress());
        setIdleControls(true);
    });
}

void StatusWindow::SHOWNWClick()
{
    afterPolling([this] {
        if (m_hooks.showNetwork)
            m_hooks.showNetwork();
    });
}

void StatusWindow::Node1Change(int)
{
    AppState &st = appState();
    if (st.Online && st.ConnectionKind != Connection::Single) {
        const int address = m_node->address();
        // Only node addresses 1 to 254 are stored for the rest of the application.
        if (address >= 1 && address <= 254)
            st.NodeAddress = quint16(address);
    }
    // Choosing another drive hands the engine a new address, which clears a display that belongs
    // to another drive.
    m_engine.setAddress(readAddress());
}

void StatusWindow::HELPClick()
{
    Get_Help(QStringLiteral("StatusandDiagnosticsPanel"));
}

void StatusWindow::BitBtn2Click()
{
    // Index 1 is the Digital Inputs/Outputs page.
    m_pages->setCurrentIndex(1);
}

void StatusWindow::BitBtn3Click()
{
    // Index 2 is the Analog Inputs page.
    m_pages->setCurrentIndex(2);
}

void StatusWindow::saveBarLayout()
{
    // Saved when the dialog is rejected and restored in FormShow, under the same settings key.
    SaveBarLayout(*m_bars, QString::fromLatin1(kStatusMenuPath));
}

void StatusWindow::restoreBarLayout()
{
    RestoreBarLayout(*m_bars, QString::fromLatin1(kStatusMenuPath));
}
