/*
 * Drives trend file playback: open() asks for a source, playFile() checks the file and switches
 * drive type, then PlaybackTrendFile() fills the chart from the file's lines under a loading
 * window. The shared TrendPlaybackState records the loaded data's first and last stamps and its
 * first view. The step commands, the slide bar and the automatic-playback timer then move a
 * fixed-width view across the data. Each of them keeps the slide bar, counter and stamp label in
 * step with that view. leavePlayback() and failPlayback() reset the state, so a load starts from a
 * clean chart.
 */
#include "TrendPlaybackController.h"

#include "TrendChannelTable.h"
#include "TrendChartPanel.h"
#include "TrendFileDialog.h"
#include "TrendLoadingWindow.h"
#include "TrendWindow.h"
#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/FileChooser.h"
#include "base/Prompter.h"
#include "base/Wait.h"
#include "base/ui/WindowCommand.h"
#include "params/ParameterDatabase.h"
#include "trend/TrendEngine.h"
#include "trend/TrendRecording.h"
#include "widgets/StripChart.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QTimer>
#include <cmath>

namespace {
using Row = TrendChannelTable::Row;

// Each press moves the view's start by this many milliseconds; automatic playback also advances by
// kStepMs per timer tick.
constexpr double kStepMs = 100.0;      // "Forward >" and "Reverse <"
constexpr double kFastStepMs = 1000.0; // the fast ones
constexpr int kPumpEveryMs = 15;       // the loading window stays live at this pace

// The manual movement commands, enabled and disabled as a group; AUTOMATIC is handled apart
// because it depends on loaded data.
const char *const kNavigationCommands[] = {"REVNORMAL", "FASTREVERSE", "HOME", "FWDNORMAL", "FASTFORWARD"};

// Lets the loading window repaint and take its Abort without paying for an
// event pass on every one of 100,000 lines.
class Pump
{
public:
    Pump() { m_clock.start(); }
    void operator()()
    {
        // Pending events are processed at most once per 15 ms however often this is called, so an
        // Abort click or repaint is seen soon without an event pass per line.
        if (m_clock.elapsed() < kPumpEveryMs)
            return;
        waitEnvironment().processEvents();
        m_clock.restart();
    }

private:
    QElapsedTimer m_clock;
};

// The file's modification date as MM/dd/yyyy for the caption; if it cannot be read, today's date
// is used instead.
QString fileDate(const QString &path)
{
    const QDateTime changed = QFileInfo(path).lastModified();
    return (changed.isValid() ? changed : QDateTime::currentDateTime()).toString(QStringLiteral("MM/dd/yyyy"));
}
} // namespace

// Parented to the window, so it is destroyed with it; every referenced object must outlive it.
// m_rows and m_chart are taken once from the table and panel.
TrendPlaybackController::TrendPlaybackController(TrendEngine &engine, TrendRecorder &recorder,
                                                 TrendChannelTable &channels, TrendChartPanel &chartPanel,
                                                 TrendPlaybackState &state,
                                                 const TrendDriveTypeHooks &parameterFileHooks, QWidget *window)
    : QObject(window), m_engine(engine), m_recorder(recorder), m_rows(channels.rows()), m_channels(channels),
      m_chartPanel(chartPanel), m_chart(chartPanel.chart()), m_playback(state),
      m_parameterFileHooks(parameterFileHooks), m_window(window)
{}

// Looks up the window's action by name; callers use the result directly, so each name passed must
// exist.
QAction *TrendPlaybackController::command(const QString &name) const
{
    return FindWindowCommand(m_window, name);
}

QLabel *TrendPlaybackController::buildCounter()
{
    // Starts as six zeros, the width that every counter text is padded to.
    m_counter = new QLabel(QStringLiteral("000000"), m_window);
    m_counter->setObjectName(QStringLiteral("POSREADOUT"));
    m_counter->setToolTip(QStringLiteral("Samples recorded, Active sample"));
    return m_counter;
}

void TrendPlaybackController::showCount(int lines)
{
    // Zero-pads to six digits, so 42 shows as 000042; longer numbers show in full.
    m_counter->setText(QStringLiteral("%1").arg(lines, 6, 10, QLatin1Char('0')));
}

int TrendPlaybackController::playbackStepMs(int speed)
{
    // Speed is clamped to 1..20, and each step shortens the interval by 25 ms: speed 1 gives 500
    // ms, the default 10 gives 275 ms and 20 gives 25 ms.
    return 525 - 25 * qBound(1, speed, 20);
}

QWidget *TrendPlaybackController::buildPlaybackPanel()
{
    auto *panel = new QWidget(m_window);
    panel->setObjectName(QStringLiteral("PlaybackPanel"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    m_speedBar = new QSlider(Qt::Horizontal, panel);
    m_speedBar->setObjectName(QStringLiteral("Speedbar"));
    m_speedBar->setRange(1, 20);
    m_speedBar->setValue(10);
    m_speedBar->setPageStep(1);
    m_speedBar->setToolTip(QStringLiteral("Playback Speed"));
    m_speedBar->setMaximumWidth(160);
    // The speed bar matters only during automatic playback, which enables it.
    m_speedBar->setEnabled(false);
    m_playbackBar = new QSlider(Qt::Horizontal, panel);
    m_playbackBar->setObjectName(QStringLiteral("PLAYBACKBAR"));
    // The range stays empty until a file is loaded; PLAYBACKBARChange also holds the value at 0
    // while nothing is loaded.
    m_playbackBar->setRange(0, 0);
    m_playbackBar->setToolTip(QStringLiteral("Playback slide bar"));
    m_playbackBar->setEnabled(false);
    m_playbackStamp = new QLabel(QStringLiteral("-"), panel);
    m_playbackStamp->setObjectName(QStringLiteral("PlaybackStamp"));
    m_playbackStamp->setToolTip(QStringLiteral("Time stamp of the view's start"));
    m_playbackStamp->setMinimumWidth(170);
    row->addWidget(new QLabel(QStringLiteral("Playback speed:"), panel));
    row->addWidget(m_speedBar);
    row->addWidget(new QLabel(QStringLiteral("Playback tracking:"), panel));
    row->addWidget(m_playbackBar, 1);
    row->addWidget(m_playbackStamp);

    m_playbackTimer = new QTimer(this);
    m_playbackTimer->setObjectName(QStringLiteral("PlaybackTimer"));
    m_playbackTimer->setInterval(playbackStepMs(m_speedBar->value()));
    connect(m_playbackTimer, &QTimer::timeout, this, &TrendPlaybackController::PlaybackTimerTimer);
    connect(m_speedBar, &QSlider::valueChanged, this, &TrendPlaybackController::SpeedbarChange);
    connect(m_playbackBar, &QSlider::valueChanged, this, &TrendPlaybackController::PLAYBACKBARChange);
    return panel;
}

void TrendPlaybackController::setNavigationEnabled(bool on)
{
    for (const char *n : kNavigationCommands)
        command(QString::fromLatin1(n))->setEnabled(on);
    // AUTOMATIC follows whether data is loaded rather than the on flag.
    command(QStringLiteral("AUTOMATIC"))->setEnabled(m_playback.playbackLoaded);
}

void TrendPlaybackController::leavePlayback()
{
    // This runs before the state is reset, because stopAutomaticPlayback reads autoPlayback from
    // that state.
    stopAutomaticPlayback();
    m_playback = TrendPlaybackState();
    // Signals are blocked so resetting the bar does not call PLAYBACKBARChange and move the view.
    m_playbackBar->blockSignals(true);
    m_playbackBar->setRange(0, 0);
    m_playbackBar->setValue(0);
    m_playbackBar->blockSignals(false);
    m_playbackBar->setEnabled(false);
    m_playbackStamp->setText(QStringLiteral("-"));
    // This runs after the reset, so AUTOMATIC is disabled too, because playbackLoaded is now
    // false.
    setNavigationEnabled(false);
}

void TrendPlaybackController::failPlayback()
{
    leavePlayback();
    // Clears the chart, returns the counter to zeros and drops the file name from the caption.
    m_chart->clear();
    m_counter->setText(QStringLiteral("000000"));
    m_window->setWindowTitle(QString::fromLatin1(kTrendCaption));
}

void TrendPlaybackController::showLoadingWindow()
{
    // The flag is cleared first so an Abort from an earlier load cannot end this one.
    m_loadAbort = false;
    auto *loading = new TrendLoadingWindow(&m_loadAbort, m_window);
    // The window deletes itself once closed, and m_loading, a QPointer, then reads null, which is
    // why each use tests it.
    loading->setAttribute(Qt::WA_DeleteOnClose);
    loading->show();
    m_loading = loading;
}

bool TrendPlaybackController::checkTrendFile(const QString &path, TrendFileCheck &check)
{
    showLoadingWindow();
    Pump pump;
    // The file is checked while the loading window shows its share. The pump keeps that window
    // responsive, and m_loadAbort lets Abort end the check.
    check = CheckTrendFileContents(
        path, 100,
        [this, &pump](int, double share) {
            if (m_loading)
                m_loading->setProgress(share);
            pump();
        },
        &m_loadAbort);
    if (m_loading)
        m_loading->close();
    // Each failing kind shows its own messages and reports false; an abort reports false without a
    // message.
    switch (check.kind) {
    case TrendFileCheck::LineConfirmation:
        ShowMessage(PromptKind::Confirmation, check.messages.value(0), Ok | Cancel);
        return false;
    case TrendFileCheck::IoError:
        ShowMessage(PromptKind::Warning, check.messages.value(0));
        return false;
    case TrendFileCheck::LineError:
    case TrendFileCheck::OrderErrors:
    case TrendFileCheck::MissingAtEnd:
        for (const QString &m : check.messages)
            ShowMessage(PromptKind::Error, m);
        return false;
    case TrendFileCheck::Aborted:
        return false;
    case TrendFileCheck::None:
        break;
    }
    const TrendFileReader &r = check.reader;
    for (std::size_t i = 0; i < kTrendChannels; ++i) {
        Row &row = m_rows[i];
        // Spans go into both the row's numbers and its text, written with two decimals in the C
        // locale, so 1.5 shows as 1.50 whatever the system locale.
        if (check.spansTaken) {
            row.minimumValue = r.minimums[i];
            row.maximumValue = r.maximums[i];
            row.minimum->setText(QLocale::c().toString(r.minimums[i], 'f', 2));
            row.maximum->setText(QLocale::c().toString(r.maximums[i], 'f', 2));
        }
        // Units and active flags are applied only when the file gave a complete set; otherwise the
        // rows keep what they had.
        if (r.unitsComplete)
            row.unit->setText(r.units[i]);
        // Special scaling is first switched off on each row; it is set from the file below only if
        // the user agrees.
        if (r.activeComplete)
            row.scaleActive->setChecked(false);
    }
    // The question is asked only when the file marks some channel active; answering No leaves the
    // rows as set above.
    if (check.anyActive
        && ShowMessage(PromptKind::Confirmation, QString::fromLatin1(kTrendSpecialScaling), Yes | No) == Yes) {
        for (std::size_t i = 0; i < kTrendChannels; ++i)
            m_rows[i].scaleActive->setChecked(r.active[i]);
    }
    return true;
}

bool TrendPlaybackController::activateTrendDriveType(const TrendFileCheck &check)
{
    // Each row's scale is reset to "-" and its readout to its own number, with the first row
    // showing 1:.
    for (int k = 0; k < kTrendChannels; ++k) {
        m_rows[std::size_t(k)].scale->setText(QStringLiteral("-"));
        m_rows[std::size_t(k)].readout->setText(QStringLiteral("%1:").arg(k + 1));
    }
    const TrendDriveTypeResult result =
        ActivateTrendDriveType(check.reader.flashNumber, check.reader.driveType, m_parameterFileHooks);
    // Signal lists are rebuilt when the drive type was switched or its flash file was not loaded;
    // other results leave them unchanged.
    if (result == TrendDriveTypeResult::Switched || result == TrendDriveTypeResult::FlashFileNotLoaded)
        m_hooks.rebuildSignalLists();
    // TrendDriveTypeReady decides from the same result whether loading goes on.
    return TrendDriveTypeReady(result);
}

void TrendPlaybackController::open()
{
    // Starting an Open always drops any playback in progress and its place in the data.
    leavePlayback();
    for (const char *n : {"Playback", "SaveRecord"})
        command(QString::fromLatin1(n))->setEnabled(false);
    m_speedBar->setEnabled(false);
    for (Row &r : m_rows)
        r.scale->setText(QStringLiteral("-"));

    TrendFileDialog source(m_window);
    // exec() returns a TrendFileDialog::Source; Cancelled, which includes closing the dialog,
    // loads nothing.
    const int choice = source.exec();
    if (choice == TrendFileDialog::LastRecording)
        playFile(m_recorder.path(), true);
    else if (choice == TrendFileDialog::FromDisk)
        openFromDisk();
    // Idle controls come back whatever the outcome. The slide bar and navigation return only after
    // a successful load, since any failed load resets playbackLoaded.
    m_hooks.setIdleControls(true);
    if (m_playback.playbackLoaded) {
        m_playbackBar->setEnabled(true);
        setNavigationEnabled(true);
    }
}

void TrendPlaybackController::openFromDisk()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Open QZ Trend Recorder Files");
    request.filter = QStringLiteral("QZ Trend Recorder Files (*.QZO)|*.QZO|");
    request.initialName = QStringLiteral("*.QZO");
    const FileChoice choice = fileChooser().chooseOpen(request);
    // A cancelled chooser or an empty name leaves playback off.
    if (!choice.accepted || choice.fileName.isEmpty())
        return;
    playFile(choice.fileName, false);
}

void TrendPlaybackController::playFile(const QString &path, bool lastRecording)
{
    if (lastRecording) {
        // A missing recording gets one information message, and nothing else changes.
        if (!QFileInfo(path).isFile()) {
            ShowMessage(PromptKind::Information, QStringLiteral("Data File does not exist"));
            return;
        }
        // Playing the recording ends it: its file must be complete to be read.
        if (m_recorder.recordingOn || m_recorder.fileOpen())
            TrendRecorderOff(m_recorder);
        // This is set false even when TrendRecorderOff was not called.
        m_recorder.recordingOn = false;
    }
    TrendFileCheck check;
    const bool sound = checkTrendFile(path, check);
    // A file that fails its check or has no data lines ends in failPlayback. The "no data" note is
    // never shown after an abort, and for the last recording it is shown only when check.ok is
    // set.
    if (!sound || check.dataLines == 0) {
        // A check that was aborted or failed has said so already.
        if (check.kind != TrendFileCheck::Aborted && (check.ok || !lastRecording))
            ShowMessage(PromptKind::Information, QStringLiteral("File contains no data!"));
        failPlayback();
        return;
    }
    // The caption joins the fixed trend caption, the recording's name or the file name, and the
    // file date with " : ".
    m_window->setWindowTitle(QString::fromLatin1(kTrendCaption) + QStringLiteral(" : ")
                             + (lastRecording ? QString::fromLatin1(kTrendRecordingName) : QFileInfo(path).fileName())
                             + QStringLiteral(" : ") + fileDate(path));
    // The drive type is activated before the load because PlaybackTrendFile picks each row's
    // signal from lists this may rebuild.
    if (!activateTrendDriveType(check)) {
        failPlayback();
        return;
    }
    AppendEventLog(lastRecording ? QStringLiteral("Trend Recorder: Load temporary playback file")
                                 : QStringLiteral("Trend Recorder: Load playback file, ") + path);
    // Any failure inside the load also resets playback.
    if (!PlaybackTrendFile(path, check))
        failPlayback();
}

bool TrendPlaybackController::PlaybackTrendFile(const QString &path, const TrendFileCheck &check)
{
    const TrendFileReader &r = check.reader;
    m_chart->setMode(ChartMode::Plot);
    command(QStringLiteral("ClearB"))->setEnabled(false);

    // The file's channels; an index this drive type does not list is unused.
    std::array<TrendPlaybackSpan, kTrendChannels> spans{};
    for (int k = 0; k < kTrendChannels; ++k) {
        Row &row = m_rows[std::size_t(k)];
        const int index = r.signalIndexes[std::size_t(k)];
        // An index past the end of this drive type's list falls back to 0, which leaves the
        // channel unshown and without a span.
        row.signal->setCurrentIndex(index < row.signal->count() ? index : 0);
        // currentIndex is -1 on an empty list, so qMax keeps the engine's signal at 0.
        m_engine.channels[std::size_t(k)].signal = qMax(0, row.signal->currentIndex());
        row.shown->setChecked(row.signal->currentIndex() > 0);
        const ParameterRecord *s = m_engine.signalRecord(k);
        // A channel is available only when the engine has a record for its signal and that record
        // passes TrendSignalAvailable; other channels are hidden and named "-".
        const bool available = s && TrendSignalAvailable(*s);
        m_chart->setTraceVisible(k, available && row.shown->isChecked());
        m_chart->setTraceName(k, available ? s->title : QStringLiteral("-"));
        row.readout->setEnabled(available);
        row.shown->setEnabled(available);
        // Only available channels with a nonzero file index get a span; the rest keep the
        // value-initialised one.
        if (available && r.signalIndexes[std::size_t(k)] > 0)
            spans[std::size_t(k)] = TrendPlaybackSpanFor(*s, parameterDatabase().constants);
    }

    // Controls while loading.
    for (const char *n : {"Playback", "StartB", "Recording"})
        command(QString::fromLatin1(n))->setEnabled(false);
    // Signal choice and the scaling page are locked so the channels just applied cannot change
    // while data is loaded.
    for (Row &row : m_rows)
        row.signal->setEnabled(false);
    m_channels.scalingPage()->setEnabled(false);
    // A file longer than kTrendPlaybackLimit has only its first kTrendPlaybackLimit lines loaded,
    // as request.last shows.
    const int count = qMin(check.dataLines, kTrendPlaybackLimit);
    m_playbackBar->blockSignals(true);
    // qMax keeps a valid 1..1 range even for zero lines; the range is set again from the rows
    // actually loaded.
    m_playbackBar->setRange(1, qMax(1, count));
    m_playbackBar->setValue(1);
    m_playbackBar->blockSignals(false);
    m_playbackBar->setEnabled(true);
    m_counter->setText(QStringLiteral("%1").arg(count, 6, 10, QLatin1Char('0')));

    m_engine.clearChart();
    m_chart->clear();
    if (count == 0) {
        ShowMessage(PromptKind::Warning, QStringLiteral("DATA FILE CONTAINS NO INFORMATION!"));
        return false;
    }
    const bool real = m_chartPanel.realValues()->isChecked();
    // The first real value above it switches automatic scaling on.
    if (real)
        m_chart->setYRange(m_chart->yMinimum(), 0.1);

    showLoadingWindow();
    TrendLoadRequest request;
    request.first = 1;
    request.last = count;
    request.firstDate = TrendFirstLineDate(path, r.dayWraps);
    request.milliseconds = r.anyMilliseconds;
    request.abort = &m_loadAbort;
    Pump pump;
    int shownPercent = -1;
    // The bar is updated only when the percentage changes, but the pump runs on every call so
    // Abort is still seen.
    request.progress = [this, &pump, &shownPercent](int, int percent) {
        if (m_loading && percent != shownPercent) {
            m_loading->setProgress(percent / 100.0);
            shownPercent = percent;
        }
        pump();
    };
    // Scaling settings are copied from the rows once, so the per-line callback reads plain arrays
    // instead of widgets.
    std::array<bool, kTrendChannels> custom{};
    std::array<double, kTrendChannels> customMax{}, customMin{};
    for (std::size_t k = 0; k < kTrendChannels; ++k) {
        custom[k] = m_rows[k].scaleActive->isChecked();
        customMax[k] = m_rows[k].maximumValue;
        customMin[k] = m_rows[k].minimumValue;
    }
    // No frame of a half-loaded chart: the loading window shows the progress.
    m_chart->setUpdatesEnabled(false);
    // The callback runs once per data line with its stamp and channel values. Channels whose span
    // is not plotted are skipped, and each other value is converted by TrendPlaybackPlotted.
    const TrendLoadResult loaded = LoadTrendData(path, request, [&](int, double stamp, const TrendSix<double> &values) {
        for (int k = 0; k < kTrendChannels; ++k) {
            const std::size_t i = std::size_t(k);
            if (!spans[i].plotted)
                continue;
            const double y = TrendPlaybackPlotted(values[i], spans[i], real, custom[i], customMax[i], customMin[i]);
            // In real-value mode, the first point above the chart's top switches automatic scaling
            // on; isYAutoScale then stays true, so this runs only once.
            if (real && !m_chart->isYAutoScale() && y > m_chart->yMaximum())
                switchOnAutoScaling();
            m_chart->append(k, stamp, y);
        }
    });
    // Updates are turned back on before any return, so a failed load does not leave the chart
    // frozen.
    m_chart->setUpdatesEnabled(true);
    if (m_loading)
        m_loading->close();
    // An aborted or failed load, or one that read no rows, makes the caller reset playback.
    if (!loaded.ok || loaded.rows == 0)
        return false;

    // The first time span of the data is where playback starts.
    const double span = qMax(1.0, m_chart->xMaximum() - m_chart->xMinimum());
    m_playback.playbackLoaded = true;
    m_playback.milliseconds = r.anyMilliseconds;
    m_playback.dataStart = loaded.firstStampMs;
    m_playback.dataEnd = loaded.lastStampMs;
    m_playback.dataCount = loaded.rows;
    m_playback.liveMin = loaded.firstStampMs;
    // liveMin..liveMax is the view HOME returns to.
    m_playback.liveMax = loaded.firstStampMs + span;
    m_chart->setXAxis(ChartXAxis::Time);
    m_chart->setTimeFormat(r.anyMilliseconds ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
    m_chart->setXRange(m_playback.liveMin, m_playback.liveMax);
    // Y starts at -120 when the range choice is at index 1, otherwise at 0, and keeps the current
    // maximum.
    m_chart->setYRange(m_chartPanel.yRange()->currentIndex() == 1 ? -120 : 0, m_chart->yMaximum());
    m_playbackBar->blockSignals(true);
    // The bar now spans the rows actually loaded; PLAYBACKBARChange and the timer map positions
    // against this same count.
    m_playbackBar->setRange(1, loaded.rows);
    m_playbackBar->setValue(1);
    m_playbackBar->blockSignals(false);
    m_counter->setText(QStringLiteral("%1").arg(1, 6, 10, QLatin1Char('0')));
    showPlaybackStamp();
    m_hooks.setIdleControls(true);
    m_playbackBar->setEnabled(true);
    setNavigationEnabled(true);
    return true;
}

void TrendPlaybackController::switchOnAutoScaling()
{
    // The window's autoscale boxes, found by name, are ticked so they match the chart; boxes that
    // are missing are skipped.
    for (const char *n : {"AutoScaleCheckBox", "MaxScaleAdjust", "MinScaleAdjust"})
        if (auto *box = m_window->findChild<QCheckBox *>(QString::fromLatin1(n)))
            box->setChecked(true);
    m_chart->setYAutoScale(true, true, true);
}

void TrendPlaybackController::showPlaybackStamp()
{
    if (!m_playback.playbackLoaded) {
        m_playbackStamp->setText(QStringLiteral("-"));
        return;
    }
    // The view's left edge is in milliseconds since the epoch, rounded to a whole millisecond;
    // milliseconds are shown only if the file had them.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(m_chart->xMinimum())));
    m_playbackStamp->setText(at.toString(m_playback.milliseconds ? QStringLiteral("MM/dd/yyyy hh:mm:ss.zzz")
                                                                 : QStringLiteral("MM/dd/yyyy hh:mm:ss")));
}

void TrendPlaybackController::setPlaybackView(double start)
{
    // The current view width is kept and only its start moves.
    const double span = m_chart->xMaximum() - m_chart->xMinimum();
    m_chart->setXRange(start, start + span);
    showPlaybackStamp();
}

void TrendPlaybackController::scrollPlayback(double ms)
{
    if (!m_playback.playbackLoaded)
        return;
    // Forward stops once the view's right edge is past the last stamp, and backward once its left
    // edge reaches the first stamp. A single step can still carry the view past either end by at
    // most its size.
    if (ms > 0 && m_chart->xMaximum() > m_playback.dataEnd)
        return;
    if (ms < 0 && m_chart->xMinimum() <= m_playback.dataStart)
        return;
    setPlaybackView(m_chart->xMinimum() + ms);
}

void TrendPlaybackController::FWDNORMAL()
{
    scrollPlayback(kStepMs);
}

void TrendPlaybackController::FASTFORWARD()
{
    scrollPlayback(kFastStepMs);
}

void TrendPlaybackController::REVNORMAL()
{
    scrollPlayback(-kStepMs);
}

void TrendPlaybackController::FASTREVERSE()
{
    scrollPlayback(-kFastStepMs);
}

void TrendPlaybackController::HOME()
{
    // During automatic playback, HOME only stops it and leaves the view where it is.
    if (m_playback.autoPlayback) {
        stopAutomaticPlayback();
        return;
    }
    if (!m_playback.playbackLoaded)
        return;
    m_chart->setXRange(m_playback.liveMin, m_playback.liveMax);
    // The bar is set silently so PLAYBACKBARChange does not recompute the view just restored.
    m_playbackBar->blockSignals(true);
    m_playbackBar->setValue(1);
    m_playbackBar->blockSignals(false);
    m_counter->setText(QStringLiteral("%1").arg(1, 6, 10, QLatin1Char('0')));
    showPlaybackStamp();
}

void TrendPlaybackController::stopAutomaticPlayback()
{
    // Nothing happens when automatic playback is off, so leavePlayback and HOME can call this
    // freely.
    if (!m_playback.autoPlayback)
        return;
    m_playback.autoPlayback = false;
    m_playbackTimer->stop();
    command(QStringLiteral("AUTOMATIC"))->setChecked(false);
    // Row controls come back only for rows with a signal chosen, meaning an index above 0.
    for (Row &r : m_rows) {
        const bool available = r.signal->currentIndex() > 0;
        r.readout->setEnabled(available);
        r.shown->setEnabled(available);
    }
    m_playbackBar->setEnabled(true);
    setNavigationEnabled(true);
    m_speedBar->setEnabled(false);
}

void TrendPlaybackController::AUTOMATIC()
{
    if (m_playback.autoPlayback) {
        stopAutomaticPlayback();
        return;
    }
    if (!m_playback.playbackLoaded) {
        // With no data loaded, the command's check mark is undone and nothing starts.
        command(QStringLiteral("AUTOMATIC"))->setChecked(false);
        return;
    }
    m_playback.autoPlayback = true;
    command(QStringLiteral("AUTOMATIC"))->setChecked(true);
    for (Row &r : m_rows) {
        r.readout->setEnabled(false);
        r.shown->setEnabled(false);
    }
    m_playbackBar->setEnabled(false);
    for (const char *n : kNavigationCommands)
        command(QString::fromLatin1(n))->setEnabled(false);
    command(QStringLiteral("HOME"))->setEnabled(true); // it stops the playback
    m_speedBar->setEnabled(true);
    // The timer starts from the speed bar's current position; later changes reach it through
    // SpeedbarChange.
    m_playbackTimer->start(playbackStepMs(m_speedBar->value()));
}

void TrendPlaybackController::PlaybackTimerTimer()
{
    if (!m_playback.autoPlayback)
        return;
    bool anyShown = false;
    for (const Row &r : m_rows)
        anyShown = anyShown || (r.signal->currentIndex() > 0 && r.shown->isChecked());
    if (!anyShown) {
        m_playbackTimer->stop();
        ShowMessage(PromptKind::Warning, QStringLiteral("NO PLAYBACK SIGNALS SELECTED!"));
        stopAutomaticPlayback();
        return;
    }
    // Once the view's right edge passes the last stamp, HOME is called. Because autoPlayback is
    // still set, HOME stops playback instead of rewinding, so the view stays at the end.
    if (m_playback.dataEnd < m_chart->xMaximum()) {
        HOME();
        return;
    }
    // Each tick moves the view by 100 ms; at speed 10 that is 100 ms of data every 275 ms.
    setPlaybackView(m_chart->xMinimum() + kStepMs);
    // The bar and counter follow the view without moving it again.
    const double share =
        (m_chart->xMinimum() - m_playback.dataStart) / qMax(1.0, m_playback.dataEnd - m_playback.dataStart);
    // The stamp share is mapped onto 1..dataCount. With stamps 0..10000 ms over 101 lines and the
    // view starting at 2500 ms, the share is 0.25 and the position is 1 + 25 = 26.
    const int position = qBound(1, 1 + int(std::lround(share * (m_playback.dataCount - 1))), m_playback.dataCount);
    m_playbackBar->blockSignals(true);
    m_playbackBar->setValue(position);
    m_playbackBar->blockSignals(false);
    m_counter->setText(QStringLiteral("%1").arg(position, 6, 10, QLatin1Char('0')));
}

void TrendPlaybackController::SpeedbarChange(int position)
{
    // The running timer takes the new interval, so speed changes apply during playback.
    m_playbackTimer->setInterval(playbackStepMs(position));
}

void TrendPlaybackController::PLAYBACKBARChange(int position)
{
    // With nothing loaded, the bar is held at 0 without signals, so moving it cannot change the
    // view.
    if (!m_playback.playbackLoaded || m_playback.dataCount < 1) {
        m_playbackBar->blockSignals(true);
        m_playbackBar->setValue(0);
        m_playbackBar->blockSignals(false);
        return;
    }
    // Position 1 shows the first line, the last position the last one.
    const double step =
        m_playback.dataCount > 1 ? (m_playback.dataEnd - m_playback.dataStart) / (m_playback.dataCount - 1) : 0.0;
    setPlaybackView(m_playback.dataStart + step * (position - 1));
    m_counter->setText(QStringLiteral("%1").arg(position, 6, 10, QLatin1Char('0')));
}
