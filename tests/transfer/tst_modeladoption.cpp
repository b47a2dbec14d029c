// Taking over a drive's model, handing a scan result over, and the drive
// selection window's Accept and Cancel, without a drive or a window.

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "base/AppState.h"
#include "base/EventLog.h"
#include "params/BuiltInTables.h"
#include "params/FlashDefinition.h"
#include "params/ModelActivation.h"
#include "params/ParameterDatabase.h"
#include "transfer/DriveSelection.h"

#include <QFile>
#include <QTest>

namespace {
// Tests how the program takes over a drive's model and firmware, how a scan result is handed over,
// and how Accept and Cancel behave in the drive selection window. Each case calls startEdited to
// put the program on model 5, flash entry 1 (number 17), with F07 set to 123 and Modified set. It
// then runs AdoptDriveModel, the Begin/Accept/Cancel sequence of the selection window, or
// Transfer_ScanData_to_Table. rebuilt() shows whether the tables were built again.
// ScriptedPrompter lists the expected prompts and their answers, and VERIFY_PROMPTS_DONE checks
// that all of them were shown. writeFlashFile puts definition files into the TestEnvironment
// folder, where added flash entries can find them.
ParameterRecord &f07()
{
    // Searches the current ParameterTable by code on every call, so callers get F07 even after a
    // rebuild has replaced the table's contents.
    for (ParameterRecord &r : parameterDatabase().ParameterTable)
        if (r.code == QLatin1String("F07"))
            return r;
    // qFatal does not return, so no value is needed after it; a table without F07 stops the whole
    // test run.
    qFatal("no F07");
}

// The program on model 5 with flash entry 1 (17), F07 edited and unsaved.
void startEdited()
{
    // Tables are rebuilt and the window's selection state is reset first, so nothing from an
    // earlier case carries over.
    BuildStartupTables();
    resetDriveSelection();
    AppState &st = appState();
    st.StandardSoftware = false;
    // The code and index are set in pairs; the cases rely on model code 5 being at index 5 and
    // flash number 17 being at entry 1.
    st.DriveTypeCode = 5;
    st.DriveTypeIndex = 5;
    st.FlashNumber = 17;
    st.FlashIndex = 1;
    // On failure QVERIFY returns only from this helper; the calling test still goes on.
    QVERIFY(ActivateModel());
    // The marker 123 and Modified = true are exactly what rebuilt() looks for; any path that
    // rebuilds from the tables replaces both.
    f07().values[0] = 123;
    st.Modified = true;
}

// A flash definition that gives F07 a default of 120.
void writeFlashFile(const QString &folder, const QString &number)
{
    // The file is named after the number, so "0021" gives <folder>/0021.QZF.
    QFile f(folder + QStringLiteral("/") + number + QStringLiteral(".QZF"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Section headers and values are written as separate lines, each ended with CRLF, with an
    // empty line after each header line or value.
    for (const char *line : {"[FLASH NO.]", "", "NUMBER", "", "[FLASH NAME]", "", "Conveyor", "", "[FLASH PARAMETERS]",
                             "F0-07,Frequency Upper Limit,Hz,8,120,120,120,120,0,400,100,V,V,V,V,0,R,1;"}) {
        QByteArray bytes(line);
        // The placeholder becomes the number's Latin-1 bytes, so the [FLASH NO.] section carries
        // the same number as the file name.
        bytes.replace("NUMBER", number.toLatin1());
        f.write(bytes + "\r\n");
    }
}

// Both conditions are needed: an edit alone could change F07 without clearing Modified.
bool rebuilt()
{
    return f07().values[0] != 123 && !appState().Modified;
}
} // namespace

class TestModelAdoption : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void adoptDriveModel_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<bool>("indexRule");
        QTest::addColumn<int>("firmwareRead");
        QTest::addColumn<int>("modelRead");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("flashIndex");
        QTest::addColumn<int>("flashNumber");

        // Firmware 19 with model 8 succeeds; flash number 19 is expected at entry 3.
        QTest::newRow("firmware entry and model") << false << false << true << 19 << 8 << true << QString() << 3 << 19;
        // An unknown firmware gives a warning, returns false and leaves entry 1 / number 17 from
        // startEdited in place.
        QTest::newRow("unknown firmware")
            << false << false << true << 33 << 8 << false << "Firmware Version NOT SUPPORTED by PROGRAM!" << 1 << 17;
        QTest::newRow("unknown model") << false << false << true << 19 << 42 << false
                                       << "DRIVE TYPE NOT SUPPORTED by PROGRAM!" << 1 << 17;
        // Under standard software the firmware that was read (19) is ignored, and entry 0 with
        // number 0 is taken.
        QTest::newRow("standard software takes firmware 0")
            << true << false << false << 19 << 8 << true << QString() << 0 << 0;
        // Flash number 1 has no entry unless a definition file brings one.
        QTest::newRow("standard and transparent software")
            << true << true << true << 19 << 8 << false << "Firmware Version NOT SUPPORTED by PROGRAM!" << 1 << 17;
    }
    void adoptDriveModel()
    {
        QFETCH(bool, standard);
        QFETCH(bool, transparent);
        QFETCH(bool, indexRule);
        QFETCH(int, firmwareRead);
        QFETCH(int, modelRead);
        QFETCH(bool, result);
        QFETCH(QString, message);
        QFETCH(int, flashIndex);
        QFETCH(int, flashNumber);
        TestEnvironment env;
        startEdited();
        AppState &st = appState();
        st.StandardSoftware = standard;
        st.TransparentSoftware = transparent;
        st.DriveFirmwareRead = firmwareRead;
        st.DriveTypeRead = modelRead;
        ScriptedPrompter prompts;
        // A prompt is expected only for the failing rows.
        if (!message.isEmpty())
            prompts.expect(message, Ok, PromptKind::Warning, Ok);
        QCOMPARE(AdoptDriveModel(indexRule), result);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(st.FlashIndex, flashIndex);
        QCOMPARE(int(st.FlashNumber), flashNumber);
        // On failure the model code stays at the 5 set by startEdited.
        QCOMPARE(st.DriveTypeCode, result ? modelRead : 5);
        QCOMPARE(rebuilt(), result);
        // A successful adoption also writes the new indexes into the window's scan selection.
        if (result) {
            QCOMPARE(driveSelection().scanModel, st.DriveTypeIndex);
            QCOMPARE(driveSelection().scanFlash, st.FlashIndex);
        }
    }

    // The index rule applies only under standard software: the drive's own
    // flash entry is used otherwise, also when a later entry repeats it.
    void adoptIndexRule_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<bool>("indexRule");
        QTest::addColumn<int>("flashIndex");
        QTest::newRow("standard with rule") << true << true << 0;
        QTest::newRow("standard without rule takes the last entry") << true << false << 5;
        QTest::newRow("no standard software") << false << true << 5;
    }
    void adoptIndexRule()
    {
        QFETCH(bool, standard);
        QFETCH(bool, indexRule);
        QFETCH(int, flashIndex);
        TestEnvironment env;
        startEdited();
        // A definition file of flash number 0, so entry 5 repeats number 0.
        writeFlashFile(env.folder(), QStringLiteral("0000"));
        // The new entry is appended after the last one, at position FlashCount + 1, and refers to
        // flash number 0.
        QVERIFY(AddFlashEntry(parameterDatabase().FlashCount + 1, 0, FlashEntryName(0)));
        AppState &st = appState();
        st.StandardSoftware = standard;
        st.DriveFirmwareRead = 0;
        st.DriveTypeRead = 2;
        ScriptedPrompter prompts;
        // The return value is not checked; this case looks only at the state that results.
        AdoptDriveModel(indexRule);
        QCOMPARE(st.FlashIndex, flashIndex);
        QCOMPARE(int(st.FlashNumber), 0);
        QCOMPARE(st.DriveTypeCode, 2);
    }

    void acceptWithoutChangesRebuildsNothing()
    {
        TestEnvironment env;
        startEdited();
        ScriptedPrompter prompts;
        // Opening the window sets DriveSelectionCancelled, and only Accept clears it again.
        BeginDriveSelection();
        QVERIFY(appState().DriveSelectionCancelled);
        // Nothing shown in the window differs from the program's state, so Accept closes the
        // window with no prompt, no log line and no rebuild.
        QVERIFY(AcceptDriveSelection());
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(!appState().DriveSelectionCancelled);
        QVERIFY(!rebuilt());
        QCOMPARE(f07().values[0], 123.f);
        QVERIFY(eventLog().lines().isEmpty());
    }

    void acceptChangedSelection_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("proceed") << int(Yes);
        QTest::newRow("stay in the window") << int(No);
    }
    void acceptChangedSelection()
    {
        QFETCH(int, answer);
        TestEnvironment env;
        startEdited();
        BeginDriveSelection();
        // Model 9 and entry 3 differ from the 5 and 1 of startEdited, so Accept has to ask before
        // it rebuilds.
        driveSelection().shownModel = 9;
        driveSelection().shownFlash = 3;
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Drive selection has been changed, program will now change program parameters "
                                      "to match your selection! Proceed?"),
                       PromptButton(answer), PromptKind::Warning, Yes | No);
        const bool closed = AcceptDriveSelection();
        VERIFY_PROMPTS_DONE(prompts);
        // The log line is written before the answer is acted on, so it appears for both Yes and
        // No.
        QCOMPARE(eventLog().lines().size(), 1);
        QVERIFY(eventLog().lines().first().endsWith(QStringLiteral(" > Drive setup changed to: ")
                                                    + DriveModelNames().at(9) + QStringLiteral(", Software: ")
                                                    + FlashEntryNames().at(3)));
        const AppState &st = appState();
        // No keeps the window open (false) and leaves model 5, number 17 and entry 1 unchanged;
        // Yes takes model 9 and entry 3, which holds number 19.
        QCOMPARE(closed, answer == Yes);
        QCOMPARE(rebuilt(), answer == Yes);
        QCOMPARE(st.DriveTypeCode, answer == Yes ? 9 : 5);
        QCOMPARE(int(st.FlashNumber), answer == Yes ? 19 : 17);
        QCOMPARE(st.FlashIndex, answer == Yes ? 3 : 1);
    }

    void cancelRestoresEverything()
    {
        TestEnvironment env;
        startEdited();
        BeginDriveSelection();
        driveSelection().shownModel = 9;
        driveSelection().shownFlash = 3;
        ScriptedPrompter prompts;
        // No prompt is expected. Every value that was shown and every value in the program state
        // goes back to what it was when the window was opened.
        CancelDriveSelection();
        const AppState &st = appState();
        QVERIFY(st.DriveSelectionCancelled);
        QCOMPARE(driveSelection().shownModel, 5);
        QCOMPARE(driveSelection().shownFlash, 1);
        QCOMPARE(st.DriveTypeIndex, 5);
        QCOMPARE(st.DriveTypeCode, 5);
        QCOMPARE(st.FlashIndex, 1);
        QCOMPARE(int(st.FlashNumber), 17);
        QVERIFY(!rebuilt());
    }

    void showingUnderStandardSoftware_data()
    {
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<int>("shownFlash");
        // Under standard software the window shows entry 0, or entry 1 when the software is also
        // transparent, while it remembers the real FlashIndex of 2.
        QTest::newRow("standard") << false << 0;
        QTest::newRow("transparent") << true << 1;
    }
    void showingUnderStandardSoftware()
    {
        QFETCH(bool, transparent);
        QFETCH(int, shownFlash);
        TestEnvironment env;
        startEdited();
        appState().StandardSoftware = true;
        appState().TransparentSoftware = transparent;
        appState().FlashIndex = 2;
        BeginDriveSelection();
        QCOMPARE(driveSelection().shownFlash, shownFlash);
        QCOMPARE(driveSelection().rememberedFlash, 2);
    }

    void missingFlashFileFallsBackToEntryOne()
    {
        TestEnvironment env;
        startEdited();
        // Flash number 33 is added without writing a definition file, so loading it has to fail.
        QVERIFY(AddFlashEntry(parameterDatabase().FlashCount + 1, 33, FlashEntryName(33)));
        BeginDriveSelection();
        // Entries are indexed from 0, so FlashCount - 1 is the entry that was just added.
        driveSelection().shownFlash = parameterDatabase().FlashCount - 1;
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Drive selection has been changed, program will now change program parameters "
                                      "to match your selection! Proceed?"),
                       Yes);
        // After the two failure messages Accept still closes the window, falls back to entry 1
        // (number 17) and rebuilds.
        prompts.expect(QStringLiteral("FILE ERROR!"), Ok);
        prompts.expect(QStringLiteral("NOT POSSIBLE TO ACTIVATE SELECTED FILE!"), Ok, PromptKind::Warning, Ok);
        QVERIFY(AcceptDriveSelection());
        VERIFY_PROMPTS_DONE(prompts);
        const AppState &st = appState();
        QCOMPARE(st.FlashIndex, 1);
        QCOMPARE(int(st.FlashNumber), 17);
        QCOMPARE(driveSelection().shownFlash, 1);
        // The fallback leaves the name of entry 1 unchanged.
        QCOMPARE(FlashEntryNames().at(1), QStringLiteral("01.7 Standard Firmware"));
        QVERIFY(rebuilt());
    }

    void flashFileLoadedOnAccept()
    {
        TestEnvironment env;
        startEdited();
        // With a definition file in place, Accept loads it, so F07 takes the file's default of 120
        // and Modified is cleared.
        writeFlashFile(env.folder(), QStringLiteral("0021"));
        QVERIFY(AddFlashEntry(parameterDatabase().FlashCount + 1, 21, FlashEntryName(21)));
        BeginDriveSelection();
        driveSelection().shownFlash = parameterDatabase().FlashCount - 1;
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Drive selection has been changed, program will now change program parameters "
                                      "to match your selection! Proceed?"),
                       Yes);
        QVERIFY(AcceptDriveSelection());
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(int(appState().FlashNumber), 21);
        QCOMPARE(f07().values[0], 120.f);
        QVERIFY(!appState().Modified);
    }

    void scanHandOver_data()
    {
        QTest::addColumn<int>("scanModel");
        QTest::addColumn<int>("scanFlash");
        QTest::addColumn<bool>("rebuild");
        QTest::newRow("same drive") << 5 << 1 << false;
        QTest::newRow("other model") << 8 << 1 << true;
        QTest::newRow("other firmware") << 5 << 2 << true;
    }
    void scanHandOver()
    {
        QFETCH(int, scanModel);
        QFETCH(int, scanFlash);
        QFETCH(bool, rebuild);
        TestEnvironment env;
        startEdited();
        // A stale remembered selection from an earlier showing.
        driveSelection().rememberedModel = 0;
        driveSelection().rememberedFlash = 0;
        driveSelection().scanModel = scanModel;
        driveSelection().scanFlash = scanFlash;
        ScriptedPrompter prompts;
        // The same model and entry as the current ones (5 and 1) give no rebuild; any other model
        // or entry rebuilds.
        Transfer_ScanData_to_Table();
        const AppState &st = appState();
        QCOMPARE(rebuilt(), rebuild);
        QCOMPARE(st.DriveTypeIndex, scanModel);
        QCOMPARE(st.FlashIndex, scanFlash);
        // The model code and flash number are looked up from the tables at the scan indexes, not
        // given by the row.
        QCOMPARE(st.DriveTypeCode, parameterDatabase().DriveModelTable[std::size_t(scanModel)].modelCode);
        QCOMPARE(int(st.FlashNumber), int(parameterDatabase().FlashTable[std::size_t(scanFlash)].flashNumber));
    }

    void voltageGroups_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<bool>("same");
        // Codes 0 and 7 share a group, and so do 8 and 10; 7 and 8 do not. 11 and -1 match no
        // group, so they never match, not even with themselves.
        QTest::newRow("0 and 7") << 0 << 7 << true;
        QTest::newRow("7 and 8") << 7 << 8 << false;
        QTest::newRow("8 and 10") << 8 << 10 << true;
        QTest::newRow("outside") << 10 << 11 << false;
        QTest::newRow("unknown") << -1 << -1 << false;
    }
    void voltageGroups()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(bool, same);
        QCOMPARE(SameVoltageGroup(a, b), same);
        // Both argument orders are checked, so the relation has to be symmetric.
        QCOMPARE(SameVoltageGroup(b, a), same);
    }
};

// Runs the cases without a GUI application object.
QTEST_GUILESS_MAIN(TestModelAdoption)
#include "tst_modeladoption.moc"
