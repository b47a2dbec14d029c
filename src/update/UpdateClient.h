#pragma once
// The update component: fetches the signed control file over HTTPS, decides
// whether a newer release exists, downloads the chosen files into a private
// stage, checks each against its size and SHA-256 and only then swaps them
// into the install folder. Events go to callbacks on the calling thread;
// network waits pump events, so stop() from a callback or a button works.

#include "update/UpdateManifest.h"

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>

class QIODevice;
class QNetworkAccessManager;

struct UpdateProxy
{
    bool use = false;
    QString host;
    quint16 port = 0;
    QString user;
    QString password; // never written to the log or the settings file
};

enum class UpdateAnswer { Next = 1, Cancel = 2 };

struct UpdateCallbacks
{
    std::function<UpdateAnswer(const QString &text)> whatsNew;
    std::function<UpdateAnswer(const QString &text)> license;
    // Gets the files that differ from the installed ones; returns the chosen
    // indexes, or Cancel.
    std::function<UpdateAnswer(const QList<UpdateFileEntry> &files, QList<int> *chosen)> fileList;
    std::function<void(const QString &file, qint64 size, qint64 position)> fileProgress;
    // Every file verified: may the install folder be changed now?
    std::function<bool()> restartPermission;
    std::function<void(int code)> status;
};

enum class UpdateResult {
    NoUpdate,  // checked, nothing newer
    Available, // check only: a newer release is verified
    Installed, // files swapped in
    Saved,     // verified files kept in savedFolder (install folder not ours to change)
    Cancelled, // stopped, or the user said Cancel
    Failed,    // status() carries the code
};

class UpdateClient : public QObject
{
    Q_OBJECT
public:
    explicit UpdateClient(QObject *parent = nullptr);
    ~UpdateClient() override;

    void setControlFileUrl(const QUrl &url) { m_controlUrl = url; }
    QUrl controlFileUrl() const { return m_controlUrl; }
    void setPublicKey(const QByteArray &key) { m_publicKey = key; }
    void setCurrentVersion(const QString &version) { m_currentVersion = version; }
    void setInstallFolder(const QString &folder) { m_installFolder = folder; }
    // Downloads and the log go here; default: PrivateUpdateFolder().
    void setWorkFolder(const QString &folder) { m_workFolder = folder; }
    void setProxy(const UpdateProxy &proxy) { m_proxy = proxy; }
    // Trust anchors besides the system's, e.g. a private test CA.
    void setExtraCaCertificates(const QList<QSslCertificate> &certs) { m_extraCa = certs; }
    void setCallbacks(const UpdateCallbacks &callbacks) { m_cb = callbacks; }

    // Fetches and verifies the control file. Available: newer and verified.
    UpdateResult check();
    // The whole update: check, texts, file choice, download, verify, install.
    UpdateResult update();
    // Downloads and verifies every listed file without installing (command line).
    UpdateResult download(const QString &folder);
    void stop();

    const UpdateManifest &manifest() const { return m_manifest; }
    int lastStatus() const { return m_lastStatus; }
    QString lastDetail() const { return m_lastDetail; }
    QString savedFolder() const { return m_savedFolder; }
    QString logFile() const;

private:
    UpdateResult fetchManifest();
    UpdateResult downloadFiles(const QList<UpdateFileEntry> &files, const QString &folder);
    int fetch(const QUrl &url, qint64 maxBytes, QIODevice *sink, const QString &name, qint64 size);
    UpdateResult fail(int code, const QString &detail);
    void log(const QString &line) const;
    QString workFolder() const;

    QNetworkAccessManager *m_nam;
    QUrl m_controlUrl;
    QByteArray m_publicKey;
    QString m_currentVersion;
    QString m_installFolder;
    QString m_workFolder;
    UpdateProxy m_proxy;
    QList<QSslCertificate> m_extraCa;
    UpdateCallbacks m_cb;
    UpdateManifest m_manifest;
    bool m_stopped = false;
    int m_lastStatus = 0;
    QString m_lastDetail;
    QString m_savedFolder;
};

// A folder only this user can enter, below the user's data folder; created
// on first use. Empty when it cannot be made private.
QString PrivateUpdateFolder();

inline constexpr int kUpdateReceiveTimeoutMs = 20000;
