// File commands that meet a drive, against the simulator: a backup loaded
// and written to the drive, a drive compared with a file, the recovery
// backup written after connecting, defaults restored and sent, and one
// user's session from a new project to the comparison.

#include "FileTestSupport.h"
#include "ScriptedFileChooser.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "TransferTestSupport.h"
#include "app/commands/FileCommands.h"
#include "app/commands/MainCommands.h"
#include "base/FileHistory.h"
#include "base/ProgramOptions.h"
#include "transfer/ParameterFile.h"

#include <QTest>

namespace {
// Exact wording of the overwrite confirmation that each drive write asks for; the scripted prompts
// must match it letter for letter, and VERIFY_PROMPTS_DONE fails if an expected prompt was never
// shown.
const QString kOverwrite = QStringLiteral("Overwrite drive settings!");
const QString kDownloadBackup = QStringLiteral("Would you like to download the backup parameters to the drive?");

// Turns a parameter code into the serial register that the simulator stores it in, by way of the
// code's row in the parameter table; for example, reg("F01") is the register checked after each
// download.
int reg(const QString &code)
{
    return recordOf(rowOf(code)).serialAddress;
}

// Collects the program-memory value at index 0 of every row that transferableRows(0) returns, in
// row order, so that two snapshots can be compared as a whole to tell whether the tables changed.
QList<float> availableValues()
{
    QList<float> values;
    for (int row : transferableRows(0))
        values << recordOf(row).values[0];
    return values;
}
} // namespace

class TestFileDrive : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Resets the project information window state before every test function and data row, so that
    // nothing set by one case carries into the next.
    void init() { projectInfoWindowState() = ProjectInfoWindowState{}; }

    // Runs the backup download twice: once with the drive already on line, and once off line,
    // where the command first has to open communication setup.
    void backupWrittenToTheDrive_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("on line") << true;
        QTest::newRow("goes on line for it") << false;
    }
    void backupWrittenToTheDrive()
    {
        QFETCH(bool, online);
        TestEnvironment env;
        // The simulator holds one drive at address 1, built with the same 5 and 17 that the other
        // tests pass to selectProgramModel.
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        if (online)
            QVERIFY(sim.goOnline());
        const QString name = copyFixture(env, QStringLiteral("backup.QZB"));
        RecordedWindows w;
        // This hook runs only when the command finds the link off line; it brings the simulator on
        // line so the download can go ahead, and communicationSetups below counts whether it ran.
        w.onCommunicationSetup = [&sim] { QVERIFY(sim.goOnline()); };
        ScriptedFileChooser chooser;
        chooser.answer(name);
        ScriptedPrompter prompts;
        // The download question comes first and the overwrite confirmation second; both are
        // answered Yes, so the settings reach the drive.
        prompts.expect(kDownloadBackup, Yes);
        prompts.expect(kOverwrite, Yes);
        QVERIFY(OpenBackupCommand(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(w.communicationSetups, online ? 0 : 1);
        // F01 and F07 hold raw register values that come from the backup fixture, and the loop
        // then checks every transferable parameter against its encoded program value.
        QCOMPARE(sim.network.registerValue(1, reg(QStringLiteral("F01"))), 210);
        QCOMPARE(sim.network.registerValue(1, reg(QStringLiteral("F07"))), 4850);
        // Every available parameter went to the drive.
        for (int row : transferableRows(0))
            QCOMPARE(sim.network.registerValue(1, recordOf(row).serialAddress), int(EncodeParameterValue(row, 0)));
        QStringList log{QStringLiteral("Open File: ") + name,
                        QStringLiteral("Transmitted Parameters to QZ, address: 1"),
                        QStringLiteral("Write settings to drive, address: 1")};
        // "Communication ONLINE" comes first when the drive was on line before the command, and
        // after "Open File" when the command went on line itself through communication setup.
        log.insert(online ? 0 : 1, QStringLiteral("Communication ONLINE"));
        QCOMPARE(logTexts(), log);
    }

    void compareDriveWithFile_data()
    {
        QTest::addColumn<bool>("network");
        QTest::newRow("single drive") << false;
        QTest::newRow("network node 3") << true;
    }
    void compareDriveWithFile()
    {
        QFETCH(bool, network);
        TestEnvironment env;
        // As a network node, the drive sits at address 3, so the address that is logged and stored
        // in NodeAddress has to come from the picked node and not from the default of 1.
        const int address = network ? 3 : 1;
        SimDrives sim({SimDrives::drive(address, 5, 17)});
        QVERIFY(sim.goOnline());
        AppState &st = appState();
        if (network) {
            st.ConnectionKind = Connection::Network;
            st.NetworkScanned = true;
        } else {
            st.NodeAddress = 1;
        }
        // Raw 333 makes the drive differ from the file: it reads back below as driveValue 33.3,
        // while the file sets F01 to 12.5.
        QVERIFY(WriteDriveRegister(address, reg(QStringLiteral("F01")), 333));
        const QString name = copyFixture(env, QStringLiteral("valid.QZT"));
        RecordedWindows w;
        // The node that the node selection window answers with when the connection is a network.
        w.pickedNode = address;
        ScriptedFileChooser chooser;
        chooser.answer(name);
        ScriptedPrompter prompts;
        QVERIFY(CompareToFileCommand(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(int(st.NodeAddress), address);
        // Exactly one overview window opens, and it lists the differences.
        QCOMPARE(w.overviews, QList<int>{int(OverviewContent::Differences)});
        // Program memory holds the file, drive memory what the drive has.
        QCOMPARE(recordOf(rowOf(QStringLiteral("F01"))).values[0], 12.5f);
        QCOMPARE(recordOf(rowOf(QStringLiteral("F01"))).driveValue, 33.3f);
        // Comparing does not make the file current; it only puts the file first in the history.
        QVERIFY(st.CurrentFileName.isEmpty());
        QCOMPARE(st.FileHistory[0], name);
        QCOMPARE(logTexts(), (QStringList{QStringLiteral("Communication ONLINE"), QStringLiteral("Open File: ") + name,
                                          QStringLiteral("Compare settings to drive, address: %1").arg(address)}));
    }

    void backupAfterConnectReadsBack()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 9, 19)});
        QVERIFY(sim.goOnline());
        // The program tables are switched to model 9, flash 19 to match the simulated drive, and
        // the backup header read back below has to carry the same pair.
        QVERIFY(selectProgramModel(9, 19));
        QVERIFY(WriteDriveRegister(1, reg(QStringLiteral("F01")), 123));
        QVERIFY(WriteDriveRegister(1, reg(QStringLiteral("F07")), 4321));
        MainWindowHooks hooks;
        // BackupAfterConnect saves through this hook. The chosen name has no extension, yet the
        // file read back is BACKUP.QZB, so the extension is added when the file is written.
        hooks.writeBackupFile = [](const QString &name) { return WriteParameterFile(name); };
        ScriptedFileChooser chooser;
        chooser.answer(env.path(QStringLiteral("BACKUP")));
        ScriptedPrompter prompts;
        prompts.expect(kProjectQuestion, No);
        QVERIFY(BackupAfterConnect(hooks));
        VERIFY_PROMPTS_DONE(prompts);
        // A snapshot taken after the backup; it holds the drive's values, as F01 (raw 123 gives
        // 12.3) and F07 (raw 4321 gives 43.21) confirm below.
        const QList<float> fromDrive = availableValues();

        // After the reset the values must differ from the snapshot; otherwise matching them again
        // after the read would prove nothing.
        ResetTables(false);
        QVERIFY(availableValues() != fromDrive);
        ParameterFileHeader header;
        // The values match the snapshot only after AdoptDriveValues runs below; reading the file
        // alone does not make them equal.
        QVERIFY(ReadParameterFile(env.path(QStringLiteral("BACKUP.QZB")), true, &header));
        QCOMPARE(header.modelCode, 9);
        QCOMPARE(header.flashNumber, 19);
        AdoptDriveValues();
        QCOMPARE(availableValues(), fromDrive);
        QCOMPARE(recordOf(rowOf(QStringLiteral("F01"))).values[0], 12.3f);
        QCOMPARE(recordOf(rowOf(QStringLiteral("F07"))).values[0], 43.21f);
    }

    void restoredDefaultsSentToTheDrive_data()
    {
        // Yes sends the restored defaults and brings the extra overwrite confirmation; No leaves
        // the drive as it was.
        QTest::addColumn<int>("download");
        QTest::newRow("sent") << int(Yes);
        QTest::newRow("kept in the program") << int(No);
    }
    void restoredDefaultsSentToTheDrive()
    {
        QFETCH(int, download);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        // The drive and the program both hold F01 as 12.3 (raw 123), so the register check at the
        // end can tell whether the defaults were sent.
        QVERIFY(WriteDriveRegister(1, reg(QStringLiteral("F01")), 123));
        recordOf(rowOf(QStringLiteral("F01"))).values[0] = 12.3f;
        RecordedWindows w;
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Restore program parameters to factory default values, are you sure?"), Yes);
        // A confirmation prompt with Yes and No buttons, answered with the data row's choice.
        prompts.expect(QStringLiteral("Would you like to download default parameters to the drive?"),
                       PromptButton(download), PromptKind::Confirmation, Yes | No);
        if (download == Yes)
            prompts.expect(kOverwrite, Yes);
        RestoreDefaultsCommand(w.hooks);
        VERIFY_PROMPTS_DONE(prompts);
        const ParameterRecord &f01 = recordOf(rowOf(QStringLiteral("F01")));
        QCOMPARE(f01.values[0], f01.defaultValue);
        // With Yes, the register holds the encoded default; with No, it still holds raw 123.
        QCOMPARE(sim.network.registerValue(1, f01.serialAddress),
                 download == Yes ? int(EncodeParameterValue(rowOf(QStringLiteral("F01")), 0)) : 123);
    }

    // New project, saved, reopened from the history, a backup loaded and
    // written to the drive, then the drive compared with a file.
    void session()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        FakeProjectInfoWindow info;
        // Each time the project information window is shown, it accepts with these entries.
        info.accept = true;
        info.projectName = QStringLiteral("Conveyor 2");
        info.userName = QStringLiteral("Commissioning");
        // What the user types into the memo each time the window shows.
        info.onShow = [&info] { info.memo = QStringList{QStringLiteral("Belt drive, hall B")}; };
        RecordedWindows w;
        // This stands in for the model selection that New opens; it counts each call and picks
        // model 5, flash 17 so that the program matches the simulated drive.
        w.hooks.drive.showDriveSelection = [&w] {
            ++w.driveSelections;
            QVERIFY(selectProgramModel(5, 17));
        };

        // New: the project information, then the model.
        {
            ScriptedPrompter prompts;
            NewCommand(w.hooks);
            VERIFY_PROMPTS_DONE(prompts);
        }
        // The project window was shown once, in editable mode, before the model was chosen.
        QCOMPARE(info.shownViewOnly, QList<bool>{false});
        QCOMPARE(w.driveSelections, 1);
        QCOMPARE(projectInfo().ProjectName, QStringLiteral("Conveyor 2"));
        // The values right after New, used later to check that reopening brings them back.
        const QList<float> defaults = availableValues();

        // Save: the dialog offers the project name.
        const QString saved = env.path(QStringLiteral("Conveyor 2.QZT"));
        {
            ScriptedFileChooser chooser;
            // The name is given without an extension; the file is saved as the .QZT path above,
            // and the dialog first offered the project name.
            chooser.answer(env.path(QStringLiteral("Conveyor 2")));
            ScriptedPrompter prompts;
            prompts.expect(kProjectQuestion, Yes);
            QVERIFY(SaveCommand(w.hooks));
            VERIFY_PROMPTS_DONE(prompts);
            QCOMPARE(chooser.requests[0].initialName, QStringLiteral("Conveyor 2"));
        }
        QCOMPARE(appState().CurrentFileName, saved);
        QCOMPARE(RefreshFileHistory()[0], saved);

        // Other settings, then back to the saved project from the history.
        recordOf(rowOf(QStringLiteral("F01"))).values[0] = 99;
        // Both F01 and the project information are changed here, so the reopen has to restore both
        // from the saved file.
        projectInfo().clear();
        {
            ScriptedPrompter prompts;
            // Entry 0 of the history is the project that was just saved.
            QVERIFY(ReopenCommand(0, w.hooks));
            VERIFY_PROMPTS_DONE(prompts);
        }
        QCOMPARE(availableValues(), defaults);
        QCOMPARE(projectInfo().ProjectName, QStringLiteral("Conveyor 2"));
        QCOMPARE(projectInfo().Info[0], QStringLiteral("Belt drive, hall B"));
        QCOMPARE(w.captions.last(), QStringLiteral("QZ Link Software: Conveyor 2.QZT"));

        // A backup, written to the drive after going on line.
        QVERIFY(sim.goOnline());
        const QString backup = copyFixture(env, QStringLiteral("backup.QZB"));
        {
            ScriptedFileChooser chooser;
            chooser.answer(backup);
            ScriptedPrompter prompts;
            prompts.expect(kDownloadBackup, Yes);
            prompts.expect(kOverwrite, Yes);
            QVERIFY(OpenBackupCommand(w.hooks));
            VERIFY_PROMPTS_DONE(prompts);
        }
        // Opening a backup leaves no current file, even though a project was open before.
        QVERIFY(appState().CurrentFileName.isEmpty());
        QCOMPARE(sim.network.registerValue(1, reg(QStringLiteral("F01"))), 210);

        // The drive against the saved project.
        {
            ScriptedFileChooser chooser;
            chooser.answer(saved);
            ScriptedPrompter prompts;
            QVERIFY(CompareToFileCommand(w.hooks));
            VERIFY_PROMPTS_DONE(prompts);
        }
        QCOMPARE(w.overviews.last(), int(OverviewContent::Differences));
        // The drive value 21.0 comes from the backup's raw 210; program memory holds the saved
        // project, which kept F01 at its default.
        QCOMPARE(recordOf(rowOf(QStringLiteral("F01"))).driveValue, 21.0f);
        QCOMPARE(recordOf(rowOf(QStringLiteral("F01"))).values[0], recordOf(rowOf(QStringLiteral("F01"))).defaultValue);

        // The whole log, in order. "Communication ONLINE" appears where sim.goOnline was called,
        // between the reopen and the backup.
        QCOMPARE(
            logTexts(),
            (QStringList{QStringLiteral("Save File: ") + saved, QStringLiteral("Open File: ") + saved,
                         QStringLiteral("Communication ONLINE"), QStringLiteral("Open File: ") + backup,
                         QStringLiteral("Transmitted Parameters to QZ, address: 1"),
                         QStringLiteral("Write settings to drive, address: 1"), QStringLiteral("Open File: ") + saved,
                         QStringLiteral("Compare settings to drive, address: 1")}));
        // Of the four slots, only the first is filled, with the saved project, even though it was
        // saved, reopened and compared; the backup opened in between does not appear.
        const std::array<QString, 4> history = RefreshFileHistory();
        QCOMPARE(history[0], saved);
        QVERIFY(history[1].isEmpty());
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestFileDrive)
#include "tst_filedrive.moc"
