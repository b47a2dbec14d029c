/*
 * Builds the chart, the Display, Axis and Tracing pages and the bottom status row of the trend
 * window, and keeps the chart in step with those controls. The build methods must run before
 * applySettings, storeSettings or any handler, since these use the widget pointers the build
 * methods create. The panel shares the engine, the channel table and the playback state with the
 * window. A running engine blocks grid changes and cursor clicks, the channel table supplies
 * widths, colours and scaling for the read-outs, and the live X range is written back into the
 * playback state. Several handlers touch the chart only once m_shownOnce is set, whereas
 * applySettings drives the chart directly.
 */
#include "TrendChartPanel.h"

#include "SignalColourDialog.h"
#include "TrendChannelTable.h"
#include "base/ui/WindowCommand.h"
#include "params/ParameterDatabase.h"
#include "trend/TrendEngine.h"
#include "trend/TrendTimeBase.h"
#include "widgets/ColourSwatch.h"
#include "widgets/Knob.h"
#include "widgets/Lamp.h"
#include "widgets/StripChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QStringList kGridItems = {"Solid", "Dash", "Dots", "Dot Dash Dot", "Dash Dot Dot", "None"};

// Gives the chart's tooltip for each mode, as set by showClock; any other value gives an empty
// hint.
QString modeHint(ChartMode mode)
{
    switch (mode) {
    case ChartMode::Plot:
        return QStringLiteral("DRAW MODE: Click here to activate the measurement cursor");
    case ChartMode::Zoom:
        return QStringLiteral("ZOOM MODE: Hold right mouse button down to draw zoom box");
    case ChartMode::Cursor:
        return QStringLiteral("CURSOR MODE: Click right mouse button to hide cursor");
    case ChartMode::Pan:
        return QStringLiteral("Hold left mouse button down to scroll");
    }
    return QString();
}
} // namespace

TrendChartPanel::TrendChartPanel(TrendEngine &engine, TrendChannelTable &channels, TrendPlaybackState &playback,
                                 QWidget *window)
    : QObject(window), m_engine(engine), m_channels(channels), m_playback(playback), m_window(window)
{
    m_chart = new StripChart(window);
    m_chart->setObjectName(QStringLiteral("OSC1"));
    m_chart->setXTitle(QStringLiteral("Time"));
    m_chart->setYTitle(QStringLiteral("Amplitude (%)"));
    // The chart starts on the positive-only range, 0 to 120, which is the range applyYRange sets
    // for Y range index 0.
    m_chart->setYRange(0, 120);
    m_chart->setXTickCount(6);
    m_chart->setYTickCount(7);
    m_chart->setYDecimals(2);
    m_chart->setPlotBackground(Qt::white);
    m_chart->setGridColor(QColor(0xc0, 0xc0, 0xc0));
    m_chart->setLegendWidth(150);
    m_chart->setCursorColor(Qt::black);
    m_chart->setMinimumHeight(220);
    for (int k = 0; k < kTrendChannels; ++k) {
        m_chart->setTraceName(k, QStringLiteral("-"));
        // Traces start at width 2 until LineWidthChange runs for a channel.
        m_chart->setTraceWidth(k, 2);
        m_chart->setTraceColor(k, TrendColour(kTrendDefaultColours[std::size_t(k)]));
    }
    connect(m_chart, &StripChart::pressed, this, &TrendChartPanel::OSC1MouseDown);
    connect(m_chart, &StripChart::cursorMoved, this, &TrendChartPanel::refreshCursorReadout);
    connect(&m_channels, &TrendChannelTable::widthChanged, this, &TrendChartPanel::LineWidthChange);
    // Colour picks in the channel table reach the chart trace directly, with the channel number
    // and colour as emitted.
    connect(&m_channels, &TrendChannelTable::colourChanged, m_chart, &StripChart::setTraceColor);
}

QWidget *TrendChartPanel::buildBottomPanel(QLabel *counter)
{
    auto *panel = new QWidget(m_window);
    panel->setObjectName(QStringLiteral("BottomPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    // Adds an optional caption label and then the named value label along the row; an empty
    // caption adds only the value label.
    auto label = [this, row](const char *name, const QString &caption, const QString &text) {
        if (!caption.isEmpty())
            row->addWidget(new QLabel(caption, m_window));
        auto *l = new QLabel(text, m_window);
        l->setObjectName(QString::fromLatin1(name));
        row->addWidget(l);
        return l;
    };
    m_recordLed = new Lamp(QColor(0xdc, 0x26, 0x26), m_window);
    m_recordLed->setObjectName(QStringLiteral("RECORDLED"));
    m_recordLed->setText(QStringLiteral("Recording"));
    m_triggerLed = new Lamp(QColor(0x22, 0xc5, 0x5e), m_window);
    m_triggerLed->setObjectName(QStringLiteral("TRGLED"));
    m_triggerLed->setText(QStringLiteral("Triggering"));
    // Each lamp is fixed at its size hint, so the row's stretch never resizes it.
    for (Lamp *lamp : {m_recordLed, m_triggerLed}) {
        lamp->setFixedSize(lamp->sizeHint());
        row->addWidget(lamp);
    }
    row->addSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("Recorder Sample#"), m_window));
    row->addWidget(counter);
    m_elapsed = label("Timelabel", QStringLiteral("Elapsed:"), QStringLiteral("00:00.00"));
    m_dateDisplay = label("Datedisplay", QStringLiteral("Date:"), QStringLiteral("-"));
    m_timeDisplay = label("Timedisplay", QStringLiteral("Time:"), QStringLiteral("-"));
    row->addStretch(1);
    m_logLine = label("LogLine", QString(), QString());
    row->addWidget(new QLabel(QStringLiteral("Time Span"), m_window));
    m_knob = new Knob(m_window);
    m_knob->setObjectName(QStringLiteral("PKNOB"));
    m_knob->setToolTip(QStringLiteral("Time Span"));
    // The knob value is the percentage of the chosen time base that the chart spans.
    m_knob->setRange(1, 100);
    m_knob->setFixedSize(52, 52);
    row->addWidget(m_knob);
    auto *base = new QVBoxLayout;
    m_timeBase = new QComboBox(m_window);
    m_timeBase->setObjectName(QStringLiteral("TimeBase"));
    m_timeBase->addItems(TrendTimeBaseItems());
    // The list is chosen with the mouse: the window's filter drops typed keys.
    m_timeBase->installEventFilter(m_window);
    m_timeBaseLabel = new QLabel(m_window);
    m_timeBaseLabel->setObjectName(QStringLiteral("Timebase_label"));
    m_timeBaseLabel->setAlignment(Qt::AlignCenter);
    base->addWidget(m_timeBase);
    base->addWidget(m_timeBaseLabel);
    row->addLayout(base);
    // Either control recomputes the span and the label from the current pair.
    connect(m_timeBase, &QComboBox::currentIndexChanged, this, &TrendChartPanel::TIMEBASEChange);
    connect(m_knob, &Knob::valueChanged, this, &TrendChartPanel::TIMEBASEChange);
    return panel;
}

QWidget *TrendChartPanel::buildDisplayPage()
{
    auto *page = new QWidget(m_window);
    auto *grid = new QGridLayout(page);
    m_realValues = new QCheckBox(QStringLiteral("Show real values"), page);
    m_realValues->setObjectName(QStringLiteral("RealVal"));
    m_realValues->setToolTip(QStringLiteral("Show real values when checked, show percentage(s) when unchecked."));
    m_legend = new QCheckBox(QStringLiteral("Show legend"), page);
    m_legend->setObjectName(QStringLiteral("Showlegend1"));
    m_ampm = new QCheckBox(QStringLiteral("12 Hr am/pm X-axis"), page);
    m_ampm->setObjectName(QStringLiteral("AMPM"));
    auto *colours = new QPushButton(QStringLiteral("Signal colors"), page);
    colours->setObjectName(QStringLiteral("SignalColors"));
    m_grid = new QComboBox(page);
    m_grid->setObjectName(QStringLiteral("GridSelect"));
    m_grid->addItems(kGridItems);
    auto *note = new QLabel(QStringLiteral("Note: Grid can only be changed when the trend recorder is not running, "
                                           "changes will show at next start."),
                            page);
    note->setWordWrap(true);
    grid->addWidget(m_realValues, 0, 0);
    grid->addWidget(m_legend, 1, 0);
    grid->addWidget(m_ampm, 2, 0);
    grid->addWidget(colours, 3, 0);
    grid->addWidget(m_channels.buildWidthBox(page), 0, 1, 4, 1);
    auto *gridBox = new QGroupBox(QStringLiteral("Grid"), page);
    auto *gridLayout = new QVBoxLayout(gridBox);
    gridLayout->addWidget(m_grid);
    gridLayout->addWidget(note);
    grid->addWidget(gridBox, 0, 2, 4, 1);
    grid->setColumnStretch(2, 1);
    connect(m_realValues, &QCheckBox::toggled, this, [this](bool on) { m_engine.showRealValues = on; });
    connect(m_legend, &QCheckBox::toggled, this, &TrendChartPanel::Showlegend1Click);
    connect(m_ampm, &QCheckBox::toggled, this, &TrendChartPanel::AMPMClick);
    // The colour dialog for all channels belongs to the channel table, which writes and announces
    // each changed colour.
    connect(colours, &QPushButton::clicked, &m_channels, &TrendChannelTable::SelectColorsClick);
    connect(m_grid, &QComboBox::currentIndexChanged, this, &TrendChartPanel::GridSelectChange);
    return page;
}

QWidget *TrendChartPanel::buildAxisPage()
{
    auto *page = new QWidget(m_window);
    auto *grid = new QGridLayout(page);
    m_autoScale = new QCheckBox(QStringLiteral("Automatic Scaling"), page);
    m_autoScale->setObjectName(QStringLiteral("AutoScaleCheckBox"));
    m_maxAdjust = new QCheckBox(QStringLiteral("Maximum Adjust Enabled"), page);
    m_maxAdjust->setObjectName(QStringLiteral("MaxScaleAdjust"));
    m_maxAdjust->setChecked(true);
    m_minAdjust = new QCheckBox(QStringLiteral("Minimum Adjust Enabled"), page);
    m_minAdjust->setObjectName(QStringLiteral("MinScaleAdjust"));
    m_minAdjust->setChecked(true);
    m_yRange = new QComboBox(page);
    m_yRange->setObjectName(QStringLiteral("YAXISRANGING"));
    m_yRange->addItems({"Positive only (0 - 120%)", "Pos/Neg (-120% to 120%)"});
    grid->addWidget(m_autoScale, 0, 0);
    grid->addWidget(m_maxAdjust, 1, 0);
    grid->addWidget(m_minAdjust, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Y-Axis ranging:"), page), 0, 1);
    grid->addWidget(m_yRange, 0, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);
    for (QCheckBox *box : {m_autoScale, m_maxAdjust, m_minAdjust})
        connect(box, &QCheckBox::toggled, this, &TrendChartPanel::AutoScaleChange);
    connect(m_yRange, &QComboBox::currentIndexChanged, this, &TrendChartPanel::YAXISRANGINGChange);
    return page;
}

QWidget *TrendChartPanel::buildTracingPage()
{
    auto *page = new QWidget(m_window);
    auto *grid = new QGridLayout(page);
    m_cursorChannelBox = new QComboBox(page);
    m_cursorChannelBox->setObjectName(QStringLiteral("TimeSelect"));
    // Entry i is channel i + 1, and TimeSelectChange stores the index as the cursor channel.
    m_cursorChannelBox->addItems({"1", "2", "3", "4", "5", "6"});
    m_cursorSwatch = new ColourSwatch(Qt::black, page);
    m_cursorSwatch->setObjectName(QStringLiteral("CSRCLR"));
    m_cursorSwatch->setToolTip(QStringLiteral("Click here to change cursor color"));
    grid->addWidget(new QLabel(QStringLiteral("Cursor Signal:"), page), 0, 0);
    grid->addWidget(m_cursorChannelBox, 0, 1);
    grid->addWidget(m_cursorSwatch, 0, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(1, 1);
    connect(m_cursorChannelBox, &QComboBox::currentIndexChanged, this, &TrendChartPanel::TimeSelectChange);
    connect(m_cursorSwatch, &ColourSwatch::pressed, this, &TrendChartPanel::CSRCLRClick);
    return page;
}

// ---- Settings ---------------------------------------------------------------

void TrendChartPanel::applySettings(const TrendSettings &s)
{
    m_legend->setChecked(s.legend);
    // The chart is also set directly here, because the box's handler acts only once m_shownOnce is
    // set, and toggled is not emitted when the state does not change.
    m_chart->setLegendVisible(s.legend);
    m_ampm->setChecked(s.ampm);
    applyTimeFormat();
    // Setting the index also runs GridSelectChange, which does nothing while the engine runs; the
    // next line sets the style regardless.
    m_grid->setCurrentIndex(s.grid);
    m_chart->setGridStyle(GridStyle(s.grid));
    m_yRange->setCurrentIndex(s.yScale);
    {
        // Signals are blocked while both controls are set, so TIMEBASEChange runs only once,
        // below, on the final pair, never on a new index paired with the old knob.
        const QSignalBlocker a(m_timeBase), b(m_knob);
        m_timeBase->setCurrentIndex(s.timeBase);
        m_knob->setValue(s.knob);
    }
    TIMEBASEChange();
    m_autoScale->setChecked(s.autoY);
    m_maxAdjust->setChecked(s.maxY);
    m_minAdjust->setChecked(s.minY);
    // This is called explicitly because setChecked emits toggled only on a change.
    AutoScaleChange();
    m_realValues->setChecked(s.realValues);
    m_engine.showRealValues = s.realValues;
    // The Y title is chosen only here: "Actual Values" with real values, "%" otherwise.
    m_chart->setYTitle(s.realValues ? QStringLiteral("Actual Values") : QStringLiteral("%"));
    applyYRange();
}

void TrendChartPanel::storeSettings(TrendSettings &s) const
{
    s.legend = m_legend->isChecked();
    s.ampm = m_ampm->isChecked();
    s.grid = m_grid->currentIndex();
    s.yScale = m_yRange->currentIndex();
    s.timeBase = m_timeBase->currentIndex();
    s.knob = m_knob->value();
    s.autoY = m_autoScale->isChecked();
    s.maxY = m_maxAdjust->isChecked();
    s.minY = m_minAdjust->isChecked();
    s.realValues = m_realValues->isChecked();
}

// ---- Time base and axes -----------------------------------------------------

void TrendChartPanel::prepareChart()
{
    // The X range is in milliseconds since the epoch, so the span in days is scaled by
    // kTrendMsPerDay; a 10 s span comes to about 10000 ms.
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    m_chart->setMode(ChartMode::Plot);
    m_chart->setXAxis(ChartXAxis::Time);
    m_chart->setXRange(now, now + m_timeSpan * kTrendMsPerDay);
    // The range is read back from the chart, so liveMin and liveMax match what the chart took.
    m_playback.liveMin = m_chart->xMinimum();
    m_playback.liveMax = m_chart->xMaximum();
    applyYRange();
}

void TrendChartPanel::TIMEBASEChange()
{
    const int index = m_timeBase->currentIndex();
    const int knob = m_knob->value();
    // The label and span are updated even before m_shownOnce is set; only the chart range waits
    // for it.
    m_timeSpan = TrendTimeSpanDays(index, knob);
    m_timeBaseLabel->setText(TrendTimeBaseLabel(index, knob));
    if (!m_shownOnce)
        return;
    // With a recording loaded for playback, the span is laid from the live start kept in the
    // playback state, not from the view's current minimum.
    const double start = m_playback.playbackLoaded ? m_playback.liveMin : m_chart->xMinimum();
    m_chart->setXAxis(ChartXAxis::Time);
    m_chart->setXRange(start, start + m_timeSpan * kTrendMsPerDay);
    m_playback.liveMin = m_chart->xMinimum();
    m_playback.liveMax = m_chart->xMaximum();
}

void TrendChartPanel::applyYRange()
{
    // With real values shown the Y range is left as it is. Otherwise index 1 gives -120 to 120 and
    // index 0 gives 0 to 120.
    if (!m_realValues->isChecked())
        m_chart->setYRange(m_yRange->currentIndex() == 1 ? -120 : 0, 120);
}

void TrendChartPanel::applyTimeFormat()
{
    // Both forms keep milliseconds on the X-axis labels; the 12-hour form adds the am/pm marker.
    m_chart->setTimeFormat(m_ampm->isChecked() ? QStringLiteral("hh:mm:ss.zzz ap") : QStringLiteral("hh:mm:ss.zzz"));
}

void TrendChartPanel::YAXISRANGINGChange(int index)
{
    if (m_shownOnce)
        m_chart->setYRange(index == 1 ? -120 : 0, 120);
}

void TrendChartPanel::AutoScaleChange()
{
    m_chart->setYAutoScale(m_autoScale->isChecked(), m_maxAdjust->isChecked(), m_minAdjust->isChecked());
}

void TrendChartPanel::ShowRealValuesClick()
{
    // Uses click() so that toggled fires and the engine flag follows, just as for the user's own
    // click.
    m_realValues->click();
}

void TrendChartPanel::LegendClick()
{
    // toggle() emits toggled, which runs Showlegend1Click.
    m_legend->toggle();
}

void TrendChartPanel::Showlegend1Click()
{
    if (m_shownOnce)
        m_chart->setLegendVisible(m_legend->isChecked());
}

void TrendChartPanel::AMPMClick()
{
    if (m_shownOnce)
        applyTimeFormat();
}

void TrendChartPanel::GridSelectChange(int index)
{
    // As the page's note tells the user, the chart keeps its grid while the engine runs. The index
    // is bounded to the six styles, 5 being none.
    if (!m_engine.running())
        m_chart->setGridStyle(GridStyle(qBound(0, index, 5)));
}

void TrendChartPanel::GridStyleClick()
{
    // Cycles through the six styles, going from None (5) back to Solid (0); the index change then
    // runs GridSelectChange.
    m_grid->setCurrentIndex((m_grid->currentIndex() + 1) % int(kGridItems.size()));
}

void TrendChartPanel::LineWidthChange(int channel)
{
    // Width box index i gives 2i + 2, so Quadruple (3) gives 8, and an unset box (-1) counts as
    // Single.
    m_chart->setTraceWidth(channel, TrendLineWidth(qMax(0, m_channels.row(channel).width->currentIndex())));
}

void TrendChartPanel::CSRCLRClick()
{
    // Cancelling keeps the cursor colour.
    const QColor c = ChooseTrendColour(m_cursorSwatch->color(), m_window);
    if (!c.isValid())
        return;
    m_cursorSwatch->setColor(c);
    m_chart->setCursorColor(c);
}

// ---- Modes and the cursor ---------------------------------------------------

void TrendChartPanel::setMode(ChartMode mode)
{
    m_chart->setMode(mode);
}

void TrendChartPanel::OSC1MouseDown(Qt::MouseButton button)
{
    const ChartMode mode = m_chart->mode();
    // Clicks switch modes only with the engine stopped, and are ignored here in zoom or pan mode.
    if (mode == ChartMode::Zoom || mode == ChartMode::Pan || m_engine.running())
        return;
    // A left click turns on the measurement cursor and a right click returns to plot mode, as the
    // mode hints tell the user.
    if (button == Qt::LeftButton)
        m_chart->setMode(ChartMode::Cursor);
    else if (button == Qt::RightButton)
        m_chart->setMode(ChartMode::Plot);
}

void TrendChartPanel::TimeSelectChange(int index)
{
    // Bounded to the six channels, so an index of -1 from an empty box selects channel 1.
    m_cursorChannel = qBound(0, index, kTrendChannels - 1);
    if (m_chart->mode() == ChartMode::Cursor)
        refreshCursorReadout();
}

void TrendChartPanel::refreshCursorReadout()
{
    const ParameterDatabase &db = parameterDatabase();
    // The cursor reads where the cursor channel has its nearest sample.
    double at = m_chart->cursorX();
    // Snapping makes every channel read at the same time. With the cursor at x = 1000 and the
    // cursor channel's sample at 998, every channel is read at 998.
    if (const auto ref = m_chart->sampleAt(m_cursorChannel, at))
        at = ref->x;
    TrendReadoutBases bases;
    bases.ratedCurrent = db.constants.OutputCurrentMax;
    bases.ratedVoltage = db.constants.MotorRatedVoltage;
    const QList<int> &list = m_engine.signalList();
    for (int k = 0; k < kTrendChannels; ++k) {
        TrendChannelTable::Row &r = m_channels.row(k);
        const int position = r.signal->currentIndex();
        const auto sample = m_chart->sampleAt(k, at);
        // A hidden trace, position 0 (no signal), a position past the engine's signal list, or no
        // sample at that time each show the cursor-off text.
        if (!r.shown->isChecked() || position <= 0 || position >= list.size() || !sample) {
            r.readout->setText(TrendCursorOffText(k + 1));
            continue;
        }
        // The engine's list maps the combo position to a row of the parameter database's signal
        // table.
        const ParameterRecord &s = db.SignalTable[std::size_t(list.at(position))];
        // Only the frequency base is taken per channel; the current and voltage bases come from
        // the database constants.
        bases.frequencyBase = m_engine.channels[std::size_t(k)].bases.frequencyBase;
        // The span the live loop plotted with is used when the row has one; otherwise the span is
        // derived from the signal's edit type, limits and the bases.
        const TrendSpan span = r.liveSpan ? *r.liveSpan : TrendReadoutSpan(s.editType, s.maximum, s.minimum, bases);
        // The row's custom levels go in maximum first, together with the state of its scaling box.
        const double value = TrendCursorValue(sample->y, m_realValues->isChecked(), span, r.scaleActive->isChecked(),
                                              TrendSpan{r.maximumValue, r.minimumValue});
        r.readout->setText(TrendCursorText(k + 1, value, s.editType, s.rangeStep, s.unit));
    }
}

void TrendChartPanel::ChannelBoxClick(int channel)
{
    // update() repaints at once, and in cursor mode the read-outs are recomputed, so a hidden
    // trace shows the cursor-off text.
    m_chart->setTraceVisible(channel, m_channels.row(channel).shown->isChecked());
    m_chart->update();
    if (m_chart->mode() == ChartMode::Cursor)
        refreshCursorReadout();
}

// ---- View clock -------------------------------------------------------------

void TrendChartPanel::showClock(bool triggerArmed, int triggerChannel, bool recording)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Each call refreshes the time and date, using the 12- or 24-hour form chosen by the AM/PM
    // box.
    m_timeDisplay->setText(
        now.toString(m_ampm->isChecked() ? QStringLiteral("hh:mm:ss ap") : QStringLiteral("hh:mm:ss")));
    m_dateDisplay->setText(now.toString(QStringLiteral("MM/dd/yyyy")));
    const ChartMode mode = m_chart->mode();
    m_chart->setToolTip(modeHint(mode));
    // The four mode commands mirror the chart's mode, so only the current mode's command is
    // checked.
    FindWindowCommand(m_window, QStringLiteral("NormalModeOn1"))->setChecked(mode == ChartMode::Plot);
    FindWindowCommand(m_window, QStringLiteral("CursorModeOn1"))->setChecked(mode == ChartMode::Cursor);
    FindWindowCommand(m_window, QStringLiteral("ZoomModeOn1"))->setChecked(mode == ChartMode::Zoom);
    FindWindowCommand(m_window, QStringLiteral("ScrollModeOn1"))->setChecked(mode == ChartMode::Pan);

    // Every call flips the blink phase, so the lamps lit here are on for one call and off for the
    // next.
    m_blinkPhase = !m_blinkPhase;
    m_triggerLed->setOn(triggerArmed && m_blinkPhase);
    for (int k = 0; k < kTrendChannels; ++k)
        m_channels.row(k).swatch->setOutlineVisible(!(triggerArmed && !m_blinkPhase && triggerChannel == k + 1));
    // The recording lamp blinks in the same phase as the trigger lamp.
    m_recordLed->setOn(recording && m_blinkPhase);
}
