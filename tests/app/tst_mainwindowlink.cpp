// The main window on line to simulated drives, driven as a technician does:
// through the menus, bars, tiles, shortcuts and the network drop-down.

#include "LogTexts.h"
#include "ModalWindows.h"
#include "OverviewCloser.h"
#include "ScriptedPrompter.h"
#include "SimLinkFixture.h"
#include "SimTraffic.h"
#include "TestEnvironment.h"
#include "TransferTestSupport.h"
#include "app/ui/MainWindow.h"
#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/ProgramOptions.h"
#include "base/ui/GuiServices.h"
#include "comm/CommSettings.h"
#include "comm/DriveAccess.h"
#include "comm/NetworkScan.h"
#include "params/DriveModels.h"
#include "params/ParameterDatabase.h"
#include "transfer/TransferProgress.h"
#include "transfer/ui/CommErrorPrompt.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {
// Looks a widget up by object name anywhere below `parent` and stops the whole test run with
// qFatal when there is none, so a wrong name fails at once with the name printed instead of
// crashing later on a null pointer.
template<typename T>
T *child(QObject *parent, const QString &name)
{
    T *w = parent->findChild<T *>(name);
    if (!w)
        qFatal("no child %s", qPrintable(name));
    return w;
}

// Runs `act` while a transfer is under way, once its progress has moved.
void whenTransferRuns(QObject *owner, std::function<void()> act)
{
    // True only while a top-level window named StatusWin is visible and its ProgressBar1 has
    // reached 5 or more, so the action waits until the transfer has really started moving rather
    // than firing as soon as the window appears.
    const auto runs = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("StatusWin"))
                return w->isVisible() && w->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"))->value() >= 5;
        return false;
    };
    // The condition and the action are both handed to `when`, which decides when the check runs
    // and when the action fires.
    when(owner, runs, act);
}

// The main window shown, its start-up timers stopped, the options that would
// open more windows off.
struct ShownForm
{
    // Showing the window and waiting for it to be exposed comes first, so that the start-up timers
    // exist before they are stopped and focus can then be taken.
    ShownForm()
    {
        form.show();
        ready = QTest::qWaitForWindowExposed(&form);
        // Every timer of the window is stopped except LinkStateWatch, which is left running.
        for (QTimer *t : form.findChildren<QTimer *>())
            if (t->objectName() != QStringLiteral("LinkStateWatch"))
                t->stop();
        setOption(Option::ScanDriveTypeOnConnect /* L3 */, false);
        setOption(Option::OverviewAfterRead /* L7 */, false);
        setOption(Option::ScanInformation /* L12 */, false);
        setOption(Option::OfferBackupAfterConnect /* L26 */, false);
        // Activation is asked for separately from exposure, and `ready` holds only if both waits
        // succeed; tests check `ready` before driving any shortcut or click.
        form.activateWindow();
        ready = ready && QTest::qWaitForWindowActive(&form);
    }
    // Teardown order matters: the polls are deleted before anything else, then the exit question
    // is scripted and Modified is cleared, and only then is the window closed.
    ~ShownForm()
    {
        // The polls hold the test's locals, gone by now.
        for (QTimer *t : form.findChildren<QTimer *>(QStringLiteral("TestPoll")))
            delete t;
        // Closing asks the exit question; this prompter lives only for the close and expects that
        // question answered Ok.
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
        appState().Modified = false;
        form.close();
    }
    // StatusPanel1 is the communication status panel: clicking it opens the setup, and its text is
    // compared with the online button's in the status test.
    QLabel *panel() { return child<QLabel>(&form, QStringLiteral("StatusPanel1")); }
    QToolButton *onlineButton() { return child<QToolButton>(&form, QStringLiteral("OnlineButton")); }
    // The window under test, built as a member, so the constructor body runs after it exists and
    // the destructor body runs before it is destroyed.
    MainWindow form;
    // Set by the constructor; false if the window was never exposed or never became active.
    bool ready = false;
};

// The store points at the simulator, so the setup window (and its Cancel)
// connects there.
void storeSimulator(const SimLinkFixture &sim, bool multiDrop, int station = 1)
{
    CommSettings s;
    s.Address = station;
    s.Medium = int(CommPage::Ethernet);
    s.TcpHost = QStringLiteral("127.0.0.1");
    s.TcpPort = sim.network.port();
    // With multiDrop set, going on line counts as a network link and brings up the
    // network-not-scanned question instead of identifying a single drive.
    s.EthernetMultiDrop = multiDrop;
    s.TcpRequestDelay = 0;
    s.TcpResponseTimeout = 12;
    // Tests that open the setup rely on this stored record, so a failed save is reported here.
    QVERIFY(SaveCommSettings(s));
}

// Opens the communication setup the way named: "menu" (the Drive menu),
// "panel" (the communication status panel), "Ctrl+S", "Ctrl+O" (going on
// line) or "bar" (the main bar's button).
void openSetupBy(ShownForm &shown, const QString &way)
{
    MainWindow &form = shown.form;
    // "menu" opens the Drive menu by clicking its title at the centre of its place in the menu
    // bar, waits for the menu to be visible, and then clicks the setup item at the centre of its
    // place in the menu.
    if (way == QStringLiteral("menu")) {
        auto *bar = child<QMenuBar>(&form, QStringLiteral("MainMenuBar"));
        auto *menu = child<QMenu>(&form, QStringLiteral("DriveMenu"));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY(menu->isVisible());
        QAction *item = form.command(QStringLiteral("CommunicationsSetup"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    } else if (way == QStringLiteral("panel")) {
        QTest::mouseClick(shown.panel(), Qt::LeftButton);
    } else if (way.startsWith(QStringLiteral("Ctrl+"))) {
        // A shortcut is delivered to the active window, so the form is activated and waited on
        // before the key is sent; "Ctrl+S" sends S, and any other "Ctrl+" string sends O.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, way == QStringLiteral("Ctrl+S") ? Qt::Key_S : Qt::Key_O, Qt::ControlModifier);
    } else {
        // Any way not matched above is taken as "bar": the button the main bar shows for the setup
        // command is clicked.
        auto *bar = child<QToolBar>(&form, QStringLiteral("MainBar"));
        QWidget *button = bar->widgetForAction(form.command(QStringLiteral("CommunicationsSetup")));
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

// Yields the tool button that the network bar shows for the Go! command; qobject_cast yields null
// if that widget is not a QToolButton.
QToolButton *goButton(MainWindow &form)
{
    return qobject_cast<QToolButton *>(form.networkBar()->widgetForAction(form.command(QStringLiteral("NetworkGo"))));
}

QComboBox *networkCombo(MainWindow &form)
{
    return child<QComboBox>(form.networkBar(), QStringLiteral("Network"));
}

// On line to the stored network by Ctrl+O and Accept, the network scanned
// on the question that follows, "002: Parameters" picked and Go! pressed.
bool onlineOnNodeTwo(ShownForm &shown, ScriptedPrompter &prompts)
{
    MainWindow &form = shown.form;
    // Two nodes are scanned, matching the two simulated drives on stations 1 and 2.
    programOptions().ScanNodeCount = 2;
    // Yes to the network-not-scanned question starts the scan, which must leave NetworkScanned
    // set.
    prompts.expect(QString::fromLatin1(kNetworkNotScannedQuestion), Yes);
    whenModal(&form, QStringLiteral("SerialSetup"),
              [](QWidget *w) { child<QPushButton>(w, QStringLiteral("OkBtn"))->click(); });
    openSetupBy(shown, QStringLiteral("Ctrl+O"));
    // Each failure stops here with false, so the caller's single QVERIFY covers every step;
    // picking and Go! are only tried on a scanned online link.
    if (!appState().Online || !appState().NetworkScanned || prompts.failed())
        return false;
    form.selectNetworkItem(QStringLiteral("002: Parameters"));
    // The closer is created before Go! so the overview that the read opens is counted and closed.
    OverviewCloser overview(form);
    QTest::mouseClick(goButton(form), Qt::LeftButton);
    // True only if exactly one overview was shown, node 2 became the address and the drop-down
    // still shows the pick.
    return overview.shown() == 1 && appState().NodeAddress == 2
           && networkCombo(form)->currentText() == QStringLiteral("002: Parameters");
}

// Answers every message box as it comes: `answer` may press a button of it;
// when it does not, Enter answers. Each box is recorded as text|detail.
void answerBoxes(QObject *owner, QStringList &asked, std::function<bool(QMessageBox *)> answer)
{
    // The timer is parented to `owner` and named TestPoll, so ShownForm's destructor deletes it
    // before the `asked` list it writes to goes out of scope.
    auto *poll = new QTimer(owner);
    poll->setObjectName(QStringLiteral("TestPoll"));
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [&asked, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The 10 ms poll keeps firing while a box is still open; the "answered" property makes
        // each box be recorded and answered only once.
        if (!box || !box->isVisible() || box->property("answered").toBool())
            return;
        box->setProperty("answered", true);
        // For example, a box with text "Overwrite drive settings!" and detail "Drive address: 4"
        // is recorded as "Overwrite drive settings!|Drive address: 4"; a box with no detail ends
        // in a bare "|".
        asked << box->text() + QLatin1Char('|') + box->informativeText();
        // Enter is sent whenever there is no answer function or it returns false, so the box's
        // default button answers.
        if (!answer || !answer(box))
            QTest::keyClick(box, Qt::Key_Return);
    });
    poll->start();
}

// The register of a parameter of the current tables.
int registerOf(const QString &code)
{
    // Linear search of the current parameter table; the first record whose code matches gives its
    // serial address, and -1 comes back when no record matches.
    for (const ParameterRecord &r : parameterDatabase().ParameterTable)
        if (r.code == code)
            return r.serialAddress;
    return -1;
}

// Ctrl+B, F01 typed as the user types it and its transmit button pressed;
// the window is then left with Cancel.
void transmitF01(MainWindow &form, const QString &text)
{
    // The handler is registered before Ctrl+B so it is in place when the GroupB0 window opens
    // modally.
    whenModal(&form, QStringLiteral("GroupB0"), [text](QWidget *w) {
        auto *edit = child<QLineEdit>(w, QStringLiteral("F01"));
        edit->setFocus();
        // Selecting all first means the typed text replaces the field's value instead of being
        // added to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // F01TR is the transmit button of F01; any question it raises must be answered before
        // Cancel runs, because the click does not return until then.
        QTest::mouseClick(child<QAbstractButton>(w, QStringLiteral("F01TR")), Qt::LeftButton);
        child<QPushButton>(w, QStringLiteral("ESCCANCEL"))->click();
    });
    // Shortcuts go to the active window: the main window, once the last
    // modal window has gone.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_B, Qt::ControlModifier);
    // The helper returns only after every modal window, the B0 window included, has closed.
    QTRY_VERIFY(!QApplication::activeModalWidget());
}
} // namespace

class TestMainWindowLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Loads the compiled-in resources, which the online tile test reads its icon files from.
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    void goReadsTheDrivePickedInTheDropDown_data()
    {
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("mouse") << false;
        QTest::newRow("keys") << true;
    }
    void goReadsTheDrivePickedInTheDropDown()
    {
        QFETCH(bool, byKeys);
        TestEnvironment env(TestEnvironment::BuiltTables);
        // Drive 1 and drive 2 have different models (5 and 7), so the drive type after Go! shows
        // which of the two drives was read.
        SimLinkFixture sim({SimLinkFixture::drive(1, 5, 17), SimLinkFixture::drive(2, 7, 17)});
        ShownForm shown;
        QVERIFY(shown.ready);
        MainWindow &form = shown.form;
        QVERIFY(sim.goOnline());
        appState().ConnectionKind = Connection::Network;
        form.setNetworkBarVisible(true);
        // The scan covers nodes 1 and 2, both simulated drives, so "002: Parameters" appears in
        // the drop-down.
        programOptions().ScanNodeCount = 2;
        ScriptedPrompter prompts;
        // The scan is started directly; a ScriptedPrompter with nothing expected is in place, so
        // the test fails on any question the scan asks.
        form.ScanNetworkClick();
        QVERIFY(appState().NetworkScanned);

        auto *combo = child<QComboBox>(form.networkBar(), QStringLiteral("Network"));
        // The arrow: the text part is a read-only line edit.
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
        QAbstractItemView *view = combo->view();
        QTRY_VERIFY(view->isVisible());
        const QString wanted = QStringLiteral("002: Parameters");
        if (byKeys) {
            // Down is pressed until the current item is the wanted one, at most 20 times, so a
            // missing entry ends the loop and fails the comparison that follows instead of hanging
            // the test.
            for (int i = 0; i < 20 && view->currentIndex().data().toString() != wanted; ++i)
                QTest::keyClick(view, Qt::Key_Down);
            QCOMPARE(view->currentIndex().data().toString(), wanted);
            QTest::keyClick(view, Qt::Key_Return);
        } else {
            // An exact, recursive match looks through nested items too and must find the entry
            // once; the mouse then hovers over it before clicking, as a user's pointer would.
            const QModelIndexList hits = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, wanted, 1,
                                                              Qt::MatchExactly | Qt::MatchRecursive);
            QCOMPARE(hits.size(), 1);
            const QPoint at = view->visualRect(hits.first()).center();
            QTest::mouseMove(view->viewport(), at);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        }
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(combo->currentText(), wanted);

        // OverviewKind is set to something else first, so the later check that it is ProgramMemory
        // shows that the read changed it.
        appState().OverviewKind = OverviewContent::Differences;
        auto *go =
            qobject_cast<QToolButton *>(form.networkBar()->widgetForAction(form.command(QStringLiteral("NetworkGo"))));
        QVERIFY(go);
        // The read opens the program memory overview (option L7); closed as shown.
        OverviewCloser overview(form);
        QTest::mouseClick(go, Qt::LeftButton);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(overview.shown(), 1);
        QCOMPARE(int(appState().NodeAddress), 2);
        // 7 is the model of the drive on station 2, so this value shows that the drive picked in
        // the drop-down was read, not the first one on the network.
        QCOMPARE(appState().DriveTypeCode, 7); // drive 2's model, not drive 1's
        QCOMPARE(appState().OverviewKind, OverviewContent::ProgramMemory);
        // After a read from the drive, the data in the program counts as modified.
        QVERIFY(appState().Modified);
    }

    void communicationSetupOpensWhileOnline_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("drive menu") << "menu";
        QTest::newRow("Ctrl+S") << "Ctrl+S";
        QTest::newRow("main bar") << "bar";
    }
    void communicationSetupOpensWhileOnline()
    {
        QFETCH(QString, way);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        storeSimulator(sim, false);
        ShownForm shown;
        QVERIFY(shown.ready);
        // Goes on line from the stored record before the setup is opened, so the test covers
        // opening the setup during a live link.
        QVERIFY(GoOnline(BuildModbusSettings(LoadCommSettings(), CommPage::Ethernet)));
        ScriptedPrompter prompts;
        bool opened = false;
        whenModal(&shown.form, QStringLiteral("SerialSetup"), [&opened](QWidget *w) {
            opened = true;
            // Cancel is pressed as soon as the setup opens; `opened` shows that the way tried
            // really reached it.
            child<QPushButton>(w, QStringLiteral("Cancel"))->click();
        });
        openSetupBy(shown, way);
        QTRY_VERIFY(opened);
        // Waiting until no modal window is left means the setup has fully closed before the
        // questions and state are checked.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        VERIFY_PROMPTS_DONE(prompts);
        // Cancel went back to the stored connection.
        QVERIFY(appState().Online);
    }

    void onlineTileNamesWhatItDoes()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        ShownForm shown;
        QVERIFY(shown.ready);
        auto *tile = child<QToolButton>(&shown.form, QStringLiteral("TileOLN"));
        // QIcon has no equality operator, so icons are compared as 32x32 images rendered from the
        // resource files.
        const QImage offlineIcon = QIcon(QStringLiteral(":/icons/offline.svg")).pixmap(32, 32).toImage();
        const QImage onlineIcon = QIcon(QStringLiteral(":/icons/online.svg")).pixmap(32, 32).toImage();
        QCOMPARE(tile->text(), QStringLiteral("Go online"));
        QCOMPARE(tile->icon().pixmap(32, 32).toImage(), offlineIcon);
        QVERIFY(sim.goOnline());
        QCOMPARE(tile->text(), QStringLiteral("Go offline"));
        QCOMPARE(tile->icon().pixmap(32, 32).toImage(), onlineIcon);
        ScriptedPrompter prompts;
        // Clicking the tile while on line goes off line; the tile's text and icon and the online
        // button's text must all change with it.
        QTest::mouseClick(tile, Qt::LeftButton);
        QVERIFY(!appState().Online);
        QCOMPARE(tile->text(), QStringLiteral("Go online"));
        QCOMPARE(tile->icon().pixmap(32, 32).toImage(), offlineIcon);
        QCOMPARE(shown.onlineButton()->text(), QStringLiteral("OFFLINE"));
    }

    void statusBarAgreesWithOnlineButton()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        storeSimulator(sim, true);
        ShownForm shown;
        QVERIFY(shown.ready);
        // What the panels said at each step, as the user saw it.
        QStringList seen;
        // Each snapshot is "button text|panel text", for example "ONLINE| ONLINE, NETWORK"; the
        // space after the bar comes from the panel's own text.
        auto look = [&] { seen << shown.onlineButton()->text() + QLatin1Char('|') + shown.panel()->text(); };
        whenModal(&shown.form, QStringLiteral("SerialSetup"), [&](QWidget *w) {
            child<QPushButton>(w, QStringLiteral("OkBtn"))->click();
            // The snapshot is taken right after OK, while the setup's accept is running, so it
            // shows what the panels said at that moment.
            look();
        });
        class LookingPrompter : public ScriptedPrompter
        {
        public:
            std::function<void()> look;
            // Every question is captured the moment it is asked, before the scripted answer goes
            // back.
            PromptButton ask(PromptKind kind, const QString &text, PromptButtons buttons) override
            {
                look();
                return ScriptedPrompter::ask(kind, text, buttons);
            }
        } prompts;
        prompts.look = look;
        prompts.expect(QString::fromLatin1(kNetworkNotScannedQuestion), No);
        QTest::mouseClick(shown.onlineButton(), Qt::LeftButton);
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(appState().Online);
        const QString online = QStringLiteral("ONLINE| ONLINE, NETWORK");
        // Exactly two snapshots are expected, one after OK and one at the network question, and
        // both already read as online.
        QCOMPARE(seen, QStringList({online, online}));
        look();
        QCOMPARE(seen.last(), online);

        // Going off line by the tile: the panels follow at once.
        QTest::mouseClick(child<QToolButton>(&shown.form, QStringLiteral("TileOLN")), Qt::LeftButton);
        // Another snapshot is taken straight after the click, with no wait, so the panels must
        // have changed synchronously.
        look();
        QCOMPARE(seen.last(), QStringLiteral("OFFLINE| OFFLINE, NETWORK"));
    }

    void enterInInitialiseWindowResetsNothing()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(3)});
        ShownForm shown;
        QVERIFY(shown.ready);
        QVERIFY(sim.goOnline());
        appState().ConnectionKind = Connection::Single;
        appState().NodeAddress = 3;
        ScriptedPrompter prompts;
        QString addressShown;
        // The handler reads the drive address the initialise window shows and then sends Enter to
        // it.
        whenModal(&shown.form, QStringLiteral("INITMODE"), [&addressShown](QWidget *w) {
            addressShown = child<QLabel>(w, QStringLiteral("DriveAddress"))->text();
            QTest::keyClick(w, Qt::Key_Return);
        });
        shown.form.command(QStringLiteral("InitializeDrive"))->trigger();
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(addressShown, QStringLiteral("Drive address: 3"));
        // No log line may report restored parameters, so Enter in the window must not have started
        // the reset.
        for (const QString &line : logTexts())
            QVERIFY2(!line.startsWith(QStringLiteral("Drive parameters restored")), qPrintable(line));
    }

    void overwriteQuestionsDefaultToSafeAnswer_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("detail");
        // Each row is the command, the question text and the informative detail of the box it
        // raises; restore defaults asks its question with no detail.
        QTest::newRow("write all") << "WriteAll"
                                   << "Overwrite drive settings!"
                                   << "Drive address: 4";
        QTest::newRow("restore defaults, then download")
            << "RestoreDefaults"
            << "Would you like to download default parameters to the drive?"
            << "";
    }
    void overwriteQuestionsDefaultToSafeAnswer()
    {
        QFETCH(QString, command);
        QFETCH(QString, question);
        QFETCH(QString, detail);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(4)});
        ShownForm shown;
        QVERIFY(shown.ready);
        QVERIFY(sim.goOnline());
        appState().ConnectionKind = Connection::Single;
        appState().NodeAddress = 4;
        // Real QMessageBox windows are used so that Enter meets the actual default button of each
        // box.
        MessageBoxPrompter boxes; // the real message boxes
        setPrompter(&boxes);
        QStringList asked;
        // Every box is answered with Enter; only the one under test is looked at.
        std::function<void()> answerNext = [&] {
            auto *poll = new QTimer(&shown.form);
            poll->setObjectName(QStringLiteral("TestPoll"));
            poll->setSingleShot(true);
            poll->start(10);
            QObject::connect(poll, &QTimer::timeout, [&, poll] {
                poll->deleteLater();
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box) {
                    answerNext();
                    return;
                }
                asked << box->text() + QLatin1Char('|') + box->informativeText();
                // The next poll is started before Enter is sent, so the chain goes on for any box
                // that follows this one.
                answerNext();
                QTest::keyClick(box, Qt::Key_Return);
            });
        };
        answerNext();
        // trigger() returns only after the command has finished, so every box it raised has been
        // recorded by now.
        shown.form.command(command)->trigger();
        // Clearing the prompter before the checks keeps the local MessageBoxPrompter from being
        // used after the test returns.
        setPrompter(nullptr);
        QVERIFY(asked.contains(question + QLatin1Char('|') + detail));
        // Enter answered it with the safe button: nothing followed.
        QCOMPARE(asked.last(), question + QLatin1Char('|') + detail);
        for (const QString &line : logTexts())
            QVERIFY2(!line.startsWith(QStringLiteral("Write settings to drive, address")), qPrintable(line));
    }

    void failedTransferNamesParameterAndAbortIsLogged_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("stopBy"); // "prompt" or "progress"
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QString>("rest"); // pattern after it
        // A parameter range such as "F01..F20": a capital letter and two or three digits, twice,
        // joined by two dots.
        const QString range = QStringLiteral("[A-Z]\\d{2,3}\\.\\.[A-Z]\\d{2,3}");
        // Adds a count such as " (20 of 300 parameters)", so the whole pattern matches text like
        // "F01..F20 (20 of 300 parameters)".
        const QString counted = range + QStringLiteral(" \\(\\d+ of \\d+ parameters\\)");
        QTest::newRow("read, abort in the prompt") << "ReadAll"
                                                   << "prompt"
                                                   << "Read aborted after " << range;
        QTest::newRow("write, abort in the prompt")
            << "WriteAll"
            << "prompt"
            << "Write failed at " << QStringLiteral("[A-Z]\\d{2,3} after ") + counted;
        QTest::newRow("write, abort in the progress window") << "WriteAll"
                                                             << "progress"
                                                             << "Write aborted after " << counted;
    }
    void failedTransferNamesParameterAndAbortIsLogged()
    {
        QFETCH(QString, command);
        QFETCH(QString, stopBy);
        QFETCH(QString, logged);
        QFETCH(QString, rest);
        TestEnvironment env(TestEnvironment::BuiltTables);
        // A single simulated drive on station 2.
        SimLinkFixture sim({SimLinkFixture::drive(2, 0, 17)}, 0);
        ShownForm shown;
        QVERIFY(shown.ready);
        QVERIFY(sim.goOnline());
        appState().ConnectionKind = Connection::Single;
        appState().NodeAddress = 2;
        // Questions are scripted; the communication error prompt is the window.
        class ErrorWindowPrompter : public ScriptedPrompter
        {
        public:
            // Only a prompt that offers Retry, the communication error prompt, goes to real
            // message boxes; every other question stays scripted.
            PromptButton askWithDetail(PromptKind kind, const QString &text, PromptButtons buttons,
                                       const PromptDetail &detail) override
            {
                if (buttons.testFlag(Retry))
                    return MessageBoxPrompter().askWithDetail(kind, text, buttons, detail);
                return ScriptedPrompter::askWithDetail(kind, text, buttons, detail);
            }
        } prompts;
        // Write all asks the overwrite question first, answered Yes so the write actually starts.
        if (command == QStringLiteral("WriteAll"))
            prompts.expect(QStringLiteral("Overwrite drive settings!"), Yes);
        QString detail;
        bool clear = false;
        if (stopBy == QStringLiteral("prompt")) {
            sim::FaultSettings silent;
            silent.stopAfter = 20; // identification and the first parameters, then silence
            QVERIFY(sim.network.setDriveFaults(2, silent));
            // ERRFORM opens when the silent drive stops answering; the handler records the failure
            // detail and checks that the progress window is still up and does not overlap the
            // error window.
            whenModal(&shown.form, QStringLiteral("ERRFORM"), [&](QWidget *w) {
                detail = child<QLabel>(w, QStringLiteral("ErrDetail"))->text();
                QWidget *progress = nullptr;
                for (QWidget *t : QApplication::topLevelWidgets())
                    if (t->objectName() == QStringLiteral("StatusWin"))
                        progress = t;
                clear = progress && progress->isVisible() && !progress->frameGeometry().intersects(w->frameGeometry());
                QTest::keyClick(w, Qt::Key_Escape); // Abort
            });
        } else {
            // In the progress variant there is no fault; TransferAbort() is set once the progress
            // bar shows the transfer moving.
            whenTransferRuns(&shown.form, [] { TransferAbort() = true; });
        }
        shown.form.command(command)->trigger();
        // The transfer ends asynchronously, so the test waits for Busy to clear before reading the
        // log.
        QTRY_VERIFY(!appState().Busy);
        VERIFY_PROMPTS_DONE(prompts);
        if (stopBy == QStringLiteral("prompt")) {
            // The detail names the failing parameter and its address, for example "F05 Some name,
            // address: 2".
            QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]\\d{2,3} .+, address: 2$")).match(detail).hasMatch(),
                     qPrintable(detail));
            QVERIFY(clear);
        }
        const QStringList log = logTexts();
        QString line;
        // The last matching log line is kept, so an earlier line with the same start does not hide
        // the final report.
        for (const QString &l : log)
            if (l.startsWith(logged))
                line = l;
        // The fixed start is escaped and the row's pattern and the address are appended, for
        // example "Write aborted after F01..F20 (20 of 300 parameters), address: 2".
        QVERIFY2(QRegularExpression(QRegularExpression::escape(logged) + rest + QStringLiteral(", address: 2$"))
                     .match(line)
                     .hasMatch(),
                 qPrintable(log.join(QLatin1Char('\n'))));
    }

    // However the setup is opened, its Accept identifies the drive as going
    // on line does, or on a network offers the scan.
    void acceptIdentifiesTheDrive_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("network");
        QTest::newRow("status panel") << "panel" << false;
        QTest::newRow("drive menu") << "menu" << false;
        QTest::newRow("Ctrl+S") << "Ctrl+S" << false;
        QTest::newRow("Ctrl+O") << "Ctrl+O" << false;
        QTest::newRow("status panel, network") << "panel" << true;
        QTest::newRow("main bar, network") << "bar" << true;
    }
    void acceptIdentifiesTheDrive()
    {
        QFETCH(QString, way);
        QFETCH(bool, network);
        TestEnvironment env(TestEnvironment::BuiltTables);
        // One drive on station 3 of model 7, stored with that station number, so the
        // identification can be checked against both numbers.
        SimLinkFixture sim({SimLinkFixture::drive(3, 7, 17)});
        storeSimulator(sim, network, 3);
        ShownForm shown;
        QVERIFY(shown.ready);
        setOption(Option::ScanInformation /* L12 */, true); // the recognition box is shown
        // No drive type has been read yet; a nonzero type at the end must come from the
        // identification done on Accept.
        QCOMPARE(appState().DriveTypeCode, 0);
        ScriptedPrompter prompts;
        // On a network, Accept brings the scan question, answered No; on a single link it asks
        // whether the drive is connected, answered Yes.
        if (network)
            prompts.expect(QString::fromLatin1(kNetworkNotScannedQuestion), No);
        else
            prompts.expect(QString::fromLatin1(kDriveConnectedQuestion), Yes);
        whenModal(&shown.form, QStringLiteral("SerialSetup"),
                  [](QWidget *w) { child<QPushButton>(w, QStringLiteral("OkBtn"))->click(); });
        QString recognised;
        // WinV is the recognition box shown because ScanInformation was turned on; its address and
        // model labels are recorded as "address|model".
        whenModal(&shown.form, QStringLiteral("WinV"), [&recognised](QWidget *w) {
            recognised = child<QLabel>(w, QStringLiteral("DriveAddress"))->text() + QLatin1Char('|')
                         + child<QLabel>(w, QStringLiteral("DTLABEL"))->text();
            child<QPushButton>(w, QStringLiteral("CloseB"))->click();
        });
        openSetupBy(shown, way);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(appState().Online);
        const QStringList traffic = SimTraffic(sim.network.requestLog());
        if (network) {
            // On the network path, answering No to the scan must leave the simulator with no
            // requests at all and the drive type unread.
            QVERIFY2(traffic.isEmpty(), qPrintable(traffic.join(QLatin1Char(' '))));
            QCOMPARE(appState().DriveTypeCode, 0);
            return;
        }
        // The single-link path must have sent both the "3:R44" and the "3:R0" requests to station
        // 3; the traffic is printed on failure.
        QVERIFY2(traffic.contains(QStringLiteral("3:R44")) && traffic.contains(QStringLiteral("3:R0")),
                 qPrintable(traffic.join(QLatin1Char(' '))));
        QCOMPARE(appState().DriveTypeCode, 7);
        QCOMPARE(shown.form.findChild<QLabel *>(QStringLiteral("StatusPanel2"))->text(),
                 QStringLiteral(" ") + ModelName(7));
        QCOMPARE(recognised, QStringLiteral("3|") + ModelName(7));
    }

    // Online, "002: Parameters" and Go!, the setup reopened and accepted as it
    // is: the bar still shows node 2 and a parameter written goes to drive 2.
    void acceptKeepsTheNodeTheBarShows_data()
    {
        // The model of the drive on station 2: 7 differs from drive 1's model 5, and 5 makes both
        // drives alike.
        QTest::addColumn<int>("secondModel");
        QTest::addColumn<bool>("autoScan"); // option L3: Accept scans the network again
        QTest::addColumn<QString>("barText");
        QTest::newRow("drives of two models") << 7 << false << "002: Parameters";
        QTest::newRow("drives of one model") << 5 << false << "002: Parameters";
        // The bar shows the drive found again at address 2 (its tree label).
        QTest::newRow("drives of two models, scanned again") << 7 << true << QString();
    }
    void acceptKeepsTheNodeTheBarShows()
    {
        QFETCH(int, secondModel);
        QFETCH(bool, autoScan);
        QFETCH(QString, barText);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1, 5, 17), SimLinkFixture::drive(2, secondModel, 17)});
        storeSimulator(sim, true);
        ShownForm shown;
        QVERIFY(shown.ready);
        MainWindow &form = shown.form;
        ScriptedPrompter prompts;
        QVERIFY(onlineOnNodeTwo(shown, prompts));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(appState().DriveTypeCode, secondModel);
        // The option is set only after going on line, so it affects just the Accept that follows.
        setOption(Option::ScanDriveTypeOnConnect /* L3 */, autoScan);

        QString station;
        whenModal(&form, QStringLiteral("SerialSetup"), [&station](QWidget *w) {
            station = child<QLineEdit>(w, QStringLiteral("Address"))->text();
            child<QPushButton>(w, QStringLiteral("OkBtn"))->click();
        });
        openSetupBy(shown, QStringLiteral("panel"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        VERIFY_PROMPTS_DONE(prompts);
        // The setup still shows the stored station 1, not the node picked on the bar, but
        // accepting it must not move the link away from node 2.
        QCOMPARE(station, QStringLiteral("1"));
        QVERIFY(appState().Online && appState().NetworkScanned);
        QCOMPARE(networkCombo(form)->currentText(),
                 barText.isEmpty() ? DriveNodeLabel(2, networkNode(2)->ModelName) : barText);

        // The log is cleared so that only the writes made by the F01 transmit are compared.
        sim.network.clearRequestLog();
        transmitF01(form, QStringLiteral("44.4"));
        VERIFY_PROMPTS_DONE(prompts);
        // Typing 44.4 must give exactly one write, of 444, to station 2 at F01's register; if that
        // register were 17, the list would be "2:W17=444".
        QCOMPARE(SimWrites(sim.network.requestLog()),
                 QStringList{QStringLiteral("2:W%1=444").arg(registerOf(QStringLiteral("F01")))});
        QVERIFY2(logTexts().contains(QStringLiteral("Transmitted single parameter no: F001 Acceleration Time, "
                                                    "address: 2")),
                 qPrintable(logTexts().join(QLatin1Char('\n'))));
    }

    // Accepting a link to another network: the pick is gone from the bar,
    // the scan is asked for again and the station number is the address.
    void acceptOnAnotherNetworkDropsTheNode()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(1, 5, 17), SimLinkFixture::drive(2, 7, 17)});
        // A second simulator with one drive on station 1 stands for the other network.
        SimLinkFixture other({SimLinkFixture::drive(1, 5, 17)});
        storeSimulator(sim, true);
        ShownForm shown;
        QVERIFY(shown.ready);
        MainWindow &form = shown.form;
        ScriptedPrompter prompts;
        QVERIFY(onlineOnNodeTwo(shown, prompts));
        VERIFY_PROMPTS_DONE(prompts);

        prompts.expect(QString::fromLatin1(kNetworkNotScannedQuestion), No);
        whenModal(&form, QStringLiteral("SerialSetup"), [&other](QWidget *w) {
            // Putting the other simulator's port into the port field is what makes this a
            // different network.
            child<QLineEdit>(w, QStringLiteral("FixedPort502"))->setText(QString::number(other.network.port()));
            child<QPushButton>(w, QStringLiteral("OkBtn"))->click();
        });
        openSetupBy(shown, QStringLiteral("menu"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(appState().Online);
        // The new network has not been scanned, so the flag is cleared, the address falls back to
        // the station number and the drop-down shows "Master Network".
        QVERIFY(!appState().NetworkScanned);
        QCOMPARE(int(appState().NodeAddress), 1);
        QCOMPARE(networkCombo(form)->currentText(), QStringLiteral("Master Network"));
    }

    // Enter on the question about a drive of another model answers Abort:
    // nothing is written.
    void enterOnTheKvaQuestionWritesNothing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("question");
        // The single-parameter and write-all questions differ in wording and in their trailing
        // text, so each row carries its exact text.
        QTest::newRow("single parameter") << "F01"
                                          << "Drive KVA Type does not match Drive KVA Type Selected in Program!\n"
                                             "Transmit KVA independent parameters only? ";
        QTest::newRow("write all") << "WriteAll"
                                   << "Drive KVA Type does not match Drive KVA Type Selected in this program!\n"
                                      "Transmit KVA independent parameters only? \n\n";
    }
    void enterOnTheKvaQuestionWritesNothing()
    {
        QFETCH(QString, way);
        QFETCH(QString, question);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SimLinkFixture sim({SimLinkFixture::drive(4, 7, 17)});
        ShownForm shown;
        QVERIFY(shown.ready);
        MainWindow &form = shown.form;
        // The program is set to model 5 while the drive reports model 7, so any write runs into
        // the model mismatch question.
        QVERIFY(selectProgramModel(5, 17));
        QVERIFY(sim.goOnline());
        appState().ConnectionKind = Connection::Single;
        appState().NodeAddress = 4;
        MessageBoxPrompter boxes; // the real message boxes
        setPrompter(&boxes);
        QStringList asked;
        // Only "Overwrite drive settings!" is answered Yes by its button.
        answerBoxes(&form, asked, [](QMessageBox *box) {
            if (!box->text().startsWith(QStringLiteral("Overwrite drive settings!")))
                return false;
            box->button(QMessageBox::Yes)->click();
            return true;
        });
        if (way == QStringLiteral("F01"))
            transmitF01(form, QStringLiteral("44.4"));
        else
            QTest::keyClick(&form, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        setPrompter(nullptr);
        QVERIFY2(asked.contains(question + QStringLiteral("|Drive address: 4")),
                 qPrintable(asked.join(QLatin1Char('\n'))));
        // Enter answered it: nothing followed and nothing reached the drive.
        QCOMPARE(asked.last(), question + QStringLiteral("|Drive address: 4"));
        // Nothing may have been written to the drive, and the program's model must still be 5, not
        // the drive's 7.
        QCOMPARE(SimWrites(sim.network.requestLog()), QStringList());
        QCOMPARE(appState().DriveTypeCode, 5);
    }
};

// QTEST_MAIN provides main(): it creates the QApplication the widgets need and runs every private
// slot of the test class, each data row in turn.
QTEST_MAIN(TestMainWindowLink)
#include "tst_mainwindowlink.moc"
