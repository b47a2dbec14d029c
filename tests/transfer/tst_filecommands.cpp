// The main window's file commands with scripted dialogs and questions and
// the windows they open recorded: open, backup, reopen, save, save as, new,
// restore, compare to file offline, the file activation and the history.

#include "FileTestSupport.h"
#include "ScriptedFileChooser.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "app/commands/FileCommands.h"
#include "app/commands/MainCommands.h"
#include "base/FileHistory.h"
#include "base/ProgramOptions.h"
#include "base/SettingsStore.h"
#include "params/BuiltInTables.h"
#include "params/ParameterDatabase.h"
#include "transfer/DriveSelection.h"
#include "transfer/ParameterFile.h"
#include "transfer/ParameterTransfer.h"

#include <QDir>
#include <QTest>

namespace {
// Qt Test cases for the main window's file commands: Open, Open Backup, Reopen, Save, Save As,
// New, Restore Defaults, Compare To File and Project Information, plus ActivateFile and the file
// history. init gives each case a fresh TestEnvironment, rebuilt startup tables and an empty
// project-info window state, and cleanup destroys the environment. ScriptedFileChooser answers the
// file dialogs and records each request's title, filter and initial name. ScriptedPrompter answers
// questions in the expected order. RecordedWindows supplies hooks that count captions, refreshes,
// overviews, drive selections and setup windows instead of opening them. The helpers at the top
// read program memory, which is values[0] of each parameter row, either by code or as a whole
// list; record() ends the run through qFatal when no row carries the code.
ParameterRecord &record(const QString &code)
{
    for (ParameterRecord &r : parameterDatabase().ParameterTable)
        if (r.code == code)
            return r;
    qFatal("no parameter %s", qPrintable(code));
}

QList<float> programValues()
{
    // Takes the first value of every row in table order, so two lists compare equal only if all of
    // program memory is equal.
    QList<float> values;
    for (const ParameterRecord &r : parameterDatabase().ParameterTable)
        values << r.values[0];
    return values;
}

// Program memory of the parameters the selected firmware has.
QList<float> availableValues()
{
    // Rows are counted from 1 because IsTransferable takes a 1-based row number: row 1 reads
    // table[0]. Only rows enabled in mode 0 that are also transferable are collected, which are
    // the values a saved file carries back.
    QList<float> values;
    const auto &table = parameterDatabase().ParameterTable;
    for (int row = 1; row <= int(table.size()); ++row)
        if (table[std::size_t(row - 1)].modeEnabled[0] && IsTransferable(row))
            values << table[std::size_t(row - 1)].values[0];
    return values;
}

const QString kNotSupported = QStringLiteral("Firmware Version NOT SUPPORTED by PROGRAM!");
const QString kExtensionWarning =
    QStringLiteral("The Extension specified does not match the program's file extension, the program will "
                   "automatically update the specified extension to the correct extension.");
const QString kDownloadBackup = QStringLiteral("Would you like to download the backup parameters to the drive?");

QString replaceText(const QString &name)
{
    // The replace question for a name that exists already, with a \r line break before "Do you
    // want to replace it?".
    return name + QStringLiteral(" already exists!\rDo you want to replace it?");
}
} // namespace

class TestFileCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Assigning a new environment destroys any previous one before the tables are rebuilt in
        // it.
        m_env = std::make_unique<TestEnvironment>();
        BuildStartupTables();
        projectInfoWindowState() = ProjectInfoWindowState{};
    }
    void cleanup() { m_env.reset(); }

    void openLoadsTheFile()
    {
        // valid.QZT stands for model 5 and firmware 17 at flash entry 1, with F01 12.5 and F07
        // 55.25, as the checks below show.
        const QString name = copyFixture(*m_env, QStringLiteral("valid.QZT"));
        ScriptedFileChooser chooser;
        chooser.answer(name);
        ScriptedPrompter prompts;
        RecordedWindows w;
        QVERIFY(OpenCommand(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(chooser.requests.size(), 1);
        QCOMPARE(chooser.requests[0].title, QStringLiteral("Open QZ File"));
        QCOMPARE(chooser.requests[0].filter, QStringLiteral("QZ Program Files (*.QZT)|*.QZT|"));

        const AppState &st = appState();
        QCOMPARE(st.DriveTypeCode, 5);
        QCOMPARE(st.DriveTypeIndex, 5);
        QCOMPARE(int(st.FlashNumber), 17);
        QCOMPARE(st.FlashIndex, 1);
        QCOMPARE(record(QStringLiteral("F01")).values[0], 12.5f);
        QCOMPARE(record(QStringLiteral("F07")).values[0], 55.25f);
        // Loaded values are unsaved changes of program memory.
        QVERIFY(st.Modified);
        QCOMPARE(st.CurrentFileName, name);
        // The caption is built from the file's base name, not its full path.
        QCOMPARE(w.captions, QStringList{QStringLiteral("QZ Link Software: valid.QZT")});
        QCOMPARE(logTexts(), QStringList{QStringLiteral("Open File: ") + name});
        QCOMPARE(st.FileHistory[0], name);
        // One history refresh for the one file that was opened.
        QCOMPARE(w.historyRefreshes, 1);
        QCOMPARE(projectInfo().ProjectName, QStringLiteral("Pump station 4"));
        // The remembered drive selection follows the file's model and flash entry.
        QCOMPARE(driveSelection().rememberedModel, 5);
        QCOMPARE(driveSelection().rememberedFlash, 1);
        QVERIFY(w.refreshes >= 2);
        // With the options at their defaults, opening shows no overview.
        QVERIFY(w.overviews.isEmpty());
    }

    // L7 shows the project information window only when the file carries project information,
    // which lowercase.QZT lacks. L13 shows the overview whether or not information is present.
    // When both are shown, the information window must come first.
    void windowsAfterOpening_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("l7");
        QTest::addColumn<bool>("l13");
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("overview");
        QTest::newRow("L7, information") << "valid.QZT" << true << false << true << false;
        QTest::newRow("L7 and L13, information") << "valid.QZT" << true << true << true << true;
        QTest::newRow("L7, no information") << "lowercase.QZT" << true << false << false << false;
        QTest::newRow("L13 alone") << "valid.QZT" << false << true << false << true;
        QTest::newRow("neither") << "valid.QZT" << false << false << false << false;
    }
    void windowsAfterOpening()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, l7);
        QFETCH(bool, l13);
        QFETCH(bool, window);
        QFETCH(bool, overview);
        setOption(Option::OverviewAfterRead /* L7 */, l7);
        setOption(Option::OverviewAfterLoad /* L13 */, l13);
        const QString name = copyFixture(*m_env, fixture);
        FakeProjectInfoWindow info;
        QStringList order;
        info.onShow = [&order] { order << QStringLiteral("information"); };
        RecordedWindows w;
        // Records the order of the windows and the kind of each overview, so the
        // information-before-overview rule can be checked.
        w.hooks.drive.showOverview = [&order, &w](OverviewContent kind) {
            order << QStringLiteral("overview");
            w.overviews << int(kind);
        };
        // The first run uses Open and the second reopens by name; both runs must give the same
        // follow-up windows.
        for (int run = 0; run < 2; ++run) {
            order.clear();
            info.shownViewOnly.clear();
            w.overviews.clear();
            ScriptedFileChooser chooser;
            chooser.answer(name);
            ScriptedPrompter prompts;
            // The same follow-up after Open and after Reopen.
            QVERIFY(run == 0 ? OpenCommand(w.hooks) : OpenParameterFileByName(name, w.hooks));
            VERIFY_PROMPTS_DONE(prompts);
            // The information window opens view-only, and OpenedAfterLoad records that it was
            // opened by the load.
            QCOMPARE(info.shownViewOnly, window ? QList<bool>{true} : QList<bool>{});
            QCOMPARE(projectInfo().OpenedAfterLoad, window);
            // The overview shown after a load is kind 0.
            QCOMPARE(w.overviews, overview ? QList<int>{0} : QList<int>{});
            if (window && overview)
                QCOMPARE(order, (QStringList{QStringLiteral("information"), QStringLiteral("overview")}));
        }
        // The window was refreshed with what each read left.
        QVERIFY(info.refreshes >= 4);
    }

    void cancelledOpenChangesNothing()
    {
        appState().CurrentFileName = m_env->path(QStringLiteral("current.QZT"));
        const QList<float> before = programValues();
        ScriptedFileChooser chooser;
        // An empty name with false makes the dialog come back cancelled.
        chooser.answer(QString(), false);
        ScriptedPrompter prompts;
        RecordedWindows w;
        QVERIFY(!OpenCommand(w.hooks));
        QCOMPARE(programValues(), before);
        QCOMPARE(appState().CurrentFileName, m_env->path(QStringLiteral("current.QZT")));
        QVERIFY(appState().FileHistory[0].isEmpty());
    }

    void unusableFileLeavesProgramMemory()
    {
        record(QStringLiteral("F01")).values[0] = 3.3f;
        appState().Modified = true;
        appState().CurrentFileName = m_env->path(QStringLiteral("current.QZT"));
        // This fixture puts parameters before the firmware section and is rejected before program
        // memory is touched: F01, Modified, the current name, the log and the history all stay as
        // they were.
        const QString name = copyFixture(*m_env, QStringLiteral("params-before-flash.QZT"));
        ScriptedFileChooser chooser;
        chooser.answer(name);
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Firmware Version Information must be set before parameter section!, file "
                                      "transfer aborted!"),
                       Ok);
        RecordedWindows w;
        QVERIFY(!OpenCommand(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(record(QStringLiteral("F01")).values[0], 3.3f);
        QVERIFY(appState().Modified);
        QCOMPARE(appState().CurrentFileName, m_env->path(QStringLiteral("current.QZT")));
        QVERIFY(logTexts().isEmpty());
        QVERIFY(appState().FileHistory[0].isEmpty());
    }

    void stoppedValueReadForgetsTheCurrentFile()
    {
        // After the activation program memory holds defaults: Save must not
        // write them over the file that was being opened.
        const QString name = copyFixture(*m_env, QStringLiteral("missing-semicolon.QZT"));
        appState().CurrentFileName = m_env->path(QStringLiteral("current.QZT"));
        ScriptedFileChooser chooser;
        chooser.answer(name);
        ScriptedPrompter prompts;
        // The same line error is asked twice: Ok goes on to the next read attempt and Cancel stops
        // the read.
        prompts.expect(QStringLiteral("Error in line : 17!"), Ok);
        prompts.expect(QStringLiteral("Error in line : 17!"), Cancel);
        RecordedWindows w;
        QVERIFY(!OpenCommand(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        // The current name is cleared, and no caption or history entry is made for the stopped
        // file, while model 5 stays active.
        QVERIFY(appState().CurrentFileName.isEmpty());
        QCOMPARE(appState().DriveTypeCode, 5);
        QVERIFY(w.captions.isEmpty());
        QVERIFY(appState().FileHistory[0].isEmpty());
    }

    void fileActivation_data()
    {
        // Each row gives the file's flash number, its model code and the activation rules, then
        // the expected result, the two software flags, FlashIndex and any warning. For example,
        // flash 1 under Open is refused with kNotSupported and leaves index 2, while under Reopen
        // it is accepted with both flags on and index 1. Flash 0 gives entry 0 with standard
        // software under Open and Reopen, but Compare keeps transparent software instead.
        QTest::addColumn<int>("flash");
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("rules");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("standard");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<int>("flashIndex");
        QTest::addColumn<QString>("message");
        const int open = int(ActivationRules::Open);
        const int reopen = int(ActivationRules::Reopen);
        const int compare = int(ActivationRules::Compare);
        // Before each row: standard software off, transparent on.
        QTest::newRow("open 0") << 0 << 9 << open << true << true << false << 0 << QString();
        QTest::newRow("reopen 0") << 0 << 9 << reopen << true << true << false << 0 << QString();
        QTest::newRow("compare 0") << 0 << 9 << compare << true << false << true << 0 << QString();
        QTest::newRow("open 1") << 1 << 9 << open << false << false << true << 2 << kNotSupported;
        QTest::newRow("reopen 1") << 1 << 9 << reopen << true << true << true << 1 << QString();
        QTest::newRow("compare 1") << 1 << 9 << compare << false << false << true << 2 << kNotSupported;
        QTest::newRow("open 20") << 20 << 10 << open << true << false << true << 4 << QString();
        QTest::newRow("open 33") << 33 << 5 << open << false << false << true << 2 << kNotSupported;
        QTest::newRow("unknown model") << 17 << 42 << open << false << false << true << 2
                                       << "DRIVE TYPE NOT SUPPORTED by PROGRAM!";
    }
    void fileActivation()
    {
        QFETCH(int, flash);
        QFETCH(int, model);
        QFETCH(int, rules);
        QFETCH(bool, ok);
        QFETCH(bool, standard);
        QFETCH(bool, transparent);
        QFETCH(int, flashIndex);
        QFETCH(QString, message);
        AppState &st = appState();
        st.StandardSoftware = false;
        st.TransparentSoftware = true;
        // FlashIndex 2 and FlashNumber 18 act as markers: a refused activation must leave them as
        // they are.
        st.FlashIndex = 2;
        st.FlashNumber = 18;
        ScriptedPrompter prompts;
        if (!message.isEmpty())
            prompts.expect(message, Ok, PromptKind::Warning);
        QCOMPARE(ActivateFile(flash, model, ActivationRules(rules)), ok);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(st.StandardSoftware, standard);
        QCOMPARE(st.TransparentSoftware, transparent);
        QCOMPARE(st.FlashIndex, flashIndex);
        QCOMPARE(int(st.FlashNumber), ok ? flash : 18);
        if (ok) {
            QCOMPARE(st.DriveTypeCode, model);
            // A successful activation clears Modified.
            QVERIFY(!st.Modified);
        }
    }

    void lastFlashEntryCountsAndNeedsItsFile()
    {
        // A definition file's entry with a number the built-in table has too.
        QVERIFY(AddFlashEntry(parameterDatabase().FlashCount + 1, 17, QStringLiteral("01.7 special")));
        const int last = parameterDatabase().FlashCount - 1;
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("FILE ERROR!"), Ok); // the definition file is not there
        prompts.expect(QStringLiteral("NOT POSSIBLE TO ACTIVATE SELECTED FILE!"), Ok, PromptKind::Warning);
        QVERIFY(!ActivateFile(17, 5, ActivationRules::Open));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(appState().FlashIndex, last);
    }

    void standardSoftwareFromAFileIsNotStored()
    {
        // flash0.QZT switches standard software on for the session only: the settings file gains
        // no PRG/L1 key.
        const QString name = copyFixture(*m_env, QStringLiteral("flash0.QZT"));
        appState().StandardSoftware = false;
        ScriptedFileChooser chooser;
        chooser.answer(name);
        ScriptedPrompter prompts;
        RecordedWindows w;
        QVERIFY(OpenCommand(w.hooks));
        QVERIFY(appState().StandardSoftware);
        QCOMPARE(appState().DriveTypeCode, 9);
        QCOMPARE(record(QStringLiteral("F01")).values[0], 33.0f);
        QVERIFY(!m_env->readSettingsFile().contains(QStringLiteral("PRG/L1")));
    }

    void transparentFileOpensOnlyByName()
    {
        // flash1.QZT is refused under Open's rules but accepted when opened by name, as the Open
        // and Reopen rows of fileActivation also show.
        const QString name = copyFixture(*m_env, QStringLiteral("flash1.QZT"));
        {
            ScriptedFileChooser chooser;
            chooser.answer(name);
            ScriptedPrompter prompts;
            prompts.expect(kNotSupported, Ok);
            RecordedWindows w;
            QVERIFY(!OpenCommand(w.hooks));
            VERIFY_PROMPTS_DONE(prompts);
        }
        ScriptedPrompter prompts;
        RecordedWindows w;
        QVERIFY(OpenParameterFileByName(name, w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(appState().StandardSoftware);
        QVERIFY(appState().TransparentSoftware);
        QCOMPARE(appState().FlashIndex, 1);
        QCOMPARE(int(appState().FlashNumber), 1);
        QCOMPARE(appState().CurrentFileName, name);
        // Reopening does not enter the file into the history.
        QVERIFY(appState().FileHistory[0].isEmpty());
    }

    void reopenMissingFiles()
    {
        RecordedWindows w;
        {
            ScriptedPrompter prompts;
            prompts.expect(QStringLiteral("The file you are trying to load does not exist!"), Ok,
                           PromptKind::Information);
            // A missing file opened by name gives an information notice and returns false.
            QVERIFY(!OpenParameterFileByName(m_env->path(QStringLiteral("gone.QZT")), w.hooks));
            VERIFY_PROMPTS_DONE(prompts);
        }
        const QString name = copyFixture(*m_env, QStringLiteral("valid.QZT"));
        // A file entered into the history shows in the refreshed history while it exists.
        AddToFileHistory(name);
        QCOMPARE(RefreshFileHistory()[0], name);
        QFile::remove(name);
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("File does not exist!"), Ok, PromptKind::Error);
        // Reopening a history entry whose file is gone gives an error and drops the entry from the
        // refreshed history.
        QVERIFY(!ReopenCommand(0, w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(RefreshFileHistory()[0].isEmpty());
    }

    void reopenFromTheHistory()
    {
        const QString name = copyFixture(*m_env, QStringLiteral("valid.QZT"));
        AddToFileHistory(name);
        ScriptedPrompter prompts;
        RecordedWindows w;
        QVERIFY(ReopenCommand(0, w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        // F02 7.0 comes from valid.QZT, and the log entry is worded as for Open.
        QCOMPARE(record(QStringLiteral("F02")).values[0], 7.0f);
        QCOMPARE(appState().CurrentFileName, name);
        QCOMPARE(logTexts(), QStringList{QStringLiteral("Open File: ") + name});
    }

    void historyShowsEachFileOnce()
    {
        const QString a = copyFixture(*m_env, QStringLiteral("valid.QZT"), QStringLiteral("A.QZT"));
        const QString b = copyFixture(*m_env, QStringLiteral("lowercase.QZT"), QStringLiteral("B.QZT"));
        RecordedWindows w;
        // Opening a, b, then a again keeps one entry per file, with the latest open on top: a
        // first, then b.
        for (const QString &name : {a, b, a}) {
            ScriptedFileChooser chooser;
            chooser.answer(name);
            ScriptedPrompter prompts;
            QVERIFY(OpenCommand(w.hooks));
        }
        const std::array<QString, 4> shown = RefreshFileHistory();
        QCOMPARE(shown[0], a);
        QCOMPARE(shown[1], b);
        QVERIFY(shown[2].isEmpty());
        QVERIFY(shown[3].isEmpty());
        // One history refresh for each of the three opens.
        QCOMPARE(w.historyRefreshes, 3);
        // And stored.
        SettingsStore reg(QString::fromLatin1(kSetupPath));
        // The history is also stored in the settings under FHIS as H1, H2 and so on, top entry
        // first.
        QCOMPARE(reg.ReadString(QStringLiteral("FHIS"), QStringLiteral("H1"), QString()), a);
        QCOMPARE(reg.ReadString(QStringLiteral("FHIS"), QStringLiteral("H2"), QString()), b);
    }

    void saveAsExtensionRules_data()
    {
        // Only the last dot part is replaced by .QZT, so "line.2.old" becomes "line.2.QZT". There
        // is no warning for a name with no extension or with exactly .QZT; lower-case .qzt counts
        // as a foreign extension and is warned about.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("warned");
        QTest::newRow("no extension") << "proj"
                                      << "proj.QZT" << false;
        QTest::newRow("right extension") << "proj.QZT"
                                         << "proj.QZT" << false;
        QTest::newRow("foreign extension") << "proj.txt"
                                           << "proj.QZT" << true;
        QTest::newRow("lower case") << "proj.qzt"
                                    << "proj.QZT" << true;
        QTest::newRow("dots in the name") << "line.2.old"
                                          << "line.2.QZT" << true;
    }
    void saveAsExtensionRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(bool, warned);
        appState().Modified = true;
        ScriptedFileChooser chooser;
        chooser.answer(m_env->path(typed));
        ScriptedPrompter prompts;
        if (warned)
            prompts.expect(kExtensionWarning, Ok, PromptKind::Warning);
        // kProjectQuestion is asked on every save that writes; No goes on without project
        // information.
        prompts.expect(kProjectQuestion, No);
        RecordedWindows w;
        QVERIFY(SaveAsCommand(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        const QString file = m_env->path(saved);
        QVERIFY(QFileInfo(file).isFile());
        // Exactly one matching file is left in the folder, so nothing was written under the name
        // as typed.
        QCOMPARE(QDir(m_env->folder())
                     .entryList({QStringLiteral("*.QZT"), QStringLiteral("*.qzt"), QStringLiteral("*.txt"),
                                 QStringLiteral("*.old")})
                     .size(),
                 1);
        QVERIFY(!appState().Modified);
        QCOMPARE(appState().CurrentFileName, file);
        QCOMPARE(logTexts(), QStringList{QStringLiteral("Save File: ") + file});
        QCOMPARE(appState().FileHistory[0], file);
        QCOMPARE(chooser.requests[0].title, QStringLiteral("Save QZ File"));
        QCOMPARE(chooser.requests[0].filter, QStringLiteral("QZ Program Files (*.QZT)|*.QZT|"));
    }

    void saveAsInitialName_data()
    {
        // The dialog starts on the current file name, else on the project name, else on
        // QZPROJECT.QZT.
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("initial");
        QTest::newRow("current file") << "/x/now.QZT"
                                      << "Pumps"
                                      << "/x/now.QZT";
        QTest::newRow("project name") << ""
                                      << "Pumps"
                                      << "Pumps";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "QZPROJECT.QZT";
    }
    void saveAsInitialName()
    {
        QFETCH(QString, current);
        QFETCH(QString, project);
        QFETCH(QString, initial);
        appState().CurrentFileName = current;
        projectInfo().ProjectName = project;
        ScriptedFileChooser chooser; // cancels
        ScriptedPrompter prompts;
        RecordedWindows w;
        QVERIFY(!SaveAsCommand(w.hooks));
        QCOMPARE(chooser.requests[0].initialName, initial);
        // Even a cancelled dialog's name goes to the top of the history.
        QCOMPARE(appState().FileHistory[0], initial);
        // The refreshed history shows nothing, because no file exists under any of these names;
        // the next case keeps a name that does exist.
        QVERIFY(RefreshFileHistory()[0].isEmpty());
    }

    void cancelledSaveAsNamesAnExistingFile()
    {
        const QString existing = copyFixture(*m_env, QStringLiteral("valid.QZT"));
        appState().CurrentFileName = existing;
        ScriptedFileChooser chooser;
        ScriptedPrompter prompts;
        RecordedWindows w;
        QVERIFY(!SaveAsCommand(w.hooks));
        // A cancelled dialog still puts the current file's name on top, and since that file
        // exists, the refresh keeps it.
        QCOMPARE(RefreshFileHistory()[0], existing);
    }

    void replaceQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(Yes);
        QTest::newRow("no") << int(No);
    }
    void replaceQuestion()
    {
        QFETCH(int, answer);
        const QString name = m_env->path(QStringLiteral("there.QZT"));
        // A file that exists already; answering the replace question decides whether its old bytes
        // survive.
        writeBytes(name, "old\r\n");
        appState().Modified = true;
        ScriptedFileChooser chooser;
        chooser.answer(m_env->path(QStringLiteral("there.txt")));
        ScriptedPrompter prompts;
        prompts.expect(kExtensionWarning, Ok);
        // The question names the corrected .QZT name, not the .txt name that was typed.
        prompts.expect(replaceText(name), PromptButton(answer), PromptKind::Warning, Yes | No);
        if (answer == Yes)
            prompts.expect(kProjectQuestion, No);
        RecordedWindows w;
        // Declining the replacement makes Save As fail and leaves Modified set.
        QCOMPARE(SaveAsCommand(w.hooks), answer == Yes);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(fileBytes(name) == "old\r\n", answer != Yes);
        QCOMPARE(appState().Modified, answer != Yes);
        // Declined: the history takes the name as typed.
        QCOMPARE(appState().FileHistory[0], answer == Yes ? name : m_env->path(QStringLiteral("there.txt")));
    }

    void saveWritesTheCurrentFile()
    {
        const QString name = copyFixture(*m_env, QStringLiteral("valid.QZT"));
        appState().CurrentFileName = name;
        appState().Modified = true;
        record(QStringLiteral("F01")).values[0] = 99.9f;
        ScriptedFileChooser chooser;
        ScriptedPrompter prompts;
        prompts.expect(kProjectQuestion, No);
        RecordedWindows w;
        QVERIFY(SaveCommand(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        // With an existing current file, Save writes it directly and opens no dialog.
        QVERIFY(chooser.requests.isEmpty());
        QVERIFY(!appState().Modified);
        QCOMPARE(logTexts(), QStringList{QStringLiteral("File Saved: ") + name});
        // The saved line puts the value after F001=, with the unit and description after the
        // semicolon.
        QVERIFY(fileLines(name).contains(QStringLiteral("F001=99.9;          sec.   Acceleration Time")));
    }

    void saveWithoutAnExistingFileIsSaveAs_data()
    {
        QTest::addColumn<QString>("current");
        QTest::newRow("none") << QString();
        QTest::newRow("deleted") << "deleted.QZT";
    }
    // With no current file, or one that was deleted, Save turns into Save As; the chooser, which
    // has no answer armed, cancels, so Save returns false.
    void saveWithoutAnExistingFileIsSaveAs()
    {
        QFETCH(QString, current);
        appState().CurrentFileName = current.isEmpty() ? QString() : m_env->path(current);
        ScriptedFileChooser chooser;
        ScriptedPrompter prompts;
        RecordedWindows w;
        QVERIFY(!SaveCommand(w.hooks));
        QCOMPARE(chooser.requests.size(), 1);
        QCOMPARE(chooser.requests[0].title, QStringLiteral("Save QZ File"));
    }

    void failedSaveKeepsFileAndChanges()
    {
        const QString name = copyFixture(*m_env, QStringLiteral("valid.QZT"));
        const QByteArray before = fileBytes(name);
        appState().CurrentFileName = name;
        appState().Modified = true;
        record(QStringLiteral("F04")).values[0] = 9; // no such entry
        ScriptedPrompter prompts;
        prompts.expect(kProjectQuestion, No);
        // Saving stops when a value has no list entry, after the project question; the file keeps
        // its bytes, Modified stays set and nothing is logged.
        prompts.expect(QStringLiteral("PARAMETER SETTING NOT FOUND LIST NO 4 OPERTATION ABORTED!"), Ok);
        RecordedWindows w;
        QVERIFY(!SaveCommand(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(fileBytes(name), before);
        QVERIFY(appState().Modified);
        QVERIFY(logTexts().isEmpty());
    }

    void savedFileReopensToTheSameMemory()
    {
        const QString name = copyFixture(*m_env, QStringLiteral("valid.QZT"));
        RecordedWindows w;
        {
            ScriptedFileChooser chooser;
            chooser.answer(name);
            ScriptedPrompter prompts;
            QVERIFY(OpenCommand(w.hooks));
        }
        // Changes one value after opening, so the saved copy differs from the fixture.
        record(QStringLiteral("F02")).values[0] = 12.3f;
        const QList<float> saved = availableValues();
        const QString copy = m_env->path(QStringLiteral("copy.QZT"));
        {
            ScriptedFileChooser chooser;
            chooser.answer(copy);
            ScriptedPrompter prompts;
            prompts.expect(kProjectQuestion, No);
            QVERIFY(SaveAsCommand(w.hooks));
        }
        // Resetting the tables changes program memory, so the reopen below has something to
        // restore.
        ResetTables(false);
        QVERIFY(availableValues() != saved);
        ScriptedPrompter prompts;
        QVERIFY(OpenParameterFileByName(copy, w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        // Only the values a saved file carries are compared; rows that are not transferable or not
        // enabled are left out on purpose.
        QCOMPARE(availableValues(), saved);
    }

    void newCommand_data()
    {
        // With unsaved changes, New asks to save first. No resets without saving, Abort keeps
        // everything, and Yes runs Save As, which resets only if the dialog saves. accept sets how
        // the information window closes; the drive selection window follows only an accepted
        // window after a reset.
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("saveAnswer");
        QTest::addColumn<bool>("saveDone");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("reset");
        QTest::newRow("unmodified, accepted") << false << int(NoButton) << false << true << true;
        QTest::newRow("unmodified, cancelled") << false << int(NoButton) << false << false << true;
        QTest::newRow("modified, no") << true << int(No) << false << true << true;
        QTest::newRow("modified, abort") << true << int(Abort) << false << true << false;
        QTest::newRow("modified, yes, saved") << true << int(Yes) << true << true << true;
        QTest::newRow("modified, yes, save cancelled") << true << int(Yes) << false << true << false;
    }
    void newCommand()
    {
        QFETCH(bool, modified);
        QFETCH(int, saveAnswer);
        QFETCH(bool, saveDone);
        QFETCH(bool, accept);
        QFETCH(bool, reset);
        record(QStringLiteral("F01")).values[0] = 77;
        const float defaultF01 = record(QStringLiteral("F01")).defaultValue;
        appState().Modified = modified;
        appState().CurrentFileName = m_env->path(QStringLiteral("older.QZT"));
        projectInfo().ProjectName = QStringLiteral("Old project");
        projectInfo().OpenedAfterLoad = true;
        FakeProjectInfoWindow info;
        info.accept = accept;
        ScriptedFileChooser chooser;
        if (saveAnswer == Yes)
            chooser.answer(m_env->path(QStringLiteral("saved.QZT")), saveDone);
        ScriptedPrompter prompts;
        if (modified)
            prompts.expect(QStringLiteral("Save QZ active parameter settings?"), PromptButton(saveAnswer),
                           PromptKind::Confirmation, Yes | No | Abort);
        if (saveDone)
            prompts.expect(kProjectQuestion, No);
        RecordedWindows w;
        NewCommand(w.hooks);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(QFileInfo::exists(m_env->path(QStringLiteral("saved.QZT"))), saveDone);
        QCOMPARE(record(QStringLiteral("F01")).values[0], reset ? defaultF01 : 77.0f);
        // After a reset, the information window opens editable, not view-only.
        QCOMPARE(info.shownViewOnly, reset ? QList<bool>{false} : QList<bool>{});
        QCOMPARE(w.driveSelections, reset && accept ? 1 : 0);
        QCOMPARE(appState().CurrentFileName.isEmpty(), reset);
        if (reset) {
            QVERIFY(!appState().Modified);
            QVERIFY(!projectInfo().OpenedAfterLoad);
            // Cleared before the window showed it.
            QVERIFY(projectInfo().ProjectName.isEmpty());
        }
    }

    void newWhileBusyStopsBeforeTheWindows()
    {
        appState().Busy = true;
        appState().CurrentFileName = m_env->path(QStringLiteral("older.QZT"));
        projectInfo().ProjectName = QStringLiteral("Old project");
        FakeProjectInfoWindow info;
        ScriptedPrompter prompts;
        RecordedWindows w;
        NewCommand(w.hooks);
        // While busy, New clears the project name but opens no window and keeps the current file.
        QVERIFY(projectInfo().ProjectName.isEmpty());
        QVERIFY(info.shownViewOnly.isEmpty());
        QCOMPARE(appState().CurrentFileName, m_env->path(QStringLiteral("older.QZT")));
    }

    void busyKeepsFileCommandsOut()
    {
        appState().Busy = true;
        const QString name = copyFixture(*m_env, QStringLiteral("valid.QZT"));
        ScriptedFileChooser chooser;
        ScriptedPrompter prompts;
        FakeProjectInfoWindow info;
        RecordedWindows w;
        // While busy, every file command returns false without opening a dialog or window, and
        // DriveTypeCode stays 0.
        QVERIFY(!OpenCommand(w.hooks));
        QVERIFY(!OpenBackupCommand(w.hooks));
        QVERIFY(!SaveAsCommand(w.hooks));
        QVERIFY(!CompareToFileCommand(w.hooks));
        QVERIFY(!OpenParameterFileByName(name, w.hooks));
        ProjectInformationCommand();
        QVERIFY(chooser.requests.isEmpty());
        QVERIFY(info.shownViewOnly.isEmpty());
        QCOMPARE(appState().DriveTypeCode, 0);
    }

    void restoreDefaults_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(Yes);
        QTest::newRow("no") << int(No);
    }
    void restoreDefaults()
    {
        QFETCH(int, answer);
        record(QStringLiteral("F01")).values[0] = 77;
        const float defaultF01 = record(QStringLiteral("F01")).defaultValue;
        appState().Modified = true;
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Restore program parameters to factory default values, are you sure?"),
                       PromptButton(answer), PromptKind::Confirmation, Yes | No);
        RecordedWindows w;
        RestoreDefaultsCommand(w.hooks);
        VERIFY_PROMPTS_DONE(prompts);
        const bool yes = answer == Yes;
        // Yes restores the defaults, clears Modified and logs the restore; No leaves value 77 and
        // the changes in place.
        QCOMPARE(record(QStringLiteral("F01")).values[0], yes ? defaultF01 : 77.0f);
        QCOMPARE(appState().Modified, !yes);
        QCOMPARE(logTexts(),
                 yes ? QStringList{QStringLiteral("Parameters restored to factory default values")} : QStringList{});
    }

    void openBackupOffline_data()
    {
        QTest::addColumn<bool>("l7");
        QTest::addColumn<int>("download");
        // The second row answers Yes to the download, which offline leads only to the setup
        // window.
        QTest::newRow("no L7, no download") << false << int(No);
        QTest::newRow("L7, download refused by the setup") << true << int(Yes);
    }
    void openBackupOffline()
    {
        QFETCH(bool, l7);
        QFETCH(int, download);
        setOption(Option::OverviewAfterRead /* L7 */, l7);
        const QString name = copyFixture(*m_env, QStringLiteral("backup.QZB"));
        appState().CurrentFileName = m_env->path(QStringLiteral("older.QZT"));
        FakeProjectInfoWindow info;
        ScriptedFileChooser chooser;
        chooser.answer(name);
        ScriptedPrompter prompts;
        prompts.expect(kDownloadBackup, PromptButton(download), PromptKind::Confirmation, Yes | No);
        RecordedWindows w;
        QVERIFY(OpenBackupCommand(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(chooser.requests[0].title, QStringLiteral("Open QZ Backup File"));
        QCOMPARE(chooser.requests[0].filter, QStringLiteral("QZ Recovery Backup Files (*.QZB)|*.QZB|"));
        QCOMPARE(record(QStringLiteral("F01")).values[0], 21.0f);
        QCOMPARE(record(QStringLiteral("F07")).values[0], 48.5f);
        // A backup is loaded into memory but does not become the current file and is not entered
        // into the history, though it is logged and captioned.
        QVERIFY(appState().CurrentFileName.isEmpty());
        QVERIFY(appState().FileHistory[0].isEmpty());
        QCOMPARE(logTexts(), QStringList{QStringLiteral("Open File: ") + name});
        QCOMPARE(w.captions, QStringList{QStringLiteral("QZ Link Software: backup.QZB")});
        // With L7, the information window and overview 0 follow the backup just as they follow an
        // ordinary read.
        QCOMPARE(info.shownViewOnly, l7 ? QList<bool>{true} : QList<bool>{});
        QCOMPARE(w.overviews, l7 ? QList<int>{0} : QList<int>{});
        // Offline the download first opens the communication setup, which stays offline here.
        QCOMPARE(w.communicationSetups, download == Yes ? 1 : 0);
    }

    void compareToFileOffline()
    {
        const QString name = copyFixture(*m_env, QStringLiteral("valid.QZT"));
        appState().CurrentFileName = m_env->path(QStringLiteral("older.QZT"));
        appState().StandardSoftware = false;
        ScriptedFileChooser chooser;
        chooser.answer(name);
        ScriptedPrompter prompts;
        // Offline compare still loads the chosen file: F01, the history and the log follow it. It
        // then refuses to compare, clears the current name and leaves StandardSoftware off.
        prompts.expect(QStringLiteral("You are currently OFFLINE, please go ONLINE to compare drive parameters."), Ok,
                       PromptKind::Information);
        RecordedWindows w;
        QVERIFY(!CompareToFileCommand(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(chooser.requests[0].title, QStringLiteral("Open QZ File"));
        QVERIFY(appState().CurrentFileName.isEmpty());
        QCOMPARE(record(QStringLiteral("F01")).values[0], 12.5f);
        QCOMPARE(appState().FileHistory[0], name);
        QCOMPARE(logTexts(), QStringList{QStringLiteral("Open File: ") + name});
        QVERIFY(!appState().StandardSoftware);
    }

    void cancelledCompareRefreshesOnly()
    {
        ScriptedFileChooser chooser;
        ScriptedPrompter prompts;
        RecordedWindows w;
        QVERIFY(!CompareToFileCommand(w.hooks));
        // A cancelled dialog still refreshes the window once, and logs nothing.
        QCOMPARE(w.refreshes, 1);
        QVERIFY(logTexts().isEmpty());
    }

    void projectInformationCommand()
    {
        projectInfo().OpenedAfterLoad = true;
        FakeProjectInfoWindow info;
        ProjectInformationCommand();
        // The command opens the information window editable and clears OpenedAfterLoad.
        QCOMPARE(info.shownViewOnly, QList<bool>{false});
        QVERIFY(!projectInfo().OpenedAfterLoad);
    }

private:
    // Owned per case: created in init and destroyed in cleanup.
    std::unique_ptr<TestEnvironment> m_env;
};

// The widget-free test main is enough, since every window is replaced by a recorded hook or a
// fake.
QTEST_GUILESS_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
