// Reading and writing parameters against simulated drives: selections,
// ignored and failed requests, aborts, running drives, write kinds and the
// check before a group write.

#include "LogTexts.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "TransferTestSupport.h"
#include "base/EventLog.h"
#include "base/ProgramOptions.h"

#include <QTest>

namespace {
// Drives the parameter transfer calls (ReadAllParameters, WriteAllParameters, WriteParameterGroup,
// WriteSingleParameter and CheckDriveBeforeTransmit) against a simulated drive at address 1, then
// checks drive registers, record fields, progress view calls, log texts and the prompts. Each test
// builds a TestEnvironment, brings a SimDrives network online and selects the program model before
// touching records. ScriptedPrompter states in advance which prompts must appear and which button
// answers each, and VERIFY_PROMPTS_DONE then checks that all of them were used. kSentinel marks
// record fields that the transfer must leave untouched, so a changed field shows that a row was
// read.
constexpr float kSentinel = 4242.0f;

// Maps a table row to the register that the drive serves it at, so tests can set or inspect the
// drive's copy of a parameter directly through the simulator.
quint16 registerOf(int row)
{
    return recordOf(row).serialAddress;
}

// What drive memory must hold after reading the register word.
float expectedDriveValue(const ParameterRecord &r, int word)
{
    // Uses the record's own scaling, so the expectation follows whatever scale the record defines;
    // the F01 word 123 below comes back as 12.3.
    return FromRegister(r, quint16(word));
}

// Sets the run command source register to 2 and then sends Run on the command word, in that order;
// the && skips the Run write if the first write fails, and callers wrap the result in QVERIFY.
bool startMotor()
{
    return WriteDriveRegister(1, DriveRegister::RunCommandSource, 2)
           && WriteDriveRegister(1, DriveRegister::CommandWord, DriveCommand::Run);
}
} // namespace

// Qt Test runs each private slot as a test, and a slot with a _data twin runs once for each row of
// that table, reading the columns with QFETCH.
class TestParameterTransfer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Reads every transferable mode 0 parameter, then checks that the values land only in
    // driveValue, and that the busy flag, the selection and the progress view behave as a bulk
    // read requires.
    void readAllFillsDriveMemoryOnly()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        // Raw register words: 123 for F01, 5000 for F07 and 1 for F03, which come back below as
        // 12.3, 50 and 1 through each record's scaling.
        QVERIFY(WriteDriveRegister(1, registerOf(rowOf(QStringLiteral("F01"))), 123));
        QVERIFY(WriteDriveRegister(1, registerOf(rowOf(QStringLiteral("F07"))), 5000));
        QVERIFY(WriteDriveRegister(1, registerOf(rowOf(QStringLiteral("F03"))), 1));
        const int f07 = rowOf(QStringLiteral("F07"));
        // Kept so the test can show that the read never writes into values[0], the program's side
        // of the record.
        const float programF07 = recordOf(f07).values[0];

        RecordingProgressView progress;
        // Starts true and is ANDed on every bar update, so a single update made while Busy is
        // false leaves it false for good.
        bool busyDuringRead = true;
        progress.onBar = [&](int) { busyDuringRead = busyDuringRead && appState().Busy; };
        ScriptedPrompter prompts;
        // No prompt is expected, so the read must finish without raising a question.
        QVERIFY(ReadAllParameters(0));
        VERIFY_PROMPTS_DONE(prompts);

        const QList<int> rows = transferableRows(0);
        // The selection the read leaves behind must equal transferableRows for the same mode, in
        // the same order, because QList comparison checks order.
        QCOMPARE(transferState().selection, rows);
        for (int row : rows) {
            const ParameterRecord &r = recordOf(row);
            // Each record is compared with the simulator's current word at its address after the
            // same conversion, so every transferable row is checked, not only the three written
            // above.
            QCOMPARE(r.driveValue, expectedDriveValue(r, sim.network.registerValue(1, r.serialAddress)));
        }
        QCOMPARE(recordOf(f07).driveValue, 50.f);
        QCOMPARE(recordOf(rowOf(QStringLiteral("F01"))).driveValue, 12.3f);
        QCOMPARE(recordOf(rowOf(QStringLiteral("F03"))).driveValue, 1.f);
        QCOMPARE(recordOf(f07).values[0], programF07);
        // F52 and C49 must stay out of the mode 0 selection.
        QVERIFY(!rows.contains(rowOf(QStringLiteral("F52"))));
        QVERIFY(!rows.contains(rowOf(QStringLiteral("C49"))));

        QVERIFY(busyDuringRead);
        QVERIFY(!appState().Busy);
        // quietBulk is expected to be set after a whole-table read.
        QVERIFY(transferState().quietBulk);
        QCOMPARE(progress.infos, QStringList{QStringLiteral("Receiving Data from the QZ")});
        // One percentage for each parameter plus the starting 0, hence rows + 1 entries running
        // from 0 to 100.
        QCOMPARE(progress.percents.size(), rows.size() + 1);
        QCOMPARE(progress.percents.first(), 0);
        QCOMPARE(progress.percents.last(), 100);
        // Titles and formatted values are recorded in step, so the index of F07's title also picks
        // its value: the word 5000 written above is shown as 50.00 Hz.
        const qsizetype at = progress.parameters.indexOf(QStringLiteral("Frequency Upper Limit"));
        QVERIFY(at > 0);
        QCOMPARE(progress.values.at(at), QStringLiteral("50.00 Hz"));
        // The view must be hidden again when the read ends, although it was shown at least once
        // during it.
        QVERIFY(!progress.visible);
        QVERIFY(progress.shown >= 1);
    }

    // Whatever control mode the program uses, the selection follows the mode given.
    void selectionFollowsGivenControlMode_data()
    {
        QTest::addColumn<int>("readMode");
        QTest::newRow("mode 0") << 0;
        QTest::newRow("mode 1") << 1;
    }
    void selectionFollowsGivenControlMode()
    {
        QFETCH(int, readMode);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        // The program's own ControlMode is set to the other mode, so these checks pass only if the
        // read follows its argument.
        appState().ControlMode = 1 - readMode;
        const int onlyMode0 = rowOf(QStringLiteral("F01"));
        const int onlyMode1 = rowOf(QStringLiteral("F02"));
        // F01 gets only the first modeEnabled slot and F02 only the second; readMode 0 must then
        // select F01 and not F02, and readMode 1 must do the reverse.
        recordOf(onlyMode0).modeEnabled = {1, 0, 0, 0};
        recordOf(onlyMode1).modeEnabled = {0, 1, 0, 0};
        // A row left out of the read keeps 4242.
        recordOf(onlyMode0).driveValue = kSentinel;
        recordOf(onlyMode1).driveValue = kSentinel;
        ScriptedPrompter prompts;
        QVERIFY(ReadAllParameters(readMode));
        const QList<int> &selection = transferState().selection;
        QCOMPARE(selection.contains(onlyMode0), readMode == 0);
        QCOMPARE(selection.contains(onlyMode1), readMode == 1);
        // Trace for readMode 1: F01 is not selected and keeps the sentinel, so the left side is
        // true, and readMode != 0 is true as well.
        QCOMPARE(recordOf(onlyMode0).driveValue == kSentinel, readMode != 0);
        QCOMPARE(recordOf(onlyMode1).driveValue == kSentinel, readMode != 1);
    }

    void failedRead_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("ignored") << int(Ignore);
        QTest::newRow("aborted") << int(Abort);
    }
    void failedRead()
    {
        QFETCH(int, answer);
        const bool ignored = answer == Ignore;
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        const int f07 = rowOf(QStringLiteral("F07"));
        const int f08 = rowOf(QStringLiteral("F08"));
        recordOf(f07).serialAddress = 199; // no such register in the drive
        recordOf(f07).driveValue = kSentinel;
        recordOf(f08).driveValue = kSentinel;
        RecordingProgressView progress;
        ScriptedPrompter prompts;
        // An unknown register makes the drive answer with an illegal address error, and the error
        // prompt must offer Retry, Abort and Ignore; the row decides which button is pressed.
        prompts.expect(QStringLiteral("Illegal data address."), PromptButton(answer), PromptKind::Error,
                       Retry | Abort | Ignore);
        // The read as a whole succeeds only when the error is ignored.
        QCOMPARE(ReadAllParameters(0), ignored);
        VERIFY_PROMPTS_DONE(prompts);
        // F07 keeps its sentinel in both cases because the failed request never returns a value.
        QCOMPARE(recordOf(f07).driveValue, kSentinel);
        // Ignoring goes on with the next parameter; aborting stops.
        QCOMPARE(recordOf(f08).driveValue == kSentinel, !ignored);
        // TransferAbort reports whether the run was aborted, so it is set only after Abort.
        QCOMPARE(TransferAbort(), !ignored);
        // Ignoring writes a log line that spells the code as F007 and names the title, so the skip
        // leaves a trace.
        QCOMPARE(
            logTexts().contains(QStringLiteral("Parameter receive error NO#: F007 Frequency Upper Limit IGNORED!")),
            ignored);
        QVERIFY(!progress.visible);
        QVERIFY(!appState().Busy);
    }

    void abortFromProgressWindow_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("read") << false;
        QTest::newRow("write") << true;
    }
    void abortFromProgressWindow()
    {
        QFETCH(bool, write);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        RecordingProgressView progress;
        // The first bar update places the bar at 0; the third parameter is
        // under way when the user presses Abort.
        progress.onBar = [](int updates) {
            if (updates == 3)
                TransferAbort() = true;
        };
        ScriptedPrompter prompts;
        // requestsSeen counts the requests that reach the simulator, so the difference covers only
        // this transfer.
        const quint64 before = sim.requestsSeen();
        const bool ok = write ? WriteAllParameters(0, WriteKind::Everything) : ReadAllParameters(0);
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(!ok);
        QVERIFY(TransferAbort());
        // Three bar updates: the starting 0 and two parameters; no update follows once the flag is
        // seen.
        QCOMPARE(progress.percents.size(), 3);
        // Two parameters (and, for the write, the two status reads).
        QCOMPARE(sim.requestsSeen() - before, quint64(write ? 4 : 2));
        QVERIFY(!progress.visible);
        QVERIFY(!appState().Busy);
        // An aborted write must not log the completion line.
        QVERIFY(!logTexts().contains(QStringLiteral("Transmitted Parameters to QZ, address: 1")));
    }

    void driveFallsSilentMidRead()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        sim::FaultSettings silent;
        // stopAfter 5 lets the drive answer five requests and then go silent, so only the first
        // five transferable rows can be read.
        silent.stopAfter = 5;
        QVERIFY(sim.network.setDriveFaults(1, silent));
        const QList<int> rows = transferableRows(0);
        for (int row : rows)
            recordOf(row).driveValue = kSentinel;
        ScriptedPrompter prompts;
        // The sixth request gets no answer; Retry sends it again into the same silence, and the
        // second prompt's Abort ends the read, which then returns false.
        prompts.expect(QStringLiteral("No response received."), Retry, PromptKind::Error, Retry | Abort | Ignore);
        prompts.expect(QStringLiteral("No response received."), Abort, PromptKind::Error, Retry | Abort | Ignore);
        QVERIFY(!ReadAllParameters(0));
        VERIFY_PROMPTS_DONE(prompts);
        // Indexes 0 to 4 hold freshly read values, and from index 5 on the sentinel stays because
        // the read stopped there.
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(recordOf(rows[i]).driveValue == kSentinel, i >= 5);
    }

    void writeGroupWhileRunning()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        // With the motor running, a group write may only send parameters whose runEditable flag is
        // set.
        QVERIFY(startMotor());
        const int f01 = rowOf(QStringLiteral("F01")); // may change while running
        const int f09 = rowOf(QStringLiteral("F09")); // may not
        // 12.3 goes out as the word 123, which is checked after the write.
        recordOf(f01).values[0] = 12.3f;
        recordOf(f09).values[0] = 1;
        // F09's word before the write; since F09 is not sent while running, it must still read
        // this afterwards.
        const int stoppingBefore = sim.network.registerValue(1, registerOf(f09));
        RecordingProgressView progress;
        ScriptedPrompter prompts;
        // Writes codes 1 to 9 of group F for mode 0; no confirmation prompt is expected.
        QVERIFY(WriteParameterGroup(QStringLiteral("F"), 1, 9, false, false, 0));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(sim.network.registerValue(1, registerOf(f01)), 123);
        QCOMPARE(sim.network.registerValue(1, registerOf(f09)), stoppingBefore);
        // Every selected row must be runEditable, and of F01 to F09 only four are.
        for (int row : transferState().selection)
            QVERIFY(recordOf(row).runEditable);
        QCOMPARE(transferState().selection.size(), 4); // F01, F02, F07, F08
        QCOMPARE(progress.infos, QStringList{QStringLiteral("Transferring Data to the QZ")});
        QCOMPARE(progress.values.last(), QStringLiteral("0.00 Hz"));
        QVERIFY(logTexts().contains(QStringLiteral("Transmitted Parameters to QZ, address: 1")));
        QVERIFY(!progress.visible);
    }

    void emptyPage_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::addColumn<bool>("quietBulk");
        QTest::addColumn<QString>("message");
        // With the motor running, F03 to F06 hold nothing changeable during a run; with it
        // stopped, F52 alone holds nothing active; both cases report this when quietBulk is set.
        QTest::newRow("running, none changeable during run")
            << true << 3 << 6 << true << "This page contains no active parameters that can be changed during running.";
        QTest::newRow("stopped, none active")
            << false << 52 << 52 << true << "This page contains no active parameters.";
        // The same running case with quietBulk cleared must raise no prompt at all.
        QTest::newRow("whole-table write stays silent") << true << 3 << 6 << false << QString();
    }
    void emptyPage()
    {
        QFETCH(bool, running);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        QFETCH(bool, quietBulk);
        QFETCH(QString, message);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        if (running)
            QVERIFY(startMotor());
        // Set before the call because the prompt depends on it, as the last row shows.
        transferState().quietBulk = quietBulk;
        ScriptedPrompter prompts;
        // An empty message means no prompt is expected.
        if (!message.isEmpty())
            prompts.expect(message, Ok, PromptKind::Information);
        const quint64 before = sim.requestsSeen();
        QVERIFY(WriteParameterGroup(QStringLiteral("F"), lowest, highest, false, false, 0));
        VERIFY_PROMPTS_DONE(prompts);
        // In every row the write returns true and only one request reaches the drive, the status
        // read, so no parameter is sent.
        QCOMPARE(sim.requestsSeen() - before, quint64(1)); // the status only
    }

    void writeAllWithMotorRunning_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no sends nothing") << int(No);
        QTest::newRow("yes sends what may change while running") << int(Yes);
    }
    void writeAllWithMotorRunning()
    {
        QFETCH(int, answer);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        QVERIFY(startMotor());
        const int f01 = rowOf(QStringLiteral("F01"));
        const int f09 = rowOf(QStringLiteral("F09"));
        recordOf(f01).values[0] = 12.3f;
        recordOf(f09).values[0] = 1;
        const int accelerationBefore = sim.network.registerValue(1, registerOf(f01));
        ScriptedPrompter prompts;
        // Writing the whole table to a running drive asks first; No returns false after the status
        // read alone, and Yes goes on with the parameters allowed while running.
        prompts.expect(QStringLiteral("Motor is running, proceed transmitting only enabled parameters?"),
                       PromptButton(answer), PromptKind::Confirmation, Yes | No);
        const quint64 before = sim.requestsSeen();
        QCOMPARE(WriteAllParameters(0, WriteKind::Everything), answer == Yes);
        VERIFY_PROMPTS_DONE(prompts);
        if (answer == No)
            QCOMPARE(sim.requestsSeen() - before, quint64(1));
        // F01 may change while running, so it becomes 123 only after Yes; F09 may not, and its
        // register stays 0 whatever the answer.
        QCOMPARE(sim.network.registerValue(1, registerOf(f01)), answer == Yes ? 123 : accelerationBefore);
        QCOMPARE(sim.network.registerValue(1, registerOf(f09)), 0);
        QVERIFY(!appState().Busy);
        // quietBulk is set after the call in both branches.
        QVERIFY(transferState().quietBulk);
    }

    void writeAllKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sizeSent");
        QTest::addColumn<bool>("voltageSent");
        // F43 depends on the drive size, and F44 on both size and voltage, so leaving out
        // size-dependent parameters drops both of them, while leaving out voltage-dependent ones
        // drops only F44.
        QTest::newRow("everything") << int(WriteKind::Everything) << true << true;
        QTest::newRow("without size-dependent") << int(WriteKind::WithoutSizeDependent) << false << false;
        QTest::newRow("without voltage-dependent") << int(WriteKind::WithoutVoltageDependent) << true << false;
    }
    void writeAllKinds()
    {
        QFETCH(int, kind);
        QFETCH(bool, sizeSent);
        QFETCH(bool, voltageSent);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        const int current = rowOf(QStringLiteral("F43")); // size-dependent
        const int voltage = rowOf(QStringLiteral("F44")); // size- and voltage-dependent
        const int plain = rowOf(QStringLiteral("F01"));
        // Setting both to their maximum makes their encoded words differ from the drive's words,
        // as the two checks after the write confirm.
        for (int row : {current, voltage})
            recordOf(row).values[0] = recordOf(row).maximum;
        recordOf(plain).values[0] = 33.3f;
        const int currentBefore = sim.network.registerValue(1, registerOf(current));
        const int voltageBefore = sim.network.registerValue(1, registerOf(voltage));
        ScriptedPrompter prompts;
        QVERIFY(WriteAllParameters(0, WriteKind(kind)));
        VERIFY_PROMPTS_DONE(prompts);
        // 33.3 goes out as 333 whatever the kind.
        QCOMPARE(sim.network.registerValue(1, registerOf(plain)), 333);
        // EncodeParameterValue(row, 0) gives the word a mode 0 write sends, so a sent row matches
        // it and a skipped row keeps its earlier word.
        QCOMPARE(sim.network.registerValue(1, registerOf(current)),
                 sizeSent ? int(EncodeParameterValue(current, 0)) : currentBefore);
        QCOMPARE(sim.network.registerValue(1, registerOf(voltage)),
                 voltageSent ? int(EncodeParameterValue(voltage, 0)) : voltageBefore);
        QVERIFY(currentBefore != int(EncodeParameterValue(current, 0)));
        QVERIFY(voltageBefore != int(EncodeParameterValue(voltage, 0)));
        // Every other parameter went out as well.
        for (int row : transferableRows(0))
            if (row != current && row != voltage)
                QCOMPARE(sim.network.registerValue(1, registerOf(row)), int(EncodeParameterValue(row, 0)));
    }

    // A refusal no check could foresee: this drive's firmware holds F07 to
    // 150 Hz although the program allows 200. The write stops there and the
    // log names what the drive already holds.
    void refusedWriteStops()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        const int f07 = rowOf(QStringLiteral("F07"));
        const int f08 = rowOf(QStringLiteral("F08"));
        // Gives the drive at address 1 the limits 0 to 15000 on F07's register; at the scale where
        // 5000 read as 50 Hz, that stops at 150 Hz.
        sim.network.withLink(
            [&](sim::SimulatedLink &link) { QVERIFY(link.drive(1)->setParameterLimits(registerOf(f07), 0, 15000)); });
        // 180 Hz is inside the program's 200 Hz limit, so no check before sending catches it, but
        // its word 18000 exceeds the drive's 15000.
        recordOf(f07).values[0] = 180;
        recordOf(f08).values[0] = 7;
        RecordingProgressView progress;
        ScriptedPrompter prompts;
        // The illegal value error on a write offers only Retry and Abort, with no Ignore.
        prompts.expect(QStringLiteral("Illegal data value."), Abort, PromptKind::Error, Retry | Abort);
        QVERIFY(!WriteAllParameters(0, WriteKind::Everything));
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(TransferAbort());
        // F08 is not sent once the write stops at F07, so its register stays 0.
        QCOMPARE(sim.network.registerValue(1, registerOf(f08)), 0);
        QVERIFY(!progress.visible);
        QVERIFY(!logTexts().contains(QStringLiteral("Transmitted Parameters to QZ, address: 1")));

        const QList<int> rows = transferableRows(0);
        // F07's index in the selection equals the number of parameters written before it, and it
        // must be above 0 so that the report has a first and a last code.
        const int written = int(rows.indexOf(f07));
        QVERIFY(written > 0);
        // With F07 at index 6 of 40 rows, for example, the report reads "after" the first code
        // ".." the code at index 5, then "(6 of 40 parameters)".
        const QString report = QStringLiteral("Write failed at F07 after %1..%2 (%3 of %4 parameters), address: 1")
                                   .arg(recordOf(rows.first()).code, recordOf(rows.at(written - 1)).code)
                                   .arg(written)
                                   .arg(rows.size());
        QCOMPARE(logTexts().last(), report);
        // The same text is kept in stopReport alongside the log.
        QCOMPARE(transferState().stopReport, report);
    }

    void abortedWriteIsLogged()
    {
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        RecordingProgressView progress;
        progress.onBar = [](int updates) {
            if (updates == 4) // the start bar and three parameters
                TransferAbort() = true;
        };
        // No prompt is scripted here, so the abort alone ends the write.
        QVERIFY(!WriteAllParameters(0, WriteKind::Everything));
        const QList<int> rows = transferableRows(0);
        // Three parameters went out before the flag was checked, so the log names the codes at
        // indexes 0 and 2 and counts 3 of all rows.
        QCOMPARE(logTexts().last(), QStringLiteral("Write aborted after %1..%2 (3 of %3 parameters), address: 1")
                                        .arg(recordOf(rows.at(0)).code, recordOf(rows.at(2)).code)
                                        .arg(rows.size()));
    }

    // Values the drive is known to refuse are found before anything is
    // sent: the drive keeps every setting it had.
    void predictableRefusalSendsNothing_data()
    {
        // Each row gives the parameter to spoil, its bad value, whether WriteSingleParameter or
        // WriteAllParameters is called, and the line the error prompt must list.
        QTest::addColumn<QString>("code");
        QTest::addColumn<float>("value");
        QTest::addColumn<bool>("single");
        QTest::addColumn<QString>("line");
        // The three lines match the three checks: a value above the maximum, a value between the
        // steps the register can hold, and a list parameter given a number with no entry in its
        // list.
        const QString upper = QStringLiteral("F07 Frequency Upper Limit: 300.00 Hz (limits 0.00 .. 200.00 Hz)");
        const QString current = QStringLiteral("F43 Motor Rated Current: 0.3 A (limits 0.4 .. 6.8 A)");
        const QString direction = QStringLiteral("F03 Motor Rotation Direction: 5 (not in the parameter's list)");
        QTest::newRow("above the maximum") << "F07" << 300.f << false << upper;
        QTest::newRow("between register steps") << "F43" << 0.3f << false << current;
        QTest::newRow("list code without entry") << "F03" << 5.f << false << direction;
        QTest::newRow("single, between register steps") << "F43" << 0.3f << true << current;
        QTest::newRow("single, list code without entry") << "F03" << 5.f << true << direction;
    }
    void predictableRefusalSendsNothing()
    {
        QFETCH(QString, code);
        QFETCH(float, value);
        QFETCH(bool, single);
        QFETCH(QString, line);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        const QList<int> rows = transferableRows(0);
        // Every other value differs from the drive's, so any write would show.
        for (int row : rows)
            if (recordOf(row).editType == 0 && recordOf(row).code != code)
                recordOf(row).values[0] = GridMinimum(recordOf(row)) == recordOf(row).values[0]
                                              ? GridMaximum(recordOf(row))
                                              : GridMinimum(recordOf(row));
        const int target = rowOf(code);
        recordOf(target).values[0] = value;
        QList<int> before;
        for (int row : rows)
            before << sim.network.registerValue(1, registerOf(row));

        RecordingProgressView progress;
        ScriptedPrompter prompts;
        // The refused line follows two carriage returns, and only Ok is offered.
        prompts.expect(QStringLiteral("The drive at address 1 would refuse these values. Nothing was written.\r\r")
                           + line,
                       Ok, PromptKind::Error);
        QVERIFY(single ? !WriteSingleParameter(target, 0) : !WriteAllParameters(0, WriteKind::Everything));
        VERIFY_PROMPTS_DONE(prompts);
        // shown staying 0 proves that the check runs before the progress view opens.
        QCOMPARE(progress.shown, 0);
        // Every transferable register must still hold the word captured before the call.
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(sim.network.registerValue(1, registerOf(rows.at(i))), before.at(i));
        // The last log line names the refused code and the address.
        QCOMPARE(logTexts().last(),
                 QStringLiteral("Write refused, nothing written: ") + code + QStringLiteral(", address: 1"));
    }

    void changeConfirmation_data()
    {
        QTest::addColumn<bool>("single");
        QTest::addColumn<int>("answer");
        QTest::newRow("group, cancelled") << false << int(Cancel);
        QTest::newRow("group, confirmed") << false << int(Yes);
        QTest::newRow("single, cancelled") << true << int(Cancel);
        QTest::newRow("single, confirmed") << true << int(Yes);
    }
    void changeConfirmation()
    {
        QFETCH(bool, single);
        QFETCH(int, answer);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        // With this option on, single and group writes both ask first, in singular or plural
        // wording.
        setOption(Option::ConfirmDriveParameterChange /* L2 */, true);
        const int f07 = rowOf(QStringLiteral("F07"));
        recordOf(f07).values[0] = 45;
        ScriptedPrompter prompts;
        prompts.expect(single ? QStringLiteral("Change drive parameter value?")
                              : QStringLiteral("Change drive parameter values?"),
                       PromptButton(answer), PromptKind::Warning, Yes | Cancel);
        const quint64 before = sim.requestsSeen();
        const bool ok =
            single ? WriteSingleParameter(f07, 0) : WriteParameterGroup(QStringLiteral("F"), 7, 7, false, false, 0);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(ok, answer == Yes);
        // Confirmed, the write makes two requests; cancelled, it makes none, not even the status
        // read.
        QCOMPARE(sim.requestsSeen() - before, quint64(answer == Yes ? 2 : 0));
        // F07's 45 shows up as 4500 in register 8, which otherwise keeps the 6000 it held before.
        QCOMPARE(sim.network.registerValue(1, 8), answer == Yes ? 4500 : 6000);
    }

    void writeSingle_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("message");
        QTest::newRow("written") << "F07" << false << QString();
        QTest::newRow("written while running") << "F07" << true << QString();
        // A hidden parameter, or one that may not change on a running drive, gets an information
        // prompt and is not sent, yet WriteSingleParameter still returns true.
        QTest::newRow("hidden parameter") << "F52" << false << "This parameter is currently not active";
        QTest::newRow("not while running") << "F09" << true << "This parameter cannot be changed during running";
    }
    void writeSingle()
    {
        QFETCH(QString, code);
        QFETCH(bool, running);
        QFETCH(QString, message);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, 5, 17)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(5, 17));
        if (running)
            QVERIFY(startMotor());
        const int row = rowOf(code);
        recordOf(row).values[0] = 1;
        const int before = sim.network.registerValue(1, registerOf(row));
        RecordingProgressView progress;
        ScriptedPrompter prompts;
        if (!message.isEmpty())
            prompts.expect(message, Ok, PromptKind::Information);
        QVERIFY(WriteSingleParameter(row, 0));
        VERIFY_PROMPTS_DONE(prompts);
        const bool sent = message.isEmpty();
        // A sent row holds its mode 0 encoding, and one left unsent keeps its earlier word.
        QCOMPARE(sim.network.registerValue(1, registerOf(row)), sent ? int(EncodeParameterValue(row, 0)) : before);
        // The success log joins the transfer code, the title and the address, and it appears only
        // when the value was sent.
        QCOMPARE(logTexts().contains(QStringLiteral("Transmitted single parameter no: ") + TransferCode(row)
                                     + recordOf(row).title + QStringLiteral(", address: 1")),
                 sent);
        if (sent)
            QCOMPARE(progress.percents.last(), 100);
        QVERIFY(!progress.visible);
    }

    void checkBeforeTransmit_data()
    {
        QTest::addColumn<int>("programModel");
        QTest::addColumn<int>("programFirmware");
        QTest::addColumn<int>("driveModel");
        QTest::addColumn<int>("driveFirmware");
        QTest::addColumn<bool>("standard");
        QTest::addColumn<int>("controlMode");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("skipSize");
        QTest::addColumn<bool>("skipVoltage");

        // The firmware texts come from shared constants and the others are written out here, with
        // \r as their line break.
        const QString warning = QString::fromLatin1(kFirmwareMismatchWarning);
        const QString proceed = QString::fromLatin1(kFirmwareProceedQuestion);
        const QString mode = QStringLiteral("Drive Control Mode does not match CONTROL MODE Selected in Program! "
                                            "Proceed anyway?");
        const QString kva = QStringLiteral("Drive KVA Type does not match Drive KVA Type Selected in Program!\r"
                                           "Transmit KVA independent parameters only? ");
        const QString size = QStringLiteral("Please take into account that certain parameters are drive size "
                                            "dependent (e.g. motor settings).\rOnce the drive has been programmed, "
                                            "download and save the settings.");
        using L = QList<int>;
        // Same model and firmware: no question is asked and the check passes.
        QTest::newRow("same drive") << 5 << 17 << 5 << 17 << false << 0 << QStringList() << L() << true << false
                                    << false;
        // A drive with newer firmware than the program asks whether to proceed, and the answer
        // decides the result; an older one only warns with Ok and fails.
        QTest::newRow("newer firmware, proceed")
            << 5 << 17 << 5 << 18 << false << 0 << QStringList{proceed} << L{Yes} << true << false << false;
        QTest::newRow("newer firmware, declined")
            << 5 << 17 << 5 << 18 << false << 0 << QStringList{proceed} << L{No} << false << false << false;
        QTest::newRow("older firmware") << 5 << 18 << 5 << 17 << false << 0 << QStringList{warning} << L{Ok} << false
                                        << false << false;
        // With standard set, the firmware comparison is skipped, so program firmware 0 against
        // drive firmware 19 passes without a question.
        QTest::newRow("standard software skips the firmware")
            << 5 << 0 << 5 << 19 << true << 0 << QStringList() << L() << true << false << false;
        // A control mode that differs from the drive's asks whether to proceed, and No fails.
        QTest::newRow("control mode differs")
            << 5 << 17 << 5 << 17 << false << 1 << QStringList{mode} << L{No} << false << false << false;
        // A different model asks about the KVA type and then shows the size notice; after Yes, Yes
        // the check passes, and with models 5 and 6 both skip flags end true, while with 5 and 9
        // skipVoltage ends false.
        QTest::newRow("model of the same voltage group")
            << 5 << 17 << 6 << 17 << false << 0 << QStringList{kva, size} << L{Yes, Yes} << true << true << true;
        QTest::newRow("model of another voltage group")
            << 5 << 17 << 9 << 17 << false << 0 << QStringList{kva, size} << L{Yes, Yes} << true << true << false;
        // Abort at the first question fails at once with both flags cleared; Abort at the second
        // fails with skipSize already set.
        QTest::newRow("model differs, aborted")
            << 5 << 17 << 9 << 17 << false << 0 << QStringList{kva} << L{Abort} << false << false << false;
        QTest::newRow("model differs, aborted at the second question")
            << 5 << 17 << 9 << 17 << false << 0 << QStringList{kva, size} << L{Yes, Abort} << false << true << false;
    }
    void checkBeforeTransmit()
    {
        QFETCH(int, programModel);
        QFETCH(int, programFirmware);
        QFETCH(int, driveModel);
        QFETCH(int, driveFirmware);
        QFETCH(bool, standard);
        QFETCH(int, controlMode);
        QFETCH(QStringList, prompts);
        QFETCH(QList<int>, answers);
        QFETCH(bool, result);
        QFETCH(bool, skipSize);
        QFETCH(bool, skipVoltage);
        TestEnvironment env;
        SimDrives sim({SimDrives::drive(1, driveModel, driveFirmware)});
        QVERIFY(sim.goOnline());
        QVERIFY(selectProgramModel(programModel, programFirmware, standard));
        appState().ControlMode = controlMode;
        // Both skip flags start true so the results show which ones the call clears; with matching
        // drives both end false.
        transferState().skipSizeDependent = transferState().skipVoltageDependent = true;
        ScriptedPrompter scripted;
        // Prompts are expected in this order with their scripted answers; no kind or buttons are
        // checked here.
        for (int i = 0; i < prompts.size(); ++i)
            scripted.expect(prompts[i], PromptButton(answers[i]));
        QCOMPARE(CheckDriveBeforeTransmit(true), result);
        VERIFY_PROMPTS_DONE(scripted);
        QCOMPARE(transferState().skipSizeDependent, skipSize);
        QCOMPARE(transferState().skipVoltageDependent, skipVoltage);
    }
};

// Creates a QCoreApplication instead of a QApplication, since none of these tests opens a window.
QTEST_GUILESS_MAIN(TestParameterTransfer)
#include "tst_parametertransfer.moc"
