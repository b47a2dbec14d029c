#pragma once
// A local update server for the tests: a certificate and an Ed25519 signing
// key made at start, update_server.py serving a temporary folder over HTTPS
// on 127.0.0.1, and a CONNECT proxy beside it.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QUrl>

struct TestRelease
{
    QString version;
    QMap<QString, QByteArray> files; // manifest path -> content
    QString whatsNew = QStringLiteral("Faster transfers.");
    QString license = QStringLiteral("Use at will.");
};

class UpdateServerFixture
{
public:
    ~UpdateServerFixture();
    // proxyAuth "user:password" makes the proxy demand those credentials.
    bool start(QString *error, const QString &proxyAuth = QString());

    QUrl url(const QString &path) const;
    quint16 proxyPort() const { return m_proxyPort; }
    QString caFile() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    QList<QSslCertificate> ca() const;
    QString root() const { return m_dir.filePath(QStringLiteral("www")); }
    QString requestLog() const;
    QString scratch(const QString &name) const { return m_dir.filePath(name); }

    QByteArray publicKey() const { return m_publicKey; }
    QByteArray secretKey() const { return m_secretKey; }
    // A second key pair the program does not trust.
    QByteArray strangerSecretKey() const { return m_strangerSecretKey; }

    // The signed body of a release, as the release tooling writes it.
    static QByteArray manifestBody(const TestRelease &release);
    // Writes the files and the control file under www/<name>/; returns the
    // control file's URL. An empty key leaves the control file as given body.
    QUrl publish(const QString &name, const TestRelease &release);
    QUrl publishControlFile(const QString &name, const QByteArray &controlFile);
    void writeFile(const QString &name, const QString &path, const QByteArray &content);

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    quint16 m_httpsPort = 0;
    quint16 m_proxyPort = 0;
    QByteArray m_publicKey, m_secretKey, m_strangerSecretKey;
};

QByteArray Sha256Hex(const QByteArray &data);

// A file's content, or "<missing>".
QByteArray readFile(const QString &file);
void writeFile(const QString &file, const QByteArray &content);
// Every file and folder below the folder with its content: the whole install as seen.
QMap<QString, QByteArray> snapshot(const QString &folder);
