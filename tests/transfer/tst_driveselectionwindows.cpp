// The drive selection and initialise windows, offscreen.

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "TransferTestSupport.h"
#include "base/FatalError.h"
#include "base/SettingsStore.h"
#include "transfer/ui/DriveSelectionWindow.h"
#include "transfer/ui/InitialiseDriveWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {
// Offscreen Qt Test cases for DriveSelectionWindow and InitialiseDriveWindow. They find controls
// by object name with findChild and check the control states after show, and how Accept, Cancel,
// Escape and Scan move values between the lists, appState() and driveSelection(). init resets the
// shared transfer state before each case, and the selection cases call BuildStartupTables before
// building the window, because without tables the constructor throws FatalError. ScriptedPrompter
// answers the questions each case expects. The initialise window runs modally, so its cases check
// the window and click its buttons from a zero-delay timer that fires inside the modal loop.
QPushButton *buttonOf(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(QString::fromLatin1(name));
}

// Combo-box counterpart of buttonOf; it gives null when no combo box has that name.
QComboBox *listOf(QWidget *w, const char *name)
{
    return w->findChild<QComboBox *>(QString::fromLatin1(name));
}

// Sets the program selection directly. The model code and flash number are copied from the tables
// at the given indexes, so all four fields agree. Standard software is switched off, so the window
// shows the program's own flash entry.
void selectProgram(int modelIndex, int flashIndex)
{
    AppState &st = appState();
    st.StandardSoftware = false;
    st.DriveTypeIndex = modelIndex;
    st.DriveTypeCode = parameterDatabase().DriveModelTable[std::size_t(modelIndex)].modelCode;
    st.FlashIndex = flashIndex;
    st.FlashNumber = parameterDatabase().FlashTable[std::size_t(flashIndex)].flashNumber;
}

// The question Accept asks when the lists differ from the program's selection.
const QString kChanged = QStringLiteral("Drive selection has been changed, program will now change program parameters "
                                        "to match your selection! Proceed?");
} // namespace

class TestDriveSelectionWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each case, so state left by one case cannot reach the next.
    void init() { resetTransferTestState(); }

    void controls()
    {
        TestEnvironment env;
        BuildStartupTables();
        DriveSelectionWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Drive Selection"));
        for (const char *name : {"SCANDRIVE", "CTRLOK", "CANCEL", "HELP"})
            QVERIFY2(buttonOf(&w, name), name);
        // Both lists are filled from the tables: one item per flash entry and one per model, and
        // items carry the model names in table order.
        QCOMPARE(listOf(&w, "FLASHNO")->count(), parameterDatabase().FlashCount);
        QCOMPARE(listOf(&w, "DriveType")->count(), parameterDatabase().DriveModelCount);
        QCOMPARE(listOf(&w, "DriveType")->itemText(5), DriveModelNames().at(5));
        // Drop-down heights are fixed at 5 visible flash items and 11 visible models.
        QCOMPARE(listOf(&w, "FLASHNO")->maxVisibleItems(), 5);
        QCOMPARE(listOf(&w, "DriveType")->maxVisibleItems(), 11);
        QStringList texts;
        for (QLabel *l : w.findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Select Model and Software version then press Accept to confirm "
                                              "selection.")));
    }

    void noTablesEndsTheProgram()
    {
        TestEnvironment env;
        // Building the window without BuildStartupTables must throw FatalError.
        QVERIFY_THROWS_EXCEPTION(FatalError, DriveSelectionWindow w);
    }

    // With its own firmware, the program shows flash index 2 in an enabled list. Standard software
    // shows entry 0 and transparent software shows entry 1, and in both cases the list is
    // disabled.
    void showingFollowsTheProgram_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<int>("shownFlash");
        QTest::addColumn<bool>("flashEnabled");
        QTest::newRow("own firmware") << false << false << 2 << true;
        QTest::newRow("standard software") << true << false << 0 << false;
        QTest::newRow("transparent software") << true << true << 1 << false;
    }
    void showingFollowsTheProgram()
    {
        QFETCH(bool, standard);
        QFETCH(bool, transparent);
        QFETCH(int, shownFlash);
        QFETCH(bool, flashEnabled);
        TestEnvironment env;
        BuildStartupTables();
        DriveSelectionWindow w;
        // The selection is set after construction but before show, so it is showing that reads the
        // program's values into the lists.
        selectProgram(7, 2);
        appState().StandardSoftware = standard;
        appState().TransparentSoftware = transparent;
        w.show();
        QCOMPARE(listOf(&w, "DriveType")->currentIndex(), 7);
        QCOMPARE(listOf(&w, "FLASHNO")->currentIndex(), shownFlash);
        QCOMPARE(listOf(&w, "FLASHNO")->isEnabled(), flashEnabled);
        // Showing marks the selection as cancelled; only an accepted close clears the mark, as
        // acceptWithoutChanges checks.
        QVERIFY(appState().DriveSelectionCancelled);
        w.hide();
    }

    void acceptWithoutChanges()
    {
        TestEnvironment env;
        BuildStartupTables();
        DriveSelectionWindow w;
        selectProgram(5, 1);
        ScriptedPrompter prompts;
        w.show();
        // The lists still match the program, so Accept closes the window without asking anything.
        buttonOf(&w, "CTRLOK")->click();
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!appState().DriveSelectionCancelled);
    }

    void changeDeclinedThenCancelled()
    {
        TestEnvironment env;
        BuildStartupTables();
        DriveSelectionWindow w;
        selectProgram(5, 1);
        ScriptedPrompter prompts;
        // Declining the change question leaves the window open with the edited lists.
        prompts.expect(kChanged, No, PromptKind::Warning, Yes | No);
        w.show();
        listOf(&w, "DriveType")->setCurrentIndex(9);
        listOf(&w, "FLASHNO")->setCurrentIndex(3);
        buttonOf(&w, "CTRLOK")->click();
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(w.isVisible());
        // Cancel then closes the window, keeps the program at model 5 and entry 1, and sets the
        // model list back to 5.
        buttonOf(&w, "CANCEL")->click();
        QVERIFY(!w.isVisible());
        QVERIFY(appState().DriveSelectionCancelled);
        QCOMPARE(appState().DriveTypeIndex, 5);
        QCOMPARE(appState().FlashIndex, 1);
        QCOMPARE(listOf(&w, "DriveType")->currentIndex(), 5);
    }

    void changeAccepted()
    {
        TestEnvironment env;
        BuildStartupTables();
        DriveSelectionWindow w;
        selectProgram(5, 1);
        ScriptedPrompter prompts;
        prompts.expect(kChanged, Yes);
        w.show();
        listOf(&w, "DriveType")->setCurrentIndex(9);
        buttonOf(&w, "CTRLOK")->click();
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(!w.isVisible());
        // Accepting model list index 9 also sets code 9, because the model table's code at index 9
        // is 9.
        QCOMPARE(appState().DriveTypeCode, 9);
        QCOMPARE(appState().DriveTypeIndex, 9);
    }

    void escapeCancels()
    {
        TestEnvironment env;
        BuildStartupTables();
        DriveSelectionWindow w;
        selectProgram(5, 1);
        ScriptedPrompter prompts;
        w.show();
        listOf(&w, "DriveType")->setCurrentIndex(2);
        // Escape acts as Cancel: the edited list index 2 is dropped and shownModel stays 5.
        QTest::keyClick(&w, Qt::Key_Escape);
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(!w.isVisible());
        QVERIFY(appState().DriveSelectionCancelled);
        QCOMPARE(driveSelection().shownModel, 5);
    }

    void scanOfflineDeclined()
    {
        TestEnvironment env;
        BuildStartupTables();
        DriveSelectionWindow w;
        int setups = 0;
        // Counts calls of the setup hook; declining the offline question must not open it.
        w.openCommunicationSetup = [&setups] { ++setups; };
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("You are currently OFFLINE!, would you like to go ONLINE?"), No,
                       PromptKind::Confirmation, Yes | No);
        w.show();
        buttonOf(&w, "SCANDRIVE")->click();
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(setups, 0);
        w.hide();
    }

    void scanSelectsTheDrive_data()
    {
        QTest::addColumn<int>("firmware");
        QTest::addColumn<QString>("software");
        QTest::newRow("known firmware") << 19 << "01.9 Standard Firmware";
        QTest::newRow("new firmware") << 21 << "002.1 Software";
    }
    void scanSelectsTheDrive()
    {
        QFETCH(int, firmware);
        QFETCH(QString, software);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 9, firmware)});
        DriveSelectionWindow w;
        selectProgram(5, 1);
        // Offline first: the setup window brings the program on line.
        w.openCommunicationSetup = [&sim] { QVERIFY(sim.goOnline()); };
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("You are currently OFFLINE!, would you like to go ONLINE?"), Yes);
        // Firmware 21 has no flash entry, so the scan goes through the create-file questions and
        // selects the new entry.
        if (firmware == 21) {
            prompts.expect(QStringLiteral("Firmware Version not supported by program!, Create file?"), Yes);
            prompts.expect(QStringLiteral("Flash file created!\rNOTICE : Program only supports standard parameter "
                                          "settings of the special software file!\rContact us for a customized file."),
                           Ok);
        }
        w.show();
        buttonOf(&w, "SCANDRIVE")->click();
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(listOf(&w, "DriveType")->currentIndex(), 9);
        QCOMPARE(listOf(&w, "FLASHNO")->currentText(), software);
        // After the scan, every button and the flash list are enabled again.
        for (const char *name : {"SCANDRIVE", "CTRLOK", "CANCEL", "HELP"})
            QVERIFY2(buttonOf(&w, name)->isEnabled(), name);
        QVERIFY(listOf(&w, "FLASHNO")->isEnabled());
        // Accepting the scanned selection asks the change question; after Yes the program takes
        // model 9 and the drive's firmware number.
        prompts.expect(kChanged, Yes);
        buttonOf(&w, "CTRLOK")->click();
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(appState().DriveTypeCode, 9);
        QCOMPARE(int(appState().FlashNumber), firmware);
    }

    // ExecuteDriveMode returns 1 for the 60 Hz choice, 0 for 50 Hz and -1 when cancelled. The
    // radio button starts from DefaultClass50Hz.
    void initialiseDriveMode_data()
    {
        QTest::addColumn<bool>("class50");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("keeps 60 Hz") << false << "F3OK" << 1;
        QTest::newRow("keeps 50 Hz") << true << "F3OK" << 0;
        QTest::newRow("cancelled") << false << "Cancel" << -1;
    }
    void initialiseDriveMode()
    {
        QFETCH(bool, class50);
        QFETCH(QString, button);
        QFETCH(int, result);
        TestEnvironment env;
        appState().DefaultClass50Hz = class50;
        InitialiseDriveWindow w;
        // -2 matches none of the possible results, so an answer that is never assigned shows up as
        // a failure.
        int answer = -2;
        // The zero-delay timer fires only once ExecuteDriveMode's modal loop is running, so these
        // checks see the window while it is open.
        QTimer::singleShot(0, &w, [&] {
            QCOMPARE(w.windowTitle(), QStringLiteral("Initialize Drive"));
            QCOMPARE(w.findChild<QRadioButton *>(QStringLiteral("Hz50"))->text(),
                     QStringLiteral("50Hz Motor Operation"));
            QCOMPARE(w.findChild<QRadioButton *>(QStringLiteral("Hz50"))->isChecked(), class50);
            // Drive mode hides Accept; default-class mode hides F3OK and Cancel instead.
            QVERIFY(!buttonOf(&w, "Accept")->isVisible());
            buttonOf(&w, button.toLatin1().constData())->click();
        });
        answer = w.ExecuteDriveMode();
        QCOMPARE(answer, result);
        // cancelled() is true exactly when the result is negative.
        QCOMPARE(w.cancelled(), result < 0);
    }

    void initialiseChoosesOtherClass()
    {
        TestEnvironment env;
        appState().DefaultClass50Hz = false;
        InitialiseDriveWindow w;
        QTimer::singleShot(0, &w, [&w] {
            w.findChild<QRadioButton *>(QStringLiteral("Hz50"))->click();
            buttonOf(&w, "F3OK")->click();
        });
        // With 60 Hz as the default, choosing Hz50 before F3OK returns 0.
        QCOMPARE(w.ExecuteDriveMode(), 0);
    }

    void defaultClassModeStoresTheOption_data()
    {
        QTest::addColumn<bool>("pick50");
        QTest::newRow("50 Hz") << true;
        QTest::newRow("60 Hz") << false;
    }
    void defaultClassModeStoresTheOption()
    {
        QFETCH(bool, pick50);
        TestEnvironment env;
        // The window starts on the opposite class, so the stored value can only match pick50
        // through the click.
        appState().DefaultClass50Hz = !pick50;
        InitialiseDriveWindow w;
        QTimer::singleShot(0, &w, [&] {
            QCOMPARE(w.windowTitle(), QStringLiteral("Select Default Class"));
            QCOMPARE(w.findChild<QRadioButton *>(QStringLiteral("Hz60"))->text(),
                     QStringLiteral("60Hz, 230/460V Class"));
            QVERIFY(!buttonOf(&w, "F3OK")->isVisible());
            QVERIFY(!buttonOf(&w, "Cancel")->isVisible());
            w.findChild<QRadioButton *>(pick50 ? QStringLiteral("Hz50") : QStringLiteral("Hz60"))->click();
            buttonOf(&w, "Accept")->click();
        });
        w.ExecuteDefaultClassMode();
        SettingsStore reg(QString::fromLatin1(kSetupPath));
        // PRG/L24 is read with the opposite of pick50 as its default, so a missing key fails the
        // comparison.
        QCOMPARE(reg.ReadBool(QStringLiteral("PRG"), QStringLiteral("L24"), !pick50), pick50);
        // The program keeps its class until the options are read again.
        QCOMPARE(appState().DefaultClass50Hz, !pick50);
    }
};

// QTEST_MAIN is needed here because the cases create widgets.
QTEST_MAIN(TestDriveSelectionWindows)
#include "tst_driveselectionwindows.moc"
