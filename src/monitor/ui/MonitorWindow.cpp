#include "MonitorWindow.h"

#include "MeterSelectionWindow.h"
#include "MonitorColours.h"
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
#include "widgets/AngularGauge.h"
#include "widgets/ColourSwatch.h"
#include "widgets/InstrumentScale.h"
#include "widgets/Knob.h"
#include "widgets/LedBar.h"
#include "widgets/LinearGauge.h"
#include "widgets/SevenSegment.h"
#include "widgets/SlidingScale.h"
#include "widgets/StripChart.h"
#include "widgets/ToggleSwitch.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
double nowMs()
{
    return double(QDateTime::currentMSecsSinceEpoch());
}

const std::array<QColor, 3> kPidDefaultColours = {QColor(0xdc, 0x26, 0x26), QColor(0x25, 0x63, 0xeb),
                                                  QColor(0x16, 0xa3, 0x4a)};
} // namespace

MonitorWindow::MonitorWindow(Hooks hooks, QWidget *parent)
    : QDialog(parent), m_hooks(std::move(hooks)), m_engine(parameterDatabase(), linkArbiter()),
      m_demo([this] { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random); }),
      m_random(std::random_device{}())
{
    setObjectName(QStringLiteral("TMoni"));
    setModal(true);
    setFixedSize(1000, 700);

    buildCommands();
    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MenuBar"));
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
        QWidget *box = buildChannel(k);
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
    layout->addWidget(buildPidPanel(), 4);
    layout->addLayout(statusRow);
    m_bars->setCentralWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setMenuBar(menuBar);
    outer->addWidget(m_bars);
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    restoreBarLayout();
    DisarmEnterKey(this); // the PID "Set" writes to the drive

    m_demoTimer = new QTimer(this);
    m_demoTimer->setObjectName(QStringLiteral("Timer1"));
    m_demoTimer->setInterval(kDemoIntervalMs);
    connect(m_demoTimer, &QTimer::timeout, this, &MonitorWindow::Timer1Timer);
    // Values arrive at the link's pace; the meters are redrawn at the screen's.
    m_frameTimer = new QTimer(this);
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
    view.showValue = [this](int k, const MonitorReading &r) {
        Channel &c = m_channels[std::size_t(k)];
        c.latest = r;
        c.dirty = true;
        c.stale = false; // a good read: this value is live
        if (c.settings.meterType == int(MeterType::Trend) && !r.text.isEmpty())
            c.chart->append(0, nowMs(), r.value); // the chart paints on its own frame timer
    };
    view.pidPoint = [this](const PidPoint &p) { addPidPoint(p); };
    view.knobFromDrive = [this](PidTerm t, int position) { m_knobs[std::size_t(t)].knob->setValue(position); };
    view.pidAvailable = [this](bool on) {
        m_pidSwitch->setEnabled(on);
        if (on) {
            for (QWidget *w : m_knobs[std::size_t(PidTerm::D)].controls)
                w->setEnabled(true);
        }
    };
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

QWidget *MonitorWindow::buildChannel(int k)
{
    Channel &c = m_channels[std::size_t(k)];
    const QString n = QString::number(k + 1);
    c.box = new QGroupBox(QStringLiteral("Monitor %1").arg(n), this);
    c.box->setObjectName(QStringLiteral("Monitor") + n);
    c.stack = new QStackedWidget(c.box);
    c.angular = new AngularGauge(c.stack);
    c.angular->setObjectName(QStringLiteral("L") + n);
    c.angular->setMaxPointerVisible(true);
    c.linear = new LinearGauge(Qt::Horizontal, c.stack);
    c.linear->setObjectName(QStringLiteral("LN") + n);
    c.linear->setMaxPointerVisible(true);
    c.sliding = new SlidingScale(c.stack);
    c.sliding->setObjectName(QStringLiteral("LS") + n);
    c.ledPanel = new QWidget(c.stack);
    c.ledPanel->setObjectName(QStringLiteral("DIG%1P").arg(n));
    c.segments = new SevenSegment(6, c.ledPanel);
    c.ledBar = new LedBar(Qt::Horizontal, c.ledPanel);
    auto *led = new QVBoxLayout(c.ledPanel);
    led->addWidget(c.segments, 3);
    led->addWidget(c.ledBar, 1);
    c.chart = new StripChart(c.stack);
    c.chart->setObjectName(QStringLiteral("CHART0") + n);
    c.chart->setXAxis(ChartXAxis::Time);
    c.chart->setLegendVisible(false);
    c.chart->setXTickCount(3);
    c.chart->setYTickCount(3);
    for (QWidget *w : {static_cast<QWidget *>(c.angular), static_cast<QWidget *>(c.linear),
                       static_cast<QWidget *>(c.sliding), c.ledPanel, static_cast<QWidget *>(c.chart)})
        c.stack->addWidget(w);
    for (GaugeBase *g :
         {static_cast<GaugeBase *>(c.angular), static_cast<GaugeBase *>(c.linear), static_cast<GaugeBase *>(c.sliding)})
        connect(g, &GaugeBase::pressed, this, [this, k] { MonitorSetup(k + 1); });
    connect(c.chart, &StripChart::pressed, this, [this, k] { MonitorSetup(k + 1); });
    // The LED display has no click of its own; a press on it opens the meter choice too.
    c.segments->installEventFilter(this);
    c.ledBar->installEventFilter(this);

    c.value = new QLabel(QStringLiteral("0"), c.box);
    c.value->setObjectName(QStringLiteral("V") + n);
    c.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = c.value->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    c.value->setFont(big);
    c.unit = new QLabel(c.box);
    c.unit->setObjectName(QStringLiteral("Unit") + n);
    c.reset = new QPushButton(QStringLiteral("Reset max pointer"), c.box);
    c.reset->setObjectName(QStringLiteral("RESET") + n);
    connect(c.reset, &QPushButton::clicked, this, [this, k] { RESETClick(k + 1); });
    c.scale = new QPushButton(QStringLiteral("Scaling"), c.box);
    c.scale->setObjectName(QStringLiteral("Scale0") + n);
    connect(c.scale, &QPushButton::clicked, this, [this, k] { ScaleClick(k + 1); });
    c.signal = new QComboBox(c.box);
    c.signal->setObjectName(QStringLiteral("Signal") + n);
    connect(c.signal, &QComboBox::currentIndexChanged, this, [this] { setUnits(); });
    c.node = new NodeComboBox(c.box);
    c.node->setObjectName(QStringLiteral("Node") + n);

    auto *readout = new QHBoxLayout;
    readout->addWidget(c.value, 1);
    readout->addWidget(c.unit);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(c.reset);
    buttons->addStretch();
    buttons->addWidget(c.scale);
    auto *box = new QVBoxLayout(c.box);
    box->setContentsMargins(6, 6, 6, 6);
    box->addWidget(c.stack, 1);
    box->addLayout(readout);
    box->addLayout(buttons);
    box->addWidget(c.signal);
    box->addWidget(c.node);
    return c.box;
}

QWidget *MonitorWindow::buildPidPanel()
{
    auto *panel = new QGroupBox(QStringLiteral("PID"), this);
    panel->setObjectName(QStringLiteral("PIDPanel"));
    m_pidNode = new NodeComboBox(panel);
    m_pidNode->setObjectName(QStringLiteral("NODE5"));
    m_pidSwitch = new ToggleSwitch(panel);
    m_pidSwitch->setObjectName(QStringLiteral("PIDSwitch"));
    m_pidSwitch->setToolTip(QStringLiteral("Turn On/Off PID Tuner"));
    m_pidSwitch->setCheckable(true);
    connect(m_pidSwitch, &ToggleSwitch::toggled, this, [this](bool on) { m_engine.pidSwitchOn = on; });

    auto *knobs = new QGridLayout;
    struct KnobRow
    {
        const char *title;
        const char *name;
        int minimum, maximum, start, divisor, decimals;
        const char *plus, *minus, *set;
    };
    const KnobRow rows[kPidTerms] = {
        {"P-Gain", "PGain", 1, 100, 10, 10, 1, "GainP", "GainM", "PGB"},
        {"I-Time (s)", "ITime", 0, 3600, 0, 10, 1, "IPlus", "IMinus", "ITB"},
        {"D-Time (s)", "DTime", 0, 1000, 0, 100, 2, "DPlus", "DMinus", "DTB"},
    };
    for (int t = 0; t < kPidTerms; ++t) {
        const KnobRow &r = rows[t];
        PidKnob &p = m_knobs[std::size_t(t)];
        p.divisor = r.divisor;
        p.decimals = r.decimals;
        p.knob = new Knob(panel);
        p.knob->setObjectName(QString::fromLatin1(r.name));
        p.knob->setRange(r.minimum, r.maximum);
        p.knob->setValue(r.start);
        p.knob->setMinimumSize(64, 64);
        p.label = new QLabel(panel);
        p.label->setAlignment(Qt::AlignCenter);
        auto update = [p] {
            p.label->setText(QLocale::c().toString(double(p.knob->value()) / p.divisor, 'f', p.decimals));
        };
        update();
        connect(p.knob, &Knob::valueChanged, this, update);
        auto *plus = new QPushButton(QStringLiteral("+"), panel);
        plus->setObjectName(QString::fromLatin1(r.plus));
        auto *minus = new QPushButton(QStringLiteral("-"), panel);
        minus->setObjectName(QString::fromLatin1(r.minus));
        auto *set = new QPushButton(QStringLiteral("Set"), panel);
        set->setObjectName(QString::fromLatin1(r.set));
        for (QPushButton *b : {plus, minus})
            b->setFixedWidth(28);
        Knob *knob = p.knob;
        connect(plus, &QPushButton::clicked, this, [knob] { knob->setValue(knob->value() + 1); });
        connect(minus, &QPushButton::clicked, this, [knob] { knob->setValue(knob->value() - 1); });
        connect(set, &QPushButton::clicked, this,
                [this, t] { m_engine.markPidWrite(PidTerm(t), m_knobs[std::size_t(t)].knob->value()); });
        p.controls = {p.knob, plus, minus, set};
        auto *title = new QLabel(QString::fromLatin1(r.title), panel);
        title->setAlignment(Qt::AlignCenter);
        knobs->addWidget(title, 0, t * 3, 1, 3);
        knobs->addWidget(p.knob, 1, t * 3, 1, 3, Qt::AlignCenter);
        knobs->addWidget(p.label, 2, t * 3, 1, 3);
        knobs->addWidget(minus, 3, t * 3);
        knobs->addWidget(set, 3, t * 3 + 1);
        knobs->addWidget(plus, 3, t * 3 + 2);
    }

    auto *signals = new QGridLayout;
    const QStringList names{QStringLiteral("Feedback:"), QStringLiteral("Input:"), QStringLiteral("Output:")};
    for (int i = 0; i < 3; ++i) {
        m_swatches[std::size_t(i)] = new ColourSwatch(kPidDefaultColours[std::size_t(i)], panel);
        m_swatches[std::size_t(i)]->setObjectName(QStringLiteral("Sig%1Color").arg(i + 1));
        m_swatches[std::size_t(i)]->setFixedSize(18, 18);
        connect(m_swatches[std::size_t(i)], &ColourSwatch::pressed, this, [this, i] {
            if (m_engine.running())
                return;
            const QColor c = QColorDialog::getColor(m_pidChart->traceColor(i), this);
            if (c.isValid()) {
                m_pidChart->setTraceColor(i, c);
                m_swatches[std::size_t(i)]->setColor(c);
            }
        });
        m_pidLabels[std::size_t(i)] = new QLabel(QStringLiteral("0.00 %"), panel);
        m_pidLabels[std::size_t(i)]->setObjectName(QStringLiteral("PIDSIG%1").arg(i + 1));
        signals->addWidget(m_swatches[std::size_t(i)], i, 0);
        signals->addWidget(new QLabel(names.at(i), panel), i, 1);
        signals->addWidget(m_pidLabels[std::size_t(i)], i, 2);
    }
    m_timeBase = new QComboBox(panel);
    m_timeBase->setObjectName(QStringLiteral("TIMEBASE"));
    m_timeBase->addItems(TimeSpanTexts());
    connect(m_timeBase, &QComboBox::activated, this, &MonitorWindow::TIMEBASEChange);
    m_clearGraph = new QPushButton(QStringLiteral("Clear PID graph"), panel);
    m_clearGraph->setObjectName(QStringLiteral("ClearGraphB"));
    connect(m_clearGraph, &QPushButton::clicked, this, &MonitorWindow::ClearGraphClick);
    auto *copy = new QPushButton(QStringLiteral("Copy graph to clipboard"), panel);
    copy->setObjectName(QStringLiteral("CopyGraphB"));
    connect(copy, &QPushButton::clicked, this, &MonitorWindow::CopyGraphClick);

    m_pidChart = new StripChart(panel);
    m_pidChart->setObjectName(QStringLiteral("PIDCHART"));
    m_pidChart->setTitle(QStringLiteral("PID Signal Trender"));
    m_pidChart->setXAxis(ChartXAxis::Time);
    m_pidChart->setXTitle(QStringLiteral("Time"));
    m_pidChart->setYTitle(QStringLiteral("%"));
    m_pidChart->setYRange(0, 120);
    m_pidChart->setLegendVisible(false);
    for (int i = 0; i < 3; ++i) {
        m_pidChart->setTraceColor(i, kPidDefaultColours[std::size_t(i)]);
        m_pidChart->setTraceName(i, names.at(i).chopped(1));
    }
    m_pidChart->setToolTip(QStringLiteral("Click here to activate cursor"));
    connect(m_pidChart, &StripChart::pressed, this, &MonitorWindow::PIDCHARTClick);
    connect(m_pidChart, &StripChart::cursorMoved, this, [this](double x) {
        for (int i = 0; i < 3; ++i) {
            if (const auto s = m_pidChart->sampleAt(i, x))
                m_pidLabels[std::size_t(i)]->setText(MonitorValueText(s->y, 2).left(5) + QStringLiteral(" %"));
        }
    });

    auto *left = new QVBoxLayout;
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("PID Control"), panel));
    top->addWidget(m_pidSwitch);
    top->addWidget(m_pidNode, 1);
    left->addLayout(top);
    left->addLayout(knobs);
    left->addLayout(signals);
    auto *span = new QHBoxLayout;
    span->addWidget(new QLabel(QStringLiteral("Time Span:"), panel));
    span->addWidget(m_timeBase, 1);
    left->addLayout(span);
    auto *graph = new QHBoxLayout;
    graph->addWidget(m_clearGraph);
    graph->addWidget(copy);
    left->addLayout(graph);
    auto *layout = new QHBoxLayout(panel);
    layout->addLayout(left);
    layout->addWidget(m_pidChart, 1);
    return panel;
}

bool MonitorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int k = 0; k < kMonitorChannels; ++k) {
            const Channel &c = m_channels[std::size_t(k)];
            if (watched == c.segments || watched == c.ledBar) {
                MonitorSetup(k + 1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool MonitorWindow::demonstrating() const
{
    return m_demoTimer->isActive();
}

void MonitorWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const AppState &st = appState();
    spanPidChart();
    m_pidSwitch->setChecked(false);
    m_pidSwitch->setEnabled(false);
    AppendEventLog(QStringLiteral("Monitor Panel: ACTIVATED"));
    setCaption(false);
    m_engine.clearPidWrites();
    setNodeListsToNoNetwork();
    const bool network = st.Online && st.ConnectionKind != Connection::Single;
    command(QStringLiteral("ScanNetw"))->setEnabled(network && m_hooks.scanNetwork != nullptr);
    command(QStringLiteral("SHOWNW"))->setEnabled(network && m_hooks.showNetwork != nullptr);
    if (network) {
        if (!st.NetworkScanned
            && AskYesNo(QStringLiteral("Network has not been scanned !, would you like to scan it now?"))
            && m_hooks.scanNetwork)
            m_hooks.scanNetwork();
        if (appState().NetworkScanned)
            fillNodeLists();
    }

    const MonitorSettings settings = ReadMonitorSettings();
    const auto maxima = ReadScaleMaxima();
    for (int k = 0; k < kMonitorChannels; ++k) {
        m_channels[std::size_t(k)].settings = settings.channels[std::size_t(k)];
        m_channels[std::size_t(k)].scaleMax = maxima[std::size_t(k)];
        applyChannelSettings(k);
    }
    m_timeBase->setCurrentIndex(settings.pidTimeSpan);
    spanPidChart();

    if (st.FlashNumber != m_signalListFirmware)
        rebuildSignalLists();
    setIdleControls(true);
    for (Channel &c : m_channels)
        c.unit->clear();
    const bool offline = st.PanelOffline || !st.Online;
    command(QStringLiteral("print1"))->setEnabled(true);
    command(QStringLiteral("DemoMode"))->setEnabled(offline);
    if (offline) {
        for (QWidget *w : m_knobs[std::size_t(PidTerm::D)].controls)
            w->setEnabled(true);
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

void MonitorWindow::rebuildSignalLists()
{
    const QList<int> rows = BuildMonitorSignalList(parameterDatabase(), currentModelContext());
    m_engine.setSignalList(rows);
    m_signalsAvailable = !rows.isEmpty();
    for (Channel &c : m_channels) {
        const QSignalBlocker block(c.signal);
        c.signal->clear();
        for (int row : rows)
            c.signal->addItem(parameterDatabase().SignalTable[std::size_t(row)].title);
        c.signal->setCurrentIndex(rows.isEmpty() ? -1 : 0);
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
    return {m_channels[0].node, m_channels[1].node, m_channels[2].node, m_channels[3].node, m_pidNode};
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

void MonitorWindow::applyChannelSettings(int k)
{
    Channel &c = m_channels[std::size_t(k)];
    const int type = c.settings.meterType;
    c.stack->setCurrentIndex(type);
    c.reset->setVisible(type == int(MeterType::Angular) || type == int(MeterType::Linear));
    const QColor led = LedSegmentColour(c.settings.ledColour);
    c.segments->setColor(led);
    c.ledBar->setColor(led);
    c.chart->setTraceColor(0, TraceLineColour(c.settings.traceColour));
}

void MonitorWindow::spanChannelTrends()
{
    const double now = nowMs();
    for (Channel &c : m_channels) {
        c.chart->setXRange(now, now + TimeSpanSeconds(c.settings.timeSpan) * 1000.0);
        c.chart->setXTitle(TimeSpanTitle(c.settings.timeSpan));
    }
}

void MonitorWindow::spanPidChart()
{
    const double now = nowMs();
    m_pidChart->setXRange(now, now + TimeSpanSeconds(m_timeBase->currentIndex()) * 1000.0);
}

void MonitorWindow::setUnits()
{
    const QList<int> &rows = m_engine.signalList();
    for (Channel &c : m_channels) {
        const int position = c.signal->currentIndex();
        const QString unit = position >= 0 && position < rows.size()
                                 ? parameterDatabase().SignalTable[std::size_t(rows.at(position))].unit
                                 : QString();
        c.unit->setText(unit);
        c.angular->setUnit(unit);
        c.linear->setUnit(unit);
    }
}

void MonitorWindow::setChannelSignalListsEnabled(bool enabled)
{
    for (Channel &c : m_channels)
        c.signal->setEnabled(enabled && m_signalsAvailable);
}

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
    m_clearGraph->setEnabled(idle);
    setChannelSignalListsEnabled(idle);
}

void MonitorWindow::showMeterValue(int k, const MonitorReading &r)
{
    Channel &c = m_channels[std::size_t(k)];
    const bool shown = !r.text.isEmpty();
    c.blank = !shown;
    applyChannelEnabled(k);
    if (!shown)
        return;
    c.value->setText(r.text);
    c.segments->setDecimals(r.decimals);
    c.segments->setValue(r.value);
    const MeterScale s = MonitorMeterScale(r, c.scaleActive, c.scaleMax);
    const QList<ColourZone> zones = trafficLightZones(s.minimum, s.maximum);
    const int ticks = roundTickCount(ScaleRange{s.minimum, s.maximum});
    c.angular->setMajorTicks(ticks);
    // The linear scale is narrow: fewer labels so they never run together.
    c.linear->setMajorTicks(ticks > 6 ? 5 : ticks);
    for (GaugeBase *g : {static_cast<GaugeBase *>(c.angular), static_cast<GaugeBase *>(c.linear)}) {
        g->setRange(s.minimum, s.maximum);
        g->setZones(zones);
        g->setDecimals(r.decimals);
        g->setValue(r.value);
    }
    c.sliding->setSpan(s.slidingSpan);
    c.sliding->setDecimals(r.decimals);
    c.sliding->setValue(r.value);
    c.chart->setYRange(s.minimum, s.maximum);
    c.ledBar->setPercent(LedBarPercent(r.value, s.maximum));
}

void MonitorWindow::applyFrame()
{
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

    for (int k = 0; k < kMonitorChannels; ++k) {
        Channel &c = m_channels[std::size_t(k)];
        if (c.dirty) {
            c.dirty = false;
            showMeterValue(k, c.latest);
        }
    }
    if (m_pidDirty) {
        m_pidDirty = false;
        m_pidLabels[0]->setText(PidValueText(m_lastPid.feedback));
        m_pidLabels[1]->setText(PidValueText(m_lastPid.input));
        m_pidLabels[2]->setText(PidValueText(m_lastPid.output, m_lastPid.outputKnown));
    }
}

void MonitorWindow::applyChannelEnabled(int k)
{
    Channel &c = m_channels[std::size_t(k)];
    // A stale mark outlives any redraw of the old value.
    const bool live = !c.blank && !c.stale;
    c.value->setEnabled(live);
    c.stack->setEnabled(live);
}

void MonitorWindow::setCaption(bool noLink)
{
    const char *state = noLink ? kNoLinkText : appState().Online ? "ONLINE" : "OFFLINE";
    setWindowTitle(QStringLiteral("QZ Monitor Panel : ") + QString::fromLatin1(state));
}

void MonitorWindow::refreshLink()
{
    const bool polling = m_engine.running();
    const LiveLinkState state = polling ? ReadLiveLink(linkHealth(), m_engine.polledAddresses()) : LiveLinkState{};
    for (int k = 0; k < kMonitorChannels; ++k) {
        Channel &c = m_channels[std::size_t(k)];
        const int address = m_engine.channelAddress(k);
        c.stale = state.stale(address);
        applyChannelEnabled(k);
        const qint64 age = c.stale ? linkHealth().msSinceGoodAnswer(address) : -1;
        auto *box = static_cast<QGroupBox *>(c.box);
        box->setTitle(QStringLiteral("Monitor %1").arg(k + 1)
                      + (age >= 0 ? QStringLiteral(" - ") + LastValueText(age) : QString()));
    }
    const bool pidStale = m_engine.pidOn() && m_engine.pidSwitchOn && state.stale(m_engine.pidAddress());
    m_pidChart->setEnabled(!pidStale);
    for (QLabel *l : m_pidLabels)
        l->setEnabled(!pidStale);
    setCaption(state.noLink);

    const qint64 waited = m_stopPressedAt < 0 ? -1 : waitEnvironment().nowMs() - m_stopPressedAt;
    // A Stop that does not end at once shows what it waits for.
    const bool waiting = polling && waited >= kLiveLinkRefreshMs;
    const QString line = LiveStatusText(linkHealth(), state, m_engine.slotAddress(), waiting ? waited : -1);
    const QWidget *modal = QApplication::activeModalWidget();
    m_busy.set(waiting && (!modal || modal == this));
    m_linkLine->setText(line);
    m_linkLine->setVisible(!line.isEmpty());
}

void MonitorWindow::addPidPoint(const PidPoint &p)
{
    const double x = nowMs();
    m_pidChart->append(0, x, p.feedback);
    m_pidChart->append(1, x, p.input);
    m_pidChart->append(2, x, p.output);
    m_lastPid = p;
    m_pidDirty = true;
}

void MonitorWindow::zeroMeters()
{
    for (Channel &c : m_channels) {
        c.dirty = false;
        c.angular->setValue(c.angular->minimum());
        c.linear->setValue(c.linear->minimum());
    }
}

void MonitorWindow::resetMaxPointers()
{
    for (Channel &c : m_channels) {
        c.angular->resetMaxPointer();
        c.linear->resetMaxPointer();
    }
}

void MonitorWindow::onStopped()
{
    setIdleControls(true);
    zeroMeters();
    m_stopPressedAt = -1;
    refreshLink();
    m_pidChart->setToolTip(QStringLiteral("Click here to activate cursor"));
}

void MonitorWindow::afterPolling(std::function<void()> action)
{
    m_afterLoop.request(std::move(action));
}

void MonitorWindow::StartBClick()
{
    if (m_engine.running())
        return;
    if (demonstrating())
        stopDemo();
    spanChannelTrends();
    for (int k = 0; k < kMonitorChannels; ++k) {
        const Channel &c = m_channels[std::size_t(k)];
        MonitorChannel &e = m_engine.channels[std::size_t(k)];
        e.signal = c.signal->currentIndex();
        e.nodeAddress = c.node->address();
    }
    m_engine.pidNodeAddress = m_pidNode->address();
    m_engine.pidSwitchOn = m_pidSwitch->isChecked();
    setUnits();
    setIdleControls(false);
    m_pidChart->setMode(ChartMode::Plot);
    spanPidChart();
    m_pidChart->setToolTip(QStringLiteral("PID Chart"));
    // The loop runs inside this command, pumping events, until Stop.
    const MonitorEngine::StartResult result = m_engine.start();
    if (result == MonitorEngine::StartResult::Polling) {
        while (m_engine.step()) {
        }
    } else if (!m_engine.running()) {
        setIdleControls(true);
    }
    applyFrame();
    m_afterLoop.loopEnded();
}

void MonitorWindow::STOPBClick()
{
    if (demonstrating()) {
        stopDemo();
        return;
    }
    if (!linkArbiter().closeKeypad() && linkArbiter().keypadHandingBack() && m_engine.running()) {
        // The keypad stops the motor and returns it to REMOTE control: the
        // meters keep showing it run down, and the stop follows once the
        // keypad has closed.
        m_stopAfterKeypad = true;
        return;
    }
    m_stopAfterKeypad = false;
    if (m_engine.running()) {
        command(QStringLiteral("STOPB"))->setEnabled(false);
        m_stopPressedAt = waitEnvironment().nowMs();
        m_pidChart->setToolTip(QStringLiteral("Click here to activate cursor"));
        m_engine.requestStop();
        resetMaxPointers();
    }
}

void MonitorWindow::stopDemo()
{
    m_demoTimer->stop();
    setChannelSignalListsEnabled(appState().Online);
}

void MonitorWindow::DemoModeClick()
{
    if (demonstrating()) {
        stopDemo();
        return;
    }
    afterPolling([this] {
        for (MonitorChannel &e : m_engine.channels)
            e.bases = MonitorBases{60.0, 460.0};
        for (Channel &c : m_channels)
            c.unit->clear();
        for (int k = 0; k < kMonitorChannels; ++k)
            m_channels[std::size_t(k)].signal->setCurrentIndex(kDemoSignalPositions[std::size_t(k)]);
        resetMaxPointers();
        spanPidChart();
        spanChannelTrends();
        setChannelSignalListsEnabled(false);
        m_demo.restart();
        m_demoTimer->start();
    });
}

void MonitorWindow::Timer1Timer()
{
    const DemoTick t = m_demo.tick();
    Channel &c = m_channels[std::size_t(t.channel)];
    c.unit->setText(t.unit);
    c.angular->setUnit(t.unit);
    c.linear->setUnit(t.unit);
    m_engine.view.showValue(t.channel, t.reading);
    addPidPoint(t.pid);
}

void MonitorWindow::ExitButtonClick()
{
    reject();
}

void MonitorWindow::reject()
{
    if (m_engine.running()) {
        // The loop still runs inside Start: close once it has unwound.
        afterPolling([this] { reject(); });
        return;
    }
    m_pidSwitch->setChecked(false);
    m_demoTimer->stop();
    m_frameTimer->stop();
    m_linkTimer->stop();
    m_busy.set(false);
    linkArbiter().closeKeypad();
    WritePidTimeSpan(m_timeBase->currentIndex());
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

void MonitorWindow::storeAndApply(int k)
{
    WriteMonitorChannelSettings(k + 1, m_channels[std::size_t(k)].settings);
    for (int i = 0; i < kMonitorChannels; ++i)
        applyChannelSettings(i);
    spanChannelTrends();
}

void MonitorWindow::MonitorSetup(int channel)
{
    const int k = channel - 1;
    if (k < 0 || k >= kMonitorChannels)
        return;
    MeterSelectionWindow dialog(this);
    dialog.setChannel(channel, m_channels[std::size_t(k)].settings);
    dialog.exec();
    m_channels[std::size_t(k)].settings = dialog.choices();
    storeAndApply(k);
}

void MonitorWindow::ScaleClick(int channel)
{
    const int k = channel - 1;
    Channel &c = m_channels[std::size_t(k)];
    ScaleWindow dialog(this);
    dialog.setChannel(channel, c.scaleMax, c.scaleActive);
    if (dialog.exec() == QDialog::Accepted) {
        c.scaleMax = dialog.scaleMax();
        c.scaleActive = dialog.scaleActive();
        c.dirty = !c.latest.text.isEmpty();
    }
}

void MonitorWindow::RESETClick(int channel)
{
    Channel &c = m_channels[std::size_t(channel - 1)];
    c.angular->resetMaxPointer();
    c.linear->resetMaxPointer();
}

void MonitorWindow::TIMEBASEChange(int)
{
    spanPidChart();
}

void MonitorWindow::ClearGraphClick()
{
    m_pidChart->clear();
    spanPidChart();
}

void MonitorWindow::CopyGraphClick()
{
    m_pidChart->copyToClipboard();
}

void MonitorWindow::PIDCHARTClick()
{
    if (!m_engine.running() && !demonstrating())
        m_pidChart->setMode(ChartMode::Cursor);
}

void MonitorWindow::DigitalOperator1Click()
{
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
        for (NodeComboBox *box : lists)
            box->setEnabled(false);
        m_pidSwitch->setEnabled(false);
        m_hooks.scanNetwork();
        if (appState().NetworkScanned)
            fillNodeLists();
        for (NodeComboBox *box : lists)
            box->setEnabled(true);
        m_pidSwitch->setEnabled(m_engine.pidOn());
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
    afterPolling([this] {
        MonitorSetupContent content;
        for (int k = 0; k < kMonitorChannels; ++k) {
            const Channel &c = m_channels[std::size_t(k)];
            content.signalTexts[std::size_t(k)] = c.signal->currentText();
            content.nodeTexts[std::size_t(k)] = c.node->currentText();
            content.signalPositions[std::size_t(k)] = c.signal->currentIndex();
            content.nodePositions[std::size_t(k)] = c.node->currentIndex();
            content.meterTypes[std::size_t(k)] = c.settings.meterType;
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
        Channel &c = m_channels[std::size_t(k)];
        const int position = read.signalPositions[std::size_t(k)];
        c.signal->setCurrentIndex(position >= 0 && position < c.signal->count() ? position : 0);
        const int type = read.meterTypes[std::size_t(k)];
        if (read.meterTypesSeen && type >= 0 && type < kMeterTypeCount) {
            c.settings.meterType = type;
            storeAndApply(k);
        }
    }
}

void MonitorWindow::saveBarLayout()
{
    SaveBarLayout(*m_bars, QString::fromLatin1(kMonitorMenuPath));
}

void MonitorWindow::restoreBarLayout()
{
    RestoreBarLayout(*m_bars, QString::fromLatin1(kMonitorMenuPath));
}
