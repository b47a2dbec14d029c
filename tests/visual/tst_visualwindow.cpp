// The visual setup window reached from the main window: the terminal picture
// and its hints, the terminal dialog and its search, the function buttons,
// the menus that run the main commands, the node list and the bar layout.

#include "../groups/GroupTestSupport.h"
#include "ModalWindows.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "app/ui/MainWindow.h"
#include "base/EventLog.h"
#include "base/SettingsStore.h"
#include "base/ui/NoticeWindow.h"
#include "comm/NetworkScan.h"
#include "groups/ui/GroupWindow.h"
#include "overview/ui/OverviewWindow.h"
#include "visual/ui/TerminalDialog.h"
#include "visual/ui/TerminalPicture.h"
#include "visual/ui/VisualSetupWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <functional>

namespace {
// Collects the text of every notice raised while a test runs, through the handler installed once
// in initTestCase. init clears it, so a test sees only its own notices. functionButtonsSearch
// compares it whole to accept the no-match outcome.
QStringList g_notices;
void recordNotice(const QString &text)
{
    g_notices << text;
}

// Counts event log lines whose tail is exactly " > " followed by the text. A line ending "... >
// Visual setup activated" counts for "Visual setup activated" but not for "setup activated",
// because the separator must sit right before the text.
int loggedCount(const QString &text)
{
    int n = 0;
    for (const QString &line : eventLog().lines())
        if (line.endsWith(QStringLiteral(" > ") + text))
            ++n;
    return n;
}

// Owns the pending waits of one test: they end with it.
QObject *g_scope = nullptr;

// Walks two levels of the model: top rows are groups and their children are parameters. It returns
// the first child whose first-column text starts with the code plus a space, so "F11" matches "F11
// ..." but not "F110 ...". An invalid index means no row matched.
QModelIndex rowOf(QTreeView *grid, const QString &code)
{
    const QAbstractItemModel *m = grid->model();
    for (int g = 0; g < m->rowCount(); ++g) {
        const QModelIndex group = m->index(g, 0);
        for (int r = 0; r < m->rowCount(group); ++r)
            if (m->index(r, 0, group).data().toString().startsWith(code + QLatin1Char(' ')))
                return m->index(r, 0, group);
    }
    return {};
}

// The QVERIFY here leaves only this helper, not the calling test, when the row is missing.
void doubleClickRow(QTreeView *grid, const QString &code)
{
    const QModelIndex index = rowOf(grid, code);
    QVERIFY(index.isValid());
    // The row must be expanded and scrolled into view first, or visualRect is empty and the clicks
    // would land on the wrong spot.
    grid->expand(index.parent());
    grid->scrollTo(index);
    const QPoint at = grid->visualRect(index).center();
    // A single click makes the row current before the double click that opens it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// The result is looked up by name on the picture. openedFromDriveMenu tests it against null before
// using it.
TerminalButton *terminalButton(TVisu *visu, const QString &name)
{
    return visu->picture()->terminal(name);
}

// What the user reads when the mouse rests on the button.
QString hoverHint(QWidget *button)
{
    // Sends a synchronous ToolTip help event at the button's centre, the way a resting mouse does,
    // and only then reads toolTip(). A button that builds its hint when asked therefore shows
    // current program memory, which hintReadsMemoryChangedBehindTheWindow depends on.
    const QPoint at = button->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &help);
    return button->toolTip();
}

// Links a TVisu to the main form. mainCommand looks up the form's action by name, and search runs
// SearchForText on the form's overview window. Both lambdas hold the form by reference, so the
// form must outlive the window; every test declares the form first.
TVisu::Hooks hooksOf(TMainForm &form)
{
    TVisu::Hooks h;
    h.mainCommand = [&form](const QString &name) { return form.command(name); };
    h.search = [&form](const QString &text) { SearchForText(form.overviewWindow(), text); };
    return h;
}

// Writes straight into the parameter record's slot for the current mode, with no signal or notice.
// This mimics memory changed behind the window's back.
void setProgram(const QString &code, float value)
{
    record(code).values[std::size_t(currentModeSlot())] = value;
}

// Terminal names in their left-to-right order on the picture. openedFromDriveMenu expects exactly
// this visible list, and pictureScalesWithTheWindow checks that each button starts right of the
// one before it.
const QStringList kStripOrder{"RA", "RB", "S1", "S2", "S3", "S4", "COM", "P24V", "P10V", "AIN", "COM2", "FMP"};
} // namespace

class TestVisualWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once for the whole class: it loads the resources and sends every notice to
    // recordNotice.
    void initTestCase()
    {
        Q_INIT_RESOURCE(resources);
        setNoticeHandler(recordNotice);
    }
    // Each test gets a fresh environment with built tables and an active model, so program memory
    // and the event log start from the same state.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        g_notices.clear();
        // Parent for the whenModal waits of this test. cleanup deletes it, so a wait whose window
        // never opened cannot fire in a later test.
        g_scope = new QObject;
    }
    void cleanup()
    {
        // The waits go first, before the environment they refer to is torn down.
        delete g_scope;
        g_scope = nullptr;
        m_env.reset();
    }

    void openedFromDriveMenu();
    void hoverClickChangeAndEditF11();
    void hintReadsMemoryChangedBehindTheWindow();
    void terminalDialogs_data();
    void terminalDialogs();
    void functionButtonsSearch_data();
    void functionButtonsSearch();
    void menuCommandRefreshesHints();
    void commandsFollowTheMainWindow();
    void nodeList_data();
    void nodeList();
    void pictureScalesWithTheWindow();
    void barLayoutIsStored();

private:
    std::unique_ptr<TestEnvironment> m_env;
};

// The modal wait is registered before the menu entry is triggered, because trigger runs the modal
// window and returns only after it closes. The callback collects the texts while the window is
// open, then triggers Exit so trigger can return. The checks run afterwards.
void TestVisualWindow::openedFromDriveMenu()
{
    TMainForm form;
    auto *menu = form.findChild<QMenu *>(QStringLiteral("DriveMenu"));
    QVERIFY(menu);
    QAction *entry = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("Visual setup"))
            entry = a;
    QVERIFY(entry);
    QVERIFY(entry->isEnabled());
    QString title, heading, advice;
    QStringList visibleTerminals;
    whenModal<TVisu>(g_scope, [&](TVisu *visu) {
        title = visu->windowTitle();
        heading = visu->findChild<QLabel *>(QStringLiteral("UserTerminals"))->text();
        advice = visu->findChild<QLabel *>(QStringLiteral("TerminalAdvice"))->text();
        for (const QString &name : kStripOrder)
            if (terminalButton(visu, name) && terminalButton(visu, name)->isVisible())
                visibleTerminals << name;
        visu->command(QStringLiteral("Exit"))->trigger();
    });
    entry->trigger();
    QCOMPARE(title, QStringLiteral("Visual Programming"));
    QCOMPARE(heading, QStringLiteral("User Terminals"));
    QCOMPARE(advice, QStringLiteral("Move mouse cursor over terminal buttons for setup information"));
    // The whole list must match, so a hidden or missing terminal breaks both the order and the
    // count.
    QCOMPARE(visibleTerminals, kStripOrder);
    // One activation of the window logs exactly one line.
    QCOMPARE(loggedCount(QStringLiteral("Visual setup activated")), 1);
}

// Hover over S1, press it, "Change setting ", edit F11 on the basic page:
// the hint shows the new function.
void TestVisualWindow::hoverClickChangeAndEditF11()
{
    // Each whenModal is registered inside the callback of the window before it, just ahead of the
    // click that opens the next modal window. The chain unwinds innermost first: the group window
    // accepts through F3OKClick, the overview rejects, and finally the visual window rejects. The
    // results are checked only after the outer trigger returns.
    TMainForm form;
    QString before, after, terminal, programmed, searchText;
    bool changeVisible = false;
    QWidget *editor = nullptr;
    whenModal<TVisu>(g_scope, [&](TVisu *visu) {
        TerminalButton *s1 = terminalButton(visu, QStringLiteral("S1"));
        before = hoverHint(s1);
        whenModal<TDlg1>(g_scope, [&](TDlg1 *dialog) {
            terminal = dialog->findChild<QLabel *>(QStringLiteral("TerminalTitle"))->text();
            programmed = dialog->findChild<QLabel *>(QStringLiteral("ProgrammedFor"))->text();
            auto *change = dialog->findChild<QPushButton *>(QStringLiteral("ChangeButton"));
            changeVisible = change->isVisible();
            whenModal<TPRMVIEW1>(g_scope, [&](TPRMVIEW1 *overview) {
                searchText = overview->SearchText;
                whenModal<TGroupWindow>(g_scope, [&](TGroupWindow *group) {
                    editor = group;
                    auto *f11 = group->findChild<QComboBox *>(QStringLiteral("F11"));
                    QVERIFY(f11);
                    f11->setCurrentIndex(f11->findText(QStringLiteral("03-Preset speed command 2")));
                    // Called by name through the meta-object system, so F3OKClick must stay a slot
                    // or be invokable.
                    QMetaObject::invokeMethod(group, "F3OKClick");
                });
                // Double-clicking the F11 row opens the group editor that the wait above handles.
                doubleClickRow(overview->grid(), QStringLiteral("F11"));
                overview->reject();
            });
            QTest::mouseClick(change, Qt::LeftButton);
        });
        QTest::mouseClick(s1, Qt::LeftButton);
        // Read directly rather than through hoverHint: the click path itself must already have
        // refreshed the hint.
        after = s1->toolTip();
        visu->reject();
    });
    form.command(QStringLiteral("VisualSetup"))->trigger();
    QCOMPARE(before, QStringLiteral("Terminal S1 function: 00-Foward"));
    QCOMPARE(terminal, QStringLiteral("Terminal: Digital Input S1"));
    QCOMPARE(programmed, QStringLiteral("Programmed for: F011= 00-Foward"));
    QVERIFY(changeVisible);
    QCOMPARE(searchText, QStringLiteral("S1"));
    QCOMPARE(loggedCount(QStringLiteral("Parameter Search for \"S1\"")), 1);
    // The editor that opened must be the form's existing basic group window, not a new one.
    QCOMPARE(editor, static_cast<QWidget *>(form.basicGroupWindow()));
    // This reads slot 0, while setProgram writes currentModeSlot(). The two agree only while the
    // current slot is 0.
    QCOMPARE(record(QStringLiteral("F11")).values[0], 3.f);
    QCOMPARE(after, QStringLiteral("Terminal S1 function: 03-Preset speed command 2"));
}

// The window is shown modeless here, so no modal wait is needed, and memory is changed while it
// stays open.
void TestVisualWindow::hintReadsMemoryChangedBehindTheWindow()
{
    TMainForm form;
    TVisu visu(hooksOf(form));
    visu.show();
    TerminalButton *s1 = terminalButton(&visu, QStringLiteral("S1"));
    QCOMPARE(hoverHint(s1), QStringLiteral("Terminal S1 function: 00-Foward"));
    // A transfer or a file changes program memory without telling the window.
    setProgram(QStringLiteral("F11"), 9);
    setProgram(QStringLiteral("F27"), 80);
    QCOMPARE(hoverHint(s1), QStringLiteral("Terminal S1 function: 09-Reset"));
    // section(..., 1) drops the first line of the FMP hint and keeps the rest, where the gain
    // written to F27 is shown.
    QCOMPARE(hoverHint(terminalButton(&visu, QStringLiteral("FMP"))).section(QLatin1Char('\n'), 1),
             QStringLiteral("Multi-function Analog output Gain: 80 %"));
}

// RA and RB share one dialog and search F21, and both COM rows share one text. Terminals with an
// empty search have no setting: their Change button is hidden and no search is logged.
void TestVisualWindow::terminalDialogs_data()
{
    QTest::addColumn<QString>("terminal");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("programmed");
    QTest::addColumn<QString>("search"); // empty: "&Change setting " hidden
    const QString d1 = QStringLiteral("Multi-functional input\nUse SW1 to switch select NPN/PNP\n"
                                      "NPN - use COM. and for PNP use +24V Terminal");
    QTest::newRow("S3") << "S3"
                        << "Terminal: Digital Input S3" << d1 << "Programmed for: F013= 05-Jog frequency command"
                        << "S3";
    QTest::newRow("RA") << "RA"
                        << "Terminal: Terminal RA/RB Relay Output"
                        << "Multi-functional terminal - Normally Open\nContact rated capacity: 250VAC/1A or 30VDC/1A"
                        << "Programmed for: F021= 00-Run"
                        << "F21";
    QTest::newRow("RB") << "RB"
                        << "Terminal: Terminal RA/RB Relay Output"
                        << "Multi-functional terminal - Normally Open\nContact rated capacity: 250VAC/1A or 30VDC/1A"
                        << "Programmed for: F021= 00-Run"
                        << "F21";
    QTest::newRow("AIN") << "AIN"
                         << "Terminal: Multi-function Analog Input 1"
                         << "Analog input that can be used for frequency reference and other\nfunctions.\n"
                            "Use SW2 to switch select Voltage/Current Input"
                         << "Programmed for: F016= 00:0-10V (0-20mA)"
                         << "AIN";
    QTest::newRow("FM+") << "FMP"
                         << "Terminal: Multi-function Analog Ouput FM+"
                         << "Analog output that can be programmed for several drive signals\nRange 0-10VDC, Maximum 2mA"
                         << "Programmed for: F026= 00-Output frequency"
                         << "Analog Output";
    QTest::newRow("+10V") << "P10V"
                          << "Terminal: Terminal +10VDC"
                          << "Power supply for external potentiometer.\nMaximum output current 20mA"
                          << "Programmed for: N/A"
                          << "";
    QTest::newRow("+24V") << "P24V"
                          << "Terminal: Terminal +24VDC"
                          << "Power supply for common contact S1-S4 in PNP mode.\n"
                             "Use SW1 for NPN/PNP Mode.Maximum output current 20mA"
                          << "Programmed for: N/A"
                          << "";
    const QString com = QStringLiteral("Used as Common for Terminal S1-S4 in NPN mode.\nUse SW1 for NPN/PNP Mode.");
    QTest::newRow("COM") << "COM"
                         << "Terminal: Terminal COM" << com << "Programmed for: N/A"
                         << "";
    QTest::newRow("second COM") << "COM2"
                                << "Terminal: Terminal COM" << com << "Programmed for: N/A"
                                << "";
}

// When the Change button is hidden, the dialog is closed with its Close button and the callback
// returns before registering the overview wait. Otherwise the wait is set up and Change is
// clicked, which runs the search and opens the overview.
void TestVisualWindow::terminalDialogs()
{
    QFETCH(QString, terminal);
    QFETCH(QString, title);
    QFETCH(QString, description);
    QFETCH(QString, programmed);
    QFETCH(QString, search);
    TMainForm form;
    TVisu visu(hooksOf(form));
    visu.show();
    QString shownTitle, shownDescription, shownProgrammed, caption, overviewSearch;
    bool changeVisible = false;
    whenModal<TDlg1>(g_scope, [&](TDlg1 *dialog) {
        caption = dialog->windowTitle();
        shownTitle = dialog->findChild<QLabel *>(QStringLiteral("TerminalTitle"))->text();
        shownDescription = dialog->findChild<QLabel *>(QStringLiteral("TerminalDescription"))->text();
        shownProgrammed = dialog->findChild<QLabel *>(QStringLiteral("ProgrammedFor"))->text();
        auto *change = dialog->findChild<QPushButton *>(QStringLiteral("ChangeButton"));
        changeVisible = change->isVisible();
        if (!changeVisible) {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("CloseButton")), Qt::LeftButton);
            return;
        }
        whenModal<TPRMVIEW1>(g_scope, [&](TPRMVIEW1 *overview) {
            overviewSearch = overview->SearchText;
            overview->reject();
        });
        QTest::mouseClick(change, Qt::LeftButton);
    });
    QTest::mouseClick(terminalButton(&visu, terminal), Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("Visual Setup"));
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownDescription, description);
    QCOMPARE(shownProgrammed, programmed);
    // The button must be visible exactly when the row expects a search.
    QCOMPARE(changeVisible, !search.isEmpty());
    if (search.isEmpty()) {
        // With no search expected, no line of the log may mention a parameter search. The
        // offending line is printed on failure.
        for (const QString &line : eventLog().lines())
            QVERIFY2(!line.contains(QStringLiteral("Parameter Search for")), qPrintable(line));
    } else {
        QCOMPARE(loggedCount(QStringLiteral("Parameter Search for \"") + search + QLatin1Char('"')), 1);
        QCOMPARE(overviewSearch, search);
    }
}

// Each row holds the button's object name, its caption with the & mnemonic, and the text the
// button searches for.
void TestVisualWindow::functionButtonsSearch_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("search");
    QTest::newRow("motor") << "MotorData"
                           << "&Motor Data"
                           << "Motor";
    QTest::newRow("V/f") << "VFData"
                         << "&V/f Pattern"
                         << "V/F";
    QTest::newRow("digital inputs") << "Button1"
                                    << "&Digital Inputs"
                                    << "Terminal S";
    QTest::newRow("digital outputs") << "Button4"
                                     << "D&igital Outputs"
                                     << "Multi-Function Output";
    QTest::newRow("analog inputs") << "Button2"
                                   << "&Analog Inputs"
                                   << "(AIN)";
    QTest::newRow("analog output") << "Button5"
                                   << "A&nalog Output"
                                   << "Analog Output";
    QTest::newRow("preset speeds") << "Button3"
                                   << "Preset Speeds"
                                   << "Preset Frequency";
    QTest::newRow("sequence") << "Button6"
                              << "Sequence"
                              << "Run Command";
}

// A click either opens the overview on the matches or reports that none exist. In the second case
// the overview wait never fires and stays pending until cleanup deletes g_scope.
void TestVisualWindow::functionButtonsSearch()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, search);
    TMainForm form;
    TVisu visu(hooksOf(form));
    visu.show();
    auto *b = visu.findChild<QAbstractButton *>(button);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
    QString shown;
    whenModal<TPRMVIEW1>(g_scope, [&](TPRMVIEW1 *overview) {
        shown = overview->SearchText;
        overview->reject();
    });
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(loggedCount(QStringLiteral("Parameter Search for \"") + search + QLatin1Char('"')), 1);
    // Either the matches were listed or the user was told there are none.
    QVERIFY2(shown == search
                 || g_notices
                        == QStringList{QStringLiteral("No parameters found that match the entered search criteria!")},
             qPrintable(shown));
}

void TestVisualWindow::menuCommandRefreshesHints()
{
    // F11 is set before the form and window are built, so the first hint already reads 09-Reset
    // without any help event.
    setProgram(QStringLiteral("F11"), 9);
    TMainForm form;
    TVisu visu(hooksOf(form));
    visu.show();
    TerminalButton *s1 = terminalButton(&visu, QStringLiteral("S1"));
    QCOMPARE(s1->toolTip(), QStringLiteral("Terminal S1 function: 09-Reset"));
    ScriptedPrompter prompts;
    // The prompter answers the confirmation with Yes, and VERIFY_PROMPTS_DONE then checks that it
    // was asked.
    prompts.expect(QStringLiteral("Restore program parameters to factory default values, are you sure?"), Yes);
    auto *driveMenu = visu.findChild<QMenu *>(QStringLiteral("DriveMenu"));
    // The same action object must sit in this window's Drive menu, not only be reachable through
    // command().
    QVERIFY(driveMenu->actions().contains(visu.command(QStringLiteral("RestoreDefaults"))));
    visu.command(QStringLiteral("RestoreDefaults"))->trigger();
    VERIFY_PROMPTS_DONE(prompts);
    // Read without a help event: running the command must itself refresh the hints.
    QCOMPARE(s1->toolTip(), QStringLiteral("Terminal S1 function: 00-Foward"));
}

void TestVisualWindow::commandsFollowTheMainWindow()
{
    TMainForm form;
    TVisu visu(hooksOf(form));
    // Every name must exist both here and on the main form, with the same text and the same
    // enabled state.
    const QStringList mirrored{"New",
                               "Open",
                               "OpenBackup",
                               "Save",
                               "SaveAs",
                               "ProjectInformation",
                               "ProgramSetup",
                               "DriveSelection",
                               "CommunicationsSetup",
                               "OLN",
                               "ReadAll",
                               "WriteAll",
                               "RestoreDefaults",
                               "InitializeDrive",
                               "OverviewMemory",
                               "OverviewDrive",
                               "BasicParameters",
                               "AdvancedParameters",
                               "ModifiedList",
                               "CompareMemory",
                               "CompareFile",
                               "QuickSetup",
                               "Keypad",
                               "Trending",
                               "Diagnostics",
                               "Monitor",
                               "Search",
                               "Manual"};
    for (const QString &name : mirrored) {
        QAction *mine = visu.command(name);
        QAction *main = form.command(name);
        QVERIFY2(mine && main, qPrintable(name));
        QCOMPARE(mine->text(), main->text());
        QCOMPARE(mine->isEnabled(), main->isEnabled());
    }
    // A main command that becomes available is available here too.
    QAction *keypad = form.command(QStringLiteral("Keypad"));
    const bool was = keypad->isEnabled();
    // Flipping the state on the main form must show through here. It is then restored so the form
    // is left as it was found.
    keypad->setEnabled(!was);
    QCOMPARE(visu.command(QStringLiteral("Keypad"))->isEnabled(), !was);
    keypad->setEnabled(was);

    // Exit closes this window only: the program's exit questions never come.
    ScriptedPrompter prompts;
    // The window is shown first so that the isVisible check after Exit means something.
    visu.show();
    visu.command(QStringLiteral("Exit"))->trigger();
    QVERIFY(!visu.isVisible());
    // The prompter has no expectations, so an empty asked() proves that no question came.
    QVERIFY(prompts.asked().isEmpty());
    QVERIFY(!form.closeConfirmed());
}

// Only an online, scanned network lists nodes. Declining a scan leaves the list enabled but
// holding only "No Network". A single drive or an offline network disables the list.
void TestVisualWindow::nodeList_data()
{
    QTest::addColumn<bool>("network");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("scanned");
    QTest::addColumn<bool>("askedToScan");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("scanned network") << true << true << true << false << QStringList{"Node 003", "Node 012"} << true;
    QTest::newRow("not scanned, scan declined") << true << true << false << true << QStringList{"No Network"} << true;
    QTest::newRow("single drive") << false << true << true << false << QStringList{"No Network"} << false;
    QTest::newRow("network offline") << true << false << true << false << QStringList{"No Network"} << false;
}

void TestVisualWindow::nodeList()
{
    QFETCH(bool, network);
    QFETCH(bool, online);
    QFETCH(bool, scanned);
    QFETCH(bool, askedToScan);
    QFETCH(QStringList, items);
    QFETCH(bool, enabled);
    // The main window's creation reads the communication settings first.
    TMainForm form;
    // Set after the form exists, so the settings it reads when it is built cannot replace these
    // values.
    AppState &st = appState();
    st.ConnectionKind = network ? Connection::Network : Connection::Single;
    st.Online = online;
    st.NetworkScanned = scanned;
    st.NodeAddress = 3;
    // Nodes are indexed from zero: entries 2 and 11 are shown as "Node 003" and "Node 012", the
    // index plus one in three digits.
    networkState().Nodes[2].Found = true;
    networkState().Nodes[11].Found = true;

    TVisu visu(hooksOf(form));
    ScriptedPrompter prompts;
    // The scan question is expected only in the unscanned row, and it is answered No.
    if (askedToScan)
        prompts.expect(QStringLiteral("Network has not been scanned!, would you like to scan it now?"), No,
                       PromptKind::Confirmation);
    visu.show();
    VERIFY_PROMPTS_DONE(prompts);
    QComboBox *list = visu.nodeList();
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->itemText(i);
    QCOMPARE(shown, items);
    QCOMPARE(list->isEnabled(), enabled);
    QCOMPARE(visu.command(QStringLiteral("ScanNetw"))->isEnabled(), enabled);
    QCOMPARE(visu.networkBar()->isVisibleTo(&visu), network);
    // Building the list must not change the chosen address.
    QCOMPARE(int(st.NodeAddress), 3);
    if (items.size() == 2) {
        QCOMPARE(list->currentText(), QStringLiteral("Node 003"));
        // Picking "Node 012" sets the node address to 12.
        list->setCurrentIndex(1);
        QCOMPARE(int(st.NodeAddress), 12);
        // Going off line from this window's own button empties the list.
        auto *link = visu.findChild<QToolButton *>(QStringLiteral("OnlineButton"));
        QCOMPARE(link->text(), QStringLiteral("ONLINE"));
        QTest::mouseClick(link, Qt::LeftButton);
        QVERIFY(!st.Online);
        QCOMPARE(link->text(), QStringLiteral("OFFLINE"));
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->currentText(), QStringLiteral("No Network"));
        QVERIFY(!list->isEnabled());
        // Going offline clears the list but keeps the address last chosen.
        QCOMPARE(int(st.NodeAddress), 12);
    } else {
        QCOMPARE(list->currentText(), QStringLiteral("No Network"));
    }
    const int count = list->count();
    // Backspace in the combo must not remove items: the count stays the same.
    QTest::keyClick(list, Qt::Key_Backspace);
    QCOMPARE(list->count(), count);
}

void TestVisualWindow::pictureScalesWithTheWindow()
{
    TMainForm form;
    TVisu visu(hooksOf(form));
    visu.resize(1000, 700);
    visu.show();
    QApplication::processEvents();
    TerminalPicture *picture = visu.picture();
    // The picture rectangle is rounded out and grown by one pixel on each side, so rounding of
    // button geometry does not fail the containment check.
    const QRect area = picture->pictureRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    // -1 lets the first button pass the ordering check.
    int previousRight = -1;
    for (const QString &name : kStripOrder) {
        TerminalButton *b = terminalButton(&visu, name);
        QVERIFY2(area.contains(b->geometry()), qPrintable(name));
        // Each button may start no further left than the previous button's right edge.
        QVERIFY2(b->geometry().left() >= previousRight, qPrintable(name));
        QVERIFY2(b->width() >= 20 && b->height() >= 30, qPrintable(name));
        previousRight = b->geometry().right();
    }
    const int width = terminalButton(&visu, QStringLiteral("S1"))->width();
    visu.resize(1500, 1000);
    QApplication::processEvents();
    // Width grows 1.5 times, so S1 must grow by more than a quarter; for example, from 40 it must
    // exceed 50. 5/4 here is integer arithmetic.
    QVERIFY(terminalButton(&visu, QStringLiteral("S1"))->width() > width * 5 / 4);
    // The last button, FMP, must still fit inside the grown picture.
    QVERIFY(picture->pictureRect()
                .toAlignedRect()
                .adjusted(-1, -1, 1, 1)
                .contains(terminalButton(&visu, QStringLiteral("FMP"))->geometry()));
}

void TestVisualWindow::barLayoutIsStored()
{
    TMainForm form;
    {
        TVisu visu(hooksOf(form));
        visu.show();
        visu.findChild<QToolBar *>(QStringLiteral("VisualMainBar"))->hide();
        visu.command(QStringLiteral("Exit"))->trigger();
    }
    // Hiding a bar and exiting must leave a non-empty Layout/State entry under the visual menu
    // path.
    QVERIFY(!TReg(QString::fromLatin1(kVisualMenuPath))
                 .ReadString(QStringLiteral("Layout"), QStringLiteral("State"), QString())
                 .isEmpty());
    TVisu again(hooksOf(form));
    again.show();
    // A new window restores the stored layout: the hidden main bar stays hidden and the parameters
    // bar stays shown.
    QVERIFY(again.findChild<QToolBar *>(QStringLiteral("VisualMainBar"))->isHidden());
    QVERIFY(!again.findChild<QToolBar *>(QStringLiteral("VisualParametersBar"))->isHidden());
}

QTEST_MAIN(TestVisualWindow)
#include "tst_visualwindow.moc"
