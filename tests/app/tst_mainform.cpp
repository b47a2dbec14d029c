/*
 * Drives the application's main window through Qt Test: each private slot builds a
 * TestEnvironment, mostly with built tables, creates a MainWindow and checks one aspect of it. The
 * aspects are titles, menu and tool-bar layout, buttons bound to commands, the event log panel,
 * printing, focus frames, sizing and the recent-file history. Modal questions are answered ahead
 * of time through ScriptedPrompter expectations, and file choices through ScriptedFileChooser, so
 * each answer must be scripted before the call that raises the question. The two static helpers
 * flatten menus and bars into string lists so whole layouts can be compared with one QCOMPARE.
 */
#include "OverviewCloser.h"
#include "ScriptedFileChooser.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "app/ui/Application.h"
#include "app/ui/EventLogPanel.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ProgramSetupWindow.h"
#include "app/ui/StatusPanel.h"
#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/SettingsStore.h"
#include "base/ui/Theme.h"
#include "comm/ui/CommunicationSetupWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// Lists a menu's captions in order, with "|" for each separator. It is used where the expected
// value is the user-facing text, ampersand mnemonics included, rather than object names.
static QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return texts;
}

// A bar's, menu's or drop-down's items: commands by their names, widgets by
// theirs, separators as "|".
static QStringList placedItems(QWidget *holder)
{
    // Starts from the holder's own actions. For a QToolButton the list is replaced by the actions
    // of its attached menu, so a button row reports its drop-down entries.
    QList<QAction *> actions = holder->actions();
    // bar stays null unless the holder is a QToolBar, and only then are nameless actions resolved
    // to the widget they carry.
    auto *bar = qobject_cast<QToolBar *>(holder);
    if (auto *button = qobject_cast<QToolButton *>(holder))
        actions = button->menu()->actions();
    QStringList items;
    for (QAction *a : std::as_const(actions)) {
        if (a->isSeparator())
            items << QStringLiteral("|");
        else if (bar && a->objectName().isEmpty())
            items << bar->widgetForAction(a)->objectName();
        else
            items << a->objectName();
    }
    return items;
}

class TestMainForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Registers the resource set once, since Qt Test calls initTestCase before the first test
    // function.
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    // Shows a fresh window and checks its title, its four tool bars and the status panels. It also
    // checks the single welcome line in the event log, that the log view follows later entries,
    // and the version value stored at start. Bar titles are sorted because findChildren gives no
    // promised order.
    void shownWindowState()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        QCOMPARE(form.windowTitle(), QStringLiteral("ZAVO QZ Link Software"));
        QStringList bars;
        for (QToolBar *b : form.findChildren<QToolBar *>())
            bars << b->windowTitle();
        bars.sort();
        QCOMPARE(bars, QStringList({"Main", "Menu Bar", "Networking Menu", "Parameters"}));
        QVERIFY(!form.networkBar()->isVisible()); // single-drive connection

        // The leading space in each status text is part of the expected value.
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text(), QStringLiteral(" OFFLINE, SINGLE"));
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("StatusPanelClass"))->text(),
                 QStringLiteral(" 230V/460V/60Hz"));
        // StatusPanel2 only has to be non-blank; its exact content is not pinned down here.
        QVERIFY(!form.findChild<QLabel *>(QStringLiteral("StatusPanel2"))->text().trimmed().isEmpty());
        QVERIFY(!form.findChild<QLabel *>(QStringLiteral("StatusPanel3"))->isVisible());
        QVERIFY(!form.findChild<QLabel *>(QStringLiteral("STATUSPANEL4"))->isVisible());

        // A fresh environment starts the log with exactly one entry. endsWith ignores the
        // formatted prefix in front of the message.
        QCOMPARE(eventLog().lines().size(), 1);
        QVERIFY(eventLog().lines().first().endsWith(QStringLiteral(" > > Welcome to the QZ Link Software")));
        auto *view = form.findChild<QPlainTextEdit *>(QStringLiteral("InfoCenter"));
        QCOMPARE(view->toPlainText(), eventLog().lines().first());
        // A line appended after the window exists must reach the view with no further call, so the
        // view is fed from the log as it grows.
        AppendEventLog(QStringLiteral("Communication ONLINE"));
        QVERIFY(view->toPlainText().endsWith(QStringLiteral(" > Communication ONLINE")));

        // Written at every start.
        SettingsStore reg(QStringLiteral("SOFTWARE\\ZAVO\\QZ\\SETUP"));
        // The empty default means an unwritten key fails the comparison instead of passing.
        QCOMPARE(reg.ReadString(QStringLiteral("PROGRAM"), QStringLiteral("VERSION"), {}), QStringLiteral("1.5.0.0"));

        // Closing first asks for confirmation, as closeCancelledKeepsWindow shows, so every test
        // that shows the window scripts Ok to that question before close().
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
        form.close();
    }

    // Sets the application name and checks that no separate display name results. It then checks
    // the exact titles of the main window and its two setup windows.
    void titlesGetNothingAppended()
    {
        // A display name would be appended to every title by the platform.
        nameApplication();
        // applicationDisplayName falls back to applicationName when none is set. Equality here
        // therefore means nothing extra gets appended to the titles.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
        TestEnvironment env(TestEnvironment::BuiltTables);
        MainWindow form;
        QCOMPARE(form.windowTitle(), QStringLiteral("ZAVO QZ Link Software"));
        // Both setup windows already exist right after construction, without the main window being
        // shown.
        QCOMPARE(form.setupWindow()->windowTitle(), QStringLiteral("Program setup"));
        QCOMPARE(form.serialSetupWindow()->windowTitle(), QStringLiteral("Communications Setup"));
    }

    // Checks the menu bar captions, the full Startup and Help menus and four shortcuts looked up
    // through command(). For the Drive menu only its ends and separator count are checked; its
    // full order is covered by commandPlaces.
    void menuTree()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        MainWindow form;
        auto *bar = form.findChild<QMenuBar *>(QStringLiteral("MainMenuBar"));
        QStringList titles;
        for (QAction *a : bar->actions())
            titles << a->text();
        // The Drive menu title keeps its trailing space in the expected text.
        QCOMPARE(titles, QStringList({"&File", "&QZ Drive ", "&Startup", "&Help"}));
        QCOMPARE(menuTexts(form.findChild<QMenu *>(QStringLiteral("StartupMenu"))),
                 QStringList({"Keypad", "Monitor", "Diagnostics", "Trending"}));
        QCOMPARE(menuTexts(form.findChild<QMenu *>(QStringLiteral("HelpMenu"))),
                 QStringList({"Help Contents", "|", "User manual (PDF)", "|", "Visit us on the web", "|",
                              "Check for updates", "|", "About"}));
        const QStringList drive = menuTexts(form.findChild<QMenu *>(QStringLiteral("DriveMenu")));
        QCOMPARE(drive.first(), QStringLiteral("Go Online/Offline"));
        QCOMPARE(drive.last(), QStringLiteral("Visual setup"));
        // Eight separators split the Drive menu into nine groups, the same split as the "drive
        // menu" row of commandPlaces_data.
        QCOMPARE(drive.count(QStringLiteral("|")), 8);
        QCOMPARE(form.command(QStringLiteral("ReadAll"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
        QCOMPARE(form.command(QStringLiteral("OverviewDrive"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+V")));
        QCOMPARE(form.command(QStringLiteral("Exit"))->shortcut(), QKeySequence(QStringLiteral("Alt+X")));
        QCOMPARE(form.command(QStringLiteral("Open"))->shortcut(), QKeySequence(Qt::Key_F3));
    }

    // Each row names a holder widget by object name and lists its items as placedItems reports
    // them. Reopen1 to Reopen4 appear in the File menu row even when hidden, because placedItems
    // does not filter by visibility.
    void commandPlaces_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QStringList>("items");
        const QString sep = QStringLiteral("|");
        QTest::newRow("file menu") << "FileMenu"
                                   << QStringList({"New", sep, "Open", "OpenBackup", sep, "Save", "SaveAs", sep,
                                                   "ProjectInformation", sep, "ProgramSetup", sep, "Reopen1", "Reopen2",
                                                   "Reopen3", "Reopen4", sep, "Exit"});
        QTest::newRow("drive menu") << "DriveMenu"
                                    << QStringList({"OLN",
                                                    sep,
                                                    "DriveSelection",
                                                    "CommunicationsSetup",
                                                    sep,
                                                    "ReadAll",
                                                    "WriteAll",
                                                    sep,
                                                    "RestoreDefaults",
                                                    "InitializeDrive",
                                                    sep,
                                                    "BasicParameters",
                                                    "AdvancedParameters",
                                                    sep,
                                                    "OverviewMemory",
                                                    "OverviewDrive",
                                                    "ModifiedList",
                                                    sep,
                                                    "Search",
                                                    sep,
                                                    "CompareMemory",
                                                    "CompareFile",
                                                    sep,
                                                    "QuickSetup",
                                                    "VisualSetup"});
        QTest::newRow("main bar") << "MainBar"
                                  << QStringList({"New", sep, "Open", "Save", sep, "CommunicationsSetup",
                                                  "DriveSelection", sep, "VisualSetup", sep, "HelpContents"});
        QTest::newRow("parameters bar") << "ParametersBar"
                                        << QStringList({"OnlineButton", sep, "OverviewButton", "ParametersButton",
                                                        "ReadButton", "WriteButton", sep, "Keypad", "Monitor",
                                                        "Diagnostics", "Trending"});
        // The holder here is a QToolButton, so placedItems reads its menu, and the row lists the
        // drop-down rather than the button.
        QTest::newRow("parameters drop-down")
            << "ParametersButton" << QStringList({"BasicParameters", "AdvancedParameters"});
        QTest::newRow("network bar") << "NetworkBar" << QStringList({"Network", "NetworkGo", sep, "ScanNetwork"});
    }
    // findChild searches all descendants, so holders inside tool bars or the menu bar are found
    // too. QVERIFY ends the row before a null holder could be used.
    void commandPlaces()
    {
        QFETCH(QString, holder);
        QFETCH(QStringList, items);
        TestEnvironment env(TestEnvironment::BuiltTables);
        MainWindow form;
        auto *widget = form.findChild<QWidget *>(holder);
        QVERIFY(widget);
        QCOMPARE(placedItems(widget), items);
    }

    // Each row pairs a tool button with the command it mirrors, the caption the button must show
    // and its tooltip. The caption can differ from the tooltip, as in the tile rows, and may be
    // empty.
    void commandButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::newRow("overview") << "OverviewButton"
                                  << "OverviewMemory"
                                  << "Overview"
                                  << "Overview parameter settings program memory";
        QTest::newRow("parameters") << "ParametersButton"
                                    << "Parameters"
                                    << "Parameters"
                                    << "Parameters";
        QTest::newRow("read") << "ReadButton"
                              << "ReadAll"
                              << "Read"
                              << "Read all parameters from the QZ drive";
        QTest::newRow("write") << "WriteButton"
                               << "WriteAll"
                               << "Write"
                               << "Write all parameters to the QZ drive";
        // Search's button must show no caption at all: the comparison requires text() to be empty.
        QTest::newRow("search") << "SearchButton"
                                << "Search"
                                << ""
                                << "Search for parameter(s)";
        QTest::newRow("tile online") << "TileOLN"
                                     << "OLN"
                                     << "Go online"
                                     << "Go Online/Offline";
        QTest::newRow("tile open") << "TileOpen"
                                   << "Open"
                                   << "Open project"
                                   << "Open...";
        QTest::newRow("tile quick setup") << "TileQuickSetup"
                                          << "QuickSetup"
                                          << "Quick setup"
                                          << "Quick setup";
        QTest::newRow("tile overview") << "TileOverviewMemory"
                                       << "OverviewMemory"
                                       << "Overview"
                                       << "Overview parameter settings program memory";
    }
    // Checks that the button is bound to the command as its default action and shows the row's
    // caption and tooltip. The enabled state is then flipped on the action, not on the button, so
    // the button must follow the command while its caption stays unchanged.
    void commandButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, command);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        TestEnvironment env(TestEnvironment::BuiltTables);
        MainWindow form;
        auto *b = form.findChild<QToolButton *>(button);
        QVERIFY(b);
        QAction *action = form.command(command);
        // The default action must be the very QAction that command() returns.
        QCOMPARE(b->defaultAction(), action);
        QCOMPARE(b->text(), caption);
        QCOMPARE(b->toolTip(), hint);
        QCOMPARE(b->isEnabled(), action->isEnabled());
        // The button follows its command's state but keeps its own caption.
        const bool enabled = action->isEnabled();
        action->setEnabled(!enabled);
        QCOMPARE(b->isEnabled(), !enabled);
        QCOMPARE(b->text(), caption);
    }

    // Reads the grid inside PictureArea cell by cell into one space-joined string per row. An
    // empty cell would leave a doubled space, so the expected strings also prove that all eight
    // cells of the two-by-four grid are filled.
    void pictureTiles()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        MainWindow form;
        auto *grid = form.findChild<QWidget *>(QStringLiteral("PictureArea"))->findChild<QGridLayout *>();
        QVERIFY(grid);
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < grid->columnCount(); ++c) {
                QLayoutItem *item = grid->itemAtPosition(r, c);
                // itemAtPosition gives null for an empty cell, which yields an empty name here.
                row << (item ? item->widget()->objectName() : QString());
            }
            rows << row.join(QLatin1Char(' '));
        }
        QCOMPARE(rows, QStringList({"TileOLN TileOpen TileReadAll TileWriteAll",
                                    "TileQuickSetup TileOverviewMemory TileMonitor TileTrending"}));
    }

    // Cancel on the exit question makes close() return false and leaves the window shown. The
    // prompter must be emptied before the second close is answered with Ok and returns true.
    void closeCancelledKeepsWindow()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("End QZ Link Software?"), Cancel);
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        VERIFY_PROMPTS_DONE(prompts);
        prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
        QVERIFY(form.close());
    }

    // Rows cover the three start states of the event log panel: no stored value, "1" and "0". Only
    // "1" shows the panel at start.
    void eventLogToggleIsRemembered_data()
    {
        QTest::addColumn<QString>("stored"); // empty: absent
        QTest::addColumn<bool>("shownAtStart");
        QTest::newRow("absent is hidden") << "" << false;
        QTest::newRow("stored shown") << "1" << true;
        QTest::newRow("stored hidden") << "0" << false;
    }
    // The first window lives in an inner block, so it is destroyed before a second window reads
    // the setting back. The second window must start in the toggled state.
    void eventLogToggleIsRemembered()
    {
        QFETCH(QString, stored);
        QFETCH(bool, shownAtStart);
        TestEnvironment env(TestEnvironment::BuiltTables);
        SettingsStore reg(QStringLiteral("SOFTWARE\\ZAVO\\QZ\\SETUP"));
        // The value is written before any window is built, so the start state reflects it.
        if (!stored.isEmpty())
            reg.WriteString(QStringLiteral("PRG"), QStringLiteral("L11"), stored);
        {
            MainWindow form;
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.eventLogPanel()->isVisible(), shownAtStart);
            auto *toggle = form.findChild<QToolButton *>(QStringLiteral("ShowEventLog"));
            QCOMPARE(toggle->toolTip(),
                     shownAtStart ? QStringLiteral("Hide event log") : QStringLiteral("Show event log"));
            // One click flips the panel and stores the new state at once: "0" after hiding, "1"
            // after showing. The value is read back while the window is still open.
            toggle->click();
            QCOMPARE(form.eventLogPanel()->isVisible(), !shownAtStart);
            QCOMPARE(reg.ReadString(QStringLiteral("PRG"), QStringLiteral("L11"), {}),
                     shownAtStart ? QStringLiteral("0") : QStringLiteral("1"));
            // Program setup closed with Cancel leaves the panel as toggled.
            QTimer::singleShot(0, form.setupWindow(), [&form] { form.setupWindow()->reject(); });
            form.ProgramSetupClick();
            QCOMPARE(form.eventLogPanel()->isVisible(), !shownAtStart);
            ScriptedPrompter prompts;
            prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
            form.close();
        }
        // A second window in the same environment must start with the panel as last toggled, so
        // the clicked state survives the first window's close.
        MainWindow again;
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.eventLogPanel()->isVisible(), !shownAtStart);
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
        again.close();
    }

    // Prints 150 formatted lines through PrintEventLogLines into a high-resolution PDF in the
    // environment's directory. It then reads the raw bytes: the header marks a PDF, and the page
    // tree count gives the page split.
    void printsLogAsPdf()
    {
        // No tables are needed, because the printing function is called without any window.
        TestEnvironment env;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = env.path(QStringLiteral("log.pdf"));
        printer.setOutputFileName(pdf);
        QStringList lines;
        for (int i = 0; i < 150; ++i) // more than one page
            lines << EventLog::formatLine(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)),
                                          QStringLiteral("line %1").arg(i));
        PrintEventLogLines(lines, &printer);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        QVERIFY(data.startsWith("%PDF"));
        // 152 printed lines at 10 points fill three pages.
        QVERIFY(data.contains("/Count 3"));
    }

    // No system printer here: the print dialog still offers a PDF file, and
    // choosing it must print the log there.
    void printsLogToPdfWithoutASystemPrinter()
    {
        // The scenario needs a machine with no default printer. Elsewhere the test is skipped
        // rather than failed.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("a system printer is installed");
        TestEnvironment env(TestEnvironment::BuiltTables);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        AppendEventLog(QStringLiteral("line for the printer"));
        const QString pdf = env.path(QStringLiteral("printed-log.pdf"));
        bool dialogSeen = false;
        // Polled, not waited for in place: a dialog that comes late (a busy
        // machine) must still be answered, or the test would hang on it.
        QTimer poll;
        // Every 10 ms tick looks at the active modal widget. The print dialog only appears inside
        // the click on the print button, so it can be answered only from a timer.
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, &form, [&] {
            // A different modal widget, or none, gives null here, and that tick simply returns.
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // The timer stops before the dialog is answered, so the dialog is handled at most
            // once.
            poll.stop();
            dialogSeen = true;
            // With no printer the dialog starts on a PDF file with a name.
            auto *file = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
            const bool named = file && file->isEnabled() && file->text().endsWith(QStringLiteral(".pdf"));
            if (file)
                file->setText(pdf);
            dialog->accept();
            // The check comes after accept(), so a failure cannot leave the dialog open. A failing
            // QVERIFY2 only returns from the lambda, and the checks on dialogSeen and the file
            // still run.
            QVERIFY2(named, qPrintable(file ? file->text() : QStringLiteral("no file name field")));
        });
        poll.start();
        ScriptedPrompter prompts;
        // The not-available warning is expected first. After its Ok the print dialog opens, and
        // the timer answers it.
        prompts.expect(QStringLiteral("The printer you are trying to use is currently not available.\rSelect "
                                      "available printer in next the window and press \"Print\" button again."),
                       Ok);
        // The click returns only after the warning and the dialog are answered, so the checks that
        // follow see the finished file.
        form.findChild<QToolButton *>(QStringLiteral("PrintEventLog"))->click();
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(dialogSeen);
        QFile f(pdf);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(pdf));
        QVERIFY(f.readAll().startsWith("%PDF"));
        prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
        form.close();
    }

    // Keyboard users must see where they are: tiles, status-bar buttons and
    // panels draw a frame when they have the focus.
    void focusIsVisible_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("tile") << "TileOLN";
        QTest::newRow("status bar button") << "ShowEventLog";
        QTest::newRow("status panel") << "StatusPanel2";
    }
    // Grabs the widget without focus and again with tab focus; sizes must match and images must
    // differ. The theme is applied before the window is built, and the style sheet is cleared at
    // the end so later tests in the process run without it.
    void focusIsVisible()
    {
        QFETCH(QString, name);
        TestEnvironment env(TestEnvironment::BuiltTables);
        applyTheme(*qApp);
        MainWindow form;
        form.resize(1000, 700);
        form.show();
        // The test waits for the window to be active, not just exposed, because focus moves only
        // inside an active window.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *w = form.findChild<QWidget *>(name);
        QVERIFY(w);
        // Tab focus must be allowed, or the keyboard could never reach the widget and no frame
        // would ever show.
        QVERIFY(w->focusPolicy() & Qt::TabFocus);
        // Focus is first moved to the log view so the first grab shows the widget without focus.
        // QTRY_VERIFY waits because focus changes may arrive later.
        form.findChild<QWidget *>(QStringLiteral("InfoCenter"))->setFocus();
        QTRY_VERIFY(!w->hasFocus());
        const QImage before = w->grab().toImage();
        w->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->hasFocus());
        QCOMPARE(w->grab().size(), before.size()); // the frame moves nothing
        QVERIFY(w->grab().toImage() != before);
        qApp->setStyleSheet(QString());
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
        form.close();
    }

    // Space and Return on the focused StatusPanel2 must each emit clicked once, so the spy counts
    // two.
    void statusPanelAnswersTheKeyboard()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto *panel = form.findChild<StatusPanel *>(QStringLiteral("StatusPanel2"));
        // Nothing modal opens: the spy sees the signal without a window.
        disconnect(panel, &StatusPanel::clicked, nullptr, nullptr);
        QSignalSpy clicked(panel, &StatusPanel::clicked);
        panel->setFocus(Qt::TabFocusReason);
        QTest::keyClick(panel, Qt::Key_Space);
        QTest::keyClick(panel, Qt::Key_Return);
        QCOMPARE(clicked.count(), 2);
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
        form.close();
    }

    // Made as small as it goes, with the event log open, nothing on the
    // start page overlaps and nothing is cut off.
    void smallestWindowKeepsTheStartPageTidy()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        applyTheme(*qApp);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        if (!form.eventLogPanel()->isVisible())
            form.findChild<QToolButton *>(QStringLiteral("ShowEventLog"))->click();
        // A size of 300 by 200 is below the minimum, so the window settles at
        // kMinimumMainWindowWidth. The height only has to stay under 700.
        form.resize(300, 200);
        QTRY_COMPARE(form.width(), kMinimumMainWindowWidth);
        QVERIFY(form.height() < 700);
        // Pending layout work runs here, so positions are read at the final size.
        QApplication::processEvents();
        auto *area = form.findChild<QWidget *>(QStringLiteral("PictureArea"));
        QList<QRect> boxes;
        for (QToolButton *b : area->findChildren<QToolButton *>()) {
            // Each button's rectangle in PictureArea coordinates must lie inside the area. It must
            // also be at least as wide as its minimum size hint, or its content would be cut off.
            const QRect r(b->mapTo(area, QPoint(0, 0)), b->size());
            QVERIFY2(area->rect().contains(r), qPrintable(b->objectName()));
            QVERIFY2(b->width() >= b->minimumSizeHint().width(), qPrintable(b->objectName()));
            boxes << r;
        }
        // Eight buttons match the eight tiles of the grid. The WebLink label is added only after
        // this count, so it joins the overlap check but not the tally.
        QCOMPARE(boxes.size(), 8);
        auto *link = area->findChild<QLabel *>(QStringLiteral("WebLink"));
        boxes << QRect(link->mapTo(area, QPoint(0, 0)), link->size());
        // Each pair is compared once, since j starts after i, and a failure names the two indexes.
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j)
                QVERIFY2(!boxes.at(i).intersects(boxes.at(j)), qPrintable(QStringLiteral("%1 %2").arg(i).arg(j)));
        qApp->setStyleSheet(QString());
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
        form.close();
    }

    // CopyEventLogClick with nothing selected must leave the clipboard as it was. After selectAll,
    // the clipboard must hold all log lines joined by newlines.
    void copiesSelectionOnly()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        AppendEventLog(QStringLiteral("second line"));
        // A known clipboard value is set first, so an untouched clipboard can be told from an
        // overwritten one.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        auto *view = form.findChild<QPlainTextEdit *>(QStringLiteral("InfoCenter"));
        // Moving the cursor to the start clears any selection, so the first copy has nothing
        // selected.
        view->moveCursor(QTextCursor::Start);
        form.eventLogPanel()->CopyEventLogClick(); // nothing selected
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
        view->selectAll();
        form.eventLogPanel()->CopyEventLogClick();
        QCOMPARE(QApplication::clipboard()->text(), eventLog().lines().join(QLatin1Char('\n')));
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
        form.close();
    }

    // Ctrl+C with the log focused must copy its selection and raise no question. The same keys
    // with focus elsewhere reach the drive compare, which refuses while offline.
    void ctrlCInLogCopiesInsteadOfComparing()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.setEventLogVisible(true);
        // The window must be active because key events go to the focused widget of the active
        // window, and the later keyClick on the form relies on that.
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        AppendEventLog(QStringLiteral("second line"));
        QApplication::clipboard()->setText(QStringLiteral("before"));
        auto *view = form.findChild<QPlainTextEdit *>(QStringLiteral("InfoCenter"));
        view->setFocus();
        view->selectAll();
        ScriptedPrompter prompts; // the offline compare would ask
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(QApplication::clipboard()->text(), eventLog().lines().join(QLatin1Char('\n')));
        // Elsewhere the keys still compare the drive.
        form.findChild<QWidget *>(QStringLiteral("PictureArea"))->setFocus();
        prompts.expect(QStringLiteral("You are currently OFFLINE, please go ONLINE to compare drive parameters."), Ok);
        QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
        VERIFY_PROMPTS_DONE(prompts);
        prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
        form.close();
    }

    // Checks that appending keeps the selection in the log view. It also checks that the view
    // lands on the newest line when shown again and after the window shrinks.
    void logKeepsSelectionAndNewestLine()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.setEventLogVisible(true);
        auto *view = form.findChild<QPlainTextEdit *>(QStringLiteral("InfoCenter"));
        for (int i = 0; i < 60; ++i)
            AppendEventLog(QStringLiteral("line %1").arg(i));
        view->selectAll();
        const QString selected = view->textCursor().selectedText();
        AppendEventLog(QStringLiteral("added after the selection"));
        // The selected text must be unchanged after the append, so a new line neither moves nor
        // extends the selection.
        QCOMPARE(view->textCursor().selectedText(), selected);

        QScrollBar *bar = view->verticalScrollBar();
        // Lines added while the panel is hidden still reach the view. Once it is shown, the scroll
        // bar must sit at its maximum, on the newest line.
        form.setEventLogVisible(false);
        for (int i = 0; i < 60; ++i)
            AppendEventLog(QStringLiteral("while hidden %1").arg(i));
        form.setEventLogVisible(true);
        QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
        // The view is scrolled to the top, then the window shrinks by 120 pixels; the scroll bar
        // must end at its maximum again.
        bar->setValue(0);
        form.resize(form.width(), form.height() - 120);
        QTRY_VERIFY(bar->value() == bar->maximum());
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
        form.close();
    }

    // Saves under a scripted name and checks the file, the Modified flag, the log line and the
    // first history item. It then reopens from that item and finally triggers the item after its
    // file is deleted.
    void saveAsThenReopenFromHistory()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Every timer owned by the window is stopped so none fires during the scripted steps.
        for (QTimer *t : form.findChildren<QTimer *>())
            t->stop();
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        const QString name = env.path(QStringLiteral("plant one.QZT"));
        // The chooser answers without an extension, and the saved file must carry .QZT, as name
        // expects.
        files.answer(env.path(QStringLiteral("plant one")));
        // Modified is set by hand, and the save must clear it.
        appState().Modified = true;
        // Save As first asks about project information, and No goes straight on to saving.
        prompts.expect(
            QStringLiteral("Would you like to change or view the project information before saving this file?"), No);
        form.command(QStringLiteral("SaveAs"))->trigger();
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(QFile::exists(name));
        QVERIFY(!appState().Modified);
        QCOMPARE(appState().CurrentFileName, name);
        QVERIFY(eventLog().lines().last().endsWith(QStringLiteral(" > Save File: ") + name));
        QAction *reopen = form.command(QStringLiteral("Reopen1"));
        QVERIFY(reopen->isVisible());
        // Reopen1 holds the newest file, with its full path as the caption.
        QCOMPARE(reopen->text(), name);

        // CurrentFileName is cleared so the reopen must set it again.
        appState().CurrentFileName.clear();
        // The loaded file is shown in the overview (option L13).
        OverviewCloser overview(form);
        // Loading must open the overview exactly once and change the title to the file's name.
        reopen->trigger();
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(overview.shown(), 1);
        QCOMPARE(appState().CurrentFileName, name);
        QCOMPARE(form.windowTitle(), QStringLiteral("QZ Link Software: plant one.QZT"));

        // A deleted file is refused when its item is clicked.
        QFile::remove(name);
        // The missing file is reported as an error-kind prompt, and the item stays in place.
        prompts.expect(QStringLiteral("File does not exist!"), Ok, PromptKind::Error);
        reopen->trigger();
        VERIFY_PROMPTS_DONE(prompts);
        // The loaded values count as unsaved changes.
        QVERIFY(appState().Modified);
        // With Modified set, closing asks twice: first whether to end, then whether to save. The
        // two answers are scripted in that order, and No ends without saving.
        prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
        prompts.expect(QStringLiteral("Save QZ active parameter settings?"), No);
        form.close();
        VERIFY_PROMPTS_DONE(prompts);
    }

    // Typing, Backspace and Return into the focused log view must leave its text exactly as
    // before, so the view takes no edits from the keyboard.
    void typingIntoLogChangesNothing()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        MainWindow form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto *view = form.findChild<QPlainTextEdit *>(QStringLiteral("InfoCenter"));
        const QString before = view->toPlainText();
        view->setFocus();
        QTest::keyClicks(view, QStringLiteral("typed text"));
        QTest::keyClick(view, Qt::Key_Backspace);
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(view->toPlainText(), before);
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("End QZ Link Software?"), Ok);
        form.close();
    }
};

// QTEST_MAIN builds a QApplication for the widget tests and runs the private slots in declaration
// order. The moc include supplies the meta-object for the Q_OBJECT class defined in this file.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
