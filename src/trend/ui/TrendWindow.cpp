#include "TrendWindow.h"

#include "TrendDialogs.h"
#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/FileChooser.h"
#include "base/Prompter.h"
#include "base/Wait.h"
#include "base/ui/Theme.h"
#include "comm/NetworkScan.h"
#include "monitor/LinkArbiter.h"
#include "monitor/MonitorSignals.h"
#include "params/ModelContext.h"
#include "params/ParameterDatabase.h"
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
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QStringList kRateItems = {"Ultra Fast", "Fast", "Medium", "Slow", "Ultra Slow", "Custom"};
const std::array<quint16, 5> kRates = {1, 5, 10, 15, 20};
constexpr double kTimeSpanMs = 60.0 * 1000.0;

bool parseReal(const QString &text, double *value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(v))
        *value = v;
    return ok && std::isfinite(v);
}

QString twoDecimals(double v)
{
    return QLocale::c().toString(v, 'f', 2);
}
} // namespace

TOscilloscope::TOscilloscope(QWidget *parent, const QString &recordingPath)
    : QDialog(parent), m_engine(parameterDatabase(), linkArbiter()), m_recorder(recordingPath)
{
    setObjectName(QStringLiteral("TOscilloscope"));
    setWindowTitle(QStringLiteral("Trend Recorder ZAVO QZ Link Software : "));
    resize(1000, 700);
    buildCommands();

    auto *layout = new QVBoxLayout(this);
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
    addMenu(QStringLiteral("&Trending"), {"StartB", "StopB", "ClearB", "", "CloseB"});
    addMenu(QStringLiteral("&Recorder"), {"Recording", "Turn_record_off", "SaveRecord", "Playback", "", "CustRate"});
    addMenu(QStringLiteral("Triggering"), {"Trigger1"});
    addMenu(QStringLiteral("&Control"), {"DigitalOperator1", "DemoMode"});
    layout->setMenuBar(menuBar);

    auto *bar = new QToolBar(QStringLiteral("Oscilloscope"), this);
    bar->setObjectName(QStringLiteral("Oscilloscope"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const char *n : {"StartB", "StopB", "ClearB", "", "Recording", "Turn_record_off", "SaveRecord", "Playback", "",
                          "DigitalOperator1", "CloseB"}) {
        if (*n)
            bar->addAction(command(QString::fromLatin1(n)));
        else
            bar->addSeparator();
    }
    m_sampleRate = new QComboBox(this);
    m_sampleRate->setObjectName(QStringLiteral("Samplebox"));
    m_sampleRate->setToolTip(QStringLiteral("Sample Rate"));
    m_sampleRate->addItems(kRateItems);
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral("Sample Rate "), this));
    bar->addWidget(m_sampleRate);
    layout->addWidget(bar);
    buildPlaybackCommands();

    m_chart = new StripChart(this);
    m_chart->setObjectName(QStringLiteral("OSC1"));
    m_chart->setXTitle(QStringLiteral("Time"));
    m_chart->setYTitle(QStringLiteral("Amplitude (%)"));
    m_chart->setYRange(0, 120);
    layout->addWidget(m_chart, 1);

    auto *status = new QHBoxLayout;
    auto label = [this, status](const char *name, const QString &caption, const QString &text) {
        if (!caption.isEmpty())
            status->addWidget(new QLabel(caption, this));
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        status->addWidget(l);
        return l;
    };
    m_recordLed = label("RECORDLED", QString(), QStringLiteral("Recording"));
    m_triggerLed = label("TRGLED", QString(), QStringLiteral("Triggering"));
    m_counter = label("POSREADOUT", QStringLiteral("Recorder Sample#"), QStringLiteral("000000"));
    m_counter->setToolTip(QStringLiteral("Samples recorded, Active sample"));
    m_elapsed = label("Timelabel", QStringLiteral("Elapsed:"), QStringLiteral("00:00.00"));
    status->addStretch(1);
    m_logLine = label("LogLine", QString(), QString());
    layout->addLayout(status);
    layout->addWidget(buildPlaybackPanel());

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    m_pages->addTab(buildSignalsPage(), QStringLiteral("Signals"));
    m_pages->addTab(buildScalingPage(), QStringLiteral("Scaling"));
    m_pages->addTab(buildTriggerPage(), QStringLiteral("Triggering"));
    m_pages->addTab(buildDisplayPage(), QStringLiteral("Display"));
    layout->addWidget(m_pages);

    m_demoTimer = new QTimer(this);
    m_demoTimer->setObjectName(QStringLiteral("DemoTimer"));
    m_demoTimer->setInterval(50);
    connect(m_demoTimer, &QTimer::timeout, this, &TOscilloscope::DemoTimerTimer);
    m_elapsedTimer = new QTimer(this);
    m_elapsedTimer->setObjectName(QStringLiteral("Elapsedtime"));
    m_elapsedTimer->setInterval(1000);
    connect(m_elapsedTimer, &QTimer::timeout, this, &TOscilloscope::ElapsedtimeTimer);

    connect(m_sampleRate, &QComboBox::currentIndexChanged, this, &TOscilloscope::SampleboxChange);

    TrendView &v = m_engine.view;
    v.newRow = [this](qint64 stamp) { m_rowStamp = stamp; };
    v.chartCleared = [this] { m_chart->clear(); };
    v.point = [this](const TrendPoint &p) { addPoint(p); };
    v.triggerArmed = [this](bool armed) { m_triggerLed->setEnabled(armed); };
    v.linesRecorded = [this](int lines) {
        m_counter->setText(QStringLiteral("%1").arg(lines, 6, 10, QLatin1Char('0')));
    };
    v.stopped = [this] { setIdleControls(true); };
    m_engine.recorder = &m_recorder;
    m_triggerLed->setEnabled(false);
    m_recordLed->setEnabled(false);
    SampleboxChange(0);
}

TOscilloscope::~TOscilloscope()
{
    m_engine.recorder = nullptr;
    m_recorder.close();
}

QAction *TOscilloscope::command(const QString &name) const
{
    for (QAction *a : m_actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

bool TOscilloscope::demonstrating() const
{
    return m_demo;
}

void TOscilloscope::buildCommands()
{
    auto add = [this](const char *name, const QString &text, const char *iconName, auto slot) {
        auto *a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        if (*iconName)
            a->setIcon(ProgramIcon(QLatin1String(iconName)));
        connect(a, &QAction::triggered, this, slot);
        m_actions << a;
        return a;
    };
    add("StartB", QStringLiteral("Start Trending"), "go", &TOscilloscope::StartBClick);
    add("StopB", QStringLiteral("Stop Trending"), "offline", &TOscilloscope::StopBClick);
    add("ClearB", QStringLiteral("Clear trend"), "", &TOscilloscope::ClearBClick);
    add("Recording", QStringLiteral("Recorder On"), "", &TOscilloscope::RecordingClick);
    add("Turn_record_off", QStringLiteral("Recorder Off"), "", &TOscilloscope::Turn_record_off);
    add("SaveRecord", QStringLiteral("Save"), "save", &TOscilloscope::SaveRecordClick);
    add("Playback", QStringLiteral("Open"), "open", &TOscilloscope::PlaybackClick);
    add("CustRate", QStringLiteral("Custom sample rate"), "", &TOscilloscope::CustRateClick);
    add("Trigger1", QStringLiteral("Triggering"), "", [this] { m_pages->setCurrentIndex(2); });
    add("DigitalOperator1", QStringLiteral("Keypad"), "keypad", &TOscilloscope::DigitalOperator1Click);
    add("DemoMode", QStringLiteral("Demo mode"), "", &TOscilloscope::DemoModeClick);
    add("CloseB", QStringLiteral("Exit"), "exit", &TOscilloscope::CloseBClick);
}

QWidget *TOscilloscope::buildSignalsPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    for (int k = 0; k < kTrendChannels; ++k) {
        Row &r = m_rows[std::size_t(k)];
        const QString n = QString::number(k + 1);
        r.signal = new QComboBox(page);
        r.signal->setObjectName(QStringLiteral("Signal") + n);
        r.shown = new QCheckBox(page);
        r.shown->setObjectName(QStringLiteral("S%1CC").arg(n));
        r.shown->setChecked(true);
        r.shown->setToolTip(QStringLiteral("Check box to enable signal ") + n);
        r.readout = new QLabel(n + QStringLiteral(": "), page);
        r.readout->setObjectName(QStringLiteral("S%1C").arg(n));
        r.readout->setMinimumWidth(160);
        r.scale = new QLabel(QStringLiteral("-"), page);
        r.scale->setObjectName(QStringLiteral("SIG%1SCALE").arg(n));
        r.node = new QComboBox(page);
        r.node->setObjectName(QStringLiteral("NODE") + n);
        // One row a channel: the signal names and read-outs need the width.
        r.signal->setMinimumContentsLength(22);
        r.signal->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        r.node->setMinimumContentsLength(8);
        r.node->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        r.scale->setMinimumWidth(100);
        grid->addWidget(new QLabel(QStringLiteral("Signal %1:").arg(n), page), k, 0);
        grid->addWidget(r.signal, k, 1);
        grid->addWidget(r.shown, k, 2);
        grid->addWidget(r.readout, k, 3);
        grid->addWidget(r.scale, k, 4);
        grid->addWidget(r.node, k, 5);
        connect(r.shown, &QCheckBox::toggled, this, [this, k](bool on) { m_chart->setTraceVisible(k, on); });
    }
    grid->setColumnStretch(3, 1);
    grid->setVerticalSpacing(2);
    return page;
}

QWidget *TOscilloscope::buildScalingPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    auto *number = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), page);
    for (int k = 0; k < kTrendChannels; ++k) {
        Row &r = m_rows[std::size_t(k)];
        const QString n = QString::number(k + 1);
        r.scaleActive = new QCheckBox(k == 0 ? QStringLiteral("Signal 1") : QStringLiteral("Signal %1:").arg(n), page);
        r.scaleActive->setObjectName(QStringLiteral("CB") + n);
        r.minimum = new QLineEdit(QStringLiteral("0.00"), page);
        r.minimum->setObjectName(QStringLiteral("MINL") + n);
        r.maximum = new QLineEdit(QStringLiteral("100.00"), page);
        r.maximum->setObjectName(QStringLiteral("MAXL") + n);
        r.unit = new QLineEdit(page);
        r.unit->setObjectName(QStringLiteral("SIG%1UNIT").arg(n));
        r.unit->setMaxLength(3);
        r.unit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^;]*")), r.unit));
        for (QLineEdit *e : {r.minimum, r.maximum}) {
            e->setMaxLength(8);
            e->setValidator(number);
        }
        const int row = k % 3;
        const int col = (k / 3) * 7;
        grid->addWidget(r.scaleActive, row, col);
        grid->addWidget(new QLabel(QStringLiteral("Min:"), page), row, col + 1);
        grid->addWidget(r.minimum, row, col + 2);
        grid->addWidget(new QLabel(QStringLiteral("Max:"), page), row, col + 3);
        grid->addWidget(r.maximum, row, col + 4);
        grid->addWidget(new QLabel(QStringLiteral("Units:"), page), row, col + 5);
        grid->addWidget(r.unit, row, col + 6);
        connect(r.minimum, &QLineEdit::editingFinished, this, [this, k] { takeSpan(k, false); });
        connect(r.maximum, &QLineEdit::editingFinished, this, [this, k] { takeSpan(k, true); });
    }
    return page;
}

QWidget *TOscilloscope::buildTriggerPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    m_triggerChannel = new QComboBox(page);
    m_triggerChannel->setObjectName(QStringLiteral("Triggerchannel"));
    m_triggerChannel->addItems({"Auto", "Sig 1", "Sig 2", "Sig 3", "Sig 4", "Sig 5", "Sig 6"});
    m_triggerLevel = new QLineEdit(QStringLiteral("0.00"), page);
    m_triggerLevel->setObjectName(QStringLiteral("TRIGGERLEV"));
    m_triggerLevel->setToolTip(QStringLiteral("Trigger level (real value)"));
    m_triggerLevel->setMaxLength(8);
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
    connect(m_triggerChannel, &QComboBox::currentIndexChanged, this, &TOscilloscope::TriggerchannelChange);
    connect(m_edge, &QComboBox::currentIndexChanged, this, &TOscilloscope::EdgeChange);
    connect(m_triggerLevel, &QLineEdit::editingFinished, this, &TOscilloscope::TRIGGERLEVExit);
    connect(m_singleShot, &QCheckBox::toggled, this, [this](bool on) { m_engine.singleShot = on; });
    return page;
}

QWidget *TOscilloscope::buildDisplayPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    m_realValues = new QCheckBox(QStringLiteral("Show real values"), page);
    m_realValues->setObjectName(QStringLiteral("RealVal"));
    m_realValues->setToolTip(QStringLiteral("Show real values when checked, show percentage(s) when unchecked."));
    m_legend = new QCheckBox(QStringLiteral("Show legend"), page);
    m_legend->setObjectName(QStringLiteral("Showlegend1"));
    m_yRange = new QComboBox(page);
    m_yRange->setObjectName(QStringLiteral("YAXISRANGING"));
    m_yRange->addItems({"Positive only (0 - 120%)", "Pos/Neg (-120% to 120%)"});
    grid->addWidget(m_realValues, 0, 0);
    grid->addWidget(m_legend, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Y-Axis ranging:"), page), 0, 1);
    grid->addWidget(m_yRange, 0, 2);
    grid->setColumnStretch(3, 1);
    connect(m_realValues, &QCheckBox::toggled, this, [this](bool on) {
        m_engine.showRealValues = on;
        m_chart->setYTitle(on ? QStringLiteral("Actual Values") : QStringLiteral("%"));
        m_chart->setYAutoScale(on);
    });
    connect(m_legend, &QCheckBox::toggled, m_chart, &StripChart::setLegendVisible);
    connect(m_yRange, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_chart->setYRange(i == 1 ? -120 : 0, 120); });
    return page;
}

void TOscilloscope::applySettings()
{
    const TrendSettings s = ReadTrendSettings();
    m_legend->setChecked(s.legend);
    m_realValues->setChecked(s.realValues);
    m_engine.showRealValues = s.realValues;
    m_yRange->setCurrentIndex(s.yScale);
    m_chart->setYRange(s.yScale == 1 ? -120 : 0, 120);
    for (int k = 0; k < kTrendChannels; ++k) {
        Row &r = m_rows[std::size_t(k)];
        const std::size_t i = std::size_t(k);
        m_chart->setTraceColor(k, QColor::fromRgb(TrendColourRgb(s.colours[i], 0)));
        r.minimum->setText(s.minimumTexts[i]);
        r.maximum->setText(s.maximumTexts[i]);
        takeSpan(k, false);
        takeSpan(k, true);
        r.scaleActive->setChecked(s.scaleActive[i]);
        r.unit->setText(s.units[i]);
    }
}

void TOscilloscope::storeSettings()
{
    TrendSettings s = ReadTrendSettings();
    s.legend = m_legend->isChecked();
    s.realValues = m_realValues->isChecked();
    s.yScale = m_yRange->currentIndex();
    for (std::size_t i = 0; i < kTrendChannels; ++i) {
        const Row &r = m_rows[i];
        s.minimumTexts[i] = r.minimum->text();
        s.maximumTexts[i] = r.maximum->text();
        s.scaleActive[i] = r.scaleActive->isChecked();
        s.units[i] = r.unit->text();
    }
    WriteTrendSettings(s);
}

void TOscilloscope::takeSpan(int k, bool maximum)
{
    Row &r = m_rows[std::size_t(k)];
    QLineEdit *edit = maximum ? r.maximum : r.minimum;
    double &value = maximum ? r.maximumValue : r.minimumValue;
    // Text that is not a number keeps the last good value.
    parseReal(edit->text(), &value);
    edit->setText(twoDecimals(value));
}

void TOscilloscope::rebuildSignalLists()
{
    const ModelContext context = currentModelContext();
    m_signalListFlash = context.flashIndex;
    m_engine.setSignalList(BuildTrendSignalList(parameterDatabase(), context));
    linkArbiter().setRecorderRunning(false);
    QStringList names;
    for (int row : m_engine.signalList())
        names << parameterDatabase().SignalTable[std::size_t(row)].title;
    for (Row &r : m_rows) {
        r.signal->clear();
        r.signal->addItems(names);
        r.signal->setCurrentIndex(names.isEmpty() ? -1 : 0);
        r.readout->setText(QString());
        r.scale->setText(QStringLiteral("-"));
    }
    m_signalsAvailable = !names.isEmpty();
    if (!m_signalsAvailable)
        ShowMessage(PromptKind::Warning, QString::fromLatin1(kTrendNoSignals));
}

void TOscilloscope::fillNodeLists()
{
    QStringList items;
    if (appState().ConnectionKind == Connection::Single)
        items << QStringLiteral("Node ") + NodeNumber(appState().NodeAddress);
    else
        items = NodeListItems();
    const int selected = int(items.indexOf(QStringLiteral("Node ") + NodeNumber(appState().NodeAddress)));
    for (Row &r : m_rows) {
        r.node->clear();
        r.node->addItems(items);
        r.node->setCurrentIndex(selected);
        r.node->setEnabled(appState().ConnectionKind != Connection::Single);
    }
}

void TOscilloscope::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_engine.running())
        return;
    AppendEventLog(QStringLiteral("Trend Recorder: ACTIVATED"));
    m_elapsedTimer->start();
    stopDemo();
    leavePlayback();
    applySettings();
    setWindowTitle(QString::fromLatin1(kTrendCaption));
    m_chart->clear();
    if (m_recorder.exists())
        m_recorder.dataRecorded = true;
    m_counter->setText(QStringLiteral("%1").arg(m_recorder.lineCount, 6, 10, QLatin1Char('0')));
    if (currentModelContext().flashIndex != m_signalListFlash || m_engine.signalList().isEmpty())
        rebuildSignalLists();
    fillNodeLists();
    prepareChart();
    m_recorder.recordingOn = false;
    setIdleControls(true);
}

void TOscilloscope::prepareChart()
{
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    m_chart->setMode(ChartMode::Plot);
    m_chart->setXAxis(ChartXAxis::Time);
    m_chart->setXRange(now, now + kTimeSpanMs);
}

void TOscilloscope::setIdleControls(bool idle)
{
    const bool playbackOnly = appState().TrendPlaybackOnly;
    const bool on = m_recorder.recordingOn;
    command(QStringLiteral("StartB"))->setEnabled(idle && !playbackOnly && m_signalsAvailable);
    command(QStringLiteral("StopB"))->setEnabled(!idle || m_demo);
    command(QStringLiteral("ClearB"))->setEnabled(idle);
    command(QStringLiteral("Playback"))->setEnabled(idle);
    command(QStringLiteral("Recording"))->setEnabled(idle && !on && !playbackOnly);
    command(QStringLiteral("Turn_record_off"))->setEnabled(idle && on);
    command(QStringLiteral("SaveRecord"))->setEnabled(idle && !on);
    command(QStringLiteral("CustRate"))->setEnabled(idle && m_sampleRate->currentIndex() == 5);
    command(QStringLiteral("Trigger1"))->setEnabled(idle);
    command(QStringLiteral("DemoMode"))->setEnabled(idle && !appState().Online && !m_demo);
    command(QStringLiteral("DigitalOperator1"))->setEnabled(!idle && bool(linkArbiter().keypadHook().show));
    m_sampleRate->setEnabled(idle);
    m_pages->widget(1)->setEnabled(idle);
    for (Row &r : m_rows)
        r.signal->setEnabled(idle && !on && !playbackOnly && m_signalsAvailable);
    m_recordLed->setEnabled(on);
    if (idle)
        m_triggerLed->setEnabled(false);
}

void TOscilloscope::channelsToEngine()
{
    for (int k = 0; k < kTrendChannels; ++k) {
        Row &r = m_rows[std::size_t(k)];
        TrendChannel &c = m_engine.channels[std::size_t(k)];
        c.signal = qMax(0, r.signal->currentIndex());
        c.nodeText = r.node->currentText();
        c.scaleActive = r.scaleActive->isChecked();
        c.scaleMin = r.minimumValue;
        c.scaleMax = r.maximumValue;
        c.scaleUnit = r.unit->text();
    }
    m_engine.triggerChannel = m_triggerChannel->currentIndex();
    m_engine.triggerLevel = m_triggerLevelValue;
    m_engine.fallingEdge = m_edge->currentIndex() == 1;
    m_engine.singleShot = m_singleShot->isChecked();
    m_engine.showRealValues = m_realValues->isChecked();
    m_engine.sampleRateText = m_sampleRate->currentText();
}

void TOscilloscope::afterLoop(std::function<void()> action)
{
    if (m_engine.running()) {
        m_afterLoop = std::move(action);
        m_engine.requestStop();
    } else {
        action();
    }
}

void TOscilloscope::StartBClick()
{
    if (m_engine.running())
        return;
    stopDemo();
    leavePlayback();
    command(QStringLiteral("StartB"))->setEnabled(false);
    TRIGGERLEVExit();
    for (Row &r : m_rows) {
        r.scale->setText(QStringLiteral("-"));
        r.readout->setText(QString::number(&r - m_rows.data() + 1) + QStringLiteral(": "));
    }
    channelsToEngine();
    setIdleControls(false);
    m_elapsedSeconds = 0;
    m_elapsed->setText(QStringLiteral("00:00.00"));
    for (int k = 0; k < kTrendChannels; ++k) {
        const bool available = m_engine.channelAvailable(k);
        const ParameterRecord *s = m_engine.signalRecord(k);
        m_chart->setTraceVisible(k, available && m_rows[std::size_t(k)].shown->isChecked());
        m_chart->setTraceName(k, available && s ? s->title : QStringLiteral("-"));
        m_rows[std::size_t(k)].readout->setEnabled(available);
        m_rows[std::size_t(k)].shown->setEnabled(available);
    }
    prepareChart();
    m_logLine->setText(QStringLiteral("Trending"));
    // The loop runs inside this command, pumping events, until Stop.
    if (m_engine.start() == TrendEngine::StartResult::Running) {
        while (m_engine.step()) {
        }
    } else {
        setIdleControls(true);
    }
    m_logLine->setText(QString());
    if (m_afterLoop) {
        const std::function<void()> action = std::move(m_afterLoop);
        m_afterLoop = nullptr;
        action();
    }
}

void TOscilloscope::addPoint(const TrendPoint &p)
{
    Row &r = m_rows[std::size_t(p.channel)];
    m_chart->append(p.channel, double(m_rowStamp), p.plotted);
    r.readout->setText(p.readout);
    r.scale->setText(p.scaleText);
}

void TOscilloscope::StopBClick()
{
    if (m_demo) {
        stopDemo();
        setIdleControls(true);
        return;
    }
    m_engine.stop();
    setIdleControls(!m_engine.running());
}

void TOscilloscope::ClearBClick()
{
    leavePlayback();
    m_engine.clearChart();
    prepareChart();
}

TrendFileHeader TOscilloscope::headerNow() const
{
    TrendFileHeader h;
    h.date = QDate::currentDate();
    h.modelCode = appState().DriveTypeCode;
    h.flashNumber = appState().FlashNumber;
    for (std::size_t i = 0; i < kTrendChannels; ++i) {
        const Row &r = m_rows[i];
        h.signalNames[i] = r.signal->currentText();
        h.signalIndexes[i] = qMax(0, r.signal->currentIndex());
        h.minimums[i] = r.minimumValue;
        h.maximums[i] = r.maximumValue;
        h.units[i] = r.unit->text();
        h.active[i] = r.scaleActive->isChecked();
    }
    return h;
}

void TOscilloscope::RecordingClick()
{
    if (m_engine.running())
        return;
    stopAutomaticPlayback();
    const RecorderOnResult result = TrendRecorderOn(m_recorder, headerNow(), appState().TrendPlaybackOnly);
    if (result == RecorderOnResult::On)
        m_counter->setText(QStringLiteral("000000"));
    setIdleControls(true);
}

void TOscilloscope::Turn_record_off()
{
    if (m_engine.running())
        return;
    stopAutomaticPlayback();
    TrendRecorderOff(m_recorder);
    setIdleControls(true);
}

void TOscilloscope::SaveRecordClick()
{
    if (m_engine.running())
        return;
    stopAutomaticPlayback();
    TrendSaveRecording(m_recorder);
}

void TOscilloscope::SampleboxChange(int index)
{
    if (index >= 0 && index < int(kRates.size()))
        m_engine.decimation = kRates[std::size_t(index)];
    else if (index == 5)
        m_engine.decimation = qMax<quint16>(1, m_engine.customRate);
    m_engine.sampleRateText = m_sampleRate->currentText();
    command(QStringLiteral("CustRate"))->setEnabled(index == 5 && !m_engine.running());
}

void TOscilloscope::CustRateClick()
{
    TSMP dialog(m_engine.customRate, this);
    dialog.exec();
    m_engine.customRate = dialog.rate();
    if (m_sampleRate->currentIndex() == 5)
        m_engine.decimation = qMax<quint16>(1, m_engine.customRate);
}

void TOscilloscope::TriggerchannelChange(int index)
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

void TOscilloscope::EdgeChange(int index)
{
    m_engine.fallingEdge = index == 1;
}

void TOscilloscope::TRIGGERLEVExit()
{
    // Text that is not a number keeps the last good level.
    parseReal(m_triggerLevel->text().left(10), &m_triggerLevelValue);
    m_triggerLevel->setText(twoDecimals(m_triggerLevelValue));
    if (m_engine.running())
        m_engine.triggerLevel = m_triggerLevelValue;
}

void TOscilloscope::DigitalOperator1Click()
{
    linkArbiter().requestKeypad(m_engine.running(), m_engine.keypadRequest);
}

void TOscilloscope::DemoModeClick()
{
    if (appState().Online || m_engine.running() || m_demo)
        return;
    if (!m_rows[0].signal->count())
        return;
    m_rows[0].signal->setCurrentIndex(qMin(2, m_rows[0].signal->count() - 1));
    for (int k = 0; k < kTrendChannels; ++k)
        m_chart->setTraceVisible(k, k == 0);
    m_chart->setTraceName(0, QStringLiteral("Output Freq. (Simulation)"));
    leavePlayback();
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

void TOscilloscope::DemoTimerTimer()
{
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    TrendValue v;
    v.value = m_demoValue;
    v.spanMax = 60;
    v.decimals = 2;
    const double plotted = m_realValues->isChecked() ? v.value : TrendPercent(v.value, 60, 0);
    m_chart->append(0, now, plotted);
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

void TOscilloscope::stopDemo()
{
    if (!m_demo)
        return;
    m_demoTimer->stop();
    m_demo = false;
}

void TOscilloscope::ElapsedtimeTimer()
{
    if (!m_engine.running())
        return;
    ++m_elapsedSeconds;
    const int h = m_elapsedSeconds / 3600;
    const int m = m_elapsedSeconds / 60 % 60;
    const int s = m_elapsedSeconds % 60;
    m_elapsed->setText(QStringLiteral("%1:%2.%3")
                           .arg(h, 2, 10, QLatin1Char('0'))
                           .arg(m, 2, 10, QLatin1Char('0'))
                           .arg(s, 2, 10, QLatin1Char('0')));
}

void TOscilloscope::CloseBClick()
{
    reject();
}

void TOscilloscope::reject()
{
    if (m_engine.running()) {
        // The loop still runs inside Start: close once it has unwound.
        afterLoop([this] { reject(); });
        return;
    }
    stopDemo();
    m_elapsedTimer->stop();
    linkArbiter().setRecorderRunning(false);
    linkArbiter().closeKeypad();
    if (m_recorder.recordingOn)
        TrendCloseWithRecorderOn(m_recorder);
    TrendRecorderOff(m_recorder);
    storeSettings();
    QDialog::reject();
}

void TOscilloscope::closeEvent(QCloseEvent *event)
{
    if (m_engine.running()) {
        event->ignore();
        afterLoop([this] { reject(); });
        return;
    }
    QDialog::closeEvent(event);
}
