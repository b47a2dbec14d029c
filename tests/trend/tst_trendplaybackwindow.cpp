// Playback in the trend recorder window, reached the way the user reaches it:
// "Open", the "Trend File" dialog, the file dialog; then the navigation
// commands, the slide bar and automatic playback.

#include "ScriptedFileChooser.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "TrendFixtures.h"
#include "app/commands/FileCommands.h"
#include "base/AppState.h"
#include "base/EventLog.h"
#include "params/ParameterDatabase.h"
#include "trend/TrendPlayback.h"
#include "trend/TrendRecording.h"
#include "trend/ui/SignalColourDialog.h"
#include "trend/ui/TrendFileDialog.h"
#include "trend/ui/TrendLoadingWindow.h"
#include "trend/ui/TrendSampleDialog.h"
#include "trend/ui/TrendWindow.h"
#include "widgets/Knob.h"
#include "widgets/StripChart.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <tuple>

namespace {
// Two of the six header entries are non-zero. The window tests check the first two traces and the
// signal boxes S1CC and S2CC.
const TrendSix<int> kTwoSignals{1, 2, 0, 0, 0, 0};

// Presses a button of the next modal window of the given class once it is up.
template<typename Window>
void pressWhenShown(const char *button, bool *pressed = nullptr)
{
    // The modal window blocks inside exec(), so a 5 ms timer set up beforehand scans the top-level
    // widgets until a visible window of the class has the named button. It then stops, deletes
    // itself and clicks the button. There is no timeout, so if the window never appears, the timer
    // keeps polling.
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button, pressed] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<Window *>(w);
            if (!window || !window->isVisible())
                continue;
            if (auto *b = window->template findChild<QPushButton *>(QString::fromLatin1(button))) {
                poll->stop();
                poll->deleteLater();
                if (pressed)
                    *pressed = true;
                b->click();
                return;
            }
        }
    });
    poll->start();
}

// "Open" and the source the dialog is answered with.
void open(TrendWindow &w, const char *source)
{
    // The press must be scheduled before "Playback" is triggered, because the dialog runs modally
    // inside trigger(). If pressed is still false afterwards, the dialog never appeared.
    bool pressed = false;
    pressWhenShown<TrendFileDialog>(source, &pressed);
    w.command(QStringLiteral("Playback"))->trigger();
    QVERIFY(pressed);
}

StripChart *chart(TrendWindow &w)
{
    // The lookups use object names, so renaming a widget in the window breaks these helpers. The
    // counter helper also crashes if its label is missing.
    return w.findChild<StripChart *>(QStringLiteral("OSC1"));
}

QSlider *slideBar(TrendWindow &w)
{
    return w.findChild<QSlider *>(QStringLiteral("PLAYBACKBAR"));
}

QString counter(TrendWindow &w)
{
    return w.findChild<QLabel *>(QStringLiteral("POSREADOUT"))->text();
}

QString fileDate(const QString &path)
{
    // Uses the same date form as the window caption, which is built from the file's modification
    // time.
    return QFileInfo(path).lastModified().toString(QStringLiteral("MM/dd/yyyy"));
}

// A recording of `count` lines 100 ms apart on the program's own drive type.
QString writeRun(const TestEnvironment &env, int count, const QString &name = QStringLiteral("RUN.QZO"))
{
    // The file uses drive type 0 and flash 0, the program's own, starting at 10:00. A failed write
    // returns an empty path, which makes the later open fail.
    const QString path = env.path(name);
    if (!TrendFixture::write(path, TrendHeaderLines(TrendFixture::header(0, 0, kTwoSignals)),
                             TrendFixture::evenLines(count, QTime(10, 0))))
        return {};
    return path;
}

// A shown window on the built-in tables, its recording in the test's folder.
struct Session
{
    // The members are built in order, so the test folder and tables exist before the window, and
    // the window is destroyed before them.
    TestEnvironment env{TestEnvironment::BuiltTables};
    TrendTestFolder recordingHere{env.folder()};
    ScriptedPrompter prompts;
    ScriptedFileChooser files;
    TrendWindow w;
    Session()
    {
        // The main window lends the recorder its unsaved-settings question.
        w.parameterFileHooks.offerToSaveSettings = [] { return OfferToSaveSettings(FileCommandHooks()); };
        w.show();
        // A 60 s view, which the navigation cases count on.
        auto *base = w.findChild<QComboBox *>(QStringLiteral("TimeBase"));
        // With a 60 s view, the navigation limits work out as 199.9 s of data minus 60 s of view.
        base->setCurrentIndex(base->findText(QStringLiteral("1 min")));
        w.findChild<Knob *>(QStringLiteral("PKNOB"))->setValue(100);
    }
    ~Session() { w.close(); }
};

// Opens a file from disk through the dialogs, expecting it to load.
void openFromDisk(TrendWindow &w, ScriptedFileChooser &files, const QString &path)
{
    // The chooser's answer is queued first because the file dialog is asked during the "Open"
    // trigger.
    files.answer(path);
    open(w, "OpenFromDisk");
}
} // namespace

class TestTrendPlaybackWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Registers the compiled resources once, before any window in the tests is built.
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    void sources_data()
    {
        // Each row gives the dialog button to press, whether a last recording is on disk, the
        // information messages expected, whether playback loads, the name in the caption and the
        // end of the last log line.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("recordingExists");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("captionName");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("last recording") << "LastRecording" << true << QStringList() << true << "QZOSC.TMP"
                                        << "Trend Recorder: Load temporary playback file";
        QTest::newRow("no last recording")
            << "LastRecording" << false << QStringList{"Data File does not exist"} << false << QString() << QString();
        QTest::newRow("from disk") << "OpenFromDisk" << false << QStringList() << true << "RUN.QZO"
                                   << "Trend Recorder: Load playback file, ";
        // Cancel loads nothing even with a last recording present.
        QTest::newRow("cancel") << "Cancel" << true << QStringList() << false << QString() << QString();
    }
    void sources()
    {
        QFETCH(QString, button);
        QFETCH(bool, recordingExists);
        QFETCH(QStringList, messages);
        QFETCH(bool, loaded);
        QFETCH(QString, captionName);
        QFETCH(QString, logLine);
        Session s;
        TrendWindow &w = s.w;
        const QString run = writeRun(s.env, 30);
        // The run is copied to the recording path so that "Last recording" has something to open.
        if (recordingExists)
            QVERIFY(QFile::copy(run, TrendRecordingPath()));
        for (const QString &m : messages)
            s.prompts.expect(m, Ok, PromptKind::Information);
        // An answer is always queued, but only "OpenFromDisk" asks for it. That is why the request
        // count is checked as 1 or 0.
        s.files.answer(run);
        const QByteArray name = button.toLatin1();
        open(w, name.constData());
        VERIFY_PROMPTS_DONE(s.prompts);
        QCOMPARE(w.playback().playbackLoaded, loaded);
        QCOMPARE(chart(w)->samples(0).size(), loaded ? 30 : 0);
        QCOMPARE(s.files.requests.size(), button == QLatin1String("OpenFromDisk") ? 1 : 0);
        if (button == QLatin1String("OpenFromDisk")) {
            QCOMPARE(s.files.requests[0].title, QStringLiteral("Open QZ Trend Recorder Files"));
            QCOMPARE(s.files.requests[0].filter, QStringLiteral("QZ Trend Recorder Files (*.QZO)|*.QZO|"));
            QCOMPARE(s.files.requests[0].initialName, QStringLiteral("*.QZO"));
        }
        if (loaded) {
            const QString path = captionName == QLatin1String("QZOSC.TMP") ? TrendRecordingPath() : run;
            // The caption is the fixed title, then the file name, then the file's modification
            // date, joined by " : ".
            QCOMPARE(w.windowTitle(), QStringLiteral("Trend Recorder ZAVO QZ Link Software : ") + captionName
                                          + QStringLiteral(" : ") + fileDate(path));
            // Only a disk load names its full path at the end of the log line; a load of the last
            // recording does not.
            QVERIFY(eventLog().lines().last().endsWith(logLine
                                                       + (captionName == QLatin1String("RUN.QZO") ? run : QString())));
            // The slide bar has one position per line, from 1 to the 30 lines read.
            QCOMPARE(slideBar(w)->minimum(), 1);
            QCOMPARE(slideBar(w)->maximum(), 30);
            QVERIFY(slideBar(w)->isEnabled());
            QVERIFY(w.command(QStringLiteral("FWDNORMAL"))->isEnabled());
            QVERIFY(w.command(QStringLiteral("AUTOMATIC"))->isEnabled());
        } else {
            QVERIFY(!w.command(QStringLiteral("FWDNORMAL"))->isEnabled());
        }
        // Whatever came of it, "Open" is back.
        QVERIFY(w.command(QStringLiteral("Playback"))->isEnabled());
    }

    // The dialog itself: caption, buttons and hints, and what it returns.
    void trendFileDialog()
    {
        // The same dialog is shown three times, and each pass checks one button's text, hint and
        // the code exec() returns for it.
        TrendFileDialog d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Trend File"));
        const QList<std::tuple<const char *, const char *, const char *, int>> buttons = {
            {"LastRecording", "Last recording", "Open last recording.", TrendFileDialog::LastRecording},
            {"OpenFromDisk", "&Open Trend file from disk", "Open Trend File from Disk", TrendFileDialog::FromDisk},
            {"Cancel", "&Cancel", "Cancel operation.", TrendFileDialog::Cancelled}};
        for (const auto &[name, text, hint, result] : buttons) {
            auto *b = d.findChild<QPushButton *>(QString::fromLatin1(name));
            QVERIFY(b);
            QCOMPARE(b->text(), QString::fromLatin1(text));
            QCOMPARE(b->toolTip(), QString::fromLatin1(hint));
            // The press is scheduled before exec(), because exec() does not return until a button
            // closes the dialog.
            pressWhenShown<TrendFileDialog>(name);
            QCOMPARE(d.exec(), result);
        }
    }

    // Navigation steps the view by 0.1 s and 1 s and never past the data.
    void navigation_data()
    {
        // The moves are in milliseconds. A start position p puts the left edge at (p − 1) × 100
        // ms, so 501 starts at 50 s.
        QTest::addColumn<int>("startPosition"); // slide bar position first; 0 = home
        QTest::addColumn<QString>("command");
        QTest::addColumn<double>("moved");
        // 2,000 lines 100 ms apart: 199.9 s of data; the view is 60 s wide.
        QTest::newRow("forward") << 0 << "FWDNORMAL" << 100.0;
        QTest::newRow("fast forward") << 0 << "FASTFORWARD" << 1000.0;
        QTest::newRow("reverse") << 501 << "REVNORMAL" << -100.0;
        QTest::newRow("fast reverse") << 501 << "FASTREVERSE" << -1000.0;
        QTest::newRow("reverse at the start") << 0 << "REVNORMAL" << 0.0;
        QTest::newRow("fast reverse at the start") << 0 << "FASTREVERSE" << 0.0;
        // From position 1500 the view spans 149.9 s to 209.9 s, already past the end at 199.9 s,
        // so forward steps are refused.
        QTest::newRow("forward past the end") << 1500 << "FWDNORMAL" << 0.0;
        QTest::newRow("fast forward past the end") << 1500 << "FASTFORWARD" << 0.0;
        // From position 700 the left edge is at 69.9 s, so Home moves it back by 69,900 ms to the
        // start.
        QTest::newRow("home") << 700 << "HOME" << -69900.0;
    }
    void navigation()
    {
        QFETCH(int, startPosition);
        QFETCH(QString, command);
        QFETCH(double, moved);
        Session s;
        TrendWindow &w = s.w;
        openFromDisk(w, s.files, writeRun(s.env, 2000));
        QVERIFY(w.playback().playbackLoaded);
        const double start = w.playback().dataStart;
        const double width = chart(w)->xMaximum() - chart(w)->xMinimum();
        QCOMPARE(chart(w)->xMinimum(), start);
        QCOMPARE(w.playback().dataEnd - start, 1999 * 100.0);
        if (startPosition > 0) {
            slideBar(w)->setValue(startPosition);
            // The counter shows the position as six zero-padded digits, so 501 reads "000501".
            QCOMPARE(chart(w)->xMinimum(), start + (startPosition - 1) * 100.0);
            QCOMPARE(counter(w), QStringLiteral("%1").arg(startPosition, 6, 10, QLatin1Char('0')));
        }
        const double before = chart(w)->xMinimum();
        w.command(command)->trigger();
        QCOMPARE(chart(w)->xMinimum(), before + moved);
        // The width is unchanged, so every command moves the view without zooming it.
        QCOMPARE(chart(w)->xMaximum() - chart(w)->xMinimum(), width);
        const QString stamp = w.findChild<QLabel *>(QStringLiteral("PlaybackStamp"))->text();
        // The stamp label shows the left edge's time with milliseconds in local time.
        QCOMPARE(stamp, QDateTime::fromMSecsSinceEpoch(qint64(chart(w)->xMinimum()))
                            .toString(QStringLiteral("MM/dd/yyyy hh:mm:ss.zzz")));
        VERIFY_PROMPTS_DONE(s.prompts);
    }

    // Home and the slide bar reach the first and the last line of a file cut
    // to 100,000 lines.
    void hundredThousandLines()
    {
        Session s;
        TrendWindow &w = s.w;
        // 120,000 lines are written, and the load is expected to cut them to 100,000, matching the
        // limit of the playback without the window.
        openFromDisk(w, s.files, writeRun(s.env, 120000, QStringLiteral("BIG.QZO")));
        QVERIFY(w.playback().playbackLoaded);
        QCOMPARE(w.playback().dataCount, 100000);
        QCOMPARE(slideBar(w)->minimum(), 1);
        QCOMPARE(slideBar(w)->maximum(), 100000);
        // Both traces must hold exactly the loaded rows, running from the first stamp to the last.
        for (int k : {0, 1}) {
            const TraceBuffer &trace = chart(w)->samples(k);
            QCOMPARE(trace.size(), 100000);
            QCOMPARE(trace.x(0), w.playback().dataStart);
            QCOMPARE(trace.x(trace.size() - 1), w.playback().dataEnd);
        }
        // The last position puts the last line at the left edge, leaving the rest of the view
        // empty.
        slideBar(w)->setValue(100000);
        QCOMPARE(chart(w)->xMinimum(), w.playback().dataEnd);
        QCOMPARE(counter(w), QStringLiteral("100000"));
        w.command(QStringLiteral("HOME"))->trigger();
        QCOMPARE(chart(w)->xMinimum(), chart(w)->samples(0).x(0));
        QCOMPARE(counter(w), QStringLiteral("000001"));
        // Moving to 2 first makes the return to 1 a real value change, because QSlider emits
        // nothing when the value stays the same.
        slideBar(w)->setValue(2);
        slideBar(w)->setValue(1);
        QCOMPARE(chart(w)->xMinimum(), chart(w)->samples(0).x(0));
        // sampleAt at the left edge must find sample 0, which shows the first line is reachable
        // and not just scrolled near.
        const std::optional<ChartSample> first = chart(w)->sampleAt(0, chart(w)->xMinimum());
        QVERIFY(first);
        QCOMPARE(first->index, 0);
        VERIFY_PROMPTS_DONE(s.prompts);
    }

    void speedBarSetsTheStepTime_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("ms");
        // The step time falls linearly as 525 − 25 × speed ms: 1 gives 500 ms, 10 gives 275 ms and
        // 20 gives 25 ms.
        QTest::newRow("slowest") << 1 << 500;
        QTest::newRow("middle") << 10 << 275;
        QTest::newRow("fastest") << 20 << 25;
    }
    void speedBarSetsTheStepTime()
    {
        QFETCH(int, speed);
        QFETCH(int, ms);
        // The static mapping is checked first. The bar must then set the same interval on the
        // window's timer.
        QCOMPARE(TrendWindow::playbackStepMs(speed), ms);
        TestEnvironment env(TestEnvironment::BuiltTables);
        TrendWindow w;
        auto *bar = w.findChild<QSlider *>(QStringLiteral("Speedbar"));
        QCOMPARE(bar->minimum(), 1);
        QCOMPARE(bar->maximum(), 20);
        bar->setValue(speed);
        QCOMPARE(w.findChild<QTimer *>(QStringLiteral("PlaybackTimer"))->interval(), ms);
    }

    // Automatic playback runs the view on and stops by itself at the end.
    void automaticPlaybackStopsAtTheEnd()
    {
        Session s;
        TrendWindow &w = s.w;
        // 61 s of data in a 60 s view: a few steps to the end.
        openFromDisk(w, s.files, writeRun(s.env, 611));
        // At the fastest speed, steps come every 25 ms, so the run ends well within the 5 s wait.
        w.findChild<QSlider *>(QStringLiteral("Speedbar"))->setValue(20);
        w.command(QStringLiteral("AUTOMATIC"))->trigger();
        // While the run lasts, the slide bar, the step commands and the signal boxes are locked
        // and only the speed bar can be used. Once it stops, this is reversed.
        QVERIFY(w.playback().autoPlayback);
        QVERIFY(!slideBar(w)->isEnabled());
        QVERIFY(!w.command(QStringLiteral("FWDNORMAL"))->isEnabled());
        QVERIFY(w.findChild<QSlider *>(QStringLiteral("Speedbar"))->isEnabled());
        QVERIFY(!w.findChild<QCheckBox *>(QStringLiteral("S1CC"))->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!w.playback().autoPlayback, 5000);
        // Playback stops only once the view's right edge has passed the last line.
        QVERIFY(chart(w)->xMaximum() > w.playback().dataEnd);
        QVERIFY(chart(w)->xMinimum() > w.playback().dataStart);
        QVERIFY(slideBar(w)->isEnabled());
        QVERIFY(w.command(QStringLiteral("FWDNORMAL"))->isEnabled());
        QVERIFY(!w.findChild<QSlider *>(QStringLiteral("Speedbar"))->isEnabled());
        QVERIFY(w.findChild<QCheckBox *>(QStringLiteral("S1CC"))->isEnabled());
        QVERIFY(counter(w) != QStringLiteral("000001"));
        VERIFY_PROMPTS_DONE(s.prompts);
    }

    void automaticPlaybackWithoutSignals()
    {
        Session s;
        TrendWindow &w = s.w;
        openFromDisk(w, s.files, writeRun(s.env, 2000));
        w.command(QStringLiteral("AUTOMATIC"))->trigger();
        // The boxes are unchecked by code, which works even though automatic playback disables
        // them.
        for (const char *box : {"S1CC", "S2CC"})
            w.findChild<QCheckBox *>(QString::fromLatin1(box))->setChecked(false);
        // The warning is queued before the wait because it appears during the next timer step,
        // which runs only while QTRY processes events.
        s.prompts.expect(QStringLiteral("NO PLAYBACK SIGNALS SELECTED!"), Ok, PromptKind::Warning);
        QTRY_VERIFY_WITH_TIMEOUT(!w.playback().autoPlayback, 3000);
        VERIFY_PROMPTS_DONE(s.prompts);
        QVERIFY(!w.findChild<QTimer *>(QStringLiteral("PlaybackTimer"))->isActive());
        QVERIFY(!w.command(QStringLiteral("AUTOMATIC"))->isChecked());
        QVERIFY(slideBar(w)->isEnabled());
    }

    // A file of another drive type switches the program over, asking about
    // unsaved parameter settings first.
    void otherDriveType_data()
    {
        // Each row gives whether settings are unsaved, the scripted answer to the save question
        // (none when nothing is unsaved), and whether the new file ends up loaded.
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("nothing unsaved") << false << int(NoButton) << true;
        QTest::newRow("unsaved, not saved") << true << int(No) << true;
        QTest::newRow("unsaved, aborted") << true << int(Abort) << false;
    }
    void otherDriveType()
    {
        QFETCH(bool, modified);
        QFETCH(int, answer);
        QFETCH(bool, loaded);
        Session s;
        TrendWindow &w = s.w;
        // A good file first: a refused switch must not leave it half shown.
        openFromDisk(w, s.files, writeRun(s.env, 20));
        QVERIFY(w.playback().playbackLoaded);
        const QString path = s.env.path(QStringLiteral("M07.QZO"));
        // The header has drive model 5 and flash 17, both different from the program's 0 and 0, so
        // opening the file needs a switch.
        QVERIFY(TrendFixture::write(path, TrendHeaderLines(TrendFixture::header(5, 17, kTwoSignals)),
                                    TrendFixture::evenLines(40, QTime(9, 0))));
        appState().Modified = modified;
        if (answer != NoButton)
            s.prompts.expect(QString::fromLatin1(kSaveSettingsQuestion), PromptButton(answer), PromptKind::Confirmation,
                             Yes | No | Abort);
        openFromDisk(w, s.files, path);
        VERIFY_PROMPTS_DONE(s.prompts);
        // After an Abort the program keeps drive type 0 and flash 0, and the earlier playback is
        // cleared as well, not kept.
        QCOMPARE(appState().DriveTypeCode, loaded ? 5 : 0);
        QCOMPARE(int(appState().FlashNumber), loaded ? 17 : 0);
        QCOMPARE(w.playback().playbackLoaded, loaded);
        QCOMPARE(chart(w)->samples(0).size(), loaded ? 40 : 0);
        QCOMPARE(slideBar(w)->maximum(), loaded ? 40 : 0);
        QCOMPARE(w.windowTitle().contains(QStringLiteral("M07.QZO")), loaded);
        QVERIFY(!w.command(QStringLiteral("FWDNORMAL"))->isEnabled() || loaded);
        // The channels follow the file in the new drive type's signal list.
        if (loaded)
            QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("Signal2"))->currentIndex(), 2);
    }

    void unsupportedFlashLoadsNothing()
    {
        Session s;
        TrendWindow &w = s.w;
        const QString path = s.env.path(QStringLiteral("F99.QZO"));
        QVERIFY(TrendFixture::write(path, TrendHeaderLines(TrendFixture::header(5, 99, kTwoSignals)),
                                    TrendFixture::evenLines(40, QTime(9, 0))));
        // The warning is the only prompt expected. The drive type stays at 0 and the caption loses
        // any file name.
        s.prompts.expect(QString::fromLatin1(kTrendFlashNotSupported), Ok, PromptKind::Warning);
        openFromDisk(w, s.files, path);
        VERIFY_PROMPTS_DONE(s.prompts);
        QVERIFY(!w.playback().playbackLoaded);
        QCOMPARE(chart(w)->samples(0).size(), 0);
        QCOMPARE(w.windowTitle(), QString::fromLatin1(kTrendCaption));
        QCOMPARE(appState().DriveTypeCode, 0);
    }

    // A load that fails or is aborted leaves no playback behind.
    void failedOrAbortedLoadResets_data()
    {
        QTest::addColumn<bool>("abort");
        QTest::newRow("bad time text") << false;
        QTest::newRow("aborted") << true;
    }
    void failedOrAbortedLoadResets()
    {
        QFETCH(bool, abort);
        Session s;
        TrendWindow &w = s.w;
        openFromDisk(w, s.files, writeRun(s.env, 50));
        QVERIFY(w.playback().playbackLoaded);
        QString path;
        // The abort case needs a file large enough that the loading window is still up when the
        // timer presses "Abort".
        if (abort) {
            path = writeRun(s.env, 120000, QStringLiteral("BIG.QZO"));
            pressWhenShown<TrendLoadingWindow>("Abort");
        } else {
            QStringList lines = TrendFixture::evenLines(50, QTime(10, 0));
            lines[20].replace(75, 2, QStringLiteral("24"));
            path = s.env.path(QStringLiteral("BAD.QZO"));
            QVERIFY(TrendFixture::write(path, TrendHeaderLines(TrendFixture::header(0, 0, kTwoSignals)), lines));
        }
        // Both cases follow a good 50-line load, so a failure must also clear the playback that
        // was already shown.
        openFromDisk(w, s.files, path);
        VERIFY_PROMPTS_DONE(s.prompts);
        QVERIFY(!w.playback().playbackLoaded);
        QCOMPARE(w.playback().dataCount, 0);
        QCOMPARE(chart(w)->samples(0).size(), 0);
        QCOMPARE(slideBar(w)->maximum(), 0);
        // With nothing loaded, the counter reads position 0 and the slide bar ends at 0.
        QCOMPARE(counter(w), QStringLiteral("000000"));
        QCOMPARE(w.windowTitle(), QString::fromLatin1(kTrendCaption));
        QVERIFY(!w.command(QStringLiteral("FWDNORMAL"))->isEnabled());
        QVERIFY(!w.command(QStringLiteral("AUTOMATIC"))->isEnabled());
        QVERIFY(w.command(QStringLiteral("Playback"))->isEnabled());
    }

    // The commands sit in the "&Playback" menu beside "Open".
    void playbackMenu()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        TrendWindow w;
        QMenu *menu = nullptr;
        // The "&Playback" menu is found by its menu-bar text. Without it, menu stays null and the
        // test fails.
        for (QAction *a : w.findChild<QMenuBar *>(QStringLiteral("MenuBar"))->actions())
            if (a->text() == QLatin1String("&Playback"))
                menu = a->menu();
        QVERIFY(menu);
        QStringList texts;
        // Separators are skipped, so only the command texts and their order are compared.
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                texts << a->text();
        QCOMPARE(texts, (QStringList{"Open", "Fast reverse <<", "Reverse <", "Home/Start point", "Forward >",
                                     "Fast forward >>", "Automatic playback"}));
    }
};

// These tests show real windows and dialogs, so they need a full widget application.
QTEST_MAIN(TestTrendPlaybackWindow)
#include "tst_trendplaybackwindow.moc"
