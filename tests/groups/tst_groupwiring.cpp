// The main window's group and quick setup commands: they open the windows
// created with the main window, log their lines and refuse while busy.

#include "GroupTestSupport.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "app/ui/MainWindow.h"
#include "base/EventLog.h"
#include "groups/ui/AdvancedGroupWindow.h"
#include "groups/ui/BasicGroupWindow.h"
#include "groups/ui/QuickSetupSelectionWindow.h"
#include "groups/ui/QuickSetupWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {
// Matches the message part of a log line, the text after " > ", so whatever prefix comes before it
// is ignored.
bool logged(const QString &text)
{
    for (const QString &line : eventLog().lines())
        if (line.endsWith(QStringLiteral(" > ") + text))
            return true;
    return false;
}

} // namespace

class TestGroupWiring : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    void groupCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("firstRow");
        QTest::newRow("basic") << "BasicParameters"
                               << "Basic parameter group activated"
                               << "Ctrl+B"
                               << "F01";
        QTest::newRow("advanced") << "AdvancedParameters"
                                  << "Advanced parameter group activated"
                                  << "Ctrl+A"
                                  << "C00";
    }
    void groupCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, logLine);
        QFETCH(QString, shortcut);
        QFETCH(QString, firstRow);
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        MainWindow form;
        // The command is found by name and must be enabled, with the expected shortcut, once a
        // model is active.
        QAction *action = form.command(command);
        QVERIFY(action && action->isEnabled());
        QCOMPARE(action->shortcut(), QKeySequence(shortcut));
        // The main window owns one basic and one advanced group window, created with it. The
        // command must show that same instance.
        GroupWindow *expected = command == QLatin1String("BasicParameters")
                                    ? static_cast<GroupWindow *>(form.basicGroupWindow())
                                    : static_cast<GroupWindow *>(form.advancedGroupWindow());
        QWidget *shown = nullptr;
        QString loaded;
        // trigger() blocks while the window runs modally, so the check is queued to run inside the
        // modal loop. It records the modal widget, reads the first row's edit, and cancels to end
        // the loop.
        QTimer::singleShot(0, [&] {
            shown = QApplication::activeModalWidget();
            if (auto *edit = shown ? shown->findChild<QLineEdit *>(firstRow) : nullptr)
                loaded = edit->text();
            if (shown)
                QMetaObject::invokeMethod(shown, "ESCCANCELClick");
        });
        action->trigger();
        QCOMPARE(shown, static_cast<QWidget *>(expected));
        QVERIFY(logged(logLine));
        // Only F01 has a known loaded text, 5.0.
        if (firstRow == QLatin1String("F01"))
            QCOMPARE(loaded, QStringLiteral("5.0"));

        // Busy: the line is logged, the window stays shut.
        eventLog().clear();
        appState().Busy = true;
        shown = nullptr;
        // While busy, trigger() returns without opening a loop, so qWait gives the queued check
        // its turn.
        QTimer::singleShot(0, [&] { shown = QApplication::activeModalWidget(); });
        action->trigger();
        QTest::qWait(10);
        QVERIFY(logged(logLine));
        // Either no modal widget was found, or it was some other window.
        QVERIFY(!shown || shown != expected);
        // Busy is reset so the flag does not reach the main window's teardown.
        appState().Busy = false;
    }

    void menuEntries()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        MainWindow form;
        QStringList enabled;
        // No model is activated here, yet the three group commands must still be enabled entries
        // of the drive menu; separators are skipped.
        auto *menu = form.findChild<QMenu *>(QStringLiteral("DriveMenu"));
        QVERIFY(menu);
        for (QAction *a : menu->actions())
            if (a->isEnabled() && !a->isSeparator())
                enabled << a->objectName();
        for (const char *name : {"BasicParameters", "AdvancedParameters", "QuickSetup"})
            QVERIFY2(enabled.contains(QString::fromLatin1(name)), name);
    }

    // Off line the quick setup asks first; Cancel ends it without the wizard.
    void quickSetupSelectionCancelled()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
        MainWindow form;
        QStringList modals;
        // The selection window is the only modal window; cancelling it ends the quick setup, so
        // exactly one name is recorded.
        QTimer::singleShot(0, [&] {
            QWidget *m = QApplication::activeModalWidget();
            modals << (m ? m->objectName() : QString());
            if (auto *s = qobject_cast<QuickSetupSelectionWindow *>(m))
                s->CancelWizardClick();
        });
        form.command(QStringLiteral("QuickSetup"))->trigger();
        QCOMPARE(modals, QStringList{QStringLiteral("QSetupSelection")});
        QVERIFY(logged(QStringLiteral("Quick setup activated")));
    }

    // Chosen off line, with a model: the wizard opens, and its transfer
    // leaves program memory modified.
    void quickSetupOfflineToTheEnd()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        // With AppRunning set and no model active, the wizard first asks the user to pick a model.
        appState().AppRunning = true;
        MainWindow form;
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Please select a model for the Quick Setup in the next screen."), Ok);
        prompts.expect(QStringLiteral("Settings have been transfered to program memory!\r\rWould you like to exit "
                                      "the Quick Setup Screen?"),
                       Yes);
        QStringList modals;
        std::function<void()> step;
        int tries = 0;
        // Hiding one modal window and showing the next take separate event turns, so step polls
        // every 5 ms (at most 200 tries) while no window is up or the same one is still showing.
        // It answers each window in turn: Offline on the selection, OK on the control method
        // window, and a reference choice plus Transfer on the wizard.
        step = [&] {
            QWidget *m = QApplication::activeModalWidget();
            // Between two windows: look again shortly.
            if ((!m || (!modals.isEmpty() && modals.last() == m->objectName())) && ++tries < 200) {
                QTimer::singleShot(5, step);
                return;
            }
            modals << (m ? m->objectName() : QString());
            if (auto *s = qobject_cast<QuickSetupSelectionWindow *>(m)) {
                s->OfflineSetupClick();
                QTimer::singleShot(0, step);
            } else if (m && m->objectName() == QLatin1String("CTRLMETH")) {
                QMetaObject::invokeMethod(m, "CTRLOKClick");
                QTimer::singleShot(0, step);
            } else if (auto *w = qobject_cast<QuickSetupWindow *>(m)) {
                w->findChild<QRadioButton *>(QStringLiteral("REFERENCE01"))->setChecked(true);
                // step is not queued again here; the scripted Yes to the exit question closes the
                // wizard and lets trigger() return.
                w->TransferClick();
            }
        };
        QTimer::singleShot(0, step);
        form.command(QStringLiteral("QuickSetup"))->trigger();
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY2(!modals.isEmpty(), "no modal window");
        QCOMPARE(modals.first(), QStringLiteral("QSetupSelection"));
        QCOMPARE(modals.last(), QStringLiteral("QuickSetup"));
        // REFERENCE01 stores reference code 1 into F05, and the transfer leaves program memory
        // modified.
        QCOMPARE(record(QStringLiteral("F05")).values[0], 1.f);
        QVERIFY(appState().Modified);
    }
};

// Creates the application and runs every private slot of the wiring tests.
QTEST_MAIN(TestGroupWiring)
#include "tst_groupwiring.moc"
