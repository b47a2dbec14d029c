/*
 * Tests the event log commands: the line format, the welcome line left by clear, and saving and
 * opening the log. Each test builds its own TestEnvironment, so app state and files start fresh.
 * Every prompt the command should show is scripted with ScriptedPrompter before the call, and
 * VERIFY_PROMPTS_DONE then checks that each scripted prompt came. ScriptedFileChooser answers the
 * file dialog with a path inside the environment and records each request, so dialog titles and
 * default names can be checked.
 */
#include "ScriptedFileChooser.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "app/EventLogCommands.h"
#include "base/AppState.h"
#include "base/EventLog.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

// Warning text expected from SaveEventLog when the chosen name carries an extension other than the
// upper-case INF.
static const QString kExtWarning = QStringLiteral(
    "The Extension specified does not match the event file extension, the program will automatically update the "
    "specified extension to the correct extension.");

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// non-empty expected content instead of failing here.
static QByteArray readAll(const QString &name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

class TestEventLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows pin month/day/year order, zero padding of every field, a 24-hour clock, and the " >
    // " separator, which is kept even when the text is empty.
    void lineFormat_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("example") << QDateTime(QDate(2024, 2, 3), QTime(14, 5, 9)) << "Communication ONLINE"
                                 << "02/03/2024 14:05:09 > Communication ONLINE";
        QTest::newRow("midnight pads") << QDateTime(QDate(2025, 12, 31), QTime(0, 0, 0)) << ""
                                       << "12/31/2025 00:00:00 > ";
        QTest::newRow("afternoon is 24 h") << QDateTime(QDate(2026, 7, 4), QTime(23, 59, 58)) << "x"
                                           << "07/04/2026 23:59:58 > x";
    }
    void lineFormat()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(EventLog::formatLine(when, text), expected);
    }

    void clearWritesWelcomeLine()
    {
        TestEnvironment env;
        // A line is added first so that clear has something to remove; exactly one line may be
        // left after it.
        AppendEventLog(QStringLiteral("something"));
        eventLog().clear();
        QCOMPARE(eventLog().lines().size(), 1);
        // The timestamp varies, so only its shape is matched; the doubled ">" is the line prefix
        // followed by welcome text that itself begins with "> ".
        const QRegularExpression re(
            QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d > > Welcome to the QZ Link Software$"));
        QVERIFY2(re.match(eventLog().lines().first()).hasMatch(), qPrintable(eventLog().lines().first()));
    }

    // Only the exact upper-case INF counts as right, so "log.inf" is changed and warned about. A
    // name with no extension gets .INF silently. In a dotted name only the part after the last dot
    // is replaced, so "my.site.log" becomes "my.site.INF".
    void saveFixesExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("warns");
        QTest::newRow("right extension") << "log.INF"
                                         << "log.INF" << false;
        QTest::newRow("lower case is foreign") << "log.inf"
                                               << "log.INF" << true;
        QTest::newRow("other extension") << "log.txt"
                                         << "log.INF" << true;
        QTest::newRow("no extension") << "log"
                                      << "log.INF" << false;
        QTest::newRow("dotted name") << "my.site.log"
                                     << "my.site.INF" << true;
    }
    void saveFixesExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, saved);
        QFETCH(bool, warns);
        TestEnvironment env;
        AppendEventLog(QStringLiteral("first"));
        AppendEventLog(QStringLiteral("second"));
        ScriptedPrompter prompts;
        // Rows that expect no change of extension script no prompt at all.
        if (warns)
            prompts.expect(kExtWarning, Ok, PromptKind::Warning);
        ScriptedFileChooser files;
        files.answer(env.path(chosen));
        SaveEventLog();
        VERIFY_PROMPTS_DONE(prompts);
        const QByteArray data = readAll(env.path(saved));
        // The file must hold every log line, each ending in CR LF including the last, in the local
        // 8-bit encoding.
        QCOMPARE(data, (eventLog().lines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLocal8Bit());
        // The dialog's title and the default name it proposes are checked as well as the saved
        // content.
        QCOMPARE(files.requests.first().title, QStringLiteral("Save Information Center Contents"));
        QCOMPARE(files.requests.first().initialName, QStringLiteral("QZPROJECT.INF"));
    }

    void saveAsksBeforeReplacing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        // The answer is held as int because the data column is int; it is cast back to
        // PromptButton when it is scripted.
        QTest::newRow("yes replaces") << int(Yes) << true;
        QTest::newRow("no keeps") << int(No) << false;
    }
    void saveAsksBeforeReplacing()
    {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        TestEnvironment env;
        const QString name = env.path(QStringLiteral("old.INF"));
        {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("previous\r\n");
        }
        AppendEventLog(QStringLiteral("new"));
        ScriptedPrompter prompts;
        // The replace question joins the path and the question with a bare carriage return and
        // offers Yes and No. The file keeps its old first line only when No is chosen.
        prompts.expect(name + QStringLiteral(" already exists!\rDo you want to replace it?"), PromptButton(answer),
                       PromptKind::Warning, Yes | No);
        ScriptedFileChooser files;
        files.answer(name);
        SaveEventLog();
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(readAll(name).startsWith("previous"), !replaced);
    }

    void failedSaveReportsAndKeepsNothingHalfWritten()
    {
        TestEnvironment env;
        AppendEventLog(QStringLiteral("x"));
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Error while saving event log!"), Ok, PromptKind::Error);
        ScriptedFileChooser files;
        // A folder that does not exist makes the write fail; the test then checks that no file of
        // that name is left behind.
        files.answer(env.path(QStringLiteral("missing-folder/log.INF")));
        SaveEventLog();
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(!QFile::exists(env.path(QStringLiteral("missing-folder/log.INF"))));
    }

    void busyDoesNothing()
    {
        TestEnvironment env;
        // With Busy set, neither command may open a file dialog; the prompter has nothing scripted
        // for them.
        appState().Busy = true;
        ScriptedPrompter prompts; // nothing expected
        ScriptedFileChooser files;
        SaveEventLog();
        OpenEventLog();
        QVERIFY(files.requests.isEmpty());
    }

    void openReplacesLines()
    {
        TestEnvironment env;
        const QString name = env.path(QStringLiteral("in.INF"));
        {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Lines are split on CR LF and the empty third line is kept, while the final
            // terminator adds no empty line at the end.
            f.write("line one\r\nline two\r\n\r\nline four\r\n");
        }
        // This line must be gone after opening: the file replaces the log rather than being
        // appended to it.
        AppendEventLog(QStringLiteral("old"));
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        files.answer(name);
        OpenEventLog();
        QCOMPARE(eventLog().lines(), QStringList({"line one", "line two", "", "line four"}));
        QCOMPARE(files.requests.first().title, QStringLiteral("Open Information Center Contents"));
    }

    void failedOpenKeepsLog()
    {
        TestEnvironment env;
        AppendEventLog(QStringLiteral("kept"));
        const QStringList before = eventLog().lines();
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Error while opening event log!"), Ok, PromptKind::Error);
        ScriptedFileChooser files;
        // A file that does not exist makes the open fail, and the log must keep its lines
        // unchanged.
        files.answer(env.path(QStringLiteral("nope.INF")));
        OpenEventLog();
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(eventLog().lines(), before);
    }
};

QTEST_GUILESS_MAIN(TestEventLog)
#include "tst_eventlog.moc"
