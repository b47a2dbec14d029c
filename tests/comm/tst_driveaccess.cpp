/*
 * Tests the drive register access layer against a simulated drive network and against an in-memory
 * Modbus link. It covers reads and writes in the prompting, quiet, ignorable and abortable styles,
 * how each style answers a failure, what it logs and what it prompts, and the helpers built on
 * these calls: model code lookup, the stop check, default restore, online and offline state, and
 * identity display. Each test creates a TestEnvironment first, then either a SimLinkFixture or a
 * transport factory over a MemoryLink, and a ScriptedPrompter that holds the prompts expected.
 * Tests that install driveAccessViews() callbacks, a prompter or a transport factory put them back
 * to empty at their end, so the next test starts from a clean global state.
 */
#include "LogTexts.h"
#include "ScriptedPrompter.h"
#include "SimLinkFixture.h"
#include "TestEnvironment.h"
#include "base/EventLog.h"
#include "base/ProgramOptions.h"
#include "comm/MemoryTransport.h"
#include "params/DriveModels.h"

#include <QTest>

namespace {
// Text of the failure prompt for a drive that gives no answer. Several tests read address 9, where
// no simulated drive exists, so that this prompt comes up.
const QString kNoResponse = QStringLiteral("No response received.");

// Records the log length at each prompt, to check the line comes first.
class LogOrderPrompter : public Prompter
{
public:
    // Registers itself as the global prompter for as long as it lives; the destructor clears the
    // registration so no later prompt reaches a destroyed object.
    LogOrderPrompter() { setPrompter(this); }
    ~LogOrderPrompter() override { setPrompter(nullptr); }
    PromptButton ask(PromptKind, const QString &text, PromptButtons b) override
    {
        texts << text;
        buttons << b;
        // Takes the event log's line count at the moment the question is asked. A count of 1 on
        // the first prompt shows that the error line was written before the question appeared.
        logSizes << eventLog().lines().size();
        // Always answering Abort makes the error handler return at once, without a retry loop.
        return Abort;
    }
    QStringList texts;
    QList<PromptButtons> buttons;
    QList<qsizetype> logSizes;
};
} // namespace

class TestDriveAccess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Fixture drives are built as (address, model code, firmware), as the reads below show: drive
    // 1 holds 5 and 17, drive 3 holds 8 and 21.
    void readsAndWritesEveryStyle()
    {
        TestEnvironment env;
        SimLinkFixture sim({SimLinkFixture::drive(1, 5, 17), SimLinkFixture::drive(3, 8, 21)});
        ScriptedPrompter prompts;
        QVERIFY(sim.goOnline());
        QVERIFY(appState().Online && appState().LinkOpen);
        quint16 v = 0;
        // Starts as true so that the check after the ignorable read proves that a successful read
        // clears the flag.
        bool ignored = true;
        QVERIFY(ReadDriveRegister(1, DriveRegister::ModelCode, v));
        QCOMPARE(v, quint16(5));
        QVERIFY(ReadDriveRegisterQuiet(3, DriveRegister::FirmwareNumber, v));
        QCOMPARE(v, quint16(21));
        QVERIFY(ReadDriveRegisterIgnorable(3, DriveRegister::ModelCode, v, ignored));
        QCOMPARE(v, quint16(8));
        QVERIFY(!ignored);
        bool abort = false;
        QVERIFY(ReadDriveRegisterAbortable(1, DriveRegister::FirmwareNumber, &abort, v));
        QCOMPARE(v, quint16(17));

        quint16 accel = 0;
        QVERIFY(ReadDriveRegister(1, DriveRegister::AccelerationTime, accel));
        // Picks a value different from the current one so the write can be seen: if the drive
        // holds 100 the test writes 120, otherwise it writes 100.
        const quint16 changed = accel == 100 ? 120 : 100;
        QVERIFY(WriteDriveRegister(1, DriveRegister::AccelerationTime, changed));
        QVERIFY(ReadDriveRegister(1, DriveRegister::AccelerationTime, v));
        QCOMPARE(v, changed);
        // The quiet write puts the original value back, and the check reads it straight from the
        // simulator rather than through the access layer.
        QVERIFY(WriteDriveRegisterQuiet(1, DriveRegister::AccelerationTime, accel));
        QCOMPARE(sim.network.registerValue(1, DriveRegister::AccelerationTime), int(accel));
        // Successful requests in every style must reach the end without asking anything.
        QVERIFY(prompts.asked().isEmpty());
    }

    void failureAnswers_data()
    {
        QTest::addColumn<int>("style"); // 0 prompting, 1 ignorable, 2 quiet, 3 abortable (pre-set)
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("ignored");
        QTest::addColumn<bool>("ignoreOffered");
        // The answers column lists the buttons pressed, one per prompt. Retry then Abort therefore
        // means two prompts and two log lines, and result is the return value of the read.
        QTest::newRow("prompting abort") << 0 << QList<int>{Abort} << false << false << false;
        QTest::newRow("prompting retry then abort") << 0 << QList<int>{Retry, Abort} << false << false << false;
        QTest::newRow("ignorable ignore") << 1 << QList<int>{Ignore} << true << true << true;
        QTest::newRow("ignorable retry then abort") << 1 << QList<int>{Retry, Abort} << false << false << true;
        QTest::newRow("quiet never asks") << 2 << QList<int>{} << false << false << false;
        QTest::newRow("abortable never asks") << 3 << QList<int>{} << false << false << false;
    }
    void failureAnswers()
    {
        QFETCH(int, style);
        QFETCH(QList<int>, answers);
        QFETCH(bool, result);
        QFETCH(bool, ignored);
        QFETCH(bool, ignoreOffered);
        TestEnvironment env;
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        // The Ignore button is expected only where the style offers it, so each expectation
        // carries the exact set of buttons.
        const PromptButtons buttons = ignoreOffered ? (Retry | Abort | Ignore) : (Retry | Abort);
        for (int a : answers)
            prompts.expect(kNoResponse, PromptButton(a), PromptKind::Error, buttons);
        const qsizetype logBefore = eventLog().lines().size();
        // Starts at 77 so the final check shows that a failed read stores 0 in the output instead
        // of leaving the old value.
        quint16 v = 77;
        bool ign = false;
        // The abort flag is set in advance. With it set, the abortable read fails with no prompt
        // and no log line, as the "abortable never asks" row expects.
        bool abort = true;
        bool ok = false;
        switch (style) {
        case 0:
            // Address 9 has no drive in this fixture, so every style fails with no response.
            ok = ReadDriveRegister(9, DriveRegister::ModelCode, v);
            break;
        case 1:
            ok = ReadDriveRegisterIgnorable(9, DriveRegister::ModelCode, v, ign);
            break;
        case 2:
            ok = ReadDriveRegisterQuiet(9, DriveRegister::ModelCode, v);
            break;
        case 3:
            ok = ReadDriveRegisterAbortable(9, DriveRegister::ModelCode, &abort, v);
            break;
        }
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(ok, result);
        QCOMPARE(ign, ignored);
        QCOMPARE(v, quint16(0));
        // Only the lines added by this read are kept. One line is expected per answered prompt,
        // and none for the quiet and abortable styles.
        const QStringList added = eventLog().lines().mid(logBefore);
        QCOMPARE(added.size(), answers.size());
        for (const QString &line : added)
            QVERIFY2(line.endsWith(QStringLiteral(" > Communication Error: No response received.")), qPrintable(line));
    }

    // A quiet request prompts no one, but a wrong answer is a fault of the
    // line or the drive and must leave a trace; a silent drive does not.
    void quietWrongAnswersAreLogged_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<int>("reg");
        QTest::addColumn<QString>("master");
        QTest::addColumn<QString>("logged");
        // Register 3000 draws an exception answer from the drive. In the busy row the log line
        // replaces the master's "Device busy." with "QZ busy.", while LastQuietFailure keeps the
        // master's own text.
        QTest::newRow("exception answer") << false << 3000 << "Illegal data address."
                                          << "Communication Error: Illegal data address., address 1";
        QTest::newRow("busy drive") << true << int(DriveRegister::ModelCode) << "Device busy."
                                    << "Communication Error: QZ busy., address 1";
    }
    void quietWrongAnswersAreLogged()
    {
        QFETCH(bool, busy);
        QFETCH(int, reg);
        QFETCH(QString, master);
        QFETCH(QString, logged);
        TestEnvironment env;
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        // Switches the busy fault of simulated drive 1 on or off. The test switches it off once to
        // get a good read, then switches it back on.
        auto setBusy = [&](bool on) {
            sim::FaultSettings f;
            f.busy = on;
            QVERIFY(sim.network.setDriveFaults(1, f));
        };
        setBusy(busy);
        ScriptedPrompter prompts; // any prompt fails the test
        const qsizetype before = logTexts().size();
        quint16 v = 0;
        // Two failing polls in a row; the log check below expects only one line for both.
        QVERIFY(!ReadDriveRegisterQuiet(1, quint16(reg), v));
        QVERIFY(!ReadDriveRegisterQuiet(1, quint16(reg), v));
        // Holds the master's text for the latest quiet failure, not the replaced text that was
        // logged.
        QCOMPARE(LastQuietFailure(), master);
        // Once, not once per poll.
        QCOMPARE(logTexts().mid(before), QStringList{logged});

        // A good answer ends the story; the next failure is news again.
        setBusy(false);
        // A good read clears the remembered failure, so the failing read after it logs a second
        // identical line.
        QVERIFY(ReadDriveRegisterQuiet(1, DriveRegister::ModelCode, v));
        setBusy(busy);
        QVERIFY(!ReadDriveRegisterQuiet(1, quint16(reg), v));
        QCOMPARE(logTexts().mid(before), (QStringList{logged, logged}));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void errorTextReplacements_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("shown");
        // Codes 12, 14, 19 and 23 get their own wording, both in the prompt and in the log. Any
        // other code, such as 7, keeps the text that ModbusErrorText returns.
        QTest::newRow("12") << 12 << "Incorrect QZ address in response.";
        QTest::newRow("14") << 14 << "QZ failure.";
        QTest::newRow("19") << 19 << "QZ failed to respond.";
        QTest::newRow("23") << 23 << "QZ busy.";
        QTest::newRow("other codes keep the text") << 7 << "Illegal data address.";
    }
    void errorTextReplacements()
    {
        QFETCH(int, code);
        QFETCH(QString, shown);
        TestEnvironment env;
        LogOrderPrompter p;
        // Ignore is not allowed here, and LogOrderPrompter answers Abort, so the handler returns
        // Abort after a single prompt.
        QCOMPARE(DriveErrorHandler(ModbusError(code), ModbusErrorText(ModbusError(code)), false), ModbusAnswer::Abort);
        QCOMPARE(p.texts, QStringList{shown});
        // With Ignore not allowed, only Retry and Abort are offered.
        QCOMPARE(p.buttons.first(), Retry | Abort);
        // The line is already there when the prompt shows.
        QCOMPARE(p.logSizes.first(), qsizetype(1));
        // The log line ends with the same replaced text that the prompt showed.
        QVERIFY(eventLog().lines().first().endsWith(QStringLiteral(" > Communication Error: ") + shown));
    }

    // The handler returns Ignore only when its last argument allows it. An Ignore pressed when
    // Ignore was not allowed comes back as Abort.
    void ignoreOnlyWhenAllowed()
    {
        TestEnvironment env;
        // A prompter that presses Ignore even when it was not offered.
        class Stubborn : public Prompter
        {
        public:
            PromptButton ask(PromptKind, const QString &, PromptButtons) override { return Ignore; }
        } stubborn;
        // Unlike LogOrderPrompter, Stubborn does not register itself, so it is installed here and
        // cleared at the end of the test.
        setPrompter(&stubborn);
        QCOMPARE(DriveErrorHandler(ModbusError(22), kNoResponse, false), ModbusAnswer::Abort);
        QCOMPARE(DriveErrorHandler(ModbusError(22), kNoResponse, true), ModbusAnswer::Ignore);
        setPrompter(nullptr);
    }

    void modelCodeLookup_data()
    {
        // Expected results: a code found in the startup tables comes back unchanged, a code not in
        // the table gives 0, and a read with no answer gives -1.
        QTest::addColumn<int>("registerValue"); // -1: no answer
        QTest::addColumn<int>("expected");
        QTest::newRow("known") << 7 << 7;
        QTest::newRow("not in the table") << 42 << 0;
        QTest::newRow("failed read") << -1 << -1;
    }
    void modelCodeLookup()
    {
        QFETCH(int, registerValue);
        QFETCH(int, expected);
        TestEnvironment env;
        // Fills the tables that the model code lookup searches.
        BuildStartupTables();
        auto link = std::make_shared<MemoryLink>();
        link->isStream = true;
        // The link owns its handler: a raw pointer, or the two keep each other alive.
        link->onWrite = [raw = link.get(), registerValue](const QByteArray &frame) {
            // For the failed-read row, no answer is fed back, so the request runs into its
            // timeout.
            if (registerValue < 0)
                return;
            QByteArray answer = frame.left(4); // transaction and protocol ids
            // After the copied ids the answer gets fixed bytes, the request's byte at offset 6,
            // then two more fixed bytes, and finally the register value.
            answer += QByteArray::fromHex("0005");
            answer += frame.mid(6, 1);
            answer += char(3);
            answer += char(2);
            // The value goes high byte first: 42 becomes 0x00 then 0x2A.
            answer += char(registerValue >> 8);
            answer += char(registerValue & 0xFF);
            raw->feed(answer);
        };
        // Every master built from now on uses a MemoryTransport over this one link. Resetting the
        // master makes the next GoOnline build a new master that picks up this factory.
        ModbusMaster::setTransportFactory(
            [link](const ModbusMasterSettings &) { return std::make_unique<MemoryTransport>(link); });
        resetModbusMaster();
        ModbusMasterSettings s;
        s.Medium = LinkMedium::Tcp;
        s.TransmitDelay = 0;
        // The short timeout and a single retry keep the no-answer row brief.
        s.RetryDelay = 1;
        s.ResponseTimeout = 20;
        s.Retries = 1;
        QVERIFY(GoOnline(s));
        ScriptedPrompter prompts; // quiet: never asks
        int closed = 0;
        // The recognition view must be closed exactly once, including when the read fails.
        driveAccessViews().closeRecognition = [&] { ++closed; };
        QCOMPARE(ReadDriveModelCode(1), expected);
        QCOMPARE(closed, 1);
        // The lookup must clear the Busy state on every path.
        QVERIFY(!appState().Busy);
        // Clears the view callbacks, goes offline and removes the factory, so later tests get the
        // normal transport back.
        driveAccessViews() = DriveAccessViews{};
        GoOffline();
        ModbusMaster::setTransportFactory(nullptr);
        resetModbusMaster();
    }

    void checkDriveStopped()
    {
        TestEnvironment env;
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        // CheckDriveStopped and ReadDriveRunning work on the drive at NodeAddress.
        appState().NodeAddress = 1;
        QVERIFY(CheckDriveStopped());
        bool running = true;
        QVERIFY(ReadDriveRunning(running));
        QVERIFY(!running);

        // Serial run command: sources 2 and 4, reference, run.
        QVERIFY(WriteDriveRegister(1, DriveRegister::RunCommandSource, 2));
        QVERIFY(WriteDriveRegister(1, DriveRegister::FrequencyCommandSource, 4));
        QVERIFY(WriteDriveRegister(1, DriveRegister::FrequencyReference, 1000));
        QVERIFY(WriteDriveRegister(1, DriveRegister::CommandWord, DriveCommand::Run));
        int beeps = 0;
        // A running drive must beep once and show the warning, which offers only Ok.
        driveAccessViews().beep = [&] { ++beeps; };
        prompts.expect(QStringLiteral("STOP DRIVE FIRST!"), Ok, PromptKind::Warning, Ok);
        QVERIFY(!CheckDriveStopped());
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(beeps, 1);
        QVERIFY(ReadDriveRunning(running));
        QVERIFY(running);

        // Unreadable status: false without the stop message.
        appState().NodeAddress = 9;
        // Address 9 gives no answer. The read's own prompt is answered Abort, and
        // CheckDriveStopped returns false without the stop warning.
        prompts.expect(kNoResponse, Abort);
        QVERIFY(!CheckDriveStopped());
        VERIFY_PROMPTS_DONE(prompts);
        driveAccessViews() = DriveAccessViews{};
    }

    void restoreDefaults_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("sent"); // -1 nothing
        QTest::addColumn<QString>("line");
        // Kind 0 writes 10 and kind 1 writes 20, each followed by its log line. Kinds 2 and 3 send
        // nothing and log nothing.
        QTest::newRow("50 Hz") << 0 << 10 << "Drive parameters restored to default values (50Hz Motor), address: 1";
        QTest::newRow("60 Hz") << 1 << 20 << "Drive parameters restored to default values (60Hz Motor), address: 1";
        QTest::newRow("kind 2") << 2 << -1 << "";
        QTest::newRow("kind 3") << 3 << -1 << "";
    }
    void restoreDefaults()
    {
        QFETCH(int, kind);
        QFETCH(int, sent);
        QFETCH(QString, line);
        TestEnvironment env;
        auto link = std::make_shared<MemoryLink>();
        link->isStream = true;
        // Every written frame is fed straight back as the answer, so each write completes without
        // a separate reply script.
        link->onWrite = [raw = link.get()](const QByteArray &frame) { raw->feed(frame); }; // exact echo
        ModbusMaster::setTransportFactory(
            [link](const ModbusMasterSettings &) { return std::make_unique<MemoryTransport>(link); });
        resetModbusMaster();
        ModbusMasterSettings s;
        s.Medium = LinkMedium::Tcp;
        s.TransmitDelay = 0;
        QVERIFY(GoOnline(s));
        // Frames sent before this point are dropped, so only frames from RestoreDriveDefaults are
        // counted.
        link->written.clear();
        const qsizetype before = eventLog().lines().size();
        ScriptedPrompter prompts;
        RestoreDriveDefaults(kind);
        if (sent < 0) {
            QVERIFY(link->written.isEmpty());
            QCOMPARE(eventLog().lines().size(), before);
        } else {
            QCOMPARE(link->written.size(), 1);
            // Skips the first seven bytes of the frame and compares the rest with a fixed prefix
            // followed by the sent value; for kind 1 the frame ends with byte 20.
            QCOMPARE(link->written.first().mid(7), QByteArray::fromHex("06002b00") + char(sent));
            QVERIFY(eventLog().lines().last().endsWith(QStringLiteral(" > ") + line));
        }
        GoOffline();
        ModbusMaster::setTransportFactory(nullptr);
        resetModbusMaster();
    }

    void onlineOfflineIndicators()
    {
        TestEnvironment env;
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        QList<bool> shown;
        // The indicator callback is expected to run with true on GoOnline and with false on
        // GoOffline, in that order.
        driveAccessViews().linkIndicators = [&](bool on) { shown << on; };
        QVERIFY(sim.goOnline());
        appState().NetworkScanned = true;
        GoOffline();
        QCOMPARE(shown, QList<bool>({true, false}));
        // Going offline also clears NetworkScanned, which was set by hand just before.
        QVERIFY(!appState().Online && !appState().LinkOpen && !appState().NetworkScanned);
        QVERIFY(eventLog().lines().at(0).endsWith(QStringLiteral(" > Communication ONLINE")));
        QVERIFY(eventLog().lines().at(1).endsWith(QStringLiteral(" > Communication OFFLINE")));
        driveAccessViews() = DriveAccessViews{};
    }

    void identityFillsRecognitionWindow_data()
    {
        // This option decides only whether the recognition window is shown. The firmware and the
        // model name are pushed to the window in both rows.
        QTest::addColumn<bool>("l12");
        QTest::newRow("shown") << true;
        QTest::newRow("hidden by the user") << false;
    }
    void identityFillsRecognitionWindow()
    {
        QFETCH(bool, l12);
        TestEnvironment env;
        SimLinkFixture sim({SimLinkFixture::drive(2, 9, 23)});
        QVERIFY(sim.goOnline());
        setOption(Option::ScanInformation /* L12 */, l12);
        appState().NodeAddress = 2;
        int firmwareShown = -1;
        QString modelShown;
        int shows = 0;
        driveAccessViews().recognitionFirmware = [&](int f) { firmwareShown = f; };
        driveAccessViews().recognitionModel = [&](const QString &m) { modelShown = m; };
        driveAccessViews().showRecognition = [&] { ++shows; };
        int firmware = 0, model = 0;
        ReadDriveIdentity(firmware, model);
        QCOMPARE(firmware, 23);
        QCOMPARE(model, 9);
        QCOMPARE(firmwareShown, 23);
        // The model code 9 reaches the window as its name from ModelName, not as a number.
        QCOMPARE(modelShown, ModelName(9));
        QCOMPARE(shows, l12 ? 1 : 0);
        driveAccessViews() = DriveAccessViews{};
    }
};

// No widgets are created in this file, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestDriveAccess)
#include "tst_driveaccess.moc"
