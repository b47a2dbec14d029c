// The section syntax shared by the program's text files: trimming, section
// recognition, the shared section lines, and the writer's replace-on-commit.

#include "FileTestSupport.h"
#include "TestEnvironment.h"
#include "transfer/CommonSections.h"

#include <QDir>
#include <QTest>

class TestSectionFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Three blank-trimming routines: right side only, left side only, and removal of every blank.
    // The tabs row shows that a tab counts as a blank, both at the ends and between characters.
    void trimRoutines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("removed");
        QTest::newRow("both sides") << "  a b  "
                                    << "  a b"
                                    << "a b  "
                                    << "ab";
        QTest::newRow("tabs") << "\t1 \t7\t"
                              << "\t1 \t7"
                              << "1 \t7\t"
                              << "17";
        QTest::newRow("only blanks") << " \t "
                                     << ""
                                     << ""
                                     << "";
        // Empty input and input of only blanks both give empty strings from all three routines.
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
        QTest::newRow("none") << "F001=5;"
                              << "F001=5;"
                              << "F001=5;"
                              << "F001=5;";
    }
    void trimRoutines()
    {
        QFETCH(QString, text);
        QFETCH(QString, right);
        QFETCH(QString, left);
        QFETCH(QString, removed);
        QCOMPARE(TrimRightBlanks(text), right);
        QCOMPARE(TrimLeftBlanks(text), left);
        QCOMPARE(RemoveBlanks(text), removed);
    }

    // SectionReader walks a list of lines and reports each line's number, trimmed text and current
    // section. The section is given as an index into the list of names passed to the constructor.
    void readerKnowsSectionsWithoutCase()
    {
        const QStringList lines{QStringLiteral("junk before any section"),
                                QStringLiteral("  [flash no.]  "),
                                QString(),
                                QStringLiteral(" 17 "),
                                QStringLiteral("[OTHER]"),
                                QStringLiteral("[Drive Type]"),
                                QStringLiteral("m07")};
        // DriveType is index 0 and FlashNo index 1 of the known names, so "[flash no.]" reports
        // section 1 and "[Drive Type]" reports section 0.
        SectionReader r(lines, {QString::fromLatin1(Section::DriveType), QString::fromLatin1(Section::FlashNo)});
        struct Seen
        {
            int number;
            int section;
            bool sectionLine;
            QString line;
        };
        QList<Seen> seen;
        // next visits every line once, including junk and blank ones, and returns false after the
        // last, so seven lines give seven entries.
        while (r.next())
            seen.append({r.lineNumber(), r.section(), r.isSectionLine(), r.line()});
        QCOMPARE(seen.size(), 7);
        // A line before any known section has section -1.
        QCOMPARE(seen[0].section, -1);
        // The header is recognised despite blanks around it and a different case.
        QVERIFY(seen[1].sectionLine);
        QCOMPARE(seen[1].section, 1);
        // The text comes back trimmed (" 17 " gives "17"), and lineNumber counts from 1, so the
        // fourth line reports 4.
        QCOMPARE(seen[3].line, QStringLiteral("17"));
        QCOMPARE(seen[3].number, 4);
        // An unknown name is content of the open section.
        QVERIFY(!seen[4].sectionLine);
        QCOMPARE(seen[4].section, 1);
        QVERIFY(seen[5].sectionLine);
        QCOMPARE(seen[5].section, 0);
        QCOMPARE(seen[6].line, QStringLiteral("m07"));
    }

    // Blanks anywhere are removed first, and then at most six decimal digits are allowed.
    // "0000017" and "1 2 3 4 5 6 7" both come to seven digits, so both are errors, as are a
    // letter, a sign and a decimal point.
    void flashNumberLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("number"); // -1: line error
        QTest::newRow("plain") << "17" << 17;
        QTest::newRow("blanks between digits") << " 1  7 " << 17;
        QTest::newRow("six digits") << "000017" << 17;
        QTest::newRow("seven digits") << "0000017" << -1;
        QTest::newRow("seven with blanks") << "1 2 3 4 5 6 7" << -1;
        QTest::newRow("letters") << "1A" << -1;
        QTest::newRow("sign") << "-5" << -1;
        QTest::newRow("decimal point") << "1.7" << -1;
    }
    void flashNumberLine()
    {
        QFETCH(QString, line);
        QFETCH(int, number);
        // The parser returns an optional: empty for a line error, otherwise the number.
        const auto parsed = ParseFlashNumberLine(line);
        QCOMPARE(parsed.has_value(), number >= 0);
        if (parsed)
            QCOMPARE(*parsed, number);
    }

    // A drive type line is trimmed and read without regard to case, and it must be one known
    // three-character code. M07 gives model 5, H15 gives 9 and L02 gives 0, while "M7" is too
    // short.
    void driveTypeLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("model"); // -1: line error
        QTest::newRow("upper") << "M07" << 5;
        QTest::newRow("lower, blanks") << "  h15 " << 9;
        QTest::newRow("first model") << "L02" << 0;
        QTest::newRow("unknown") << "X99" << -1;
        QTest::newRow("short") << "M7" << -1;
    }
    void driveTypeLine()
    {
        QFETCH(QString, line);
        QFETCH(int, model);
        const auto parsed = ParseDriveTypeLine(line);
        QCOMPARE(parsed.has_value(), model >= 0);
        if (parsed)
            QCOMPARE(*parsed, model);
    }

    // A control mode line is read without regard to case: V/F CONTROL gives 0 and VECTOR CONTROL
    // gives 1, and any other text is an error.
    void controlModeLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("mode");
        QTest::newRow("V/F") << "V/F CONTROL" << 0;
        QTest::newRow("vector, lower") << "vector control" << 1;
        QTest::newRow("other") << "TORQUE CONTROL" << -1;
    }
    void controlModeLine()
    {
        QFETCH(QString, line);
        QFETCH(int, mode);
        const auto parsed = ParseControlModeLine(line);
        QCOMPARE(parsed.has_value(), mode >= 0);
        if (parsed)
            QCOMPARE(*parsed, mode);
    }

    // ReadCommonSectionLine feeds one line of a section shared by the program's files into
    // CommonSections. It returns Taken for a shared section and NotCommon for any other section.
    void projectSectionsKeepFirstNameAndTwentyLines()
    {
        CommonSections c;
        const QString name = QString::fromLatin1(Section::ProjectName);
        // Only the first project name line is kept, cut to 60 characters; the "second" line after
        // it changes nothing.
        QCOMPARE(ReadCommonSectionLine(name, QString(70, QLatin1Char('p')), c), CommonLineResult::Taken);
        ReadCommonSectionLine(name, QStringLiteral("second"), c);
        QCOMPARE(c.projectName, QString(60, QLatin1Char('p')));
        for (int i = 0; i < 25; ++i)
            ReadCommonSectionLine(QStringLiteral("[info]"), QString(100, QChar(QLatin1Char('a').unicode() + i)), c);
        // Only the first 20 info lines are kept, each cut to 80 characters. The last one kept is
        // therefore the twentieth letter, 'a' plus 19, which is 't'.
        QCOMPARE(c.info.size(), 20);
        QCOMPARE(c.info.first(), QString(80, QLatin1Char('a')));
        QCOMPARE(c.info.last(), QString(80, QLatin1Char('t')));
        QCOMPARE(ReadCommonSectionLine(QStringLiteral("[PARAMETERS QZ]"), QStringLiteral("x"), c),
                 CommonLineResult::NotCommon);
    }

    // fileInfo writes the [FILE INFO] block: a blank line, the file type, the date, the given mode
    // line and another blank line. section writes the name followed by a blank line.
    void writerLayoutAndLineEnds()
    {
        TestEnvironment env;
        const QString name = env.path(QStringLiteral("out.QZM"));
        SectionWriter w(name);
        QVERIFY(w.open());
        w.fileInfo(QStringLiteral("MODE       : Basic Parameter Set"));
        w.section(QString::fromLatin1(Section::FlashNo));
        w.line(QStringLiteral("17"));
        QVERIFY(w.commit());
        const QByteArray bytes = fileBytes(name);
        QVERIFY(bytes.endsWith("17\r\n"));
        // Every newline in the file is preceded by a carriage return, so all lines end in CRLF.
        QCOMPARE(bytes.count("\r\n"), bytes.count("\n"));
        const QStringList lines = fileLines(name);
        // The nine lines are six for the file info block, two for the section header and its blank
        // line, and one for "17".
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines[0], QStringLiteral("[FILE INFO]"));
        QCOMPARE(lines[1], QString());
        QCOMPARE(lines[2], QStringLiteral("FILE TYPE  : ZAVO QZ FILE 1.5.0.0"));
        // Only the DATE label is checked, because the value is the date of writing.
        QVERIFY(lines[3].startsWith(QStringLiteral("DATE       : ")));
        QCOMPARE(lines[4], QStringLiteral("MODE       : Basic Parameter Set"));
        QCOMPARE(lines[5], QString());
        QCOMPARE(lines[6], QStringLiteral("[FLASH NO.]"));
        QCOMPARE(lines[7], QString());
    }

    // The writer writes aside and replaces the target only on commit. After cancel, commit fails
    // and the old bytes remain.
    void cancelledWriteKeepsTheOldFile()
    {
        TestEnvironment env;
        const QString name = env.path(QStringLiteral("keep.QZT"));
        writeBytes(name, "previous contents\r\n");
        {
            SectionWriter w(name);
            QVERIFY(w.open());
            w.line(QStringLiteral("half a file"));
            w.cancel();
            QVERIFY(!w.commit());
        }
        QCOMPARE(fileBytes(name), QByteArray("previous contents\r\n"));
        {
            // Dropped without commit: the same.
            SectionWriter w(name);
            QVERIFY(w.open());
            w.line(QStringLiteral("half a file"));
        }
        // Dropping a writer without commit also leaves the old file untouched.
        QCOMPARE(fileBytes(name), QByteArray("previous contents\r\n"));
        // Only one file whose name contains "keep" is found, hidden files included, so no side
        // file is left behind.
        QCOMPARE(QDir(env.folder()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("keep")).size(), 1);
    }

    void writerRefusesAFolderItCannotCreate()
    {
        TestEnvironment env;
        SectionWriter w(env.path(QStringLiteral("no such folder/out.QZT")));
        // open fails when the target folder does not exist, and a commit after that failed open
        // fails as well.
        QVERIFY(!w.open());
        QVERIFY(!w.commit());
    }
};

QTEST_GUILESS_MAIN(TestSectionFile)
#include "tst_sectionfile.moc"
