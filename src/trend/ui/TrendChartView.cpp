// The trend recorder's view commands, menus and bars with their kept layout,
// the settings the window keeps between runs, the view clock, the page
// return, the node lists and the network commands; the chart's own handlers
// go to the chart panel and the channels' to the channel table.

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

// Registers each view command under an object name that buildMenus later passes to command(). Each
// of those names therefore has to be added here, or registered elsewhere, before buildMenus runs.
void TrendWindow::buildViewCommands()
{
    // Wraps AddWindowCommand so each line gives only the name, text, icon name and handler. The
    // `auto` parameter takes both member-function pointers and lambdas.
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
    // These three commands only switch m_pages to a settings page. Indexes 1, 3 and 4 are tab
    // positions, so reordering the pages means changing these numbers.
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
    // The four view modes become checkable and only Normal starts checked. Nothing here unchecks
    // the others when one mode is chosen.
    for (const char *n : {"NormalModeOn1", "CursorModeOn1", "ZoomModeOn1", "ScrollModeOn1"})
        command(QString::fromLatin1(n))->setCheckable(true);
    command(QStringLiteral("NormalModeOn1"))->setChecked(true);
}

// Builds the menu bar and two tool bars from lists of command names, where an empty string becomes
// a separator. Commands from other groups, such as StartB, Recording or Trigger1, are fetched with
// command() as well, so they must already be registered.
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
    // The export submenu and its menu action get separate object names, "ExportTrend" and
    // "ExportTrendMenu", so each can be found by name.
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

    // Each tool bar is parented to m_bars and placed in its top area, with labels under 18×18
    // icons.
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
    // After its command buttons the Oscilloscope bar holds the sample-rate widget, with a label in
    // front of it.
    scope->addSeparator();
    scope->addWidget(new QLabel(QStringLiteral("Sample Rate "), scope));
    scope->addWidget(m_sampleRate);
    QToolBar *signalsBar = bar("Signals", QStringLiteral("Signals"),
                               {"NormalModeOn1", "CursorModeOn1", "ZoomModeOn1", "ScrollModeOn1", "", "Legend",
                                "ShowRealValues", "GridStyle", "SelectColors"});
    // The Signals bar shows text only, since its mode commands were added with empty icon names.
    signalsBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The break puts the Signals bar on its own row below the Oscilloscope bar.
    m_bars->insertToolBarBreak(signalsBar);
}

// ---- Settings ---------------------------------------------------------------

void TrendWindow::applySettings()
{
    // Clears shownOnce first so the stored settings fill the controls without touching the chart.
    // REALVALClick, for example, returns before its prompt while the flag is false, so loading
    // settings never asks to clear the picture.
    m_chartPanel->setShownOnce(false);
    applyViewSettings(ReadTrendSettings());
}

// The chart panel and the channel table take their parts first. Then every channel's stored colour
// and width are converted by TrendColour and TrendLineWidth and pushed to the chart's traces.
void TrendWindow::applyViewSettings(const TrendSettings &s)
{
    m_chartPanel->applySettings(s);
    m_channels->applySettings(s);
    for (int k = 0; k < kTrendChannels; ++k) {
        const std::size_t i = std::size_t(k);
        m_chart->setTraceColor(k, TrendColour(s.colours[i]));
        m_chart->setTraceWidth(k, TrendLineWidth(s.lineWidths[i]));
    }
}

// Starts from the stored settings rather than a blank set, so fields that neither the panel nor
// the channel table writes keep their saved values when the whole set is written back.
void TrendWindow::storeSettings()
{
    TrendSettings s = ReadTrendSettings();
    m_chartPanel->storeSettings(s);
    m_channels->storeSettings(s);
    WriteTrendSettings(s);
}

// Saving and restoring use the same kTrendMenuPath key, so a restore reads what a save wrote.
void TrendWindow::saveBarLayout()
{
    SaveBarLayout(*m_bars, QString::fromLatin1(kTrendMenuPath));
}

void TrendWindow::restoreBarLayout()
{
    RestoreBarLayout(*m_bars, QString::fromLatin1(kTrendMenuPath));
}

// ---- Chart and channels -----------------------------------------------------

void TrendWindow::TIMEBASEChange()
{
    m_chartPanel->TIMEBASEChange();
}

void TrendWindow::YAXISRANGINGChange(int index)
{
    m_chartPanel->YAXISRANGINGChange(index);
}

void TrendWindow::AutoScaleChange()
{
    m_chartPanel->AutoScaleChange();
}

// The engine's real-values flag follows the box at once, even before the window is shown. After
// the first show the user is asked: Yes clears the picture through ClearBClick, while No keeps the
// picture but leaves the flag changed.
void TrendWindow::REALVALClick()
{
    m_engine.showRealValues = m_chartPanel->realValues()->isChecked();
    if (!m_chartPanel->shownOnce())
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
    m_chartPanel->ShowRealValuesClick();
}

void TrendWindow::LegendClick()
{
    m_chartPanel->LegendClick();
}

void TrendWindow::Showlegend1Click()
{
    m_chartPanel->Showlegend1Click();
}

void TrendWindow::AMPMClick()
{
    m_chartPanel->AMPMClick();
}

void TrendWindow::GridSelectChange(int index)
{
    m_chartPanel->GridSelectChange(index);
}

void TrendWindow::GridStyleClick()
{
    m_chartPanel->GridStyleClick();
}

void TrendWindow::LineWidthChange(int channel)
{
    m_chartPanel->LineWidthChange(channel);
}

void TrendWindow::SIGCOLORClick(int channel)
{
    m_channels->SIGCOLORClick(channel);
}

void TrendWindow::SelectColorsClick()
{
    m_channels->SelectColorsClick();
}

void TrendWindow::CSRCLRClick()
{
    m_chartPanel->CSRCLRClick();
}

// Each mode command runs Timer1Timer at once, so the mode hint and lamps update without waiting
// for the next clock tick.
void TrendWindow::NormalModeOn1Click()
{
    m_chartPanel->setMode(ChartMode::Plot);
    Timer1Timer();
}

void TrendWindow::CursorModeOn1Click()
{
    m_chartPanel->setMode(ChartMode::Cursor);
    Timer1Timer();
}

void TrendWindow::ZoomModeOn1Click()
{
    m_chartPanel->setMode(ChartMode::Zoom);
    Timer1Timer();
}

void TrendWindow::ScrollModeOn1Click()
{
    m_chartPanel->setMode(ChartMode::Pan);
    Timer1Timer();
}

void TrendWindow::OSC1MouseDown(Qt::MouseButton button)
{
    m_chartPanel->OSC1MouseDown(button);
}

// Every cursor move on the chart refreshes the panel's cursor read-out.
void TrendWindow::OSC1CursorChange()
{
    m_chartPanel->refreshCursorReadout();
}

void TrendWindow::TimeSelectChange(int index)
{
    m_chartPanel->TimeSelectChange(index);
}

void TrendWindow::ChannelBoxClick(int channel)
{
    m_chartPanel->ChannelBoxClick(channel);
}

// The trace is shown only when takeSignal reports a signal for the channel. Resetting the row's
// liveSpan keeps the previous signal's span from carrying over.
void TrendWindow::SignalChange(int channel)
{
    m_chart->setTraceVisible(channel, m_channels->takeSignal(channel));
    m_rows[std::size_t(channel)].liveSpan.reset();
}

void TrendWindow::MINLExit(int channel)
{
    m_channels->MINLExit(channel);
}

void TrendWindow::MAXLExit(int channel)
{
    m_channels->MAXLExit(channel);
}

// ---- View clock and page return ---------------------------------------------

void TrendWindow::Timer1Timer()
{
    // The trigger lamp counts as armed only while the engine is running and the trigger is armed.
    // Outside a run it reads as not armed even if the trigger is set.
    m_chartPanel->showClock(m_engine.running() && m_engine.triggerArmed(), m_triggerChannel->currentIndex(),
                            m_recorder.recordingOn);
    refreshLink();
}

// Any page other than 0 starts the return timer, and page 0 stops it. When the timer fires,
// PanelRevertBackTimer goes back to page 0.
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
    // Key presses and releases on the time-base box are consumed, so the keyboard cannot change
    // the time base while the box has focus.
    if (watched == m_chartPanel->timeBase()
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return true;
    // Each mouse move restarts the return timer while a settings page is open, so the page stays
    // up while the user keeps moving the mouse.
    if (event->type() == QEvent::MouseMove && m_pages->currentIndex() != 0)
        m_pageReturn->start();
    return QDialog::eventFilter(watched, event);
}

// ---- Network and help -------------------------------------------------------

void TrendWindow::fillNodeLists()
{
    const AppState &st = appState();
    // The network commands work only when the connection kind is not Single and the link is
    // online. Otherwise both are disabled and every node box is emptied and disabled.
    const bool network = st.ConnectionKind != Connection::Single && st.Online;
    command(QStringLiteral("ScanNetw"))->setEnabled(network);
    command(QStringLiteral("SHOWNW"))->setEnabled(network);
    // Short-circuiting means the prompt appears only on a network that has not been scanned yet.
    // The scan then runs only on Yes with a scan hook set.
    if (network && !st.NetworkScanned
        && ShowMessage(PromptKind::Confirmation,
                       QStringLiteral("Network has not been scanned!, would you like to scan it now?"), Yes | No)
               == Yes
        && m_hooks.scanNetwork)
        m_hooks.scanNetwork();
    // Off the network each row's node box gets an empty address list.
    const QList<int> addresses = network ? FoundNodeAddresses() : QList<int>{};
    for (Row &r : m_rows) {
        r.node->showNodes(addresses, NodeComboBox::Fallback::PreviousFirst);
        r.node->setEnabled(network);
    }
}

// The view clock stops and the node boxes are disabled for the length of the scan, so Timer1Timer
// does not run mid-scan. fillNodeLists runs only when the scan succeeded, and then NetworkScanned
// is true, so it does not prompt again.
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
    // Deferred through afterLoop like the scan; with no showNetwork hook nothing happens.
    afterLoop([this] {
        if (m_hooks.showNetwork)
            m_hooks.showNetwork();
    });
}

void TrendWindow::HELPClick()
{
    Get_Help(QStringLiteral("TrendRecorder"));
}
