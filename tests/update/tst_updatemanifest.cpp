// The signed control file, version order, path containment and the
// all-or-nothing install, without a network.

#include "UpdateServerFixture.h"
#include "update/UpdateInstaller.h"
#include "update/UpdateManifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sodium.h>

// Reads and verifies control files that the fixture builds and that are signed here, and runs the
// installer on temporary folders. Nothing in it touches the network.
class TestUpdateManifest : public QObject
{
    Q_OBJECT

    QByteArray m_pk, m_sk, m_otherSk;

    // Parent folders are created first. A failed QVERIFY here only returns from this helper, but
    // it still marks the test as failed.
    static void writeFile(const QString &file, const QByteArray &content)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    // "<missing>" lets a comparison show that a file was absent, not merely empty.
    static QByteArray readFile(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Two files; "new program" is 11 bytes, which signedReleaseReads expects as the first entry's
    // size.
    static TestRelease release()
    {
        TestRelease r;
        r.version = QStringLiteral("1.6.0");
        r.files.insert(QStringLiteral("bin/qzlink"), QByteArray("new program"));
        r.files.insert(QStringLiteral("docs/help.html"), QByteArray("<p>help</p>"));
        return r;
    }
    // Decodes the fixture's manifest body, swaps the path of its first file entry and
    // re-serialises it. Because the caller signs the result, the signature stays valid and only
    // the path check can refuse it.
    static QByteArray withPath(const QString &path)
    {
        QJsonObject body = QJsonDocument::fromJson(UpdateServerFixture::manifestBody(release())).object();
        QJsonArray files = body.value(QStringLiteral("files")).toArray();
        QJsonObject f = files[0].toObject();
        f.insert(QStringLiteral("path"), path);
        files[0] = f;
        body.insert(QStringLiteral("files"), files);
        return QJsonDocument(body).toJson(QJsonDocument::Compact);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // sodium_init returns 0 on first use, 1 if it already ran, and -1 on failure.
        QVERIFY(sodium_init() >= 0);
        m_pk.resize(crypto_sign_PUBLICKEYBYTES);
        m_sk.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(m_pk.data()),
                            reinterpret_cast<unsigned char *>(m_sk.data()));
        // The second pair's public half is thrown away. Only its secret key is kept, to sign with
        // a key that m_pk does not match.
        QByteArray otherPk(crypto_sign_PUBLICKEYBYTES, '\0');
        m_otherSk.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(otherPk.data()),
                            reinterpret_cast<unsigned char *>(m_otherSk.data()));
    }

    void builtInKeyIsAnEd25519Key() { QCOMPARE(BuiltInUpdatePublicKey().size(), kEd25519PublicKeyBytes); }

    void signedReleaseReads()
    {
        const ManifestResult r =
            ReadUpdateManifest(SignUpdateManifest(UpdateServerFixture::manifestBody(release()), m_sk), m_pk);
        QCOMPARE(r.fault, ManifestFault::None);
        QCOMPARE(r.manifest.version, QStringLiteral("1.6.0"));
        QCOMPARE(r.manifest.whatsNew, QStringLiteral("Faster transfers."));
        QCOMPARE(r.manifest.files.size(), 2);
        QCOMPARE(r.manifest.files[0].path, QStringLiteral("bin/qzlink"));
        QCOMPARE(r.manifest.files[0].size, qint64(11));
        // Compared as hex, so a wrong hash shows readably in the failure output.
        QCOMPARE(r.manifest.files[0].sha256.toHex(), Sha256Hex("new program"));
    }

    void refusedControlFiles_data()
    {
        QTest::addColumn<QByteArray>("controlFile");
        QTest::addColumn<ManifestFault>("fault");
        const QByteArray body = UpdateServerFixture::manifestBody(release());
        const QByteArray good = SignUpdateManifest(body, m_sk);

        // An envelope that carries the base64 body under "signed" but has no signature member.
        QJsonObject unsignedEnv;
        unsignedEnv.insert(QStringLiteral("signed"), QString::fromLatin1(body.toBase64()));
        QTest::newRow("no signature") << QJsonDocument(unsignedEnv).toJson() << ManifestFault::Unsigned;
        // A bare body that was never wrapped in an envelope is also treated as unsigned.
        QTest::newRow("plain body") << body << ManifestFault::Unsigned;
        QTest::newRow("other key") << SignUpdateManifest(body, m_otherSk) << ManifestFault::BadSignature;

        // Same signature over a body with a different version.
        QJsonObject env = QJsonDocument::fromJson(good).object();
        // The envelope from good keeps its signature but gets a body whose version reads 9.6.0, so
        // the signature no longer matches.
        QByteArray changed = body;
        changed.replace("1.6.0", "9.6.0");
        env.insert(QStringLiteral("signed"), QString::fromLatin1(changed.toBase64()));
        QTest::newRow("body changed after signing") << QJsonDocument(env).toJson() << ManifestFault::BadSignature;

        QTest::newRow("not json") << QByteArray("[VERSION]\n1.6.0\n") << ManifestFault::Malformed;
        // One byte over kMaxControlFileBytes must be refused as too large before any parsing.
        QTest::newRow("too large") << QByteArray(kMaxControlFileBytes + 1, ' ') << ManifestFault::TooLarge;

        // "1.6-beta" is signed with the right key, so only the version rule can refuse it.
        QByteArray badVersion = body;
        badVersion.replace("1.6.0", "1.6-beta");
        QTest::newRow("version not decimal") << SignUpdateManifest(badVersion, m_sk) << ManifestFault::Malformed;
        // Shortens the hash to 62 hex digits, two short of a SHA-256 digest.
        QByteArray badHash = body;
        badHash.replace(Sha256Hex("new program"), Sha256Hex("new program").left(62));
        QTest::newRow("short hash") << SignUpdateManifest(badHash, m_sk) << ManifestFault::Malformed;

        // Each path is signed with the right key, so UnsafePath is the only fault left. The list
        // covers a parent step, an absolute path, a nested climb, backslashes, a drive-relative
        // name, an empty segment, a dot segment and a trailing slash.
        for (const char *path : {"../qzlink", "/usr/bin/qzlink", "bin/../../etc/passwd", "bin\\..\\x", "C:qzlink",
                                 "bin//qzlink", "./qzlink", "bin/"})
            QTest::newRow(path) << SignUpdateManifest(withPath(QString::fromLatin1(path)), m_sk)
                                << ManifestFault::UnsafePath;
    }
    // Every refusal must give the expected fault, no file entries and a non-empty detail.
    void refusedControlFiles()
    {
        QFETCH(QByteArray, controlFile);
        QFETCH(ManifestFault, fault);
        const ManifestResult r = ReadUpdateManifest(controlFile, m_pk);
        QCOMPARE(r.fault, fault);
        QVERIFY(r.manifest.files.isEmpty());
        QVERIFY(!r.detail.isEmpty());
    }

    // Server text 500 characters over the cap is cut to kMaxServerTextChars; it does not make the
    // manifest fail.
    void serverTextsAreCapped()
    {
        TestRelease r = release();
        r.whatsNew = QString(kMaxServerTextChars + 500, QLatin1Char('x'));
        const ManifestResult m =
            ReadUpdateManifest(SignUpdateManifest(UpdateServerFixture::manifestBody(r), m_sk), m_pk);
        QCOMPARE(m.fault, ManifestFault::None);
        QCOMPARE(m.manifest.whatsNew.size(), kMaxServerTextChars);
    }

    void versionOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("equal") << "1.5.0"
                               << "1.5.0" << 0;
        QTest::newRow("missing part is zero") << "1.5"
                                              << "1.5.0" << 0;
        QTest::newRow("numeric, not text") << "1.10.0"
                                           << "1.9.0" << 1;
        QTest::newRow("older") << "1.4.9"
                               << "1.5.0" << -1;
        QTest::newRow("major wins") << "2.0"
                                    << "1.99.99" << 1;
        // "1.x" is not readable, so it ranks below every readable version, even 0.0.1.
        QTest::newRow("unreadable is oldest") << "1.x"
                                              << "0.0.1" << -1;
    }
    // CompareVersions is only checked for its sign, hence qBound. Swapping the arguments must flip
    // that sign.
    void versionOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(qBound(-1, CompareVersions(a, b), 1), order);
        QCOMPARE(qBound(-1, CompareVersions(b, a), 1), -order);
    }

    void symbolicLinkOutOfTheFolderIsRefused()
    {
        QTemporaryDir install, outside;
        // lib inside the install folder is a symbolic link to a folder outside it.
        QVERIFY(QFile::link(outside.path(), install.filePath(QStringLiteral("lib"))));
        // Paths that pass through the link are refused, directly or nested, even though the files
        // do not exist yet.
        QVERIFY(ContainedFilePath(install.path(), QStringLiteral("lib/libqz.so")).isEmpty());
        QVERIFY(ContainedFilePath(install.path(), QStringLiteral("lib/new/libqz.so")).isEmpty());
        // The expected path is built on the canonical install path, so it also matches when the
        // temporary folder itself lies behind a link.
        QCOMPARE(ContainedFilePath(install.path(), QStringLiteral("bin/qzlink")),
                 QFileInfo(install.path()).canonicalFilePath() + QStringLiteral("/bin/qzlink"));
    }

    void installReplacesEveryFile()
    {
        QTemporaryDir stage, install;
        const TestRelease r = release();
        QList<UpdateFileEntry> files =
            ReadUpdateManifest(SignUpdateManifest(UpdateServerFixture::manifestBody(r), m_sk), m_pk).manifest.files;
        for (auto it = r.files.cbegin(); it != r.files.cend(); ++it)
            writeFile(stage.filePath(it.key()), it.value());
        writeFile(install.filePath(QStringLiteral("bin/qzlink")), "old program");
        // The old program is owner read, write and execute only; after the install the execute bit
        // must still be set.
        QFile::setPermissions(install.filePath(QStringLiteral("bin/qzlink")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // The entries come from a verified manifest, so their sizes and hashes match the staged
        // files.
        const InstallResult result = InstallStagedFiles(stage.path(), files, install.path());
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(readFile(install.filePath(QStringLiteral("bin/qzlink"))), QByteArray("new program"));
        QCOMPARE(readFile(install.filePath(QStringLiteral("docs/help.html"))), QByteArray("<p>help</p>"));
        QVERIFY(QFile::permissions(install.filePath(QStringLiteral("bin/qzlink"))) & QFile::ExeOwner);
        // Hidden entries are listed too, so no backup or temporary file may be left beside bin and
        // docs.
        QCOMPARE(QDir(install.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("bin"), QStringLiteral("docs")}));
    }

    void failedSwapPutsEveryFileBack()
    {
        QTemporaryDir stage, install;
        const TestRelease r = release();
        QList<UpdateFileEntry> files =
            ReadUpdateManifest(SignUpdateManifest(UpdateServerFixture::manifestBody(r), m_sk), m_pk).manifest.files;
        for (auto it = r.files.cbegin(); it != r.files.cend(); ++it)
            writeFile(stage.filePath(it.key()), it.value());
        writeFile(install.filePath(QStringLiteral("bin/qzlink")), "old program");
        // "docs" is a file, so the second file cannot be put in place after
        // the first was already swapped.
        writeFile(install.filePath(QStringLiteral("docs")), "not a folder");

        // docs/help.html cannot be written because docs is a file, so the install fails after
        // bin/qzlink was already swapped.
        const InstallResult result = InstallStagedFiles(stage.path(), files, install.path());
        QVERIFY(!result.ok);
        QCOMPARE(readFile(install.filePath(QStringLiteral("bin/qzlink"))), QByteArray("old program"));
        QCOMPARE(readFile(install.filePath(QStringLiteral("docs"))), QByteArray("not a folder"));
        // After the rollback, the folder holds exactly its original two entries and nothing left
        // over.
        QCOMPARE(QDir(install.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({QStringLiteral("bin"), QStringLiteral("docs")}));
    }
};

QTEST_GUILESS_MAIN(TestUpdateManifest)
#include "tst_updatemanifest.moc"
