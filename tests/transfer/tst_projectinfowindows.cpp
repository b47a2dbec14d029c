// The project information, report information and backup question windows,
// offscreen: their modes, buttons, answers and the cut rules.

#include "TestEnvironment.h"
#include "transfer/ProjectInfo.h"
#include "transfer/ui/BackupQuestionWindow.h"
#include "transfer/ui/ProjectInformationWindow.h"
#include "transfer/ui/ReportInformationWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
// Runs f once the modal window's own event loop is running; a window that
// f left open (a failed check) is closed so the test does not hang.
void whenShown(QDialog *window, const std::function<void()> &f)
{
    // A zero-delay single shot is queued, not run, so f runs only once an event loop processes
    // events; here that is the modal loop started right after whenShown. With the window as
    // context object, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, window, [window, f] {
        f();
        // A failing QCOMPARE or QVERIFY returns from f early and leaves the window open; rejecting
        // it ends the modal loop, so the test function goes on and the failure is reported.
        if (window->isVisible())
            window->reject();
    });
}

template<class T>
T *child(QWidget *w, const char *name)
{
    // findChild searches all descendants by object name. A missing child stops the whole run
    // through qFatal rather than handing back null for the caller to dereference.
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Builds numbered lines joined by newlines, without a trailing newline: lines(3, "l") gives
// "l1\nl2\nl3", and a count of 0 gives an empty string.
QString lines(int count, const QString &prefix)
{
    QStringList l;
    for (int i = 1; i <= count; ++i)
        l << prefix + QString::number(i);
    return l.join(QLatin1Char('\n'));
}
} // namespace

class TestProjectInfoWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every test function gets a fresh environment, a reset window state and known old values.
    // Info[0] and Info[5] are both set so a test can see whether storing the memo rewrites every
    // Info line or only some of them.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        projectInfoWindowState() = ProjectInfoWindowState{};
        projectInfo().ProjectName = QStringLiteral("Old project");
        projectInfo().UserName = QStringLiteral("Old user");
        projectInfo().Info[0] = QStringLiteral("old first line");
        projectInfo().Info[5] = QStringLiteral("old sixth line");
    }
    void cleanup() { m_env.reset(); }

    void modes_data()
    {
        QTest::addColumn<bool>("viewOnly");
        QTest::newRow("edit") << false;
        QTest::newRow("view only") << true;
    }
    void modes()
    {
        QFETCH(bool, viewOnly);
        // Constructing the window registers it, and projectInfoWindow() then returns it;
        // ShowProjectInformation works through that registration.
        ProjectInformationWindow window;
        QCOMPARE(projectInfoWindow(), &window);
        bool checked = false;
        whenShown(&window, [&] {
            QCOMPARE(window.windowTitle(), QStringLiteral("Project Information"));
            // The cancelled flag is already set while the window is open, before any button has
            // been pressed.
            QVERIFY(projectInfoWindowState().ProjectInfoCancelled);
            QCOMPARE(child<QPushButton>(&window, "CLOSEBTN")->isVisible(), viewOnly);
            QCOMPARE(child<QPushButton>(&window, "OKBTN")->isVisible(), !viewOnly);
            QCOMPARE(child<QPushButton>(&window, "CANCEL")->isVisible(), !viewOnly);
            QCOMPARE(child<QPushButton>(&window, "OKBTN")->text(), QStringLiteral("&Accept"));
            QCOMPARE(child<QPushButton>(&window, "CLOSEBTN")->toolTip(),
                     QStringLiteral("Close user information screen"));
            auto *memo = child<QPlainTextEdit>(&window, "USERBLOCK");
            QVERIFY(!memo->isReadOnly());
            // Only two Info entries hold text, yet the memo has 20 lines: each of the 20 entries
            // gets its own line, empty ones included.
            QCOMPARE(memo->toPlainText().split(QLatin1Char('\n')).size(), 20);
            QCOMPARE(memo->textCursor().position(), 0);
            QCOMPARE(child<QLineEdit>(&window, "ProjectName")->text(), QStringLiteral("Old project"));
            QCOMPARE(child<QLineEdit>(&window, "username")->text(), QStringLiteral("Old user"));
            // Close stores like Accept.
            memo->setPlainText(QStringLiteral("typed"));
            // In view-only mode OK is hidden and Close is the button that stores the memo; in edit
            // mode it is OK.
            QTest::mouseClick(child<QPushButton>(&window, viewOnly ? "CLOSEBTN" : "OKBTN"), Qt::LeftButton);
            checked = true;
        });
        // ShowProjectInformation runs the modal loop during which the queued check runs, and it
        // returns true for both Close and Accept.
        QVERIFY(ShowProjectInformation(viewOnly));
        QVERIFY(checked);
        QCOMPARE(projectInfo().Info[0], QStringLiteral("typed"));
        // The memo now holds a single line, so storing empties Info[5]: all 20 entries are
        // overwritten from the memo, not merged with the old ones.
        QVERIFY(projectInfo().Info[5].isEmpty());
    }

    void acceptCutsTheTexts()
    {
        ProjectInformationWindow window;
        whenShown(&window, [&] {
            child<QLineEdit>(&window, "ProjectName")->setText(QString(70, QLatin1Char('p')));
            // keyClicks types at the cursor, which is after the loaded "Old user", so the stored
            // name is the old text followed by the typed tail.
            QTest::keyClicks(child<QLineEdit>(&window, "username"), QStringLiteral(" and more"));
            child<QPlainTextEdit>(&window, "USERBLOCK")
                ->setPlainText(QString(100, QLatin1Char('x')) + QLatin1Char('\n') + lines(24, QStringLiteral("l")));
            QTest::mouseClick(child<QPushButton>(&window, "OKBTN"), Qt::LeftButton);
        });
        QVERIFY(ShowProjectInformation(false));
        const ProjectInfo &info = projectInfo();
        // On Accept the project name is cut to 60 characters, each memo line to 80, and only the
        // first 20 lines are kept. Here that means Info[0] is 80 x's, Info[1] to Info[19] are l1
        // to l19, and l20 to l24 are dropped.
        QCOMPARE(info.ProjectName, QString(60, QLatin1Char('p')));
        QCOMPARE(info.UserName, QStringLiteral("Old user and more"));
        QCOMPARE(info.Info[0], QString(80, QLatin1Char('x')));
        QCOMPARE(info.Info[1], QStringLiteral("l1"));
        QCOMPARE(info.Info[19], QStringLiteral("l19"));
    }

    void cancelKeepsTheOldValues_data()
    {
        QTest::addColumn<bool>("titleBar");
        QTest::newRow("Cancel") << false;
        QTest::newRow("title bar") << true;
    }
    void cancelKeepsTheOldValues()
    {
        QFETCH(bool, titleBar);
        ProjectInformationWindow window;
        whenShown(&window, [&] {
            child<QLineEdit>(&window, "ProjectName")->setText(QStringLiteral("changed"));
            child<QPlainTextEdit>(&window, "USERBLOCK")->setPlainText(QStringLiteral("changed text"));
            // A QDialog closed from the title bar rejects, so this row must give the same result
            // as the Cancel button.
            if (titleBar)
                window.close();
            else
                QTest::mouseClick(child<QPushButton>(&window, "CANCEL"), Qt::LeftButton);
        });
        // Cancel returns false, leaves the cancelled flag set, and keeps every stored value; the
        // edits stay only in the controls.
        QVERIFY(!ShowProjectInformation(false));
        QVERIFY(projectInfoWindowState().ProjectInfoCancelled);
        QCOMPARE(projectInfo().ProjectName, QStringLiteral("Old project"));
        QCOMPARE(projectInfo().Info[0], QStringLiteral("old first line"));
        // The reports print what stands in the memo, also after Cancel.
        QCOMPARE(ProjectInfoReportLines(), QStringList{QStringLiteral("changed text")});
        // The next showing loads the old values again.
        whenShown(&window, [&] {
            // Showing the window again reloads the controls from the stored values, so the edits
            // that Cancel left in the controls are gone.
            QCOMPARE(child<QLineEdit>(&window, "ProjectName")->text(), QStringLiteral("Old project"));
            QVERIFY(child<QPlainTextEdit>(&window, "USERBLOCK")
                        ->toPlainText()
                        .startsWith(QStringLiteral("old first line\n")));
            window.reject();
        });
        QVERIFY(!ShowProjectInformation(false));
    }

    void fileLoadsRefreshTheControls()
    {
        ProjectInformationWindow window;
        // RefreshProjectInfoControls copies the stored values into the controls without showing
        // the window. A file load needs this because it changes projectInfo directly.
        projectInfo().clear();
        projectInfo().ProjectName = QStringLiteral("From a file");
        projectInfo().Info[1] = QStringLiteral("second");
        RefreshProjectInfoControls();
        QCOMPARE(child<QLineEdit>(&window, "ProjectName")->text(), QStringLiteral("From a file"));
        // The report lines come from the memo. They are 20 entries, empty ones included, so
        // memo[1] is the second Info line even though the first is empty.
        const QStringList memo = ProjectInfoReportLines();
        QCOMPARE(memo.size(), 20);
        QCOMPARE(memo[1], QStringLiteral("second"));
    }

    void memoHoldsAtMost1600Characters()
    {
        ProjectInformationWindow window;
        auto *memo = child<QPlainTextEdit>(&window, "USERBLOCK");
        // The 1600-character cap applies to text set by code as well as to typing: 2000 characters
        // are cut to 1600, and typing at the end of a full memo adds nothing.
        memo->setPlainText(QString(2000, QLatin1Char('m')));
        QCOMPARE(memo->toPlainText().size(), 1600);
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, QStringLiteral("abc"));
        QCOMPARE(memo->toPlainText(), QString(1600, QLatin1Char('m')));
    }

    // The window registers itself in its constructor and unregisters in its destructor. Once it is
    // gone, ShowProjectInformation has nothing to show and returns false.
    void windowLeavesWithTheProgram()
    {
        {
            ProjectInformationWindow window;
            QCOMPARE(projectInfoWindow(), &window);
        }
        QCOMPARE(projectInfoWindow(), nullptr);
        // Without the window nothing is accepted.
        QVERIFY(!ShowProjectInformation(false));
    }

    void reportInformationKeepsItsText_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Accept") << "OKBTN";
        QTest::newRow("Cancel") << "CANCEL";
    }
    // The report information window has its own memo, separate from the project information. Its
    // text stays as typed after Accept and after Cancel alike.
    void reportInformationKeepsItsText()
    {
        QFETCH(QString, button);
        ReportInformationWindow window;
        bool checked = false;
        whenShown(&window, [&] {
            QCOMPARE(window.windowTitle(), QStringLiteral("Report Information"));
            QVERIFY(child<QPushButton>(&window, "OKBTN")->isVisible());
            QVERIFY(child<QPushButton>(&window, "CANCEL")->isVisible());
            QVERIFY(!child<QPushButton>(&window, "CLOSEBTN")->isVisible());
            QTest::keyClicks(child<QPlainTextEdit>(&window, "USERBLOCK"), QStringLiteral("Trend of line 3"));
            // The button comes from the data row by object name, so the same check runs once with
            // Accept and once with Cancel.
            QTest::mouseClick(window.findChild<QPushButton *>(button), Qt::LeftButton);
            checked = true;
        });
        // This window is shown through exec directly, since there is no Show function for it.
        window.exec();
        QVERIFY(checked);
        QCOMPARE(window.reportLines(), QStringList{QStringLiteral("Trend of line 3")});
        // Still there at the next showing, and not in the project information.
        whenShown(&window, [&] { window.reject(); });
        window.exec();
        // The second showing is rejected straight away, and the earlier text is still there.
        QCOMPARE(window.reportLines(), QStringList{QStringLiteral("Trend of line 3")});
        // The typed report text never reaches projectInfo.
        QCOMPARE(projectInfo().Info[0], QStringLiteral("old first line"));
    }

    void backupQuestion_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("backup");
        QTest::newRow("yes") << "YesB" << true;
        QTest::newRow("no") << "NoB" << false;
        QTest::newRow("escape") << "escape" << false;
    }
    // The same dialog is asked twice, to show that the answer from the first round does not carry
    // over into the second.
    void backupQuestion()
    {
        QFETCH(QString, action);
        QFETCH(bool, backup);
        BackupQuestionWindow view;
        QCOMPARE(view.windowTitle(), QStringLiteral("Backup Parameters"));
        for (int round = 0; round < 2; ++round) {
            whenShown(&view, [&] {
                // Every showing starts without an answer.
                QVERIFY(!view.BackupChosen);
                if (action == QLatin1String("escape"))
                    QTest::keyClick(&view, Qt::Key_Escape);
                else
                    QTest::mouseClick(view.findChild<QPushButton *>(action), Qt::LeftButton);
            });
            QCOMPARE(view.ask(), backup);
        }
        // Only the start of the question text is checked.
        QVERIFY(view.findChild<QLabel *>(QStringLiteral("Question"))
                    ->text()
                    .startsWith(QStringLiteral("Would you like to make a backup copy")));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestProjectInfoWindows)
#include "tst_projectinfowindows.moc"
