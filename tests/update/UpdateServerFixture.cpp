#include "UpdateServerFixture.h"

#include "update/UpdateManifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sodium.h>

namespace {

// Sizes both buffers first because crypto_sign_keypair writes exactly those byte counts through
// the raw pointers; sodium_init must already have succeeded, which start checks before calling
// this.
void makeKeyPair(QByteArray *pk, QByteArray *sk)
{
    pk->resize(crypto_sign_PUBLICKEYBYTES);
    sk->resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(pk->data()), reinterpret_cast<unsigned char *>(sk->data()));
}

} // namespace

// A file that cannot be opened yields the marker text rather than an empty array, so in snapshots
// a missing file and an empty file compare as different.
QByteArray readFile(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Creates missing parent folders first; if the open fails, nothing is written and no error is
// reported.
void writeFile(const QString &file, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

// Keys are paths relative to folder and values are file contents, with "<dir>" for folders so that
// empty folders also appear. Hidden entries are included, and QMap's sorted keys let two snapshots
// be compared with ==.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        files.insert(QDir(folder).relativeFilePath(f), QFileInfo(f).isDir() ? QByteArray("<dir>") : readFile(f));
    }
    return files;
}

QByteArray Sha256Hex(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// Waits up to 5 seconds after the kill, so the server has normally ended before the members, and
// with them the temporary folder it serves, are destroyed.
UpdateServerFixture::~UpdateServerFixture()
{
    if (m_server.state() != QProcess::NotRunning) {
        m_server.closeWriteChannel();
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

bool UpdateServerFixture::start(QString *error, const QString &proxyAuth)
{
    // sodium_init returns a negative value only on failure, and 1 when already initialised, so
    // repeated starts pass. An invalid QTemporaryDir means the folder could not be created.
    if (sodium_init() < 0 || !m_dir.isValid()) {
        *error = QStringLiteral("no libsodium or no temporary folder");
        return false;
    }
    makeKeyPair(&m_publicKey, &m_secretKey);
    // Only the stranger's secret key is kept, for signing control files with a key the program
    // does not trust; its public key is discarded.
    QByteArray strangerPublic;
    makeKeyPair(&strangerPublic, &m_strangerSecretKey);
    QDir(m_dir.path()).mkpath(QStringLiteral("www"));

    // Run in the temporary folder so key.pem and cert.pem land there. -nodes leaves the key
    // unencrypted so the server can load it, and the IP subjectAltName lets the certificate match
    // connections to 127.0.0.1.
    QProcess openssl;
    openssl.setWorkingDirectory(m_dir.path());
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), QStringLiteral("key.pem"), QStringLiteral("-out"),
                   QStringLiteral("cert.pem"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1")});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        *error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
        return false;
    }

    // The server writes each request to requests.log, which requestLog reads back for the tests.
    QStringList args{QStringLiteral(QZ_UPDATE_SERVER_SCRIPT),
                     QStringLiteral("--root"),
                     root(),
                     QStringLiteral("--cert"),
                     caFile(),
                     QStringLiteral("--key"),
                     m_dir.filePath(QStringLiteral("key.pem")),
                     QStringLiteral("--log"),
                     m_dir.filePath(QStringLiteral("requests.log"))};
    if (!proxyAuth.isEmpty())
        args << QStringLiteral("--proxy-auth") << proxyAuth;
    // Forwarding stderr keeps the server's diagnostics visible while stdout stays free for the
    // ports line read below.
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_server.waitForStarted(10000)) {
        *error = QStringLiteral("cannot start /usr/bin/python3");
        return false;
    }
    // Each wait allows up to 10 seconds; a timeout or an exit of the process before a full line
    // arrives fails start.
    while (!m_server.canReadLine())
        if (!m_server.waitForReadyRead(10000)) {
            *error = QStringLiteral("update server did not report its ports");
            return false;
        }
    // Expects a line such as "PORTS 44321 44322": the HTTPS port, then the proxy port. A word that
    // is not a number converts to 0.
    const QList<QByteArray> words = m_server.readLine().trimmed().split(' ');
    if (words.size() != 3 || words[0] != "PORTS") {
        *error = QStringLiteral("unexpected update server output");
        return false;
    }
    m_httpsPort = quint16(words[1].toUInt());
    m_proxyPort = quint16(words[2].toUInt());
    return true;
}

QUrl UpdateServerFixture::url(const QString &path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1/%2").arg(m_httpsPort).arg(path));
}

QList<QSslCertificate> UpdateServerFixture::ca() const
{
    return QSslCertificate::fromPath(caFile());
}

QString UpdateServerFixture::requestLog() const
{
    QFile f(m_dir.filePath(QStringLiteral("requests.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Adds one object per file in QMap key order, that is sorted by path. Sizes are stored as double
// because JSON numbers are doubles, and the sha256 is lowercase hex. The format and date are
// fixed, and the compact JSON is the exact byte sequence that gets signed.
QByteArray UpdateServerFixture::manifestBody(const TestRelease &release)
{
    QJsonArray files;
    for (auto it = release.files.cbegin(); it != release.files.cend(); ++it) {
        QJsonObject f;
        f.insert(QStringLiteral("path"), it.key());
        f.insert(QStringLiteral("size"), double(it.value().size()));
        f.insert(QStringLiteral("sha256"), QString::fromLatin1(Sha256Hex(it.value())));
        files.append(f);
    }
    QJsonObject body;
    body.insert(QStringLiteral("format"), 1);
    body.insert(QStringLiteral("version"), release.version);
    body.insert(QStringLiteral("date"), QStringLiteral("2026-12-01"));
    body.insert(QStringLiteral("whatsNew"), release.whatsNew);
    body.insert(QStringLiteral("license"), release.license);
    body.insert(QStringLiteral("files"), files);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Same as the free writeFile, but rooted at www/<name>/; path may contain subfolders such as
// bin/qzlink.
void UpdateServerFixture::writeFile(const QString &name, const QString &path, const QByteArray &content)
{
    const QString file = root() + QLatin1Char('/') + name + QLatin1Char('/') + path;
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
}

// Writes the bytes unchanged, which lets tests publish unsigned or altered control files.
QUrl UpdateServerFixture::publishControlFile(const QString &name, const QByteArray &controlFile)
{
    writeFile(name, QStringLiteral("VEVIZE.INF"), controlFile);
    return url(name + QStringLiteral("/VEVIZE.INF"));
}

// Writes the release files before the control file. Republishing under the same name overwrites
// files with the same paths and leaves any others in place.
QUrl UpdateServerFixture::publish(const QString &name, const TestRelease &release)
{
    for (auto it = release.files.cbegin(); it != release.files.cend(); ++it)
        writeFile(name, it.key(), it.value());
    return publishControlFile(name, SignUpdateManifest(manifestBody(release), m_secretKey));
}
