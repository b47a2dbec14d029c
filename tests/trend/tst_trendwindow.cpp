#include "ScriptedFileChooser.h"
#include "ScriptedPrompter.h"
#include "SimLinkFixture.h"
#include "TestEnvironment.h"
#include "app/ui/MainWindow.h"
#include "base/AppState.h"
#include "base/SettingsStore.h"
#include "comm/DriveAccess.h"
#include "comm/DriveRegisters.h"
#include "monitor/LinkArbiter.h"
#include "sim/SimulatedDrive.h"
#include "trend/TrendSettings.h"
#include "trend/ui/TrendDialogs.h"
#include "trend/ui/TrendFileDialog.h"
#include "trend/ui/TrendWindow.h"
#include "widgets/StripChart.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
int position(QComboBox *box, const char *text)
{
    return box->findText(QString::fromLatin1(text));
}

QComboBox *signalBox(TOscilloscope &w, int k)
{
    return w.findChild<QComboBox *>(QStringLiteral("Signal%1").arg(k));
}

// "Open" answered with "Open Trend file from disk" in the "Trend File" dialog.
void openFromDisk(TOscilloscope &w)
{
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &w, [&poll] {
        auto *source = qobject_cast<TOSCTRANSFER *>(QApplication::activeModalWidget());
        if (!source)
            return;
        poll.stop();
        source->findChild<QPushButton *>(QStringLiteral("OpenFromDisk"))->click();
    });
    poll.start();
    w.command(QStringLiteral("Playback"))->trigger();
    QVERIFY(!poll.isActive());
}

void writeFile(const QString &path, const QStringList &lines)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}
} // namespace

class TestTrendWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    void openedFromTheMainWindowOffline()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        setTrendRecordingFolder(env.folder());
        ScriptedPrompter prompts;
        // The main window leaves its link hooks behind when it goes.
        struct ClearViews
        {
            ~ClearViews() { driveAccessViews() = {}; }
        } clearViews;
        TMainForm form;
        form.show();
        QAction *trending = form.command(QStringLiteral("Trending"));
        QVERIFY(trending->isEnabled());
        // What the window shows while it is open; checked once it closed.
        QString title;
        bool startEnabled = true, recorderEnabled = true, openEnabled = false, demoEnabled = false;
        QStringList signalItems;
        // Acts once the recorder window is up in its modal loop.
        QTimer poll;
        poll.setInterval(20);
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
            auto *minimum = w->findChild<QLineEdit *>(QStringLiteral("MINL2"));
            minimum->setText(QStringLiteral("-5"));
            Q_EMIT minimum->editingFinished();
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
        QVERIFY(signalItems.size() > 1);
        QCOMPARE(signalItems.first(), QStringLiteral("NOT USED"));
        QVERIFY(form.findChild<TOscilloscope *>());
        QCOMPARE(TReg(QString::fromLatin1(kTrendSettingsPath)).ReadString("SCALE", "OSCALE2MIN", QString()),
                 QStringLiteral("-5.00"));
        setTrendRecordingFolder(QString());
        VERIFY_PROMPTS_DONE(prompts);
    }

    // Online to the simulated drive: output frequency, current and DC bus,
    // the drive run up to 50 Hz and down again from the simulator's side,
    // recorded while the output frequency is 30 Hz or more; the saved file
    // passes qzctl check and export.
    void recordsFromTheSimulatedDriveAndSaves()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        setTrendRecordingFolder(env.folder());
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
        auto *triggerChannel = w.findChild<QComboBox *>(QStringLiteral("Triggerchannel"));
        triggerChannel->setCurrentIndex(triggerChannel->findText(QStringLiteral("Sig 1")));
        auto *level = w.findChild<QLineEdit *>(QStringLiteral("TRIGGERLEV"));
        level->clear();
        QTest::keyClicks(level, QStringLiteral("30"));
        auto *edge = w.findChild<QComboBox *>(QStringLiteral("Edge"));
        edge->setCurrentIndex(edge->findText(QStringLiteral("Rise")));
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
            d.writeRegister(DriveRegister::FrequencyReference, 5000);
        });
        bool wasRunning = false, topReached = false, checked = false;
        QTimer run;
        run.setInterval(20);
        QObject::connect(&run, &QTimer::timeout, &w, [&] {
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
        QTimer::singleShot(20000, &w, [&w] { w.command(QStringLiteral("StopB"))->trigger(); }); // never hang
        w.command(QStringLiteral("StartB"))->trigger();
        QVERIFY(checked);
        QVERIFY(topReached);
        QVERIFY(!w.engine().running());
        QVERIFY(!linkArbiter().recorderRunning());
        QVERIFY(w.command(QStringLiteral("StartB"))->isEnabled());
        auto *chart = w.findChild<StripChart *>(QStringLiteral("OSC1"));
        QVERIFY(chart->samples(0).size() > 0);
        QVERIFY(chart->samples(2).size() > 0);
        QCOMPARE(chart->samples(4).size(), 0);
        QVERIFY(w.findChild<QLabel *>(QStringLiteral("S1C"))->text().endsWith(QStringLiteral(" Hz")));
        QVERIFY(w.findChild<QLabel *>(QStringLiteral("S3C"))->text().endsWith(QStringLiteral(" VDC")));
        const int lines = w.recorder().lineCount;
        QVERIFY(lines > 0);
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("POSREADOUT"))->text(),
                 QStringLiteral("%1").arg(lines, 6, 10, QLatin1Char('0')));

        w.command(QStringLiteral("Turn_record_off"))->trigger();
        QVERIFY(!w.recorder().recordingOn);
        prompts.expect(QStringLiteral("Save recording?"), Yes, PromptKind::Information, Yes | No);
        const QString target = env.path(QStringLiteral("RUN.QZO"));
        files.answer(target);
        w.command(QStringLiteral("SaveRecord"))->trigger();
        const TrendFileCheck check = CheckTrendFileContents(target);
        QVERIFY(check.ok);
        QCOMPARE(check.dataLines, lines);
        QCOMPARE(check.reader.signalIndexes[0], position(signalBox(w, 1), "Output Frequency"));
        w.close();

        // The command-line tool takes the saved file as it is.
        auto qzctl = [](const QStringList &arguments, QString *err) {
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
        const QStringList rows =
            QString::fromUtf8(exported.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), lines + 1);
        QCOMPARE(rows.first().section(QLatin1Char(','), 0, 0), QStringLiteral("time"));
        // Only the run above 30 Hz is recorded, and it holds the way up and
        // the way down.
        double top = 0;
        int topRow = 0;
        QList<double> hz;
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
        QVERIFY2(hz.first() < 40.0 && hz.last() < 40.0, qPrintable(rows.at(1) + " ... " + rows.last()));
        QVERIFY(topRow > 0 && topRow < hz.size() - 1);
        setTrendRecordingFolder(QString());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void openAsksAboutSpecialScaling_data()
    {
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
        setTrendRecordingFolder(env.folder());
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        const QString path = env.path(QStringLiteral("RUN.QZO"));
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
        QVERIFY(w.windowTitle().contains(QStringLiteral(" : RUN.QZO : ")));
        w.close();
        setTrendRecordingFolder(QString());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void openReportsTheBadLine()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        setTrendRecordingFolder(env.folder());
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        const QString path = env.path(QStringLiteral("BAD.QZO"));
        writeFile(path, {"[DRIVE TYPE]", "M07", "[FLASH NO.]", "17", "[TREND RECORDER SIGNALS QZ]",
                         "S1= 2;S2= 0;S3= 4;S4= 0;S5= 0;S6= 0;", "[TREND RECORDER DATA]",
                         "S1=   30.00;S2=    0.00;S3=  65x.00;S4=    0.00;S5=    0.00;S6=    0.00;TM=12:00:00:125;"});
        TOscilloscope w;
        w.show();
        files.answer(path);
        prompts.expect(QStringLiteral("Error Trend Recorder data , line : 8!"), Cancel, PromptKind::Confirmation,
                       Ok | Cancel);
        // A chosen file that fails its check holds nothing to play.
        prompts.expect(QStringLiteral("File contains no data!"), Ok, PromptKind::Information);
        openFromDisk(w);
        QCOMPARE(w.findChild<StripChart *>(QStringLiteral("OSC1"))->samples(0).size(), 0);
        w.close();
        setTrendRecordingFolder(QString());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void customRateField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rate");
        QTest::newRow("zero becomes one") << "0" << 1;
        QTest::newRow("minus one wraps") << "-1" << 65535;
        QTest::newRow("plain") << "25" << 25;
        QTest::newRow("not a number keeps") << "-" << 10;
    }
    void customRateField()
    {
        QFETCH(QString, typed);
        TestEnvironment env;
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
        setTrendRecordingFolder(env.folder());
        ScriptedPrompter prompts;
        TOscilloscope w;
        w.show();
        auto *level = w.findChild<QLineEdit *>(QStringLiteral("TRIGGERLEV"));
        QCOMPARE(level->text(), QStringLiteral("0.00"));
        level->setText(QStringLiteral("30"));
        w.TRIGGERLEVExit();
        QCOMPARE(level->text(), QStringLiteral("30.00"));
        level->setText(QStringLiteral("-.-"));
        w.TRIGGERLEVExit();
        QCOMPARE(level->text(), QStringLiteral("30.00"));
        QTest::keyClicks(level, QStringLiteral("x"));
        QCOMPARE(level->text(), QStringLiteral("30.00")); // only digits, '.' and '-'
        w.close();
        setTrendRecordingFolder(QString());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void demoClimbsAndFalls()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        setTrendRecordingFolder(env.folder());
        ScriptedPrompter prompts;
        TOscilloscope w;
        w.show();
        w.command(QStringLiteral("DemoMode"))->trigger();
        QVERIFY(w.demonstrating());
        auto *timer = w.findChild<QTimer *>(QStringLiteral("DemoTimer"));
        QCOMPARE(timer->interval(), 50);
        timer->stop();
        for (int i = 0; i < 63; ++i)
            w.DemoTimerTimer();
        auto *chart = w.findChild<StripChart *>(QStringLiteral("OSC1"));
        const TraceBuffer &t = chart->samples(0);
        QCOMPARE(t.size(), 63);
        QCOMPARE(t.y(0), 0.0);
        QCOMPARE(t.y(30), 50.0);  // 30 Hz of 60
        QCOMPARE(t.y(60), 100.0); // 60 Hz
        QCOMPARE(t.y(61), 100.0); // one more tick at the top
        QCOMPARE(t.y(62), TrendPercent(59, 60, 0));
        w.command(QStringLiteral("StopB"))->trigger();
        QVERIFY(!w.demonstrating());
        w.close();
        setTrendRecordingFolder(QString());
        VERIFY_PROMPTS_DONE(prompts);
    }
};

QTEST_MAIN(TestTrendWindow)
#include "tst_trendwindow.moc"
