// A lost link as the user sees it in the live windows, reached from the main
// window's menu: the monitor, the status window and the trend recorder mark
// their values stale within one time-out of the cut (not after all retries)
// and clear the mark on the next good read; long waits say what they wait for.

#include "ScriptedPrompter.h"
#include "SimLinkFixture.h"
#include "TestEnvironment.h"
#include "app/ui/MainWindow.h"
#include "diagnostics/StatusEngine.h"
#include "diagnostics/ui/StatusWindow.h"
#include "live/LiveLink.h"
#include "monitor/ui/MonitorWindow.h"
#include "trend/TrendRecording.h"
#include "trend/ui/TrendWindow.h"
#include "widgets/Lamp.h"
#include "widgets/StripChart.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// Short time-outs and many retries: "after one attempt" and "after all
// retries" lie far apart.
constexpr int kTimeoutMs = 300;
// Eight retries at 300 ms make all retries take about 2.5 s. A mark that arrives within half of
// that cannot have waited for the retries to run out.
constexpr int kRetries = 8;
// Time for every retry to run out, with 10 ms of slack per attempt: 8 × (300 + 10) = 2480 ms. The
// tests require stale marks within half of this, 1240 ms.
constexpr int kAllRetriesMs = kRetries * (kTimeoutMs + 10);

// Looks up a named child of any type and aborts the whole run if it is missing, so callers use the
// result without a null check.
template<typename T>
T *child(QObject *parent, const QString &name)
{
    T *w = parent->findChild<T *>(name);
    if (!w)
        qFatal("no child %s", qPrintable(name));
    return w;
}

// Finds an entry in the main window's StartupMenu by its exact text; triggering that entry opens
// the modal window the test drives.
QAction *startupEntry(MainWindow &form, const QString &text)
{
    for (QAction *a : child<QMenu>(&form, QStringLiteral("StartupMenu"))->actions())
        if (a->text() == text)
            return a;
    qFatal("no menu entry %s", qPrintable(text));
}

// Picks a signal by its visible title, and aborts when the title is absent instead of silently
// leaving the previous choice in place.
void selectSignal(QComboBox *box, const QString &title)
{
    const int i = box->findText(title);
    if (i < 0)
        qFatal("no signal %s", qPrintable(title));
    box->setCurrentIndex(i);
}

// Makes the simulated link drop every frame, so the drive seems silent while the simulator keeps
// running.
void cutLink(SimLinkFixture &sim)
{
    sim::FaultSettings silent;
    silent.dropPercent = 100;
    sim.network.setLinkFaults(silent);
}

// Default-constructed fault settings take the place of the drop-everything settings and put the
// link back to normal.
void restoreLink(SimLinkFixture &sim)
{
    sim.network.setLinkFaults(sim::FaultSettings{});
}

// True only when an override cursor is set and it is the busy cursor; a null override means the
// normal cursor is shown.
bool busyCursorShown()
{
    const QCursor *c = QApplication::overrideCursor();
    return c && c->shape() == Qt::BusyCursor;
}

// Steps run one after the other from a short timer while a window's loop
// runs inside its Start command (a test that waited inside an event would
// hold the loop up). Each step returns true when it is done.
class Script
{
public:
    using Step = std::function<bool()>;
    // Steps are polled every 10 ms. If the script is not done after 20 s, giveUp runs once and
    // should stop whatever loop the window is running, so the test fails instead of hanging.
    Script(QList<Step> steps, std::function<void()> giveUp) : m_steps(std::move(steps)), m_giveUp(std::move(giveUp))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    // The clock starts together with the timer, so elapsed() counts from the start of the script;
    // the steps use it to time the link events.
    void start()
    {
        m_clock.start();
        m_timer.start();
    }
    qint64 elapsed() const { return m_clock.elapsed(); }
    // A finished script has run every step. stuckAt gives the index of the first step that never
    // returned true, which is used in failure messages.
    bool finished() const { return m_next >= m_steps.size(); }
    int stuckAt() const { return m_next; }

private:
    // Runs at most one step per tick. A step that returns false is tried again on the next tick,
    // so a step waits for a condition just by returning false until it holds.
    void tick()
    {
        if (finished()) {
            m_timer.stop();
        } else if (m_clock.elapsed() > 20000) {
            // The timer is stopped before giving up, so giveUp is called only once.
            m_timer.stop();
            m_giveUp();
        } else if (m_steps[m_next]()) {
            ++m_next;
        }
    }
    QList<Step> m_steps;
    std::function<void()> m_giveUp;
    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_next = 0;
};
} // namespace

// Each test opens a live window from the main window's menu. Because the window runs modally, the
// test's work is queued with a zero-delay single shot that runs inside the modal loop. The menu
// trigger returns only after the window closes, and then the recorded results are checked.
class TestLiveLinkWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    // Monitor: a cut turns the caption to NO LINK and greys the meters and value within one
    // time-out. They stay greyed across refresh frames and clear once the link returns. A Stop
    // pressed during a silent read must end quickly.
    void monitorMarksALostLinkAndStopsAtOnce()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)}, kRetries, kTimeoutMs);
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        MainWindow form;
        // Set once the monitor window is active. The lambdas below capture the pointer by
        // reference, so they see the value it has then.
        MonitorWindow *panel = nullptr;
        auto caption = [&panel] { return panel->windowTitle(); };
        auto value = [&panel] { return child<QLabel>(panel, QStringLiteral("V1")); };
        auto meters = [&panel] {
            return child<QWidget>(panel, QStringLiteral("Monitor1"))->findChild<QStackedWidget *>();
        };
        auto linkLine = [&panel] { return child<QLabel>(panel, QStringLiteral("LinkStatus")); };

        // Times are in ms on the script clock; -1 means the script never reached that point.
        qint64 cutAt = -1, noLinkMs = -1, restoredAt = -1, clearedMs = -1, stopAt = -1, stopMs = -1;
        bool metersGreyed = false, valueGreyed = false, lineHidden = false, stillGreyed = false, titleRestored = false;
        QString line, boxTitle;
        QStringList captions;
        Script script({
                          [&] {
                              // Waits for a first real reading (a value other than 0) while online
                              // before cutting the link, so there is a value to go stale.
                              if (value()->text() == QLatin1String("0")
                                  || caption() != QLatin1String("QZ Monitor Panel : ONLINE"))
                                  return false;
                              cutLink(sim);
                              cutAt = script.elapsed();
                              return true;
                          },
                          [&] {
                              if (caption() != QLatin1String("QZ Monitor Panel : NO LINK"))
                                  return false;
                              // Delay from the cut to the NO LINK caption; it is checked later
                              // against half of all retries.
                              noLinkMs = script.elapsed() - cutAt;
                              metersGreyed = !meters()->isEnabled();
                              valueGreyed = !value()->isEnabled();
                              line = linkLine()->text();
                              boxTitle = child<QGroupBox>(panel, QStringLiteral("Monitor1"))->title();
                              return true;
                          },
                          [&] {
                              // Frames go by: the old value stays greyed.
                              if (script.elapsed() - cutAt - noLinkMs < 3 * kLiveLinkRefreshMs)
                                  return false;
                              // Three refresh intervals after NO LINK showed, both the meters and
                              // the value must still be greyed before the link is restored.
                              stillGreyed = !meters()->isEnabled() && !value()->isEnabled();
                              restoreLink(sim);
                              restoredAt = script.elapsed();
                              return true;
                          },
                          [&] {
                              // Waits until the caption, the value and the meters have all come
                              // back.
                              if (caption() != QLatin1String("QZ Monitor Panel : ONLINE") || !value()->isEnabled()
                                  || !meters()->isEnabled())
                                  return false;
                              clearedMs = script.elapsed() - restoredAt;
                              lineHidden = !linkLine()->isVisible();
                              titleRestored = child<QGroupBox>(panel, QStringLiteral("Monitor1"))->title()
                                              == QLatin1String("Monitor 1");
                              // Cuts the link again for the Stop check. The next step waits for NO
                              // LINK, so a read is hanging on the silent drive when Stop is
                              // pressed.
                              cutLink(sim);
                              return true;
                          },
                          [&] {
                              // Stop is pressed only once NO LINK shows, so it lands while a read
                              // is waiting.
                              if (caption() != QLatin1String("QZ Monitor Panel : NO LINK"))
                                  return false;
                              // A Stop while a read waits for the silent drive.
                              panel->command(QStringLiteral("STOPB"))->trigger();
                              stopAt = script.elapsed();
                              return true;
                          },
                          [&] {
                              // Start is enabled again once the stop has taken effect; stopMs
                              // measures how long that took.
                              if (!panel->command(QStringLiteral("StartB"))->isEnabled())
                                  return false;
                              stopMs = script.elapsed() - stopAt;
                              // The caption after the stop is recorded; it is expected to be
                              // ONLINE, not NO LINK.
                              captions << caption();
                              panel->command(QStringLiteral("ExitButton"))->trigger();
                              return true;
                          },
                      },
                      [&] {
                          // Give-up path: stops the reading and leaves the window, so the menu
                          // trigger returns and the assertions can report which step stuck.
                          panel->command(QStringLiteral("STOPB"))->trigger();
                          panel->command(QStringLiteral("ExitButton"))->trigger();
                      });
        // Queued with zero delay so it runs once the monitor window's modal loop is running; the
        // trigger below enters that loop.
        QTimer::singleShot(0, &form, [&] {
            panel = qobject_cast<MonitorWindow *>(QApplication::activeModalWidget());
            QVERIFY(panel);
            QCOMPARE(caption(), QStringLiteral("QZ Monitor Panel : ONLINE"));
            QVERIFY(!linkLine()->isVisible());
            selectSignal(child<QComboBox>(panel, QStringLiteral("Signal1")), QStringLiteral("Output Frequency"));
            script.start();
            panel->command(QStringLiteral("StartB"))->trigger();
        });
        // Returns only when the monitor closes, after the script has left through ExitButton or
        // through the give-up path.
        startupEntry(form, QStringLiteral("Monitor"))->trigger();

        QVERIFY2(script.finished(), qPrintable(QStringLiteral("stuck at step %1").arg(script.stuckAt())));
        // One time-out and a refresh, far from the end of the retries.
        QVERIFY2(noLinkMs < kAllRetriesMs / 2, qPrintable(QString::number(noLinkMs)));
        QVERIFY(metersGreyed);
        QVERIFY(valueGreyed);
        QVERIFY(stillGreyed);
        QVERIFY2(line.startsWith(QStringLiteral("NO LINK - drive 1 not answering, last value ")), qPrintable(line));
        QVERIFY2(line.endsWith(QStringLiteral(" s ago")), qPrintable(line));
        QVERIFY2(boxTitle.startsWith(QStringLiteral("Monitor 1 - last value ")), qPrintable(boxTitle));
        QVERIFY2(clearedMs < kAllRetriesMs / 2, qPrintable(QString::number(clearedMs)));
        QVERIFY(lineHidden);
        QVERIFY(titleRestored);
        // Stop did not wait for the silent drive's retries.
        QVERIFY2(stopMs < kTimeoutMs, qPrintable(QString::number(stopMs)));
        QCOMPARE(captions, QStringList{QStringLiteral("QZ Monitor Panel : ONLINE")});
        // No override cursor may remain once the window has closed.
        QVERIFY(!QApplication::overrideCursor());
        VERIFY_PROMPTS_DONE(prompts);
    }

    // The drive is silent before the first read. The status line must show the wait, with its
    // count of seconds, under a busy cursor. After Abort on the error and OK on the warning, the
    // window must be back to ONLINE with the line hidden and Start enabled.
    void statusFirstReadShowsWhatItWaitsFor()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)}, kRetries, kTimeoutMs);
        QVERIFY(sim.goOnline());
        cutLink(sim);
        ScriptedPrompter prompts;
        // The prompts are expected in this order: the error, answered Abort, then the
        // communication warning, answered OK.
        prompts.expect(QStringLiteral("No response received."), Abort, PromptKind::Error);
        prompts.expect(QString::fromLatin1(kStatusCommunicationFailed), Ok, PromptKind::Warning);
        MainWindow form;
        StatusWindow *w = nullptr;
        QStringList lines;
        bool busyWhileWaiting = false, noLinkSeen = false, busyAfter = true;
        QString captionAfter;
        bool lineShownAfter = true;
        // Samples the status line every 10 ms while StartStat runs. Each distinct text is kept
        // once, in the order it first appeared.
        QTimer probe;
        probe.setInterval(10);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const QString line = child<QLabel>(w, QStringLiteral("LinkStatus"))->text();
            if (!lines.contains(line))
                lines << line;
            // busyWhileWaiting needs the busy cursor at the same moment the waiting text is shown.
            if (line.contains(QStringLiteral("Waiting for drive 1 ... ")) && busyCursorShown())
                busyWhileWaiting = true;
            noLinkSeen = noLinkSeen || w->windowTitle() == QLatin1String("QZ Status and Fault Diagnostics: NO LINK");
        });
        QTimer::singleShot(0, &form, [&] {
            w = qobject_cast<StatusWindow *>(QApplication::activeModalWidget());
            QVERIFY(w);
            probe.start();
            // The probe runs only while this trigger runs. The state read after it is taken once
            // the read and its prompts are over.
            w->command(QStringLiteral("StartStat"))->trigger();
            probe.stop();
            busyAfter = QApplication::overrideCursor() != nullptr;
            captionAfter = w->windowTitle();
            lineShownAfter = child<QLabel>(w, QStringLiteral("LinkStatus"))->isVisible();
            QVERIFY(w->command(QStringLiteral("StartStat"))->isEnabled());
            w->command(QStringLiteral("CloseB"))->trigger();
        });
        startupEntry(form, QStringLiteral("Diagnostics"))->trigger();

        // Silent since the first attempt: the line says so, and still counts.
        QVERIFY2(lines.contains(QStringLiteral("NO LINK - Waiting for drive 1 ... 1 s")), qPrintable(lines.join('|')));
        QVERIFY(busyWhileWaiting);
        QVERIFY(noLinkSeen);
        QVERIFY(!busyAfter);
        QCOMPARE(captionAfter, QStringLiteral("QZ Status and Fault Diagnostics: ONLINE"));
        QVERIFY(!lineShownAfter);
        VERIFY_PROMPTS_DONE(prompts);
    }

    // Continuous scan: the Ready lamp greys when the link is cut and lights again when the link
    // returns before the retries run out. No prompt is scripted, so none is expected.
    void statusContinuousScanGreysAndRecovers()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)}, kRetries, kTimeoutMs);
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        MainWindow form;
        StatusWindow *w = nullptr;
        auto ready = [&w] { return child<Lamp>(w, QStringLiteral("ReadyLamp")); };
        qint64 cutAt = -1, noLinkMs = -1;
        bool lampGreyed = false, cleared = false;
        QString line;
        Script script({
                          [&] {
                              // Waits until a good read has lit the lamp before cutting the link.
                              if (!ready()->isOn())
                                  return false;
                              cutLink(sim);
                              cutAt = script.elapsed();
                              return true;
                          },
                          [&] {
                              if (w->windowTitle() != QLatin1String("QZ Status and Fault Diagnostics: NO LINK"))
                                  return false;
                              noLinkMs = script.elapsed() - cutAt;
                              lampGreyed = !ready()->isEnabled();
                              line = child<QLabel>(w, QStringLiteral("LinkStatus"))->text();
                              // Back before the retries run out: no prompt at all.
                              restoreLink(sim);
                              return true;
                          },
                          [&] {
                              if (w->windowTitle() != QLatin1String("QZ Status and Fault Diagnostics: ONLINE")
                                  || !ready()->isEnabled())
                                  return false;
                              cleared = ready()->isOn();
                              // Stopping ends the continuous scan, so the StartStat trigger
                              // returns and the window can be closed.
                              w->command(QStringLiteral("STOPB"))->trigger();
                              return true;
                          },
                      },
                      [&] { w->command(QStringLiteral("STOPB"))->trigger(); });
        QTimer::singleShot(0, &form, [&] {
            w = qobject_cast<StatusWindow *>(QApplication::activeModalWidget());
            QVERIFY(w);
            // Checked before Start, so the scan repeats until STOPB instead of reading once.
            child<QCheckBox>(w, QStringLiteral("ContinuousScan"))->setChecked(true);
            script.start();
            w->command(QStringLiteral("StartStat"))->trigger();
            w->command(QStringLiteral("CloseB"))->trigger();
        });
        startupEntry(form, QStringLiteral("Diagnostics"))->trigger();

        QVERIFY2(script.finished(), qPrintable(QStringLiteral("stuck at step %1").arg(script.stuckAt())));
        QVERIFY2(noLinkMs < kAllRetriesMs / 2, qPrintable(QString::number(noLinkMs)));
        QVERIFY(lampGreyed);
        QVERIFY2(line.startsWith(QStringLiteral("NO LINK - ")), qPrintable(line));
        QVERIFY(cleared);
        VERIFY_PROMPTS_DONE(prompts);
    }

    // Trend recorder: a cut dims the trace of channel 0 and greys its readout, and the log line
    // names the silent drive. Both return to normal once the link is restored.
    void trendDimsSilentChannels()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        // Recordings go into the test folder. The scope guard resets the folder when the test
        // ends, including an early return from a failed check.
        setTrendRecordingFolder(env.folder());
        const auto restoreFolder = qScopeGuard([] { setTrendRecordingFolder(QString()); });
        SimLinkFixture sim({SimLinkFixture::drive(1)}, kRetries, kTimeoutMs);
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        MainWindow form;
        TrendWindow *w = nullptr;
        const QString noLinkCaption = QString::fromLatin1(kTrendCaption) + QStringLiteral(" : NO LINK");
        qint64 cutAt = -1, noLinkMs = -1;
        bool dimmed = false, readoutGreyed = false, undimmed = false;
        QString line;
        Script script({
                          [&] {
                              // Waits for at least one sample on the chart before cutting the
                              // link.
                              if (w->chart()->samples(0).size() == 0)
                                  return false;
                              cutLink(sim);
                              cutAt = script.elapsed();
                              return true;
                          },
                          [&] {
                              if (w->windowTitle() != noLinkCaption)
                                  return false;
                              noLinkMs = script.elapsed() - cutAt;
                              dimmed = w->chart()->isTraceDimmed(0);
                              readoutGreyed = !child<QLabel>(w, QStringLiteral("S1C"))->isEnabled();
                              line = child<QLabel>(w, QStringLiteral("LogLine"))->text();
                              restoreLink(sim);
                              return true;
                          },
                          [&] {
                              // Waits for the plain caption and an undimmed trace before stopping.
                              if (w->windowTitle() != QLatin1String(kTrendCaption) || w->chart()->isTraceDimmed(0))
                                  return false;
                              undimmed = child<QLabel>(w, QStringLiteral("S1C"))->isEnabled();
                              w->command(QStringLiteral("StopB"))->trigger();
                              return true;
                          },
                      },
                      [&] { w->command(QStringLiteral("StopB"))->trigger(); });
        QTimer::singleShot(0, &form, [&] {
            w = qobject_cast<TrendWindow *>(QApplication::activeModalWidget());
            QVERIFY(w);
            selectSignal(child<QComboBox>(w, QStringLiteral("Signal1")), QStringLiteral("Output Frequency"));
            script.start();
            w->command(QStringLiteral("StartB"))->trigger();
            w->command(QStringLiteral("CloseB"))->trigger();
        });
        startupEntry(form, QStringLiteral("Trending"))->trigger();

        QVERIFY2(script.finished(), qPrintable(QStringLiteral("stuck at step %1").arg(script.stuckAt())));
        QVERIFY2(noLinkMs < kAllRetriesMs / 2, qPrintable(QString::number(noLinkMs)));
        QVERIFY(dimmed);
        QVERIFY(readoutGreyed);
        QVERIFY2(line.startsWith(QStringLiteral("NO LINK - drive 1 not answering, last value ")), qPrintable(line));
        QVERIFY(undimmed);
        VERIFY_PROMPTS_DONE(prompts);
    }
};

QTEST_MAIN(TestLiveLinkWindows)
#include "tst_livelinkwindows.moc"
