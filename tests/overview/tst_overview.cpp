// The overview's rows for each kind against the built-in tables, the search
// rule, and the list-text faults it once had.

#include "../groups/GroupTestSupport.h"
#include "ReportTestSupport.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "base/EventLog.h"
#include "base/ProgramOptions.h"
#include "overview/Overview.h"
#include "params/ParameterDatabase.h"
#include "report/ReportExport.h"

#include <QTest>

namespace {
// Builds a request for the current control mode and drive type. The search text defaults to empty.
OverviewArguments arguments(OverviewContent kind, const QString &search = QString())
{
    OverviewArguments a;
    a.controlMode = appState().ControlMode;
    a.driveModelCode = appState().DriveTypeCode;
    a.kind = kind;
    a.searchText = search;
    return a;
}

// Finds the first parameter row whose title column starts with the code and a space, so "F01"
// cannot match a longer code. The pointer is into result.rows and is valid only while result
// lives.
const OverviewRow *findRow(const OverviewResult &result, const QString &code)
{
    for (const OverviewRow &row : result.rows)
        if (!row.isHeading() && row.texts.first().startsWith(code + QLatin1Char(' ')))
            return &row;
    return nullptr;
}

// The first word of each parameter row, in display order. Headings are skipped.
QStringList codes(const OverviewResult &result)
{
    QStringList list;
    for (const OverviewRow &row : result.rows)
        if (!row.isHeading())
            list << row.texts.first().section(QLatin1Char(' '), 0, 0);
    return list;
}

// Drive memory set to program memory's values, so that nothing differs.
void driveEqualsProgram()
{
    // The current mode's slot picks which of a record's program values is in use.
    const auto slot = std::size_t(currentModeSlot());
    // Every record gets the same drive value, so each test starts with no differences and changes
    // only the values it checks.
    for (ParameterRecord &r : parameterDatabase().ParameterTable)
        r.driveValue = r.values[slot];
}
} // namespace

// init builds a fresh environment with built tables before each test and each data row, and
// cleanup drops it. Edits to records, options or the table therefore never carry over.
class TestOverview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::BuiltTables);
        driveEqualsProgram();
    }
    void cleanup() { m_env.reset(); }

    void programMemoryRows_data();
    void programMemoryRows();
    void programMemoryHasHeadingsPerGroup();
    void driveMemoryShowsDriveValuesAndNA();
    void differencesListOnlyDiffering();
    void differencesNoneGivesNotice();
    void modifiedAfterNewGivesMessage();
    void modifiedAfterOneEdit();
    void search_data();
    void search();
    void searchMatchesListText();
    void emptySearchListsEveryShownParameter();
    void searchWithoutMatchGivesNotice();
    void matchSearchText_data();
    void matchSearchText();
    void listTextFoundByCodeNotPosition();
    void missingListEntryWarnsAndGoesOn();
    void disabledListEntryWarnsAndKeepsText();
    void accessLevelNeedsAdvancedOption();
    void emptyTableSaysNotPresent();
    void reportPdfPerKind_data();
    void reportPdfPerKind();
    void helpTopicPerKind_data();
    void helpTopicPerKind();
    void captionsAndLogLines_data();
    void captionsAndLogLines();

private:
    // Held by pointer so each init can replace it with a new environment.
    std::unique_ptr<TestEnvironment> m_env;
};

void TestOverview::programMemoryRows_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("info");
    // The decimals follow the step named in the row: step 10 gives "5.0", step 100 gives "60.00".
    // List parameters show their value and the entry text.
    QTest::newRow("F01 numeric, step 10") << "F01"
                                          << "5.0"
                                          << "sec."
                                          << "";
    QTest::newRow("F03 list") << "F03"
                              << "0"
                              << "-"
                              << "00-Forward";
    QTest::newRow("F07 step 100") << "F07"
                                  << "60.00"
                                  << "Hz"
                                  << "";
    QTest::newRow("C15 list by code") << "C15"
                                      << "4"
                                      << "-"
                                      << "04-General Purpose 60Hz";
}

void TestOverview::programMemoryRows()
{
    QFETCH(QString, code);
    QFETCH(QString, value);
    QFETCH(QString, unit);
    QFETCH(QString, info);
    const OverviewResult result = BuildOverview(arguments(OverviewContent::ProgramMemory));
    QVERIFY(!result.nothingShown);
    // The built-in tables show 101 parameters for the current mode.
    QCOMPARE(result.parameterCount(), 101);
    const OverviewRow *row = findRow(result, code);
    QVERIFY(row);
    // Six columns: the title, two value columns, the unit, and two list-text columns. In program
    // memory both value columns match, since init made drive equal program.
    QCOMPARE(row->texts.size(), 6);
    // The title is padded to 55 characters after the code and a space.
    QCOMPARE(row->texts[0], code + QLatin1Char(' ') + record(code).title.leftJustified(55));
    QCOMPARE(row->texts[1], value);
    QCOMPARE(row->texts[2], value);
    QCOMPARE(row->texts[3], unit);
    QCOMPARE(row->texts[4], info);
    QCOMPARE(row->texts[5], info);
    QCOMPARE(row->listNumber, int(record(code).listNumber));
}

void TestOverview::programMemoryHasHeadingsPerGroup()
{
    const OverviewResult result = BuildOverview(arguments(OverviewContent::ProgramMemory));
    QList<OverviewRow> headings;
    for (const OverviewRow &row : result.rows)
        if (row.isHeading())
            headings << row;
    // One heading per group shown: F first, then C.
    QCOMPARE(headings.size(), 2);
    QVERIFY(result.rows.first().isHeading());
    QCOMPARE(headings[0].texts,
             (QStringList{QStringLiteral("[ ") + GroupName('F') + QStringLiteral(" ]"), QStringLiteral("*** GROUP ***"),
                          QString(), QString(), QString(), QString()}));
    QCOMPARE(headings[1].group, 'C');
    // 101 parameter rows plus 2 headings gives 103.
    QCOMPARE(result.rows.size(), 103);
}

void TestOverview::driveMemoryShowsDriveValuesAndNA()
{
    // Drive values now differ from program: 12.5 for F01 and list value 1 for F03.
    record(QStringLiteral("F01")).driveValue = 12.5f;
    record(QStringLiteral("F03")).driveValue = 1;
    const OverviewResult result = BuildOverview(arguments(OverviewContent::DriveMemory));
    QCOMPARE(result.parameterCount(), 101);
    // In the drive-memory view, every parameter's second value column reads "N/A".
    for (const OverviewRow &row : result.rows)
        if (!row.isHeading())
            QCOMPARE(row.texts[2], QStringLiteral("N/A"));
    QCOMPARE(findRow(result, QStringLiteral("F01"))->texts[1], QStringLiteral("12.5"));
    const OverviewRow *f03 = findRow(result, QStringLiteral("F03"));
    QCOMPARE(f03->texts[1], QStringLiteral("1"));
    // Value 1 shows its entry "01-Reverse" in both list columns.
    QCOMPARE(f03->texts[4], QStringLiteral("01-Reverse"));
    QCOMPARE(f03->texts[5], QStringLiteral("01-Reverse"));
}

void TestOverview::differencesListOnlyDiffering()
{
    // Only F07 differs: 60 in program against 50 in the drive.
    record(QStringLiteral("F07")).driveValue = 50;
    OverviewArguments args = arguments(OverviewContent::Differences);
    args.secondModelCode = appState().DriveTypeCode;
    // The flash number becomes firmware text with a point before its last digit, as the checks
    // show: 17 gives "1.7", and 987 gives "98.7" in the report test.
    args.secondFlashNumber = 17;
    const OverviewResult result = BuildOverview(args);
    QVERIFY(!result.nothingShown);
    QCOMPARE(codes(result), QStringList{QStringLiteral("F07")});
    QCOMPARE(result.rows.size(), 2); // heading and the row
    const OverviewRow *row = findRow(result, QStringLiteral("F07"));
    // Program value first, drive value second, both at two decimals.
    QCOMPARE(row->texts[1], QStringLiteral("60.00"));
    QCOMPARE(row->texts[2], QStringLiteral("50.00"));
    QVERIFY(result.comparison);
    QCOMPARE(result.driveFirmware2, QStringLiteral("1.7"));
    QCOMPARE(result.driveModel2, result.driveModel);
    QVERIFY(!result.driveModel2.isEmpty());
}

void TestOverview::differencesNoneGivesNotice()
{
    // After init nothing differs, so there are no rows and only the notice.
    const OverviewResult result = BuildOverview(arguments(OverviewContent::Differences));
    QVERIFY(result.nothingShown);
    QVERIFY(result.rows.isEmpty());
    QCOMPARE(result.notice, QStringLiteral("There are no differences between the drive and the program settings."));
}

void TestOverview::modifiedAfterNewGivesMessage()
{
    ScriptedPrompter p;
    // Unlike the other empty cases, this one is told through an information prompt, and the notice
    // stays empty.
    p.expect(QStringLiteral("There are no modified parameters."), Ok, PromptKind::Information);
    const OverviewResult result = BuildOverview(arguments(OverviewContent::Modified));
    VERIFY_PROMPTS_DONE(p);
    QVERIFY(result.nothingShown);
    QVERIFY(result.notice.isEmpty());
}

void TestOverview::modifiedAfterOneEdit()
{
    // Changes C15's program value, which makes it the only modified parameter.
    record(QStringLiteral("C15")).values[std::size_t(currentModeSlot())] = 1;
    const OverviewResult result = BuildOverview(arguments(OverviewContent::Modified));
    QVERIFY(!result.nothingShown);
    QCOMPARE(codes(result), QStringList{QStringLiteral("C15")});
    QCOMPARE(findRow(result, QStringLiteral("C15"))->texts[1], QStringLiteral("1"));
}

void TestOverview::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // "+" separates terms and every term must match, in any case. A trailing "+" adds an empty
    // term, which matches anything. A unit such as "Hz" is part of the searched row text.
    QTest::newRow("one word") << "Acceleration" << QStringList{"F01", "C01", "C02", "C11"};
    QTest::newRow("two words, any case") << "Time+Deceleration" << QStringList{"F02", "C12"};
    QTest::newRow("unit is part of the row") << "Preset Frequency 8+Hz" << QStringList{"F35"};
    QTest::newRow("lower case") << "acceleration" << QStringList{"F01", "C01", "C02", "C11"};
    QTest::newRow("PID and gain") << "PID+gain" << QStringList{"C31", "C32"};
    QTest::newRow("word and final plus") << "preset+"
                                         << QStringList{"F28", "F29", "F30", "F31", "F32", "F33", "F34", "F35"};
    QTest::newRow("final plus as the word alone") << "Acceleration+" << QStringList{"F01", "C01", "C02", "C11"};
}

void TestOverview::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    const OverviewResult result = BuildOverview(arguments(OverviewContent::Search, text));
    // Codes are compared as a list, so the row order matters too.
    QCOMPARE(codes(result), expected);
}

// A list parameter is found by the text of its program value's entry.
void TestOverview::searchMatchesListText()
{
    // "preset+" in search_data lists no F13, so F13's title alone lacks "preset". Only the entry
    // text for program value 2 can make "preset SPEED" match.
    QVERIFY(!codes(BuildOverview(arguments(OverviewContent::Search, QStringLiteral("speed command")))).contains("F13"));
    record(QStringLiteral("F13")).values[std::size_t(currentModeSlot())] = 2;
    const OverviewResult result = BuildOverview(arguments(OverviewContent::Search, QStringLiteral("preset SPEED")));
    QCOMPARE(codes(result), QStringList{QStringLiteral("F13")});
    // The match keeps its group heading, which comes first.
    QCOMPARE(result.rows.first().group, 'F');
    QVERIFY(result.rows.first().isHeading());
}

void TestOverview::emptySearchListsEveryShownParameter()
{
    // An empty search shows the same rows as program memory, headings included.
    QCOMPARE(BuildOverview(arguments(OverviewContent::Search, QString())).rows.size(),
             BuildOverview(arguments(OverviewContent::ProgramMemory)).rows.size());
}

void TestOverview::searchWithoutMatchGivesNotice()
{
    // A term that matches no row gives nothingShown and the notice.
    const OverviewResult result = BuildOverview(arguments(OverviewContent::Search, QStringLiteral("xyzzy")));
    QVERIFY(result.nothingShown);
    QCOMPARE(result.notice, QStringLiteral("No parameters found that match the entered search criteria!"));
}

void TestOverview::matchSearchText_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("matches");
    // At most ten terms count. "a+…+zzz" with zzz as the eleventh term matches "a", and with zzz
    // as the tenth it does not.
    QTest::newRow("empty text matches all") << ""
                                            << "F01 Acceleration Time" << true;
    QTest::newRow("case ignored") << "ACCEL"
                                  << "F01 Acceleration Time" << true;
    QTest::newRow("both words needed") << "PID+gain"
                                       << "C40 PID Integral Time" << false;
    QTest::newRow("both words present") << "PID+gain"
                                        << "C39 PID Proportional Gain" << true;
    QTest::newRow("final plus") << "preset+"
                                << "C20 Preset Speed 1" << true;
    QTest::newRow("final plus, no match") << "preset+"
                                          << "C21 Jog Speed" << false;
    QTest::newRow("double plus gives an empty term") << "jog++speed"
                                                     << "C21 Jog Speed" << true;
    QTest::newRow("term longer than row") << "Acceleration Time Long"
                                          << "Acc" << false;
    QTest::newRow("eleventh term ignored") << "a+a+a+a+a+a+a+a+a+a+zzz"
                                           << "a" << true;
    QTest::newRow("tenth term counts") << "a+a+a+a+a+a+a+a+a+zzz"
                                       << "a" << false;
}

void TestOverview::matchSearchText()
{
    QFETCH(QString, search);
    QFETCH(QString, row);
    QFETCH(bool, matches);
    // Tests the match rule directly on one row's text.
    QCOMPARE(MatchSearchText(search, row), matches);
}

// C15 holds list codes 1 to 7: by position, value 4 would name the fifth entry.
void TestOverview::listTextFoundByCodeNotPosition()
{
    const OverviewResult result = BuildOverview(arguments(OverviewContent::ProgramMemory));
    QCOMPARE(findRow(result, QStringLiteral("C15"))->texts[4], QStringLiteral("04-General Purpose 60Hz"));
    ParameterRecord &c15 = record(QStringLiteral("C15"));
    // Both program and drive get the highest code, 7, which has its own entry.
    c15.values[std::size_t(currentModeSlot())] = 7;
    c15.driveValue = 7;
    ScriptedPrompter p; // any prompt fails: the highest code exists
    const OverviewResult seven = BuildOverview(arguments(OverviewContent::ProgramMemory));
    // No parameter was dropped by the change.
    QCOMPARE(seven.parameterCount(), 101);
    QVERIFY(findRow(seven, QStringLiteral("C15"))->texts[4].startsWith(QStringLiteral("07-")));
}

// A comparison lists every difference, even past a value without a list entry.
void TestOverview::missingListEntryWarnsAndGoesOn()
{
    // 77 has no list entry in the drive value. C15's 2 differs from its program value 4.
    record(QStringLiteral("F03")).driveValue = 77;
    record(QStringLiteral("C15")).driveValue = 2;
    ScriptedPrompter p;
    p.expect(QStringLiteral("PARAMETER SETTING NOT FOUND IN LIST : F3 NO. 3"), Ok, PromptKind::Warning);
    const OverviewResult result = BuildOverview(arguments(OverviewContent::Differences));
    VERIFY_PROMPTS_DONE(p);
    // Both differences are listed in table order, despite the warning raised for F03.
    QCOMPARE(codes(result), (QStringList{QStringLiteral("F03"), QStringLiteral("C15")}));
    const OverviewRow *f03 = findRow(result, QStringLiteral("F03"));
    // Without an entry, the raw drive value is shown and its list text stays empty.
    QCOMPARE(f03->texts[2], QStringLiteral("77"));
    QCOMPARE(f03->texts[4], QStringLiteral("00-Forward"));
    QCOMPARE(f03->texts[5], QString());
    QVERIFY(findRow(result, QStringLiteral("C15"))->texts[5].startsWith(QStringLiteral("02-")));
}

void TestOverview::disabledListEntryWarnsAndKeepsText()
{
    ParameterRecord &f03 = record(QStringLiteral("F03"));
    f03.driveValue = 1;
    // Entry 1 of F03 is disabled for the current mode, and the drive value uses exactly that
    // entry.
    f03.listItems[1].modeEnabled[std::size_t(currentModeSlot())] = 0;
    ScriptedPrompter p;
    p.expect(QStringLiteral("PARAMETER SETTING DISABLED : F3 NO. 3"), Ok, PromptKind::Warning);
    const OverviewResult result = BuildOverview(arguments(OverviewContent::ProgramMemory));
    VERIFY_PROMPTS_DONE(p);
    // The warning is raised, but the entry text is still shown.
    QCOMPARE(findRow(result, QStringLiteral("F03"))->texts[5], QStringLiteral("01-Reverse"));
}

void TestOverview::accessLevelNeedsAdvancedOption()
{
    // With access level 1, C15 is shown only while the advanced parameters option is on.
    record(QStringLiteral("C15")).accessLevel = 1;
    setOption(Option::AdvancedParameters /* L15 */, false);
    QVERIFY(!findRow(BuildOverview(arguments(OverviewContent::ProgramMemory)), QStringLiteral("C15")));
    setOption(Option::AdvancedParameters /* L15 */, true);
    QVERIFY(findRow(BuildOverview(arguments(OverviewContent::ProgramMemory)), QStringLiteral("C15")));
}

void TestOverview::emptyTableSaysNotPresent()
{
    // An empty table gives a warning and nothing to show.
    parameterDatabase().ParameterTable.clear();
    ScriptedPrompter p;
    p.expect(QStringLiteral("Parameter List not present!"), Ok, PromptKind::Warning);
    QVERIFY(BuildOverview(arguments(OverviewContent::ProgramMemory)).nothingShown);
    VERIFY_PROMPTS_DONE(p);
}

void TestOverview::helpTopicPerKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("topic");
    // Kinds 0 to 2 share one help topic. Kinds 5 and 9 have their own.
    QTest::newRow("program") << 0 << "Parameter_Overview";
    QTest::newRow("drive") << 1 << "Parameter_Overview";
    QTest::newRow("comparison") << 2 << "Parameter_Overview";
    QTest::newRow("modified") << 5 << "Modified_Parameters";
    QTest::newRow("search") << 9 << "Search_for_Parameters";
}

void TestOverview::helpTopicPerKind()
{
    QFETCH(int, kind);
    QFETCH(QString, topic);
    QCOMPARE(OverviewHelpTopic(kind), topic);
    // The five overview kinds, each mapped to the report kind it produces.
    const OverviewContent content[] = {OverviewContent::ProgramMemory, OverviewContent::DriveMemory,
                                       OverviewContent::Differences, OverviewContent::Modified,
                                       OverviewContent::Search};
    int matching = 0;
    for (OverviewContent c : content)
        matching += OverviewCallFor(c).reportKind == kind ? 1 : 0;
    QCOMPARE(matching, 1); // each report kind comes from exactly one overview kind
}

void TestOverview::captionsAndLogLines_data()
{
    QTest::addColumn<int>("situation");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("line");
    // Each situation number gives a window caption and an event log line that starts "Overview
    // activated:".
    QTest::newRow("1") << 1 << "Active Parameters: Program Memory"
                       << "Overview activated: Active Parameters Program Memory";
    QTest::newRow("2") << 2 << "Active Parameters: Drive Memory"
                       << "Overview activated: Active Parameters Drive Memory";
    QTest::newRow("3") << 3 << "Differences between QZ Parameters and Program Parameters"
                       << "Overview activated: Differences between QZ Parameters and Program Parameters";
    QTest::newRow("4") << 4 << "Modified Parameters: Program Memory"
                       << "Overview activated: Modified Parameters Program Memory";
    QTest::newRow("9") << 9 << "Search results"
                       << "Overview activated: Search results";
}

void TestOverview::captionsAndLogLines()
{
    QFETCH(int, situation);
    QFETCH(QString, caption);
    QFETCH(QString, line);
    // Getting the caption also writes the log line.
    QCOMPARE(Panel2_Comments(situation), caption);
    // Only the end of the line is compared, so whatever the log puts before the text goes
    // unchecked.
    QVERIFY(eventLog().lines().last().endsWith(line));
}

void TestOverview::reportPdfPerKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("reportKind");
    QTest::addColumn<QString>("title");
    // Search reports use the program title. The differences row passes kind 4 with report kind 2.
    QTest::newRow("program") << 0 << 0 << "Parameter Settings (Program)";
    QTest::newRow("drive") << 1 << 1 << "Parameters Settings (Drive)";
    QTest::newRow("differences") << 4 << 2 << "Parameters Comparison";
    QTest::newRow("modified") << 5 << 5 << "Modified Parameters";
    QTest::newRow("search") << 9 << 9 << "Parameter Settings (Program)";
}

void TestOverview::reportPdfPerKind()
{
    QFETCH(int, kind);
    QFETCH(int, reportKind);
    QFETCH(QString, title);
    const auto slot = std::size_t(currentModeSlot());
    // F07's program value becomes 55 while its drive value stays 60. Drive memory therefore prints
    // 60.00, every other kind prints 55.00, and the comparison has a difference to list.
    record(QStringLiteral("F07")).values[slot] = 55;
    // "Frequency Upper" is the search text that makes the search kind find F07.
    OverviewArguments args = arguments(OverviewContent(kind), QStringLiteral("Frequency Upper"));
    args.secondModelCode = appState().DriveTypeCode;
    args.secondFlashNumber = 987;
    const OverviewResult result = BuildOverview(args);
    QVERIFY(!result.nothingShown);
    const QString name = m_env->path(QStringLiteral("overview.pdf"));
    // Builds the report document for the chosen report kind and writes it as a PDF.
    QVERIFY(WriteReportFile(OverviewReportDocument(result, reportKind), ReportFormat::Pdf, name));
    // The PDF's text draws "fi" as one ligature glyph.
    const QString text = pdfPageTexts(name).join(QLatin1Char('\f')).replace(QChar(0xFB01), QStringLiteral("fi"));
    // On failure, the first 400 characters of the text go into the message.
    QVERIFY2(text.contains(title), qPrintable(text.left(400)));
    QVERIFY(text.contains(QStringLiteral("Frequency Upper Limit")));
    QVERIFY(text.contains(kind == 1 ? QStringLiteral("60.00") : QStringLiteral("55.00")));
    // Only the comparison report prints the second drive, its setting column and its firmware
    // "98.7".
    const bool comparison = reportKind == 2;
    QCOMPARE(text.contains(QStringLiteral("Compare to:")), comparison);
    QCOMPARE(text.contains(QStringLiteral("Drive Setting")), comparison);
    QCOMPARE(text.contains(QStringLiteral("98.7")), comparison);
}

// The report is painted with fonts: a GUI application, shown nowhere.
QTEST_MAIN(TestOverview)
#include "tst_overview.moc"
