// qzctl without a drive: the definitions of a model (params) and the check of
// a parameter file, which must name every fault with its line.

#include "CliTestSupport.h"

#include "monitor/MonitorSetupFile.h"
#include "trend/TrendFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <sys/stat.h>

namespace {
// One CSV line into its fields (quoted fields with doubled quotes).
QStringList csvFields(const QString &line)
{
    QStringList fields;
    QString field;
    // Walks the line once, one character at a time; `quoted` is true between an opening quote and
    // its closing quote, and a comma only ends a field while it is false. For example,
    // `a,"b,""c"""` gives the two fields `a` and `b,"c"`.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // Inside quotes, two quotes in a row stand for one literal quote; `++i` skips the
            // second one so that it does not close the field.
            if (c == '"' && i + 1 < line.size() && line.at(i + 1) == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                // A single quote ends the quoted part, but the field goes on, so `"ab"c` gives
                // `abc`.
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it and is appended here, so n commas give n+1 fields and
    // an empty line gives one empty field.
    fields << field;
    return fields;
}

// The CSV rows of params keyed by kind and code.
QHash<QString, QStringList> paramsRows(const CliRun &run)
{
    QHash<QString, QStringList> rows;
    const QStringList lines = run.outLines();
    // Starts at 1 to skip the header line, which the callers check on their own.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = csvFields(lines.at(i));
        // The key is kind, one space, then code, e.g. "parameter F03" or "signal U1-02". value()
        // gives empty strings for short rows. A later row with the same key replaces the earlier
        // one, which is why paramsTable checks uniqueness itself.
        rows.insert(f.value(0) + QLatin1Char(' ') + f.value(1), f);
    }
    return rows;
}

// Indexes into a row from csvFields, in the order of kHeader: Kind is 0 and Flags is 11, so a full
// row has twelve fields.
enum Column { Kind, Code, Title, Register, Page, Unit, Step, Minimum, Maximum, Default, List, Flags };

// The exact first line that `params` must print in CSV form.
const char *const kHeader = "kind,code,title,register,page,unit,step,minimum,maximum,default,list,flags";
} // namespace

// Each slot starts qzctl as a separate process through runQzCtl and checks only its exit status,
// stdout and stderr. Each `_data` slot supplies the rows for the slot of the same name.
class TestCliFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void recorderFilesCheckAndExport();
    void paramsTable();
    void paramsDefaultsFollowModelAndClass_data();
    void paramsDefaultsFollowModelAndClass();
    void paramsJsonMatchesCsv();
    void paramsWithAFlashDefinitionFile();
    void paramsRefusesWhatTheProgramLacks_data();
    void paramsRefusesWhatTheProgramLacks();
    void checkFixtures_data();
    void checkFixtures();
    void checkReportsEveryFault();
    void checkJson();
    void checkWarnsOfWhatTheReaderSkips_data();
    void checkWarnsOfWhatTheReaderSkips();
    void checkNamesTheMissingParameters();
    void checkRefusesWhatIsNotAFile_data();
    void checkRefusesWhatIsNotAFile();
};

void TestCliFiles::paramsTable()
{
    // With no --model or --class, the table comes from whatever defaults qzctl picks on its own.
    const CliRun run = runQzCtl({"params"});
    QCOMPARE(run.status, 0);
    QVERIFY(run.err.isEmpty());
    const QStringList lines = run.outLines();
    QCOMPARE(lines.value(0), QString::fromLatin1(kHeader));
    QSet<QString> keys;
    int parameters = 0;
    // Every data row must have all twelve columns, even when fields such as list or flags are
    // empty.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = csvFields(lines.at(i));
        QCOMPARE(f.size(), 12);
        // Kind and code are joined without a separator here; the check fails on the first repeated
        // pair and prints the offending line.
        QVERIFY2(!keys.contains(f.at(Kind) + f.at(Code)), qPrintable(lines.at(i)));
        keys.insert(f.at(Kind) + f.at(Code));
        // The bool comparison adds 1 for each parameter row, so signal rows are not counted.
        parameters += f.at(Kind) == "parameter";
    }
    // The number of parameter rows is fixed exactly, so adding or dropping a definition shows up
    // here.
    QCOMPARE(parameters, 108);

    const auto rows = paramsRows(run);
    const QStringList direction = rows.value("parameter F03");
    QCOMPARE(direction.at(Title), QStringLiteral("Motor Rotation Direction"));
    QCOMPARE(direction.at(Register), QStringLiteral("3"));
    QCOMPARE(direction.at(List), QStringLiteral("00-Forward | 01-Reverse"));
    QCOMPARE(direction.at(Flags), QStringLiteral("list"));
    const QStringList upper = rows.value("parameter F07");
    // The five numeric columns are compared as one list, so a failure shows all of them together.
    // Step is printed as a plain integer, while the limits and the default carry two decimals.
    QCOMPARE((QStringList{upper.at(Unit), upper.at(Step), upper.at(Minimum), upper.at(Maximum), upper.at(Default)}),
             (QStringList{"Hz", "100", "0.00", "200.00", "60.00"}));
    // Flags holds several space-separated words; F44 only has to include "voltage" among them.
    QVERIFY(rows.value("parameter F44").at(Flags).split(' ').contains("voltage"));
    const QStringList output = rows.value("signal U1-02");
    QCOMPARE(output.at(Title), QStringLiteral("Output Frequency"));
    QCOMPARE(output.at(Register), QStringLiteral("243"));
    QCOMPARE(rows.value("signal U0-01").at(Title), QStringLiteral("Input terminal S1"));
}

void TestCliFiles::paramsDefaultsFollowModelAndClass_data()
{
    // `defaultClass` is passed as --class; only the F44 or C16 default of the resulting table is
    // checked.
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("defaultClass");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("defaultValue");
    // 60 Hz motors have 230/460 V defaults, 50 Hz motors 220/440 V.
    QTest::newRow("200 V, 60 Hz") << "5"
                                  << "60"
                                  << "F44"
                                  << "230.0";
    QTest::newRow("200 V, 50 Hz") << "5"
                                  << "50"
                                  << "F44"
                                  << "220.0";
    QTest::newRow("400 V, 60 Hz") << "9"
                                  << "60"
                                  << "F44"
                                  << "460.0";
    QTest::newRow("400 V, 50 Hz") << "9"
                                  << "50"
                                  << "F44"
                                  << "440.0";
    // This row checks C16 rather than F44, so the choice of which code holds the class-dependent
    // default differs between models.
    QTest::newRow("115 V, 60 Hz") << "2"
                                  << "60"
                                  << "C16"
                                  << "230.0";
}

void TestCliFiles::paramsDefaultsFollowModelAndClass()
{
    QFETCH(QString, model);
    QFETCH(QString, defaultClass);
    QFETCH(QString, code);
    // The model and class are passed as strings, just as a user would type them.
    const CliRun run = runQzCtl({"params", "--model", model, "--class", defaultClass});
    QCOMPARE(run.status, 0);
    // value(Default) on a missing row gives an empty string, so an unknown code fails the
    // comparison instead of crashing.
    QTEST(paramsRows(run).value("parameter " + code).value(Default), "defaultValue");
}

void TestCliFiles::paramsJsonMatchesCsv()
{
    // Both runs use the same model, class and flash number, so the two outputs must describe the
    // same table.
    const CliRun csv = runQzCtl({"params", "--model", "9", "--class", "50", "--flash", "17"});
    const CliRun json = runQzCtl({"params", "--model", "9", "--class", "50", "--flash", "17", "--format", "json"});
    QCOMPARE(json.status, 0);
    const QJsonObject doc = QJsonDocument::fromJson(json.out.toUtf8()).object();
    // In JSON, the model is an object with a "text" field, while the class is a plain number.
    QCOMPARE(doc.value("model").toObject().value("text").toString(), QStringLiteral("H15"));
    QCOMPARE(doc.value("class").toInt(), 50);
    QCOMPARE(doc.value("flash").toObject().value("name").toString(), QStringLiteral("01.7 Standard Firmware"));
    const QJsonArray parameters = doc.value("parameters").toArray();
    const QJsonArray signalList = doc.value("signals").toArray();
    const auto rows = paramsRows(csv);
    // The JSON splits the rows into "parameters" and "signals", whereas the CSV holds both kinds
    // in one table, so the counts add up.
    QCOMPARE(parameters.size() + signalList.size(), rows.size());
    for (const QJsonValue &v : parameters) {
        const QJsonObject p = v.toObject();
        const QStringList row = rows.value("parameter " + p.value("code").toString());
        QCOMPARE(p.value("title").toString(), row.value(Title));
        // The numbers are compared as doubles because the CSV prints them as text such as "200.00"
        // and the JSON as numbers.
        QCOMPARE(p.value("maximum").toDouble(), row.value(Maximum).toDouble());
        QCOMPARE(p.value("default").toDouble(), row.value(Default).toDouble());
        // The CSV joins list entries with " | ", so n separators mean n+1 entries and an empty
        // cell means none. For example, "00-Forward | 01-Reverse" has one separator and therefore
        // two entries.
        QCOMPARE(p.value("list").toArray().size(), row.value(List).isEmpty() ? 0 : row.value(List).count(" | ") + 1);
    }
}

void TestCliFiles::paramsWithAFlashDefinitionFile()
{
    QTemporaryDir folder;
    // The temporary folder serves as --program-folder, so flash number 21 is known only through
    // this copied definition file.
    QVERIFY(QFile::copy(fixtureFile("flash/0021.QZF"), folder.filePath("0021.QZF")));
    const CliRun run = runQzCtl({"params", "--flash", "21", "--program-folder", folder.path()});
    QCOMPARE(run.status, 0);
    const QStringList f07 = paramsRows(run).value("parameter F07");
    QCOMPARE(f07.value(Title), QStringLiteral("Maximum Output Frequency"));
    // The maximum 400.00 comes from the definition file and differs from the 200.00 that F07 has
    // without it.
    QCOMPARE(f07.value(Maximum), QStringLiteral("400.00"));

    // The same folder without the file knows no flash number 21.
    QVERIFY(QFile::remove(folder.filePath("0021.QZF")));
    const CliRun missing = runQzCtl({"params", "--flash", "21", "--program-folder", folder.path()});
    // Status 1 means the request was refused before anything was printed on stdout.
    QCOMPARE(missing.status, 1);
    QVERIFY(missing.out.isEmpty());
    QVERIFY2(missing.err.contains("Warning: Firmware Version NOT SUPPORTED by PROGRAM!"), qPrintable(missing.err));

    // A file that cannot be read is a file error, with the program's message.
    QVERIFY(writeTextFile(folder.filePath("0021.QZF"), "[FLASH NO.]\n0021\n[FLASH PARAMETERS]\nF0-07,broken\n"));
    const CliRun broken = runQzCtl({"params", "--flash", "21", "--program-folder", folder.path()});
    // A definition file that is present but malformed gives status 3, not the status 1 of an
    // unknown number.
    QCOMPARE(broken.status, 3);
    QVERIFY(broken.out.isEmpty());
    QVERIFY2(broken.err.contains("NOT POSSIBLE TO ACTIVATE SELECTED FILE!"), qPrintable(broken.err));
}

void TestCliFiles::paramsRefusesWhatTheProgramLacks_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("model 11") << QStringList{"params", "--model", "11"} << "DRIVE TYPE NOT SUPPORTED by PROGRAM!";
    QTest::newRow("flash 33") << QStringList{"params", "--flash", "33"} << "Firmware Version NOT SUPPORTED by PROGRAM!";
}

void TestCliFiles::paramsRefusesWhatTheProgramLacks()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // An empty program folder ensures that no definition file can supply the model or flash number
    // being refused.
    QTemporaryDir folder;
    const CliRun run = runQzCtl(arguments + QStringList{"--program-folder", folder.path()});
    QCOMPARE(run.status, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void TestCliFiles::checkFixtures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    // replaceInStrings in checkFixtures is case sensitive. The messages only contain lower-case
    // "file", so only the upper-case placeholder is replaced.
    QTest::addColumn<QStringList>("lines"); // FILE stands for the file name

    // The expected texts keep the program's own wording and punctuation, such as "Error in line :
    // 17!", and are compared exactly.
    QTest::newRow("valid") << "valid.QZT" << 0
                           << QStringList{"FILE: OK, model M07 (200V: 1 HP/ 0.75 kW), flash number 17, "
                                          "5 parameter lines"};
    QTest::newRow("out of range") << "out-of-range.QZT" << 3
                                  << QStringList{"FILE:17: Parameter F001 out of range!, value will be set to "
                                                 "minimum value!",
                                                 "FILE:18: Parameter F099 does not match!"};
    QTest::newRow("missing semicolon") << "missing-semicolon.QZT" << 3 << QStringList{"FILE:17: Error in line : 17!"};
    QTest::newRow("parameters before firmware")
        << "params-before-flash.QZT" << 3
        << QStringList{"FILE:11: Firmware Version Information must be set before parameter section!, file transfer "
                       "aborted!"};
    QTest::newRow("drive type line") << "bad-drive-type.QZT" << 3
                                     << QStringList{"FILE:9: DRIVE TYPE line Error, file transfer aborted!"};
    QTest::newRow("seven digit firmware")
        << "flash-seven-digits.QZT" << 3
        << QStringList{"FILE:13: Firmware Version NO. line Error, file transfer aborted!"};
    // A fault that belongs to no line is printed as "name: message", with no number between the
    // colons.
    QTest::newRow("no firmware, no line") << "no-firmware.QZT" << 3 << QStringList{"FILE: Firmware Version MISSING!"};
}

namespace {
// The fixtures hold a few parameters on purpose; the warning that lists the
// others is checked on its own.
QStringList withoutMissingList(QStringList lines)
{
    // The static regular expression is compiled once for all calls. It matches the
    // missing-parameters warning on any line, and removeIf drops every line that matches.
    static const QRegularExpression missing(QStringLiteral(": warning: \\d+ parameters are missing; "));
    lines.removeIf([](const QString &l) { return missing.match(l).hasMatch(); });
    return lines;
}
} // namespace

void TestCliFiles::checkFixtures()
{
    QFETCH(QString, name);
    QFETCH(QStringList, lines);
    const QString file = fixtureFile("files/" + name);
    QTemporaryDir folder;
    // The empty program folder limits the check to the definitions built into qzctl.
    const CliRun run = runQzCtl({"check", file, "--program-folder", folder.path()});
    QTEST(run.status, "status");
    // The placeholder becomes the full fixture path, since qzctl prefixes each line with the path
    // it was given.
    lines.replaceInStrings("FILE", file);
    QCOMPARE(withoutMissingList(run.outLines()), lines);
}

void TestCliFiles::checkReportsEveryFault()
{
    QTemporaryDir folder;
    QVERIFY(QFile::copy(fixtureFile("flash/0021.QZF"), folder.filePath("0021.QZF")));
    const QString file = folder.filePath("faults.QZT");
    QVERIFY(writeTextFile(file, "[FILE INFO]\n"                                     // 1
                                "\n"                                                // 2
                                "FILE TYPE  : ZAVO QZ FILE 1.5.0.0\n"               // 3
                                "\n"                                                // 4
                                "[DRIVE TYPE]\n"                                    // 5
                                "\n"                                                // 6
                                "M07\n"                                             // 7
                                "\n"                                                // 8
                                "[FLASH NO.]\n"                                     // 9
                                "\n"                                                // 10
                                "21\n"                                              // 11
                                "\n"                                                // 12
                                "[PARAMETERS QZ]\n"                                 // 13
                                "\n"                                                // 14
                                "F001=12.5;          sec.   Acceleration Time\n"    // 15
                                "F002=7.0            sec.   Deceleration Time\n"    // 16 no ";"
                                "F005=7;                    Frequency Reference\n"  // 17 no such list code
                                "F007=555.00;        Hz     Maximum Frequency\n"    // 18 above 400
                                "F008=x;\n"                                         // 19 no number
                                "F099=1;                    Nothing\n"              // 20 no such parameter
                                "f009=1;                    Stopping Method\n"      // 21 fine, lower case
                                "F007=555.00;        Hz     Maximum Frequency\n")); // 22 the same fault again
    // Checking continues past the first fault, so every faulty line is reported in a single run.
    const CliRun run = runQzCtl({"check", file, "--program-folder", folder.path()});
    QCOMPARE(run.status, 3);
    QCOMPARE(withoutMissingList(run.outLines()),
             (QStringList{
                 file + ":16: Error in line : 16!",
                 file + ":17: Parameter F005 value 7 is not in its list!",
                 file + ":18: Parameter F007 out of range!, value will be set to minimum value!",
                 file + ":19: Error in line : 19!",
                 file + ":20: Parameter F099 does not match!",
                 file + ":22: Parameter F007 out of range!, value will be set to minimum value!",
                 file + ":22: warning: Parameter F007 given again (first on line 18); the value of this line counts",
             }));
}

void TestCliFiles::checkWarnsOfWhatTheReaderSkips_data()
{
    QTest::addColumn<QString>("body"); // from line 6
    // Each expected warning begins with ":line:" and is appended to the file path, so the line
    // number can be read back at the end of the test.
    QTest::addColumn<QString>("warning");
    QTest::newRow("a code given twice") << "F001=5.0;\nF002=7.0;\nF001=6.0;\n"
                                        << ":8: warning: Parameter F001 given again (first on line 6); the value of "
                                           "this line counts";
    QTest::newRow("a section header ends the parameters early")
        << "F001=5.0;\n[USER NAME]\nF002=7.0;\nF003=1;\n"
        << ":7: warning: [USER NAME] ends the parameter section: 2 parameter line(s) after it are ignored";
    QTest::newRow("a list parameter between its codes")
        << "F003=0.6;\n"
        << ":6: warning: Parameter F003 value 0.6 is not a whole number; the drive gets 1";
    QTest::newRow("more decimals than the step")
        << "F001=5.04;\n"
        << ":6: warning: Parameter F001 value 5.04 has more decimals than its step of 0.1; the drive gets 5.0";
    QTest::newRow("a code letter no parameter has")
        << "P001=3;\n"
        << ":6: warning: P001 is no parameter code; the line is taken for a comment";
}

void TestCliFiles::checkWarnsOfWhatTheReaderSkips()
{
    QFETCH(QString, body);
    QFETCH(QString, warning);
    QTemporaryDir folder;
    const QString file = folder.filePath("skips.QZT");
    // The header is fixed to model M07 and flash 17, which are known without a definition file.
    QVERIFY(writeTextFile(file, "[DRIVE TYPE]\nM07\n[FLASH NO.]\n17\n[PARAMETERS QZ]\n" + body));
    const CliRun run = runQzCtl({"check", file, "--program-folder", folder.path()});
    // Without --strict, warnings alone leave the status at 0.
    QCOMPARE(run.status, 0); // the program reads such a file without a word
    const QStringList lines = withoutMissingList(run.outLines());
    // Exactly two lines must remain once the missing-list warning is removed: the one warning and
    // the OK summary.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), file + warning);
    QVERIFY2(lines.at(1).startsWith(file + ": OK, model M07"), qPrintable(lines.at(1)));

    // --strict makes the same warning fail the check with status 3.
    const CliRun strict = runQzCtl({"check", file, "--strict", "--program-folder", folder.path()});
    QCOMPARE(strict.status, 3);
    const CliRun json = runQzCtl({"check", file, "--json", "--program-folder", folder.path()});
    const QJsonArray warnings = QJsonDocument::fromJson(json.out.toUtf8()).object().value("warnings").toArray();
    QVERIFY(!warnings.isEmpty());
    // The warning starts with a colon, so section 0 is empty and section 1 holds the line number.
    // For example, ":8: warning: ..." gives 8, which must match the "line" field of the first JSON
    // warning.
    QCOMPARE(warnings.at(0).toObject().value("line").toInt(), warning.section(QLatin1Char(':'), 1, 1).toInt());
}

void TestCliFiles::checkNamesTheMissingParameters()
{
    QTemporaryDir folder;
    const QString file = fixtureFile("files/valid.QZT");
    const CliRun run = runQzCtl({"check", file, "--program-folder", folder.path()});
    QCOMPARE(run.status, 0);
    const QString prefix = file + QStringLiteral(": warning: ");
    // The valid fixture produces only the missing-parameters warning and the OK summary.
    QCOMPARE(run.outLines().size(), 2);
    const QString missing = run.outLines().at(0);
    QVERIFY2(missing.startsWith(prefix), qPrintable(missing));
    // The codes follow the text "keeps their values: " and are separated by ", ".
    const QStringList codes = missing.section(QStringLiteral("keeps their values: "), 1).split(QStringLiteral(", "));
    // The five the file gives are not missing; motor current and the rest are.
    for (const char *given : {"F001", "F002", "F004", "F007", "C049"})
        QVERIFY2(!codes.contains(QLatin1String(given)), given);
    QVERIFY(codes.contains(QStringLiteral("F043")));
    // The count given in the message must equal the number of codes listed after it.
    QVERIFY(missing.contains(QStringLiteral("%1 parameters are missing").arg(codes.size())));
    // Under --strict, the missing-parameters warning alone turns a valid file into status 3.
    QCOMPARE(runQzCtl({"check", file, "--strict", "--program-folder", folder.path()}).status, 3);
}

void TestCliFiles::checkJson()
{
    QTemporaryDir folder;
    const CliRun good =
        runQzCtl({"check", fixtureFile("files/valid.QZT"), "--json", "--program-folder", folder.path()});
    QCOMPARE(good.status, 0);
    const QJsonObject g = QJsonDocument::fromJson(good.out.toUtf8()).object();
    // The JSON report gives the model as a string and the firmware as a number, unlike the object
    // form used by `params`.
    QCOMPARE(g.value("valid").toBool(), true);
    QCOMPARE(g.value("model").toString(), QStringLiteral("M07"));
    QCOMPARE(g.value("firmware").toInt(), 17);
    QCOMPARE(g.value("parameterLines").toInt(), 5);
    QVERIFY(g.value("problems").toArray().isEmpty());

    const CliRun bad =
        runQzCtl({"check", fixtureFile("files/no-firmware.QZT"), "--json", "--program-folder", folder.path()});
    QCOMPARE(bad.status, 3);
    const QJsonObject b = QJsonDocument::fromJson(bad.out.toUtf8()).object();
    QCOMPARE(b.value("valid").toBool(), false);
    const QJsonObject problem = b.value("problems").toArray().at(0).toObject();
    // A problem that belongs to no line gets a JSON null for "line", not 0.
    QVERIFY(problem.value("line").isNull());
    // The message keeps the leading space that follows the colon in the text output.
    QCOMPARE(problem.value("message").toString(), QStringLiteral(" Firmware Version MISSING!"));

    // A path that does not exist gives status 3 and the single line "path: FILE ERROR!".
    const CliRun unreadable = runQzCtl({"check", folder.filePath("nothing.QZT"), "--program-folder", folder.path()});
    QCOMPARE(unreadable.status, 3);
    QCOMPARE(unreadable.out.trimmed(), folder.filePath("nothing.QZT") + ": FILE ERROR!");
}

void TestCliFiles::checkRefusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("/dev/zero") << "device";
    QTest::newRow("CR-only parameter file") << "cr";
}

// A folder, a FIFO or a device ends at once with the reader's message; a
// valid file with CR line ends is read as lines.
void TestCliFiles::checkRefusesWhatIsNotAFile()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    QString name = folder.filePath(QStringLiteral("input.QZT"));
    if (kind == QLatin1String("folder")) {
        // mkpath creates a directory with the very name the file would have.
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("input.QZT")));
    } else if (kind == QLatin1String("fifo")) {
        // mkfifo creates a named pipe with owner read and write permission. Nothing ever writes
        // into it.
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        // The device path is used as it is; /dev/zero never reaches end of file.
        name = QStringLiteral("/dev/zero");
    } else {
        QFile in(fixtureFile("files/valid.QZT"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        // CRLF pairs are turned into CR first. Doing it the other way round would turn each CRLF
        // into CR CR, which would read as extra empty lines.
        bytes.replace("\r\n", "\r");
        bytes.replace('\n', '\r');
        QFile out(name);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QElapsedTimer timer;
    timer.start();
    const CliRun run = runQzCtl({"check", name, "--program-folder", folder.path()});
    // Opening a FIFO with no writer, or reading /dev/zero to its end, would not return, so the
    // whole run must finish within five seconds.
    QVERIFY(timer.elapsed() < 5000);
    if (kind == QLatin1String("cr")) {
        // The file with only CR line ends must pass just as the original does; there is no message
        // to compare.
        QCOMPARE(run.status, 0);
        return;
    }
    QCOMPARE(run.status, 3);
    QCOMPARE(run.out.trimmed(), name + ": FILE ERROR!");
}

namespace {
// A recording of two channels (output frequency in Hz, current in A), two samples.
QStringList trendRecording()
{
    // There are six channel slots; only the first two are active and have units, and the other
    // four are named "NOT USED" with index 0.
    TrendFileHeader h;
    h.date = QDate(2026, 12, 13);
    h.signalNames = {QStringLiteral("Output Frequency"), QStringLiteral("Output Current"), QStringLiteral("NOT USED"),
                     QStringLiteral("NOT USED"),         QStringLiteral("NOT USED"),       QStringLiteral("NOT USED")};
    h.signalIndexes = {3, 5, 0, 0, 0, 0};
    h.units = {QStringLiteral("Hz"), QStringLiteral("A")};
    h.active = {true, true, false, false, false, false};
    h.modelCode = 5;
    h.flashNumber = 17;
    // The header lines come first, followed by two samples taken 5 ms and 105 ms after ten
    // o'clock.
    return TrendHeaderLines(h)
           + QStringList{TrendDataLine({30, 1.5, 0, 0, 0, 0}, QTime(10, 0, 0, 5)),
                         TrendDataLine({31.25, 1.75, 0, 0, 0, 0}, QTime(10, 0, 0, 105))};
}

bool writeLines(const QString &name, const QStringList &lines)
{
    QFile f(name);
    // The lines are joined with CRLF, and a CRLF is added after the last line. The text is written
    // as Latin-1. The function returns false if the file cannot be opened or nothing was written.
    return f.open(QIODevice::WriteOnly)
           && f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1()) > 0;
}
} // namespace

// The recorder's and the monitor's files: checked as their windows read them,
// a faulty one named with its line, and a recording's samples as CSV.
void TestCliFiles::recorderFilesCheckAndExport()
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("run.QZO"));
    const QString bad = dir.filePath(QStringLiteral("bad.QZO"));
    QStringList lines = trendRecording();
    QVERIFY(writeLines(good, lines));
    // Index kTrendHeaderLines + 1 is the second data line. Eight characters starting at index 3
    // are overwritten with text that does not parse as a number.
    lines[kTrendHeaderLines + 1].replace(3, 8, QStringLiteral("   3x.25"));
    QVERIFY(writeLines(bad, lines));

    // No --program-folder is passed; model code 5 and flash 17 are read without a definition file.
    const CliRun ok = runQzCtl({"check", good});
    QCOMPARE(ok.status, 0);
    QCOMPARE(ok.outLines(), QStringList{good + ": OK, trend file, model code 5, flash number 17, 2 data lines"});
    const CliRun faulty = runQzCtl({"check", bad});
    QCOMPARE(faulty.status, 3);
    // The reported line number is 1-based, so the 0-based index kTrendHeaderLines + 1 becomes
    // kTrendHeaderLines + 2.
    QVERIFY2(faulty.out.startsWith(bad + QStringLiteral(":%1: ").arg(kTrendHeaderLines + 2)), qPrintable(faulty.out));

    const QString csv = dir.filePath(QStringLiteral("run.csv"));
    const CliRun exported = runQzCtl({"export", good, "-o", csv});
    QVERIFY2(exported.status == 0, qPrintable(exported.err));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Units come back as the recorder reads them: upper case.
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QStringLiteral("time,S1 (HZ),S2 (A)\r\n10:00:00:005,30.00,1.50\r\n10:00:00:105,31.25,1.75\r\n"));
    const QString notWritten = dir.filePath(QStringLiteral("bad.csv"));
    QCOMPARE(runQzCtl({"export", bad, "-o", notWritten}).status, 3);
    // A failed export must not leave a partial output file behind.
    QVERIFY(!QFileInfo::exists(notWritten));
    // A missing -o and an unsupported format both count as usage errors with status 1, not as file
    // faults with status 3.
    QCOMPARE(runQzCtl({"export", good}).status, 1);                                // no -o
    QCOMPARE(runQzCtl({"export", good, "-o", csv, "--format", "xlsx"}).status, 1); // csv only

    MonitorSetupContent setup;
    setup.modelCode = 5;
    setup.flashNumber = 17;
    // There are four signal positions, each with its own meter type, in matching order.
    setup.signalPositions = {2, 3, 5, 6};
    setup.meterTypes = {1, 1, 2, 3};
    const QString qzm = dir.filePath(QStringLiteral("panel.QZM"));
    QVERIFY(WriteMonitorSetupFile(qzm, setup));
    const CliRun panel = runQzCtl({"check", qzm});
    QCOMPARE(panel.status, 0);
    QCOMPARE(panel.outLines(), QStringList{qzm + ": OK, monitor setup, model code 5, flash number 17"});
    QStringList panelLines;
    QFile in(qzm);
    QVERIFY(in.open(QIODevice::ReadOnly));
    int signalsLine = 0;
    // The setup file is split on CRLF. signalsLine holds the 1-based number of the line that
    // starts with "S1="; if there were several, it would hold the last one.
    for (const QString &l : QString::fromLatin1(in.readAll()).split(QStringLiteral("\r\n"))) {
        panelLines << l;
        if (l.startsWith(QStringLiteral("S1=")))
            signalsLine = int(panelLines.size());
    }
    QVERIFY(signalsLine > 0);
    // The two characters right after "S1=" are replaced with "x2", so that line can no longer be
    // read as numbers.
    panelLines[signalsLine - 1].replace(3, 2, QStringLiteral("x2"));
    const QString broken = dir.filePath(QStringLiteral("broken.QZM"));
    QVERIFY(writeLines(broken, panelLines));
    const CliRun brokenPanel = runQzCtl({"check", broken, "--json"});
    QCOMPARE(brokenPanel.status, 3);
    const QJsonObject o = QJsonDocument::fromJson(brokenPanel.out.toUtf8()).object();
    QCOMPARE(o.value("valid").toBool(), false);
    const QJsonArray problems = o.value("problems").toArray();
    QVERIFY2(!problems.isEmpty(), qPrintable(brokenPanel.out));
    // The first problem reported must point to exactly the line that was broken.
    QCOMPARE(problems.first().toObject().value("line").toInt(), signalsLine);
}

// Runs every slot without a GUI application object. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCliFiles)
#include "tst_clifiles.moc"
