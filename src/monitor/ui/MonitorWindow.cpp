/*
 * Runs the modal monitor panel. It builds the menus, a movable tool bar inside an embedded main
 * window, four meter channel boxes (the fourth hidden), the PID panel and a status row, and routes
 * the engine's view callbacks to them. Readings reach the boxes through those callbacks and are
 * drawn by a frame timer at the screen's rate, while a slower link timer refreshes stale marks,
 * the caption and the status line. Start runs the engine's polling loop inside its own click
 * handler until Stop; commands that must not run during the loop, closing included, are queued
 * through afterPolling and released by loopEnded when Start returns. A demo timer, offered while
 * offline, feeds generated readings along the same path.
 */
#include "MonitorWindow.h"

#include "MeterChannelWidget.h"
#include "MeterSelectionWindow.h"
#include "PidPanel.h"
#include "ScaleWindow.h"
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
#include "live/LinkArbiter.h"
#include "live/LiveLink.h"
#include "live/SignalList.h"
#include "monitor/MonitorSetupFile.h"
#include "params/ModelContext.h"
#include "params/ParameterDatabase.h"
#include "transfer/ProjectInfo.h"
#include "widgets/StripChart.h"
#include "widgets/ToggleSwitch.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Wall-clock milliseconds since the epoch, used as the time base for spanning the channel trends
// and the PID chart.
double nowMs()
{
    return double(QDateTime::currentMSecsSinceEpoch());
}
} // namespace

// The demonstration draws its random numbers through this lambda, each uniform in [0, 1) from
// m_random.
MonitorWindow::MonitorWindow(Hooks hooks, QWidget *parent)
    : QDialog(parent), m_hooks(std::move(hooks)), m_engine(parameterDatabase(), linkArbiter()),
      m_demo([this] { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random); }),
      m_random(std::random_device{}())
{
    setObjectName(QStringLiteral("TMoni"));
    setModal(true);
    setFixedSize(1000, 700);

    // The commands must exist before the menus and the tool bar below look them up by object name.
    buildCommands();
    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MenuBar"));
    // An empty name in the list inserts a separator; any other name is resolved through command().
    auto addMenu = [&](const QString &title, const QStringList &names) {
        QMenu *menu = menuBar->addMenu(title);
        for (const QString &n : names) {
            if (n.isEmpty())
                menu->addSeparator();
            else
                menu->addAction(command(n));
        }
    };
    addMenu(QStringLiteral("&Setup"), {"Loadsetup1", "Savesetup1", "", "SetupPrinter1", "print1", "", "ExitButton"});
    addMenu(QStringLiteral("&Monitor"),
            {"StartB", "STOPB", "DemoMode", "", "MonitorSetup1", "MonitorSetup2", "MonitorSetup3"});
    addMenu(QStringLiteral("&Control"), {"DigitalOperator1"});
    addMenu(QStringLiteral("&PID Operation"), {"ClearGraph", "CopyGraph", "PrintPID"});
    addMenu(QStringLiteral("&Network"), {"ScanNetw", "SHOWNW"});
    addMenu(QStringLiteral("&Help"), {"HELP"});

    // The tool bar lives in a bar area of its own, so the user can move or
    // hide it as in the main window, and the layout is kept.
    m_bars = new QMainWindow(this);
    m_bars->setWindowFlags(Qt::Widget); // a main window is made a window of its own
    m_bars->setObjectName(QStringLiteral("MonitorBars"));
    auto *bar = new QToolBar(QStringLiteral("Monitor Menu"), m_bars);
    bar->setObjectName(QStringLiteral("MonitorMenu"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(18, 18));
    // An empty string becomes a separator; *n tests only its first character.
    for (const char *n : {"StartB", "STOPB", "", "Loadsetup1", "Savesetup1", "print1", "", "DemoMode",
                          "DigitalOperator1", "", "ScanNetw", "SHOWNW", "", "HELP", "ExitButton"}) {
        if (*n)
            bar->addAction(command(QString::fromLatin1(n)));
        else
            bar->addSeparator();
    }

    auto *meters = new QHBoxLayout;
    meters->setSpacing(6);
    for (int k = 0; k < kMonitorChannels; ++k) {
        auto *box = new MeterChannelWidget(k, this);
        m_channels[std::size_t(k)] = box;
        // The slots take 1-based channel numbers, so k is shifted here; box k = 0 is channel 1.
        connect(box, &MeterChannelWidget::meterPressed, this, [this, k] { MonitorSetup(k + 1); });
        connect(box, &MeterChannelWidget::resetClicked, this, [this, k] { RESETClick(k + 1); });
        connect(box, &MeterChannelWidget::scaleClicked, this, [this, k] { ScaleClick(k + 1); });
        connect(box, &MeterChannelWidget::signalChanged, this, [this] { setUnits(); });
        if (k < 3)
            meters->addWidget(box);
        else
            box->hide(); // no room on screen: set only by a setup file or the demonstration
    }

    m_logLine = new QLabel(this);
    m_logLine->setObjectName(QStringLiteral("LogLine"));
    m_logLine->setFrameShape(QFrame::StyledPanel);
    m_linkLine = new QLabel(this);
    m_linkLine->setObjectName(QStringLiteral("LinkStatus"));
    m_linkLine->setFrameShape(QFrame::StyledPanel);
    m_linkLine->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    m_linkLine->hide();
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(4);
    statusRow->addWidget(m_logLine, 1);
    statusRow->addWidget(m_linkLine);

    m_bars->addToolBar(Qt::TopToolBarArea, bar);
    auto *content = new QWidget(m_bars);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(meters, 5);
    m_pid = new PidPanel(m_engine, this);
    connect(m_pid, &PidPanel::timeBaseActivated, this, &MonitorWindow::TIMEBASEChange);
    connect(m_pid, &PidPanel::clearClicked, this, &MonitorWindow::ClearGraphClick);
    connect(m_pid, &PidPanel::copyClicked, this, &MonitorWindow::CopyGraphClick);
    connect(m_pid, &PidPanel::chartPressed, this, &MonitorWindow::PIDCHARTClick);
    layout->addWidget(m_pid, 4);
    layout->addLayout(statusRow);
    m_bars->setCentralWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setMenuBar(menuBar);
    outer->addWidget(m_bars);
    // One high-resolution printer is kept for the panel, so the printer set-up chosen once is used
    // by both report and PID printing.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Runs after the tool bar has joined m_bars, because a saved layout is matched to the bar by
    // its object name.
    restoreBarLayout();
    DisarmEnterKey(this); // the PID "Set" writes to the drive

    m_demoTimer = new QTimer(this);
    m_demoTimer->setObjectName(QStringLiteral("Timer1"));
    m_demoTimer->setInterval(kDemoIntervalMs);
    connect(m_demoTimer, &QTimer::timeout, this, &MonitorWindow::Timer1Timer);
    // Values arrive at the link's pace; the meters are redrawn at the screen's.
    m_frameTimer = new QTimer(this);
    // Worked interval: at 60 Hz, 1000 / 60 = 16.7 rounds up to 17 ms; at 144 Hz, 6.9 rounds up to
    // 7 and is raised to the 8 ms floor. Without a screen, or with a rate of zero or less, 60 Hz
    // is assumed.
    const double hz = screen() ? screen()->refreshRate() : 60.0;
    // Rounded up, so the meters never redraw faster than the screen.
    m_frameTimer->setInterval(qMax(8, int(std::ceil(1000.0 / (hz > 0 ? hz : 60.0)))));
    connect(m_frameTimer, &QTimer::timeout, this, &MonitorWindow::applyFrame);
    // The link's state is read at a pace a user can follow; it fires during
    // a request's waits too, since they process events.
    m_linkTimer = new QTimer(this);
    m_linkTimer->setObjectName(QStringLiteral("LinkTimer"));
    m_linkTimer->setInterval(kLiveLinkRefreshMs);
    connect(m_linkTimer, &QTimer::timeout, this, &MonitorWindow::refreshLink);

    MonitorView &view = m_engine.view;
    // A reading is only handed to its box here; the box draws it on the next frame tick.
    view.showValue = [this](int k, const MonitorReading &r) { m_channels[std::size_t(k)]->receive(r); };
    view.pidPoint = [this](const PidPoint &p) { m_pid->addPoint(p); };
    view.knobFromDrive = [this](PidTerm t, int position) { m_pid->setKnob(t, position); };
    // The PID switch stays disabled from showEvent until the engine reports the drive offers PID.
    view.pidAvailable = [this](bool on) {
        m_pid->pidSwitch()->setEnabled(on);
        if (on)
            m_pid->enableDerivative();
    };
    // The engine reports the end of polling here; onStopped restores the idle controls.
    view.stopped = [this] { onStopped(); };
}

MonitorWindow::~MonitorWindow() = default;

QAction *MonitorWindow::command(const QString &name) const
{
    return FindWindowCommand(this, name);
}

void MonitorWindow::buildCommands()
{
    auto add = [this](const char *name, const QString &text, const char *iconName, auto slot) {
        return AddWindowCommand(this, name, text, iconName, slot);
    };
    add("StartB", QStringLiteral("Start"), "go", &MonitorWindow::StartBClick);
    add("STOPB", QStringLiteral("Stop"), "offline", &MonitorWindow::STOPBClick);
    add("Loadsetup1", QStringLiteral("Open setup"), "open", &MonitorWindow::Loadsetup1Click);
    add("Savesetup1", QStringLiteral("Save setup"), "save", &MonitorWindow::Savesetup1Click);
    add("SetupPrinter1", QStringLiteral("Printer setup"), "", &MonitorWindow::SetupPrinter1Click);
    add("print1", QStringLiteral("Print report"), "log-print", &MonitorWindow::print1Click);
    add("PrintPID", QStringLiteral("Print PID Graph"), "", &MonitorWindow::PrintPIDClick);
    add("DemoMode", QStringLiteral("Demo mode"), "monitor", &MonitorWindow::DemoModeClick);
    add("ExitButton", QStringLiteral("Exit "), "exit", &MonitorWindow::ExitButtonClick);
    // These actions get an empty slot because the real handler needs the channel number, connected
    // just below.
    for (int k = 1; k <= 3; ++k) {
        QAction *a = add(k == 1   ? "MonitorSetup1"
                         : k == 2 ? "MonitorSetup2"
                                  : "MonitorSetup3",
                         QStringLiteral("Meter Type Monitor %1").arg(k), "", [] {});
        connect(a, &QAction::triggered, this, [this, k] { MonitorSetup(k); });
    }
    add("DigitalOperator1", QStringLiteral("Keypad"), "keypad", &MonitorWindow::DigitalOperator1Click);
    add("HELP", QStringLiteral("Help"), "help", &MonitorWindow::HELPClick);
    add("ScanNetw", QStringLiteral("Scan Network"), "scan", &MonitorWindow::ScanNetwClick);
    add("SHOWNW", QStringLiteral("Show Network"), "network", &MonitorWindow::SHOWNWClick);
    add("ClearGraph", QStringLiteral("Clear PID graph"), "", &MonitorWindow::ClearGraphClick);
    add("CopyGraph", QStringLiteral("Copy graph to clipboard"), "", &MonitorWindow::CopyGraphClick);
}

// The running demo timer is the only record that the demonstration is on.
bool MonitorWindow::demonstrating() const
{
    return m_demoTimer->isActive();
}

// Each showing starts from scratch: the PID switch off and disabled, the node lists empty, stored
// meter settings and scale maxima reloaded, then the timers started.
void MonitorWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const AppState &st = appState();
    spanPidChart();
    m_pid->pidSwitch()->setChecked(false);
    m_pid->pidSwitch()->setEnabled(false);
    AppendEventLog(QStringLiteral("Monitor Panel: ACTIVATED"));
    setCaption(false);
    m_engine.clearPidWrites();
    setNodeListsToNoNetwork();
    // The network commands need a multi-node online connection and the matching hook; without a
    // hook they stay disabled.
    const bool network = st.Online && st.ConnectionKind != Connection::Single;
    command(QStringLiteral("ScanNetw"))->setEnabled(network && m_hooks.scanNetwork != nullptr);
    command(QStringLiteral("SHOWNW"))->setEnabled(network && m_hooks.showNetwork != nullptr);
    if (network) {
        if (!st.NetworkScanned
            && AskYesNo(QStringLiteral("Network has not been scanned !, would you like to scan it now?"))
            && m_hooks.scanNetwork)
            m_hooks.scanNetwork();
        // The scan just offered may have set NetworkScanned; the node lists are filled only once a
        // scan has happened.
        if (appState().NetworkScanned)
            fillNodeLists();
    }

    const MonitorSettings settings = ReadMonitorSettings();
    const auto maxima = ReadScaleMaxima();
    for (int k = 0; k < kMonitorChannels; ++k) {
        MeterChannelWidget *c = m_channels[std::size_t(k)];
        c->settings = settings.channels[std::size_t(k)];
        c->scaleMax = maxima[std::size_t(k)];
        c->applySettings();
    }
    // The chart was spanned with the previous time base at the top; it is spanned again for the
    // restored one.
    m_pid->timeBase()->setCurrentIndex(settings.pidTimeSpan);
    spanPidChart();

    // The lists are rebuilt only when the firmware differs from the last successful build; an
    // empty build leaves m_signalListFirmware unchanged, so it is tried again on the next showing.
    if (st.FlashNumber != m_signalListFirmware)
        rebuildSignalLists();
    setIdleControls(true);
    for (MeterChannelWidget *c : m_channels)
        c->clearUnit();
    const bool offline = st.PanelOffline || !st.Online;
    // Report printing is enabled first and then taken away again below when the panel is offline.
    command(QStringLiteral("print1"))->setEnabled(true);
    command(QStringLiteral("DemoMode"))->setEnabled(offline);
    if (offline) {
        m_pid->enableDerivative();
        for (const char *n : {"StartB", "Loadsetup1", "Savesetup1", "print1"})
            command(QString::fromLatin1(n))->setEnabled(false);
    }
    if (!m_signalsAvailable)
        command(QStringLiteral("StartB"))->setEnabled(false);
    spanChannelTrends();
    m_logLine->setText(eventLog().lines().isEmpty() ? QString() : eventLog().lines().last());
    m_frameTimer->start();
    m_linkTimer->start();
    refreshLink();
    raise();
    activateWindow();
}

// Each list position p stands for SignalTable row rows[p]; the engine keeps the same list, so
// positions read from the boxes are valid engine signals.
void MonitorWindow::rebuildSignalLists()
{
    const QList<int> rows = BuildMonitorSignalList(parameterDatabase(), currentModelContext());
    m_engine.setSignalList(rows);
    m_signalsAvailable = !rows.isEmpty();
    for (MeterChannelWidget *c : m_channels) {
        QComboBox *list = c->signalList();
        // Keeps clear() and addItem() from firing the list's change signal, and with it setUnits,
        // for every entry.
        const QSignalBlocker block(list);
        list->clear();
        for (int row : rows)
            list->addItem(parameterDatabase().SignalTable[std::size_t(row)].title);
        // With no signals the lists show nothing (-1); the beep and warning follow, and Start
        // stays disabled through m_signalsAvailable.
        list->setCurrentIndex(rows.isEmpty() ? -1 : 0);
    }
    if (!m_signalsAvailable) {
        QApplication::beep();
        ShowMessage(PromptKind::Warning, QStringLiteral("No Monitor signals Available !"));
        return;
    }
    m_signalListFirmware = appState().FlashNumber;
}

QList<NodeComboBox *> MonitorWindow::nodeLists() const
{
    // The four channel lists first, then the PID panel's, five in all.
    return {m_channels[0]->nodeList(), m_channels[1]->nodeList(), m_channels[2]->nodeList(), m_channels[3]->nodeList(),
            m_pid->nodeList()};
}

void MonitorWindow::setNodeListsToNoNetwork()
{
    for (NodeComboBox *box : nodeLists())
        box->showNoNetwork();
}

void MonitorWindow::fillNodeLists()
{
    const QList<int> addresses = FoundNodeAddresses();
    for (NodeComboBox *box : nodeLists())
        box->showNodes(addresses, NodeComboBox::Fallback::None);
}

void MonitorWindow::spanChannelTrends()
{
    const double now = nowMs();
    for (MeterChannelWidget *c : m_channels)
        c->spanTrend(now);
}

void MonitorWindow::spanPidChart()
{
    m_pid->spanChart(nowMs());
}

// Maps each box's list position through the engine's signal list to the unit in SignalTable; a
// position outside the list, such as -1 for an empty list, gives an empty unit.
void MonitorWindow::setUnits()
{
    const QList<int> &rows = m_engine.signalList();
    for (MeterChannelWidget *c : m_channels) {
        const int position = c->signalList()->currentIndex();
        const QString unit = position >= 0 && position < rows.size()
                                 ? parameterDatabase().SignalTable[std::size_t(rows.at(position))].unit
                                 : QString();
        c->setUnit(unit);
    }
}

void MonitorWindow::setChannelSignalListsEnabled(bool enabled)
{
    // Even when enabled is true, the lists stay disabled when there are no signals.
    for (MeterChannelWidget *c : m_channels)
        c->signalList()->setEnabled(enabled && m_signalsAvailable);
}

// Idle: Start is enabled only online and with signals, and Stop is disabled. Polling: the
// opposite, plus the keypad. Load and Save follow the online state either way.
void MonitorWindow::setIdleControls(bool idle)
{
    const bool online = appState().Online;
    command(QStringLiteral("StartB"))->setEnabled(idle && online && m_signalsAvailable);
    command(QStringLiteral("STOPB"))->setEnabled(!idle);
    for (const char *n : {"Loadsetup1", "Savesetup1"})
        command(QString::fromLatin1(n))->setEnabled(online);
    // The keypad side of the link arbiter is a hook until a keypad exists.
    command(QStringLiteral("DigitalOperator1"))->setEnabled(!idle && linkArbiter().keypadHook().show != nullptr);
    command(QStringLiteral("ClearGraph"))->setEnabled(idle);
    m_pid->clearButton()->setEnabled(idle);
    setChannelSignalListsEnabled(idle);
}

void MonitorWindow::applyFrame()
{
    // A stop deferred by STOPBClick is settled each frame: once the keypad has closed the stop
    // goes ahead.
    if (m_stopAfterKeypad) {
        if (!linkArbiter().keypadOpen()) {
            STOPBClick();
        } else if (!linkArbiter().keypadHandingBack()) {
            // The user cancelled the return to REMOTE: polling goes on, and
            // neither the stop nor a close waits any more.
            m_stopAfterKeypad = false;
            m_afterLoop.cancel();
        }
    }

    // Runs after StartBClick's loop as well, so the readings received last are drawn.
    for (MeterChannelWidget *c : m_channels)
        c->applyFrame();
    m_pid->applyFrame();
}

void MonitorWindow::setCaption(bool noLink)
{
    // A lost link overrides the online or offline state in the caption.
    const char *state = noLink ? kNoLinkText : appState().Online ? "ONLINE" : "OFFLINE";
    setWindowTitle(QStringLiteral("QZ Monitor Panel : ") + QString::fromLatin1(state));
}

void MonitorWindow::refreshLink()
{
    const bool polling = m_engine.running();
    // Outside polling a default state is used, so no channel is marked stale.
    const LiveLinkState state = polling ? ReadLiveLink(linkHealth(), m_engine.polledAddresses()) : LiveLinkState{};
    for (int k = 0; k < kMonitorChannels; ++k) {
        const int address = m_engine.channelAddress(k);
        const bool stale = state.stale(address);
        // A stale channel gets its age since its drive's last good answer; a live one gets -1.
        m_channels[std::size_t(k)]->setStale(stale, stale ? linkHealth().msSinceGoodAnswer(address) : -1);
    }
    // The PID trace is marked stale only when PID runs, the switch was on at Start, and the PID
    // node is stale.
    m_pid->setStale(m_engine.pidOn() && m_engine.pidSwitchOn && state.stale(m_engine.pidAddress()));
    setCaption(state.noLink);

    // Milliseconds since Stop was pressed, or -1 with no Stop pending.
    const qint64 waited = m_stopPressedAt < 0 ? -1 : waitEnvironment().nowMs() - m_stopPressedAt;
    // A Stop that does not end at once shows what it waits for.
    const bool waiting = polling && waited >= kLiveLinkRefreshMs;
    const QString line = LiveStatusText(linkHealth(), state, m_engine.slotAddress(), waiting ? waited : -1);
    const QWidget *modal = QApplication::activeModalWidget();
    // The busy indicator shows only while a Stop waits, and not while another modal window is in
    // front.
    m_busy.set(waiting && (!modal || modal == this));
    m_linkLine->setText(line);
    m_linkLine->setVisible(!line.isEmpty());
}

void MonitorWindow::zeroMeters()
{
    for (MeterChannelWidget *c : m_channels)
        c->zero();
}

void MonitorWindow::resetMaxPointers()
{
    for (MeterChannelWidget *c : m_channels)
        c->resetMaxPointer();
}

// Reached through the engine's stopped callback; clearing m_stopPressedAt ends the waiting text at
// the refresh just after.
void MonitorWindow::onStopped()
{
    setIdleControls(true);
    zeroMeters();
    m_stopPressedAt = -1;
    refreshLink();
    m_pid->chart()->setToolTip(QStringLiteral("Click here to activate cursor"));
}

// The action waits in m_afterLoop, which StartBClick releases through loopEnded when the loop
// returns.
void MonitorWindow::afterPolling(std::function<void()> action)
{
    m_afterLoop.request(std::move(action));
}

void MonitorWindow::StartBClick()
{
    // Events pumped inside the loop could press Start again; a second loop is not started.
    if (m_engine.running())
        return;
    if (demonstrating())
        stopDemo();
    spanChannelTrends();
    // The engine takes each channel's list position and node address as they are at Start; changes
    // made later reach it only at the next Start.
    for (int k = 0; k < kMonitorChannels; ++k) {
        const MeterChannelWidget *c = m_channels[std::size_t(k)];
        MonitorChannel &e = m_engine.channels[std::size_t(k)];
        e.signal = c->signalList()->currentIndex();
        e.nodeAddress = c->nodeList()->address();
    }
    m_engine.pidNodeAddress = m_pid->nodeList()->address();
    m_engine.pidSwitchOn = m_pid->pidSwitch()->isChecked();
    setUnits();
    setIdleControls(false);
    m_pid->chart()->setMode(ChartMode::Plot);
    spanPidChart();
    m_pid->chart()->setToolTip(QStringLiteral("PID Chart"));
    // The loop runs inside this command, pumping events, until Stop.
    const MonitorEngine::StartResult result = m_engine.start();
    // Only a Polling result enters the loop; for any other result the idle controls come back
    // unless the engine still runs.
    if (result == MonitorEngine::StartResult::Polling) {
        while (m_engine.step()) {
        }
    } else if (!m_engine.running()) {
        setIdleControls(true);
    }
    // Draws the last readings before the queued actions, such as a close, run.
    applyFrame();
    m_afterLoop.loopEnded();
}

void MonitorWindow::STOPBClick()
{
    if (demonstrating()) {
        stopDemo();
        return;
    }
    // If the keypad cannot close now because it is still handing control back, the stop waits and
    // applyFrame finishes it.
    if (!linkArbiter().closeKeypad() && linkArbiter().keypadHandingBack() && m_engine.running()) {
        // The keypad stops the motor and returns it to REMOTE control: the
        // meters keep showing it run down, and the stop follows once the
        // keypad has closed.
        m_stopAfterKeypad = true;
        return;
    }
    m_stopAfterKeypad = false;
    if (m_engine.running()) {
        // Stop is disabled so it is not pressed twice while the engine finishes; the press time
        // feeds the waiting text in refreshLink.
        command(QStringLiteral("STOPB"))->setEnabled(false);
        m_stopPressedAt = waitEnvironment().nowMs();
        m_pid->chart()->setToolTip(QStringLiteral("Click here to activate cursor"));
        m_engine.requestStop();
        resetMaxPointers();
    }
}

void MonitorWindow::stopDemo()
{
    m_demoTimer->stop();
    // Signal lists come back only when online, the state that allows Start.
    setChannelSignalListsEnabled(appState().Online);
}

void MonitorWindow::DemoModeClick()
{
    if (demonstrating()) {
        stopDemo();
        return;
    }
    // Starting the demonstration is queued until polling has ended, so it never runs beside the
    // engine's loop.
    afterPolling([this] {
        for (MonitorChannel &e : m_engine.channels)
            e.bases = MonitorBases{60.0, 460.0};
        for (MeterChannelWidget *c : m_channels)
            c->clearUnit();
        // Each box shows a fixed demo signal from kDemoSignalPositions.
        for (int k = 0; k < kMonitorChannels; ++k)
            m_channels[std::size_t(k)]->signalList()->setCurrentIndex(kDemoSignalPositions[std::size_t(k)]);
        resetMaxPointers();
        spanPidChart();
        spanChannelTrends();
        setChannelSignalListsEnabled(false);
        m_demo.restart();
        m_demoTimer->start();
    });
}

// Each tick feeds one channel, chosen by the demo, through the same showValue callback the engine
// uses, plus one PID point.
void MonitorWindow::Timer1Timer()
{
    const DemoTick t = m_demo.tick();
    m_channels[std::size_t(t.channel)]->setUnit(t.unit);
    m_engine.view.showValue(t.channel, t.reading);
    m_pid->addPoint(t.pid);
}

void MonitorWindow::ExitButtonClick()
{
    reject();
}

void MonitorWindow::reject()
{
    // Closing while the loop runs is deferred: reject is called again once Start has returned.
    if (m_engine.running()) {
        // The loop still runs inside Start: close once it has unwound.
        afterPolling([this] { reject(); });
        return;
    }
    // Everything the panel started is stopped, and the PID time base and bar layout are saved for
    // the next showing.
    m_pid->pidSwitch()->setChecked(false);
    m_demoTimer->stop();
    m_frameTimer->stop();
    m_linkTimer->stop();
    m_busy.set(false);
    linkArbiter().closeKeypad();
    WritePidTimeSpan(m_pid->timeBase()->currentIndex());
    saveBarLayout();
    QDialog::reject();
}

void MonitorWindow::closeEvent(QCloseEvent *event)
{
    if (m_engine.running()) {
        event->ignore();
        afterPolling([this] { reject(); });
        return;
    }
    QDialog::closeEvent(event); // goes through reject()
}

// Writes channel k as number k + 1, then reapplies the settings of all four boxes and respans
// their trends.
void MonitorWindow::storeAndApply(int k)
{
    WriteMonitorChannelSettings(k + 1, m_channels[std::size_t(k)]->settings);
    for (MeterChannelWidget *c : m_channels)
        c->applySettings();
    spanChannelTrends();
}

void MonitorWindow::MonitorSetup(int channel)
{
    // Channel numbers run 1 to 4; any other is ignored.
    const int k = channel - 1;
    if (k < 0 || k >= kMonitorChannels)
        return;
    MeterSelectionWindow dialog(this);
    dialog.setChannel(channel, m_channels[std::size_t(k)]->settings);
    dialog.exec();
    // Stored whether the dialog was accepted or cancelled; on Cancel the choices equal the
    // settings passed in.
    m_channels[std::size_t(k)]->settings = dialog.choices();
    storeAndApply(k);
}

void MonitorWindow::ScaleClick(int channel)
{
    const int k = channel - 1;
    MeterChannelWidget *c = m_channels[std::size_t(k)];
    ScaleWindow dialog(this);
    dialog.setChannel(channel, c->scaleMax, c->scaleActive);
    // Only Accept changes the scaling; redrawLatest shows the last reading with it at once.
    if (dialog.exec() == QDialog::Accepted) {
        c->scaleMax = dialog.scaleMax();
        c->scaleActive = dialog.scaleActive();
        c->redrawLatest();
    }
}

void MonitorWindow::RESETClick(int channel)
{
    m_channels[std::size_t(channel - 1)]->resetMaxPointer();
}

void MonitorWindow::TIMEBASEChange(int)
{
    spanPidChart();
}

void MonitorWindow::ClearGraphClick()
{
    m_pid->chart()->clear();
    spanPidChart();
}

void MonitorWindow::CopyGraphClick()
{
    m_pid->chart()->copyToClipboard();
}

void MonitorWindow::PIDCHARTClick()
{
    // The cursor is offered only while neither polling nor the demonstration draws on the chart;
    // Start returns it to plot mode.
    if (!m_engine.running() && !demonstrating())
        m_pid->chart()->setMode(ChartMode::Cursor);
}

void MonitorWindow::DigitalOperator1Click()
{
    // Whether polling runs is passed along with the engine's keypad request.
    linkArbiter().requestKeypad(m_engine.running(), m_engine.keypadRequest);
}

void MonitorWindow::HELPClick()
{
    Get_Help(QStringLiteral("MonitorPanel"));
}

void MonitorWindow::ScanNetwClick()
{
    // Never while a request waits: the scan would talk over it.
    afterPolling([this] {
        if (!m_hooks.scanNetwork)
            return;
        const QList<NodeComboBox *> lists = nodeLists();
        // Node lists and the PID switch are locked while the scan talks to the network, then
        // unlocked, the switch only when PID is available.
        for (NodeComboBox *box : lists)
            box->setEnabled(false);
        m_pid->pidSwitch()->setEnabled(false);
        m_hooks.scanNetwork();
        if (appState().NetworkScanned)
            fillNodeLists();
        for (NodeComboBox *box : lists)
            box->setEnabled(true);
        m_pid->pidSwitch()->setEnabled(m_engine.pidOn());
    });
}

void MonitorWindow::SHOWNWClick()
{
    afterPolling([this] {
        if (m_hooks.showNetwork)
            m_hooks.showNetwork();
    });
}

void MonitorWindow::Savesetup1Click()
{
    // Saved only once polling has ended; each channel's texts and positions are saved with its
    // meter type, and the drive model and firmware number.
    afterPolling([this] {
        MonitorSetupContent content;
        for (int k = 0; k < kMonitorChannels; ++k) {
            const MeterChannelWidget *c = m_channels[std::size_t(k)];
            content.signalTexts[std::size_t(k)] = c->signalList()->currentText();
            content.nodeTexts[std::size_t(k)] = c->nodeList()->currentText();
            content.signalPositions[std::size_t(k)] = c->signalList()->currentIndex();
            content.nodePositions[std::size_t(k)] = c->nodeList()->currentIndex();
            content.meterTypes[std::size_t(k)] = c->settings.meterType;
        }
        content.modelCode = appState().DriveTypeCode;
        content.flashNumber = appState().FlashNumber;
        SaveMonitorSetup(content, ProposedMonitorSetupName(appState().CurrentFileName, projectInfo().ProjectName));
    });
}

void MonitorWindow::Loadsetup1Click()
{
    afterPolling([this] {
        MonitorSetupRead read;
        if (OpenMonitorSetup(read))
            applySetupRead(read);
    });
}

void MonitorWindow::applySetupRead(const MonitorSetupRead &read)
{
    for (int k = 0; k < kMonitorChannels; ++k) {
        MeterChannelWidget *c = m_channels[std::size_t(k)];
        QComboBox *list = c->signalList();
        const int position = read.signalPositions[std::size_t(k)];
        // A saved position outside the list falls back to the first signal, e.g. position 7 in a
        // list of 5 gives 0.
        list->setCurrentIndex(position >= 0 && position < list->count() ? position : 0);
        const int type = read.meterTypes[std::size_t(k)];
        // Meter types are applied only when the file had them and the value is a valid type; each
        // is stored at once through storeAndApply.
        if (read.meterTypesSeen && type >= 0 && type < kMeterTypeCount) {
            c->settings.meterType = type;
            storeAndApply(k);
        }
    }
}

void MonitorWindow::saveBarLayout()
{
    // The layout is kept under kMonitorMenuPath, the same key restoreBarLayout reads.
    SaveBarLayout(*m_bars, QString::fromLatin1(kMonitorMenuPath));
}

void MonitorWindow::restoreBarLayout()
{
    RestoreBarLayout(*m_bars, QString::fromLatin1(kMonitorMenuPath));
}
