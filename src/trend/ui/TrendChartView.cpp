// The trend recorder's chart view: the display, axis and tracing pages, the
// time base, the chart modes with their hints, the cursor read-out, colours,
// widths, grid and legend, the view clock, the node lists and the settings
// the window keeps between runs.

#include "SignalColourDialog.h"
#include "TrendLoadingWindow.h"
#include "TrendSampleDialog.h"
#include "TrendWindow.h"

#include "base/AppState.h"
#include "base/Prompter.h"
#include "base/SettingsStore.h"
#include "base/ui/BarLayout.h"
#include "base/ui/Help.h"
#include "base/ui/WindowCommand.h"
#include "comm/NetworkScan.h"
#include "live/SignalList.h"
#include "params/ParameterDatabase.h"
#include "trend/TrendTimeBase.h"
#include "widgets/ColourSwatch.h"
#include "widgets/Knob.h"
#include "widgets/Lamp.h"
#include "widgets/StripChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
const QStringList kWidthItems = {"Single (1X)", "Double (2X)", "Triple (3X)", "Quadruple (4X)"};
const QStringList kGridItems = {"Solid", "Dash", "Dots", "Dot Dash Dot", "Dash Dot Dot", "None"};
const char *const kLevelWarning = "Minimum level exceeds maximum level!";
constexpr double kLevelLimit = 2000;

bool parseLevel(const QString &text, double *value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(v))
        *value = v;
    return ok && std::isfinite(v);
}

QString levelText(double v)
{
    return QLocale::c().toString(v, 'f', 2);
}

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

void TrendWindow::buildViewCommands()
{
    auto add = [this](const char *name, const QString &text, const char *iconName, auto slot) {
        return AddWindowCommand(this, name, text, iconName, slot);
    };
    add("METAFILE", QStringLiteral("&Enhanced Metafile (*.WMF)"), "", &TrendWindow::METAFILEClick);
    add("BITMAP", QStringLiteral("Bitmap (*.BMP)"), "", &TrendWindow::BITMAPClick);
    add("JPEG", QStringLiteral("JPEG File (*.JPG)"), "", &TrendWindow::JPEGClick);
    add("SVG", QStringLiteral("SVG Drawing (*.SVG)"), "", &TrendWindow::SVGClick);
    add("PNG", QStringLiteral("PNG Image (*.PNG)"), "", &TrendWindow::PNGClick);
    add("CopytoClipboard1", QStringLiteral("Copy to clipboard"), "", &TrendWindow::CopytoClipboard1Click);
    add("PrintBtn", QStringLiteral("Print"), "log-print", &TrendWindow::PrintBtnClick);
    add("SetupPrinter1", QStringLiteral("Printer configuration"), "", &TrendWindow::SetupPrinter1Click);
    add("SignalScaling", QStringLiteral("Set scaling"), "", [this] { m_pages->setCurrentIndex(1); });
    add("LineWidth", QStringLiteral("Change line width"), "", [this] { m_pages->setCurrentIndex(3); });
    add("YAxisRange", QStringLiteral("Set Y-Axis range"), "", [this] { m_pages->setCurrentIndex(4); });
    add("SelectColors", QStringLiteral("Change colors"), "", &TrendWindow::SelectColorsClick);
    add("GridStyle", QStringLiteral("Change grid style"), "", &TrendWindow::GridStyleClick);
    add("Legend", QStringLiteral("Legend On/Off"), "", &TrendWindow::LegendClick);
    add("ShowRealValues", QStringLiteral("Show real values"), "", &TrendWindow::ShowRealValuesClick);
    add("NormalModeOn1", QStringLiteral("Normal mode"), "", &TrendWindow::NormalModeOn1Click);
    add("CursorModeOn1", QStringLiteral("Cursor mode"), "", &TrendWindow::CursorModeOn1Click);
    add("ZoomModeOn1", QStringLiteral("Zoom mode"), "", &TrendWindow::ZoomModeOn1Click);
    add("ScrollModeOn1", QStringLiteral("Scroll mode"), "", &TrendWindow::ScrollModeOn1Click);
    add("ScanNetw", QStringLiteral("Scan network "), "scan", &TrendWindow::ScanNetwClick);
    add("SHOWNW", QStringLiteral("Show network"), "network", &TrendWindow::SHOWNWClick);
    add("HELP", QStringLiteral("Help"), "help", &TrendWindow::HELPClick);
    for (const char *n : {"NormalModeOn1", "CursorModeOn1", "ZoomModeOn1", "ScrollModeOn1"})
        command(QString::fromLatin1(n))->setCheckable(true);
    command(QStringLiteral("NormalModeOn1"))->setChecked(true);
}

void TrendWindow::buildMenus()
{
    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MenuBar"));
    auto fill = [this](QMenu *menu, const QStringList &names) {
        for (const QString &n : names) {
            if (n.isEmpty())
                menu->addSeparator();
            else
                menu->addAction(command(n));
        }
    };
    QMenu *trending = menuBar->addMenu(QStringLiteral("&Trending"));
    fill(trending, {"StartB", "StopB", "ClearB", "", "CustRate", ""});
    QMenu *exportMenu = trending->addMenu(QStringLiteral("Export trend"));
    exportMenu->setObjectName(QStringLiteral("ExportTrend"));
    exportMenu->menuAction()->setObjectName(QStringLiteral("ExportTrendMenu"));
    fill(exportMenu, {"METAFILE", "BITMAP", "JPEG", "", "SVG", "PNG"});
    fill(trending, {"CopytoClipboard1", "", "PrintBtn", "SetupPrinter1", "", "CloseB"});
    fill(menuBar->addMenu(QStringLiteral("&Recorder")), {"Recording", "Turn_record_off", "SaveRecord"});
    // Playback navigation joins "Open" here.
    QMenu *playback = menuBar->addMenu(QStringLiteral("&Playback"));
    playback->setObjectName(QStringLiteral("PlaybackMenu"));
    fill(playback, {"Playback"});
    fill(menuBar->addMenu(QStringLiteral("Triggering")), {"Trigger1"});
    fill(menuBar->addMenu(QStringLiteral("&Signals")),
         {"SignalScaling", "LineWidth", "YAxisRange", "SelectColors", "", "ShowRealValues"});
    fill(menuBar->addMenu(QStringLiteral("&Control")), {"DigitalOperator1", "DemoMode"});
    fill(menuBar->addMenu(QStringLiteral("&View")),
         {"NormalModeOn1", "CursorModeOn1", "ZoomModeOn1", "ScrollModeOn1", "", "Legend"});
    fill(menuBar->addMenu(QStringLiteral("Grid")), {"GridStyle"});
    fill(menuBar->addMenu(QStringLiteral("Network")), {"ScanNetw", "SHOWNW"});
    fill(menuBar->addMenu(QStringLiteral("&Help")), {"HELP"});

    auto bar = [this](const char *name, const QString &title, const QStringList &names) {
        auto *b = new QToolBar(title, m_bars);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIconSize(QSize(18, 18));
        for (const QString &n : names) {
            if (n.isEmpty())
                b->addSeparator();
            else
                b->addAction(command(n));
        }
        m_bars->addToolBar(Qt::TopToolBarArea, b);
        return b;
    };
    QToolBar *scope = bar("Oscilloscope", QStringLiteral("Oscilloscope"),
                          {"StartB", "StopB", "ClearB", "", "Recording", "Turn_record_off", "SaveRecord", "Playback",
                           "", "PrintBtn", "DigitalOperator1", "HELP", "CloseB"});
    scope->addSeparator();
    scope->addWidget(new QLabel(QStringLiteral("Sample Rate "), scope));
    scope->addWidget(m_sampleRate);
    QToolBar *signalsBar = bar("Signals", QStringLiteral("Signals"),
                               {"NormalModeOn1", "CursorModeOn1", "ZoomModeOn1", "ScrollModeOn1", "", "Legend",
                                "ShowRealValues", "GridStyle", "SelectColors"});
    signalsBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_bars->insertToolBarBreak(signalsBar);
}

QWidget *TrendWindow::buildBottomPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("BottomPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto label = [this, row](const char *name, const QString &caption, const QString &text) {
        if (!caption.isEmpty())
            row->addWidget(new QLabel(caption, this));
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        row->addWidget(l);
        return l;
    };
    m_recordLed = new Lamp(QColor(0xdc, 0x26, 0x26), this);
    m_recordLed->setObjectName(QStringLiteral("RECORDLED"));
    m_recordLed->setText(QStringLiteral("Recording"));
    m_triggerLed = new Lamp(QColor(0x22, 0xc5, 0x5e), this);
    m_triggerLed->setObjectName(QStringLiteral("TRGLED"));
    m_triggerLed->setText(QStringLiteral("Triggering"));
    for (Lamp *lamp : {m_recordLed, m_triggerLed}) {
        lamp->setFixedSize(lamp->sizeHint());
        row->addWidget(lamp);
    }
    row->addSpacing(8);
    m_counter = label("POSREADOUT", QStringLiteral("Recorder Sample#"), QStringLiteral("000000"));
    m_counter->setToolTip(QStringLiteral("Samples recorded, Active sample"));
    m_elapsed = label("Timelabel", QStringLiteral("Elapsed:"), QStringLiteral("00:00.00"));
    m_dateDisplay = label("Datedisplay", QStringLiteral("Date:"), QStringLiteral("-"));
    m_timeDisplay = label("Timedisplay", QStringLiteral("Time:"), QStringLiteral("-"));
    row->addStretch(1);
    m_logLine = label("LogLine", QString(), QString());
    row->addWidget(new QLabel(QStringLiteral("Time Span"), this));
    m_knob = new Knob(this);
    m_knob->setObjectName(QStringLiteral("PKNOB"));
    m_knob->setToolTip(QStringLiteral("Time Span"));
    m_knob->setRange(1, 100);
    m_knob->setFixedSize(52, 52);
    row->addWidget(m_knob);
    auto *base = new QVBoxLayout;
    m_timeBase = new QComboBox(this);
    m_timeBase->setObjectName(QStringLiteral("TimeBase"));
    m_timeBase->addItems(TrendTimeBaseItems());
    // The list is chosen with the mouse: typed keys are ignored.
    m_timeBase->installEventFilter(this);
    m_timeBaseLabel = new QLabel(this);
    m_timeBaseLabel->setObjectName(QStringLiteral("Timebase_label"));
    m_timeBaseLabel->setAlignment(Qt::AlignCenter);
    base->addWidget(m_timeBase);
    base->addWidget(m_timeBaseLabel);
    row->addLayout(base);
    connect(m_timeBase, &QComboBox::currentIndexChanged, this, &TrendWindow::TIMEBASEChange);
    connect(m_knob, &Knob::valueChanged, this, &TrendWindow::TIMEBASEChange);
    return panel;
}

QWidget *TrendWindow::buildDisplayPage()
{
    auto *page = new QWidget(this);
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
    auto *widths = new QGroupBox(QStringLiteral("Signal Width"), page);
    auto *widthGrid = new QGridLayout(widths);
    for (int k = 0; k < kTrendChannels; ++k) {
        Row &r = m_rows[std::size_t(k)];
        r.width = new QComboBox(widths);
        r.width->setObjectName(QStringLiteral("W%1").arg(k + 1));
        r.width->addItems(kWidthItems);
        r.width->setCurrentIndex(1);
        widthGrid->addWidget(new QLabel(QStringLiteral("%1:").arg(k + 1), widths), k % 3, (k / 3) * 2);
        widthGrid->addWidget(r.width, k % 3, (k / 3) * 2 + 1);
        connect(r.width, &QComboBox::currentIndexChanged, this, [this, k] { LineWidthChange(k); });
    }
    grid->addWidget(widths, 0, 1, 4, 1);
    auto *gridBox = new QGroupBox(QStringLiteral("Grid"), page);
    auto *gridLayout = new QVBoxLayout(gridBox);
    gridLayout->addWidget(m_grid);
    gridLayout->addWidget(note);
    grid->addWidget(gridBox, 0, 2, 4, 1);
    grid->setColumnStretch(2, 1);
    connect(m_realValues, &QCheckBox::toggled, this, [this](bool on) { m_engine.showRealValues = on; });
    connect(m_realValues, &QCheckBox::clicked, this, &TrendWindow::REALVALClick);
    connect(m_legend, &QCheckBox::toggled, this, &TrendWindow::Showlegend1Click);
    connect(m_ampm, &QCheckBox::toggled, this, &TrendWindow::AMPMClick);
    connect(colours, &QPushButton::clicked, this, &TrendWindow::SelectColorsClick);
    connect(m_grid, &QComboBox::currentIndexChanged, this, &TrendWindow::GridSelectChange);
    return page;
}

QWidget *TrendWindow::buildAxisPage()
{
    auto *page = new QWidget(this);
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
        connect(box, &QCheckBox::toggled, this, &TrendWindow::AutoScaleChange);
    connect(m_yRange, &QComboBox::currentIndexChanged, this, &TrendWindow::YAXISRANGINGChange);
    return page;
}

QWidget *TrendWindow::buildTracingPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    m_cursorChannelBox = new QComboBox(page);
    m_cursorChannelBox->setObjectName(QStringLiteral("TimeSelect"));
    m_cursorChannelBox->addItems({"1", "2", "3", "4", "5", "6"});
    m_cursorSwatch = new ColourSwatch(Qt::black, page);
    m_cursorSwatch->setObjectName(QStringLiteral("CSRCLR"));
    m_cursorSwatch->setToolTip(QStringLiteral("Click here to change cursor color"));
    grid->addWidget(new QLabel(QStringLiteral("Cursor Signal:"), page), 0, 0);
    grid->addWidget(m_cursorChannelBox, 0, 1);
    grid->addWidget(m_cursorSwatch, 0, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(1, 1);
    connect(m_cursorChannelBox, &QComboBox::currentIndexChanged, this, &TrendWindow::TimeSelectChange);
    connect(m_cursorSwatch, &ColourSwatch::pressed, this, &TrendWindow::CSRCLRClick);
    return page;
}

// ---- Settings ---------------------------------------------------------------

void TrendWindow::applySettings()
{
    m_shownOnce = false;
    applyViewSettings(ReadTrendSettings());
}

void TrendWindow::applyViewSettings(const TrendSettings &s)
{
    m_legend->setChecked(s.legend);
    m_chart->setLegendVisible(s.legend);
    m_ampm->setChecked(s.ampm);
    applyTimeFormat();
    m_grid->setCurrentIndex(s.grid);
    m_chart->setGridStyle(GridStyle(s.grid));
    m_yRange->setCurrentIndex(s.yScale);
    {
        const QSignalBlocker a(m_timeBase), b(m_knob);
        m_timeBase->setCurrentIndex(s.timeBase);
        m_knob->setValue(s.knob);
    }
    TIMEBASEChange();
    m_autoScale->setChecked(s.autoY);
    m_maxAdjust->setChecked(s.maxY);
    m_minAdjust->setChecked(s.minY);
    AutoScaleChange();
    m_realValues->setChecked(s.realValues);
    m_engine.showRealValues = s.realValues;
    m_chart->setYTitle(s.realValues ? QStringLiteral("Actual Values") : QStringLiteral("%"));
    applyYRange();
    for (int k = 0; k < kTrendChannels; ++k) {
        const std::size_t i = std::size_t(k);
        Row &r = m_rows[i];
        const QColor colour = TrendColour(s.colours[i]);
        r.swatch->setColor(colour);
        m_chart->setTraceColor(k, colour);
        r.width->setCurrentIndex(s.lineWidths[i]);
        m_chart->setTraceWidth(k, TrendLineWidth(s.lineWidths[i]));
        loadSpanTexts(k, s.minimumTexts[i], s.maximumTexts[i]);
        r.scaleActive->setChecked(s.scaleActive[i]);
        r.unit->setText(s.units[i]);
    }
}

void TrendWindow::storeSettings()
{
    TrendSettings s = ReadTrendSettings();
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
    for (std::size_t i = 0; i < kTrendChannels; ++i) {
        const Row &r = m_rows[i];
        s.lineWidths[i] = r.width->currentIndex();
        // The levels taken, not a refused text still in its field.
        s.minimumTexts[i] = levelText(r.minimumValue);
        s.maximumTexts[i] = levelText(r.maximumValue);
        s.scaleActive[i] = r.scaleActive->isChecked();
        s.units[i] = r.unit->text();
    }
    WriteTrendSettings(s);
}

void TrendWindow::loadSpanTexts(int channel, const QString &minimum, const QString &maximum)
{
    Row &r = m_rows[std::size_t(channel)];
    double lo = 0, hi = 100;
    parseLevel(minimum, &lo);
    parseLevel(maximum, &hi);
    r.minimumValue = qBound(-kLevelLimit, lo, kLevelLimit);
    r.maximumValue = qBound(-kLevelLimit, hi, kLevelLimit);
    r.minimum->setText(levelText(r.minimumValue));
    r.maximum->setText(levelText(r.maximumValue));
}

void TrendWindow::saveBarLayout()
{
    SaveBarLayout(*m_bars, QString::fromLatin1(kTrendMenuPath));
}

void TrendWindow::restoreBarLayout()
{
    RestoreBarLayout(*m_bars, QString::fromLatin1(kTrendMenuPath));
}

// ---- Time base and axes -----------------------------------------------------

void TrendWindow::TIMEBASEChange()
{
    const int index = m_timeBase->currentIndex();
    const int knob = m_knob->value();
    m_timeSpan = TrendTimeSpanDays(index, knob);
    m_timeBaseLabel->setText(TrendTimeBaseLabel(index, knob));
    if (!m_shownOnce)
        return;
    const double start = m_playback.playbackLoaded ? m_playback.liveMin : m_chart->xMinimum();
    m_chart->setXAxis(ChartXAxis::Time);
    m_chart->setXRange(start, start + m_timeSpan * kTrendMsPerDay);
    m_playback.liveMin = m_chart->xMinimum();
    m_playback.liveMax = m_chart->xMaximum();
}

void TrendWindow::applyYRange()
{
    if (!m_realValues->isChecked())
        m_chart->setYRange(m_yRange->currentIndex() == 1 ? -120 : 0, 120);
}

void TrendWindow::applyTimeFormat()
{
    m_chart->setTimeFormat(m_ampm->isChecked() ? QStringLiteral("hh:mm:ss.zzz ap") : QStringLiteral("hh:mm:ss.zzz"));
}

void TrendWindow::YAXISRANGINGChange(int index)
{
    if (m_shownOnce)
        m_chart->setYRange(index == 1 ? -120 : 0, 120);
}

void TrendWindow::AutoScaleChange()
{
    m_chart->setYAutoScale(m_autoScale->isChecked(), m_maxAdjust->isChecked(), m_minAdjust->isChecked());
}

void TrendWindow::REALVALClick()
{
    m_engine.showRealValues = m_realValues->isChecked();
    if (!m_shownOnce)
        return;
    if (ShowMessage(PromptKind::Warning,
                    QStringLiteral("Switching the Y-axis readout will clear the current Trend Recorder picture!, "
                                   "Proceed?"),
                    Yes | No)
        != Yes)
        return;
    ClearBClick();
}

void TrendWindow::ShowRealValuesClick()
{
    m_realValues->click();
}

void TrendWindow::LegendClick()
{
    m_legend->toggle();
}

void TrendWindow::Showlegend1Click()
{
    if (m_shownOnce)
        m_chart->setLegendVisible(m_legend->isChecked());
}

void TrendWindow::AMPMClick()
{
    if (m_shownOnce)
        applyTimeFormat();
}

void TrendWindow::GridSelectChange(int index)
{
    if (!m_engine.running())
        m_chart->setGridStyle(GridStyle(qBound(0, index, 5)));
}

void TrendWindow::GridStyleClick()
{
    m_grid->setCurrentIndex((m_grid->currentIndex() + 1) % int(kGridItems.size()));
}

void TrendWindow::LineWidthChange(int channel)
{
    m_chart->setTraceWidth(channel, TrendLineWidth(qMax(0, m_rows[std::size_t(channel)].width->currentIndex())));
}

// ---- Colours ----------------------------------------------------------------

void TrendWindow::setChannelColour(int channel, const QColor &colour)
{
    m_rows[std::size_t(channel)].swatch->setColor(colour);
    m_chart->setTraceColor(channel, colour);
    WriteTrendColour(channel, TrendWindowsColour(colour));
}

void TrendWindow::SIGCOLORClick(int channel)
{
    const QColor c = ChooseTrendColour(m_rows[std::size_t(channel)].swatch->color(), this);
    if (c.isValid())
        setChannelColour(channel, c);
}

void TrendWindow::SelectColorsClick()
{
    std::array<QColor, kTrendChannels> now;
    for (std::size_t i = 0; i < kTrendChannels; ++i)
        now[i] = m_rows[i].swatch->color();
    SignalColourDialog dialog(now, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (int k = 0; k < kTrendChannels; ++k) {
        const QColor c = dialog.colours()[std::size_t(k)];
        if (c != now[std::size_t(k)])
            setChannelColour(k, c);
    }
}

void TrendWindow::CSRCLRClick()
{
    const QColor c = ChooseTrendColour(m_cursorSwatch->color(), this);
    if (!c.isValid())
        return;
    m_cursorSwatch->setColor(c);
    m_chart->setCursorColor(c);
}

// ---- Modes and the cursor ---------------------------------------------------

void TrendWindow::NormalModeOn1Click()
{
    m_chart->setMode(ChartMode::Plot);
    Timer1Timer();
}

void TrendWindow::CursorModeOn1Click()
{
    m_chart->setMode(ChartMode::Cursor);
    Timer1Timer();
}

void TrendWindow::ZoomModeOn1Click()
{
    m_chart->setMode(ChartMode::Zoom);
    Timer1Timer();
}

void TrendWindow::ScrollModeOn1Click()
{
    m_chart->setMode(ChartMode::Pan);
    Timer1Timer();
}

void TrendWindow::OSC1MouseDown(Qt::MouseButton button)
{
    const ChartMode mode = m_chart->mode();
    if (mode == ChartMode::Zoom || mode == ChartMode::Pan || m_engine.running())
        return;
    if (button == Qt::LeftButton)
        m_chart->setMode(ChartMode::Cursor);
    else if (button == Qt::RightButton)
        m_chart->setMode(ChartMode::Plot);
}

void TrendWindow::OSC1CursorChange()
{
    refreshCursorReadout();
}

void TrendWindow::TimeSelectChange(int index)
{
    m_cursorChannel = qBound(0, index, kTrendChannels - 1);
    if (m_chart->mode() == ChartMode::Cursor)
        refreshCursorReadout();
}

void TrendWindow::refreshCursorReadout()
{
    const ParameterDatabase &db = parameterDatabase();
    // The cursor reads where the cursor channel has its nearest sample.
    double at = m_chart->cursorX();
    if (const auto ref = m_chart->sampleAt(m_cursorChannel, at))
        at = ref->x;
    TrendReadoutBases bases;
    bases.ratedCurrent = db.constants.OutputCurrentMax;
    bases.ratedVoltage = db.constants.MotorRatedVoltage;
    const QList<int> &list = m_engine.signalList();
    for (int k = 0; k < kTrendChannels; ++k) {
        Row &r = m_rows[std::size_t(k)];
        const int position = r.signal->currentIndex();
        const auto sample = m_chart->sampleAt(k, at);
        if (!r.shown->isChecked() || position <= 0 || position >= list.size() || !sample) {
            r.readout->setText(TrendCursorOffText(k + 1));
            continue;
        }
        const ParameterRecord &s = db.SignalTable[std::size_t(list.at(position))];
        bases.frequencyBase = m_engine.channels[std::size_t(k)].bases.frequencyBase;
        const TrendSpan span = r.liveSpan ? *r.liveSpan : TrendReadoutSpan(s.editType, s.maximum, s.minimum, bases);
        const double value = TrendCursorValue(sample->y, m_realValues->isChecked(), span, r.scaleActive->isChecked(),
                                              TrendSpan{r.maximumValue, r.minimumValue});
        r.readout->setText(TrendCursorText(k + 1, value, s.editType, s.rangeStep, s.unit));
    }
}

void TrendWindow::ChannelBoxClick(int channel)
{
    m_chart->setTraceVisible(channel, m_rows[std::size_t(channel)].shown->isChecked());
    m_chart->update();
    if (m_chart->mode() == ChartMode::Cursor)
        refreshCursorReadout();
}

void TrendWindow::SignalChange(int channel)
{
    Row &r = m_rows[std::size_t(channel)];
    const bool used = r.signal->currentIndex() > 0;
    r.readout->setEnabled(used);
    r.shown->setEnabled(used);
    r.shown->setChecked(used);
    m_chart->setTraceVisible(channel, used);
    r.liveSpan.reset();
}

// ---- Custom scaling fields --------------------------------------------------

void TrendWindow::MINLExit(int channel)
{
    Row &r = m_rows[std::size_t(channel)];
    double v = r.minimumValue;
    if (!parseLevel(r.minimum->text(), &v)) {
        r.minimum->setText(levelText(r.minimumValue));
        return;
    }
    if (v > r.maximumValue) {
        // Once per text: the message itself takes the focus from the field.
        if (r.refusedMinimum != r.minimum->text())
            ShowMessage(PromptKind::Warning, QString::fromLatin1(kLevelWarning));
        r.refusedMinimum = r.minimum->text();
        return;
    }
    r.refusedMinimum.clear();
    r.minimumValue = qBound(-kLevelLimit, v, kLevelLimit);
    r.minimum->setText(levelText(r.minimumValue));
}

void TrendWindow::MAXLExit(int channel)
{
    Row &r = m_rows[std::size_t(channel)];
    double v = r.maximumValue;
    if (!parseLevel(r.maximum->text(), &v)) {
        r.maximum->setText(levelText(r.maximumValue));
        return;
    }
    if (v < r.minimumValue) {
        if (r.refusedMaximum != r.maximum->text())
            ShowMessage(PromptKind::Warning, QString::fromLatin1(kLevelWarning));
        r.refusedMaximum = r.maximum->text();
        return;
    }
    r.refusedMaximum.clear();
    r.maximumValue = qBound(-kLevelLimit, v, kLevelLimit);
    r.maximum->setText(levelText(r.maximumValue));
}

// ---- View clock and page return ---------------------------------------------

void TrendWindow::Timer1Timer()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_timeDisplay->setText(
        now.toString(m_ampm->isChecked() ? QStringLiteral("hh:mm:ss ap") : QStringLiteral("hh:mm:ss")));
    m_dateDisplay->setText(now.toString(QStringLiteral("MM/dd/yyyy")));
    const ChartMode mode = m_chart->mode();
    m_chart->setToolTip(modeHint(mode));
    command(QStringLiteral("NormalModeOn1"))->setChecked(mode == ChartMode::Plot);
    command(QStringLiteral("CursorModeOn1"))->setChecked(mode == ChartMode::Cursor);
    command(QStringLiteral("ZoomModeOn1"))->setChecked(mode == ChartMode::Zoom);
    command(QStringLiteral("ScrollModeOn1"))->setChecked(mode == ChartMode::Pan);

    m_blinkPhase = !m_blinkPhase;
    const bool armed = m_engine.running() && m_engine.triggerArmed();
    const int triggerChannel = m_triggerChannel->currentIndex(); // 0 = "Auto"
    m_triggerLed->setOn(armed && m_blinkPhase);
    for (int k = 0; k < kTrendChannels; ++k)
        m_rows[std::size_t(k)].swatch->setOutlineVisible(!(armed && !m_blinkPhase && triggerChannel == k + 1));
    m_recordLed->setOn(m_recorder.recordingOn && m_blinkPhase);
    refreshLink();
}

void TrendWindow::PageControl1Change(int index)
{
    if (index == 0)
        m_pageReturn->stop();
    else
        m_pageReturn->start();
}

void TrendWindow::PanelRevertBackTimer()
{
    m_pages->setCurrentIndex(0);
}

bool TrendWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_timeBase && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return true;
    if (event->type() == QEvent::MouseMove && m_pages->currentIndex() != 0)
        m_pageReturn->start();
    return QDialog::eventFilter(watched, event);
}

// ---- Network and help -------------------------------------------------------

void TrendWindow::fillNodeLists()
{
    const AppState &st = appState();
    const bool network = st.ConnectionKind != Connection::Single && st.Online;
    command(QStringLiteral("ScanNetw"))->setEnabled(network);
    command(QStringLiteral("SHOWNW"))->setEnabled(network);
    if (network && !st.NetworkScanned
        && ShowMessage(PromptKind::Confirmation,
                       QStringLiteral("Network has not been scanned!, would you like to scan it now?"), Yes | No)
               == Yes
        && m_hooks.scanNetwork)
        m_hooks.scanNetwork();
    const QList<int> addresses = network ? FoundNodeAddresses() : QList<int>{};
    for (Row &r : m_rows) {
        r.node->showNodes(addresses, NodeComboBox::Fallback::PreviousFirst);
        r.node->setEnabled(network);
    }
}

void TrendWindow::ScanNetwClick()
{
    // Never while a request waits: the scan would talk over it.
    afterLoop([this] {
        if (!m_hooks.scanNetwork)
            return;
        m_viewClock->stop();
        for (Row &r : m_rows)
            r.node->setEnabled(false);
        m_hooks.scanNetwork();
        if (appState().NetworkScanned)
            fillNodeLists();
        for (Row &r : m_rows)
            r.node->setEnabled(true);
        m_viewClock->start();
    });
}

void TrendWindow::SHOWNWClick()
{
    afterLoop([this] {
        if (m_hooks.showNetwork)
            m_hooks.showNetwork();
    });
}

void TrendWindow::HELPClick()
{
    Get_Help(QStringLiteral("TrendRecorder"));
}
