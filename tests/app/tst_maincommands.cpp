/*
 * Tests main-window commands that are callable as plain functions: the status panel texts computed
 * from app state, the exit questions, the recent-file history and its storage, the startup file
 * name rebuilt from arguments, and the check that a network node is chosen. Each test starts from
 * a fresh TestEnvironment and scripts its prompts with ScriptedPrompter. Commands that need user
 * actions take callbacks, so the tests pass lambdas in place of saving, scanning or picking a
 * node.
 */
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "app/Startup.h"
#include "app/commands/MainCommands.h"
#include "base/AppState.h"
#include "base/FileHistory.h"
#include "base/SettingsStore.h"
#include "comm/NetworkScan.h"

#include <QFile>
#include <QTest>

// Creates an empty file so the history counts it as existing. A failing QVERIFY here returns only
// from touch, but the failure is still recorded for the running test.
static void touch(const QString &name)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

class TestMainCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows show that connection kinds 1 and 2 count as network and 0 and 3 as single. Models
    // 11 and -1 give UNKNOWN, while 0, 1, 5 and 10 do not. The class flag picks the 50 Hz or 60 Hz
    // text. Firmware is the flash number over ten with one decimal (17 → 1.7, 200 → 20.0, 1 →
    // 0.1), and 0 shows as STD.
    void statusPanels_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("class50");
        QTest::addColumn<int>("flash");
        QTest::addColumn<QString>("panel1");
        QTest::addColumn<bool>("modelUnknown");
        QTest::addColumn<QString>("panelClass");
        QTest::addColumn<QString>("firmwareSuffix");

        QTest::newRow("offline single") << false << 0 << 0 << false << 0 << " OFFLINE, SINGLE" << false
                                        << " 230V/460V/60Hz"
                                        << " FIRMWARE: STD";
        QTest::newRow("online network") << true << 1 << 5 << true << 17 << " ONLINE, NETWORK" << false
                                        << " 220V/440V/50Hz"
                                        << " FIRMWARE: 1.7";
        QTest::newRow("kind 2 is network")
            << false << 2 << 10 << false << 200 << " OFFLINE, NETWORK" << false << " 230V/460V/60Hz"
            << " FIRMWARE: 20.0";
        QTest::newRow("kind 3 is single")
            << true << 3 << 1 << false << 1 << " ONLINE, SINGLE" << false << " 230V/460V/60Hz"
            << " FIRMWARE: 0.1";
        QTest::newRow("model above range")
            << false << 0 << 11 << false << 0 << " OFFLINE, SINGLE" << true << " 230V/460V/60Hz"
            << " FIRMWARE: STD";
        QTest::newRow("negative model") << false << 0 << -1 << true << 0 << " OFFLINE, SINGLE" << true
                                        << " 220V/440V/50Hz"
                                        << " FIRMWARE: STD";
    }
    void statusPanels()
    {
        QFETCH(bool, online);
        QFETCH(int, kind);
        QFETCH(int, model);
        QFETCH(bool, class50);
        QFETCH(int, flash);
        QFETCH(QString, panel1);
        QFETCH(bool, modelUnknown);
        QFETCH(QString, panelClass);
        QFETCH(QString, firmwareSuffix);
        TestEnvironment env;
        AppState &st = appState();
        st.Online = online;
        st.ConnectionKind = Connection(kind);
        st.DriveTypeCode = model;
        st.DefaultClass50Hz = class50;
        st.FlashNumber = quint16(flash);
        const StatusPanelTexts t = ComputeStatusPanels(st);
        QCOMPARE(t.communication, panel1);
        QCOMPARE(t.voltageClass, panelClass);
        // The firmware text always begins with the communication text.
        QCOMPARE(t.firmware, panel1 + firmwareSuffix);
        QVERIFY(t.model.startsWith(QLatin1Char(' ')));
        // Known model names are not pinned; the test only checks that they start with a blank and
        // are not UNKNOWN.
        if (modelUnknown)
            QCOMPARE(t.model, QStringLiteral(" UNKNOWN"));
        else
            QVERIFY2(t.model.size() > 1 && t.model != QStringLiteral(" UNKNOWN"), qPrintable(t.model));
    }

    // Exit first asks whether to end, and Cancel there ends the questions. When the state is
    // modified and the end is confirmed, a save question follows. Yes runs the save callback, and
    // the program ends only if that callback cleared Modified.
    void exitQuestions_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("endAnswer");
        QTest::addColumn<int>("saveAnswer"); // NoButton: not asked
        QTest::addColumn<bool>("saveSucceeds");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("saveRan");

        QTest::newRow("unmodified ok") << false << int(Ok) << int(NoButton) << false << true << false;
        QTest::newRow("unmodified cancel") << false << int(Cancel) << int(NoButton) << false << false << false;
        QTest::newRow("modified cancel asks nothing more")
            << true << int(Cancel) << int(NoButton) << false << false << false;
        QTest::newRow("modified, no save") << true << int(Ok) << int(No) << false << true << false;
        QTest::newRow("modified, saved") << true << int(Ok) << int(Yes) << true << true << true;
        QTest::newRow("modified, save cancelled keeps running")
            << true << int(Ok) << int(Yes) << false << false << true;
    }
    void exitQuestions()
    {
        QFETCH(bool, modified);
        QFETCH(int, endAnswer);
        QFETCH(int, saveAnswer);
        QFETCH(bool, saveSucceeds);
        QFETCH(bool, ends);
        QFETCH(bool, saveRan);
        TestEnvironment env;
        appState().Modified = modified;
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("End QZ Link Software?"), PromptButton(endAnswer), PromptKind::Confirmation,
                       Ok | Cancel);
        if (saveAnswer != NoButton)
            prompts.expect(QStringLiteral("Save QZ active parameter settings?"), PromptButton(saveAnswer),
                           PromptKind::Confirmation, Yes | No);
        bool ran = false;
        // Stands in for saving: success is signalled by clearing Modified.
        const bool result = ConfirmExit([&] {
            ran = true;
            if (saveSucceeds)
                appState().Modified = false;
        });
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(result, ends);
        QCOMPARE(ran, saveRan);
    }

    // Adding a name that is already listed moves it to the top instead of adding a second copy.
    // The history is written to settings as H1, H2 and so on, and LoadFileHistory reads it back
    // after the state is reset.
    void historyMovesDown()
    {
        TestEnvironment env;
        const QString a = env.path(QStringLiteral("a.QZT"));
        const QString b = env.path(QStringLiteral("b b.QZT"));
        touch(a);
        touch(b);
        AddToFileHistory(a);
        AddToFileHistory(b);
        AddToFileHistory(a);
        const auto captions = RefreshFileHistory();
        QCOMPARE(captions[0], a);
        QCOMPARE(captions[1], b);
        QVERIFY(captions[2].isEmpty()); // the older "a" is a repeat
        QVERIFY(captions[3].isEmpty());
        // Stored for the next start.
        SettingsStore reg(QStringLiteral("SOFTWARE\\ZAVO\\QZ\\SETUP"));
        QCOMPARE(reg.ReadString(QStringLiteral("FHIS"), QStringLiteral("H1"), {}), a);
        QCOMPARE(reg.ReadString(QStringLiteral("FHIS"), QStringLiteral("H2"), {}), b);
        resetAppState();
        LoadFileHistory();
        QCOMPARE(appState().FileHistory[0], a);
    }

    // RefreshFileHistory leaves an entry blank when its file no longer exists or when it holds a
    // "*" pattern.
    void historyHidesMissingAndStarred_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("shown");
        QTest::newRow("existing") << "x.QZT" << true << true;
        QTest::newRow("deleted") << "gone.QZT" << false << false;
        QTest::newRow("star pattern") << "*.QZT" << true << false;
    }
    void historyHidesMissingAndStarred()
    {
        QFETCH(QString, entry);
        QFETCH(bool, create);
        QFETCH(bool, shown);
        TestEnvironment env;
        // The star pattern is kept as given rather than placed in the test folder.
        QString name = entry.startsWith(QLatin1Char('*')) ? entry : env.path(entry);
        if (create && !entry.startsWith(QLatin1Char('*')))
            touch(name);
        AddToFileHistory(name);
        QCOMPARE(!RefreshFileHistory()[0].isEmpty(), shown);
    }

    // A path with one blank arrives as two arguments, and joining them with one blank rebuilds it.
    // No argument, or a file that does not exist, gives an empty name.
    void startupFileFromSplitArguments()
    {
        TestEnvironment env;
        const QString name = env.path(QStringLiteral("my project.QZT"));
        touch(name);
        const int blank = name.indexOf(QLatin1Char(' '));
        // Splitting at the first blank gives the two pieces an unquoted path would arrive as.
        const QStringList args = {QStringLiteral("qzlink"), name.left(blank), name.mid(blank + 1)};
        QCOMPARE(StartupFileNameFromArguments(args), name);
        QVERIFY(StartupFileNameFromArguments({QStringLiteral("qzlink")}).isEmpty());
        QVERIFY(
            StartupFileNameFromArguments({QStringLiteral("qzlink"), env.path(QStringLiteral("none.QZT"))}).isEmpty());
        // Two blanks in the name cannot be rebuilt from split arguments.
        QVERIFY(StartupFileNameFromArguments(
                    {QStringLiteral("qzlink"), name.left(blank) + QLatin1Char(' '), name.mid(blank + 1)})
                    .isEmpty());
    }

    // A network connection needs a node. If the network has not been scanned, the user is asked to
    // scan, and No or a scan that finds nothing fails. Otherwise the picker's answer is taken, and
    // -1 from the picker fails.
    void networkPrecondition_data()
    {
        QTest::addColumn<bool>("scanned");
        QTest::addColumn<int>("scanAnswer"); // NoButton: not asked
        QTest::addColumn<bool>("scanWorks");
        QTest::addColumn<int>("picked");
        QTest::addColumn<bool>("ok");
        QTest::newRow("scanned, picked") << true << int(NoButton) << false << 7 << true;
        QTest::newRow("scanned, no pick") << true << int(NoButton) << false << -1 << false;
        QTest::newRow("scan declined") << false << int(No) << false << 7 << false;
        QTest::newRow("scan found nothing") << false << int(Yes) << false << 7 << false;
        QTest::newRow("scan then pick") << false << int(Yes) << true << 12 << true;
    }
    void networkPrecondition()
    {
        QFETCH(bool, scanned);
        QFETCH(int, scanAnswer);
        QFETCH(bool, scanWorks);
        QFETCH(int, picked);
        QFETCH(bool, ok);
        TestEnvironment env;
        appState().ConnectionKind = Connection::Network;
        appState().NetworkScanned = scanned;
        appState().NodeAddress = 1;
        ScriptedPrompter prompts;
        if (scanAnswer != NoButton)
            prompts.expect(QString::fromLatin1(kNetworkNotScannedQuestion), PromptButton(scanAnswer),
                           PromptKind::Information, Yes | No);
        // The first callback stands in for the scan and sets NetworkScanned to the row's result;
        // the second returns the picked node.
        const bool result = EnsureNetworkNode([&] { appState().NetworkScanned = scanWorks; }, [&] { return picked; });
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(result, ok);
        // NodeAddress changes only on success; otherwise it keeps its starting value of 1.
        QCOMPARE(int(appState().NodeAddress), ok ? picked : 1);
    }
};

QTEST_GUILESS_MAIN(TestMainCommands)
#include "tst_maincommands.moc"
