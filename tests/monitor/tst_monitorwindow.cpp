#include "ScriptedFileChooser.h"
#include "ScriptedPrompter.h"
#include "SimLinkFixture.h"
#include "TestEnvironment.h"
#include "base/SettingsStore.h"
#include "comm/NetworkScan.h"
#include "monitor/LinkArbiter.h"
#include "monitor/MonitorSettings.h"
#include "monitor/MonitorSetupFile.h"
#include "monitor/ui/MeterSelectionWindow.h"
#include "monitor/ui/MonitorWindow.h"
#include "monitor/ui/ScaleWindow.h"
#include "widgets/AngularGauge.h"
#include "widgets/StripChart.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

class TestMonitorWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    void storedMeterTypesShowTheirMeter()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        TReg reg(QString::fromLatin1(kMonitorSettingsPath));
        reg.WriteInteger(QStringLiteral("MENU"), QStringLiteral("MONITORMTR1"), 3);
        reg.WriteInteger(QStringLiteral("MENU"), QStringLiteral("MONITORMTR2"), 9); // out of range: angular
        ScriptedPrompter prompts;
        TMoni panel({});
        panel.show();
        auto *stack1 = panel.findChild<QWidget *>("Monitor1")->findChild<QStackedWidget *>();
        auto *stack2 = panel.findChild<QWidget *>("Monitor2")->findChild<QStackedWidget *>();
        QCOMPARE(stack1->currentWidget()->objectName(), QStringLiteral("DIG1P"));
        QCOMPARE(stack2->currentWidget()->objectName(), QStringLiteral("L2"));
        QVERIFY(!panel.findChild<QPushButton *>("RESET1")->isVisibleTo(&panel)); // LED display: no max pointer
        QVERIFY(panel.findChild<QPushButton *>("RESET2")->isVisibleTo(&panel));
        QVERIFY(!panel.findChild<QWidget *>("Monitor4")->isVisibleTo(&panel));
        QCOMPARE(panel.windowTitle(), QStringLiteral("QZ Monitor Panel : OFFLINE"));
        // Offline: only the demonstration can run.
        QVERIFY(!panel.command("StartB")->isEnabled());
        QVERIFY(panel.command("DemoMode")->isEnabled());
        QCOMPARE(panel.findChild<QComboBox *>("Signal1")->count(), 10);
        QCOMPARE(panel.findChild<QComboBox *>("Node1")->currentText(), QStringLiteral("No Network"));
        panel.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void openSetupAppliesSignalsAndMeterTypes()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        MonitorSetupContent content;
        content.signalPositions = {2, 4, 99, 5}; // 99: no such entry, back to "NOT USED"
        content.meterTypes = {1, 7, 4, 3};       // 7: no such meter, channel 2 keeps its own
        const QString name = env.path(QStringLiteral("PUMP.QZM"));
        QVERIFY(WriteMonitorSetupFile(name, content));
        TMoni panel({});
        panel.show();
        files.answer(name);
        panel.Loadsetup1Click();
        QCOMPARE(panel.findChild<QComboBox *>("Signal1")->currentIndex(), 2);
        QCOMPARE(panel.findChild<QComboBox *>("Signal2")->currentIndex(), 4);
        QCOMPARE(panel.findChild<QComboBox *>("Signal3")->currentIndex(), 0);
        QCOMPARE(panel.findChild<QComboBox *>("Signal4")->currentIndex(), 5);
        auto shown = [&panel](int k) {
            return panel.findChild<QWidget *>(QStringLiteral("Monitor%1").arg(k))
                ->findChild<QStackedWidget *>()
                ->currentWidget()
                ->objectName();
        };
        QCOMPARE(shown(1), QStringLiteral("LN1"));
        QCOMPARE(shown(2), QStringLiteral("L2"));
        QCOMPARE(shown(3), QStringLiteral("CHART03"));
        QCOMPARE(shown(4), QStringLiteral("DIG4P"));
        const TReg reg(QString::fromLatin1(kMonitorSettingsPath));
        QCOMPARE(reg.ReadInteger("MENU", "MONITORMTR1", -1), 1);
        QCOMPARE(reg.ReadInteger("MENU", "MONITORMTR3", -1), 4);
        QCOMPARE(reg.ReadInteger("MENU", "MONITORMTR4", -1), 3);
        QCOMPARE(reg.ReadInteger("MENU", "MONITORMTR2", -1), -1); // left alone
        panel.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    void demoServesChannelsInTurn()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        appState().PanelOffline = true;
        ScriptedPrompter prompts;
        TMoni panel({});
        panel.show();
        panel.DemoModeClick();
        QVERIFY(panel.demonstrating());
        QCOMPARE(panel.findChild<QComboBox *>("Signal1")->currentIndex(), 2);
        QCOMPARE(panel.findChild<QComboBox *>("Signal4")->currentIndex(), 6);
        QVERIFY(!panel.findChild<QComboBox *>("Signal1")->isEnabled());
        auto *timer = panel.findChild<QTimer *>("Timer1");
        QCOMPARE(timer->interval(), 100);
        timer->stop(); // ticked by hand from here
        for (int i = 0; i < 3; ++i)
            panel.Timer1Timer();
        QTRY_VERIFY(panel.findChild<QLabel *>("V3")->text() != QStringLiteral("0"));
        const double hz = panel.findChild<QLabel *>("V1")->text().toDouble();
        QVERIFY(hz >= 30.0 && hz <= 30.99);
        QCOMPARE(panel.findChild<QLabel *>("Unit2")->text(), QStringLiteral("V"));
        const double volts = panel.findChild<QLabel *>("V2")->text().toDouble();
        QVERIFY(volts >= 230.0 && volts <= 230.9);
        QCOMPARE(panel.findChild<StripChart *>("PIDCHART")->samples(0).size(), 3);
        timer->start();
        panel.DemoModeClick();
        QVERIFY(!panel.demonstrating());
        panel.findChild<QComboBox *>("TIMEBASE")->setCurrentIndex(9);
        panel.close();
        QVERIFY(!panel.isVisible());
        QCOMPARE(TReg(QString::fromLatin1(kMonitorSettingsPath)).ReadInteger("MENU", "MONITORTB5", -1), 9);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void scaleMaximumClampedOnAcceptWithoutLeaving_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("above") << "5000" << 2000.0 << "2000.00";
        QTest::newRow("zero") << "0" << 1.0 << "1.00";
        QTest::newRow("inside") << "75.5" << 75.5 << "75.50";
    }
    void scaleMaximumClampedOnAcceptWithoutLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, text);
        TestEnvironment env;
        TSCALE dialog;
        dialog.setChannel(2, 100, false);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Monitor Signal 2 Scaling"));
        auto *edit = dialog.findChild<QLineEdit *>("Maximum");
        QCOMPARE(edit->text(), QStringLiteral("100.00"));
        edit->setText(typed);
        dialog.findChild<QCheckBox *>("Active")->setChecked(true);
        dialog.AcceptClick();
        QCOMPARE(dialog.scaleMax(), stored);
        QVERIFY(dialog.scaleActive());
        QCOMPARE(edit->text(), text);
        QCOMPARE(TReg(QString::fromLatin1(kScaleSettingsPath)).ReadString("SCALE", "MSCALE2", QString()), text);
    }

    void enterRewritesTheMaximum()
    {
        TestEnvironment env;
        TSCALE dialog;
        dialog.setChannel(1, 100, false);
        dialog.show();
        auto *edit = dialog.findChild<QLineEdit *>("Maximum");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, "5000");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), QStringLiteral("2000.00"));
        QVERIFY(dialog.isVisible()); // Enter does not close the dialog
        QTest::keyClicks(edit, "x-");
        QCOMPARE(edit->text(), QStringLiteral("2000.00")); // only digits and "."
    }

    void meterSelectionAcceptAndCancel()
    {
        TestEnvironment env;
        TSETMONI dialog;
        MonitorChannelSettings s;
        s.meterType = 1;
        s.ledColour = 7; // shown as the last colour
        s.timeSpan = 40;
        dialog.setChannel(3, s);
        QVERIFY(dialog.findChild<QRadioButton *>("MeterType1")->isChecked());
        QCOMPARE(dialog.findChild<QComboBox *>("TimeSpan")->currentIndex(), 26);
        auto *trace = dialog.findChild<QComboBox *>("TraceColor");
        trace->setCurrentIndex(2);
        dialog.TraceColourChange(2); // choosing a trend colour picks the trend meter
        QVERIFY(dialog.findChild<QRadioButton *>("MeterType4")->isChecked());
        dialog.AcceptClick();
        QCOMPARE(dialog.choices().meterType, 4);
        QCOMPARE(dialog.choices().traceColour, 2);

        TSETMONI again;
        again.setChannel(3, s);
        again.findChild<QRadioButton *>("MeterType2")->setChecked(true);
        again.CancelClick();
        QCOMPARE(again.choices().meterType, 1);
    }

    void exitWhilePollingClosesAfterTheLoop()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        TMoni panel({});
        panel.show();
        panel.findChild<QComboBox *>("Signal1")->setCurrentIndex(2);
        QTimer::singleShot(150, &panel, [&] {
            QVERIFY(panel.engine().running());
            panel.ExitButtonClick();
        });
        panel.StartBClick();
        QVERIFY(!panel.engine().running());
        QVERIFY(!panel.isVisible());
        const qsizetype sent = sim.network.requestLog().size();
        QVERIFY(sent >= 4); // at least the start reads
        QTest::qWait(50);
        QCOMPARE(sim.network.requestLog().size(), sent); // nothing after closing
        VERIFY_PROMPTS_DONE(prompts);
    }

    void scanWaitsForTheLoopToEnd()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        bool scanned = false;
        bool scannedMidRequest = true;
        bool scannedWhilePolling = true;
        TMoni::Hooks hooks;
        TMoni *panelPointer = nullptr;
        hooks.scanNetwork = [&] {
            scanned = true;
            scannedMidRequest = kelModbus().InTransaction();
            scannedWhilePolling = panelPointer->engine().running();
        };
        TMoni panel(hooks);
        panelPointer = &panel;
        panel.show();
        panel.findChild<QComboBox *>("Signal1")->setCurrentIndex(2);
        // Pressed while the loop runs inside Start.
        QTimer::singleShot(150, &panel, [&] { panel.ScanNetwClick(); });
        panel.StartBClick();
        QVERIFY(scanned);
        QVERIFY(!scannedMidRequest);
        QVERIFY(!scannedWhilePolling);
        QVERIFY(panel.command("StartB")->isEnabled());
        QVERIFY(!panel.command("STOPB")->isEnabled());
        QVERIFY(!panel.findChild<QLabel *>("V1")->text().isEmpty());
        panel.close();
        QVERIFY(!panel.isVisible());
        VERIFY_PROMPTS_DONE(prompts);
    }
};

QTEST_MAIN(TestMonitorWindow)
#include "tst_monitorwindow.moc"
