// Identifying simulated drives: firmware and model entries, unknown
// firmware and its special software file, standard software, silent drives.

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "TransferTestSupport.h"
#include "base/ProgramOptions.h"
#include "params/FlashDefinition.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Qt Test cases that run the drive scan, scandriveprocedure, against one simulated drive and check
// what it records: the firmware and model it read, the model and flash positions it picked, and
// the program's own selection, which must stay at DriveTypeCode 5, FlashIndex 1 and FlashNumber
// 17. Each test builds a fresh TestEnvironment, brings SimDrives on line, sets the start selection
// and then arms a ScriptedPrompter with every question it expects, in order; VERIFY_PROMPTS_DONE
// checks that all of them were asked. Window mode (0) writes the shown positions of
// driveSelection(), command mode (1) the scan positions. The unknown-firmware cases also check the
// flash table and the .QZF file written in the environment folder.
const QString kCreateQuestion = QStringLiteral("Firmware Version not supported by program!, Create file?");
const QString kNotice = QStringLiteral("\rNOTICE : Program only supports standard parameter settings of the special "
                                       "software file!\rContact us for a customized file.");

// Gives the whole file, or an empty array when the file cannot be opened, so a before/after
// comparison also holds for a file that is absent.
QByteArray fileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program's own selection before a scan: model 5, flash entry 1.
void selectStartModel()
{
    // The arguments are the model and the flash number; the tests then expect FlashIndex 1 and
    // FlashNumber 17 from them. A failing QVERIFY only returns from this helper, so the calling
    // test carries on after marking the failure.
    QVERIFY(selectProgramModel(5, 17));
}
} // namespace

class TestDriveSelection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a scan mode, the simulated drive's model code and firmware, and the model and
    // flash positions the scan must pick for them. For example, model 9 with firmware 20 must land
    // on model position 9 and flash position 4.
    void scanFindsEntries_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("firmware");
        QTest::addColumn<int>("modelPosition");
        QTest::addColumn<int>("flashPosition");
        QTest::newRow("command, same as program") << 1 << 5 << 17 << 5 << 1;
        QTest::newRow("command, other drive") << 1 << 9 << 20 << 9 << 4;
        // In window mode a drive with model 0 and firmware 18 must land on flash position 2.
        QTest::newRow("window, other drive") << 0 << 0 << 18 << 0 << 2;
    }
    void scanFindsEntries()
    {
        QFETCH(int, mode);
        QFETCH(int, model);
        QFETCH(int, firmware);
        QFETCH(int, modelPosition);
        QFETCH(int, flashPosition);
        TestEnvironment env;
        // The simulated drive is made from the row's model code and firmware.
        SimDrives sim({SimDrives::drive(1, model, firmware)});
        QVERIFY(sim.goOnline());
        selectStartModel();
        // No answers are armed, so any question from the scan is unexpected and fails
        // VERIFY_PROMPTS_DONE.
        ScriptedPrompter prompts;
        QVERIFY(scandriveprocedure(mode));
        VERIFY_PROMPTS_DONE(prompts);
        const AppState &st = appState();
        QCOMPARE(st.DriveFirmwareRead, firmware);
        QCOMPARE(st.DriveTypeRead, model);
        // The control mode read back is 0 for every row.
        QCOMPARE(st.DriveControlModeRead, 0);
        const DriveSelectionState &sel = driveSelection();
        // Only the position pair of the mode that ran is checked; the other pair is not looked at.
        if (mode == 0) {
            QCOMPARE(sel.shownModel, modelPosition);
            QCOMPARE(sel.shownFlash, flashPosition);
        } else {
            QCOMPARE(sel.scanModel, modelPosition);
            QCOMPARE(sel.scanFlash, flashPosition);
        }
        // Identifying changes nothing of the program's selection.
        QCOMPARE(st.DriveTypeCode, 5);
        // FlashIndex is the position in the flash table, and FlashNumber is the firmware that this
        // entry stands for.
        QCOMPARE(st.FlashIndex, 1);
        QCOMPARE(int(st.FlashNumber), 17);
    }

    // Both rows run with StandardSoftware on. Firmware 19 has a flash entry and firmware 21 has
    // none, yet neither row may ask a question or write a file.
    void standardSoftwareAlwaysEntryZero_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("firmware");
        QTest::newRow("known firmware") << 1 << 19;
        QTest::newRow("firmware without entry needs no file") << 0 << 21;
    }
    void standardSoftwareAlwaysEntryZero()
    {
        QFETCH(int, mode);
        QFETCH(int, firmware);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 9, firmware)});
        QVERIFY(sim.goOnline());
        selectStartModel();
        // With standard software on, the scan must report firmware 0 and flash entry 0, while
        // firmwareFromDrive still keeps the real firmware.
        appState().StandardSoftware = true;
        ScriptedPrompter prompts;
        QVERIFY(scandriveprocedure(mode));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(appState().DriveFirmwareRead, 0);
        QCOMPARE(mode == 0 ? driveSelection().shownFlash : driveSelection().scanFlash, 0);
        QCOMPARE(driveSelection().firmwareFromDrive, firmware);
        // This is the file the unknown-firmware path writes for firmware 21; here it must not
        // appear.
        QVERIFY(!QFile::exists(env.path(QStringLiteral("0021.QZF"))));
    }

    // The window and the command word the "created" notice differently, and both append kNotice.
    void unknownFirmwareCreatesFile_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("notice");
        QTest::newRow("window") << 0 << QString(QStringLiteral("Flash file created!") + kNotice);
        QTest::newRow("command") << 1 << QString(QStringLiteral("File created!") + kNotice);
    }
    void unknownFirmwareCreatesFile()
    {
        QFETCH(int, mode);
        QFETCH(QString, notice);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 8, 21)});
        QVERIFY(sim.goOnline());
        selectStartModel();
        // FlashCount before the scan. The new entry must land at FlashTable[count] with its index
        // field set to count + 1; for example, with 5 entries it sits in slot 5 with index 6.
        const int count = parameterDatabase().FlashCount;
        ScriptedPrompter prompts;
        // Yes to the create question; the prompter also checks that it is a Warning offering Yes
        // and No.
        prompts.expect(kCreateQuestion, Yes, PromptKind::Warning, Yes | No);
        prompts.expect(notice, Ok, PromptKind::Warning, Ok);
        QVERIFY(scandriveprocedure(mode));
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(QFile::exists(env.path(QStringLiteral("0021.QZF"))));
        QCOMPARE(parameterDatabase().FlashCount, count + 1);
        const FlashEntry &entry = parameterDatabase().FlashTable[std::size_t(count)];
        QCOMPARE(entry.name, QStringLiteral("002.1 Software"));
        QCOMPARE(int(entry.flashNumber), 21);
        QCOMPARE(int(entry.index), count + 1);
        // The list of entry names shown to the user gains the new entry at its end.
        QCOMPARE(FlashEntryNames().last(), QStringLiteral("002.1 Software"));
        const DriveSelectionState &sel = driveSelection();
        QCOMPARE(mode == 0 ? sel.shownFlash : sel.scanFlash, count);
        QCOMPARE(mode == 0 ? sel.shownModel : sel.scanModel, 8);
        // The program's selection is still entry 1, because the scan alone never switches it.
        QCOMPARE(appState().FlashIndex, 1);

        // The hand-over makes it the selection and loads the new file.
        if (mode == 1) {
            // The hand-over copies the scan positions into the program selection, so FlashIndex
            // becomes count, FlashNumber 21 and DriveTypeCode 8, with no further questions.
            Transfer_ScanData_to_Table();
            VERIFY_PROMPTS_DONE(prompts);
            QCOMPARE(appState().FlashIndex, count);
            QCOMPARE(int(appState().FlashNumber), 21);
            QCOMPARE(appState().DriveTypeCode, 8);
        }
    }

    // Answering No means no file and no new entry, and the scan reports failure.
    void unknownFirmwareDeclined()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 8, 21)});
        QVERIFY(sim.goOnline());
        selectStartModel();
        const int count = parameterDatabase().FlashCount;
        ScriptedPrompter prompts;
        prompts.expect(kCreateQuestion, No);
        QVERIFY(!scandriveprocedure(ScanMode::Command));
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(!QFile::exists(env.path(QStringLiteral("0021.QZF"))));
        QCOMPARE(parameterDatabase().FlashCount, count);
    }

    // There are two ways to fail: a program folder that does not exist, which makes the write fail
    // and asks FILE ERROR first, or a flash table at kFlashCapacity, which gives only the final
    // message.
    void unknownFirmwareFileCannotBeWritten_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("tableFull");
        QTest::addColumn<QString>("message");
        QTest::newRow("window") << 0 << false << "Unable to make file!";
        QTest::newRow("command") << 1 << false << "Unable to make flash file!";
        QTest::newRow("flash table full") << 1 << true << "Unable to make flash file!";
    }
    void unknownFirmwareFileCannotBeWritten()
    {
        QFETCH(int, mode);
        QFETCH(bool, tableFull);
        QFETCH(QString, message);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 8, 21)});
        QVERIFY(sim.goOnline());
        selectStartModel();
        if (tableFull) {
            // Fills the table up to capacity with placeholder entries of number 99, so no slot is
            // left for the new firmware.
            while (parameterDatabase().FlashCount < kFlashCapacity)
                QVERIFY(AddFlashEntry(parameterDatabase().FlashCount + 1, 99, QStringLiteral("x")));
        } else {
            // Points the program folder at a path that does not exist, so writing 0021.QZF fails.
            appState().ProgramFolder = env.path(QStringLiteral("no/such/folder"));
        }
        const int count = parameterDatabase().FlashCount;
        // shownFlash is preset to 1; after the failure, the selected flash position in either mode
        // must read 1.
        driveSelection().shownFlash = 1;
        ScriptedPrompter prompts;
        prompts.expect(kCreateQuestion, Yes);
        if (!tableFull)
            prompts.expect(QStringLiteral("FILE ERROR!"), Ok);
        prompts.expect(message, Ok, PromptKind::Warning, Ok);
        // The model is still found.
        QVERIFY(scandriveprocedure(mode));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(parameterDatabase().FlashCount, count);
        QVERIFY(!QFile::exists(env.path(QStringLiteral("0021.QZF"))));
        const DriveSelectionState &sel = driveSelection();
        // The flash position is untouched by the failed creation, while the model position still
        // follows the drive.
        QCOMPARE(mode == 0 ? sel.shownFlash : sel.scanFlash, 1);
        QCOMPARE(mode == 0 ? sel.shownModel : sel.scanModel, 8);

        // Adopting the drive then refuses its firmware.
        prompts.expect(QStringLiteral("Firmware Version NOT SUPPORTED by PROGRAM!"), Ok);
        // Adopting the scanned drive with an unsupported firmware is refused, and the program
        // keeps model code 5.
        QVERIFY(!AdoptDriveModel(true));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(appState().DriveTypeCode, 5);
    }

    // A definition someone put in the program folder is not replaced by the
    // minimal special software file.
    void existingDefinitionFileIsKept()
    {
        TestEnvironment env;
        const QString name = env.path(QStringLiteral("0021.QZF"));
        // The fixture definition is put in place before the scan, so the create path finds a file
        // already under that name.
        QVERIFY(QFile::copy(fixturePath(QStringLiteral("flash/0021.QZF")), name));
        const QByteArray before = fileBytes(name);
        SimDrives sim({SimDrives::drive(1, 8, 21)});
        QVERIFY(sim.goOnline());
        selectStartModel();
        const int count = parameterDatabase().FlashCount;
        ScriptedPrompter prompts;
        prompts.expect(kCreateQuestion, Yes);
        QVERIFY(scandriveprocedure(ScanMode::Command));
        VERIFY_PROMPTS_DONE(prompts);
        // The file keeps its bytes, yet the entry is still added and selected at position count.
        QCOMPARE(fileBytes(name), before);
        QCOMPARE(parameterDatabase().FlashCount, count + 1);
        QCOMPARE(driveSelection().scanFlash, count);
    }

    void silentDriveLeavesStateUnchanged()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 8, 19)});
        QVERIFY(sim.goOnline());
        selectStartModel();
        // The scan now talks to node 9, where the simulated drive does not answer.
        appState().NodeAddress = 9;
        driveSelection().scanModel = 3;
        driveSelection().scanFlash = 2;
        ScriptedPrompter prompts;
        // Abort ends the Retry/Abort loop on the first missing reply.
        prompts.expect(QStringLiteral("No response received."), Abort, PromptKind::Error, Retry | Abort);
        QVERIFY(!scandriveprocedure(ScanMode::Command));
        VERIFY_PROMPTS_DONE(prompts);
        const AppState &st = appState();
        // Both read values are reset to -1 when no reply comes, but the preset scan positions 3
        // and 2 stay as they were.
        QCOMPARE(st.DriveFirmwareRead, -1);
        QCOMPARE(st.DriveTypeRead, -1);
        QCOMPARE(driveSelection().scanModel, 3);
        QCOMPARE(driveSelection().scanFlash, 2);
        QCOMPARE(st.DriveTypeCode, 5);
        QCOMPARE(st.FlashIndex, 1);
        // Busy is cleared again after the failed scan.
        QVERIFY(!st.Busy);
    }

    void unsupportedModel()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 0, 17)});
        QVERIFY(sim.goOnline());
        selectStartModel();
        // No entry carries the drive's code any more.
        parameterDatabase().DriveModelTable[0].modelCode = 99;
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("DRIVE MODEL NOT SUPPORTED by PROGRAM!"), Ok, PromptKind::Warning, Ok);
        QVERIFY(!scandriveprocedure(ScanMode::Command));
        VERIFY_PROMPTS_DONE(prompts);
    }
};

// QTEST_GUILESS_MAIN is enough because these cases create no widgets.
QTEST_GUILESS_MAIN(TestDriveSelection)
#include "tst_driveselection.moc"
