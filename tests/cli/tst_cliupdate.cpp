// qzctl update-check against a local HTTPS update server: the exit status
// tells scripts whether a verified newer release exists.

#include "CliTestSupport.h"
#include "UpdateServerFixture.h"
#include "cli/CliOptions.h"
#include "update/UpdateManifest.h"

#include <QDir>

// One UpdateServerFixture, started once in initTestCase, serves every case. Each data row
// publishes under its own name ("cli-" + variant), so rows never read each other's files.
class TestCliUpdate : public QObject
{
    Q_OBJECT

    UpdateServerFixture m_server;
    // Holds the key files and the download folders. It lives as long as the test object, so files
    // from earlier rows stay until the end.
    QTemporaryDir m_dir;

    // Writes the key as hex plus a newline and returns the path even if the file could not be
    // opened. Opening with WriteOnly truncates, so each row rewrites trusted.key with the
    // fixture's key.
    QString keyFile(const QByteArray &key, const QString &name)
    {
        const QString file = m_dir.filePath(name);
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(key.toHex() + '\n');
        return file;
    }

    // Two files are published: 5000 bytes of 'q' as the binary and a short notes file. The
    // download check reads both back byte for byte, and the tampered case rewrites the notes file.
    static TestRelease release(const QString &version)
    {
        TestRelease r;
        r.version = version;
        r.files.insert(QStringLiteral("bin/qzlink"), QByteArray(5000, 'q'));
        r.files.insert(QStringLiteral("docs/notes.txt"), QByteArray("notes"));
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        // If the server does not start, the test stops here with the fixture's own error text.
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void exitStatusTellsTheResult_data()
    {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<bool>("download");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected"); // in standard output, or error with "err:"
        QTest::newRow("newer") << "newer" << false << CliExit::UpdateAvailable << "version 9.0.0";
        QTest::newRow("same version") << "same" << false << CliExit::Success << "No update available";
        QTest::newRow("downgrade") << "older" << false << CliExit::Success << "No update available";
        QTest::newRow("newer downloaded") << "newer" << true << CliExit::UpdateAvailable << "saved ";
        // All four ways of breaking the signature (tampered file, another key, qzctl's built-in
        // key, no signature) give the same UpdateVerification status and "Signature Error #11".
        // Only plain http gets its own error.
        QTest::newRow("file tampered") << "tampered" << true << CliExit::UpdateVerification
                                       << "err:Signature Error #11";
        QTest::newRow("other key") << "stranger" << false << CliExit::UpdateVerification << "err:Signature Error #11";
        QTest::newRow("built-in key") << "builtin" << false << CliExit::UpdateVerification << "err:Signature Error #11";
        QTest::newRow("unsigned") << "unsigned" << false << CliExit::UpdateVerification << "err:Signature Error #11";
        QTest::newRow("plain http") << "http" << false << CliExit::UpdateVerification
                                    << "err:Incorrect Source Error #10";
        QTest::newRow("unreachable") << "unreachable" << false << CliExit::Communication << "err:Access Error #1";
        QTest::newRow("no control file") << "absent" << false << CliExit::Communication
                                         << "err:Update Not Found Error #2";
    }
    void exitStatusTellsTheResult()
    {
        QFETCH(QString, variant);
        QFETCH(bool, download);
        QFETCH(int, status);
        QFETCH(QString, expected);
        const QString name = QStringLiteral("cli-") + variant;
        // Every row first publishes a correctly signed 9.0.0 release and writes a trusted key; the
        // chain below then spoils exactly one thing. "same" and "older" republish under the same
        // name with another version. "builtin" clears the key, so no --public-key is passed and
        // the fixture's signature must fail against qzctl's own key. "unreachable" points at port
        // 1, and "absent" at a path with no control file.
        const TestRelease newer = release(QStringLiteral("9.0.0"));
        QUrl url = m_server.publish(name, newer);
        QString key = keyFile(m_server.publicKey(), QStringLiteral("trusted.key"));
        if (variant == QLatin1String("same"))
            url = m_server.publish(name, release(QStringLiteral(QZ_TEST_PROGRAM_VERSION)));
        else if (variant == QLatin1String("older"))
            url = m_server.publish(name, release(QStringLiteral("0.9")));
        else if (variant == QLatin1String("tampered"))
            m_server.writeFile(name, QStringLiteral("docs/notes.txt"), "NOTES");
        else if (variant == QLatin1String("stranger"))
            url = m_server.publishControlFile(
                name, SignUpdateManifest(UpdateServerFixture::manifestBody(newer), m_server.strangerSecretKey()));
        else if (variant == QLatin1String("builtin"))
            key.clear();
        else if (variant == QLatin1String("unsigned"))
            url = m_server.publishControlFile(name, UpdateServerFixture::manifestBody(newer));
        else if (variant == QLatin1String("http"))
            url.setScheme(QStringLiteral("http"));
        else if (variant == QLatin1String("unreachable"))
            url.setPort(1);
        else if (variant == QLatin1String("absent"))
            url.setPath(QStringLiteral("/nothing/VEVIZE.INF"));

        // --ca-file passes the fixture's CA file to qzctl for the HTTPS connection. --public-key
        // is added only when a key file is in use.
        QStringList args{QStringLiteral("update-check"), QStringLiteral("--server"), url.toString(),
                         QStringLiteral("--ca-file"), m_server.caFile()};
        if (!key.isEmpty())
            args << QStringLiteral("--public-key") << key;
        const QString folder = m_dir.filePath(QStringLiteral("dl-") + variant);
        if (download)
            args << QStringLiteral("--download") << folder;
        const CliRun run = runQzCtl(args);
        QCOMPARE(run.status, status);
        // mid(4) strips the "err:" prefix. The failing output is printed with the assertion to
        // help diagnosis.
        if (expected.startsWith(QLatin1String("err:")))
            QVERIFY2(run.err.contains(expected.mid(4)), qPrintable(run.err));
        else
            QVERIFY2(run.out.contains(expected), qPrintable(run.out));
        // A verified download lands in folder/qzlink-9.0.0, and that path must appear on standard
        // output. Each published file is then read back and must equal what the release holds.
        if (download && status == CliExit::UpdateAvailable) {
            const QString saved = folder + QStringLiteral("/qzlink-9.0.0");
            QVERIFY(run.out.contains(saved));
            for (auto it = newer.files.cbegin(); it != newer.files.cend(); ++it)
                QCOMPARE(readTextFile(saved + QLatin1Char('/') + it.key()).toLatin1(), it.value());
        }
        if (download && status != CliExit::UpdateAvailable) // nothing half-verified is left behind
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    }

    void unreadableKeyIsAUsageError()
    {
        const QString bad = m_dir.filePath(QStringLiteral("bad.key"));
        QVERIFY(writeTextFile(bad, QStringLiteral("not a key\n")));
        // A key file that does not parse as an Ed25519 public key is a Usage error, even though
        // the server URL is valid.
        const CliRun run = runQzCtl({QStringLiteral("update-check"), QStringLiteral("--server"),
                                     m_server.url(QString()).toString(), QStringLiteral("--public-key"), bad});
        QCOMPARE(run.status, CliExit::Usage);
        QVERIFY(run.err.contains(QStringLiteral("not an Ed25519 public key")));
    }

    void updateOptionsBelongToUpdateCheck()
    {
        // --server is an option of update-check only. Given to scan, even with --demo, it is
        // rejected as a Usage error.
        const CliRun run = runQzCtl({QStringLiteral("--demo"), QStringLiteral("scan"), QStringLiteral("--server"),
                                     QStringLiteral("https://127.0.0.1")});
        QCOMPARE(run.status, CliExit::Usage);
        QVERIFY(run.err.contains(QStringLiteral("--server does not apply to scan")));
    }
};

QTEST_GUILESS_MAIN(TestCliUpdate)
#include "tst_cliupdate.moc"
