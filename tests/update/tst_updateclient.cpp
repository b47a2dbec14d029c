// The update component against a local HTTPS server: check, download,
// verify and install, and every tampered variant refused with the install
// folder untouched.

#include "UpdateServerFixture.h"
#include "update/UpdateClient.h"
#include "update/UpdateStatus.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

TestRelease newerRelease()
{
    TestRelease r;
    r.version = QStringLiteral("1.6.0");
    r.files.insert(QStringLiteral("bin/qzlink"), QByteArray(200000, 'n'));
    r.files.insert(QStringLiteral("docs/help.html"), QByteArray("<p>new help</p>"));
    r.files.insert(QStringLiteral("docs/same.txt"), QByteArray("unchanged"));
    return r;
}

} // namespace

// Each slot builds its own UpdateClient, but the server, the install and work folders and the
// recorded callbacks are shared, so prepare() clears the records before a client runs and init()
// resets the install folder.
class TestUpdateClient : public QObject
{
    Q_OBJECT

    UpdateServerFixture m_server;
    // Install folder the clients are pointed at; init() rewrites it before every test function and
    // every data row, so one row's install never leaks into the next.
    QTemporaryDir m_install;
    // Work folder for stages and saved releases; several tests require that no stage-* folder is
    // left in it after the run ends.
    QTemporaryDir m_work;
    // Status codes from the status callback, in arrival order; an empty list means no failure was
    // reported during the run.
    QList<int> m_statuses;
    // Callback calls recorded as "kind:text" strings, so the whole sequence of questions asked can
    // be compared in a single QCOMPARE.
    QStringList m_events;

    // Removing and recreating the folder drops anything an earlier test installed, including
    // folders a release added. It then writes the 1.5.0 files, and docs/same.txt gets exactly the
    // bytes newerRelease() publishes for it.
    void freshInstall()
    {
        QDir(m_install.path()).removeRecursively();
        QDir().mkpath(m_install.path());
        writeFile(m_install.filePath(QStringLiteral("bin/qzlink")), "old program");
        writeFile(m_install.filePath(QStringLiteral("docs/help.html")), "<p>old help</p>");
        writeFile(m_install.filePath(QStringLiteral("docs/same.txt")), "unchanged");
    }

    // Points a client at the control file with the fixture's signing key and certificate
    // authority, as version 1.5.0, and installs callbacks that log each question, always answer
    // Next and grant the restart. It must run before check() or update(), and tests that need
    // other callbacks call setCallbacks again afterwards.
    void prepare(UpdateClient &client, const QUrl &url)
    {
        m_statuses.clear();
        m_events.clear();
        client.setControlFileUrl(url);
        client.setPublicKey(m_server.publicKey());
        client.setCurrentVersion(QStringLiteral("1.5.0"));
        client.setInstallFolder(m_install.path());
        client.setWorkFolder(m_work.path());
        client.setExtraCaCertificates(m_server.ca());
        UpdateCallbacks cb;
        cb.status = [this](int code) { m_statuses.append(code); };
        cb.whatsNew = [this](const QString &text) {
            m_events << QStringLiteral("whatsNew:") + text;
            return UpdateAnswer::Next;
        };
        cb.license = [this](const QString &text) {
            m_events << QStringLiteral("license:") + text;
            return UpdateAnswer::Next;
        };
        // The chosen list is left alone, so the client's own selection stands; only the offered
        // paths are logged, joined by commas.
        cb.fileList = [this](const QList<UpdateFileEntry> &files, QList<int> *) {
            QStringList paths;
            for (const UpdateFileEntry &e : files)
                paths << e.path;
            m_events << QStringLiteral("files:") + paths.join(QLatin1Char(','));
            return UpdateAnswer::Next;
        };
        cb.restartPermission = [this] {
            m_events << QStringLiteral("restart");
            return true;
        };
        client.setCallbacks(cb);
    }

private Q_SLOTS:
    // The second argument is user:password for the fixture's proxy; the proxy test logs in with
    // user "tech" and expects the right password to succeed and any other to fail.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error, QStringLiteral("tech:s3cret-proxy")), qPrintable(error));
    }

    // Runs before every test function and every data row, so each row starts from the same old
    // install.
    void init() { freshInstall(); }

    // Versions that are not newer than the client's 1.5.0: the same one and a lower one. Both must
    // count as no update.
    void noNewerReleaseIsNoUpdate_data()
    {
        QTest::addColumn<QString>("serverVersion");
        QTest::newRow("same") << "1.5.0";
        QTest::newRow("downgrade") << "1.4.9";
    }
    void noNewerReleaseIsNoUpdate()
    {
        QFETCH(QString, serverVersion);
        TestRelease r = newerRelease();
        r.version = serverVersion;
        UpdateClient client;
        // Each row publishes under its own name, so the request log can be searched below for that
        // release's file paths alone.
        prepare(client, m_server.publish(QStringLiteral("old-") + serverVersion, r));
        const auto before = snapshot(m_install.path());
        QCOMPARE(client.check(), UpdateResult::NoUpdate);
        // update() must stop at the check as well: no question asked, no status reported, the
        // install unchanged, and no request made for the release's bin folder.
        QCOMPARE(client.update(), UpdateResult::NoUpdate);
        QVERIFY(m_statuses.isEmpty());
        QVERIFY(m_events.isEmpty());
        QCOMPARE(snapshot(m_install.path()), before);
        QVERIFY(!m_server.requestLog().contains(QStringLiteral("old-%1/bin").arg(serverVersion)));
    }

    void newerReleaseIsDownloadedVerifiedAndInstalled()
    {
        const TestRelease r = newerRelease();
        UpdateClient client;
        prepare(client, m_server.publish(QStringLiteral("newer"), r));
        // check() only reads and verifies the control file, and the manifest holds the two files
        // that differ from the install.
        QCOMPARE(client.check(), UpdateResult::Available);
        QCOMPARE(client.manifest().files.size(), 2); // the unchanged file is not offered

        // A second client with only the control URL runs update() on its own, so the full update
        // must not depend on an earlier check() on the same object.
        UpdateClient installer;
        prepare(installer, client.controlFileUrl());
        QString lastFile;
        qint64 lastSize = 0;
        QList<qint64> positions;
        UpdateCallbacks full;
        full.status = [this](int code) { m_statuses.append(code); };
        full.whatsNew = [this](const QString &t) {
            m_events << QStringLiteral("whatsNew:") + t;
            return UpdateAnswer::Next;
        };
        full.license = [this](const QString &t) {
            m_events << QStringLiteral("license:") + t;
            return UpdateAnswer::Next;
        };
        // Logs how many files were offered and how many were preselected. "chosen:2" then means
        // both changed files start out selected.
        full.fileList = [this](const QList<UpdateFileEntry> &files, QList<int> *chosen) {
            m_events << QStringLiteral("files:%1").arg(files.size());
            m_events << QStringLiteral("chosen:%1").arg(chosen->size());
            return UpdateAnswer::Next;
        };
        // Captures the locals above by reference. The last call leaves the file and size reported
        // last, and positions gathers every offset reported.
        full.fileProgress = [&](const QString &file, qint64 size, qint64 position) {
            lastFile = file;
            lastSize = size;
            positions.append(position);
        };
        full.restartPermission = [this] {
            m_events << QStringLiteral("restart");
            return true;
        };
        installer.setCallbacks(full);

        // On success nothing reaches the status callback. The event list fixes the order: what's
        // new, licence, file list, then the restart question.
        QCOMPARE(installer.update(), UpdateResult::Installed);
        QVERIFY(m_statuses.isEmpty());
        QCOMPARE(m_events,
                 QStringList({QStringLiteral("whatsNew:Faster transfers."), QStringLiteral("license:Use at will."),
                              QStringLiteral("files:2"), QStringLiteral("chosen:2"), QStringLiteral("restart")}));
        // An offset of 200000 is the full size of the program file, so that file was reported
        // through to its end.
        QVERIFY(positions.contains(200000));
        QCOMPARE(lastFile, QStringLiteral("docs/help.html"));
        // 15 is the length of "<p>new help</p>", so the last progress report was for the help page
        // at its full size.
        QCOMPARE(lastSize, qint64(15));
        // The expected tree is the two folders marked "<dir>" plus every release file with its
        // release content. docs/same.txt is listed as well and keeps the same bytes.
        QMap<QString, QByteArray> expected;
        expected.insert(QStringLiteral("bin"), "<dir>");
        expected.insert(QStringLiteral("docs"), "<dir>");
        for (auto it = r.files.cbegin(); it != r.files.cend(); ++it)
            expected.insert(it.key(), it.value());
        QCOMPARE(snapshot(m_install.path()), expected);
        // The stage is gone once the files are in place.
        QCOMPARE(QDir(m_work.path()).entryList({QStringLiteral("stage-*")}, QDir::Dirs), QStringList());
    }

    // Each row names a tampering made in tamperedReleaseIsRefused, plus the only status code the
    // client may report for it.
    void tamperedReleaseIsRefused_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<int>("status");
        QTest::newRow("file content changed") << "hash" << UpdateStatus::SignatureError;
        QTest::newRow("file longer than signed") << "longer" << UpdateStatus::SignatureError;
        QTest::newRow("file shorter than signed") << "shorter" << UpdateStatus::SignatureError;
        QTest::newRow("signed by another key") << "stranger" << UpdateStatus::SignatureError;
        QTest::newRow("unsigned control file") << "unsigned" << UpdateStatus::SignatureError;
        QTest::newRow("plain http") << "http" << UpdateStatus::IncorrectSource;
        QTest::newRow("ftp") << "ftp" << UpdateStatus::IncorrectSource;
        QTest::newRow("path leaves the folder") << "escape" << UpdateStatus::IncorrectSource;
        QTest::newRow("file missing on server") << "missing" << UpdateStatus::UpdateNotFound;
        // The client is given no extra certificate authority, so the local server's certificate
        // cannot be verified.
        QTest::newRow("untrusted certificate") << "certificate" << UpdateStatus::IncorrectSource;
    }
    void tamperedReleaseIsRefused()
    {
        QFETCH(QString, variant);
        QFETCH(int, status);
        const QString name = QStringLiteral("tampered-") + variant;
        const TestRelease r = newerRelease();
        QUrl url = m_server.publish(name, r);
        UpdateClient client;
        // publish() signed the original release. hash, longer and shorter then rewrite the help
        // page under that signature. stranger and unsigned replace the control file, http and ftp
        // change only the URL scheme, and missing deletes a signed file from the server.
        if (variant == QLatin1String("hash"))
            m_server.writeFile(name, QStringLiteral("docs/help.html"), "<p>bad help</p>");
        else if (variant == QLatin1String("longer"))
            m_server.writeFile(name, QStringLiteral("docs/help.html"), "<p>new help</p> and more");
        else if (variant == QLatin1String("shorter"))
            m_server.writeFile(name, QStringLiteral("docs/help.html"), "<p>new");
        else if (variant == QLatin1String("stranger"))
            url = m_server.publishControlFile(
                name, SignUpdateManifest(UpdateServerFixture::manifestBody(r), m_server.strangerSecretKey()));
        else if (variant == QLatin1String("unsigned"))
            url = m_server.publishControlFile(name, UpdateServerFixture::manifestBody(r));
        else if (variant == QLatin1String("http") || variant == QLatin1String("ftp"))
            url.setScheme(variant);
        else if (variant == QLatin1String("escape")) {
            // A copy of the release gains a path that climbs above the install folder and is
            // signed with the right key, so only the path check can refuse it.
            TestRelease evil = r;
            evil.files.insert(QStringLiteral("../outside.txt"), "escaped");
            url = m_server.publishControlFile(
                name, SignUpdateManifest(UpdateServerFixture::manifestBody(evil), m_server.secretKey()));
        } else if (variant == QLatin1String("missing"))
            QFile::remove(m_server.root() + QLatin1Char('/') + name + QStringLiteral("/docs/help.html"));
        // Called after the URL is final, because prepare() stores the URL in the client.
        prepare(client, url);
        // Runs after prepare(), which would otherwise set the fixture's authority again.
        if (variant == QLatin1String("certificate"))
            client.setExtraCaCertificates({});

        const auto before = snapshot(m_install.path());
        // The request log holds one line per request, so counting newlines gives the number of
        // requests served so far.
        const int requestsBefore = m_server.requestLog().count(QLatin1Char('\n'));
        QCOMPARE(client.update(), UpdateResult::Failed);
        // Exactly one status report is expected, with the row's code, and lastStatus must keep the
        // same value.
        QCOMPARE(m_statuses, QList<int>({status}));
        QCOMPARE(client.lastStatus(), status);
        QVERIFY(!UpdateStatusText(status).isEmpty());
        QVERIFY(!m_events.contains(QStringLiteral("restart")));
        QCOMPARE(snapshot(m_install.path()), before);
        // absolutePath() of the install folder is its parent, which is where "../outside.txt"
        // would land if it escaped.
        QVERIFY(!QFileInfo::exists(QFileInfo(m_install.path()).absolutePath() + QStringLiteral("/outside.txt")));
        if (variant == QLatin1String("http") || variant == QLatin1String("ftp"))
            QCOMPARE(m_server.requestLog().count(QLatin1Char('\n')), requestsBefore); // nothing went out
    }

    // A status of 0 in a row means no status report is expected at all.
    void proxyCarriesTheCheckAndKeepsThePasswordOutOfTheLog_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<UpdateResult>("result");
        QTest::addColumn<int>("status");
        QTest::newRow("right password") << "s3cret-proxy" << UpdateResult::Installed << 0;
        QTest::newRow("wrong password") << "wrong-pass" << UpdateResult::Failed << int(UpdateStatus::AccessError);
    }
    void proxyCarriesTheCheckAndKeepsThePasswordOutOfTheLog()
    {
        QFETCH(QString, password);
        QFETCH(UpdateResult, result);
        QFETCH(int, status);
        UpdateClient client;
        // prepare() does not touch the proxy, so setProxy below is the only proxy setting in
        // force.
        prepare(client, m_server.publish(QStringLiteral("proxied"), newerRelease()));
        UpdateProxy proxy;
        proxy.use = true;
        proxy.host = QStringLiteral("127.0.0.1");
        proxy.port = m_server.proxyPort();
        proxy.user = QStringLiteral("tech");
        proxy.password = password;
        client.setProxy(proxy);
        // Tunnels are counted before the run so that the later comparison sees only this run's
        // CONNECTs.
        const int tunnelsBefore = m_server.requestLog().count(QStringLiteral("PROXY CONNECT"));
        const UpdateResult got = client.update();
        // lastDetail() is used as the failure message, so a wrong result shows the client's own
        // reason.
        QVERIFY2(got == result, qPrintable(client.lastDetail()));
        QCOMPARE(m_statuses, status ? QList<int>({status}) : QList<int>());
        if (status == 0)
            QVERIFY(m_server.requestLog().count(QStringLiteral("PROXY CONNECT")) > tunnelsBefore);
        // Both rows check the log: the fetched address must be logged, and the password must never
        // appear, wrong or right.
        QVERIFY(!client.logFile().isEmpty());
        const QByteArray log = readFile(client.logFile());
        QVERIFY(log.contains("get https://127.0.0.1"));
        QVERIFY(!log.contains(password.toUtf8()));
    }

    void cancelDuringDownloadStopsAndLeavesTheInstall()
    {
        UpdateClient client;
        prepare(client, m_server.publish(QStringLiteral("cancelled"), newerRelease()));
        UpdateCallbacks cb;
        cb.status = [this](int code) { m_statuses.append(code); };
        // Stops the client from inside its first progress report, so the cancel lands in the
        // middle of a download.
        cb.fileProgress = [&client](const QString &, qint64, qint64) { client.stop(); };
        bool restartAsked = false;
        cb.restartPermission = [&restartAsked] {
            restartAsked = true;
            return true;
        };
        client.setCallbacks(cb);
        const auto before = snapshot(m_install.path());
        // A cancel is not a failure: no status is reported, the restart is never asked for, the
        // install is unchanged and the stage is removed.
        QCOMPARE(client.update(), UpdateResult::Cancelled);
        QVERIFY(!restartAsked);
        QVERIFY(m_statuses.isEmpty());
        QCOMPARE(snapshot(m_install.path()), before);
        QCOMPARE(QDir(m_work.path()).entryList({QStringLiteral("stage-*")}, QDir::Dirs), QStringList());
    }

    // Only the restart callback is set. Refusing it must end the run Cancelled with the install
    // unchanged, so no file may be swapped before permission.
    void refusedRestartChangesNothing()
    {
        UpdateClient client;
        prepare(client, m_server.publish(QStringLiteral("refused-restart"), newerRelease()));
        UpdateCallbacks cb;
        cb.restartPermission = [] { return false; };
        client.setCallbacks(cb);
        const auto before = snapshot(m_install.path());
        QCOMPARE(client.update(), UpdateResult::Cancelled);
        QCOMPARE(snapshot(m_install.path()), before);
    }

    void installNotOursKeepsTheVerifiedFiles()
    {
        const TestRelease r = newerRelease();
        UpdateClient client;
        prepare(client, m_server.publish(QStringLiteral("saved"), r));
        // An empty install folder makes the client keep the verified release in the work folder
        // instead of installing it.
        client.setInstallFolder(QString());
        QCOMPARE(client.update(), UpdateResult::Saved);
        QVERIFY(client.savedFolder().startsWith(m_work.path()));
        // The loop covers docs/same.txt too, so the saved folder must hold the whole release and
        // not only the files that changed.
        for (auto it = r.files.cbegin(); it != r.files.cend(); ++it)
            QCOMPARE(readFile(client.savedFolder() + QLatin1Char('/') + it.key()), it.value());
    }

    void privateFolderIsTheUsersOwn()
    {
        // Test mode redirects the standard locations to test folders for the rest of the process.
        QStandardPaths::setTestModeEnabled(true);
        const QString folder = PrivateUpdateFolder();
        QVERIFY(!folder.isEmpty());
        QVERIFY(folder != QDir::currentPath());
        // No read, write or execute bit may be set for group or others on the folder.
        QCOMPARE(QFileInfo(folder).permissions()
                     & (QFile::ReadOther | QFile::ReadGroup | QFile::WriteOther | QFile::WriteGroup | QFile::ExeOther
                        | QFile::ExeGroup),
                 QFileDevice::Permissions());
    }
};

QTEST_GUILESS_MAIN(TestUpdateClient)
#include "tst_updateclient.moc"
