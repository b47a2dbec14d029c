// Playback of a 100,000-line, six-channel trend file: the two reading passes
// alone, then "Open" in the trend recorder window until the chart has
// painted the first view, then automatic playback at the highest speed
// (a step every 25 ms) to see whether the view keeps pace.
//
//   QT_QPA_PLATFORM=offscreen bench_trendplayback [playback seconds, default 5] [window picture.png]

#include "TrendFixtures.h"
#include "base/FileChooser.h"
#include "params/BuiltInTables.h"
#include "trend/TrendPlayback.h"
#include "trend/TrendRecording.h"
#include "trend/ui/TrendFileDialog.h"
#include "trend/ui/TrendWindow.h"
#include "widgets/StripChart.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// Answers every open dialog with the one fixed file name and declines every save, so the window's
// Open reaches the benchmark file without a user.
class OneFile : public FileChooser
{
public:
    explicit OneFile(QString name) : m_name(std::move(name)) {}
    FileChoice chooseOpen(const FileDialogRequest &) override { return {true, m_name}; }
    FileChoice chooseSave(const FileDialogRequest &) override { return {false, {}}; }

private:
    QString m_name;
};

// Builds rows stamped 100 ms apart from 10:00, with six differently shaped channels; row 25 has t
// = 2.5 and is stamped 10:00:02.500. The fourth channel flips between 0 and 1 every 50 rows, and
// 100,000 rows span 10,000 s, all within the same day.
QStringList rows(int count)
{
    QStringList lines;
    lines.reserve(count);
    const QTime start(10, 0);
    for (int i = 0; i < count; ++i) {
        const double t = i / 10.0;
        lines << TrendDataLine({30 + 25 * std::sin(t * 0.5), 2 + std::fmod(t, 3.0), 300 + 20 * std::cos(t),
                                double((i / 50) % 2), 45 * std::sin(t * 0.05), std::fmod(i * 0.37, 100.0)},
                               start.addMSecs(100 * i));
    }
    return lines;
}

// Milliseconds with nanosecond resolution, so short passes still show fractions.
double ms(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);
    // A non-numeric or non-positive argument is clamped to one second.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    // Recording goes to the temporary folder and is set back to an empty folder at the end.
    setTrendRecordingFolder(dir.path());
    BuildStartupTables();

    const QString path = dir.filePath(QStringLiteral("BENCH.QZO"));
    TrendFileHeader header;
    header.date = QDate::currentDate();
    header.signalIndexes = {1, 2, 3, 4, 5, 6};
    for (QString &n : header.signalNames)
        n = QStringLiteral("Signal");
    if (!TrendFixture::write(path, TrendHeaderLines(header), rows(100000))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    // The first pass counts the data lines and reports how the stamps are written; the second pass
    // is set up from that result, so this order is required.
    const TrendFileCheck check = CheckTrendFileContents(path);
    const double checkMs = ms(clock);
    TrendLoadRequest request;
    request.last = check.dataLines;
    request.milliseconds = check.reader.anyMilliseconds;
    request.firstDate = TrendFirstLineDate(path, check.reader.dayWraps);
    int loaded = 0;
    clock.start();
    // The callback only counts rows, so the time measured is the reading and the stamp conversion.
    LoadTrendData(path, request, [&loaded](int, double, const TrendSix<double> &) { ++loaded; });
    const double loadMs = ms(clock);
    std::printf("first pass (check), %d lines: %8.1f ms\n", check.dataLines, checkMs);
    std::printf("second pass (stamps), %d lines: %7.1f ms\n", loaded, loadMs);

    // The chooser is installed before the window is built, so the window's Open uses it.
    OneFile chooser(path);
    setFileChooser(&chooser);
    TrendWindow w;
    w.resize(1000, 700);
    w.show();
    auto *chart = w.findChild<StripChart *>(QStringLiteral("OSC1"));
    // "Open", "Open Trend file from disk", both passes, then the first frame.
    QTimer press;
    press.setInterval(1);
    QObject::connect(&press, &QTimer::timeout, [&press] {
        if (auto *d = qobject_cast<TrendFileDialog *>(QApplication::activeModalWidget())) {
            press.stop();
            d->findChild<QPushButton *>(QStringLiteral("OpenFromDisk"))->click();
        }
    });
    press.start();
    clock.start();
    w.command(QStringLiteral("Playback"))->trigger();
    const double openMs = ms(clock);
    // The chart painted while the dialogs were up; the next frame is the data's.
    const int framesBefore = chart->framesPainted();
    QElapsedTimer limit;
    limit.start();
    // Waits at most 10 s for a new frame; each processEvents call blocks for up to 20 ms waiting
    // for events.
    while (chart->framesPainted() == framesBefore && limit.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // Taken from the same clock that was started before the trigger, so this figure includes the
    // open and load time.
    const double shownMs = ms(clock);
    std::printf("Open until loaded (%d lines, 6 channels): %7.1f ms\n", w.playback().dataCount, openMs);
    std::printf("Open until the first view is painted: %10.1f ms  (goal < 1000 ms)\n", shownMs);

    if (argc > 2)
        w.grab().save(QString::fromLocal8Bit(argv[2]));

    // Automatic playback at the highest speed.
    w.findChild<QSlider *>(QStringLiteral("Speedbar"))->setValue(20);
    // Playback progress is read from how far the chart's left edge moves.
    const double start = chart->xMinimum();
    const int frames0 = chart->framesPainted();
    w.command(QStringLiteral("AUTOMATIC"))->trigger();
    clock.start();
    QElapsedTimer wait;
    wait.start();
    // Ends early if playback stops on its own, for example at the end of the data.
    while (wait.elapsed() < seconds * 1000 && w.playback().autoPlayback)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double ranMs = ms(clock);
    // Each step is taken as a move of 100 on the chart's x axis, the 100 ms between rows.
    const double steps = (chart->xMinimum() - start) / 100.0;
    // If playbackStepMs(20) is 25, a 5,000 ms run has 200 steps due.
    const double expected = ranMs / TrendWindow::playbackStepMs(20);
    w.command(QStringLiteral("HOME"))->trigger();
    std::printf("automatic playback, speed 20 (step every %d ms), %.1f s:\n", TrendWindow::playbackStepMs(20),
                ranMs / 1000.0);
    std::printf("  steps taken %6.0f of %6.0f due (%.1f %%), frames painted %d (%.1f per s)\n", steps, expected,
                100.0 * steps / expected, chart->framesPainted() - frames0,
                (chart->framesPainted() - frames0) * 1000.0 / ranMs);
    // Restores the global chooser and folder that were set above.
    setFileChooser(nullptr);
    setTrendRecordingFolder(QString());
    return 0;
}
