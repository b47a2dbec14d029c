// Transmitting from the group windows to a simulated drive: exactly the
// registers of the page, the group or the one parameter; program memory as
// it was; Busy, the buttons and the backup given back on every way out.

#include "GroupTestSupport.h"
#include "LogTexts.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "TransferTestSupport.h"
#include "base/EventLog.h"
#include "base/FatalError.h"
#include "base/ProgramOptions.h"
#include "groups/GroupTransmit.h"
#include "groups/ui/AdvancedGroupWindow.h"
#include "groups/ui/BasicGroupWindow.h"
#include "params/DriveModels.h"
#include "transfer/ui/TransferProgressWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {
// Reads the word the drive at address 1 holds at the record's serial address; the word carries the
// value scaled per parameter, as the rows show: F01 20 is 200, F22 20 is 2000, C54 2.5 is 25.
int driveRegister(SimDrives &sim, const QString &code)
{
    return sim.network.registerValue(1, record(code).serialAddress);
}

// "F" opens the basic window and any other letter the advanced one; the window is prepared on the
// given page and shown, so its controls can be found by object name.
std::unique_ptr<GroupWindow> openWindow(const QString &letter, int page)
{
    std::unique_ptr<GroupWindow> w;
    if (letter == QLatin1String("F"))
        w = std::make_unique<BasicGroupWindow>();
    else
        w = std::make_unique<AdvancedGroupWindow>();
    prepare_group_window(w.get(), -1, page);
    w->show();
    return w;
}

// A failed QVERIFY2 in this helper returns from the helper only, and the calling test goes on with
// its next step.
void type(QWidget *w, const QString &code, const QString &text)
{
    auto *edit = w->findChild<QLineEdit *>(code);
    QVERIFY2(edit, qPrintable(code));
    edit->setText(text);
}

void click(QWidget *w, const QString &name)
{
    auto *b = w->findChild<QAbstractButton *>(name);
    QVERIFY2(b, qPrintable(name));
    // The tests check results right after the click returns, so the handler has to finish its work
    // within the click.
    QTest::mouseClick(b, Qt::LeftButton);
}

// Prompts use \r as a line break; the first text is asked when the drive's model differs from the
// program's, and the second follows a Yes to it.
const QString kKvaQuestion = QStringLiteral("Drive KVA Type does not match Drive KVA Type Selected in Program!\r"
                                            "Transmit KVA independent parameters only? ");
const QString kSizeNotice = QStringLiteral("Please take into account that certain parameters are drive size "
                                           "dependent (e.g. motor settings).\rOnce the drive has been programmed, "
                                           "download and save the settings.");
} // namespace

class TestGroupTransmit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    void transmit_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("sent"); // edited and written
        QTest::addColumn<QString>("held"); // edited on another page, not written
        QTest::addColumn<QString>("text"); // typed into both
        QTest::addColumn<int>("word");     // the register of "sent" afterwards
        QTest::addColumn<QString>("logLine");
        // BitBtn63 sends the open page only, so F28, edited elsewhere, keeps its drive word; F01TR
        // sends F01 alone, so F02 typed in the same window is held back.
        QTest::newRow("page 0 of the basic window") << "F" << 0 << "BitBtn63"
                                                    << "F01"
                                                    << "F28"
                                                    << "20" << 200 << "Transmitted Parameters to QZ, address: 1";
        QTest::newRow("page 2 of the basic window") << "F" << 2 << "BitBtn63"
                                                    << "F22"
                                                    << "F01"
                                                    << "20" << 2000 << "Transmitted Parameters to QZ, address: 1";
        QTest::newRow("last page of the advanced window") << "C" << 6 << "BitBtn63"
                                                          << "C54"
                                                          << "C11"
                                                          << "2.5" << 25 << "Transmitted Parameters to QZ, address: 1";
        QTest::newRow("single parameter")
            << "F" << 0 << "F01TR"
            << "F01"
            << "F02"
            << "20" << 200 << "Transmitted single parameter no: F001 Acceleration Time, address: 1";
    }
    void transmit()
    {
        QFETCH(QString, letter);
        QFETCH(int, page);
        QFETCH(QString, button);
        QFETCH(QString, sent);
        QFETCH(QString, held);
        QFETCH(QString, text);
        QFETCH(int, word);
        QFETCH(QString, logLine);
        TestEnvironment env;
        // One drive at address 1 of model 5, and the program selects the same model, so no model
        // question is asked.
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        // Windows load their controls only while AppRunning is set.
        appState().AppRunning = true;
        const int heldBefore = driveRegister(sim, held);
        const float sentProgram = record(sent).values[0];
        const float heldProgram = record(held).values[0];

        auto w = openWindow(letter, page);
        type(w.get(), sent, text);
        type(w.get(), held, text);
        RecordingProgressView progress;
        bool busyThroughout = true;
        bool buttonsOff = true;
        // Each progress bar update samples Busy and the OK button, so both must hold for the whole
        // transmission, not just at its start.
        progress.onBar = [&](int) {
            busyThroughout = busyThroughout && appState().Busy;
            buttonsOff = buttonsOff && !w->findChild<QWidget *>(QStringLiteral("F3OK"))->isEnabled();
        };
        ScriptedPrompter prompts;
        click(w.get(), button);
        VERIFY_PROMPTS_DONE(prompts);

        QCOMPARE(driveRegister(sim, sent), word);
        QCOMPARE(driveRegister(sim, held), heldBefore);
        // Program memory keeps its values until OK; drive memory holds them as backup.
        QCOMPARE(record(sent).values[0], sentProgram);
        QCOMPARE(record(held).values[0], heldProgram);
        QCOMPARE(record(sent).driveValue, sentProgram);
        // Both flags are raised although program memory kept its values.
        QVERIFY(appState().Modified);
        QVERIFY(appState().ParameterEdited);
        QVERIFY(busyThroughout);
        QVERIFY(buttonsOff);
        QVERIFY(!appState().Busy);
        QVERIFY(w->findChild<QWidget *>(QStringLiteral("F3OK"))->isEnabled());
        QVERIFY(w->findChild<QWidget *>(QStringLiteral("ESCCANCEL"))->isEnabled());
        QVERIFY(logTexts().contains(logLine));
        // The progress view is hidden again once the transmission is over.
        QCOMPARE(progress.visible, false);
    }

    void groupThenCancelKeepsProgramMemory()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        appState().AppRunning = true;
        auto w = openWindow(QStringLiteral("F"), 0);
        type(w.get(), QStringLiteral("F01"), QStringLiteral("20"));
        type(w.get(), QStringLiteral("F36"), QStringLiteral("12.5"));
        type(w.get(), QStringLiteral("F47"), QStringLiteral("1500"));
        RecordingProgressView progress;
        ScriptedPrompter prompts;
        // TRANSMIT writes every edited field of the window: F01 20 reads 200, F36 12.5 reads 1250,
        // F47 1500 reads 1500.
        click(w.get(), QStringLiteral("TRANSMIT"));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(driveRegister(sim, QStringLiteral("F01")), 200);
        QCOMPARE(driveRegister(sim, QStringLiteral("F36")), 1250);
        QCOMPARE(driveRegister(sim, QStringLiteral("F47")), 1500);
        // Cancel after a transmission leaves program memory as it was before the edits: 5 for both
        // F01 and F36.
        click(w.get(), QStringLiteral("ESCCANCEL"));
        QCOMPARE(record(QStringLiteral("F01")).values[0], 5.f);
        QCOMPARE(record(QStringLiteral("F36")).values[0], 5.f);
    }

    void modelMismatchAnsweredNoLeavesTheDrive()
    {
        TestEnvironment env;
        // The drive is model 6 while the program holds model 5, which raises the model question.
        SimDrives sim({SimDrives::drive(1, 6, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        appState().AppRunning = true;
        const int before = driveRegister(sim, QStringLiteral("F01"));
        auto w = openWindow(QStringLiteral("F"), 0);
        type(w.get(), QStringLiteral("F01"), QStringLiteral("20"));
        RecordingProgressView progress;
        ScriptedPrompter prompts;
        // Abort to the model question ends the transmission before anything is written: the F01
        // word, program memory and Busy are untouched, and the progress view is never shown.
        prompts.expect(kKvaQuestion, Abort, PromptKind::Confirmation, Yes | Abort);
        click(w.get(), QStringLiteral("BitBtn63"));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(driveRegister(sim, QStringLiteral("F01")), before);
        QCOMPARE(record(QStringLiteral("F01")).values[0], 5.f);
        QVERIFY(!appState().Busy);
        QCOMPARE(progress.shown, 0);
    }

    // "Transmit KVA independent parameters only?" answered Yes holds for
    // a single parameter too.
    void singleSizeDependentIsNotSent()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 6, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        appState().AppRunning = true;
        const int before = driveRegister(sim, QStringLiteral("F43"));
        auto w = openWindow(QStringLiteral("F"), 5);
        type(w.get(), QStringLiteral("F43"), QStringLiteral("3.0"));
        RecordingProgressView progress;
        ScriptedPrompter prompts;
        // Yes limits the transmission to parameters independent of drive size; the size notice
        // follows, and F43, which depends on size, is then reported as not transmitted and keeps
        // its word.
        prompts.expect(kKvaQuestion, Yes);
        prompts.expect(kSizeNotice, Yes);
        prompts.expect(QStringLiteral("F43 Motor Rated Current depends on the drive size and was not transmitted."), Ok,
                       PromptKind::Information);
        click(w.get(), QStringLiteral("F43TR"));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(driveRegister(sim, QStringLiteral("F43")), before);
        QVERIFY(!appState().Busy);
    }

    void refusedWhileBusy_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("group") << "TRANSMIT";
        QTest::newRow("page") << "BitBtn63";
        QTest::newRow("single") << "F01TR";
    }
    void refusedWhileBusy()
    {
        QFETCH(QString, button);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        appState().AppRunning = true;
        auto w = openWindow(QStringLiteral("F"), 0);
        type(w.get(), QStringLiteral("F01"), QStringLiteral("20"));
        // With Busy already set, every transmit button is refused: no request reaches the drive,
        // Busy stays set and program memory is unchanged.
        appState().Busy = true;
        const quint64 requests = sim.requestsSeen();
        ScriptedPrompter prompts;
        click(w.get(), button);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(sim.requestsSeen(), requests);
        QVERIFY(appState().Busy);
        QCOMPARE(record(QStringLiteral("F01")).values[0], 5.f);
    }

    void identificationKeepsBusyAsFound_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::newRow("busy") << true;
        QTest::newRow("idle") << false;
    }
    void identificationKeepsBusyAsFound()
    {
        QFETCH(bool, busy);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        appState().Busy = busy;
        // Identifying the drive in command mode reads its model, 5, and leaves Busy as it found it
        // in both rows.
        QVERIFY(scandriveprocedure(ScanMode::Command));
        QCOMPARE(appState().DriveTypeRead, 5);
        QCOMPARE(appState().Busy, busy);
    }

    // A fatal table error in the middle of a transmission still gives back
    // program memory, Busy and the buttons.
    void fatalErrorRestoresEverything()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        QList<bool> transmitting;
        GroupWindowHooks hooks;
        // setTransmitting records each call; storeWindow changes F01 in program memory and then
        // reports a fatal table error in the middle of the transmission.
        hooks.setTransmitting = [&](bool on) { transmitting << on; };
        hooks.storeWindow = [] {
            record(QStringLiteral("F01")).values[0] = 77;
            ReportFatalError(QStringLiteral("LIST TAG NUMBER = 0"));
        };
        // The FatalError passes out of TransmitPage after the restore: F01 is back to 5, Busy is
        // cleared, and the buttons were switched off once and on once.
        QVERIFY_THROWS_EXCEPTION(FatalError, TransmitPage(groupLayout(GroupKind::Basic), 0, hooks));
        QCOMPARE(record(QStringLiteral("F01")).values[0], 5.f);
        QVERIFY(!appState().Busy);
        QCOMPARE(transmitting, (QList<bool>{true, false}));
    }

    void singleOffline_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("setups");
        QTest::newRow("stays offline") << int(No) << 0;
        QTest::newRow("opens the setup") << int(Yes) << 1;
    }
    void singleOffline()
    {
        QFETCH(int, answer);
        QFETCH(int, setups);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        // The drive is not put online first, so the single transmission asks to go online.
        QVERIFY(selectProgramModel(5, 17));
        int opened = 0;
        GroupWindowHooks hooks;
        // The drive is brought online only inside this hook, so only the Yes row can write.
        hooks.openCommunicationSetup = [&] {
            ++opened;
            QVERIFY(sim.goOnline());
        };
        RecordingProgressView progress;
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("You are currently OFFLINE!, would you like to go ONLINE?"), PromptButton(answer),
                       PromptKind::Confirmation, Yes | No);
        // With Yes, program value 30 is sent and reads 300; with No, TransmitSingle returns false
        // and the word keeps 50.
        record(QStringLiteral("F01")).values[0] = 30;
        QCOMPARE(TransmitSingle(rowOf(QStringLiteral("F01")), hooks), setups == 1);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(opened, setups);
        QCOMPARE(driveRegister(sim, QStringLiteral("F01")), setups ? 300 : 50);
    }

    void noPermissionForAdvancedLevel()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        // Access level 1 without the advanced-parameters option: the no-permission text is shown,
        // TransmitSingle returns false and nothing is sent.
        record(QStringLiteral("F01")).accessLevel = 1;
        ScriptedPrompter prompts;
        prompts.expect(QString::fromLatin1(kNoPermissionText), Ok, PromptKind::Information);
        QVERIFY(!TransmitSingle(rowOf(QStringLiteral("F01")), {}));
        VERIFY_PROMPTS_DONE(prompts);
    }

    // The write-all path checks resolved limits, not a definition file's codes.
    void writeAllResolvesPlaceholders()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        // The maximum is a placeholder code; WriteAllParameters resolves it for the drive before
        // checking, so 8 A is judged against 0.4 to 4.5 A and refused.
        record(QStringLiteral("F43")).maximum = float(Placeholder::MaximumCurrent10);
        record(QStringLiteral("F43")).values[0] = 8;
        // Would reach the drive first if the write started.
        record(QStringLiteral("F01")).values[0] = 30;
        const int f43 = driveRegister(sim, QStringLiteral("F43"));
        RecordingProgressView progress;
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("The drive at address 1 would refuse these values. Nothing was written.\r\r"
                                      "F43 Motor Rated Current: 8.0 A (limits 0.4 .. 4.5 A)"),
                       Ok, PromptKind::Error);
        // Every value is checked before any register is written: the refusal lists each offender,
        // returns false, and leaves F01 at 50.
        QVERIFY(!WriteAllParameters(0, WriteKind::Everything));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(driveRegister(sim, QStringLiteral("F01")), 50);
        QCOMPARE(driveRegister(sim, QStringLiteral("F43")), f43);
    }

    // While a modal window transmits, Abort in the progress window must be reachable.
    void progressWindowIsModalAboveTheGroupWindow()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        BasicGroupWindow w;
        prepare_group_window(&w, -1, 0);
        w.setWindowModality(Qt::ApplicationModal);
        w.show();
        // The progress window takes the group window as parent; showing it makes it
        // application-modal and the active modal widget above the already modal group window, so
        // its Abort takes input.
        TransferProgressWindow progress(&w);
        progress.showWindow();
        QCOMPARE(progress.windowModality(), Qt::ApplicationModal);
        QCOMPARE(QApplication::activeModalWidget(), &progress);
        progress.hideWindow();
    }
};

// QTEST_MAIN creates a QApplication, which the windows and clicks here need.
QTEST_MAIN(TestGroupTransmit)
#include "tst_grouptransmit.moc"
