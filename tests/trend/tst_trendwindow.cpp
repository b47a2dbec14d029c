/*
 * Drives the trend recorder window, TOscilloscope, through its commands, widgets and slots in a Qt
 * Test suite, and checks what it shows, stores and writes. Each test builds a TestEnvironment and
 * a TrendTestFolder and installs scripted answers for prompts, file choices and colours. It then
 * opens a window, acts on it and compares results against the chart, the settings store or files
 * on disk. Several commands block in a modal loop until it ends, so the test acts from a polling
 * QTimer or a whenModal callback that runs while the dialog is up. Every test that creates a
 * ScriptedPrompter ends with VERIFY_PROMPTS_DONE on it.
 */
#include "ModalWindows.h"
#include "ScriptedFileChooser.h"
#include "ScriptedPrompter.h"
#include "SimLinkFixture.h"
#include "TestEnvironment.h"
#include "TrendFixtures.h"
#include "app/ui/MainWindow.h"
#include "base/AppState.h"
#include "base/SettingsStore.h"
#include "comm/DriveAccess.h"
#include "comm/DriveRegisters.h"
#include "monitor/LinkArbiter.h"
#include "report/ReportExport.h"
#include "sim/SimulatedDrive.h"
#include "trend/TrendReadout.h"
#include "trend/TrendSettings.h"
#include "trend/ui/TrendDialogs.h"
#include "trend/ui/TrendFileDialog.h"
#include "trend/ui/TrendWindow.h"
#include "widgets/ColourSwatch.h"
#include "widgets/Knob.h"
#include "widgets/StripChart.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {
// Returns the item's index by its Latin-1 text. findText gives -1 when nothing matches, and
// setCurrentIndex(-1) leaves the box with no selection, so a misspelt signal name only shows up
// later as a wrong value.
int position(QComboBox *box, const char *text)
{
    return box->findText(QString::fromLatin1(text));
}

// Finds a channel's combo by object name "Signal" plus k. k is one-based: signalBox(w, 1) feeds
// chart trace 0, and signalBox(w, 2) feeds trace 1 and the S2C label, as the tests below use them.
QComboBox *signalBox(TOscilloscope &w, int k)
{
    return w.findChild<QComboBox *>(QStringLiteral("Signal%1").arg(k));
}

// "Open" answered with "Open Trend file from disk" in the "Trend File" dialog.
void openFromDisk(TOscilloscope &w)
{
    // Triggering "Playback" blocks inside the Trend File dialog's modal loop. The button therefore
    // has to be clicked from this timer, which polls every 5 ms until that dialog is the active
    // modal widget.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &w, [&poll] {
        auto *source = qobject_cast<TOSCTRANSFER *>(QApplication::activeModalWidget());
        if (!source)
            return;
        // Stopped before the click, so the chooser and prompts the click opens in nested loops
        // cannot run this handler a second time.
        poll.stop();
        source->findChild<QPushButton *>(QStringLiteral("OpenFromDisk"))->click();
    });
    poll.start();
    w.command(QStringLiteral("Playback"))->trigger();
    // A timer still active after trigger returns means the dialog never came up. QVERIFY here
    // returns only from this helper, and the failure is still recorded for the calling test.
    QVERIFY(!poll.isActive());
}

// Colours the "colour dialog" answers with, in order; an invalid one cancels.
struct ScriptedColours
{
    // Puts a lambda into the process-wide trendColourChooser hook for this object's lifetime. Each
    // call ignores the offered colour and parent and hands out the next scripted answer. Once the
    // list is used up it returns an invalid QColor. The lambda captures this, so the object must
    // stay where it is and outlive every colour request.
    explicit ScriptedColours(QList<QColor> answers) : m_answers(std::move(answers))
    {
        trendColourChooser() = [this](const QColor &, QWidget *) {
            return m_answers.isEmpty() ? QColor() : m_answers.takeFirst();
        };
    }
    // Resets the hook to nullptr, so no later test calls into a destroyed object.
    ~ScriptedColours() { trendColourChooser() = nullptr; }
    QList<QColor> m_answers;
};

// Searches the MenuBar's top-level menu whose text equals menuTitle exactly, mnemonic included, as
// in "&View". It goes breadth-first: submenus are queued behind the current menu's entries. The
// first action whose text matches exactly is returned, so trailing spaces count, as in "Scan
// network ". If nothing matches it returns nullptr.
QAction *menuEntry(QWidget &window, const QString &menuTitle, const QString &text)
{
    for (QAction *top : window.findChild<QMenuBar *>(QStringLiteral("MenuBar"))->actions()) {
        if (top->text() != menuTitle)
            continue;
        QList<QMenu *> menus{top->menu()};
        while (!menus.isEmpty()) {
            QMenu *m = menus.takeFirst();
            for (QAction *a : m->actions()) {
                if (a->text() == text)
                    return a;
                if (a->menu())
                    menus << a->menu();
            }
        }
    }
    return nullptr;
}

// Opens the trend settings store at its fixed path. Tests use it to seed values before a window is
// built and to read back what the window stored.
TReg trendStore()
{
    return TReg(QString::fromLatin1(kTrendSettingsPath));
}

void writeFile(const QString &path, const QStringList &lines)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}
} // namespace

// Each private slot is one test, run in declaration order. A slot ending in _data supplies rows,
// and its namesake runs once for each row.
class TestTrendWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Registers the compiled-in resource bundle named resources before any window that needs it is
    // built.
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    void openedFromTheMainWindowOffline()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        // The main window leaves its link hooks behind when it goes.
        struct ClearViews
        {
            // Declared before the form, so this destructor runs after the form's and clears the
            // hooks the form left in driveAccessViews.
            ~ClearViews() { driveAccessViews() = {}; }
        } clearViews;
        TMainForm form;
        QAction *trending = form.command(QStringLiteral("Trending"));
        QVERIFY(trending->isEnabled());
        // What the window shows while it is open; checked once it closed.
        QString title;
        bool startEnabled = true, recorderEnabled = true, openEnabled = false, demoEnabled = false;
        QStringList signalItems;
        // Acts once the recorder window is up in its modal loop.
        QTimer poll;
        poll.setInterval(20);
        // trending->trigger() below does not return until the recorder's modal loop ends.
        // Everything read from the window therefore happens in this 20 ms poll, which waits until
        // the window is visible and is the active modal widget.
        QObject::connect(&poll, &QTimer::timeout, &form, [&] {
            auto *w = form.findChild<TOscilloscope *>();
            if (!w || !w->isVisible() || QApplication::activeModalWidget() != w)
                return;
            poll.stop();
            title = w->windowTitle();
            startEnabled = w->command(QStringLiteral("StartB"))->isEnabled();
            recorderEnabled = w->command(QStringLiteral("Recording"))->isEnabled();
            openEnabled = w->command(QStringLiteral("Playback"))->isEnabled();
            demoEnabled = w->command(QStringLiteral("DemoMode"))->isEnabled();
            for (int i = 0; i < signalBox(*w, 1)->count(); ++i)
                signalItems << signalBox(*w, 1)->itemText(i);
            // Typing -5 into channel 2's minimum and emitting editingFinished by hand runs the
            // handler for leaving the field. The check after closing expects it stored as "-5.00"
            // under SCALE/OSCALE2MIN, with two decimals.
            auto *minimum = w->findChild<QLineEdit *>(QStringLiteral("MINL2"));
            minimum->setText(QStringLiteral("-5"));
            Q_EMIT minimum->editingFinished();
            // CloseB ends the modal loop, so trending->trigger() returns and the checks below run.
            w->command(QStringLiteral("CloseB"))->trigger();
        });
        poll.start();
        trending->trigger();
        QCOMPARE(title, QString::fromLatin1(kTrendCaption));
        // Off line: playback only, nothing that would talk to a drive.
        QVERIFY(appState().TrendPlaybackOnly);
        QVERIFY(!startEnabled);
        QVERIFY(!recorderEnabled);
        QVERIFY(openEnabled);
        QVERIFY(demoEnabled);
        // The first entry is "NOT USED", and at least one real signal must follow it.
        QVERIFY(signalItems.size() > 1);
        QCOMPARE(signalItems.first(), QStringLiteral("NOT USED"));
        // After closing, the window is still found as a child of the main form.
        QVERIFY(form.findChild<TOscilloscope *>());
        QCOMPARE(TReg(QString::fromLatin1(kTrendSettingsPath)).ReadString("SCALE", "OSCALE2MIN", QString()),
                 QStringLiteral("-5.00"));
        VERIFY_PROMPTS_DONE(prompts);
    }

    // Online to the simulated drive: output frequency, current and DC bus,
    // the drive run up to 50 Hz and down again from the simulator's side,
    // recorded while the output frequency is 30 Hz or more; the saved file
    // passes qzctl check and export.
    void recordsFromTheSimulatedDriveAndSaves()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        // One simulated drive at address 1. goOnline must succeed before the window is built, or
        // StartB stays disabled as in the offline test.
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        TOscilloscope w;
        w.show();
        QVERIFY(w.command(QStringLiteral("StartB"))->isEnabled());
        signalBox(w, 1)->setCurrentIndex(position(signalBox(w, 1), "Output Frequency"));
        signalBox(w, 2)->setCurrentIndex(position(signalBox(w, 2), "Output Current"));
        signalBox(w, 3)->setCurrentIndex(position(signalBox(w, 3), "DC Bus Voltage"));
        // Triggers on channel 1 rising through 30. keyClicks types the level key by key, so the
        // field's character filter applies as it would for a user.
        auto *triggerChannel = w.findChild<QComboBox *>(QStringLiteral("Triggerchannel"));
        triggerChannel->setCurrentIndex(triggerChannel->findText(QStringLiteral("Sig 1")));
        auto *level = w.findChild<QLineEdit *>(QStringLiteral("TRIGGERLEV"));
        level->clear();
        QTest::keyClicks(level, QStringLiteral("30"));
        auto *edge = w.findChild<QComboBox *>(QStringLiteral("Edge"));
        edge->setCurrentIndex(edge->findText(QStringLiteral("Rise")));
        // Recording is switched on before the run. From then on the channel boxes are locked and
        // Turn_record_off is available.
        w.command(QStringLiteral("Recording"))->trigger();
        QVERIFY(w.recorder().recordingOn);
        QVERIFY(!signalBox(w, 1)->isEnabled()); // the header describes these channels
        QVERIFY(w.command(QStringLiteral("Turn_record_off"))->isEnabled());

        // 60 Hz in 1.5 s either way: up to 50 Hz, then down to 0.
        auto drive = [&sim](const std::function<void(sim::SimulatedDrive &)> &f) {
            sim.network.withLink([&f](sim::SimulatedLink &l) { f(*l.drive(1)); });
        };
        drive([](sim::SimulatedDrive &d) {
            d.writeRegister(DriveRegister::AccelerationTime, 15);
            d.writeRegister(DriveRegister::DecelerationTime, 15);
            d.writeRegister(DriveRegister::RunCommandSource, DriveSource::RunSerial);
            d.writeRegister(DriveRegister::FrequencyCommandSource, DriveSource::FrequencySerial);
            // 5000 is 50 Hz. The reference is in hundredths of a hertz, as the 5000 threshold
            // below and the 50.0 maximum in the export show.
            d.writeRegister(DriveRegister::FrequencyReference, 5000);
        });
        // wasRunning marks that acquisition has started, and topReached that 50 Hz was seen and
        // the stop sent. checked is set only after the run-time checks pass: a failing QVERIFY
        // inside the lambda just returns from it, and the test then fails on QVERIFY(checked).
        bool wasRunning = false, topReached = false, checked = false;
        QTimer run;
        run.setInterval(20);
        QObject::connect(&run, &QTimer::timeout, &w, [&] {
            // First phase: wait until the engine runs, since it reads base values first. Then
            // check the running state once and send the run command.
            if (!wasRunning) {
                if (!w.engine().running()) // still reading the base values
                    return;
                QVERIFY(linkArbiter().recorderRunning());
                QVERIFY(!w.command(QStringLiteral("StartB"))->isEnabled());
                QVERIFY(!w.command(QStringLiteral("Turn_record_off"))->isEnabled());
                QVERIFY(w.engine().triggerArmed());
                checked = true;
                wasRunning = true;
                drive([](sim::SimulatedDrive &d) { d.writeRegister(DriveRegister::CommandWord, DriveCommand::Run); });
                return;
            }
            // Second phase, reading output frequency in hundredths. At 5000 (50 Hz) it writes
            // command word 0 to ramp down. Once the frequency reads 0 it stops polling and presses
            // StopB, which ends the blocking StartB trigger below.
            const int hz = sim.network.registerValue(1, DriveRegister::OutputFrequency);
            if (!topReached && hz >= 5000) {
                topReached = true;
                drive([](sim::SimulatedDrive &d) { d.writeRegister(DriveRegister::CommandWord, 0); });
            } else if (topReached && hz == 0) {
                run.stop();
                w.command(QStringLiteral("StopB"))->trigger();
            }
        });
        run.start();
        // StartB's trigger blocks until StopB. If the drive never reaches 50 Hz or 0, this presses
        // StopB after 20 s, so the checks below fail instead of hanging.
        QTimer::singleShot(20000, &w, [&w] { w.command(QStringLiteral("StopB"))->trigger(); }); // never hang
        w.command(QStringLiteral("StartB"))->trigger();
        QVERIFY(checked);
        QVERIFY(topReached);
        QVERIFY(!w.engine().running());
        QVERIFY(!linkArbiter().recorderRunning());
        QVERIFY(w.command(QStringLiteral("StartB"))->isEnabled());
        // Traces 0 and 2 (frequency and DC bus) received samples. Trace 4, channel 5, was never
        // assigned and stays empty.
        auto *chart = w.findChild<StripChart *>(QStringLiteral("OSC1"));
        QVERIFY(chart->samples(0).size() > 0);
        QVERIFY(chart->samples(2).size() > 0);
        QCOMPARE(chart->samples(4).size(), 0);
        QVERIFY(w.findChild<QLabel *>(QStringLiteral("S1C"))->text().endsWith(QStringLiteral(" Hz")));
        QVERIFY(w.findChild<QLabel *>(QStringLiteral("S3C"))->text().endsWith(QStringLiteral(" VDC")));
        // The position read-out shows the recorder's line count, zero-padded to six digits: 123
        // lines read "000123".
        const int lines = w.recorder().lineCount;
        QVERIFY(lines > 0);
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("POSREADOUT"))->text(),
                 QStringLiteral("%1").arg(lines, 6, 10, QLatin1Char('0')));

        w.command(QStringLiteral("Turn_record_off"))->trigger();
        QVERIFY(!w.recorder().recordingOn);
        // Saving asks first. Yes then takes its target from the scripted file chooser.
        prompts.expect(QStringLiteral("Save recording?"), Yes, PromptKind::Information, Yes | No);
        const QString target = env.path(QStringLiteral("RUN.QZO"));
        files.answer(target);
        w.command(QStringLiteral("SaveRecord"))->trigger();
        // CheckTrendFileContents re-reads the saved file. Its data-line count must equal the
        // recorder's count, and channel 1's stored signal index must be the combo position of
        // Output Frequency.
        const TrendFileCheck check = CheckTrendFileContents(target);
        QVERIFY(check.ok);
        QCOMPARE(check.dataLines, lines);
        QCOMPARE(check.reader.signalIndexes[0], position(signalBox(w, 1), "Output Frequency"));
        w.close();

        // The command-line tool takes the saved file as it is.
        auto qzctl = [](const QStringList &arguments, QString *err) {
            // Runs the program named by QZCTL_PROGRAM with a 30 s limit. It returns -1 on timeout
            // or abnormal exit, otherwise the exit code. Stdout and stderr are merged into *err
            // for the failure messages.
            QProcess p;
            p.start(QStringLiteral(QZCTL_PROGRAM), arguments);
            if (!p.waitForFinished(30000))
                return -1;
            *err = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QString output;
        QCOMPARE(qzctl({QStringLiteral("check"), target}, &output), 0);
        QVERIFY2(output.contains(QStringLiteral(": OK, trend file, ")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral(", %1 data lines").arg(lines)), qPrintable(output));
        const QString csv = env.path(QStringLiteral("run.csv"));
        QCOMPARE(qzctl({QStringLiteral("export"), target, QStringLiteral("-o"), csv}, &output), 0);
        QFile exported(csv);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        // The export holds a header row starting with "time" and one row per data line, so lines +
        // 1 rows with SkipEmptyParts dropping the final CRLF.
        const QStringList rows =
            QString::fromUtf8(exported.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), lines + 1);
        QCOMPARE(rows.first().section(QLatin1Char(','), 0, 0), QStringLiteral("time"));
        // Only the run above 30 Hz is recorded, and it holds the way up and
        // the way down.
        double top = 0;
        int topRow = 0;
        QList<double> hz;
        // Each row has a time column and three signal columns: column 1 is frequency, column 3 the
        // DC bus. Every frequency must lie between 30 and 50 Hz, because recording starts on the
        // 30 Hz rising trigger.
        for (int i = 1; i < rows.size(); ++i) {
            const QStringList f = rows.at(i).split(QLatin1Char(','));
            QCOMPARE(f.size(), 4);
            hz << f.at(1).toDouble();
            QVERIFY2(hz.last() >= 30.0 && hz.last() <= 50.0, qPrintable(rows.at(i)));
            QVERIFY2(f.at(3).toDouble() > 200, qPrintable(rows.at(i))); // DC bus of a 200 V drive
            if (hz.last() > top) {
                top = hz.last();
                topRow = int(hz.size()) - 1;
            }
        }
        QVERIFY(top > 49.0);
        // Both ends below 40 Hz, together with the maximum sitting in an interior row, show the
        // file holds the rise through the trigger, the top and the fall, not just one ramp.
        QVERIFY2(hz.first() < 40.0 && hz.last() < 40.0, qPrintable(rows.at(1) + " ... " + rows.last()));
        QVERIFY(topRow > 0 && topRow < hz.size() - 1);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void openAsksAboutSpecialScaling_data()
    {
        // Each row gives the answer to the special-scaling prompt and whether channel 3's CB3 box
        // should end checked.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("active3");
        QTest::newRow("yes") << int(Yes) << true;
        QTest::newRow("no") << int(No) << false;
    }
    void openAsksAboutSpecialScaling()
    {
        QFETCH(int, answer);
        QFETCH(bool, active3);
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        const QString path = env.path(QStringLiteral("RUN.QZO"));
        // A minimal file in which channel 3 carries signal 4 with the span -10 .. 900. C3=1 marks
        // it as specially scaled, which raises the prompt. The two data lines become two chart
        // samples.
        writeFile(path, {"[DRIVE TYPE]", "M07", "[FLASH NO.]", "17", "[TREND RECORDER SIGNALS QZ]",
                         "S1= 2;S2= 0;S3= 4;S4= 0;S5= 0;S6= 0;", "[TREND RECORDER MIN VALUES]",
                         "M1=0.00;M2=0.00;M3=-10.00;M4=0.00;M5=0.00;M6=0.00;", "[TREND RECORDER MAX VALUES]",
                         "A1=60.00;A2=100.00;A3=900.00;A4=100.00;A5=100.00;A6=100.00;", "[TREND RECORDER UNITS]",
                         "U1=hz;U2=;U3=V;U4=;U5=;U6=;", "[TREND RECORDER SCALE ACTIVE]",
                         "C1=0;C2=0;C3=1;C4=0;C5=0;C6=0;", "[TREND RECORDER DATA]",
                         "S1=   30.00;S2=    0.00;S3=  650.00;S4=    0.00;S5=    0.00;S6=    0.00;TM=12:00:00:125;",
                         "S1=   31.00;S2=    0.00;S3=  651.00;S4=    0.00;S5=    0.00;S6=    0.00;TM=12:00:00:250;"});
        TOscilloscope w;
        w.show();
        files.answer(path);
        prompts.expect(QStringLiteral("This trend file contains special scaling, would you like to activate the "
                                      "special scaling?"),
                       PromptButton(answer), PromptKind::Confirmation, Yes | No);
        openFromDisk(w);
        // S3= 4 in the file selects combo index 4. The limits show with two decimals whatever the
        // answer, and the unit "hz" comes back upper-cased.
        QCOMPARE(signalBox(w, 3)->currentIndex(), 4);
        QCOMPARE(w.findChild<QCheckBox *>(QStringLiteral("CB3"))->isChecked(), active3);
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("MINL3"))->text(), QStringLiteral("-10.00"));
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("MAXL3"))->text(), QStringLiteral("900.00"));
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("SIG1UNIT"))->text(), QStringLiteral("HZ"));
        auto *chart = w.findChild<StripChart *>(QStringLiteral("OSC1"));
        QCOMPARE(chart->samples(2).size(), 2);
        // Drawn in percent: of the file's span -10 .. 900 when it is active.
        if (active3)
            QCOMPARE(chart->samples(2).y(1), 100.0 * 651.0 / 910.0);
        // The title carries the file name between " : " separators.
        QVERIFY(w.windowTitle().contains(QStringLiteral(" : RUN.QZO : ")));
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void openReportsTheBadLine()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        const QString path = env.path(QStringLiteral("BAD.QZO"));
        writeFile(path, {"[DRIVE TYPE]", "M07", "[FLASH NO.]", "17", "[TREND RECORDER SIGNALS QZ]",
                         "S1= 2;S2= 0;S3= 4;S4= 0;S5= 0;S6= 0;", "[TREND RECORDER DATA]",
                         "S1=   30.00;S2=    0.00;S3=  65x.00;S4=    0.00;S5=    0.00;S6=    0.00;TM=12:00:00:125;"});
        TOscilloscope w;
        w.show();
        files.answer(path);
        // Cancel abandons the load, after which the "no data" message is expected.
        prompts.expect(QStringLiteral("Error Trend Recorder data , line : 8!"), Cancel, PromptKind::Confirmation,
                       Ok | Cancel);
        // A chosen file that fails its check holds nothing to play.
        prompts.expect(QStringLiteral("File contains no data!"), Ok, PromptKind::Information);
        openFromDisk(w);
        // Nothing from the rejected file reached the chart.
        QCOMPARE(w.findChild<StripChart *>(QStringLiteral("OSC1"))->samples(0).size(), 0);
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void customRateField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rate");
        // 0 is raised to 1, and -1 comes back as 65535, the way a 16-bit unsigned rate wraps. Text
        // that is not a number keeps the starting rate of 10.
        QTest::newRow("zero becomes one") << "0" << 1;
        QTest::newRow("minus one wraps") << "-1" << 65535;
        QTest::newRow("plain") << "25" << 25;
        QTest::newRow("not a number keeps") << "-" << 10;
    }
    void customRateField()
    {
        QFETCH(QString, typed);
        TestEnvironment env;
        // Built with 10, the dialog shows "10" in SAMPLER. After Accept the field is rewritten to
        // the accepted rate in every row.
        TSMP dialog(10);
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("SAMPLER"));
        QCOMPARE(edit->text(), QStringLiteral("10"));
        edit->setText(typed);
        dialog.findChild<QPushButton *>(QStringLiteral("Accept"))->click();
        QTEST(int(dialog.rate()), "rate");
        QCOMPARE(edit->text(), QString::number(dialog.rate()));
    }

    void triggerLevelKeepsTheLastGoodValue()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        TOscilloscope w;
        w.show();
        auto *level = w.findChild<QLineEdit *>(QStringLiteral("TRIGGERLEV"));
        QCOMPARE(level->text(), QStringLiteral("0.00"));
        level->setText(QStringLiteral("30"));
        // TRIGGERLEVExit is called directly in place of leaving the field. It reformats 30 to two
        // decimals.
        w.TRIGGERLEVExit();
        QCOMPARE(level->text(), QStringLiteral("30.00"));
        level->setText(QStringLiteral("-.-"));
        // "-.-" gets past the character filter but is not a number, so the last good value 30.00
        // is put back.
        w.TRIGGERLEVExit();
        QCOMPARE(level->text(), QStringLiteral("30.00"));
        // keyClicks goes through the field's filter, so the letter never arrives.
        QTest::keyClicks(level, QStringLiteral("x"));
        QCOMPARE(level->text(), QStringLiteral("30.00")); // only digits, '.' and '-'
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void demoClimbsAndFalls()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        TOscilloscope w;
        w.show();
        // DemoMode starts a 50 ms DemoTimer. The test stops it and calls DemoTimerTimer by hand,
        // so it controls exactly how many ticks run.
        w.command(QStringLiteral("DemoMode"))->trigger();
        QVERIFY(w.demonstrating());
        auto *timer = w.findChild<QTimer *>(QStringLiteral("DemoTimer"));
        QCOMPARE(timer->interval(), 50);
        timer->stop();
        // 63 ticks cover the climb from 0 to 60 Hz in 1 Hz steps over ticks 0 to 60, one tick held
        // at the top, and the first step down. Each point is the percentage of 60 Hz, so 30 Hz
        // plots at 50.
        for (int i = 0; i < 63; ++i)
            w.DemoTimerTimer();
        auto *chart = w.findChild<StripChart *>(QStringLiteral("OSC1"));
        const TraceBuffer &t = chart->samples(0);
        QCOMPARE(t.size(), 63);
        QCOMPARE(t.y(0), 0.0);
        QCOMPARE(t.y(30), 50.0);  // 30 Hz of 60
        QCOMPARE(t.y(60), 100.0); // 60 Hz
        QCOMPARE(t.y(61), 100.0); // one more tick at the top
        // The first step down, 59 Hz, is checked against the value TrendPercent gives rather than
        // a written-out number.
        QCOMPARE(t.y(62), TrendPercent(59, 60, 0));
        // StopB ends the demo as well as a recording run.
        w.command(QStringLiteral("StopB"))->trigger();
        QVERIFY(!w.demonstrating());
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void pagesTakeTheStoredSettings()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        // Seeded before the window opens. Width 7 and knob 101 are out of range, and the rest are
        // valid. COLORSIG2 "255" is a colour integer with red in the low byte, which gives pure
        // red on trace 1.
        trendStore().WriteInteger("SIGNAL3", "CHANNELLW3", 7);
        trendStore().WriteInteger("SIGNAL2", "CHANNELLW2", 2);
        trendStore().WriteInteger("OSC", "TIMEBASE", 6);
        trendStore().WriteInteger("OSC", "TIMEBASE_KNB", 101);
        trendStore().WriteInteger("OSC", "Grid", 3);
        trendStore().WriteBool("OSC", "LEGEND", true);
        trendStore().WriteBool("OSC", "AUTOY", false);
        trendStore().WriteString("COLORS", "COLORSIG2", "255");
        TOscilloscope w;
        w.show();
        QTabWidget *pages = w.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        QStringList captions;
        for (int i = 0; i < pages->count(); ++i)
            captions << pages->tabText(i);
        // Page indexes used by other tests follow this order: 1 is Scaling, 2 Triggering, 3
        // Display.
        QCOMPARE(captions, (QStringList{"Signals", "Scaling", "Triggering", "Display", "Axis Scaling", "Tracing"}));
        StripChart *chart = w.chart();
        // The out-of-range width 7 falls back to "Single (1X)" at 2.0. The stored 2 gives 6.0, and
        // index 3 below gives 8.0, so the chart width is 2 × (index + 1).
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("W3"))->currentText(), QStringLiteral("Single (1X)"));
        QCOMPARE(chart->traceWidth(2), 2.0);
        QCOMPARE(chart->traceWidth(1), 6.0);
        // A knob out of its range: "20 s" at 50, and 50 stored at once.
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("TimeBase"))->currentText(), QStringLiteral("20 s"));
        QCOMPARE(w.findChild<Knob *>(QStringLiteral("PKNOB"))->value(), 50);
        // The label is the 20 s time base times a knob factor, which is 0.5 at a knob of 50. The x
        // span checked next scales the same way.
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Timebase_label"))->text(), QStringLiteral("10.0 s"));
        QCOMPARE(trendStore().ReadInteger("OSC", "TIMEBASE_KNB", -1), 50);
        QVERIFY(qAbs(chart->xMaximum() - chart->xMinimum() - 20 * 0.000011574 * 0.5 * 86400000.0) < 1e-3);
        // Grid 3 is listed as "Dot Dash Dot" and drawn as DashDot.
        QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("GridSelect"))->currentText(), QStringLiteral("Dot Dash Dot"));
        QCOMPARE(chart->gridStyle(), GridStyle::DashDot);
        QVERIFY(chart->isLegendVisible());
        QVERIFY(!chart->isYAutoScale());
        QCOMPARE(chart->traceColor(1), QColor(255, 0, 0));
        QCOMPARE(w.findChild<ColourSwatch *>(QStringLiteral("SIGCOLOR2"))->color(), QColor(255, 0, 0));
        // With real values off, the y axis is titled in percent.
        QCOMPARE(chart->yTitle(), QStringLiteral("%"));

        // The user changes a few and leaves through the title bar.
        w.findChild<QComboBox *>(QStringLiteral("W5"))->setCurrentIndex(3);
        QCOMPARE(chart->traceWidth(4), 8.0);
        w.findChild<QComboBox *>(QStringLiteral("YAXISRANGING"))->setCurrentIndex(1);
        // Y-axis ranging index 1 moves the lower limit to -120.
        QCOMPARE(chart->yMinimum(), -120.0);
        w.findChild<QCheckBox *>(QStringLiteral("AMPM"))->setChecked(true);
        w.findChild<QComboBox *>(QStringLiteral("TimeBase"))->setCurrentIndex(2);
        w.findChild<Knob *>(QStringLiteral("PKNOB"))->setValue(10);
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Timebase_label"))->text(), QStringLiteral("3.0 s"));
        // At time base index 2 with the knob at 10, the label reads "3.0 s" and the span is the
        // full 3 s, so the knob factor is 1 there.
        QVERIFY(qAbs(chart->xMaximum() - chart->xMinimum() - 3 * 0.000011574 * 86400000.0) < 1e-3);
        w.close();
        // Closing writes the settings, and the store keeps indexes, not drawn values: width index
        // 3 rather than 8.0, y ranging 1, time base 2. Grid and AUTOY were not touched and keep
        // their seeded values.
        const TrendSettings s = ReadTrendSettings();
        QCOMPARE(s.lineWidths[4], 3);
        QCOMPARE(s.yScale, 1);
        QVERIFY(s.ampm);
        QCOMPARE(s.timeBase, 2);
        QCOMPARE(s.knob, 10);
        QCOMPARE(s.grid, 3);
        QVERIFY(!s.autoY);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void modeCommandsAndHints_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("hint");
        // Each View entry must set a chart mode and, once the hint timer has run, the matching
        // tooltip.
        QTest::newRow("normal") << "Normal mode" << int(ChartMode::Plot)
                                << "DRAW MODE: Click here to activate the measurement cursor";
        QTest::newRow("cursor") << "Cursor mode" << int(ChartMode::Cursor)
                                << "CURSOR MODE: Click right mouse button to hide cursor";
        QTest::newRow("zoom") << "Zoom mode" << int(ChartMode::Zoom)
                              << "ZOOM MODE: Hold right mouse button down to draw zoom box";
        QTest::newRow("scroll") << "Scroll mode" << int(ChartMode::Pan) << "Hold left mouse button down to scroll";
    }
    void modeCommandsAndHints()
    {
        QFETCH(QString, command);
        QFETCH(int, mode);
        QFETCH(QString, hint);
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        TOscilloscope w;
        w.show();
        menuEntry(w, QStringLiteral("&View"), command)->trigger();
        QCOMPARE(int(w.chart()->mode()), mode);
        // Timer1Timer is called directly. It refreshes the chart's tooltip from the current mode.
        w.Timer1Timer();
        QCOMPARE(w.chart()->toolTip(), hint);
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void mousePressSwitchesModes()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        TOscilloscope w;
        // A 1000×700 window gives the plot area room, so a click at its centre lands inside it.
        w.resize(1000, 700);
        w.show();
        StripChart *chart = w.chart();
        const QPoint inside = chart->plotRect().center().toPoint();
        // In plot mode a left click turns on the cursor, and a right click returns to plot mode.
        QTest::mouseClick(chart, Qt::LeftButton, {}, inside);
        QCOMPARE(chart->mode(), ChartMode::Cursor);
        QTest::mouseClick(chart, Qt::RightButton, {}, inside);
        QCOMPARE(chart->mode(), ChartMode::Plot);
        // Zoom and scroll keep their mode.
        w.command(QStringLiteral("ZoomModeOn1"))->trigger();
        QTest::mouseClick(chart, Qt::LeftButton, {}, inside);
        QCOMPARE(chart->mode(), ChartMode::Zoom);
        w.command(QStringLiteral("ScrollModeOn1"))->trigger();
        QTest::mouseClick(chart, Qt::RightButton, {}, inside);
        QCOMPARE(chart->mode(), ChartMode::Pan);
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    // The cursor read-out: the value the drive had, whichever span plotted it.
    void cursorReadsTheDriveValue_data()
    {
        QTest::addColumn<bool>("custom");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<double>("plotted");
        QTest::addColumn<double>("expected");
        // With a custom maximum of 100, the plotted percentage and the drive value are the same
        // number.
        QTest::newRow("custom 0..100") << true << "100" << 40.0 << 40.0;
        // Plotted 40 % of a 0..200 span: the drive had 80.
        QTest::newRow("custom 0..200") << true << "200" << 40.0 << 80.0;
    }
    void cursorReadsTheDriveValue()
    {
        QFETCH(bool, custom);
        QFETCH(QString, maximum);
        QFETCH(double, plotted);
        QFETCH(double, expected);
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        TOscilloscope w;
        w.show();
        QComboBox *signal = signalBox(w, 2);
        signal->setCurrentIndex(position(signal, "Output Frequency"));
        // Because the index was set from code, SignalChange is called with the zero-based channel
        // 1, the second box. MAXLExit(1) likewise applies the typed maximum to that channel.
        w.SignalChange(1);
        w.findChild<QCheckBox *>(QStringLiteral("CB2"))->setChecked(custom);
        auto *maxl = w.findChild<QLineEdit *>(QStringLiteral("MAXL2"));
        maxl->setText(maximum);
        w.MAXLExit(1);
        StripChart *chart = w.chart();
        const double x0 = chart->xMinimum() + 1000;
        // Samples go straight onto trace 1 at x0 and x0 + 100, with y values plotted and plotted +
        // 10. The cursor at x0 + 10 sits a tenth of the way along. The expected exact 40 or 80
        // requires the read-out to take the sample at x0, not an interpolated 41 or 82.
        chart->append(1, x0, plotted);
        chart->append(1, x0 + 100, plotted + 10);
        w.command(QStringLiteral("CursorModeOn1"))->trigger();
        chart->setCursorX(x0 + 10);
        const QString text = w.findChild<QLabel *>(QStringLiteral("S2C"))->text();
        QVERIFY2(text.startsWith(QStringLiteral("2: ")), qPrintable(text));
        // The label reads "2: value unit". Its second space-separated field is parsed with the C
        // locale, so it must use a decimal point.
        QCOMPARE(QLocale::c().toDouble(text.section(QLatin1Char(' '), 1, 1)), expected);
        QVERIFY(text.endsWith(QStringLiteral(" Hz")));
        // A channel whose box is clear shows a dash.
        w.findChild<QCheckBox *>(QStringLiteral("S2CC"))->click();
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("S2C"))->text(), QStringLiteral("2: -"));
        QVERIFY(!chart->isTraceVisible(1));
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void levelFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        // Levels beyond ±2000 are clamped and stored. A minimum above the maximum of 100, or a
        // maximum below the minimum of 0, warns and leaves the typed text on screen, while the
        // store keeps 0.00 or 100.00. Text that is not a number restores 100.00.
        QTest::newRow("max limited") << "MAXL1"
                                     << "2500" << false << "2000.00"
                                     << "2000.00";
        QTest::newRow("min limited") << "MINL1"
                                     << "-2500" << false << "-2000.00"
                                     << "-2000.00";
        QTest::newRow("min above max") << "MINL1"
                                       << "150" << true << "150"
                                       << "0.00";
        QTest::newRow("max below min") << "MAXL1"
                                       << "-5" << true << "-5"
                                       << "100.00";
        QTest::newRow("not a number keeps") << "MAXL1"
                                            << "-" << false << "100.00"
                                            << "100.00";
    }
    void levelFields()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, warned);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        TOscilloscope w;
        w.show();
        // Page 1 is Scaling, where the MINL and MAXL fields are. The field must be on a shown page
        // and focused for key events to reach it.
        w.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        auto *edit = w.findChild<QLineEdit *>(field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        // The warning is scripted before Return because it comes up while that key is handled.
        if (warned)
            prompts.expect(QStringLiteral("Minimum level exceeds maximum level!"), Ok, PromptKind::Warning);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), shown);
        w.close();
        // The store key follows the field: MINL1 reads OSCALE1MIN and MAXL1 reads OSCALE1MAX, both
        // under SCALE, after the window has closed.
        const QString name =
            field.startsWith(QLatin1String("MIN")) ? QStringLiteral("OSCALE1MIN") : QStringLiteral("OSCALE1MAX");
        // A refused level never reaches the store.
        QCOMPARE(trendStore().ReadString("SCALE", name, QString()), stored);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void realValueSwitchAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("yes clears") << int(Yes) << true;
        QTest::newRow("no keeps") << int(No) << false;
    }
    void realValueSwitchAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, cleared);
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        TOscilloscope w;
        w.show();
        StripChart *chart = w.chart();
        // One sample on trace 0 makes clearing visible as a size of 0.
        chart->append(0, chart->xMinimum() + 10, 50);
        prompts.expect(
            QStringLiteral("Switching the Y-axis readout will clear the current Trend Recorder picture!, Proceed?"),
            PromptButton(answer), PromptKind::Warning, Yes | No);
        // The checkbox ends checked and realValues is stored on close with either answer. Yes
        // empties the chart and retitles its y axis, and No keeps the sample.
        menuEntry(w, QStringLiteral("&Signals"), QStringLiteral("Show real values"))->trigger();
        QVERIFY(w.findChild<QCheckBox *>(QStringLiteral("RealVal"))->isChecked());
        QCOMPARE(chart->samples(0).size(), cleared ? 0 : 1);
        if (cleared)
            QCOMPARE(chart->yTitle(), QStringLiteral("Amplitude (real value)"));
        w.close();
        QVERIFY(ReadTrendSettings().realValues);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void swatchColourIsStoredAtOnce()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        // The first click gets the colour 0x12, 0x34, 0x56. The second gets an invalid colour,
        // which cancels.
        ScriptedColours colours({QColor(0x12, 0x34, 0x56), QColor()});
        TOscilloscope w;
        w.show();
        auto *swatch = w.findChild<ColourSwatch *>(QStringLiteral("SIGCOLOR4"));
        QTest::mouseClick(swatch, Qt::LeftButton);
        QCOMPARE(swatch->color(), QColor(0x12, 0x34, 0x56));
        QCOMPARE(w.chart()->traceColor(3), QColor(0x12, 0x34, 0x56));
        // Stored at once, before close, as a decimal integer with red in the low byte. Red 0x12,
        // green 0x34 and blue 0x56 make 0x563412, written as "5649426".
        QCOMPARE(trendStore().ReadString("COLORS", "COLORSIG4", QString()), QString::number(0x563412));
        // A cancelled dialog changes nothing.
        QTest::mouseClick(swatch, Qt::LeftButton);
        QCOMPARE(swatch->color(), QColor(0x12, 0x34, 0x56));
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void signalColoursDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("taken");
        QTest::newRow("accept") << "AcceptB" << true;
        QTest::newRow("cancel changes nothing") << "CancelB" << false;
    }
    void signalColoursDialog()
    {
        QFETCH(QString, button);
        QFETCH(bool, taken);
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        const QColor chosen(10, 200, 30);
        // One scripted colour, which the Change3 button takes.
        ScriptedColours colours({chosen});
        TOscilloscope w;
        w.show();
        const QColor before = w.chart()->traceColor(2);
        bool seen = false;
        // The callback gets the Signal Colors dialog while it is up, presses Change3 and then the
        // row's button. seen gathers both checks into one flag, because a QVERIFY inside the
        // callback would only return from it.
        whenModal<TSIGCOLOR>(&w, [&](TSIGCOLOR *d) {
            seen = d->windowTitle() == QStringLiteral("Signal Colors");
            d->findChild<QPushButton *>(QStringLiteral("Change3"))->click();
            // Not on the chart before the dialog is accepted.
            seen = seen && w.chart()->traceColor(2) == before;
            d->findChild<QPushButton *>(button)->click();
        });
        // Opening the dialog blocks until the callback closes it.
        w.findChild<QPushButton *>(QStringLiteral("SignalColors"))->click();
        QVERIFY(seen);
        const QColor expected = taken ? chosen : before;
        // Change3 maps to trace 2 and swatch SIGCOLOR3. Accept puts the colour on the chart, the
        // swatch and the stored settings. Cancel leaves all three as they were.
        QCOMPARE(w.chart()->traceColor(2), expected);
        QCOMPARE(w.findChild<ColourSwatch *>(QStringLiteral("SIGCOLOR3"))->color(), expected);
        QCOMPARE(TrendColour(ReadTrendSettings().colours[2]), expected);
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void gridCommandCyclesAndCursorColour()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        ScriptedColours colours({QColor(Qt::magenta)});
        // Grid 5 shows no grid. Each "Change grid style" then steps None, Solid, Dash.
        trendStore().WriteInteger("OSC", "Grid", 5);
        TOscilloscope w;
        w.show();
        QCOMPARE(w.chart()->gridStyle(), GridStyle::None);
        menuEntry(w, QStringLiteral("Grid"), QStringLiteral("Change grid style"))->trigger();
        QCOMPARE(w.chart()->gridStyle(), GridStyle::Solid);
        menuEntry(w, QStringLiteral("Grid"), QStringLiteral("Change grid style"))->trigger();
        QCOMPARE(w.chart()->gridStyle(), GridStyle::Dash);
        // The cursor-colour swatch asks the scripted chooser, which answers magenta.
        QTest::mouseClick(w.findChild<ColourSwatch *>(QStringLiteral("CSRCLR")), Qt::LeftButton);
        QCOMPARE(w.findChild<ColourSwatch *>(QStringLiteral("CSRCLR"))->color(), QColor(Qt::magenta));
        // The legend setting was not seeded, and one toggle makes the legend visible.
        menuEntry(w, QStringLiteral("&View"), QStringLiteral("Legend On/Off"))->trigger();
        QVERIFY(w.chart()->isLegendVisible());
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void pagesReturnToSignals()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        TOscilloscope w;
        w.show();
        auto *pages = w.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
        auto *timer = w.findChild<QTimer *>(QStringLiteral("PanelRevertBack"));
        // The revert timer runs 15 s. The test calls its slot instead of waiting.
        QCOMPARE(timer->interval(), 15000);
        // "Change line width" opens page 3, Display, and starts the timer that later returns to
        // page 0.
        menuEntry(w, QStringLiteral("&Signals"), QStringLiteral("Change line width"))->trigger();
        QCOMPARE(pages->currentIndex(), 3);
        QVERIFY(timer->isActive());
        w.PanelRevertBackTimer(); // what the timer runs when it fires
        QCOMPARE(pages->currentIndex(), 0);
        QVERIFY(!timer->isActive());
        menuEntry(w, QStringLiteral("Triggering"), QStringLiteral("Triggering"))->trigger();
        QCOMPARE(pages->currentIndex(), 2);
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void exportFromTheMenu_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("warned");
        // A typed extension that differs from the format's warns and is replaced. A missing
        // extension is added without a prompt. A matching one in lower case passes silently and is
        // written upper-case.
        QTest::newRow("metafile over .bmp") << "&Enhanced Metafile (*.WMF)"
                                            << "trace.bmp"
                                            << "trace.WMF" << true;
        QTest::newRow("bitmap") << "Bitmap (*.BMP)"
                                << "trace"
                                << "trace.BMP" << false;
        QTest::newRow("jpeg") << "JPEG File (*.JPG)"
                              << "trace.jpg"
                              << "trace.JPG" << false;
        QTest::newRow("svg") << "SVG Drawing (*.SVG)"
                             << "trace.svg"
                             << "trace.SVG" << false;
        QTest::newRow("png") << "PNG Image (*.PNG)"
                             << "trace.PNG"
                             << "trace.PNG" << false;
    }
    void exportFromTheMenu()
    {
        QFETCH(QString, entry);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, warned);
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        TOscilloscope w;
        w.resize(1000, 700);
        w.show();
        w.command(QStringLiteral("DemoMode"))->trigger();
        // Forty demo ticks give the chart a trace to export.
        w.findChild<QTimer *>(QStringLiteral("DemoTimer"))->stop();
        for (int i = 0; i < 40; ++i)
            w.DemoTimerTimer();
        files.answer(env.path(typed));
        if (warned)
            prompts.expect(QStringLiteral("The Extension specified does not match the export file extension, the "
                                          "program will automatically update the specified extension to the "
                                          "correct export extension."),
                           Ok, PromptKind::Warning);
        menuEntry(w, QStringLiteral("&Trending"), entry)->trigger();
        const QString path = env.path(written);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        // SVG output must parse. WMF output must start with the 4-byte key and, when wmf2svg is on
        // the PATH, convert to an SVG with a polyline. Bitmaps must load and be wider than 300 px.
        if (written.endsWith(QLatin1String(".SVG"))) {
            QSvgRenderer svg(path);
            QVERIFY(svg.isValid());
        } else if (written.endsWith(QLatin1String(".WMF"))) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.read(4), QByteArray::fromHex("d7cdc69a")); // placeable metafile key
            const QString converter = QStandardPaths::findExecutable(QStringLiteral("wmf2svg"));
            if (!converter.isEmpty()) {
                const QString svgPath = env.path(QStringLiteral("back.svg"));
                QCOMPARE(QProcess::execute(converter, {QStringLiteral("-o"), svgPath, path}), 0);
                QVERIFY(QSvgRenderer(svgPath).isValid());
                QFile back(svgPath);
                QVERIFY(back.open(QIODevice::ReadOnly));
                QVERIFY(back.readAll().contains("polyline"));
            }
        } else {
            QImageReader reader(path);
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
            QVERIFY(image.width() > 300);
        }
        // Again over the same name: asked, and No writes nothing.
        const QDateTime before = QFileInfo(path).lastModified();
        // A second export to the same path. The prompt is the absolute path plus " already
        // exists!", a carriage return and the question. No must leave the modification time
        // unchanged.
        files.answer(path);
        prompts.expect(QFileInfo(path).absoluteFilePath()
                           + QStringLiteral(" already exists!\rDo you want to replace it?"),
                       No, PromptKind::Warning, Yes | No);
        menuEntry(w, QStringLiteral("&Trending"), entry)->trigger();
        QCOMPARE(QFileInfo(path).lastModified(), before);
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void exportWriteFailureSaysFileError()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        TOscilloscope w;
        w.show();
        // The folder does not exist, so the write fails with the warning and no file appears.
        files.answer(env.path(QStringLiteral("missing-folder/trace.PNG")));
        prompts.expect(QStringLiteral("FILE ERROR!"), Ok, PromptKind::Warning);
        w.command(QStringLiteral("PNG"))->trigger();
        QVERIFY(!QFile::exists(env.path(QStringLiteral("missing-folder/trace.PNG"))));
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void printShowsTheTrendReport()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        TOscilloscope w;
        w.resize(1000, 700);
        w.show();
        w.command(QStringLiteral("DemoMode"))->trigger();
        w.findChild<QTimer *>(QStringLiteral("DemoTimer"))->stop();
        for (int i = 0; i < 40; ++i)
            w.DemoTimerTimer();
        QString title;
        // The preview is rejected as soon as it comes up. A non-null title shows it appeared.
        whenModal<QPrintPreviewDialog>(&w, [&](QPrintPreviewDialog *d) {
            title = d->windowTitle();
            d->reject();
        });
        menuEntry(w, QStringLiteral("&Trending"), QStringLiteral("Print"))->trigger();
        QVERIFY(!title.isNull());
        bool setUpShown = false;
        whenModal<QPrintDialog>(&w, [&](QPrintDialog *d) {
            // The setup dialog must work on the window's own printer, compared by address.
            setUpShown = d->printer() == &w.printer();
            d->reject();
        });
        menuEntry(w, QStringLiteral("&Trending"), QStringLiteral("Printer configuration"))->trigger();
        QVERIFY(setUpShown);
        // The report shows "DEMO MODE" in its online field while the demo has run, and SIGNAL1
        // mirrors the first signal box.
        const ReportDocument doc = w.reportDocument();
        QCOMPARE(doc.title(), QStringLiteral("Trend Report"));
        QCOMPARE(doc.field("ONLINE_Label"), QStringLiteral("DEMO MODE"));
        QCOMPARE(doc.field("SIGNAL1"), signalBox(w, 1)->currentText());
        QVERIFY(doc.isVisible("CHART01"));
        // The chart is painted into the page: its axis title and labels are on the PDF.
        const QString pdf = env.path(QStringLiteral("trend.pdf"));
        QVERIFY(WriteReportFile(doc, ReportFormat::Pdf, pdf));
        QProcess text;
        // pdftotext must be on the PATH. Its text output must hold the report and chart titles,
        // the axis title and the mode label.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        for (const char *expected : {"Trend Report", "Trend Chart", "Time", "DEMO MODE"})
            QVERIFY2(out.contains(QLatin1String(expected)), qPrintable(out));
        // The time axis labels with their milliseconds.
        QVERIFY(out.contains(QRegularExpression(QStringLiteral("\\b\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d\\b"))));
        // No picture file goes through the shared temporary folder.
        QVERIFY(!QFile::exists(QDir::temp().filePath(QStringLiteral("TRDCHART.WMF"))));
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void titleBarCloseRunsTheRecorderLogic()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        TOscilloscope w;
        w.show();
        signalBox(w, 1)->setCurrentIndex(position(signalBox(w, 1), "Output Frequency"));
        // Recording is switched on first, so that close() has to ask about saving.
        w.command(QStringLiteral("Recording"))->trigger();
        QVERIFY(w.recorder().recordingOn);
        prompts.expect(QStringLiteral("Save recorder data?"), No, PromptKind::Information, Yes | No);
        // With No, the window still hides and recording ends.
        w.close(); // the title bar's close
        QVERIFY(!w.isVisible());
        QVERIFY(!w.recorder().recordingOn);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void unscannedNetworkAsksToScan()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        // appState() is shared by the whole process, so Online and ConnectionKind are put back
        // before closing.
        AppState &st = appState();
        st.ConnectionKind = Connection::Network;
        st.Online = true;
        st.NetworkScanned = false;
        int scans = 0;
        TOscilloscope w;
        // The first hook counts scan requests, and the second is left empty.
        w.setHooks({[&scans] { ++scans; }, {}});
        // Scripted before show because showing the window raises this prompt, and Yes calls the
        // scan hook once.
        prompts.expect(QStringLiteral("Network has not been scanned!, would you like to scan it now?"), Yes,
                       PromptKind::Confirmation, Yes | No);
        w.show();
        QCOMPARE(scans, 1);
        // The scan found nothing: every node list holds "No Network".
        auto *node = w.findChild<QComboBox *>(QStringLiteral("NODE4"));
        QCOMPARE(node->count(), 1);
        QCOMPARE(node->currentText(), QStringLiteral("No Network"));
        QVERIFY(menuEntry(w, QStringLiteral("Network"), QStringLiteral("Scan network "))->isEnabled());
        st.Online = false;
        st.ConnectionKind = Connection::Single;
        w.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void barLayoutIsKept()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const TrendTestFolder recordingFolder(env.folder());
        ScriptedPrompter prompts;
        {
            TOscilloscope w;
            w.show();
            w.barArea()->findChild<QToolBar *>(QStringLiteral("Signals"))->hide();
            w.close();
        }
        QVERIFY(!TReg(QString::fromLatin1(kTrendMenuPath)).ReadString("Layout", "State", QString()).isEmpty());
        TOscilloscope again;
        again.show();
        // The toolbar hidden in the first window comes back hidden, and the Oscilloscope bar stays
        // shown.
        QVERIFY(again.barArea()->findChild<QToolBar *>(QStringLiteral("Signals"))->isHidden());
        QVERIFY(!again.barArea()->findChild<QToolBar *>(QStringLiteral("Oscilloscope"))->isHidden());
        again.close();
        VERIFY_PROMPTS_DONE(prompts);
    }
};

// Builds the QApplication and runs the test slots. The .moc include supplies the meta-object code
// for the class declared in this file.
QTEST_MAIN(TestTrendWindow)
#include "tst_trendwindow.moc"
