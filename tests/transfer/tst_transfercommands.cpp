// The main window's drive commands against simulated drives, with the
// windows they open recorded through the hooks.

#include "LogTexts.h"
#include "ScriptedFileChooser.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "TransferTestSupport.h"
#include "app/commands/MainCommands.h"
#include "app/commands/TransferCommands.h"
#include "base/EventLog.h"
#include "base/ProgramOptions.h"
#include "comm/NetworkScan.h"

#include <QFile>
#include <QTest>

namespace {
// The commands are numbered so that data rows can carry them as int and run can dispatch them.
enum Command { Read, Write, Compare, OverviewDrive, Initialize };

// Calls the command function for c and passes on its result. The final return is reached only for
// a value outside the enum.
bool run(Command c, const MainWindowHooks &h)
{
    switch (c) {
    case Read:
        return ReadAllParametersCommand(h);
    case Write:
        return WriteAllParametersCommand(h);
    case Compare:
        return CompareDriveToMemoryCommand(h);
    case OverviewDrive:
        return OverviewDriveCommand(h);
    case Initialize:
        return InitializeDriveCommand(h);
    }
    return false;
}

// Stands in for the main window: records which windows the commands open.
struct Windows
{
    // Each hook either counts the window it stands for or answers from a public field, so a test
    // sets those fields before it runs a command.
    Windows()
    {
        hooks.scanNetwork = [this] { ++networkScans; };
        hooks.pickNode = [this] { return pickedNode; };
        hooks.openCommunicationSetup = [this] {
            ++communicationSetups;
            if (onCommunicationSetup)
                onCommunicationSetup();
        };
        // The real begin, accept and cancel steps of the drive selection are run, so the
        // selection's effect on the program state happens as it would with the window.
        // acceptDriveSelection picks accept or cancel.
        hooks.showDriveSelection = [this] {
            ++driveSelections;
            BeginDriveSelection();
            if (acceptDriveSelection)
                AcceptDriveSelection();
            else
                CancelDriveSelection();
        };
        // The returned class is the choice made in the initialise window: 0 for 50 Hz, 1 for 60 Hz
        // and -1 for cancel, as the initialiseDrive rows show.
        hooks.showInitialiseDrive = [this] {
            ++initialiseWindows;
            return initialiseClass;
        };
        hooks.showOverview = [this](OverviewContent kind) { overviews << int(kind); };
        hooks.offerBackup = [this] {
            ++backupOffers;
            return wantBackup;
        };
        // The mode-0 value of F01 is captured at the moment of saving. Tests can then check that
        // the backup holds the drive's value rather than a default.
        hooks.writeBackupFile = [this](const QString &name) {
            backupFiles << name;
            backupValue = recordOf(rowOf(QStringLiteral("F01"))).values[0];
            return true;
        };
        hooks.refreshStatusPanels = [this] { ++refreshes; };
    }
    // Sums the hooks that open a window or scan. Node picking, backup writing and status refreshes
    // are left out, so 0 means the command opened nothing.
    int opened() const
    {
        return networkScans + communicationSetups + driveSelections + initialiseWindows + int(overviews.size())
               + backupOffers;
    }

    MainWindowHooks hooks;
    int networkScans = 0;
    int pickedNode = -1;
    int communicationSetups = 0;
    std::function<void()> onCommunicationSetup;
    int driveSelections = 0;
    bool acceptDriveSelection = false;
    int initialiseWindows = 0;
    int initialiseClass = -1;
    QList<int> overviews;
    int backupOffers = 0;
    bool wantBackup = false;
    QStringList backupFiles;
    float backupValue = 0;
    int refreshes = 0;
};

// Snapshots one control mode's column for every record, in table order, for before-and-after
// comparisons.
QList<float> programValues(int mode = 0)
{
    QList<float> values;
    for (const ParameterRecord &r : parameterDatabase().ParameterTable)
        values << r.values[std::size_t(mode)];
    return values;
}

// Gives the drive register address of the record with this code.
int reg(const QString &code)
{
    return recordOf(rowOf(code)).serialAddress;
}

// The prompt texts are compared exactly, \r separators and trailing blanks included.
const QString kOverwrite = QStringLiteral("Overwrite drive settings!");
const QString kKvaWrite = QStringLiteral("Drive KVA Type does not match Drive KVA Type Selected in this program!\r"
                                         "Transmit KVA independent parameters only? \r\r");
const QString kSizeWrite = QStringLiteral("Please take into account that some parameters are drive size dependent "
                                          "(e.g. motor settings).\rOnce the drive has been programmed, download and "
                                          "save the settings to disk.\r\rContinue?");
const QString kStandardRefused = QStringLiteral("Firmware Version does not match Firmware Version selected in this "
                                                "Program! Not possible to write settings to the drive");
} // namespace

class TestTransferCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void offline_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("text");
        QTest::newRow("read") << int(Read)
                              << "You are currently OFFLINE, please go ONLINE to read all parameters from the drive.";
        QTest::newRow("write") << int(Write)
                               << "You are currently OFFLINE, please go ONLINE to write the parameters to the drive.";
        QTest::newRow("compare") << int(Compare)
                                 << "You are currently OFFLINE, please go ONLINE to compare drive "
                                    "parameters.";
    }
    void offline()
    {
        QFETCH(int, command);
        QFETCH(QString, text);
        TestEnvironment env;
        // The simulated drive exists but is never taken online.
        SimDrives sim({SimDrives::drive(1)});
        Windows w;
        ScriptedPrompter prompts;
        prompts.expect(text, Ok, PromptKind::Information, Ok);
        // While offline, read, write and compare each show only the information text and return
        // false. Nothing is opened and the drive sees no request.
        QVERIFY(!run(Command(command), w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(w.opened(), 0);
        QCOMPARE(sim.requestsSeen(), quint64(0));
    }

    void offlineOffersToGoOnline_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("again");
        QTest::newRow("overview, declined") << int(OverviewDrive) << false << QString();
        QTest::newRow("overview, went online")
            << int(OverviewDrive) << true << "Please select option again to view/print parameter list.";
        QTest::newRow("initialise, declined") << int(Initialize) << false << QString();
        QTest::newRow("initialise, went online") << int(Initialize) << true << QString();
    }
    // Overview and initialise ask whether to go online instead. Yes opens communication setup,
    // whose hook takes the drive online. The command still returns false: overview asks for the
    // option to be selected again, while initialise says nothing more.
    void offlineOffersToGoOnline()
    {
        QFETCH(int, command);
        QFETCH(bool, yes);
        QFETCH(QString, again);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1)});
        Windows w;
        w.onCommunicationSetup = [&sim] { QVERIFY(sim.goOnline()); };
        ScriptedPrompter prompts;
        prompts.expect(QString::fromLatin1(kOfflineGoOnlineQuestion), yes ? Yes : No, PromptKind::Confirmation,
                       Yes | No);
        if (!again.isEmpty())
            prompts.expect(again, Ok, PromptKind::Information);
        QVERIFY(!run(Command(command), w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(w.communicationSetups, yes ? 1 : 0);
        QCOMPARE(w.opened(), w.communicationSetups);
        // Even after going online nothing is requested, because the command ends after the setup.
        QCOMPARE(sim.requestsSeen(), quint64(0));
    }

    void busyKeepsCommandsOut_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("read") << int(Read);
        QTest::newRow("write") << int(Write);
        QTest::newRow("compare") << int(Compare);
        QTest::newRow("overview") << int(OverviewDrive);
        QTest::newRow("initialise") << int(Initialize);
    }
    // With Busy set, every command and NetworkGoParameters return false without prompts, windows
    // or drive requests. Busy stays set, so a refused command does not clear a flag it did not
    // set.
    void busyKeepsCommandsOut()
    {
        QFETCH(int, command);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1)});
        QVERIFY(sim.goOnline());
        Windows w;
        appState().Busy = true;
        ScriptedPrompter prompts;
        const quint64 before = sim.requestsSeen();
        QVERIFY(!run(Command(command), w.hooks));
        QVERIFY(!NetworkGoParameters(1, w.hooks));
        QCOMPARE(w.opened(), 0);
        QCOMPARE(sim.requestsSeen(), before);
        QVERIFY(appState().Busy);
    }

    void readAll_data()
    {
        QTest::addColumn<int>("driveModel");
        QTest::addColumn<int>("driveFirmware");
        QTest::addColumn<bool>("overviewOption");
        QTest::newRow("same model") << 5 << 17 << true;
        QTest::newRow("same model, no overview") << 5 << 17 << false;
        QTest::newRow("other model is adopted") << 9 << 19 << true;
    }
    // A read adopts the drive's model and firmware, stores the decoded drive values in mode 0,
    // marks the program as modified, and shows the program memory overview only when option L7 is
    // on.
    void readAll()
    {
        QFETCH(int, driveModel);
        QFETCH(int, driveFirmware);
        QFETCH(bool, overviewOption);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, driveModel, driveFirmware)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        setOption(Option::OverviewAfterRead /* L7 */, overviewOption);
        // F01 is stored in tenths: register value 123 is read back as 12.3.
        QVERIFY(WriteDriveRegister(1, reg(QStringLiteral("F01")), 123));
        Windows w;
        ScriptedPrompter prompts;
        QVERIFY(ReadAllParametersCommand(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        const AppState &st = appState();
        QCOMPARE(st.DriveTypeCode, driveModel);
        QCOMPARE(int(st.FlashNumber), driveFirmware);
        // The flash index is derived again from the adopted firmware number.
        QCOMPARE(st.FlashIndex, LastFlashPosition(driveFirmware));
        QVERIFY(st.Modified);
        // Each transferable mode-0 row must hold exactly the decoded value of its register.
        for (int row : transferableRows(0))
            QCOMPARE(recordOf(row).values[0],
                     FromRegister(recordOf(row), quint16(sim.network.registerValue(1, recordOf(row).serialAddress))));
        QCOMPARE(recordOf(rowOf(QStringLiteral("F01"))).values[0], 12.3f);
        QVERIFY(logTexts().contains(QStringLiteral("Read settings from drive, address: 1")));
        QCOMPARE(w.overviews, overviewOption ? QList<int>{int(OverviewContent::ProgramMemory)} : QList<int>{});
        QVERIFY(w.refreshes >= 1);
        QVERIFY(!st.Busy);
    }

    // The selection of the read follows control mode 0; the values go to
    // the control mode the program uses.
    void readAllReadsModeZeroAdoptsSelectedMode()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        appState().ControlMode = 1;
        const int f01 = rowOf(QStringLiteral("F01"));
        const int f02 = rowOf(QStringLiteral("F02"));
        const int f07 = rowOf(QStringLiteral("F07"));
        // F01 is enabled only in mode 0. F07 is enabled in modes 1 to 3 but not in mode 0.
        recordOf(f01).modeEnabled = {1, 0, 0, 0};
        recordOf(f07).modeEnabled = {0, 1, 1, 1};
        QVERIFY(WriteDriveRegister(1, reg(QStringLiteral("F01")), 111));
        QVERIFY(WriteDriveRegister(1, reg(QStringLiteral("F02")), 77));
        QVERIFY(WriteDriveRegister(1, reg(QStringLiteral("F07")), 4000));
        const QList<float> mode0 = programValues(0);
        const float f01Mode1 = recordOf(f01).values[1];
        const float f07Mode1 = recordOf(f07).values[1];
        Windows w;
        ScriptedPrompter prompts;
        QVERIFY(ReadAllParametersCommand(w.hooks));
        // The program uses mode 1, so F02's register value 77 lands as 7.7 in the mode-1 column.
        QCOMPARE(recordOf(f02).values[1], 7.7f);
        // driveValue records what was read even when no program column takes it.
        QCOMPARE(recordOf(f01).driveValue, 11.1f);
        QCOMPARE(recordOf(f01).values[1], f01Mode1); // not enabled in mode 1
        QCOMPARE(recordOf(f07).values[1], f07Mode1); // not read: absent in mode 0
        // The mode-0 column is not touched when the program uses another mode.
        QCOMPARE(programValues(0), mode0);
    }

    // Firmware 21 is refused. Answering No to the create-file question ends the read after the two
    // identification requests, with program values, log and overviews unchanged.
    void readAllRefusedFirmware()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 21)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        const QList<float> before = programValues();
        Windows w;
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Firmware Version not supported by program!, Create file?"), No);
        QVERIFY(!ReadAllParametersCommand(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(sim.requestsSeen(), quint64(2)); // the identification only
        QCOMPARE(programValues(), before);
        QVERIFY(!logTexts().contains(QStringLiteral("Read settings from drive, address: 1")));
        QCOMPARE(w.overviews.size(), 0);
    }

    void driveFallsSilentProgramMemoryUnchanged_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("read") << int(Read);
        QTest::newRow("overview") << int(OverviewDrive);
        QTest::newRow("compare") << int(Compare);
    }
    // The drive stops answering partway through the parameters. After Abort on the error, program
    // values are unchanged, Modified is clear, no overview or log line appears and Busy is cleared
    // again. Values land only after a complete read.
    void driveFallsSilentProgramMemoryUnchanged()
    {
        QFETCH(int, command);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        setOption(Option::OverviewAfterRead /* L7 */, true);
        sim::FaultSettings silent;
        // Twelve answers cover the two identification reads and ten parameters, so the silence
        // begins inside the parameter reads.
        silent.stopAfter = 12; // two identification reads, then ten parameters
        QVERIFY(sim.network.setDriveFaults(1, silent));
        const QList<float> before = programValues();
        Windows w;
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("No response received."), Abort, PromptKind::Error, Retry | Abort | Ignore);
        QVERIFY(!run(Command(command), w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(programValues(), before);
        QVERIFY(!appState().Modified);
        QCOMPARE(w.overviews.size(), 0);
        const QStringList log = logTexts();
        QVERIFY(!log.contains(QStringLiteral("Read settings from drive, address: 1")));
        QVERIFY(!log.contains(QStringLiteral("View drive settings, address: 1")));
        QVERIFY(!log.contains(QStringLiteral("Compare settings to drive, address: 1")));
        QVERIFY(!appState().Busy);
    }

    void viewAndCompareLeaveProgramMemory_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("overview");
        QTest::newRow("overview of the drive")
            << int(OverviewDrive) << "View drive settings, address: 1" << int(OverviewContent::DriveMemory);
        QTest::newRow("compare") << int(Compare) << "Compare settings to drive, address: 1"
                                 << int(OverviewContent::Differences);
    }
    // The drive overview and compare read only into driveValue. Program values and Modified stay
    // as they were, and OverviewKind records which overview was shown.
    void viewAndCompareLeaveProgramMemory()
    {
        QFETCH(int, command);
        QFETCH(QString, line);
        QFETCH(int, overview);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        QVERIFY(WriteDriveRegister(1, reg(QStringLiteral("F01")), 123));
        const QList<float> before = programValues();
        Windows w;
        ScriptedPrompter prompts;
        QVERIFY(run(Command(command), w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(programValues(), before);
        QVERIFY(!appState().Modified);
        QCOMPARE(recordOf(rowOf(QStringLiteral("F01"))).driveValue, 12.3f);
        QVERIFY(logTexts().contains(line));
        QCOMPARE(w.overviews, QList<int>{overview});
        QCOMPARE(int(appState().OverviewKind), overview);
    }

    // Another model asks the type question, where Yes compares and Abort stops. Newer drive
    // firmware asks the proceed question, where No opens the drive selection instead of comparing.
    // Older drive firmware shows a warning, then the selection, and comparing goes on if the
    // selection is accepted.
    void compareChecks_data()
    {
        QTest::addColumn<int>("driveModel");
        QTest::addColumn<int>("driveFirmware");
        QTest::addColumn<int>("programFirmware");
        QTest::addColumn<bool>("acceptSelection");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("selections");
        QTest::addColumn<bool>("compared");
        const QString type = QStringLiteral("Drive Type does not match Drive Type Selected in Program!, Proceed? ");
        const QString warning = QString::fromLatin1(kFirmwareMismatchWarning);
        const QString proceed = QString::fromLatin1(kFirmwareProceedQuestion);
        using L = QList<int>;
        QTest::newRow("other model, proceed") << 9 << 17 << 17 << false << QStringList{type} << L{Yes} << 0 << true;
        QTest::newRow("other model, abort") << 9 << 17 << 17 << false << QStringList{type} << L{Abort} << 0 << false;
        QTest::newRow("newer firmware, proceed")
            << 5 << 18 << 17 << false << QStringList{proceed} << L{Yes} << 0 << true;
        QTest::newRow("newer firmware, no, selection cancelled")
            << 5 << 18 << 17 << false << QStringList{proceed} << L{No} << 1 << false;
        QTest::newRow("older firmware, selection accepted")
            << 5 << 17 << 18 << true << QStringList{warning} << L{Ok} << 1 << true;
    }
    void compareChecks()
    {
        QFETCH(int, driveModel);
        QFETCH(int, driveFirmware);
        QFETCH(int, programFirmware);
        QFETCH(bool, acceptSelection);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, answers);
        QFETCH(int, selections);
        QFETCH(bool, compared);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, driveModel, driveFirmware)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, programFirmware));
        Windows w;
        w.acceptDriveSelection = acceptSelection;
        ScriptedPrompter prompts;
        for (int i = 0; i < texts.size(); ++i)
            prompts.expect(texts[i], PromptButton(answers[i]));
        QCOMPARE(CompareDriveToMemoryCommand(w.hooks), compared);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(w.driveSelections, selections);
        QCOMPARE(w.overviews, compared ? QList<int>{int(OverviewContent::Differences)} : QList<int>{});
        // More than the two identification requests means parameters were read, which happens only
        // when the compare ran.
        QCOMPARE(sim.requestsSeen() > 2, compared);
    }

    // After the overwrite question, every transferable mode-0 row is written as its encoded value.
    // F01's 44.4 becomes 444, and F43 at its maximum checks the top of its range.
    void writeAllSameModel()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        recordOf(rowOf(QStringLiteral("F01"))).values[0] = 44.4f;
        recordOf(rowOf(QStringLiteral("F43"))).values[0] = recordOf(rowOf(QStringLiteral("F43"))).maximum;
        Windows w;
        ScriptedPrompter prompts;
        prompts.expect(kOverwrite, Yes, PromptKind::Confirmation, Yes | Abort);
        QVERIFY(WriteAllParametersCommand(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        for (int row : transferableRows(0))
            QCOMPARE(sim.network.registerValue(1, recordOf(row).serialAddress), int(EncodeParameterValue(row, 0)));
        QCOMPARE(sim.network.registerValue(1, reg(QStringLiteral("F01"))), 444);
        const QStringList log = logTexts();
        QVERIFY(log.contains(QStringLiteral("Transmitted Parameters to QZ, address: 1")));
        QVERIFY(log.contains(QStringLiteral("Write settings to drive, address: 1")));
        QVERIFY(!appState().Busy);
    }

    void writeAllOverwriteDeclined()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        Windows w;
        ScriptedPrompter prompts;
        prompts.expect(kOverwrite, Abort);
        QVERIFY(!WriteAllParametersCommand(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        // Declining the overwrite sends nothing, not even the identification.
        QCOMPARE(sim.requestsSeen(), quint64(0));
    }

    // With program firmware 17 and drive firmware 18, the proceed question decides; No opens the
    // drive selection. The reverse order only warns and opens the selection. With standard
    // software (firmware 0), drives at 200 or above are refused, and transparent software is
    // refused even below 200.
    void writeAllFirmware_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<int>("programFirmware");
        QTest::addColumn<int>("driveFirmware");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("selections");
        QTest::addColumn<bool>("written");
        const QString warning = QString::fromLatin1(kFirmwareMismatchWarning);
        const QString proceed = QString::fromLatin1(kFirmwareProceedQuestion);
        using L = QList<int>;
        QTest::newRow("newer drive firmware, proceed")
            << false << false << 17 << 18 << QStringList{kOverwrite, proceed} << L{Yes, Yes} << 0 << true;
        QTest::newRow("newer drive firmware, no")
            << false << false << 17 << 18 << QStringList{kOverwrite, proceed} << L{Yes, No} << 1 << false;
        QTest::newRow("older drive firmware")
            << false << false << 18 << 17 << QStringList{kOverwrite, warning} << L{Yes, Ok} << 1 << false;
        QTest::newRow("standard software, drive below 200")
            << true << false << 0 << 19 << QStringList{kOverwrite} << L{Yes} << 0 << true;
        QTest::newRow("standard software, drive at 200")
            << true << false << 0 << 200 << QStringList{kOverwrite, kStandardRefused} << L{Yes, Ok} << 0 << false;
        QTest::newRow("transparent software, drive below 200")
            << true << true << 0 << 19 << QStringList{kOverwrite, kStandardRefused} << L{Yes, Ok} << 0 << false;
    }
    void writeAllFirmware()
    {
        QFETCH(bool, standard);
        QFETCH(bool, transparent);
        QFETCH(int, programFirmware);
        QFETCH(int, driveFirmware);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, answers);
        QFETCH(int, selections);
        QFETCH(bool, written);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, driveFirmware)});
        QVERIFY(sim.goOnline());
        // The third argument selects the standard software rows.
        QVERIFY(selectProgramModel(5, programFirmware, standard));
        appState().TransparentSoftware = transparent;
        recordOf(rowOf(QStringLiteral("F01"))).values[0] = 44.4f;
        Windows w;
        ScriptedPrompter prompts;
        for (int i = 0; i < texts.size(); ++i)
            prompts.expect(texts[i], PromptButton(answers[i]));
        QCOMPARE(WriteAllParametersCommand(w.hooks), written);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(w.driveSelections, selections);
        // F01 reads 444 only after a write, so this tells whether parameters were sent.
        QCOMPARE(sim.network.registerValue(1, reg(QStringLiteral("F01"))) == 444, written);
        QCOMPARE(logTexts().contains(QStringLiteral("Write settings to drive, address: 1")), written);
    }

    void writeAllOtherModel_data()
    {
        QTest::addColumn<int>("driveModel");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("currentSent");
        QTest::addColumn<bool>("aborted");
        using L = QList<int>;
        // The same voltage group leaves out the voltage-dependent ones only.
        QTest::newRow("same voltage group") << 6 << L{Yes, Yes, Yes} << true << true << false;
        QTest::newRow("other voltage group") << 9 << L{Yes, Yes, Yes} << true << false << false;
        // Abort at the KVA question writes the aborted log line. Abort at the size question, in
        // the next row, returns false without that line.
        QTest::newRow("aborted") << 6 << L{Yes, Abort} << false << false << true;
        QTest::newRow("aborted at the second question") << 6 << L{Yes, Yes, Abort} << false << false << false;
    }
    void writeAllOtherModel()
    {
        QFETCH(int, driveModel);
        QFETCH(QList<int>, answers);
        QFETCH(bool, written);
        QFETCH(bool, currentSent);
        QFETCH(bool, aborted);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, driveModel, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        // When the models differ, C16 is never sent. F43 is sent only to a drive in the same
        // voltage group, model 6 here.
        const int current = rowOf(QStringLiteral("F43"));
        const int voltage = rowOf(QStringLiteral("C16"));
        recordOf(rowOf(QStringLiteral("F01"))).values[0] = 44.4f;
        recordOf(voltage).values[0] = recordOf(voltage).maximum;
        const int currentBefore = sim.network.registerValue(1, reg(QStringLiteral("F43")));
        const int voltageBefore = sim.network.registerValue(1, reg(QStringLiteral("C16")));
        // Both registers start unlike the values that would be written, so a write to either would
        // show.
        QVERIFY(currentBefore != int(EncodeParameterValue(current, 0)));
        QVERIFY(voltageBefore != int(EncodeParameterValue(voltage, 0)));
        Windows w;
        ScriptedPrompter prompts;
        const QStringList texts{kOverwrite, kKvaWrite, kSizeWrite};
        for (int i = 0; i < answers.size(); ++i)
            prompts.expect(texts[i], PromptButton(answers[i]), PromptKind::Confirmation);
        QCOMPARE(WriteAllParametersCommand(w.hooks), written);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(sim.network.registerValue(1, reg(QStringLiteral("F01"))) == 444, written);
        QCOMPARE(sim.network.registerValue(1, reg(QStringLiteral("F43"))),
                 currentSent ? int(EncodeParameterValue(current, 0)) : currentBefore);
        QCOMPARE(sim.network.registerValue(1, reg(QStringLiteral("C16"))), voltageBefore);
        QCOMPARE(logTexts().contains(QStringLiteral("Write settings to drive aborted!, address: 1")), aborted);
        // The program keeps its own model.
        QCOMPARE(appState().DriveTypeCode, 5);
    }

    void initialiseDrive_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("line");
        QTest::newRow("50 Hz") << 0 << "Drive parameters restored to default values (50Hz Motor), address: 1";
        QTest::newRow("60 Hz") << 1 << "Drive parameters restored to default values (60Hz Motor), address: 1";
        QTest::newRow("cancelled") << -1 << QString();
    }
    // Choosing 50 or 60 Hz resets the drive, which puts the acceleration time of 777 back to its
    // default and logs the matching line. Cancel (-1) returns false and leaves 777.
    void initialiseDrive()
    {
        QFETCH(int, chosen);
        QFETCH(QString, line);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        const int accelerationDefault = sim.network.registerValue(1, DriveRegister::AccelerationTime);
        QVERIFY(WriteDriveRegister(1, DriveRegister::AccelerationTime, 777));
        Windows w;
        w.initialiseClass = chosen;
        ScriptedPrompter prompts;
        QCOMPARE(InitializeDriveCommand(w.hooks), chosen >= 0);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(w.initialiseWindows, 1);
        QCOMPARE(sim.network.registerValue(1, DriveRegister::AccelerationTime),
                 chosen >= 0 ? accelerationDefault : 777);
        // For the cancelled row both sides are false, so the log is checked only when a line is
        // expected.
        QCOMPARE(line.isEmpty() ? false : logTexts().contains(line), !line.isEmpty());
    }

    void driveSelectionCommand_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("setupGoesOnline");
        QTest::addColumn<int>("selections");
        QTest::addColumn<QString>("again");
        QTest::newRow("offline, no") << false << int(No) << false << 1 << QString();
        QTest::newRow("offline, yes, went online")
            << false << int(Yes) << true << 0
            << "Please select Drive Setup option again to change or view drive model.";
        QTest::newRow("offline, yes, still offline") << false << int(Yes) << false << 0 << QString();
        QTest::newRow("online") << true << int(NoButton) << false << 1 << QString();
    }
    // While offline, the question comes first. No still opens the drive selection. Yes opens
    // communication setup; if that goes online, the user is asked to select the option again, and
    // otherwise nothing follows. Online, the selection opens straight away.
    void driveSelectionCommand()
    {
        QFETCH(bool, online);
        QFETCH(int, answer);
        QFETCH(bool, setupGoesOnline);
        QFETCH(int, selections);
        QFETCH(QString, again);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1)});
        if (online)
            QVERIFY(sim.goOnline());
        Windows w;
        if (setupGoesOnline)
            w.onCommunicationSetup = [&sim] { QVERIFY(sim.goOnline()); };
        ScriptedPrompter prompts;
        if (!online)
            prompts.expect(QString::fromLatin1(kOfflineGoOnlineQuestion), PromptButton(answer));
        if (!again.isEmpty())
            prompts.expect(again, Ok, PromptKind::Information);
        DriveSelectionCommand(w.hooks);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(w.driveSelections, selections);
        // Communication setup opens only after Yes.
        QCOMPARE(w.communicationSetups, answer == Yes ? 1 : 0);
        QVERIFY(w.refreshes >= 1);
    }

    void networkNodeIsPicked()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17), SimDrives::drive(4, 9, 19)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        appState().ConnectionKind = Connection::Network;
        Windows w;
        ScriptedPrompter prompts;
        // Not scanned: the question, and no read without a scan.
        prompts.expect(QString::fromLatin1(kNetworkNotScannedQuestion), No);
        // On a network that is not scanned, the question comes first, and after No nothing is read
        // or requested.
        QVERIFY(!ReadAllParametersCommand(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(sim.requestsSeen(), quint64(0));

        appState().NetworkScanned = true;
        // After a scan, the pickNode hook chooses node 4. The read then goes to that node and
        // adopts its model 9.
        w.pickedNode = 4;
        QVERIFY(ReadAllParametersCommand(w.hooks));
        QCOMPARE(int(appState().NodeAddress), 4);
        QCOMPARE(appState().DriveTypeCode, 9);
        QVERIFY(logTexts().contains(QStringLiteral("Read settings from drive, address: 4")));
    }

    void connectFollowUp_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("identified");
        QTest::addColumn<int>("selections");
        QTest::newRow("drive connected") << int(Yes) << true << 0;
        QTest::newRow("not connected") << int(No) << false << 1;
    }
    // The follow-up asks whether a drive is connected. Yes identifies it and adopts its model and
    // firmware (9 and 19); No keeps 5 and 17 and opens the drive selection. Option L26 is off, so
    // no backup is offered.
    void connectFollowUp()
    {
        QFETCH(int, answer);
        QFETCH(bool, identified);
        QFETCH(int, selections);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 9, 19)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        setOption(Option::OfferBackupAfterConnect /* L26 */, false);
        Windows w;
        ScriptedPrompter prompts;
        prompts.expect(QString::fromLatin1(kDriveConnectedQuestion), PromptButton(answer), PromptKind::Confirmation,
                       Yes | No);
        ConnectFollowUp(w.hooks);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(w.driveSelections, selections);
        QCOMPARE(w.backupOffers, 0);
        QCOMPARE(appState().DriveTypeCode, identified ? 9 : 5);
        QCOMPARE(int(appState().FlashNumber), identified ? 19 : 17);
        QVERIFY(w.refreshes >= 1);
    }

    void connectFollowUpSilentDrive()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 9, 19)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        // No simulated drive answers at address 3, so identification gets no response.
        appState().NodeAddress = 3;
        Windows w;
        ScriptedPrompter prompts;
        prompts.expect(QString::fromLatin1(kDriveConnectedQuestion), Yes);
        prompts.expect(QStringLiteral("No response received."), Abort);
        ConnectFollowUp(w.hooks, true);
        VERIFY_PROMPTS_DONE(prompts);
        // After Abort on the silent drive, the drive selection opens and the program keeps model
        // 5.
        QCOMPARE(w.driveSelections, 1);
        QCOMPARE(w.backupOffers, 0);
        QCOMPARE(appState().DriveTypeCode, 5);
    }

    // On a network connection, the follow-up offers a scan instead of identifying. Yes runs the
    // scan hook and sends nothing.
    void connectFollowUpOnNetwork()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1)});
        QVERIFY(sim.goOnline());
        appState().ConnectionKind = Connection::Network;
        Windows w;
        ScriptedPrompter prompts;
        prompts.expect(QString::fromLatin1(kNetworkNotScannedQuestion), Yes, PromptKind::Information, Yes | No);
        ConnectFollowUp(w.hooks);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(w.networkScans, 1);
        QCOMPARE(sim.requestsSeen(), quint64(0));
    }

    void backupAfterConnect_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("overwrite");
        QTest::newRow("suggested name") << "BACKUP"
                                        << "BACKUP.QZB" << false << int(NoButton);
        QTest::newRow("own extension kept") << "site.QZB"
                                            << "site.QZB" << false << int(NoButton);
        QTest::newRow("lower-case extension") << "site.qzb"
                                              << "site.qzb.QZB" << false << int(NoButton);
        QTest::newRow("existing, overwritten") << "old.QZB"
                                               << "old.QZB" << true << int(Ok);
        QTest::newRow("existing, kept") << "old.QZB" << QString() << true << int(Cancel);
    }
    // The backup chooser suggests BACKUP. ".QZB" is added unless the name already ends in exactly
    // ".QZB", so "site.qzb" becomes "site.qzb.QZB". An existing file asks before overwriting, and
    // Cancel saves nothing. The drive's model and values are adopted either way.
    void backupAfterConnect()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(bool, exists);
        QFETCH(int, overwrite);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 9, 19)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        setOption(Option::OfferBackupAfterConnect /* L26 */, true);
        QVERIFY(WriteDriveRegister(1, reg(QStringLiteral("F01")), 123));
        if (exists) {
            // Opening for writing creates an empty file, so the chosen name already exists.
            QFile f(env.path(typed));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        Windows w;
        w.wantBackup = true;
        ScriptedFileChooser files;
        files.answer(env.path(typed));
        ScriptedPrompter prompts;
        prompts.expect(QString::fromLatin1(kDriveConnectedQuestion), Yes);
        if (exists)
            prompts.expect(QStringLiteral("File Already Exists!, Overwrite"), PromptButton(overwrite),
                           PromptKind::Warning, Ok | Cancel);
        ConnectFollowUp(w.hooks);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(w.backupOffers, 1);
        QCOMPARE(files.requests.size(), 1);
        QCOMPARE(files.requests[0].title, QStringLiteral("Save QZ Program Files"));
        QCOMPARE(files.requests[0].filter, QStringLiteral("QZ Program Files (*.QZB)|*.QZB|"));
        QCOMPARE(files.requests[0].initialName, QStringLiteral("BACKUP"));
        QCOMPARE(w.backupFiles, saved.isEmpty() ? QStringList() : QStringList{env.path(saved)});
        // The drive's model and its values, also when the model differed.
        QCOMPARE(appState().DriveTypeCode, 9);
        QCOMPARE(recordOf(rowOf(QStringLiteral("F01"))).values[0], 12.3f);
        if (!saved.isEmpty())
            QCOMPARE(w.backupValue, 12.3f);
    }

    // Another model with the same firmware: the backup holds the drive's
    // values, not the defaults of the model taken over.
    void backupOfAnotherModel()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 9, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        QVERIFY(WriteDriveRegister(1, reg(QStringLiteral("F01")), 123));
        // A stale scan model of 5 must not win: model 9 is still adopted, and the backup holds the
        // drive's 12.3.
        driveSelection().scanModel = 5; // left over from an earlier scan
        Windows w;
        ScriptedFileChooser files;
        files.answer(env.path(QStringLiteral("BACKUP")));
        ScriptedPrompter prompts;
        // BackupAfterConnect is called directly, so there is no connected question.
        QVERIFY(BackupAfterConnect(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(appState().DriveTypeCode, 9);
        QCOMPARE(w.backupFiles, QStringList{env.path(QStringLiteral("BACKUP.QZB"))});
        QCOMPARE(w.backupValue, 12.3f);
        QVERIFY(appState().Modified);
    }

    // Firmware 18 against 17 gives the warning and opens the drive selection. Only the two
    // identification requests are made, program values are unchanged, and the call returns false.
    void backupRefusesOtherFirmware()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 18)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        const QList<float> before = programValues();
        Windows w;
        ScriptedPrompter prompts;
        prompts.expect(QString::fromLatin1(kFirmwareMismatchWarning), Ok, PromptKind::Warning);
        QVERIFY(!BackupAfterConnect(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(w.driveSelections, 1);
        QCOMPARE(programValues(), before);
        QCOMPARE(sim.requestsSeen(), quint64(2));
    }

    // Read (taking over the drive's model), change, write back, compare,
    // initialise, and abort a read: one user's session.
    void session()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 9, 19)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        setOption(Option::OverviewAfterRead /* L7 */, true);
        const int defaultAcceleration = sim.network.registerValue(1, DriveRegister::AccelerationTime);
        Windows w;
        ScriptedPrompter prompts;
        QVERIFY(ReadAllParametersCommand(w.hooks));
        // The first read adopts the drive's model 9.
        QCOMPARE(appState().DriveTypeCode, 9);

        const int f01 = rowOf(QStringLiteral("F01"));
        recordOf(f01).values[0] = 20;
        prompts.expect(kOverwrite, Yes);
        QVERIFY(WriteAllParametersCommand(w.hooks));
        // F01 goes to the acceleration time register, where the value 20 is encoded as 200.
        QCOMPARE(sim.network.registerValue(1, DriveRegister::AccelerationTime), 200);

        QVERIFY(CompareDriveToMemoryCommand(w.hooks));
        // The compare follows the write, so every read drive value equals its program value.
        for (int row : transferableRows(0))
            QCOMPARE(recordOf(row).driveValue, recordOf(row).values[0]);

        // Class 1 chooses the 60 Hz defaults, which reset the acceleration time.
        w.initialiseClass = 1;
        QVERIFY(InitializeDriveCommand(w.hooks));
        QCOMPARE(sim.network.registerValue(1, DriveRegister::AccelerationTime), defaultAcceleration);

        RecordingProgressView progress;
        // The progress view reports each bar update. On the fifth, the read is told to abort.
        progress.onBar = [](int updates) {
            if (updates == 5)
                TransferAbort() = true;
        };
        QVERIFY(!ReadAllParametersCommand(w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        // The aborted read leaves F01 at the 20 set earlier and hides the progress view.
        QCOMPARE(recordOf(f01).values[0], 20.f);
        QVERIFY(!progress.visible);
        // The first read shows program memory (L7 is on) and the compare shows differences. The
        // aborted read shows nothing.
        QCOMPARE(w.overviews, (QList<int>{int(OverviewContent::ProgramMemory), int(OverviewContent::Differences)}));
        // The aborted read says how far it got: the bar's fifth update is the
        // fourth parameter (the first shows the empty start).
        const QList<int> rows = transferableRows(0);
        // Keeping only the lines for address 1 gives the session's log entries in order, ending
        // with the aborted read's first and fourth codes.
        QCOMPARE(logTexts().filter(QStringLiteral("address: 1")),
                 (QStringList{QStringLiteral("Read settings from drive, address: 1"),
                              QStringLiteral("Transmitted Parameters to QZ, address: 1"),
                              QStringLiteral("Write settings to drive, address: 1"),
                              QStringLiteral("Compare settings to drive, address: 1"),
                              QStringLiteral("Drive parameters restored to default values (60Hz Motor), address: 1"),
                              QStringLiteral("Read aborted after %1..%2, address: 1")
                                  .arg(recordOf(rows.at(0)).code, recordOf(rows.at(3)).code)}));
    }

    void networkGoParameters()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17), SimDrives::drive(7, 2, 18)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        QVERIFY(WriteDriveRegister(7, reg(QStringLiteral("F01")), 222));
        recordOf(rowOf(QStringLiteral("F02"))).values[0] = 88; // dropped by the model change
        Windows w;
        ScriptedPrompter prompts;
        // Going to node 7 adopts its address, model 2 and firmware 18, reads its values (222
        // becomes 22.2), marks the program as modified and shows the program memory overview.
        QVERIFY(NetworkGoParameters(7, w.hooks));
        VERIFY_PROMPTS_DONE(prompts);
        const AppState &st = appState();
        QCOMPARE(int(st.NodeAddress), 7);
        QCOMPARE(st.DriveTypeCode, 2);
        QCOMPARE(int(st.FlashNumber), 18);
        QCOMPARE(recordOf(rowOf(QStringLiteral("F01"))).values[0], 22.2f);
        QVERIFY(recordOf(rowOf(QStringLiteral("F02"))).values[0] != 88.f);
        QVERIFY(st.Modified);
        QCOMPARE(w.overviews, QList<int>{int(OverviewContent::ProgramMemory)});
    }

    // The same model is adopted again: program memory starts from the defaults.
    void networkGoAdoptsEvenTheSameModel()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        const int f01 = rowOf(QStringLiteral("F01"));
        recordOf(f01).defaultValue = recordOf(f01).values[0];
        recordOf(f01).modeEnabled = {0, 1, 1, 1}; // undone by the rebuild
        Windows w;
        ScriptedPrompter prompts;
        QVERIFY(NetworkGoParameters(1, w.hooks));
        // The mode flags are back to enabled in mode 0, so the table was rebuilt for the model
        // rather than kept.
        QCOMPARE(recordOf(f01).modeEnabled[0], quint8(1));
        QCOMPARE(recordOf(f01).values[0], FromRegister(recordOf(f01), quint16(sim.network.registerValue(1, 1))));
    }
};

QTEST_GUILESS_MAIN(TestTransferCommands)
#include "tst_transfercommands.moc"
