// The quick setup offscreen: its steps and bindings, the source choices, the
// three transfers of the last step, and a run to the end against a
// simulated drive.

#include "GroupTestSupport.h"
#include "ScriptedFileChooser.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "TransferTestSupport.h"
#include "app/commands/FileCommands.h"
#include "app/commands/MainCommands.h"
#include "base/ProgramOptions.h"
#include "groups/QuickSetup.h"
#include "groups/ui/QuickSetupSelectionWindow.h"
#include "groups/ui/QuickSetupWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {
// Clicks a button found by object name; a failed lookup returns from this helper only.
void click(QWidget *w, const QString &name)
{
    auto *b = w->findChild<QAbstractButton *>(name);
    QVERIFY2(b, qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

// The prompt texts are shared by several tests; kExit appears both alone and after the "transfered
// to program memory" text.
const QString kToMemory = QStringLiteral("Settings will now be transfered to program memory!, Continue?");
const QString kExit = QStringLiteral("Would you like to exit the Quick Setup Screen?");
} // namespace

class TestQuickSetup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    void steps()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        QuickSetupWindow w;
        w.show();
        // The title includes a trailing space.
        QCOMPARE(w.windowTitle(), QStringLiteral("Quick Setup "));
        QStringList tabs;
        for (int i = 0; i < w.pages()->count(); ++i)
            tabs << w.pages()->tabText(i);
        QCOMPARE(tabs, (QStringList{"Step 1", "Step 2", "Step 3", "Step 4", "Step 5", "Step 6"}));
        // The wizard's F07 title reads "F007", while its F43 title keeps "F43"; each text is
        // checked exactly.
        QCOMPARE(w.findChild<QLabel *>("F07Label")->text(), QStringLiteral("F007 Frequency Upper Limit"));
        QCOMPARE(w.findChild<QLabel *>("F43Label")->text(), QStringLiteral("F43 Motor Rated Current"));
        QCOMPARE(w.findChild<QLabel *>("F43Ext")->text(), QStringLiteral("A"));
        QCOMPARE(w.findChild<QLineEdit *>("F43")->text(), QStringLiteral("3.4"));
        QCOMPARE(w.findChild<QComboBox *>("F15")->maxVisibleItems(), 8);
        // Bound entries carry their record's listNumber as the tag, just as in the group windows.
        QCOMPARE(tagOf(w.findChild<QWidget *>("F36")), int(record("F36").listNumber));
        // The keypad is preselected for both run and reference.
        QVERIFY(w.findChild<QRadioButton *>("RUNSTOP00")->isChecked());
        QVERIFY(w.findChild<QRadioButton *>("REFERENCE00")->isChecked());
        QCOMPARE(w.findChild<QRadioButton *>("REFERENCE03")->text(), QStringLiteral("Communication"));
        // Next on the last step and Back on the first change nothing.
        click(&w, "BackStepButton");
        QCOMPARE(w.pages()->currentIndex(), 0);
        // Six Next clicks from step 1 run past the last of the six pages and stop at index 5.
        for (int i = 1; i <= 6; ++i)
            click(&w, "NextPage");
        QCOMPARE(w.pages()->currentIndex(), 5);
        click(&w, "BackStepButton");
        QCOMPARE(w.pages()->currentIndex(), 4);
    }

    void unavailableIsNotStored()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        record("F36").modeEnabled[0] = 0;
        QuickSetupWindow w;
        w.show();
        auto *edit = w.findChild<QLineEdit *>("F36");
        QCOMPARE(edit->text(), QStringLiteral("-"));
        QVERIFY(!edit->isEnabled());
        const float before = record("F36").values[0];
        // Set_Fields stores the wizard's fields into the records; the disabled F36 showing "-" is
        // passed over, keeping its value.
        w.Set_Fields(1);
        QCOMPARE(record("F36").values[0], before);
    }

    void sources_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<float>("runCode");
        QTest::addColumn<float>("referenceCode");
        // The run buttons give F04 codes 0 to 2 in order. REFERENCE00 to 02 give F05 codes 0 to 2,
        // but REFERENCE03 gives 4.
        QTest::newRow("keypad") << 0 << "RUNSTOP00"
                                << "REFERENCE00" << 0.f << 0.f;
        QTest::newRow("terminals, potentiometer") << 0 << "RUNSTOP01"
                                                  << "REFERENCE01" << 1.f << 1.f;
        QTest::newRow("analog input") << 0 << "RUNSTOP01"
                                      << "REFERENCE02" << 1.f << 2.f;
        // Code 3 would be up/down from a terminal.
        QTest::newRow("communication is code 4") << 0 << "RUNSTOP02"
                                                 << "REFERENCE03" << 2.f << 4.f;
        QTest::newRow("control mode 2") << 2 << "RUNSTOP02"
                                        << "REFERENCE03" << 2.f << 4.f;
    }
    void sources()
    {
        QFETCH(int, mode);
        QFETCH(QString, run);
        QFETCH(QString, reference);
        QFETCH(float, runCode);
        QFETCH(float, referenceCode);
        TestEnvironment env(TestEnvironment::BuiltTables);
        // The second argument selects the control mode: in mode 2, F01 lands in values[2], while
        // F04 and F05 still go to values[0].
        QVERIFY(activateModel(5, mode));
        QuickSetupWindow w;
        w.show();
        w.findChild<QRadioButton *>(run)->setChecked(true);
        w.findChild<QRadioButton *>(reference)->setChecked(true);
        w.findChild<QLineEdit *>("F01")->setText(QStringLiteral("12.5"));
        // Page 5 is Step 6, which holds the three transfer buttons.
        w.pages()->setCurrentIndex(5);
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Settings have been transfered to program memory!\r\r") + kExit, No);
        click(&w, "TransferGo");
        VERIFY_PROMPTS_DONE(prompts);
        // The sources always go to the first mode, the rest to the selected one.
        QCOMPARE(record("F04").values[0], runCode);
        QCOMPARE(record("F05").values[0], referenceCode);
        QCOMPARE(record("F01").values[std::size_t(mode)], 12.5f);
        // The exit question protects what the wizard changed.
        QVERIFY(appState().Modified);
        QVERIFY(appState().ParameterEdited);
        // Answering No to the exit question keeps the wizard open.
        QVERIFY(w.isVisible());
    }

    void transferQuestion_data()
    {
        QTest::addColumn<bool>("l20");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stored");
        // As with OK in the group windows, L20 adds a warning first; Cancel stores nothing, skips
        // the "transfered" question and leaves the wizard open.
        QTest::newRow("without L20") << false << int(NoButton) << true;
        QTest::newRow("L20 Yes") << true << int(Yes) << true;
        QTest::newRow("L20 Cancel") << true << int(Cancel) << false;
    }
    void transferQuestion()
    {
        QFETCH(bool, l20);
        QFETCH(int, answer);
        QFETCH(bool, stored);
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        setOption(Option::ConfirmProgramParameterChange /* L20 */, l20);
        QuickSetupWindow w;
        w.show();
        w.findChild<QLineEdit *>("F02")->setText(QStringLiteral("700"));
        ScriptedPrompter prompts;
        if (answer != NoButton)
            prompts.expect(kToMemory, PromptButton(answer), PromptKind::Warning, Yes | Cancel);
        if (stored)
            prompts.expect(QStringLiteral("Settings have been transfered to program memory!\r\r") + kExit, Yes,
                           PromptKind::Confirmation, Yes | No);
        click(&w, "TransferGo");
        VERIFY_PROMPTS_DONE(prompts);
        // F02 is either stored as 700 or left at its value of 5.
        QCOMPARE(record("F02").values[0], stored ? 700.f : 5.f);
        QCOMPARE(appState().Modified, stored);
        QCOMPARE(w.isVisible(), !stored);
    }

    // Sources chosen, a ramp changed, written to the drive and saved to a file.
    void endToEnd()
    {
        // This environment has no built tables; the program model is selected to match the
        // simulated drive's numbers 5 and 17.
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        appState().AppRunning = true;
        QuickSetupWindow w;
        // The wizard's Transmit and Save steps call these hooks, which are wired here to the real
        // write-all and save-as commands.
        w.writeAllParameters = [] { WriteAllParametersCommand(MainWindowHooks{}); };
        w.saveAs = [] { SaveAsCommand(FileCommandHooks{}); };
        w.show();
        w.findChild<QRadioButton *>("RUNSTOP02")->setChecked(true);
        w.findChild<QRadioButton *>("REFERENCE03")->setChecked(true);
        w.findChild<QLineEdit *>("F01")->setText(QStringLiteral("7.5"));
        w.pages()->setCurrentIndex(5);

        RecordingProgressView progress;
        {
            ScriptedPrompter prompts;
            prompts.expect(QStringLiteral("Overwrite drive settings!"), Yes);
            prompts.expect(kExit, No);
            click(&w, "TransmitGo");
            VERIFY_PROMPTS_DONE(prompts);
        }
        // Registers 4 and 5 hold the F04 and F05 codes 2 and 4. F01's 7.5 is written as the
        // register value 75.
        QCOMPARE(sim.network.registerValue(1, 4), 2);
        QCOMPARE(sim.network.registerValue(1, 5), 4);
        QCOMPARE(sim.network.registerValue(1, record("F01").serialAddress), 75);

        const QString file = env.path(QStringLiteral("quick.QZT"));
        ScriptedFileChooser files;
        // The scripted chooser answers the save dialog with this path inside the environment.
        files.answer(file);
        {
            ScriptedPrompter prompts;
            prompts.expect(QStringLiteral("Would you like to change or view the project information before saving "
                                          "this file?"),
                           No);
            prompts.expect(kExit, Yes);
            click(&w, "SaveGo");
            VERIFY_PROMPTS_DONE(prompts);
        }
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(saved.readAll());
        // The saved file writes numbers with three digits (F004, F005, F001). On failure, the
        // first 400 characters are shown.
        QVERIFY2(text.contains(QStringLiteral("F004=2")), qPrintable(text.left(400)));
        QVERIFY(text.contains(QStringLiteral("F005=4")));
        QVERIFY(text.contains(QStringLiteral("F001=7.5")));
        // Yes to the exit question after the save closes the wizard.
        QVERIFY(!w.isVisible());
    }

    void exitAsksToSaveAfterTheWizard()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        QuickSetupWindow w;
        w.show();
        w.findChild<QRadioButton *>("REFERENCE01")->setChecked(true);
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Settings have been transfered to program memory!\r\r") + kExit, Yes);
        // After the wizard has changed program memory, exiting asks to end and then to save;
        // answering No to the save still lets ConfirmExit return true.
        prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
        prompts.expect(QStringLiteral("Save QZ active parameter settings?"), No);
        click(&w, "TransferGo");
        QVERIFY(ConfirmExit({}));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void selection()
    {
        TestEnvironment env;
        QuickSetupSelectionWindow s;
        s.show();
        QCOMPARE(s.windowTitle(), QStringLiteral("Quick Setup Selection"));
        QCOMPARE(s.findChild<QLabel *>("MainTitle")->text(), QStringLiteral("Welcome to the QZ configuration wizard"));
        click(&s, "OnlineSetup");
        // OnlineSetup records Online. Showing the window again resets the result to Cancel until
        // another button is clicked.
        QCOMPARE(s.QuickSetupChoiceResult(), QuickSetupChoice::Online);
        s.show();
        QCOMPARE(s.QuickSetupChoiceResult(), QuickSetupChoice::Cancel);
        click(&s, "OfflineSetup");
        QCOMPARE(s.QuickSetupChoiceResult(), QuickSetupChoice::Offline);
    }
};

// Creates the application and runs every private slot of the quick setup tests.
QTEST_MAIN(TestQuickSetup)
#include "tst_quicksetup.moc"
