/*
 * Drives the setup, welcome, keypad warning and drive recognition windows through their named
 * widgets, then checks what they wrote to section PRG of the setup store and to the shared
 * application state and option values. The helpers below find a child by object name and read a
 * stored key, reporting "absent" for a key never written, so a test can tell "not stored" from
 * "stored as 0". A ScriptedPrompter is set up before a click that may raise a message box; where a
 * question is expected, its text, answer, kind and buttons are declared first. The main-window
 * tests check that no Alt key is claimed twice on any page of any dialog, and which startup timer
 * runs.
 */
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "app/ui/DriveRecognitionWindow.h"
#include "app/ui/KeypadWarningWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ProgramSetupWindow.h"
#include "app/ui/WelcomeWindow.h"
#include "base/AppState.h"
#include "base/ProgramOptions.h"
#include "base/SettingsStore.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {
// Each call builds a new store value on the key path that LoadProgramOptions reads, so reads
// always see what the windows last wrote.
SettingsStore setup()
{
    return SettingsStore(QStringLiteral("SOFTWARE\\ZAVO\\QZ\\SETUP"));
}
QString stored(const QString &name)
{
    // The "absent" default separates a missing key from a stored "0" or "1": after the setup
    // window opens, L1 reads "1" while L9 reads "absent".
    return setup().ReadString(QStringLiteral("PRG"), name, QStringLiteral("absent"));
}
template<typename T>
T *child(QObject *parent, const char *name)
{
    // findChild searches all descendants, not only direct children.
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    // qFatal stops the whole run instead of failing one check, so a renamed widget cannot lead to
    // a null dereference in the test.
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Alt+letter keys that more than one visible button or labelled field of
// the window claims.
QStringList acceleratorClashes(QWidget *window)
{
    // Maps each Alt key sequence to the texts that claim it; a key with two or more texts is a
    // clash.
    QHash<QKeySequence, QStringList> owners;
    auto claim = [&](QWidget *w, const QString &text) {
        // mnemonic gives Alt plus the letter after a single ampersand, and an empty sequence for
        // text without one. isVisibleTo skips widgets on hidden stacked pages, which is why the
        // test below turns every page in turn.
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty() && w->isVisibleTo(window))
            owners[key] << text;
    };
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        claim(b, b->text());
    // A label takes part only when it has a buddy to pass its key on to.
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->buddy())
            claim(l, l->text());
    // Only checkable group boxes are counted.
    for (QGroupBox *g : window->findChildren<QGroupBox *>())
        if (g->isCheckable())
            claim(g, g->title());
    QStringList clashes;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        if (it->size() > 1)
            clashes << it->join(QStringLiteral(" / "));
    return clashes;
}
} // namespace

class TestSetupWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Registers the resource bundle named resources once, before any test builds a window.
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    void noAcceleratorIsClaimedTwice()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        MainWindow form;
        // The dialogs are found as children of the main window. Requiring at least eight keeps the
        // loop from passing when none is found.
        QList<QDialog *> windows = form.findChildren<QDialog *>();
        QVERIFY(windows.size() >= 8);
        for (QDialog *w : std::as_const(windows)) {
            // Shown for its check and hidden afterwards, so only one dialog is open at a time.
            w->show();
            // Every page of a paged window in turn.
            QList<QStackedWidget *> stacks = w->findChildren<QStackedWidget *>();
            // A window without pages gets one null entry, so the inner loop still checks it once
            // as it is.
            if (stacks.isEmpty())
                stacks << nullptr;
            for (QStackedWidget *stack : std::as_const(stacks)) {
                // For a null stack the page count is 1. With several stacks, each is turned on its
                // own while the others stay on their current page.
                for (int page = 0; page < (stack ? stack->count() : 1); ++page) {
                    if (stack)
                        stack->setCurrentIndex(page);
                    const QStringList clashes = acceleratorClashes(w);
                    QVERIFY2(clashes.isEmpty(),
                             qPrintable(w->objectName() + QStringLiteral(": ") + clashes.join(QStringLiteral(", "))));
                }
            }
            w->hide();
        }
    }

    void altAMeansAccept()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        ProgramSetupWindow w;
        w.show();
        // The window has to be exposed and active before the key is sent, or the Alt+A click may
        // reach no window.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        ScriptedPrompter prompts;
        QTest::keyClick(&w, Qt::Key_A, Qt::AltModifier);
        // QTRY_VERIFY polls, so the test also passes when the close is handled after the key event
        // returns.
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    void emptyStoreShowsDefaults()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        ProgramSetupWindow w;               // creation loads the options: L1 false, L9 true
        appState().StandardSoftware = true; // as after the main window's first show
        appState().TransparentSoftware = false;
        w.show();
        QList<int> checked;
        // L24 is skipped because it is a radio button paired with L25, and those two are checked
        // one by one below.
        for (const OptionDefinition &d : optionTable())
            if (d.number != Option::Motor50Hz /* L24 */ && w.box(d.number)->isChecked())
                checked << int(d.number);
        // The boxes follow the application state at show time, not the loaded options: L1 is
        // checked and L9 is not, unlike the store defaults, where L9 is on and L1 is off.
        QCOMPARE(checked, QList<int>({1, 4, 7, 8, 12, 13, 14, 21, 26, 28}));
        QVERIFY(child<QRadioButton>(&w, "L25")->isChecked());
        QVERIFY(!child<QRadioButton>(&w, "L24")->isChecked());
        // The node count field starts at the default of 16.
        QCOMPARE(child<QLineEdit>(&w, "NSC")->text(), QStringLiteral("16"));
        // Opening the window stores the application's L1.
        QCOMPARE(stored(QStringLiteral("L1")), QStringLiteral("1"));
        // Opening writes L1 but not L9.
        QCOMPARE(stored(QStringLiteral("L9")), QStringLiteral("absent"));
        // The L9 box is hidden yet left enabled.
        QVERIFY(w.box(Option::TransparentSoftware /* L9 */)->isHidden()); // never visible
        QVERIFY(w.box(Option::TransparentSoftware /* L9 */)->isEnabled());
    }

    void acceptStoresEverythingAndClampsNodes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("storedNsc");
        QTest::addColumn<int>("count");
        // 300 is clamped down to 254.
        QTest::newRow("300") << "300"
                             << "254" << 254;
        // 0 is raised to 1.
        QTest::newRow("0") << "0"
                           << "1" << 1;
        QTest::newRow("32") << "32"
                            << "32" << 32;
        // "3.5" is not stored at all, and the count keeps its default of 16.
        QTest::newRow("dot is not a number") << "3.5"
                                             << "absent" << 16;
        // An empty field stores and applies 1.
        QTest::newRow("empty becomes 1") << ""
                                         << "1" << 1;
    }
    void acceptStoresEverythingAndClampsNodes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, storedNsc);
        QFETCH(int, count);
        TestEnvironment env(TestEnvironment::BuiltTables);
        ProgramSetupWindow w;
        w.show();
        auto *nodes = child<QLineEdit>(&w, "NSC");
        // Selecting all and pressing Delete clears the prefilled "16" through key events, so the
        // typed text replaces it instead of being appended.
        nodes->setFocus();
        nodes->selectAll();
        QTest::keyClick(nodes, Qt::Key_Delete);
        QTest::keyClicks(nodes, typed);
        // One box is switched on, one off, and the 50 Hz radio is chosen, so each kind of change
        // can be checked in the store.
        w.box(Option::CheckLimitsOnRead /* L27 */)->setChecked(true);
        w.box(Option::WelcomeAtStartup /* L4 */)->setChecked(false);
        child<QRadioButton>(&w, "L24")->setChecked(true);
        ScriptedPrompter prompts;
        // SpeedButton1 accepts: it stores the options and applies them to programOptions, appState
        // and option().
        child<QPushButton>(&w, "SpeedButton1")->click();
        QCOMPARE(setup().ReadString(QStringLiteral("PRG"), QStringLiteral("NSC"), QStringLiteral("absent")), storedNsc);
        QCOMPARE(programOptions().ScanNodeCount, count);
        QCOMPARE(stored(QStringLiteral("L27")), QStringLiteral("1"));
        QCOMPARE(stored(QStringLiteral("L4")), QStringLiteral("0"));
        QCOMPARE(stored(QStringLiteral("L24")), QStringLiteral("1"));
        // Only the chosen radio is written; L25 stays absent.
        QCOMPARE(stored(QStringLiteral("L25")), QStringLiteral("absent"));
        QVERIFY(appState().DefaultClass50Hz);
        QVERIFY(option(Option::CheckLimitsOnRead /* L27 */));
        // Options the test never touched are still stored as "0", so accepting writes every
        // option, not only the changed ones.
        for (int n : {2, 3, 5, 6, 10, 11, 15, 16, 17, 18, 19, 20, 22, 23})
            QCOMPARE(stored(optionKey(Option(n))), QStringLiteral("0"));
    }

    void nodeEditFiltersKeys()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        ProgramSetupWindow w;
        w.show();
        auto *nodes = child<QLineEdit>(&w, "NSC");
        nodes->setFocus();
        nodes->clear();
        // Letters are dropped while digits and the minus sign are kept: "1a-b" becomes "1-".
        QTest::keyClicks(nodes, QStringLiteral("1a-b"));
        QCOMPARE(nodes->text(), QStringLiteral("1-"));
        // Backspace still edits the field.
        QTest::keyClick(nodes, Qt::Key_Backspace);
        QCOMPARE(nodes->text(), QStringLiteral("1"));
    }

    void changedStandardSoftwareAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("selection");
        // Yes runs the drive selection and No skips it.
        QTest::newRow("yes") << int(Yes) << true;
        QTest::newRow("no") << int(No) << false;
    }
    void changedStandardSoftwareAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, selection);
        TestEnvironment env(TestEnvironment::BuiltTables);
        ProgramSetupWindow w;
        appState().StandardSoftware = true;
        bool ran = false;
        // The drive selection hook is replaced by a lambda that only records the call.
        w.driveSelection = [&] { ran = true; };
        w.show();
        // The click turns L1 off, so it now differs from the application state, which was set to
        // true.
        w.box(Option::StandardSoftware /* L1 */)->click();
        ScriptedPrompter prompts;
        prompts.expect(
            QStringLiteral("Standard software setup has been changed, to activate this function select drive "
                           "model. Proceed?"),
            PromptButton(answer), PromptKind::Warning, Yes | No);
        // The expected question is declared before this click raises it.
        child<QPushButton>(&w, "SpeedButton1")->click();
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(ran, selection);
        // L1 is stored as "0" and the state is cleared, whatever the answer.
        QCOMPARE(stored(QStringLiteral("L1")), QStringLiteral("0"));
        QVERIFY(!appState().StandardSoftware);
    }

    void openingAfterLoadStoresL1EvenOnCancel()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        // The store holds L1 off, but the state set below is on.
        setup().WriteBool(QStringLiteral("PRG"), QStringLiteral("L1"), false);
        ProgramSetupWindow w;
        appState().StandardSoftware = true; // a file with flash number 0 switched it on
        w.show();
        // SpeedButton2 cancels, yet L1 is stored as "1" because opening the window already wrote
        // it from the state.
        child<QPushButton>(&w, "SpeedButton2")->click();
        QCOMPARE(stored(QStringLiteral("L1")), QStringLiteral("1"));
        QVERIFY(w.box(Option::StandardSoftware /* L1 */)->isChecked());
    }

    void pageButtonsWrapAround()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        ProgramSetupWindow w;
        w.show();
        auto *next = child<QPushButton>(&w, "NextStepButton");
        auto *back = child<QPushButton>(&w, "BackStepButton");
        // There are four pages, 0 to 3.
        QCOMPARE(w.currentPage(), 0);
        // Back from page 0 wraps to page 3.
        back->click();
        QCOMPARE(w.currentPage(), 3);
        // Next from page 3 wraps to page 0.
        next->click();
        QCOMPARE(w.currentPage(), 0);
        // Three clicks on Next go from page 0 to page 3.
        for (int i = 0; i < 3; ++i)
            next->click();
        QCOMPARE(w.currentPage(), 3);
        // The page is remembered between openings.
        w.hide();
        w.show();
        QCOMPARE(w.currentPage(), 3);
    }

    void startupQuestionsNeedWelcomeOff()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        ProgramSetupWindow w;
        w.show();
        // L4 is on by default.
        QVERIFY(w.box(Option::WelcomeAtStartup /* L4 */)->isChecked());
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Uncheck the welcome screen option for the startup questions to work!"), Ok,
                       PromptKind::Information);
        // Checking L5 while L4 is on raises an information prompt.
        w.box(Option::StartupQuestions /* L5 */)->click();
        VERIFY_PROMPTS_DONE(prompts);
        // After the prompt both boxes remain checked; the click is not undone.
        QVERIFY(w.box(Option::WelcomeAtStartup /* L4 */)->isChecked());
        QVERIFY(w.box(Option::StartupQuestions /* L5 */)->isChecked());
    }

    void welcomeChoiceStoresShowBox()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        // With FirstRun off, the first-start panel stays hidden.
        appState().FirstRun = false;
        WelcomeWindow w;
        w.show();
        QVERIFY(!w.firstStartPanel()->isVisible());
        child<QCheckBox>(&w, "ShowWelcome")->setChecked(false);
        // A choice button records its number, closes the window and stores the ShowWelcome box as
        // L4.
        child<QPushButton>(&w, "Choice3")->click();
        QCOMPARE(int(appState().WelcomeChoice), 3);
        QVERIFY(!w.isVisible());
        QCOMPARE(stored(QStringLiteral("L4")), QStringLiteral("0"));
        // Showing again resets the choice and the box.
        w.show();
        // Showing again resets the choice to 0 and rechecks ShowWelcome.
        QCOMPARE(int(appState().WelcomeChoice), 0);
        QVERIFY(child<QCheckBox>(&w, "ShowWelcome")->isChecked());
        // CloseB also stores the box, which is now "1", and leaves the choice at 0.
        child<QPushButton>(&w, "CloseB")->click();
        QCOMPARE(int(appState().WelcomeChoice), 0);
        QCOMPARE(stored(QStringLiteral("L4")), QStringLiteral("1"));
    }

    void startUsingProgramKeepsWelcomeOpen()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        // With FirstRun on, the first-start panel is shown.
        appState().FirstRun = true;
        WelcomeWindow w;
        bool classChosen = false;
        // The default class hook is replaced by a lambda that only records the call.
        w.chooseDefaultClass = [&] { classChosen = true; };
        w.show();
        QVERIFY(w.firstStartPanel()->isVisible());
        // StartUsingProgram hides only the panel, calls the class hook and stores QZ1PNDR as "0";
        // the window stays open.
        child<QPushButton>(&w, "StartUsingProgram")->click();
        QVERIFY(w.isVisible());
        QVERIFY(!w.firstStartPanel()->isVisible());
        QVERIFY(classChosen);
        QCOMPARE(stored(QStringLiteral("QZ1PNDR")), QStringLiteral("0"));
    }

    void warningStoreRules_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<QString>("storedL28");
        // The Close button stores the ticked box as L28 "0".
        QTest::newRow("Close button stores") << true << "0";
        // Closing any other way clears the option only for this run and writes nothing.
        QTest::newRow("close box only this run") << false << "absent";
    }
    void warningStoreRules()
    {
        QFETCH(bool, byButton);
        QFETCH(QString, storedL28);
        TestEnvironment env(TestEnvironment::BuiltTables);
        // Loading first makes L28 start from its default, which is on.
        LoadProgramOptions();
        QVERIFY(option(Option::KeypadWarning /* L28 */));
        KeypadWarningWindow w;
        w.show();
        QVERIFY(!w.hideBox()->isChecked());
        w.hideBox()->setChecked(true);
        if (byButton)
            child<QPushButton>(&w, "CloseB")->click();
        else
            w.reject();
        QVERIFY(!option(Option::KeypadWarning /* L28 */));
        QCOMPARE(stored(QStringLiteral("L28")), storedL28);
        // Reloading shows what was kept: off after CloseB, back on after reject.
        LoadProgramOptions(); // what the next start sees
        QCOMPARE(option(Option::KeypadWarning /* L28 */), byButton ? false : true);
    }

    void recognitionWindow()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        DriveRecognitionWindow w;
        // Both labels show "-" until data is set.
        QCOMPARE(w.modelLabel()->text(), QStringLiteral("-"));
        QCOMPARE(w.firmwareLabel()->text(), QStringLiteral("-"));
        w.setFirmwareNumber(17);
        // Firmware number 17 is shown as "1.7".
        QCOMPARE(w.firmwareLabel()->text(), QStringLiteral("1.7"));
        w.show();
        w.hideBox()->setChecked(true);
        child<QPushButton>(&w, "CloseB")->click();
        // The ticked hide box stores L12 as "0" and clears the option at once.
        QCOMPARE(stored(QStringLiteral("L12")), QStringLiteral("0"));
        QVERIFY(!option(Option::ScanInformation /* L12 */));
        // The box keeps its state for the next showing.
        w.show();
        QVERIFY(w.hideBox()->isChecked());
    }

    void startupTimers_data()
    {
        QTest::addColumn<QString>("firstRun"); // stored QZ1PNDR, "" absent
        QTest::addColumn<QString>("l4");
        QTest::addColumn<bool>("welcome");
        // QZ1PNDR is absent and L4 is "0", yet the welcome timer runs.
        QTest::newRow("first start") << ""
                                     << "0" << true;
        // QZ1PNDR is "0" and L4 is absent, so it defaults to on and the welcome timer runs.
        QTest::newRow("welcome option") << "0"
                                        << "" << true;
        // With both keys "0", Timer1 runs instead.
        QTest::newRow("neither") << "0"
                                 << "0" << false;
    }
    void startupTimers()
    {
        QFETCH(QString, firstRun);
        QFETCH(QString, l4);
        QFETCH(bool, welcome);
        TestEnvironment env(TestEnvironment::BuiltTables);
        // An empty column value leaves the key unwritten.
        if (!firstRun.isEmpty())
            setup().WriteString(QStringLiteral("PRG"), QStringLiteral("QZ1PNDR"), firstRun);
        if (!l4.isEmpty())
            setup().WriteString(QStringLiteral("PRG"), QStringLiteral("L4"), l4);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Exactly one of the two timers is active after the first show.
        QCOMPARE(child<QTimer>(&form, "WelcomeTimer")->isActive(), welcome);
        QCOMPARE(child<QTimer>(&form, "Timer1")->isActive(), !welcome);
        // Both are stopped so that neither fires while the window is closing.
        child<QTimer>(&form, "WelcomeTimer")->stop();
        child<QTimer>(&form, "Timer1")->stop();
        ScriptedPrompter prompts;
        // Closing asks for confirmation, and the scripted Ok lets it close.
        prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
        form.close();
    }
};

// QTEST_MAIN creates a QApplication, which the windows need.
QTEST_MAIN(TestSetupWindows)
#include "tst_setupwindows.moc"
