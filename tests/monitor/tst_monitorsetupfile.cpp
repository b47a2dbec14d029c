/*
 * Tests the monitor setup file: its line layout, its CRLF output, the reader's faults and their
 * messages, and the save and open dialogs. Content goes from a MonitorSetupContent through
 * MonitorSetupLines into a file, and comes back through ParseMonitorSetup or ReadMonitorSetupFile
 * as a MonitorSetupRead; MonitorSetupMessages turns a failed read into the prompt texts. Dialog
 * tests script both the file chooser and the prompter, so every answer and message must occur in
 * the expected order.
 */
#include "ScriptedFileChooser.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "monitor/MonitorSetupFile.h"
#include "params/DriveModels.h"

#include <QFile>
#include <QTest>

namespace {
// Signal and node positions and meter types for four channels, with model code 5 and firmware 17;
// the texts are written as given and not checked against the positions.
MonitorSetupContent sample()
{
    MonitorSetupContent c;
    c.signalTexts = {"Output Frequency", "DC Bus Voltage", "Output Current", "NOT USED"};
    c.nodeTexts = {"Node 001", "Node 002", "Node 002", "No Network"};
    c.signalPositions = {2, 4, 5, 0};
    c.nodePositions = {0, 1, 1, 0};
    c.meterTypes = {0, 1, 4, 3};
    c.modelCode = 5;
    c.flashNumber = 17;
    return c;
}

// A valid file's lines with one line replaced or inserted by the test.
QStringList validLines()
{
    // The second argument goes straight into the DATE line.
    return MonitorSetupLines(sample(), QStringLiteral("12/13/2026"));
}
} // namespace

class TestMonitorSetupFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A fixed 34-line layout; the model line is the text ModelCode gives for code 5, and each key
    // line holds four "key= value;" pairs.
    void layoutLineByLine()
    {
        const QString model = ModelCode(5);
        const QStringList expected{
            "[FILE INFO]",
            "",
            "FILE TYPE  : ZAVO QZ FILE 1.5.0.0",
            "DATE       : 12/13/2026",
            "",
            "Signal 1 : Output Frequency",
            "Signal 2 : DC Bus Voltage",
            "Signal 3 : Output Current",
            "Signal 4 : NOT USED",
            "",
            "Node 1 : Node 001",
            "Node 2 : Node 002",
            "Node 3 : Node 002",
            "Node 4 : No Network",
            "",
            "[DRIVE TYPE]",
            "",
            model,
            "",
            "[FLASH NO.]",
            "",
            "17",
            "",
            "[MONITOR SIGNALS QZ]",
            "",
            "S1= 2;S2= 4;S3= 5;S4= 0;",
            "",
            "[MONITOR NETWORK NODES]",
            "",
            "N1= 0;N2= 1;N3= 1;N4= 0;",
            "",
            "[METER TYPE SETUP]",
            "",
            "M1= 0;M2= 1;M3= 4;M4= 3;",
        };
        QCOMPARE(validLines(), expected);
    }

    void writtenWithCrLfAndReadBack()
    {
        TestEnvironment env;
        const QString name = env.path(QStringLiteral("SETUP.QZM"));
        ScriptedPrompter prompts;
        QVERIFY(WriteMonitorSetupFile(name, sample()));
        QFile f(name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // One CRLF per line for all 34 lines, the last included.
        QCOMPARE(bytes.count("\r\n"), 34);
        QVERIFY(bytes.endsWith("M1= 0;M2= 1;M3= 4;M4= 3;\r\n"));
        // Blank lines are written as CRLF alone, never as bare line feeds.
        QVERIFY(!bytes.contains("\n\n"));
        MonitorSetupRead read;
        QVERIFY(ReadMonitorSetupFile(name, &read));
        QCOMPARE(read.signalPositions, (std::array<int, 4>{2, 4, 5, 0}));
        QVERIFY(read.meterTypesSeen);
        QCOMPARE(read.meterTypes, (std::array<int, 4>{0, 1, 4, 3}));
        QCOMPARE(read.modelCode, 5);
        QCOMPARE(read.flashNumber, 17);
        VERIFY_PROMPTS_DONE(prompts);
    }

    // Each row gives the lines to parse, the expected messages and the 1-based line of a line
    // error, or 0 when the fault belongs to no line.
    void readerFaults_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("line");
        const QStringList good = validLines();
        const int signalsAt = int(good.indexOf("[MONITOR SIGNALS QZ]"));
        const int flashAt = int(good.indexOf("[FLASH NO.]"));
        const int driveAt = int(good.indexOf("[DRIVE TYPE]"));

        QStringList early = good;
        early.move(signalsAt, 0); // the section opens before the firmware and drive type
        QTest::newRow("signals before both")
            << early
            << QStringList{"Flash number Information must be set before parameter section !, file transfer aborted !",
                           "Drive Type Information must be set before parameter section !, file transfer aborted !"}
            << 0;
        QStringList noFlashYet = good;
        // The header moves to index 19, after the drive type but just before the firmware section,
        // so only the firmware message appears.
        noFlashYet.move(signalsAt, flashAt);
        QTest::newRow("signals before the firmware")
            << noFlashYet
            << QStringList{"Flash number Information must be set before parameter section !, file transfer aborted !"}
            << 0;
        QStringList badType = good;
        badType[driveAt + 2] = "XYZ";
        QTest::newRow("unknown model code")
            << badType << QStringList{"DRIVE TYPE line Error, file transfer aborted !"} << 0;
        QStringList longFlash = good;
        longFlash[flashAt + 2] = "1234567";
        QTest::newRow("firmware of 7 characters")
            << longFlash << QStringList{"FLASH NO. line Error, file transfer aborted !"} << 0;
        QStringList broken = good;
        // A colon where a semicolon belongs breaks the pattern.
        broken[signalsAt + 2] = "S1= 2;S2= 4:S3= 5;S4= 0;";
        QTest::newRow("broken signal pattern") << broken << QStringList{"Error in line : 26 !"} << 26;
        QStringList notNumber = good;
        notNumber[signalsAt + 2] = "S1= 2;S2=xx;S3= 5;S4= 0;";
        QTest::newRow("value not a number") << notNumber << QStringList{"Error in line : 26 !"} << 26;
        QStringList meterBroken = good;
        meterBroken.last() = "M1= 0;X2= 1;M3= 4;M4= 3;";
        QTest::newRow("broken meter line") << meterBroken << QStringList{"Error in line : 34 !"} << 34;
        QStringList shortLine = good;
        // With only three pairs the line is skipped rather than flagged, so the read ends with the
        // signals missing and no line number.
        shortLine[signalsAt + 2] = "S1= 1;S2= 2;S3= 3;";
        QTest::newRow("short signal line ignored") << shortLine << QStringList{" SIGNAL INFORMATION MISSING !"} << 0;
        // Without a drive type only that message appears, although the firmware is present.
        QTest::newRow("no drive type") << QStringList{"[FLASH NO.]", "17"}
                                       << QStringList{"DRIVE TYPE INFORMATION MISSING !"} << 0;
        QTest::newRow("no firmware") << QStringList{"[DRIVE TYPE]", ModelCode(5)}
                                     << QStringList{" FLASH NUMBER MISSING !"} << 0;
        // An empty file reports only the drive type as missing.
        QTest::newRow("empty file") << QStringList{} << QStringList{"DRIVE TYPE INFORMATION MISSING !"} << 0;
    }
    void readerFaults()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, messages);
        QFETCH(int, line);
        const MonitorSetupRead read = ParseMonitorSetup(lines);
        QVERIFY(!read.valid());
        QCOMPARE(read.line, line);
        QStringList shown;
        for (const MonitorSetupMessage &m : MonitorSetupMessages(read)) {
            shown << m.text;
            // A message is a line error exactly when the read carries a line number.
            QCOMPARE(m.lineError, line > 0);
        }
        QCOMPARE(shown, messages);
    }

    void lineErrorAsksOkCancelAndStops()
    {
        TestEnvironment env;
        QStringList lines = validLines();
        lines[25] = "S1= 2;S2= 4;S3= 5;S4= 0:";
        const QString name = env.path(QStringLiteral("BAD.QZM"));
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written with CRLF line ends, like the writer's own output.
        f.write(lines.join("\r\n").toLatin1() + "\r\n");
        f.close();
        ScriptedPrompter prompts;
        // A line error asks with OK and Cancel; answering Cancel makes the read fail.
        prompts.expect(QStringLiteral("Error in line : 26 !"), Cancel, PromptKind::Confirmation,
                       PromptButtons(Ok) | Cancel);
        QVERIFY(!ReadMonitorSetupFile(name));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void lowerCaseSectionsAndOddMeterValues()
    {
        QStringList lines = validLines();
        for (QString &l : lines) {
            // Only section headers are lower-cased here, showing they are matched without regard
            // to case; the meter keys are lower-cased below.
            if (l.startsWith('['))
                l = l.toLower();
        }
        lines.last() = "m1= 7;m2= 1;m3= 4;m4= 3;";
        const MonitorSetupRead read = ParseMonitorSetup(lines);
        QVERIFY(read.valid());
        QCOMPARE(read.meterTypes[0], 7); // the panel leaves channel 1 as it is
        QCOMPARE(read.signalPositions, (std::array<int, 4>{2, 4, 5, 0}));
    }

    void missingFileIsAFileError()
    {
        TestEnvironment env;
        ScriptedPrompter prompts;
        // A missing file gives one warning and a FileError fault.
        prompts.expect(QStringLiteral("FILE ERROR!"), Ok, PromptKind::Warning);
        MonitorSetupRead read;
        QVERIFY(!ReadMonitorSetupFile(env.path(QStringLiteral("NONE.QZM")), &read));
        QCOMPARE(read.fault, MonitorSetupFault::FileError);
        VERIFY_PROMPTS_DONE(prompts);
    }

    // Another extension is replaced by .QZM with a warning, the own extension in lower case is
    // upper-cased silently, and a dot in a folder name is not taken for an extension.
    void saveNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("warned");
        QTest::newRow("other extension") << "/x/TEST.TXT"
                                         << "/x/TEST.QZM" << true;
        QTest::newRow("lower-case own extension") << "/x/test.qzm"
                                                  << "/x/test.QZM" << false;
        QTest::newRow("no extension") << "/x/name"
                                      << "/x/name.QZM" << false;
        QTest::newRow("dot in the folder only") << "/x.y/name"
                                                << "/x.y/name.QZM" << false;
    }
    void saveNames()
    {
        QFETCH(QString, chosen);
        bool warned = false;
        QTEST(MonitorSetupFileName(chosen, &warned), "written");
        QTEST(warned, "warned");
    }

    void saveAsTxtWarnsOnceAndWritesQzm()
    {
        TestEnvironment env;
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        prompts.expect(QString::fromLatin1(kMonitorExtensionWarning), Ok, PromptKind::Warning);
        files.answer(env.path(QStringLiteral("TEST.TXT")));
        // The .TXT answer is written as .QZM and that path is returned, with only the one warning
        // shown.
        QCOMPARE(SaveMonitorSetup(sample(), QStringLiteral("QZPROJECT.QZM")), env.path(QStringLiteral("TEST.QZM")));
        QCOMPARE(files.requests.at(0).title, QStringLiteral("Save QZ Monitor Files"));
        QCOMPARE(files.requests.at(0).filter, QStringLiteral("QZ Monitor Files (*.QZM)|*.QZM|"));
        QVERIFY(QFile::exists(env.path(QStringLiteral("TEST.QZM"))));
        QVERIFY(!QFile::exists(env.path(QStringLiteral("TEST.TXT"))));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void replaceOnlyOnYes()
    {
        TestEnvironment env;
        const QString name = env.path(QStringLiteral("KEEP.QZM"));
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old\r\n");
        f.close();
        // Name and question are joined by a carriage return alone.
        const QString question = name + QStringLiteral(" already exists!\rDo you want to replace it?");
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        prompts.expect(question, No, PromptKind::Warning, PromptButtons(Yes) | No);
        files.answer(name);
        // Answering No returns an empty path and leaves the old bytes unchanged.
        QVERIFY(SaveMonitorSetup(sample(), name).isEmpty());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old\r\n"));
        f.close();
        prompts.expect(question, Yes, PromptKind::Warning, PromptButtons(Yes) | No);
        files.answer(name);
        // Answering Yes replaces the file and returns its name, and the new file reads back.
        QCOMPARE(SaveMonitorSetup(sample(), name), name);
        QVERIFY(ReadMonitorSetupFile(name));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void openAsksForQzm()
    {
        TestEnvironment env;
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        const QString name = env.path(QStringLiteral("A.QZM"));
        QVERIFY(WriteMonitorSetupFile(name, sample()));
        files.answer(name);
        MonitorSetupRead read;
        QVERIFY(OpenMonitorSetup(read));
        QCOMPARE(files.requests.at(0).title, QStringLiteral("Open File"));
        QCOMPARE(files.requests.at(0).initialName, QStringLiteral("*.QZM"));
        QCOMPARE(read.signalPositions[2], 5);
        // This second answer carries false, and OpenMonitorSetup then returns false.
        files.answer(name, false);
        QVERIFY(!OpenMonitorSetup(read));
        VERIFY_PROMPTS_DONE(prompts);
    }

    // An existing file name is kept as it stands, extension and all; without one the project name
    // is used, and without that the default name.
    void proposedNames()
    {
        QCOMPARE(ProposedMonitorSetupName("/p/PUMP.QZT", "Project"), QStringLiteral("/p/PUMP.QZT"));
        QCOMPARE(ProposedMonitorSetupName(QString(), "Project"), QStringLiteral("Project"));
        QCOMPARE(ProposedMonitorSetupName(QString(), QString()), QStringLiteral("QZPROJECT.QZM"));
    }
};

QTEST_GUILESS_MAIN(TestMonitorSetupFile)
#include "tst_monitorsetupfile.moc"
