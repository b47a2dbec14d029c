/*
 * Tests ActivateModel, which turns the flash entry chosen in appState (FlashIndex and FlashNumber)
 * into the live parameter tables. Built-in entries rebuild the default tables, while entries from
 * slot 5 up load their definition file over those defaults. A failed load shows prompts and falls
 * back to the defaults for the same state. init builds the startup tables, selects model 3, the 50
 * Hz class and entry 1, resets the tables and keeps a describeTables snapshot. Each test scripts
 * the prompts it expects with ScriptedPrompter and checks them with VERIFY_PROMPTS_DONE.
 */
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "base/AppState.h"
#include "params/BuiltInTables.h"
#include "params/FlashDefinition.h"
#include "params/ModelActivation.h"
#include "params/ParameterDatabase.h"

#include <QFile>
#include <QTest>
#include <optional>

namespace {
// Ends every line with CR LF, the last one included: {"a", "b"} becomes "a\r\nb\r\n".
QByteArray crlf(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

// F05 becomes a list with a serial choice; F07 gets a higher limit.
const QByteArray kGoodFile = crlf({
    "[FLASH NO.]",
    "0021",
    "[FLASH NAME]",
    "Conveyor",
    "[SERIAL ADDRESS]",
    "P10",
    "[FLASH PARAMETERS]",
    "F0-05,Frequency Command Source,,5,1,1,1,1,0,10,1,V,V,V,V,1,-,1;",
    "[LIST START]",
    "00-Keypad,V,V,V,V;",
    "01-Terminals,V,V,V,V;",
    "0A-Serial,V,V,V,V;",
    "[LIST END]",
    "F0-07,Frequency Upper Limit,Hz,8,120,120,120,120,0,400,100,V,V,V,V,0,R,1;",
});

// Returns a reference into the live table, so a test can change a value before activation. qFatal
// ends the whole run if the code is absent.
ParameterRecord &param(const QString &code)
{
    for (ParameterRecord &r : parameterDatabase().ParameterTable) {
        if (r.code == code)
            return r;
    }
    qFatal("no parameter %s", qPrintable(code));
}

// Flattens both tables into one text line per record, so two table states can be compared with a
// single QCOMPARE. Parameters contribute their code, title, maximum, first mode value, driveValue,
// flash set bits, list item texts and edit type. Signals contribute only their title, maximum and
// flash set.
QStringList describeTables()
{
    QStringList all;
    for (const ParameterRecord &r : parameterDatabase().ParameterTable) {
        QStringList items;
        for (const ListItem &item : r.listItems)
            items << item.text;
        // The first arg call fills %1 and %2, and each later call fills the lowest placeholder
        // still open.
        all << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                   .arg(r.code, r.title)
                   .arg(double(r.maximum))
                   .arg(double(r.values[0]))
                   .arg(double(r.driveValue))
                   .arg(QString::fromStdString(r.flashSet.to_string()), items.join(QLatin1Char(',')))
                   .arg(r.editType);
    }
    for (const ParameterRecord &r : parameterDatabase().SignalTable)
        all << QStringLiteral("%1|%2|%3")
                   .arg(r.title)
                   .arg(double(r.maximum))
                   .arg(QString::fromStdString(r.flashSet.to_string()));
    return all;
}
} // namespace

class TestModelActivation : public QObject
{
    Q_OBJECT
    std::optional<TestEnvironment> m_env;
    QStringList m_builtIn; // the tables of model 3, 50 Hz class, flash entry 1

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(m_env->path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

    // Sets only the selection; nothing is loaded until ActivateModel reads it.
    void select(int flashIndex, quint16 flashNumber)
    {
        appState().FlashIndex = flashIndex;
        appState().FlashNumber = flashNumber;
    }

private Q_SLOTS:
    // Order matters here: the startup tables must exist before ResetTables(true) builds the tables
    // for the state set below, and the snapshot is taken last.
    void init()
    {
        m_env.emplace();
        BuildStartupTables();
        AppState &st = appState();
        st.DriveTypeCode = 3;
        st.DriveTypeIndex = 3;
        st.DefaultClass50Hz = true;
        select(1, 17);
        ResetTables(true);
        m_builtIn = describeTables();
    }
    void cleanup() { m_env.reset(); }

    void builtInEntryRebuildsDefaults_data()
    {
        QTest::addColumn<int>("flashIndex");
        // Slots 0 and 4 are the first and last built-in entries.
        QTest::newRow("standard software") << 0;
        QTest::newRow("last built-in entry") << 4;
    }
    void builtInEntryRebuildsDefaults()
    {
        QFETCH(int, flashIndex);
        // A file for the number must not matter to a built-in entry.
        writeFile(QStringLiteral("0020.QZF"), kGoodFile);
        // A user edit and the Modified flag, both of which activation must discard.
        param(QStringLiteral("F07")).values[0] = 99;
        appState().Modified = true;
        // Slot 4 gets number 20, so a matching 0020.QZF exists and must be ignored.
        select(flashIndex, flashIndex == 0 ? 0 : 20);

        ScriptedPrompter prompts;
        QVERIFY(ActivateModel());
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(!appState().Modified);
        // Built-in values, not the file's 120 and 400.
        QCOMPARE(param(QStringLiteral("F07")).values[0], 60.0f);
        QCOMPARE(param(QStringLiteral("F07")).maximum, 200.0f);
        QCOMPARE(param(QStringLiteral("F05")).listItems.size(), 5);
        // F39's limit depends on the flash entry: the build saw the new one.
        QCOMPARE(param(QStringLiteral("F39")).maximum, flashIndex > 1 ? 10.0f : 20.0f);
    }

    void fileEntryLoadsItsFile()
    {
        // Slot 5 is the first scanned entry.
        writeFile(QStringLiteral("0021.QZF"), kGoodFile);
        // F08 is not in the file, so its return to 0 shows that the load starts from the built-in
        // tables.
        param(QStringLiteral("F08")).values[0] = 33;
        appState().Modified = true;
        select(5, 21);

        ScriptedPrompter prompts;
        QVERIFY(ActivateModel());
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(!appState().Modified);
        QCOMPARE(param(QStringLiteral("F08")).values[0], 0.0f);
        const ParameterRecord &f07 = param(QStringLiteral("F07"));
        // F07 takes the file's maximum 400 and default 120, and F05 takes the three items between
        // the list markers.
        QCOMPARE(f07.maximum, 400.0f);
        QCOMPARE(f07.values[0], 120.0f);
        const ParameterRecord &f05 = param(QStringLiteral("F05"));
        QCOMPARE(f05.listItems.size(), 3);
        QCOMPARE(f05.listItems[2].text, QStringLiteral("0A-Serial"));
        // The serial address section P10 gives a reference step of 10.
        QCOMPARE(serialReference().referenceStep, quint16(10));
        QVERIFY(serialReference().limitsGiven);
        QCOMPARE(appState().FlashIndex, 5);
    }

    // Limits given as codes of the rated current are numbers as soon as the
    // file is active, so a parameter file read next is checked against them.
    void ratingCodesAreResolvedOnActivation()
    {
        // The test expects INVRC10 to become the rated current, INVRC01 a tenth of it and INVRC20
        // twice it, with OutputCurrentMax as the rated current.
        writeFile(QStringLiteral("0021.QZF"),
                  crlf({"[FLASH NO.]", "0021", "[FLASH NAME]", "Pump", "[SERIAL ADDRESS]", "P10", "[FLASH PARAMETERS]",
                        "F0-43,Motor Rated Current,A,149,INVRC10,INVRC10,INVRC10,INVRC10,INVRC01,INVRC20,10,V,V,V,V,0,"
                        "-,1;"}));
        select(5, 21);
        ScriptedPrompter prompts;
        QVERIFY(ActivateModel());
        VERIFY_PROMPTS_DONE(prompts);
        const ParameterRecord &f43 = param(QStringLiteral("F43"));
        // The codes scale the drive's output current.
        const float rated = parameterDatabase().constants.OutputCurrentMax;
        QVERIFY(rated > 0);
        QCOMPARE(f43.minimum, rated * 0.1f);
        QCOMPARE(f43.maximum, rated * 2.0f);
        QCOMPARE(f43.values[0], rated);
        // Relies on twice the rated current being below 50.
        QVERIFY(!WithinLimits(f43, 50));
    }

    void redefinedParameterAvailableFromFlashIndex8_data()
    {
        QTest::addColumn<int>("flashIndex");
        QTest::addColumn<bool>("redefinedAvailable");
        // Slots 5 to 7 load the file but do not offer its parameters, while slots 8 to 255 do. 256
        // lies beyond the flash set, so even F08 is unavailable there.
        QTest::newRow("5") << 5 << false;
        QTest::newRow("7") << 7 << false;
        QTest::newRow("8") << 8 << true;
        QTest::newRow("255") << 255 << true;
        QTest::newRow("256") << 256 << false;
    }
    void redefinedParameterAvailableFromFlashIndex8()
    {
        QFETCH(int, flashIndex);
        QFETCH(bool, redefinedAvailable);
        writeFile(QStringLiteral("0021.QZF"), kGoodFile);
        select(flashIndex, 21);
        ScriptedPrompter prompts;
        QVERIFY(ActivateModel());
        VERIFY_PROMPTS_DONE(prompts);
        // The file loads in every row; only availability changes.
        QCOMPARE(param(QStringLiteral("F05")).listItems.size(), 3);
        QCOMPARE(IsAvailable(param(QStringLiteral("F05"))), redefinedAvailable);
        QCOMPARE(IsAvailable(param(QStringLiteral("F07"))), redefinedAvailable);
        QCOMPARE(IsAvailable(param(QStringLiteral("F08"))), flashIndex < 256);
    }

    void failedLoadLeavesBuiltInTables_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("messages");

        // Empty content means no file is written, so the load finds nothing.
        QTest::newRow("missing file") << QByteArray() << QStringList{"FILE ERROR!"};
        // kGoodFile already ends in CR LF, so the added line is the last one and has no
        // terminator. The unknown F0-99 rejects the whole file even though every earlier line was
        // good.
        QByteArray lastLineBad = kGoodFile + "F0-99,T,Hz,8,1,1,1,1,0,200,1,V,V,V,V,0,R,1;";
        QTest::newRow("fault on the last line")
            << lastLineBad << QStringList{"0021.QZF UNKNOWN PARAMETER : LIST F0-99! flash file not loaded!"};
        // The serial section is present but the flash name section is not, and that alone fails
        // the load.
        QTest::newRow("no flash name") << crlf({"[FLASH NO.]", "0021", "[SERIAL ADDRESS]", "P1000"})
                                       << QStringList{
                                              "0021.QZF FLASH NAME INFORMATION MISSING! flash file not loaded!"};
    }
    void failedLoadLeavesBuiltInTables()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, messages);

        // A good file first, so the failed one has something to undo.
        writeFile(QStringLiteral("0022.QZF"), kGoodFile);
        select(5, 22);
        QVERIFY(ActivateModel());
        // Confirms that the good file changed the tables, so the later equality with the built-in
        // tables proves a fallback.
        QVERIFY(describeTables() != m_builtIn);
        if (!content.isEmpty())
            writeFile(QStringLiteral("0021.QZF"), content);
        select(6, 21);
        appState().Modified = true;

        ScriptedPrompter prompts;
        for (const QString &m : messages)
            prompts.expect(m, Ok, m == QLatin1String("FILE ERROR!") ? PromptKind::Warning : PromptKind::Error, Ok);
        prompts.expect(QStringLiteral("NOT POSSIBLE TO ACTIVATE SELECTED FILE!"), Ok, PromptKind::Warning, Ok);
        QVERIFY(!ActivateModel());
        VERIFY_PROMPTS_DONE(prompts);

        // The application keeps its choice; the tables are the built-in ones for it.
        QCOMPARE(appState().FlashIndex, 6);
        QCOMPARE(appState().FlashNumber, quint16(21));
        // Modified is cleared even though activation failed.
        QVERIFY(!appState().Modified);
        const QStringList failed = describeTables();
        // Rebuilding the built-in tables for the same state must give exactly what the failed
        // activation left.
        ResetTables(true);
        QCOMPARE(failed, describeTables());
        QCOMPARE(param(QStringLiteral("F07")).maximum, 200.0f);
        QCOMPARE(param(QStringLiteral("F05")).listItems.size(), 5);
        QVERIFY(serialReference().limitsGiven); // from the good file
    }

    void specialSoftwareFileKeepsBuiltInDefinitions()
    {
        // Loading the file WriteSpecialSoftwareFile writes gives tables equal to a fresh
        // ResetTables(true) and sets no serial limits.
        QVERIFY(WriteSpecialSoftwareFile(21));
        select(5, 21);
        ScriptedPrompter prompts;
        QVERIFY(ActivateModel());
        VERIFY_PROMPTS_DONE(prompts);
        const QStringList loaded = describeTables();
        ResetTables(true);
        QCOMPARE(loaded, describeTables());
        QVERIFY(!serialReference().limitsGiven);
    }
};

QTEST_GUILESS_MAIN(TestModelActivation)
#include "tst_modelactivation.moc"
