/*
 * Builds and drives the trend recorder dialog around one TrendEngine and one TrendRecorder, with
 * the channel table, chart panel and playback controller wired to them. Commands, timers and
 * widget signals are turned into engine settings here. Start copies every row into the engine
 * through channelsToEngine and then runs the engine's step loop inside the slot until it stops.
 * While that loop runs, closing and reject are deferred through m_afterLoop. The engine's view
 * callbacks feed points into the strip chart, setIdleControls sets most enable states, and demo
 * mode drives channel 0 from a timer without the engine.
 */
#include "TrendWindow.h"

#include "TrendSampleDialog.h"
#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/FileChooser.h"
#include "base/Prompter.h"
#include "base/Wait.h"
#include "base/ui/Theme.h"
#include "base/ui/WindowCommand.h"
#include "comm/LinkHealth.h"
#include "comm/NetworkScan.h"
#include "live/LinkArbiter.h"
#include "live/LiveLink.h"
#include "live/SignalList.h"
#include "params/ModelContext.h"
#include "params/ParameterDatabase.h"
#include "trend/TrendTimeBase.h"
#include "widgets/ColourSwatch.h"
#include "widgets/Knob.h"
#include "widgets/Lamp.h"
#include "widgets/StripChart.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Combo items by index: the first five map to kRates, and index 5 (Custom) uses the engine's
// customRate.
const QStringList kRateItems = {"Ultra Fast", "Fast", "Medium", "Slow", "Ultra Slow", "Custom"};
// Decimation for each preset keeps 1 of n samples, e.g. "Medium" at index 2 keeps every 10th.
const std::array<quint16, 5> kRates = {1, 5, 10, 15, 20};

// Parses with the C locale, so a dot is the decimal mark whatever the system locale. *value is
// written only for a finite result, so text that reads as NaN or infinity leaves it untouched and
// returns false.
bool parseReal(const QString &text, double *value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(v))
        *value = v;
    return ok && std::isfinite(v);
}

// Fixed two-decimal text in the C locale, e.g. 3 becomes "3.00".
QString twoDecimals(double v)
{
    return QLocale::c().toString(v, 'f', 2);
}
} // namespace

// Initialization follows the header's declaration order: m_rows and m_chart are read from the
// table and panel built just before them, and the playback controller takes references to the
// engine, recorder, table, panel and m_playback, so that order must be kept.
TrendWindow::TrendWindow(QWidget *parent, const QString &recordingPath)
    : QDialog(parent), m_engine(parameterDatabase(), linkArbiter()), m_recorder(recordingPath),
      m_channels(new TrendChannelTable(this)), m_rows(m_channels->rows()),
      m_chartPanel(new TrendChartPanel(m_engine, *m_channels, m_playback, this)), m_chart(m_chartPanel->chart()),
      m_player(new TrendPlaybackController(m_engine, m_recorder, *m_channels, *m_chartPanel, m_playback,
                                           parameterFileHooks, this))
{
    setObjectName(QStringLiteral("TOscilloscope"));
    setWindowTitle(QStringLiteral("Trend Recorder ZAVO QZ Link Software : "));
    resize(1000, 700);
    // Commands exist before anything that looks them up by name through command(), including
    // setIdleControls and the menus.
    buildCommands();

    m_sampleRate = new QComboBox(this);
    m_sampleRate->setObjectName(QStringLiteral("Samplebox"));
    m_sampleRate->setToolTip(QStringLiteral("Sample Rate"));
    // Item order must match kRates and the index 5 checks in SampleboxChange, CustRateClick and
    // setIdleControls.
    m_sampleRate->addItems(kRateItems);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // Tab order is relied on: setIdleControls disables index 1 while running, and the Trigger1
    // command jumps to index 2.
    m_pages->addTab(m_channels->buildSignalsPage(), QStringLiteral("Signals"));
    m_pages->addTab(m_channels->buildScalingPage(), QStringLiteral("Scaling"));
    m_pages->addTab(buildTriggerPage(), QStringLiteral("Triggering"));
    m_pages->addTab(m_chartPanel->buildDisplayPage(), QStringLiteral("Display"));
    m_pages->addTab(m_chartPanel->buildAxisPage(), QStringLiteral("Axis Scaling"));
    m_pages->addTab(m_chartPanel->buildTracingPage(), QStringLiteral("Tracing"));
    // Mouse moves over the pages hold the page return off.
    m_pages->setMouseTracking(true);
    m_pages->installEventFilter(this);
    for (int i = 0; i < m_pages->count(); ++i) {
        m_pages->widget(i)->setMouseTracking(true);
        m_pages->widget(i)->installEventFilter(this);
    }

    // The tool bars live in a bar area of their own, so the user can move or
    // hide them, and the layout is kept.
    m_bars = new QMainWindow(this);
    m_bars->setWindowFlags(Qt::Widget); // a main window is made a window of its own
    m_bars->setObjectName(QStringLiteral("TrendBars"));
    auto *content = new QWidget(m_bars);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->setSpacing(4);
    // The chart takes the spare height (stretch 1); the panels below keep their size hints.
    layout->addWidget(m_chart, 1);
    layout->addWidget(m_chartPanel->buildBottomPanel(m_player->buildCounter()));
    layout->addWidget(m_player->buildPlaybackPanel());
    layout->addWidget(m_pages);
    m_bars->setCentralWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_bars);
    buildMenus();
    // buildPlaybackCommands only adds its actions to a "MenuBar" menu bar and a "Signals" tool bar
    // that already exist at this point; any not found are skipped.
    buildPlaybackCommands();
    // The menu bar found by name is set on the outer layout, so it spans the dialog above the bar
    // area.
    outer->setMenuBar(findChild<QMenuBar *>(QStringLiteral("MenuBar")));
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Restored after menus and tool bars are built, so the saved places have bars to apply to.
    restoreBarLayout();

    // The demo ticks every 50 ms, elapsed time every second and the view clock every 250 ms; the
    // page return fires once, 15 s after it is started.
    m_demoTimer = new QTimer(this);
    m_demoTimer->setObjectName(QStringLiteral("DemoTimer"));
    m_demoTimer->setInterval(50);
    connect(m_demoTimer, &QTimer::timeout, this, &TrendWindow::DemoTimerTimer);
    m_elapsedTimer = new QTimer(this);
    m_elapsedTimer->setObjectName(QStringLiteral("Elapsedtime"));
    m_elapsedTimer->setInterval(1000);
    connect(m_elapsedTimer, &QTimer::timeout, this, &TrendWindow::ElapsedtimeTimer);
    m_viewClock = new QTimer(this);
    m_viewClock->setObjectName(QStringLiteral("Timer1"));
    m_viewClock->setInterval(250);
    connect(m_viewClock, &QTimer::timeout, this, &TrendWindow::Timer1Timer);
    m_pageReturn = new QTimer(this);
    m_pageReturn->setObjectName(QStringLiteral("PanelRevertBack"));
    m_pageReturn->setInterval(15000);
    m_pageReturn->setSingleShot(true);
    connect(m_pageReturn, &QTimer::timeout, this, &TrendWindow::PanelRevertBackTimer);

    connect(m_sampleRate, &QComboBox::currentIndexChanged, this, &TrendWindow::SampleboxChange);
    connect(m_pages, &QTabWidget::currentChanged, this, &TrendWindow::PageControl1Change);
    connect(m_chartPanel->realValues(), &QCheckBox::clicked, this, &TrendWindow::REALVALClick);
    connect(m_channels, &TrendChannelTable::shownClicked, this, &TrendWindow::ChannelBoxClick);
    connect(m_channels, &TrendChannelTable::signalActivated, this, &TrendWindow::SignalChange);
    // The controller calls back to switch idle controls and to rebuild signal lists, so playback
    // follows the window's enable rules.
    m_player->setHooks({[this](bool idle) { setIdleControls(idle); }, [this] { rebuildSignalLists(); }});

    // newRow stores the timestamp that addPoint then uses as the x value, so every point of one
    // engine row plots at the same time.
    TrendView &v = m_engine.view;
    v.newRow = [this](qint64 stamp) { m_rowStamp = stamp; };
    v.chartCleared = [this] { m_chart->clear(); };
    v.point = [this](const TrendPoint &p) { addPoint(p); };
    // Only disarming turns the trigger lamp off; arming leaves it as it is.
    v.triggerArmed = [this](bool armed) {
        if (!armed)
            m_chartPanel->triggerLed()->setOn(false);
    };
    v.linesRecorded = [this](int lines) { m_player->showCount(lines); };
    v.stopped = [this] { setIdleControls(true); };
    // The engine writes through this raw pointer; the destructor clears it before closing the
    // file.
    m_engine.recorder = &m_recorder;
    // The items were added before the signal was connected, so index 0 is applied by hand:
    // decimation becomes 1.
    SampleboxChange(0);
    m_chartPanel->timeBase()->setCurrentIndex(kTrendTimeBaseDefault);
    m_chartPanel->knob()->setValue(kTrendKnobDefault);
    // Applies the default time base and knob position to the chart.
    TIMEBASEChange();
}

TrendWindow::~TrendWindow()
{
    // Cleared first so the engine has no path to the recorder while it closes.
    m_engine.recorder = nullptr;
    m_recorder.close();
}

QAction *TrendWindow::command(const QString &name) const
{
    return FindWindowCommand(this, name);
}

bool TrendWindow::demonstrating() const
{
    return m_demo;
}

void TrendWindow::buildCommands()
{
    // Each command becomes an action found later by its object name through command(); the slot
    // may be a member function or a lambda.
    auto add = [this](const char *name, const QString &text, const char *iconName, auto slot) {
        return AddWindowCommand(this, name, text, iconName, slot);
    };
    add("StartB", QStringLiteral("Start Trending"), "go", &TrendWindow::StartBClick);
    add("StopB", QStringLiteral("Stop Trending"), "offline", &TrendWindow::StopBClick);
    add("ClearB", QStringLiteral("Clear trend"), "", &TrendWindow::ClearBClick);
    add("Recording", QStringLiteral("Recorder On"), "", &TrendWindow::RecordingClick);
    add("Turn_record_off", QStringLiteral("Recorder Off"), "", &TrendWindow::Turn_record_off);
    add("SaveRecord", QStringLiteral("Save"), "save", &TrendWindow::SaveRecordClick);
    add("Playback", QStringLiteral("Open"), "open", &TrendWindow::PlaybackClick);
    add("CustRate", QStringLiteral("Custom sample rate"), "", &TrendWindow::CustRateClick);
    // Opens the Triggering tab, index 2 in the constructor's tab order.
    add("Trigger1", QStringLiteral("Triggering"), "", [this] { m_pages->setCurrentIndex(2); });
    add("DigitalOperator1", QStringLiteral("Keypad"), "keypad", &TrendWindow::DigitalOperator1Click);
    add("DemoMode", QStringLiteral("Demo mode"), "", &TrendWindow::DemoModeClick);
    add("CloseB", QStringLiteral("Exit"), "exit", &TrendWindow::CloseBClick);
    buildViewCommands();
}

QWidget *TrendWindow::buildTriggerPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    m_triggerChannel = new QComboBox(page);
    m_triggerChannel->setObjectName(QStringLiteral("Triggerchannel"));
    // Index 0 is Auto; index k (1..6) names channel row k-1, which TriggerchannelChange relies on.
    m_triggerChannel->addItems({"Auto", "Sig 1", "Sig 2", "Sig 3", "Sig 4", "Sig 5", "Sig 6"});
    m_triggerLevel = new QLineEdit(QStringLiteral("0.00"), page);
    m_triggerLevel->setObjectName(QStringLiteral("TRIGGERLEV"));
    m_triggerLevel->setToolTip(QStringLiteral("Trigger level (real value)"));
    m_triggerLevel->setMaxLength(8);
    // The validator admits only digits, minus and dot, but text such as "--" still passes;
    // TRIGGERLEVExit handles it by keeping the last good level.
    m_triggerLevel->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), m_triggerLevel));
    m_edge = new QComboBox(page);
    m_edge->setObjectName(QStringLiteral("Edge"));
    m_edge->addItems({"Rise", "Fall"});
    m_singleShot = new QCheckBox(page);
    m_singleShot->setObjectName(QStringLiteral("Singleshot"));
    m_singleShot->setToolTip(QStringLiteral("Check for single trigger"));
    grid->addWidget(new QLabel(QStringLiteral("Trigger Channel#:"), page), 0, 0);
    grid->addWidget(m_triggerChannel, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Trigger level:"), page), 1, 0);
    grid->addWidget(m_triggerLevel, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Edge triggering:"), page), 0, 2);
    grid->addWidget(m_edge, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Single shot:"), page), 1, 2);
    grid->addWidget(m_singleShot, 1, 3);
    grid->setColumnStretch(4, 1);
    connect(m_triggerChannel, &QComboBox::currentIndexChanged, this, &TrendWindow::TriggerchannelChange);
    connect(m_edge, &QComboBox::currentIndexChanged, this, &TrendWindow::EdgeChange);
    connect(m_triggerLevel, &QLineEdit::editingFinished, this, &TrendWindow::TRIGGERLEVExit);
    // Single shot reaches the engine at once, even during a run; channelsToEngine copies it again
    // on Start.
    connect(m_singleShot, &QCheckBox::toggled, this, [this](bool on) { m_engine.singleShot = on; });
    return page;
}

// Rebuilds the engine's signal list for the current model context and remembers its flash index,
// so showEvent rebuilds only when that index changes or the list is empty. Rows get titles from
// SignalTable in the list's order. An empty list warns and, through m_signalsAvailable, disables
// Start, Print, Clear and row signal choice.
void TrendWindow::rebuildSignalLists()
{
    const ModelContext context = currentModelContext();
    m_signalListFlash = context.flashIndex;
    m_engine.setSignalList(BuildTrendSignalList(parameterDatabase(), context));
    linkArbiter().setRecorderRunning(false);
    QStringList names;
    for (int row : m_engine.signalList())
        names << parameterDatabase().SignalTable[std::size_t(row)].title;
    m_channels->setSignalNames(names);
    m_signalsAvailable = !names.isEmpty();
    if (!m_signalsAvailable)
        ShowMessage(PromptKind::Warning, QString::fromLatin1(kTrendNoSignals));
}

// Showing while the engine runs does nothing, so a run keeps its chart and controls; any other
// show resets the window to a fresh idle state.
void TrendWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_engine.running())
        return;
    AppendEventLog(QStringLiteral("Trend Recorder: ACTIVATED"));
    m_viewClock->setInterval(250);
    m_viewClock->start();
    m_elapsedTimer->start();
    m_pageReturn->stop();
    // Back to the Signals tab.
    m_pages->setCurrentIndex(0);
    stopDemo();
    m_player->leavePlayback();
    applySettings();
    m_chartPanel->setShownOnce(true);
    setWindowTitle(QString::fromLatin1(kTrendCaption));
    m_chart->clear();
    // An existing recording file counts as recorded data, and its line count is shown.
    if (m_recorder.exists())
        m_recorder.dataRecorded = true;
    m_player->showCount(m_recorder.lineCount);
    if (currentModelContext().flashIndex != m_signalListFlash || m_engine.signalList().isEmpty())
        rebuildSignalLists();
    // Each row is reset to "-" and a numbered label, e.g. row 0 reads "1:", and its live span is
    // cleared.
    for (int k = 0; k < kTrendChannels; ++k) {
        Row &r = m_rows[std::size_t(k)];
        r.scale->setText(QStringLiteral("-"));
        r.readout->setText(QStringLiteral("%1:").arg(k + 1));
        r.liveSpan.reset();
    }
    m_chartPanel->timeDisplay()->setText(QStringLiteral("-"));
    fillNodeLists();
    prepareChart();
    // Every show starts with recording off, set before setIdleControls reads the flag.
    m_recorder.recordingOn = false;
    setIdleControls(true);
    // Off line the recorder only plays files back: their picture is exported, not copied.
    command(QStringLiteral("CopytoClipboard1"))->setEnabled(!appState().TrendPlaybackOnly);
    if (auto *exportMenu = findChild<QMenu *>(QStringLiteral("ExportTrend")))
        exportMenu->menuAction()->setEnabled(true);
}

void TrendWindow::prepareChart()
{
    m_chartPanel->prepareChart();
}

// Derives enable states from idle, the recorder's on flag, the playback-only flag and signal
// availability. E.g. idle with recording on and playback-only off: Start, Open, Recorder Off and
// Triggering stay enabled, while Recorder On, Save and row signal choice are disabled.
void TrendWindow::setIdleControls(bool idle)
{
    const bool playbackOnly = appState().TrendPlaybackOnly;
    const bool on = m_recorder.recordingOn;
    command(QStringLiteral("StartB"))->setEnabled(idle && !playbackOnly && m_signalsAvailable);
    // Stop stays usable in demo mode, because the demo runs while the window counts as idle.
    command(QStringLiteral("StopB"))->setEnabled(!idle || m_demo);
    command(QStringLiteral("Playback"))->setEnabled(idle);
    command(QStringLiteral("Recording"))->setEnabled(idle && !on && !playbackOnly);
    command(QStringLiteral("Turn_record_off"))->setEnabled(idle && on);
    command(QStringLiteral("SaveRecord"))->setEnabled(idle && !on);
    // The custom rate is editable only while idle with index 5 selected.
    command(QStringLiteral("CustRate"))->setEnabled(idle && m_sampleRate->currentIndex() == 5);
    command(QStringLiteral("Trigger1"))->setEnabled(idle);
    command(QStringLiteral("DemoMode"))->setEnabled(idle && !appState().Online && !m_demo);
    // The keypad is offered only during a run, and only when the arbiter has a show hook.
    command(QStringLiteral("DigitalOperator1"))->setEnabled(!idle && bool(linkArbiter().keypadHook().show));
    m_sampleRate->setEnabled(idle);
    // Page 1 is the Scaling tab.
    m_pages->widget(1)->setEnabled(idle);
    for (Row &r : m_rows)
        r.signal->setEnabled(idle && !on && !playbackOnly && m_signalsAvailable);
    // The grid changes only between runs.
    m_chartPanel->grid()->setEnabled(idle);
    for (const char *n : {"PrintBtn", "ClearB"})
        command(QString::fromLatin1(n))->setEnabled(idle && m_signalsAvailable);
    // The record lamp goes off whenever recording is off, and the trigger lamp whenever the window
    // is idle.
    if (!on)
        m_chartPanel->recordLed()->setOn(false);
    if (idle)
        m_chartPanel->triggerLed()->setOn(false);
}

// Copies each row and the trigger page into the engine's settings; Start calls it just before the
// run.
void TrendWindow::channelsToEngine()
{
    for (int k = 0; k < kTrendChannels; ++k) {
        Row &r = m_rows[std::size_t(k)];
        TrendChannel &c = m_engine.channels[std::size_t(k)];
        // A combo with no selection (-1) is stored as signal 0.
        c.signal = qMax(0, r.signal->currentIndex());
        c.nodeAddress = r.node->address();
        c.scaleActive = r.scaleActive->isChecked();
        c.scaleMin = r.minimumValue;
        c.scaleMax = r.maximumValue;
        c.scaleUnit = r.unit->text();
    }
    m_engine.triggerChannel = m_triggerChannel->currentIndex();
    // Uses the parsed level, not the field text, so TRIGGERLEVExit has to run first; Start calls
    // it just before.
    m_engine.triggerLevel = m_triggerLevelValue;
    m_engine.fallingEdge = m_edge->currentIndex() == 1;
    m_engine.singleShot = m_singleShot->isChecked();
    m_engine.showRealValues = m_chartPanel->realValues()->isChecked();
    m_engine.sampleRateText = m_sampleRate->currentText();
}

// m_afterLoop is built with the engine's running test and its requestStop; StartBClick reports
// loopEnded once its loop returns.
void TrendWindow::afterLoop(std::function<void()> action)
{
    m_afterLoop.request(std::move(action));
}

// Returns at once if a run is already going, which matters because the loop below pumps events and
// Start can be triggered again from inside it.
void TrendWindow::StartBClick()
{
    if (m_engine.running())
        return;
    stopDemo();
    m_player->leavePlayback();
    command(QStringLiteral("StartB"))->setEnabled(false);
    // Commits the trigger level field so that channelsToEngine reads it.
    TRIGGERLEVExit();
    for (Row &r : m_rows) {
        r.scale->setText(QStringLiteral("-"));
        // The row number comes from the row's place in m_rows, e.g. the third row reads "3: ".
        r.readout->setText(QString::number(&r - m_rows.data() + 1) + QStringLiteral(": "));
    }
    channelsToEngine();
    setIdleControls(false);
    m_elapsedSeconds = 0;
    m_chartPanel->elapsedLabel()->setText(QStringLiteral("00:00.00"));
    for (int k = 0; k < kTrendChannels; ++k) {
        // A trace shows only if the engine reports its channel available and the user marked it
        // shown; unavailable channels are named "-".
        const bool available = m_engine.channelAvailable(k);
        const ParameterRecord *s = m_engine.signalRecord(k);
        m_chart->setTraceVisible(k, available && m_rows[std::size_t(k)].shown->isChecked());
        m_chart->setTraceName(k, available && s ? s->title : QStringLiteral("-"));
        m_rows[std::size_t(k)].readout->setEnabled(available);
        m_rows[std::size_t(k)].shown->setEnabled(available);
    }
    prepareChart();
    m_chartPanel->logLine()->setText(QStringLiteral("Trending"));
    // The loop runs inside this command, pumping events, until Stop.
    if (m_engine.start() == TrendEngine::StartResult::Running) {
        while (m_engine.step()) {
        }
    } else {
        // A start that does not reach Running goes straight back to idle controls.
        setIdleControls(true);
    }
    refreshLink();
    m_chartPanel->logLine()->setText(QString());
    // Comes last, after the engine has left its loop and the link state and log line are settled.
    m_afterLoop.loopEnded();
}

// A channel is stale when its address is stale in the link state and the channel is available.
// Widgets change only when that flag flips, so calling this at screen pace repaints nothing in
// between.
void TrendWindow::refreshLink()
{
    const LiveLinkState state = ReadLiveLink(linkHealth(), m_engine.polledAddresses());
    for (int k = 0; k < kTrendChannels; ++k) {
        Row &r = m_rows[std::size_t(k)];
        const bool stale = state.stale(m_engine.channelAddress(k)) && m_engine.channelAvailable(k);
        if (stale == r.stale)
            continue;
        r.stale = stale;
        m_chart->setTraceDimmed(k, stale);
        r.swatch->setEnabled(!stale);
        r.scale->setEnabled(!stale);
        r.readout->setEnabled(!stale && m_engine.channelAvailable(k));
    }
    if (state.noLink != m_noLink) {
        m_noLink = state.noLink;
        const QString title = windowTitle();
        const QString mark = QStringLiteral(" : ") + QString::fromLatin1(kNoLinkText);
        // The no-link mark is appended when the link drops and removed only if the title still
        // ends with it.
        setWindowTitle(m_noLink ? title + mark : title.endsWith(mark) ? title.chopped(mark.size()) : title);
    }
    // While running, the status line shows either the no-link text or "Trending".
    if (m_engine.running())
        m_chartPanel->logLine()->setText(state.noLink ? NoLinkStatusText(state) : QStringLiteral("Trending"));
}

// Plots at the stamp from the last newRow call and refreshes the row's live span, readout and
// scale text from the point.
void TrendWindow::addPoint(const TrendPoint &p)
{
    Row &r = m_rows[std::size_t(p.channel)];
    m_chart->append(p.channel, double(m_rowStamp), p.plotted);
    r.liveSpan = TrendSpan{p.spanMax, p.spanMin};
    r.readout->setText(p.readout);
    r.scale->setText(p.scaleText);
}

// In demo mode only the demo stops. Otherwise the engine is asked to stop, and controls go idle
// only if it has already stopped.
void TrendWindow::StopBClick()
{
    if (m_demo) {
        stopDemo();
        setIdleControls(true);
        return;
    }
    m_engine.stop();
    setIdleControls(!m_engine.running());
}

// Leaves playback, sets the Y title for real or percent values, and clears both the engine's data
// and the chart before preparing the chart again.
void TrendWindow::ClearBClick()
{
    m_player->leavePlayback();
    m_chart->setYTitle(m_chartPanel->realValues()->isChecked() ? QStringLiteral("Amplitude (real value)")
                                                               : QStringLiteral("Amplitude (%)"));
    m_engine.clearChart();
    m_chart->clear();
    for (Row &r : m_rows)
        r.liveSpan.reset();
    prepareChart();
}

// Header for a new recording: today's date, the model code and flash number from the app state,
// and the channel table's own fields.
TrendFileHeader TrendWindow::headerNow() const
{
    TrendFileHeader h;
    h.date = QDate::currentDate();
    h.modelCode = appState().DriveTypeCode;
    h.flashNumber = appState().FlashNumber;
    m_channels->fillHeader(h);
    return h;
}

// Recording can be switched only while idle. The shown count resets to 0 only when TrendRecorderOn
// reports On.
void TrendWindow::RecordingClick()
{
    if (m_engine.running())
        return;
    m_player->stopAutomaticPlayback();
    const RecorderOnResult result = TrendRecorderOn(m_recorder, headerNow(), appState().TrendPlaybackOnly);
    if (result == RecorderOnResult::On)
        m_player->showCount(0);
    setIdleControls(true);
}

void TrendWindow::Turn_record_off()
{
    if (m_engine.running())
        return;
    m_player->stopAutomaticPlayback();
    TrendRecorderOff(m_recorder);
    setIdleControls(true);
}

// Like Recorder On and Off, ignored during a run, and stops automatic playback first.
void TrendWindow::SaveRecordClick()
{
    if (m_engine.running())
        return;
    m_player->stopAutomaticPlayback();
    TrendSaveRecording(m_recorder);
}

// Index 0..4 take kRates, e.g. 3 gives 15. Index 5 takes customRate but at least 1, so a custom 0
// keeps every sample. Index -1 leaves decimation as it is.
void TrendWindow::SampleboxChange(int index)
{
    if (index >= 0 && index < int(kRates.size()))
        m_engine.decimation = kRates[std::size_t(index)];
    else if (index == 5)
        m_engine.decimation = qMax<quint16>(1, m_engine.customRate);
    m_engine.sampleRateText = m_sampleRate->currentText();
    command(QStringLiteral("CustRate"))->setEnabled(index == 5 && !m_engine.running());
}

// The dialog's rate is taken whether it was accepted or closed, since rate() holds the last stored
// edit; decimation follows only while Custom is selected.
void TrendWindow::CustRateClick()
{
    TrendSampleDialog dialog(m_engine.customRate, this);
    dialog.exec();
    m_engine.customRate = dialog.rate();
    if (m_sampleRate->currentIndex() == 5)
        m_engine.decimation = qMax<quint16>(1, m_engine.customRate);
}

// Auto (0) disarms during a run and otherwise only resets the engine's channel. A channel whose
// row has signal 0 or none disarms the trigger; any other choice changes nothing here, and the
// channel reaches the engine on Start.
void TrendWindow::TriggerchannelChange(int index)
{
    if (index == 0) {
        if (m_engine.running())
            m_engine.disarmTrigger();
        else
            m_engine.triggerChannel = 0;
        return;
    }
    if (m_rows[std::size_t(index - 1)].signal->currentIndex() <= 0)
        m_engine.disarmTrigger();
}

void TrendWindow::EdgeChange(int index)
{
    m_engine.fallingEdge = index == 1;
}

void TrendWindow::TRIGGERLEVExit()
{
    // Text that is not a number keeps the last good level.
    parseReal(m_triggerLevel->text().left(10), &m_triggerLevelValue);
    m_triggerLevel->setText(twoDecimals(m_triggerLevelValue));
    if (m_engine.running())
        m_engine.triggerLevel = m_triggerLevelValue;
}

void TrendWindow::DigitalOperator1Click()
{
    linkArbiter().requestKeypad(m_engine.running(), m_engine.keypadRequest);
}

// Demo runs only off line, idle and not already running, and needs at least one signal in row 0.
// It selects the row's third signal, or the last if there are fewer, shows only trace 0, sets its
// maximum to 100 and starts the 50 ms timer while the window stays idle.
void TrendWindow::DemoModeClick()
{
    if (appState().Online || m_engine.running() || m_demo)
        return;
    if (!m_rows[0].signal->count())
        return;
    m_rows[0].signal->setCurrentIndex(qMin(2, m_rows[0].signal->count() - 1));
    for (int k = 0; k < kTrendChannels; ++k)
        m_chart->setTraceVisible(k, k == 0);
    m_chart->setTraceName(0, QStringLiteral("Output Freq. (Simulation)"));
    m_player->leavePlayback();
    m_chart->clear();
    prepareChart();
    m_rows[0].scaleActive->setChecked(false);
    m_rows[0].maximumValue = 100.0;
    m_rows[0].maximum->setText(twoDecimals(100.0));
    m_demoValue = 0;
    m_demoFalling = false;
    m_demoHold = false;
    m_demo = true;
    m_demoTimer->start();
    setIdleControls(true);
}

// Each tick plots m_demoValue on trace 0 at wall-clock milliseconds, as a real value or as a
// percent of 0..60, and updates the readout and the channel's lastValue.
void TrendWindow::DemoTimerTimer()
{
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    TrendValue v;
    v.value = m_demoValue;
    v.spanMax = 60;
    v.decimals = 2;
    const double plotted = m_chartPanel->realValues()->isChecked() ? v.value : TrendPercent(v.value, 60, 0);
    m_chart->append(0, now, plotted);
    m_rows[0].liveSpan = TrendSpan{v.spanMax, v.spanMin};
    m_rows[0].readout->setText(TrendReadoutText(1, v, QStringLiteral("Hz")));
    m_engine.channels[0].lastValue = v.value;
    // 0 up to 60, one more tick there, down to 0, one more tick there.
    if (m_demoHold) {
        m_demoHold = false;
        m_demoFalling = !m_demoFalling;
    } else if (!m_demoFalling) {
        m_demoValue += 1;
        m_demoHold = m_demoValue >= 60;
    } else {
        m_demoValue -= 1;
        m_demoHold = m_demoValue <= 0;
    }
}

// Does nothing unless the demo runs, and leaves the chart as it is.
void TrendWindow::stopDemo()
{
    if (!m_demo)
        return;
    m_demoTimer->stop();
    m_demo = false;
}

// Counts whole seconds only while running, and Start resets the count to 0. The label reads
// hours:minutes.seconds, e.g. 3725 s gives "01:02.05".
void TrendWindow::ElapsedtimeTimer()
{
    if (!m_engine.running())
        return;
    ++m_elapsedSeconds;
    const int h = m_elapsedSeconds / 3600;
    const int m = m_elapsedSeconds / 60 % 60;
    const int s = m_elapsedSeconds % 60;
    m_chartPanel->elapsedLabel()->setText(QStringLiteral("%1:%2.%3")
                                              .arg(h, 2, 10, QLatin1Char('0'))
                                              .arg(m, 2, 10, QLatin1Char('0'))
                                              .arg(s, 2, 10, QLatin1Char('0')));
}

void TrendWindow::CloseBClick()
{
    reject();
}

// During a run, closing is queued as a reject after the loop. Otherwise the demo, timers, keypad
// and recorder are shut down, and settings and bar layout are stored before the dialog closes.
void TrendWindow::reject()
{
    if (m_engine.running()) {
        // The loop still runs inside Start: close once it has unwound.
        afterLoop([this] { reject(); });
        return;
    }
    stopDemo();
    m_elapsedTimer->stop();
    m_viewClock->stop();
    m_pageReturn->stop();
    m_chart->setMode(ChartMode::Plot);
    linkArbiter().setRecorderRunning(false);
    linkArbiter().closeKeypad();
    if (m_recorder.recordingOn)
        TrendCloseWithRecorderOn(m_recorder);
    // Recorder Off follows even after the recorder-on close handling has run.
    TrendRecorderOff(m_recorder);
    storeSettings();
    saveBarLayout();
    QDialog::reject();
}

// A window close during a run is refused and retried as a reject once the loop has unwound.
void TrendWindow::closeEvent(QCloseEvent *event)
{
    if (m_engine.running()) {
        event->ignore();
        afterLoop([this] { reject(); });
        return;
    }
    QDialog::closeEvent(event);
}

// ---- Playback of trend files ------------------------------------------------

int TrendWindow::playbackStepMs(int speed)
{
    return TrendPlaybackController::playbackStepMs(speed);
}

// Playback commands start disabled. They go into an existing "&Playback" menu, or a new one that
// holds Open first, and onto the "Signals" tool bar, each after a separator.
void TrendWindow::buildPlaybackCommands()
{
    auto add = [this](const char *name, const QString &text, auto slot) {
        QAction *a = AddWindowCommand(this, name, text, nullptr, slot);
        a->setEnabled(false);
        return a;
    };
    add("REVNORMAL", QStringLiteral("Reverse <"), &TrendWindow::REVNORMAL);
    add("FASTREVERSE", QStringLiteral("Fast reverse <<"), &TrendWindow::FASTREVERSE);
    add("HOME", QStringLiteral("Home/Start point"), &TrendWindow::HOME);
    add("FWDNORMAL", QStringLiteral("Forward >"), &TrendWindow::FWDNORMAL);
    add("FASTFORWARD", QStringLiteral("Fast forward >>"), &TrendWindow::FASTFORWARD);
    add("AUTOMATIC", QStringLiteral("Automatic playback"), &TrendWindow::AUTOMATIC)->setCheckable(true);

    const QStringList names = {"FASTREVERSE", "REVNORMAL", "HOME", "FWDNORMAL", "FASTFORWARD", "AUTOMATIC"};
    if (auto *bar = findChild<QMenuBar *>(QStringLiteral("MenuBar"))) {
        QMenu *menu = nullptr;
        // Matched by its text, so the last menu titled "&Playback" is the one used.
        for (QAction *a : bar->actions())
            if (a->menu() && a->text() == QLatin1String("&Playback"))
                menu = a->menu();
        if (!menu) {
            menu = bar->addMenu(QStringLiteral("&Playback"));
            menu->setObjectName(QStringLiteral("PlaybackMenu"));
            menu->addAction(command(QStringLiteral("Playback")));
        }
        menu->addSeparator();
        for (const QString &n : names)
            menu->addAction(command(n));
    }
    if (auto *bar = findChild<QToolBar *>(QStringLiteral("Signals"))) {
        bar->addSeparator();
        for (const QString &n : names)
            bar->addAction(command(n));
    }
}

bool TrendWindow::PlaybackTrendFile(const QString &path, const TrendFileCheck &check)
{
    return m_player->PlaybackTrendFile(path, check);
}

// Ignored during a run. A running demo is stopped and its chart cleared before the controller
// opens a file.
void TrendWindow::PlaybackClick()
{
    if (m_engine.running())
        return;
    if (m_demo) {
        stopDemo();
        m_chart->clear();
        prepareChart();
    }
    m_player->open();
}

// Each playback slot forwards to the controller, so the window's named commands can reach it.
void TrendWindow::REVNORMAL()
{
    m_player->REVNORMAL();
}

void TrendWindow::FASTREVERSE()
{
    m_player->FASTREVERSE();
}

void TrendWindow::HOME()
{
    m_player->HOME();
}

void TrendWindow::FWDNORMAL()
{
    m_player->FWDNORMAL();
}

void TrendWindow::FASTFORWARD()
{
    m_player->FASTFORWARD();
}

void TrendWindow::AUTOMATIC()
{
    m_player->AUTOMATIC();
}

void TrendWindow::PlaybackTimerTimer()
{
    m_player->PlaybackTimerTimer();
}

void TrendWindow::PLAYBACKBARChange(int position)
{
    m_player->PLAYBACKBARChange(position);
}

void TrendWindow::SpeedbarChange(int position)
{
    m_player->SpeedbarChange(position);
}
