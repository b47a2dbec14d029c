// Parameter files and recovery backups: the reader's rules and messages on
// hand-written files, the writer's layout, and files the program writes
// read back into the same program memory.

#include "FileTestSupport.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "base/ProgramOptions.h"
#include "comm/DriveAccess.h"
#include "params/BuiltInTables.h"
#include "params/ParameterDatabase.h"
#include "transfer/DriveSelection.h"
#include "transfer/ParameterFile.h"
#include "transfer/ParameterTransfer.h"

#include <QDir>
#include <QLocale>
#include <QTest>
#include <cmath>

namespace {
// Tests the parameter file reader and writer and a round trip through both. Before each case init
// creates a fresh TestEnvironment, rebuilds the built-in tables and selects model code 5 with
// flash 17; cleanup restores the C locale and drops the environment. ReadParameterFile(name,
// false, header) fills only the header and the project information, while with true it also fills
// each record's driveValue and leaves values[0] untouched. AdoptDriveValues then copies those into
// the program values. WriteParameterFile always asks kProjectQuestion first and then writes
// values[0] for the rows that writtenRows selects. Files come from copyFixture or from writeBytes,
// and ScriptedPrompter holds the expected prompts together with their answers.
ParameterRecord &record(const QString &code)
{
    // The table is searched on every call; an unknown code stops the run through qFatal and prints
    // the code.
    for (ParameterRecord &r : parameterDatabase().ParameterTable)
        if (r.code == code)
            return r;
    qFatal("no parameter %s", qPrintable(code));
}

// Returns the 1-based row of a code, so the first record gives 1; 0 means no such code. Prompts
// use this number in "F0 NO. %1".
int rowOf(const QString &code)
{
    const auto &table = parameterDatabase().ParameterTable;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].code == code)
            return int(i + 1);
    return 0;
}

// Model M07 (code 5) with firmware 1.7, tables at their defaults.
void selectModel(int modelCode = 5, int flashNumber = 17)
{
    AppState &st = appState();
    st.DriveTypeCode = modelCode;
    // Positions are looked up from the codes, so the index always matches the code that was set.
    st.DriveTypeIndex = LastModelPosition(modelCode);
    st.FlashNumber = quint16(flashNumber);
    st.FlashIndex = LastFlashPosition(flashNumber);
    // Brings the tables back to their defaults for the selected model and flash.
    ResetTables(true);
}

QList<float> programValues()
{
    // values[0] of every record in table order, for comparing the whole table at once.
    QList<float> values;
    for (const ParameterRecord &r : parameterDatabase().ParameterTable)
        values << r.values[0];
    return values;
}

// Rows the writer puts into a file.
QList<int> writtenRows()
{
    QList<int> rows;
    const auto &table = parameterDatabase().ParameterTable;
    // Rows are 1-based to match IsTransferable. A row is written only when it is enabled in mode 0
    // and transferable.
    for (int row = 1; row <= int(table.size()); ++row)
        if (table[std::size_t(row - 1)].modeEnabled[0] && IsTransferable(row))
            rows << row;
    return rows;
}

// Every written parameter away from its default: numbers at a legal step
// inside the limits, lists at another offered entry.
void scatterValues()
{
    // n counts written rows, so neighbouring rows get different list entries and fractions.
    int n = 0;
    for (int row : writtenRows()) {
        ParameterRecord &r = parameterDatabase().ParameterTable[std::size_t(row - 1)];
        ++n;
        // editType 1 rows take codes from list items that are enabled in mode 0; a row with no
        // such item keeps its value.
        if (r.editType == 1) {
            QList<int> codes;
            for (const ListItem &item : r.listItems)
                if (item.modeEnabled[0])
                    codes << ListItemCode(item);
            if (!codes.isEmpty())
                r.values[0] = float(codes[n % codes.size()]);
            continue;
        }
        const double step = r.rangeStep;
        // Fractions run from 0.13 to 0.83 in steps of 0.07, so the value stays well inside the
        // limits.
        const double fraction = 0.13 + 0.07 * (n % 11);
        // rangeStep is treated as the number of steps per unit, and the value is rounded to a
        // whole step. With minimum 0, maximum 400, step 100 and n = 1, the fraction is 0.20: 80.0
        // × 100 = 8000 steps, stored as 80.
        const double steps = std::round((double(r.minimum) + (double(r.maximum) - r.minimum) * fraction) * step);
        r.values[0] = float(steps / step);
    }
}
} // namespace

class TestParameterFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Every case starts from the built-in tables.
        m_env = std::make_unique<TestEnvironment>();
        BuildStartupTables();
        selectModel();
    }
    void cleanup()
    {
        // Some cases change the default locale, and leaving it changed would alter how later cases
        // format numbers.
        QLocale::setDefault(QLocale::c());
        m_env.reset();
    }

    void headerModeReadsHeaderAndProjectOnly()
    {
        const QString name = copyFixture(*m_env, QStringLiteral("valid.QZT"));
        // Header mode must not touch driveValue, so it is recorded first.
        const float before = record(QStringLiteral("F01")).driveValue;
        ScriptedPrompter prompts;
        ParameterFileHeader header;
        QVERIFY(ReadParameterFile(name, false, &header));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(header.modelCode, 5);
        QCOMPARE(header.flashNumber, 17);
        // valid.QZT gives control mode 99 in the header, while control-mode.QZT gives 0.
        QCOMPARE(header.controlMode, 99);
        QCOMPARE(record(QStringLiteral("F01")).driveValue, before);
        QCOMPARE(projectInfo().ProjectName, QStringLiteral("Pump station 4"));
        QCOMPARE(projectInfo().UserName, QStringLiteral("J. Smith"));
        // Empty information lines are not kept.
        QCOMPARE(projectInfo().Info[0], QStringLiteral("Line one of the notes"));
        QCOMPARE(projectInfo().Info[1], QStringLiteral("Line three"));
        QCOMPARE(projectInfo().Info[2], QString());
    }

    void valuesModeFillsDriveMemoryOnly()
    {
        const QString name = copyFixture(*m_env, QStringLiteral("valid.QZT"));
        // Values mode writes only driveValue, so the program values must compare equal afterwards.
        const QList<float> program = programValues();
        ScriptedPrompter prompts;
        QVERIFY(ReadParameterFile(name, true));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(record(QStringLiteral("F01")).driveValue, 12.5f);
        QCOMPARE(record(QStringLiteral("F02")).driveValue, 7.0f);
        QCOMPARE(record(QStringLiteral("F04")).driveValue, 2.0f);
        QCOMPARE(record(QStringLiteral("F07")).driveValue, 55.25f);
        QCOMPARE(record(QStringLiteral("C49")).driveValue, 17.0f);
        QCOMPARE(programValues(), program);
    }

    void unusableFiles_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("messages");
        const QString firmwareFirst = QStringLiteral(
            "Firmware Version Information must be set before parameter section!, file transfer aborted!");
        const QString driveFirst =
            QStringLiteral("Drive Type Information must be set before parameter section!, file transfer aborted!");
        QTest::newRow("parameters before firmware") << "params-before-flash.QZT" << QStringList{firmwareFirst};
        // A file that starts with parameters reports the missing firmware first and the missing
        // drive type second, in that order.
        QTest::newRow("parameters first") << "params-first.QZT" << QStringList{firmwareFirst, driveFirst};
        QTest::newRow("seven digit firmware")
            << "flash-seven-digits.QZT" << QStringList{"Firmware Version NO. line Error, file transfer aborted!"};
        QTest::newRow("firmware text") << "flash-text.QZT"
                                       << QStringList{"Firmware Version NO. line Error, file transfer aborted!"};
        QTest::newRow("unknown drive type")
            << "bad-drive-type.QZT" << QStringList{"DRIVE TYPE line Error, file transfer aborted!"};
        QTest::newRow("unknown control mode")
            << "bad-control-mode.QZT" << QStringList{"CONTROL MODE line Error, file transfer aborted!"};
        QTest::newRow("no drive type") << "no-drive-type.QZT" << QStringList{"DRIVE TYPE INFORMATION MISSING!"};
        // The leading blank is part of the expected text.
        QTest::newRow("no firmware") << "no-firmware.QZT" << QStringList{" Firmware Version MISSING!"};
    }
    void unusableFiles()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, messages);
        const QString name = copyFixture(*m_env, fixture);
        const QList<float> drive = driveValues();
        ScriptedPrompter prompts;
        for (const QString &m : messages)
            prompts.expect(m, Ok, PromptKind::Error);
        QVERIFY(!ReadParameterFile(name, true));
        VERIFY_PROMPTS_DONE(prompts);
        // A file that is rejected leaves every drive value as it was.
        QCOMPARE(driveValues(), drive);
    }

    void missingFileIsAFileError()
    {
        ScriptedPrompter prompts;
        // A file that does not exist gives a warning rather than an error, and the read returns
        // false.
        prompts.expect(QStringLiteral("FILE ERROR!"), Ok, PromptKind::Warning);
        QVERIFY(!ReadParameterFile(m_env->path(QStringLiteral("absent.QZT")), false));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void blanksInsideTheFirmwareNumber()
    {
        const QString name = copyFixture(*m_env, QStringLiteral("flash-blanks.QZT"));
        ScriptedPrompter prompts;
        ParameterFileHeader header;
        QVERIFY(ReadParameterFile(name, false, &header));
        // Blanks inside the number are skipped, so this fixture's number reads as 17.
        QCOMPARE(header.flashNumber, 17);
    }

    void controlModeSection()
    {
        const QString name = copyFixture(*m_env, QStringLiteral("control-mode.QZT"));
        ScriptedPrompter prompts;
        ParameterFileHeader header;
        QVERIFY(ReadParameterFile(name, false, &header));
        QCOMPARE(header.controlMode, 0);
    }

    void lowerCaseLinesReadLikeUpperCase()
    {
        const QString name = copyFixture(*m_env, QStringLiteral("lowercase.QZT"));
        ScriptedPrompter prompts;
        ParameterFileHeader header;
        QVERIFY(ReadParameterFile(name, true, &header));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(header.modelCode, 5);
        QCOMPARE(record(QStringLiteral("F01")).driveValue, 12.5f);
        QCOMPARE(record(QStringLiteral("F02")).driveValue, 7.0f);
        QCOMPARE(record(QStringLiteral("C49")).driveValue, 17.0f);
    }

    void lineErrors_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("goOn");
        QTest::newRow("no semicolon, OK") << "missing-semicolon.QZT" << true;
        QTest::newRow("no semicolon, Cancel") << "missing-semicolon.QZT" << false;
        QTest::newRow("semicolon beyond 20, OK") << "semicolon-late.QZT" << true;
        QTest::newRow("semicolon beyond 20, Cancel") << "semicolon-late.QZT" << false;
    }
    void lineErrors()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, goOn);
        const QString name = copyFixture(*m_env, fixture);
        const float f01 = record(QStringLiteral("F01")).driveValue;
        const float f02 = record(QStringLiteral("F02")).driveValue;
        int beeps = 0;
        // Counts beeps through the hook. The hook captures a local by reference, so it is cleared
        // at 580 before the local goes out of scope.
        driveAccessViews().beep = [&beeps] { ++beeps; };
        ScriptedPrompter prompts;
        // OK continues with the next line and the read returns true; Cancel stops the read and it
        // returns false.
        prompts.expect(QStringLiteral("Error in line : 17!"), goOn ? Ok : Cancel, PromptKind::Confirmation,
                       Ok | Cancel);
        QCOMPARE(ReadParameterFile(name, true), goOn);
        driveAccessViews().beep = nullptr;
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(beeps, 1);
        // The faulty line is the F01 line, so F01 is not changed with either answer.
        QCOMPARE(record(QStringLiteral("F01")).driveValue, f01);
        // OK goes on with the next line.
        QCOMPARE(record(QStringLiteral("F02")).driveValue, goOn ? 7.0f : f02);
    }

    void parameterLineRules_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("value"); // NaN: a line error; code empty: ignored
        const double error = qQNaN();
        // A separator of '=', ':' or ',' is accepted, and the three-digit code in the file maps to
        // the two-digit code of the table (F001 to F01, C049 to C49).
        QTest::newRow("equals") << "F001=12.5;"
                                << "F01" << 12.5;
        QTest::newRow("colon") << "F001:12.5;"
                               << "F01" << 12.5;
        QTest::newRow("comma") << "F001,12.5;"
                               << "F01" << 12.5;
        QTest::newRow("advanced group") << "C049=17;"
                                        << "C49" << 17.0;
        // Case is ignored, and any text after the semicolon is ignored too.
        QTest::newRow("lower case") << "f002=7.5;  sec.  deceleration time"
                                    << "F02" << 7.5;
        QTest::newRow("minus sign") << "F001=-0;"
                                    << "F01" << 0.0;
        // The semicolon may be at most the 20th character: "F001=" plus "12.50000000000" is 19
        // characters, so the ';' lands at 20. One more zero moves it to 21, which is an error.
        QTest::newRow("semicolon at 20") << "F001=12.50000000000;"
                                         << "F01" << 12.5;
        QTest::newRow("semicolon at 21") << "F001=12.500000000000;"
                                         << "F01" << error;
        QTest::newRow("no semicolon") << "F001=12.5 sec."
                                      << "F01" << error;
        // A line with a code and a separator must have exactly three digits followed directly by
        // the separator, and the number must follow without a blank.
        QTest::newRow("two digits") << "F01=12.5;"
                                    << "F01" << error;
        QTest::newRow("separator too far") << "F0012=5;"
                                           << "F01" << error;
        QTest::newRow("blank before value") << "F001= 12.5;"
                                            << "F01" << error;
        // Only a decimal point is accepted, and the value must be a whole number; "1-2" and an
        // empty value are both errors.
        QTest::newRow("decimal comma") << "F001=12,5;"
                                       << "F01" << error;
        QTest::newRow("no number") << "F001=1-2;"
                                   << "F01" << error;
        QTest::newRow("empty value") << "F001=;"
                                     << "F01" << error;
        QTest::newRow("short") << "F001=5"
                               << "F01" << error;
        // Lines that start with C or F but do not form a code and separator are ignored without a
        // prompt, like any other text.
        QTest::newRow("comment starting with C") << "Changed by J. Smith"
                                                 << "" << 0.0;
        QTest::newRow("comment starting with F") << "FAN 3 settings"
                                                 << "" << 0.0;
        QTest::newRow("other text") << "# 12 parameters"
                                    << "" << 0.0;
    }
    void parameterLineRules()
    {
        QFETCH(QString, line);
        QFETCH(QString, code);
        QFETCH(double, value);
        const QString name = m_env->path(QStringLiteral("rules.QZT"));
        // Line 17 of a file written by hand from the layout.
        writeBytes(name, "[FILE INFO]\r\n\r\nFILE TYPE  : ZAVO QZ FILE 1.5.0.0\r\nDATE       : 1/2/24\r\n"
                         "MODE       : Basic Parameter Set\r\n\r\n[DRIVE TYPE]\r\n\r\nM07\r\n\r\n"
                         "[FLASH NO.]\r\n\r\n17\r\n\r\n[PARAMETERS QZ]\r\n\r\n"
                             + line.toLatin1() + "\r\n");
        const QList<float> before = driveValues();
        ScriptedPrompter prompts;
        if (qIsNaN(value))
            prompts.expect(QStringLiteral("Error in line : 17!"), Ok);
        // After OK on a line error the read still succeeds.
        QVERIFY(ReadParameterFile(name, true));
        VERIFY_PROMPTS_DONE(prompts);
        // Lines that were ignored and lines that were refused both leave every drive value
        // unchanged.
        if (code.isEmpty() || qIsNaN(value)) {
            QCOMPARE(driveValues(), before);
            return;
        }
        QCOMPARE(record(code).driveValue, float(value));
    }

    void lineErrorsAlsoInHeaderMode()
    {
        const QString name = copyFixture(*m_env, QStringLiteral("missing-semicolon.QZT"));
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Error in line : 17!"), Cancel);
        // Header mode still checks parameter lines, and Cancel there makes it fail.
        QVERIFY(!ReadParameterFile(name, false));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void outOfRangeAndUnknownCodes_data()
    {
        QTest::addColumn<int>("rangeAnswer");
        QTest::addColumn<int>("matchAnswer");
        QTest::addColumn<bool>("result");
        QTest::newRow("OK, OK") << int(Ok) << int(Ok) << true;
        // Cancel at the range warning stops before the F099 line, so NoButton marks the match
        // prompt as not expected.
        QTest::newRow("Cancel at the range") << int(Cancel) << int(NoButton) << false;
        QTest::newRow("Cancel at the match") << int(Ok) << int(Cancel) << false;
    }
    void outOfRangeAndUnknownCodes()
    {
        QFETCH(int, rangeAnswer);
        QFETCH(int, matchAnswer);
        QFETCH(bool, result);
        const QString name = copyFixture(*m_env, QStringLiteral("out-of-range.QZT"));
        // Set away from the minimum so that the reset to the minimum can be seen.
        record(QStringLiteral("F01")).driveValue = 44;
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Parameter F001 out of range!, value will be set to minimum value!"),
                       PromptButton(rangeAnswer), PromptKind::Warning, Ok | Cancel);
        if (matchAnswer != NoButton)
            prompts.expect(QStringLiteral("Parameter F099 does not match!"), PromptButton(matchAnswer),
                           PromptKind::Error, Ok | Cancel);
        QCOMPARE(ReadParameterFile(name, true), result);
        VERIFY_PROMPTS_DONE(prompts);
        // F01 is set to its minimum before the answer is used, so this holds even after Cancel.
        QCOMPARE(record(QStringLiteral("F01")).driveValue, record(QStringLiteral("F01")).minimum);
        // F02 comes after the stopping point, so it gets 7 only when the read runs to the end.
        QCOMPARE(record(QStringLiteral("F02")).driveValue == 7.0f, result);
    }

    // Regression: the limits were checked on the value as a double, then it
    // was stored as a float that could round up past the maximum.
    void valueRoundingPastTheMaximumIsOutOfRange_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("inRange");
        QTest::addColumn<float>("stored"); // when in range
        // With a step of 100, 200.004999 is 20000.4999 steps as a double, but the nearest float,
        // about 200.00500, is 20000.5 steps, and lround makes that 20001. 200.0049 is about
        // 20000.49 steps as a float and stays at 20000.
        QTest::newRow("hundredths, rounds past") << "F007=200.004999;"
                                                 << "F07" << false << 0.0f;
        QTest::newRow("hundredths, stays") << "F007=200.0049;"
                                           << "F07" << true << 200.0049f;
        QTest::newRow("whole numbers, rounds past") << "F018=100.499999;"
                                                    << "F18" << false << 0.0f;
        QTest::newRow("whole numbers, stays") << "F018=100.4999;"
                                              << "F18" << true << 100.4999f;
    }
    void valueRoundingPastTheMaximumIsOutOfRange()
    {
        QFETCH(QString, line);
        QFETCH(QString, code);
        QFETCH(bool, inRange);
        QFETCH(float, stored);
        const ParameterRecord &r = record(code);
        const double step = r.rangeStep;
        const QString name = m_env->path(QStringLiteral("rounding.QZT"));
        // A file without [FILE INFO] is read when its drive type and flash number come before the
        // parameters.
        writeBytes(name, "[DRIVE TYPE]\r\nM07\r\n[FLASH NO.]\r\n17\r\n[PARAMETERS QZ]\r\n" + line.toLatin1() + "\r\n");
        ScriptedPrompter prompts;
        if (!inRange)
            prompts.expect(QStringLiteral("Parameter ") + line.left(4)
                               + QStringLiteral(" out of range!, value will be set to minimum value!"),
                           Ok, PromptKind::Warning, Ok | Cancel);
        QVERIFY(ReadParameterFile(name, true));
        VERIFY_PROMPTS_DONE(prompts);
        // A value that is refused is replaced by the record's minimum.
        QCOMPARE(r.driveValue, inRange ? stored : r.minimum);
        // Whatever was stored is a step inside the limits.
        QVERIFY(std::lround(double(r.driveValue) * step) <= std::lround(double(r.maximum) * step));
    }

    // F43 of an M07 may go down to 10 % of 3.4 A, between the 0.1 A steps
    // the drive holds: 0.3 is refused by the drive and must be refused here.
    void minimumBetweenRegisterStepsIsRoundedInwards_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("inRange");
        QTest::addColumn<float>("stored");
        // The minimum lies between two 0.1 steps, so the lowest value the reader accepts is the
        // minimum rounded up to the next step, 0.4. 0.3 is below it, and 0.34 becomes 0.3 at a 0.1
        // step.
        QTest::newRow("one step below") << "F043=0.3;" << false << 0.4f;
        QTest::newRow("rounds to one step below") << "F043=0.34;" << false << 0.4f;
        QTest::newRow("the drive's minimum") << "F043=0.4;" << true << 0.4f;
        QTest::newRow("the maximum") << "F043=6.8;" << true << 6.8f;
    }
    void minimumBetweenRegisterStepsIsRoundedInwards()
    {
        QFETCH(QString, line);
        QFETCH(bool, inRange);
        QFETCH(float, stored);
        const ParameterRecord &r = record(QStringLiteral("F43"));
        QVERIFY(r.minimum > 0.3f && r.minimum < 0.4f);
        const QString name = m_env->path(QStringLiteral("f43.QZT"));
        writeBytes(name, "[DRIVE TYPE]\r\nM07\r\n[FLASH NO.]\r\n17\r\n[PARAMETERS QZ]\r\n" + line.toLatin1() + "\r\n");
        ScriptedPrompter prompts;
        if (!inRange)
            prompts.expect(QStringLiteral("Parameter F043 out of range!, value will be set to minimum value!"), Ok,
                           PromptKind::Warning, Ok | Cancel);
        QVERIFY(ReadParameterFile(name, true));
        VERIFY_PROMPTS_DONE(prompts);
        // Refused values store 0.4, the minimum after rounding, not r.minimum itself.
        QCOMPARE(r.driveValue, stored);
    }

    void twentyFiveInfoLinesLoadTwenty()
    {
        const QString name = copyFixture(*m_env, QStringLiteral("info-25.QZT"));
        ScriptedPrompter prompts;
        QVERIFY(ReadParameterFile(name, false));
        const ProjectInfo &info = projectInfo();
        // The project name and user name are cut to 60 characters and info lines to 80; of 25 info
        // lines only the first 20 are kept.
        QCOMPARE(info.ProjectName, QString(60, QLatin1Char('P')));
        QCOMPARE(info.UserName, QString(60, QLatin1Char('U')));
        QCOMPARE(info.Info[0].size(), 80);
        QVERIFY(info.Info[0].startsWith(QStringLiteral("Info line 01 xxx")));
        QCOMPARE(info.Info[19], QStringLiteral("Info line 20"));
    }

    void readingClearsTheProjectInformation()
    {
        // Values left over from earlier must disappear even though this file has no project
        // sections.
        projectInfo().ProjectName = QStringLiteral("old");
        projectInfo().Info[4] = QStringLiteral("old line");
        const QString name = copyFixture(*m_env, QStringLiteral("lowercase.QZT"));
        ScriptedPrompter prompts;
        QVERIFY(ReadParameterFile(name, false));
        QVERIFY(projectInfo().ProjectName.isEmpty());
        QVERIFY(!projectInfo().hasInfoLines());
    }

    void writerLayout_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::newRow("basic") << false;
        QTest::newRow("advanced") << true;
    }
    void writerLayout()
    {
        QFETCH(bool, advanced);
        // The option selects which MODE line is written.
        setOption(Option::AdvancedParameters /* L15 */, advanced);
        record(QStringLiteral("F01")).values[0] = 12.5f;
        record(QStringLiteral("F07")).values[0] = 55.25f;
        record(QStringLiteral("F04")).values[0] = 2;
        const QString name = m_env->path(QStringLiteral("layout.QZT"));
        ScriptedPrompter prompts;
        // Answering No means no project sections are written.
        prompts.expect(kProjectQuestion, No, PromptKind::Confirmation, Yes | No);
        QVERIFY(WriteParameterFile(name));
        VERIFY_PROMPTS_DONE(prompts);

        const QByteArray bytes = fileBytes(name);
        // Every newline in the file is part of a CRLF pair.
        QCOMPARE(bytes.count("\r\n"), bytes.count("\n"));
        QVERIFY(bytes.endsWith("\r\n"));
        const QStringList lines = fileLines(name);
        const QStringList head{QStringLiteral("[FILE INFO]"), QString(),
                               QStringLiteral("FILE TYPE  : ZAVO QZ FILE 1.5.0.0")};
        QCOMPARE(lines.mid(0, 3), head);
        // The date changes from run to run, so only its prefix is checked.
        QVERIFY(lines[3].startsWith(QStringLiteral("DATE       : ")));
        const QStringList rest{advanced ? QStringLiteral("MODE       : Advanced Parameter Set")
                                        : QStringLiteral("MODE       : Basic Parameter Set"),
                               QString(),
                               QStringLiteral("[DRIVE TYPE]"),
                               QString(),
                               QStringLiteral("M07"),
                               QString(),
                               QStringLiteral("[FLASH NO.]"),
                               QString(),
                               QStringLiteral("17"),
                               QString(),
                               QStringLiteral("[PARAMETERS QZ]"),
                               QString()};
        QCOMPARE(lines.mid(4, rest.size()), rest);
        const QStringList parameters = lines.mid(4 + rest.size());
        // One parameter line per written row, in table order, with F01 first.
        QCOMPARE(parameters.size(), writtenRows().size());
        // The unit starts at column 21 whatever the length of the value, and the name starts at
        // column 28. Numbers are written without trailing zeros.
        QCOMPARE(parameters[0], QStringLiteral("F001=12.5;          sec.   Acceleration Time"));
        QVERIFY(parameters.contains(QStringLiteral("F007=55.25;         Hz     Frequency Upper Limit")));
        // List rows have no unit column and end with "- " followed by the text of the chosen
        // entry.
        QVERIFY(parameters.contains(
            QStringLiteral("F004=2;                    Run Command Source             - 02-Communication Control")));
        QVERIFY(!bytes.contains("[CONTROL MODE]"));
        QVERIFY(!bytes.contains("[PROJECT NAME]"));
        QVERIFY(!bytes.contains("[USER NAME]"));
        QVERIFY(!bytes.contains("[INFO]"));
    }

    void projectSectionsOnlyWhenAccepted_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("accept");
        QTest::newRow("no") << int(No) << false;
        QTest::newRow("yes, cancelled") << int(Yes) << false;
        QTest::newRow("yes, accepted") << int(Yes) << true;
    }
    void projectSectionsOnlyWhenAccepted()
    {
        QFETCH(int, answer);
        QFETCH(bool, accept);
        projectInfo().ProjectName = QStringLiteral("Kiln fan");
        FakeProjectInfoWindow window;
        // These are the window's answer and content: whether it is accepted, the user name and the
        // memo lines.
        window.accept = accept;
        window.userName = QStringLiteral("A. Operator");
        window.memo = QStringList{QStringLiteral("first"), QString(), QStringLiteral("third")};
        const QString name = m_env->path(QStringLiteral("project.QZT"));
        ScriptedPrompter prompts;
        prompts.expect(kProjectQuestion, PromptButton(answer));
        QVERIFY(WriteParameterFile(name));
        VERIFY_PROMPTS_DONE(prompts);
        // The window is opened only after Yes, once, and in editable mode.
        QCOMPARE(window.shownViewOnly, answer == Yes ? QList<bool>{false} : QList<bool>{});
        const QStringList lines = fileLines(name);
        QCOMPARE(lines.contains(QStringLiteral("[PROJECT NAME]")), accept);
        if (!accept)
            return;
        const qsizetype at = lines.indexOf(QStringLiteral("[PROJECT NAME]"));
        // The project block follows an empty line. It has 6 header lines and then exactly 20 info
        // lines, which end the file.
        QCOMPARE(lines[at - 1], QString());
        QCOMPARE(lines.mid(at, 6), (QStringList{QStringLiteral("[PROJECT NAME]"), QStringLiteral("Kiln fan"),
                                                QStringLiteral("[USER NAME]"), QStringLiteral("A. Operator"), QString(),
                                                QStringLiteral("[INFO]")}));
        QCOMPARE(lines.size(), at + 6 + 20);
        QCOMPARE(lines[at + 6], QStringLiteral("first"));
        // An empty memo line is written as an empty line at at + 7.
        QCOMPARE(lines[at + 8], QStringLiteral("third"));

        // And back: empty lines of the text are dropped.
        projectInfo().clear();
        QVERIFY(ReadParameterFile(name, false));
        QCOMPARE(projectInfo().ProjectName, QStringLiteral("Kiln fan"));
        QCOMPARE(projectInfo().UserName, QStringLiteral("A. Operator"));
        QCOMPARE(projectInfo().Info[0], QStringLiteral("first"));
        QCOMPARE(projectInfo().Info[1], QStringLiteral("third"));
    }

    void listEntryDisabledInTheControlMode()
    {
        // A second "02" entry that is offered: warned about the first, written with the second.
        ParameterRecord &r = record(QStringLiteral("F04"));
        // Copies entry 2 with all of its modes disabled and inserts it at the front, so the writer
        // meets the disabled "02" first and the offered one after it.
        ListItem disabled = r.listItems[2];
        disabled.text = QStringLiteral("02-Disabled twin");
        disabled.modeEnabled.fill(0);
        r.listItems.insert(0, disabled);
        r.values[0] = 2;
        const QString name = m_env->path(QStringLiteral("twin.QZT"));
        ScriptedPrompter prompts;
        prompts.expect(kProjectQuestion, No);
        // The warning names the row number, and the file is still written with the offered entry.
        prompts.expect(QStringLiteral("PARAMETER SETTING DISABLED : F0 NO. %1").arg(rowOf(QStringLiteral("F04"))), Ok,
                       PromptKind::Warning);
        QVERIFY(WriteParameterFile(name));
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(fileBytes(name).contains("- 02-Communication Control"));
    }

    void listValueWithoutEntryStopsAndKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("onlyDisabled");
        QTest::newRow("no entry") << false;
        QTest::newRow("only a disabled entry") << true;
    }
    void listValueWithoutEntryStopsAndKeepsTheOldFile()
    {
        QFETCH(bool, onlyDisabled);
        ParameterRecord &r = record(QStringLiteral("F04"));
        const int row = rowOf(QStringLiteral("F04"));
        // Either value 2 with its only entry disabled, or value 7, for which no list entry exists.
        if (onlyDisabled) {
            r.listItems[2].modeEnabled.fill(0);
            r.values[0] = 2;
        } else {
            r.values[0] = 7;
        }
        const QString name = m_env->path(QStringLiteral("old.QZT"));
        writeBytes(name, "the good file\r\n");
        int beeps = 0;
        driveAccessViews().beep = [&beeps] { ++beeps; };
        ScriptedPrompter prompts;
        prompts.expect(kProjectQuestion, No);
        if (onlyDisabled)
            prompts.expect(QStringLiteral("PARAMETER SETTING DISABLED : F0 NO. %1").arg(row), Ok);
        prompts.expect(QStringLiteral("PARAMETER SETTING NOT FOUND LIST NO %1 OPERTATION ABORTED!").arg(row), Ok,
                       PromptKind::Warning);
        QVERIFY(!WriteParameterFile(name));
        driveAccessViews().beep = nullptr;
        VERIFY_PROMPTS_DONE(prompts);
        // One beep per warning, so the disabled case beeps twice.
        QCOMPARE(beeps, onlyDisabled ? 2 : 1);
        // An aborted write leaves the earlier file byte for byte, and no second file with "old" in
        // its name, hidden or not, is left in the folder.
        QCOMPARE(fileBytes(name), QByteArray("the good file\r\n"));
        QCOMPARE(QDir(m_env->folder()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("old")).size(), 1);
    }

    void writeToAFolderThatIsNotThere()
    {
        ScriptedPrompter prompts;
        prompts.expect(kProjectQuestion, No);
        prompts.expect(QStringLiteral("FILE ERROR!"), Ok, PromptKind::Warning);
        // The project question comes before the file is opened, so it is still asked when the
        // folder is missing.
        QVERIFY(!WriteParameterFile(m_env->path(QStringLiteral("missing/x.QZT"))));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void writtenFileReadsBackToTheSameMemory_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("flash");
        QTest::newRow("C, M07 1.7") << "C" << 5 << 17;
        QTest::newRow("German, M07 1.7") << "de_DE" << 5 << 17;
        QTest::newRow("French, H22 2.0") << "fr_FR" << 10 << 20;
        QTest::newRow("German, L02 standard") << "de_DE" << 0 << 0;
    }
    void writtenFileReadsBackToTheSameMemory()
    {
        QFETCH(QString, locale);
        QFETCH(int, model);
        QFETCH(int, flash);
        // Advanced parameters are switched on for the round trip.
        setOption(Option::AdvancedParameters /* L15 */, true);
        selectModel(model, flash);
        // The locale is set after the tables are reset, so the written values must not depend on
        // the locale's decimal separator.
        QLocale::setDefault(QLocale(locale));
        const QList<float> defaults = programValues();
        scatterValues();
        const QList<float> saved = programValues();
        // If scattering changed nothing, the round trip would prove nothing.
        QVERIFY(saved != defaults);

        const QString name = m_env->path(QStringLiteral("round.QZT"));
        {
            ScriptedPrompter prompts;
            prompts.expect(kProjectQuestion, No);
            QVERIFY(WriteParameterFile(name));
            VERIFY_PROMPTS_DONE(prompts);
        }
        // Decimal commas would show as a value followed by ",".
        for (const QString &line : fileLines(name))
            if (line.startsWith(QLatin1Char('F')) || line.startsWith(QLatin1Char('C')))
                QVERIFY2(!line.section(QLatin1Char(';'), 0, 0).contains(QLatin1Char(',')), qPrintable(line));

        // Going back to the defaults first means the values that are compared can only come from
        // the file.
        selectModel(model, flash);
        QCOMPARE(programValues(), defaults);
        ScriptedPrompter prompts;
        ParameterFileHeader header;
        QVERIFY(ReadParameterFile(name, true, &header));
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(header.modelCode, model);
        QCOMPARE(header.flashNumber, flash);
        // Copies what the file put into driveValue into the program values.
        AdoptDriveValues();
        QCOMPARE(programValues(), saved);
    }

    void fileIsTheSameInEveryLocale()
    {
        scatterValues();
        QStringList files;
        // These locales differ in decimal separators, grouping and digits, yet every file must be
        // identical.
        for (const char *locale : {"C", "de_DE", "ar_EG", "fr_CH"}) {
            QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
            const QString name = m_env->path(QStringLiteral("%1.QZT").arg(QString::fromLatin1(locale)));
            ScriptedPrompter prompts;
            prompts.expect(kProjectQuestion, No);
            QVERIFY(WriteParameterFile(name));
            QStringList lines = fileLines(name);
            // The date line can differ between writes, so it is removed before comparing.
            lines.removeAt(3); // the date
            files << lines.join(QLatin1Char('\n'));
        }
        QCOMPARE(files.size(), 4);
        for (const QString &f : files)
            QCOMPARE(f, files.first());
    }

private:
    // driveValue of every record in table order, the reader-side counterpart of programValues.
    QList<float> driveValues() const
    {
        QList<float> values;
        for (const ParameterRecord &r : parameterDatabase().ParameterTable)
            values << r.driveValue;
        return values;
    }

    // Created in init and reset in cleanup, so each case gets its own folder.
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_GUILESS_MAIN(TestParameterFile)
#include "tst_parameterfile.moc"
