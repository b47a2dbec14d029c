// The update window's checks without the window: silent at start unless an
// update exists, the messages on demand, the first-start choice.

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "UpdateServerFixture.h"
#include "base/SettingsStore.h"
#include "update/UpdateCheck.h"
#include "update/UpdateSettings.h"

#include <QTest>

// Exercises UpdateCheck against one fixture server started for the whole case. Each test builds
// its own TestEnvironment, client and check, and uses the shared request log to tell whether a
// check contacted the server.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

    UpdateServerFixture m_server;
    // Installed as the update secret store in initTestCase and removed again in cleanupTestCase.
    SessionSecretStore m_secrets;

    // A one-file release in which only the version varies between kinds.
    static TestRelease release(const QString &version)
    {
        TestRelease r;
        r.version = version;
        r.files.insert(QStringLiteral("bin/qzlink"), QByteArray("program"));
        return r;
    }
    // Trusts the fixture's key and certificate and claims 1.5.0, so the rows expect a "2.0"
    // release to count as an update and a "1.5.0" release not to.
    void prepare(UpdateClient &client)
    {
        client.setPublicKey(m_server.publicKey());
        client.setExtraCaCertificates(m_server.ca());
        client.setCurrentVersion(QStringLiteral("1.5.0"));
    }
    // "unsigned" stores the bare manifest body as the control file, with no signature around it;
    // the other kinds are signed with the trusted key. "newer" yields 2.0, and any other kind
    // yields 1.5.0.
    QUrl published(const QString &kind)
    {
        const QString name = QStringLiteral("check-") + kind;
        if (kind == QLatin1String("unsigned"))
            return m_server.publishControlFile(name, UpdateServerFixture::manifestBody(release(QStringLiteral("2.0"))));
        return m_server.publish(
            name, release(kind == QLatin1String("newer") ? QStringLiteral("2.0") : QStringLiteral("1.5.0")));
    }
    // Stores the first-start marker as already handled, so InitUpdateCheck skips the first-start
    // page, then records the notification choice.
    static void settle(bool notify)
    {
        SettingsStore reg(kUpdateSettingsPath);
        SaveFirstStartId(reg, kFirstStartMarker);
        SaveUpdateNotification(reg, notify);
    }

private Q_SLOTS:
    // A failed server start stops the whole case and reports the fixture's message.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        setUpdateSecretStore(&m_secrets);
    }
    void cleanupTestCase() { setUpdateSecretStore(nullptr); }

    // found is both the return of CheckForUpdateAuto and UpdateAvailable; asksServer says whether
    // the control file is fetched. With notification off, even a newer release is neither fetched
    // nor reported, while an unsigned one is fetched and refused silently.
    void startCheckIsSilentUnlessAnUpdateExists_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("notify");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("asksServer");
        QTest::newRow("newer") << "newer" << true << true << true;
        QTest::newRow("same version") << "same" << true << false << true;
        QTest::newRow("unsigned, not shown") << "unsigned" << true << false << true;
        QTest::newRow("notification off") << "newer" << false << false << false;
    }
    void startCheckIsSilentUnlessAnUpdateExists()
    {
        QFETCH(QString, kind);
        QFETCH(bool, notify);
        QFETCH(bool, found);
        QFETCH(bool, asksServer);
        TestEnvironment env;
        settle(notify);
        ScriptedPrompter prompts; // any message fails the test
        UpdateClient client;
        prepare(client);
        UpdateCheck check(client);
        bool dialogShown = false;
        check.showDialog = [&dialogShown](const QString &) { dialogShown = true; };
        const QUrl url = published(kind);
        check.InitUpdateCheck(kUpdateSettingsPath, kUpdateProgramTitle, kFirstStartMarker, url);
        // Rows and tests share one server and log, so prior fetches of this path are counted
        // first; a larger count afterwards means this check made a request.
        const int requests = m_server.requestLog().count(url.path());
        QCOMPARE(check.CheckForUpdateAuto(), found);
        QCOMPARE(check.UpdateAvailable, found);
        QVERIFY(!dialogShown);
        QCOMPARE(m_server.requestLog().count(url.path()) > requests, asksServer);
        VERIFY_PROMPTS_DONE(prompts);
    }

    // labels is every status text in the order shown; message is the one expected prompt, which
    // the newer row does not have.
    void manualCheckTellsTheResult_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("newer") << "newer" << QString() << QStringList({kCheckingText, kUpdateAvailableText});
        QTest::newRow("same version") << "same" << kNoUpdateText << QStringList({kCheckingText, kUpdatesMightBeText});
        // Compared exactly, including both carriage returns.
        QTest::newRow("unsigned") << "unsigned"
                                  << QStringLiteral("Update aborted : Signature Error #11\r\rPlease check your "
                                                    "connection or retry at a later time.")
                                  << QStringList({kCheckingText});
    }
    void manualCheckTellsTheResult()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QStringList, labels);
        TestEnvironment env;
        settle(false);
        ScriptedPrompter prompts;
        // The unsigned kind expects an error prompt and a window closed once; the same version
        // expects an information prompt; newer expects no prompt.
        if (!message.isEmpty())
            prompts.expect(message, Ok,
                           kind == QLatin1String("unsigned") ? PromptKind::Error : PromptKind::Information);
        UpdateClient client;
        prepare(client);
        UpdateCheck check(client);
        QStringList shown;
        int closed = 0;
        check.setStatusLabel = [&shown](const QString &t) { shown << t; };
        check.closeWindow = [&closed] { ++closed; };
        check.InitUpdateCheck(kUpdateSettingsPath, kUpdateProgramTitle, kFirstStartMarker, published(kind));
        QCOMPARE(check.CheckNow(), kind == QLatin1String("newer"));
        QCOMPARE(shown, labels);
        QCOMPARE(closed, kind == QLatin1String("unsigned") ? 1 : 0);
        VERIFY_PROMPTS_DONE(prompts);
    }

    // Without settle, the settings start empty, so InitUpdateCheck treats this as a first start.
    // The inner block ends the first check before the stored settings are read back.
    void firstStartAnsweredNoNeverChecksAgain()
    {
        TestEnvironment env;
        ScriptedPrompter prompts;
        UpdateClient client;
        prepare(client);
        const QUrl url = published(QStringLiteral("newer"));
        {
            UpdateCheck check(client);
            QStringList titles;
            // Declines from inside the dialog callback; the single empty title recorded shows the
            // page was shown exactly once.
            check.showDialog = [&](const QString &title) {
                titles << title;
                check.closeFirstStart(false); // R2, then "&Close"
            };
            check.InitUpdateCheck(kUpdateSettingsPath, kUpdateProgramTitle, kFirstStartMarker, url);
            QVERIFY(check.FirstStart);
            QCOMPARE(check.CheckForUpdateAuto(), false);
            QCOMPARE(titles, QStringList({QString()}));
        }
        // Declining stored the marker and turned notification off, which is why the later check
        // neither shows the page nor fetches anything.
        const SettingsStore reg(kUpdateSettingsPath);
        QCOMPARE(LoadFirstStartId(reg), kFirstStartMarker);
        QCOMPARE(LoadUpdateNotification(reg), false);

        const int requests = m_server.requestLog().count(url.path());
        UpdateCheck later(client);
        later.showDialog = [](const QString &) { QFAIL("first-start page shown again"); };
        later.InitUpdateCheck(kUpdateSettingsPath, kUpdateProgramTitle, kFirstStartMarker, url);
        QVERIFY(!later.FirstStart);
        QCOMPARE(later.CheckForUpdateAuto(), false);
        QCOMPARE(m_server.requestLog().count(url.path()), requests);
        VERIFY_PROMPTS_DONE(prompts);
    }

    // With an empty program title and an unprepared client, the check stays uninitialised. The
    // automatic check and the manual check each then raise the same error prompt, hence two
    // expectations.
    void uninitialisedCheckSaysSo()
    {
        TestEnvironment env;
        ScriptedPrompter prompts;
        prompts.expect(kUpdateNotInitializedText, Ok, PromptKind::Error);
        prompts.expect(kUpdateNotInitializedText, Ok, PromptKind::Error);
        UpdateClient client;
        UpdateCheck check(client);
        check.InitUpdateCheck(kUpdateSettingsPath, QString(), kFirstStartMarker, m_server.url(QStringLiteral("x")));
        QVERIFY(!check.UpdateInitialized);
        QCOMPARE(check.CheckForUpdateAuto(), false);
        QCOMPARE(check.CheckNow(), false);
        VERIFY_PROMPTS_DONE(prompts);
    }
};

// Runs with a core application only, since every dialog and label is replaced by a callback.
QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
