/*
 * Tests the trend recorder file format end to end: TrendHeaderLines and TrendDataLine build the
 * text, TrendRecorder writes it to a recording file, and CheckTrendFileContents, TrendFileReader
 * and ReadTrendDataRows read it back. Reader tests start from validFile, break one entry, write
 * the result with CRLF endings, and compare the returned ok flag, code, 1-based line and messages.
 * Save and Recorder On tests drive TrendSaveRecording, TrendSaveDialog and TrendRecorderOn through
 * ScriptedPrompter and ScriptedFileChooser. Their expected prompts and chooser answers are queued
 * before the call that shows them, and VERIFY_PROMPTS_DONE confirms at the end of each test that
 * all of them were used.
 */
#include "ScriptedFileChooser.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "base/AppState.h"
#include "trend/TrendFile.h"
#include "trend/TrendRecording.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

namespace {
// Each list has six entries, one per signal slot. Several values exist to be cleaned up on output:
// the unit "v;x" contains the field separator, "Amps" is longer than the written unit, the minimum
// -50 and the maximum 25.5 test sign and decimals, and only slots 1 and 6 are active.
TrendFileHeader sampleHeader()
{
    TrendFileHeader h;
    h.date = QDate(2026, 3, 4);
    h.signalNames = {"Output Frequency", "NOT USED", "DC Bus Voltage", "NOT USED", "NOT USED", "Output Current"};
    h.signalIndexes = {2, 0, 4, 0, 0, 12};
    h.minimums = {0, 0, -50, 0, 0, 0};
    h.maximums = {60, 100, 800, 100, 100, 25.5};
    h.units = {"Hz", "", "v;x", "", "", "Amps"};
    h.active = {true, false, false, false, false, true};
    h.modelCode = 5;
    h.flashNumber = 17;
    return h;
}

// Reads the whole file. A file that cannot be opened gives an empty array rather than a test
// failure.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Joins the lines with CRLF, adds one more CRLF after the last line, and writes the result as
// Latin-1, the same line endings the recorder is shown to write. A failing QVERIFY here returns
// only from this helper; the calling test keeps running with the failure recorded.
void writeLines(const QString &path, const QStringList &lines)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

// A small valid file; tests break one line of it.
QStringList validFile()
{
    return {"[FILE INFO]",
            "",
            "[DRIVE TYPE]",
            "M07",
            "[FLASH NO.]",
            "17",
            "[TREND RECORDER SIGNALS QZ]",
            "S1= 2;S2= 0;S3= 4;S4= 0;S5= 0;S6= 0;",
            "[TREND RECORDER MIN VALUES]",
            "M1=0.00;M2=0.00;M3=0.00;M4=0.00;M5=0.00;M6=0.00;",
            "[TREND RECORDER MAX VALUES]",
            "A1=60.00;A2=100.00;A3=800.00;A4=100.00;A5=100.00;A6=100.00;",
            "[TREND RECORDER UNITS]",
            "U1=hz;U2=;U3=V;U4=;U5=;U6=;",
            "[TREND RECORDER SCALE ACTIVE]",
            "C1=0;C2=0;C3=0;C4=0;C5=0;C6=0;",
            "[TREND RECORDER DATA]",
            "S1=   30.00;S2=    0.00;S3=  650.00;S4=    0.00;S5=    0.00;S6=    0.00;TM=12:00:00:125;"};
}
} // namespace

// Each private slot runs as one Qt test, and a slot ending in _data supplies the rows for the slot
// of the same name without the suffix.
class TestTrendFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void headerLayout()
    {
        // Under the BuiltTables environment, the test expects model code 5 to be written as M07.
        TestEnvironment env(TestEnvironment::BuiltTables);
        const QStringList lines = TrendHeaderLines(sampleHeader());
        // The header is a fixed block of kTrendHeaderLines entries, 42 in the list below. It ends
        // with the data section header, so data lines follow it directly.
        QCOMPARE(lines.size(), kTrendHeaderLines);
        // Expected formatting: signal numbers are padded to two characters (2 becomes " 2", 12
        // stays "12"), numbers carry two decimals, the ";" is dropped from "v;x" to give "vx",
        // "Amps" is cut to "Amp", and active flags are written as 1 or 0.
        QStringList expected = {"[FILE INFO]",
                                "",
                                "FILE TYPE  : ZAVO QZ FILE 1.5.0.0",
                                "(date)",
                                "",
                                "Signal 1 : Output Frequency",
                                "Signal 2 : NOT USED",
                                "Signal 3 : DC Bus Voltage",
                                "Signal 4 : NOT USED",
                                "Signal 5 : NOT USED",
                                "Signal 6 : Output Current",
                                "",
                                "[DRIVE TYPE]",
                                "",
                                "M07",
                                "",
                                "[FLASH NO.]",
                                "",
                                "17",
                                "",
                                "",
                                "[TREND RECORDER SIGNALS QZ]",
                                "",
                                "S1= 2;S2= 0;S3= 4;S4= 0;S5= 0;S6=12;",
                                "",
                                "[TREND RECORDER MIN VALUES]",
                                "",
                                "M1=0.00;M2=0.00;M3=-50.00;M4=0.00;M5=0.00;M6=0.00;",
                                "",
                                "[TREND RECORDER MAX VALUES]",
                                "",
                                "A1=60.00;A2=100.00;A3=800.00;A4=100.00;A5=100.00;A6=25.50;",
                                "",
                                "[TREND RECORDER UNITS]",
                                "",
                                "U1=Hz;U2=;U3=vx;U4=;U5=;U6=Amp;",
                                "",
                                "[TREND RECORDER SCALE ACTIVE]",
                                "",
                                "C1=1;C2=0;C3=0;C4=0;C5=0;C6=1;",
                                "",
                                "[TREND RECORDER DATA]"};
        // The date line alone is checked only by its prefix. Its value is copied from the output
        // so that the full comparison covers every other line.
        QVERIFY(lines.at(3).startsWith(QStringLiteral("DATE       : ")));
        expected[3] = lines.at(3);
        QCOMPARE(lines, expected);
    }

    void dataLineLayout_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("field");
        // Each field is eight characters wide with two decimals, right aligned. Out-of-range
        // values clamp to the widest values that fit, 99999.99 and -9999.99. NaN is written as
        // 0.00, and -0.001 rounds to 0.00 without a minus sign.
        QTest::newRow("plain") << 30.0 << "   30.00";
        QTest::newRow("negative") << -12.5 << "  -12.50";
        QTest::newRow("widest") << 99999.99 << "99999.99";
        QTest::newRow("too large clamps") << 1234567.0 << "99999.99";
        QTest::newRow("too small clamps") << -123456.0 << "-9999.99";
        QTest::newRow("not a number") << qQNaN() << "    0.00";
        QTest::newRow("minus zero") << -0.001 << "    0.00";
    }
    void dataLineLayout()
    {
        QFETCH(double, value);
        QFETCH(QString, field);
        // Slots 2 to 6 are fixed, so only S1 varies between rows. The milliseconds value 45 is
        // written as 045.
        const QString line = TrendDataLine({value, 1, 2, 3, 4, 5}, QTime(7, 8, 9, 45));
        // The fixed length holds for every row, including the clamped ones.
        QCOMPARE(line.size(), kTrendDataLineLength);
        QCOMPARE(line, QStringLiteral("S1=") + field
                           + QStringLiteral(";S2=    1.00;S3=    2.00;S4=    3.00;S5=    4.00;S6=    5.00;"
                                            "TM=07:08:09:045;"));
        // Whatever the value, the reader takes the line back.
        TrendFileReader reader;
        // The reader classifies lines with state: the data header must come first so that the next
        // line is taken as data.
        reader.classify(QStringLiteral("[TREND RECORDER DATA]"));
        QCOMPARE(reader.classify(line), int(TrendLine::Data));
        QCOMPARE(reader.lastRow.time, QStringLiteral("07:08:09:045"));
        QVERIFY(reader.lastRow.hasMilliseconds);
    }

    void roundTripThroughTheRecorder()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        ScriptedPrompter prompts;
        // The recorder is constructed before its folder exists; the folder only has to exist by
        // the time writeHeader runs.
        TrendRecorder recorder(env.path(QStringLiteral("rec/QZOSC.TMP")));
        QDir().mkpath(env.path(QStringLiteral("rec")));
        QVERIFY(recorder.writeHeader(sampleHeader()));
        // A header alone does not count as recorded data; the first data line written sets
        // dataRecorded.
        QVERIFY(!recorder.dataRecorded);
        QCOMPARE(recorder.writeLine({30.5, 0, 650, 0, 0, 12.25}, QTime(10, 0, 0, 1)),
                 TrendRecorder::LineResult::Written);
        // 1e9 is clamped to 99999.99 on writing, and -3 is kept as written.
        QCOMPARE(recorder.writeLine({31, 0, 1e9, 0, 0, -3}, QTime(10, 0, 0, 2)), TrendRecorder::LineResult::Written);
        QVERIFY(recorder.dataRecorded);
        QCOMPARE(recorder.lineCount, 2);
        // Written through without closing: what a crash would leave.
        const QByteArray bytes = readAll(recorder.path());
        QVERIFY(bytes.endsWith("TM=10:00:00:002;\r\n"));
        // There are 44 CRLF pairs: the 42 header lines plus the two data lines. The equal count of
        // '\n' shows that there are no bare line feeds.
        QCOMPARE(bytes.count("\r\n"), 44);
        QCOMPARE(bytes.count('\n'), 44);
        recorder.close();

        const TrendFileCheck check = CheckTrendFileContents(recorder.path());
        QVERIFY(check.ok);
        QCOMPARE(check.dataLines, 2);
        const TrendFileReader &r = check.reader;
        QCOMPARE(r.driveType, 5);
        QCOMPARE(r.flashNumber, 17);
        QCOMPARE(r.signalIndexes, (TrendSix<int>{2, 0, 4, 0, 0, 12}));
        QVERIFY(check.spansTaken);
        QCOMPARE(r.minimums[2], -50.0);
        QCOMPARE(r.maximums[5], 25.5);
        // The reader upper-cases units, so Hz, vx and Amp come back as HZ, VX and AMP.
        QCOMPARE(r.units, (TrendSix<QString>{"HZ", "", "VX", "", "", "AMP"}));
        QVERIFY(check.anyActive);
        QCOMPARE(r.active, (TrendSix<bool>{true, false, false, false, false, true}));
        QVERIFY(r.anyMilliseconds);

        QList<TrendDataRow> rows;
        // The lambda collects each data row as it is handed over, and the call's return value
        // reports whether reading succeeded.
        QVERIFY(ReadTrendDataRows(recorder.path(), [&rows](const TrendDataRow &row) { rows << row; }));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).values, (TrendSix<double>{30.5, 0, 650, 0, 0, 12.25}));
        QCOMPARE(rows.at(1).values[2], 99999.99); // clamped, not a line the reader refuses
        QCOMPARE(rows.at(1).time, QStringLiteral("10:00:00:002"));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void readerCodesAndLines_data()
    {
        QTest::addColumn<int>("lineIndex"); // line replaced, -1 for none
        QTest::addColumn<QString>("text");  // replacement; "<move data>" puts the data header first
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("line");
        QTest::addColumn<QStringList>("messages");
        // Each row replaces one entry of validFile (or none, for -1) and gives the expected ok
        // flag, code, reported line and messages. Section headers match regardless of case, and a
        // section out of order can report two messages from one break.
        QTest::newRow("valid") << -1 << "" << true << 0 << 0 << QStringList();
        QTest::newRow("lower case header") << 6 << "[trend recorder signals qz]" << true << 0 << 0 << QStringList();
        QTest::newRow("data before signals") << 6 << "[TREND RECORDER DATA]" << false << 20 << 7
                                             << QStringList{" Signal Information must be before osc.data!"};
        QTest::newRow("signals before flash")
            << 4 << "[TREND RECORDER SIGNALS QZ]" << false << 20 << 5
            << QStringList{"Flash number Information must be set before parameter section!, file transfer aborted!",
                           " Signal Information must be before osc.data!"};
        QTest::newRow("short minimum field")
            << 9 << "M1=0.00;M2=0.00;M3=0.00;M4=0.00;M5=0.00;M6=0;" << false << 24 << 10
            << QStringList{"Error Trend Recorder Minimum Scaling Value line : 10!"};
        QTest::newRow("five minimum fields") << 9 << "M1=0.00;M2=0.00;M3=0.00;M4=0.00;M5=0.00;" << false << 24 << 10
                                             << QStringList{"Error Trend Recorder Minimum Scaling Value line : 10!"};
        QTest::newRow("bad maximum number")
            << 11 << "A1=6x;A2=100.00;A3=800.00;A4=100.00;A5=100.00;A6=100.00;" << false << 25 << 12
            << QStringList{"Error Trend Recorder Maximum Scaling Value line : 12!"};
        QTest::newRow("bad unit letter") << 13 << "U1=HZ;UX;U3=V;U4=;U5=;U6=;" << false << 26 << 14
                                         << QStringList{"Error Trend Recorder Unit Value line : 14!"};
        QTest::newRow("bad active") << 15 << "C1=0;C2=0;C3=0;C4=0;C5=0;C6=y;" << false << 27 << 16
                                    << QStringList{"Error Trend Recorder Active Scaling line : 16!"};
        QTest::newRow("bad signal line") << 7 << "S1= 2;S2= 0;S3= 4;S7= 0;S5= 0;S6= 0;" << false << 10 << 8
                                         << QStringList{"Error Trend Recorder signal data , line : 8!"};
        QTest::newRow("bad data value")
            << 17 << "S1=   3x.00;S2=    0.00;S3=  650.00;S4=    0.00;S5=    0.00;S6=    0.00;TM=12:00:00:125;" << false
            << 9 << 18 << QStringList{"Error Trend Recorder data , line : 18!"};
        // Seven digits are refused as a flash number, while 17 in the valid file passes.
        QTest::newRow("seven digit flash")
            << 5 << "1234567" << false << 11 << 6 << QStringList{"FLASH NO. line Error, file transfer aborted!"};
        QTest::newRow("unknown drive type")
            << 3 << "XYZ" << false << 16 << 4 << QStringList{"DRIVE TYPE line Error, file transfer aborted!"};
        QTest::newRow("missing drive type") << 2 << "[INFO]" << false << 20 << 7
                                            << QStringList{"Drive Type Information must be set before parameter "
                                                           "section!, file transfer aborted!",
                                                           " Signal Information must be before osc.data!"};
    }
    void readerCodesAndLines()
    {
        QFETCH(int, lineIndex);
        QFETCH(QString, text);
        TestEnvironment env;
        QStringList lines = validFile();
        // A lineIndex of -1 keeps validFile unchanged.
        if (lineIndex >= 0)
            lines[lineIndex] = text;
        const QString path = env.path(QStringLiteral("T.QZO"));
        writeLines(path, lines);
        const TrendFileCheck check = CheckTrendFileContents(path);
        QTEST(check.ok, "ok");
        QTEST(check.code, "code");
        QTEST(check.line, "line");
        QTEST(check.messages, "messages");
        // A valid file has exactly its one data row counted.
        if (check.ok)
            QCOMPARE(check.dataLines, 1);
    }

    void missingSectionsAtTheEnd_data()
    {
        QTest::addColumn<int>("keep"); // lines kept from the valid file
        QTest::addColumn<QString>("message");
        // Only the first keep entries are written, so the file ends before the next required
        // section. A keep of 2 leaves just [FILE INFO] and its blank line, 4 stops after the drive
        // type, and 6 stops after the flash number.
        QTest::newRow("no drive type") << 2 << "Drive Type Information Missing!";
        QTest::newRow("no flash") << 4 << "Firmware Version missing!";
        QTest::newRow("no signals") << 6 << "Signal information missing!";
    }
    void missingSectionsAtTheEnd()
    {
        QFETCH(int, keep);
        QFETCH(QString, message);
        TestEnvironment env;
        const QString path = env.path(QStringLiteral("T.QZO"));
        writeLines(path, validFile().mid(0, keep));
        const TrendFileCheck check = CheckTrendFileContents(path);
        QVERIFY(!check.ok);
        // A section missing at the end is reported as MissingAtEnd with a single message.
        QCOMPARE(check.kind, TrendFileCheck::MissingAtEnd);
        QCOMPARE(check.messages, QStringList{message});
    }

    void spansAndSignalsAsTheFileAllows()
    {
        TestEnvironment env;
        QStringList lines = validFile();
        // Slot 1 gets index 99 and slot 4 gets -1, while slot 3 keeps 4.
        lines[7] = QStringLiteral("S1=99;S2= 0;S3= 4;S4=-1;S5= 0;S6= 0;");
        // Slot 1 gets a minimum above its maximum; an inverted span does not fail the check.
        lines[9] = QStringLiteral("M1=50.00;M2=0.00;M3=0.00;M4=0.00;M5=0.00;M6=0.00;");
        lines[11] = QStringLiteral("A1=20.00;A2=100.00;A3=800.00;A4=100.00;A5=100.00;A6=100.00;");
        // Only slot 3 is active, which is enough to set anyActive.
        lines[15] = QStringLiteral("C1=0;C2=0;C3=1;C4=0;C5=0;C6=0;");
        const QString path = env.path(QStringLiteral("T.QZO"));
        writeLines(path, lines);
        const TrendFileCheck check = CheckTrendFileContents(path, 16);
        QVERIFY(check.ok);
        QVERIFY(!check.spansTaken); // minimum 50 above maximum 20: no span is taken
        QVERIFY(check.anyActive);
        // Signals this program does not list come back unused.
        QCOMPARE(check.reader.signalIndexes, (TrendSix<int>{0, 0, 4, 0, 0, 0}));
        // Units are still read and upper-cased even with the changes above, so hz becomes HZ.
        QCOMPARE(check.reader.units[0], QStringLiteral("HZ"));
    }

    void abortStopsTheCheck()
    {
        TestEnvironment env;
        const QString path = env.path(QStringLiteral("T.QZO"));
        writeLines(path, validFile());
        bool abort = false;
        int seen = 0;
        const TrendFileCheck check = CheckTrendFileContents(
            path, 100,
            [&](int line, double) {
                seen = line;
                abort = line == 3;
            },
            &abort);
        QVERIFY(!check.ok);
        QCOMPARE(check.kind, TrendFileCheck::Aborted);
        QCOMPARE(seen, 3);
    }

    void writeFailuresWarn()
    {
        TestEnvironment env;
        ScriptedPrompter prompts;
        // The folder does not exist, so writeHeader fails, shows the file error warning and leaves
        // no file open.
        prompts.expect(QString::fromLatin1(kTrendFileError), Ok, PromptKind::Warning);
        TrendRecorder recorder(env.path(QStringLiteral("missing/folder/QZOSC.TMP")));
        QVERIFY(!recorder.writeHeader(sampleHeader()));
        QVERIFY(!recorder.fileOpen());
        // recordingOn is forced on to show that a failed line write warns again and turns
        // recording off.
        recorder.recordingOn = true;
        prompts.expect(QString::fromLatin1(kTrendFileError), Ok, PromptKind::Warning);
        QCOMPARE(recorder.writeLine({}, QTime(1, 2, 3)), TrendRecorder::LineResult::Failed);
        QVERIFY(!recorder.recordingOn);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void fullRecordingWritesNothingMore()
    {
        TestEnvironment env;
        ScriptedPrompter prompts;
        TrendRecorder recorder(env.path(QStringLiteral("QZOSC.TMP")));
        QVERIFY(recorder.writeHeader(sampleHeader()));
        // Starting one short of kTrendFileLineLimit, the next line is still written and brings the
        // count up to the limit.
        recorder.lineCount = kTrendFileLineLimit - 1;
        QCOMPARE(recorder.writeLine({}, QTime(1, 2, 3)), TrendRecorder::LineResult::Written);
        const qint64 size = QFileInfo(recorder.path()).size();
        prompts.expect(QString::fromLatin1(kTrendRecorderFull), Ok, PromptKind::Warning);
        // Past the limit, the recorder warns that it is full, writes nothing (the file size is
        // unchanged) and does not raise lineCount.
        QCOMPARE(recorder.writeLine({}, QTime(1, 2, 4)), TrendRecorder::LineResult::Full);
        QCOMPARE(recorder.lineCount, kTrendFileLineLimit);
        QCOMPARE(QFileInfo(recorder.path()).size(), size);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void saveWithoutDataRefuses()
    {
        TestEnvironment env;
        ScriptedPrompter prompts;
        TrendRecorder recorder(env.path(QStringLiteral("QZOSC.TMP")));
        QVERIFY(recorder.writeHeader(sampleHeader()));
        prompts.expect(QStringLiteral("No recording to save!"), Yes, PromptKind::Information, Yes);
        // A header without data lines leaves dataRecorded false, so saving is refused with an
        // information prompt and the call returns false.
        QVERIFY(!TrendSaveRecording(recorder));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void saveCopiesUnderTheTrendExtension_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("extensionWarning");
        // The saved name always becomes RUN.QZO. A missing extension is added silently, while any
        // other extension, including .qzo in lower case, is replaced after a warning.
        QTest::newRow("right extension") << "RUN.QZO" << false;
        QTest::newRow("no extension") << "RUN" << false;
        QTest::newRow("other extension") << "RUN.txt" << true;
        QTest::newRow("lower case") << "RUN.qzo" << true;
    }
    void saveCopiesUnderTheTrendExtension()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, extensionWarning);
        TestEnvironment env;
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        TrendRecorder recorder(env.path(QStringLiteral("QZOSC.TMP")));
        QVERIFY(recorder.writeHeader(sampleHeader()));
        recorder.writeLine({1, 2, 3, 4, 5, 6}, QTime(1, 2, 3));
        recorder.close();
        // The recording's modification time is set an hour back so that the copy can be shown to
        // keep it rather than take the time of copying. Times are compared in whole seconds to
        // leave out sub-second precision.
        const QDateTime stamp = QDateTime::currentDateTime().addSecs(-3600);
        {
            // The inner block closes the file before saving. The file is opened read-write so that
            // setFileTime can act on it.
            QFile f(recorder.path());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        prompts.expect(QStringLiteral("Save recording?"), Yes, PromptKind::Information, Yes | No);
        if (extensionWarning)
            prompts.expect(QStringLiteral("The Extension specified does not match the trend recorder's file "
                                          "extension, the program will automatically update the specified extension "
                                          "to the correct extension."),
                           Ok, PromptKind::Warning);
        files.answer(env.path(chosen));
        QVERIFY(TrendSaveRecording(recorder));
        const QString target = env.path(QStringLiteral("RUN.QZO"));
        QCOMPARE(readAll(target), readAll(recorder.path()));
        QVERIFY(recorder.exists()); // the recording stays as the last one
        QCOMPARE(QFileInfo(target).lastModified().toSecsSinceEpoch(), stamp.toSecsSinceEpoch());
        // A successful save clears dataRecorded, so the recording no longer counts as unsaved.
        QVERIFY(!recorder.dataRecorded);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void saveOverAnExistingFileAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("replace") << int(Yes);
        QTest::newRow("keep") << int(No);
    }
    void saveOverAnExistingFileAsks()
    {
        QFETCH(int, answer);
        TestEnvironment env;
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        TrendRecorder recorder(env.path(QStringLiteral("QZOSC.TMP")));
        QVERIFY(recorder.writeHeader(sampleHeader()));
        recorder.writeLine({1, 2, 3, 4, 5, 6}, QTime(1, 2, 3));
        const QString target = env.path(QStringLiteral("OLD.QZO"));
        // The target already holds other content, so the chooser's answer leads to the replace
        // prompt.
        writeLines(target, {"old"});
        files.answer(target);
        // The prompt text joins the path and the question with a carriage return.
        prompts.expect(target + QStringLiteral(" already exists!\rDo you want to replace it?"), PromptButton(answer),
                       PromptKind::Warning, Yes | No);
        // TrendSaveDialog returns true only when replacement is accepted; on No the old content
        // stays.
        QCOMPARE(TrendSaveDialog(recorder), answer == Yes);
        QCOMPARE(readAll(target) == readAll(recorder.path()), answer == Yes);
        // A save that did not happen leaves the data to be asked about again.
        QCOMPARE(recorder.dataRecorded, answer != Yes);
        VERIFY_PROMPTS_DONE(prompts);
    }

    void recorderOnAsksBeforeReplacingData_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveChosen");
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("saved");
        // The columns are the prompt answer, whether the file chooser accepts, the expected
        // recorder state and whether a saved copy exists. No discards the old data and starts
        // recording. Cancel, or Yes followed by a cancelled save, keeps the old recording and does
        // not start.
        QTest::newRow("no: replaced") << int(No) << false << true << false;
        QTest::newRow("cancel: kept") << int(Cancel) << false << false << false;
        QTest::newRow("yes and saved") << int(Yes) << true << true << true;
        QTest::newRow("yes, save cancelled: kept") << int(Yes) << false << false << false;
    }
    void recorderOnAsksBeforeReplacingData()
    {
        QFETCH(int, answer);
        QFETCH(bool, saveChosen);
        QFETCH(bool, on);
        QFETCH(bool, saved);
        TestEnvironment env;
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        TrendRecorder recorder(env.path(QStringLiteral("QZOSC.TMP")));
        QVERIFY(recorder.writeHeader(sampleHeader()));
        recorder.writeLine({1, 2, 3, 4, 5, 6}, QTime(1, 2, 3));
        const QByteArray before = readAll(recorder.path());
        prompts.expect(QStringLiteral("Save previous recording?"), PromptButton(answer), PromptKind::Information,
                       Yes | No | Cancel);
        if (answer == Yes)
            files.answer(env.path(QStringLiteral("KEEP.QZO")), saveChosen);
        // false is the playback-only flag, so only the unsaved data can stop the start here.
        QCOMPARE(TrendRecorderOn(recorder, sampleHeader(), false) == RecorderOnResult::On, on);
        QCOMPARE(recorder.recordingOn, on);
        QCOMPARE(QFileInfo::exists(env.path(QStringLiteral("KEEP.QZO"))), saved);
        if (!on) {
            QCOMPARE(readAll(recorder.path()), before);
            QVERIFY(recorder.dataRecorded); // the next Recorder On asks again
        } else {
            // Starting again resets the line count to 0 and clears dataRecorded.
            QCOMPARE(recorder.lineCount, 0);
            QVERIFY(!recorder.dataRecorded);
        }
        VERIFY_PROMPTS_DONE(prompts);
    }

    void recorderOnRefusals_data()
    {
        QTest::addColumn<bool>("playbackOnly");
        QTest::addColumn<bool>("anySignal");
        QTest::addColumn<QString>("message");
        QTest::newRow("playback only") << true << true << "Option not active, playback mode only!";
        QTest::newRow("no signal") << false << false << "No signal(s) selected!";
    }
    void recorderOnRefusals()
    {
        QFETCH(bool, playbackOnly);
        QFETCH(bool, anySignal);
        QFETCH(QString, message);
        TestEnvironment env;
        ScriptedPrompter prompts;
        TrendRecorder recorder(env.path(QStringLiteral("QZOSC.TMP")));
        TrendFileHeader h = sampleHeader();
        // A zero in every signal index counts as no signal selected.
        if (!anySignal)
            h.signalIndexes.fill(0);
        prompts.expect(message, Ok, PromptKind::Information);
        // Each refusal shows one information message and creates no recording file.
        QVERIFY(TrendRecorderOn(recorder, h, playbackOnly) != RecorderOnResult::On);
        QVERIFY(!recorder.recordingOn);
        QVERIFY(!recorder.exists());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void recordingFolderIsPrivate()
    {
        TestEnvironment env;
        // Test mode is enabled before the folder is requested, so QStandardPaths returns its test
        // locations.
        QStandardPaths::setTestModeEnabled(true);
        const QString folder = TrendRecordingFolder();
        QVERIFY(!folder.isEmpty());
        // The folder must not be under the system temp path, and group and other users must have
        // neither read nor write permission on it.
        QVERIFY(!folder.startsWith(QDir::tempPath()));
        QCOMPARE(
            QFileInfo(folder).permissions()
                & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup),
            QFileDevice::Permissions());
        QCOMPARE(TrendRecordingPath(), folder + QStringLiteral("/QZOSC.TMP"));
        // An explicit folder overrides the default, and the recording name stays QZOSC.TMP.
        setTrendRecordingFolder(env.folder());
        QCOMPARE(TrendRecordingPath(), env.path(QStringLiteral("QZOSC.TMP")));
        setTrendRecordingFolder(QString());
    }
};

// Runs the tests without a GUI application object. The moc include that follows is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestTrendFile)
#include "tst_trendfile.moc"
