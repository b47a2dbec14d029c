/*
 * Implements the update component on a QNetworkAccessManager. check() clears the previous status
 * and calls fetchManifest, which downloads the control file through fetch, verifies it with the
 * public key, compares versions and keeps only the files whose installed SHA-256 differs. update()
 * runs the page callbacks, downloads the chosen files through downloadFiles into a temporary stage
 * under the private work folder, then either installs them with InstallStagedFiles or keeps the
 * stage when the install folder cannot be written. download() does the same into a given folder
 * without installing. fail() records, logs and reports a status; stop() sets m_stopped, which
 * turns waits and later steps into Cancelled.
 */
#include "update/UpdateClient.h"

#include "base/Wait.h"
#include "update/UpdateInstaller.h"
#include "update/UpdateStatus.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Returned by fetch() when stop() ended the transfer: not an error to show.
constexpr int kStopped = -1;
// A stalled transfer ends by the receive time-out; this only bounds a
// transfer that trickles forever.
constexpr qint64 kMaxTransferMs = 6LL * 3600 * 1000;

// A missing file maps to UpdateNotFound, a TLS failure or an insecure redirect to IncorrectSource,
// and every other error to AccessError.
int networkErrorStatus(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentGoneError:
        return UpdateStatus::UpdateNotFound;
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::InsecureRedirectError:
        return UpdateStatus::IncorrectSource;
    default:
        return UpdateStatus::AccessError;
    }
}

} // namespace

QString PrivateUpdateFolder()
{
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (root.isEmpty())
        return QString();
    QString folder = root + QStringLiteral("/qzlink/update");
    if (!QDir().mkpath(folder))
        return QString();
    // Narrows a folder that already existed with wider rights; the test below still refuses it if
    // this did not take effect.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QFileInfo info(folder);
    // Refuses a symlink, a folder owned by another user, or any group or other permission bit,
    // because files staged here are later installed.
    if (info.isSymLink() || info.ownerId() != ::getuid()
        || (info.permissions()
            & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
               | QFileDevice::WriteOther | QFileDevice::ExeOther)))
        return QString();
    return folder;
}

// The manager is a child of this object and is deleted with it; the key stays the built-in one
// until setPublicKey replaces it.
UpdateClient::UpdateClient(QObject *parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    m_publicKey = BuiltInUpdatePublicKey();
}

UpdateClient::~UpdateClient() = default;

QString UpdateClient::workFolder() const
{
    // Computed on each call, so the private folder is created and checked again every time.
    return m_workFolder.isEmpty() ? PrivateUpdateFolder() : m_workFolder;
}

QString UpdateClient::logFile() const
{
    const QString folder = workFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/UPDATE.LOG");
}

void UpdateClient::log(const QString &line) const
{
    QFile f(logFile());
    // Without a work folder, or when the file cannot be opened, the line is dropped silently.
    if (f.fileName().isEmpty() || !f.open(QIODevice::Append | QIODevice::Text))
        return;
    f.write(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss ")).toUtf8() + line.toUtf8()
            + '\n');
}

// Failures in check, update, download and downloadFiles end here, which keeps lastStatus,
// lastDetail, the log and the status callback in step; it returns Failed so callers can return its
// result directly.
UpdateResult UpdateClient::fail(int code, const QString &detail)
{
    m_lastStatus = code;
    m_lastDetail = detail;
    log(QStringLiteral("status %1: %2").arg(code).arg(detail));
    if (m_cb.status)
        m_cb.status(code);
    return UpdateResult::Failed;
}

void UpdateClient::stop()
{
    // Only sets a flag: fetch's wait watches it, update and downloadFiles test it between steps,
    // and check() clears it.
    m_stopped = true;
}

// Streams url into sink and returns 0, kStopped or a status code, with m_lastDetail set; it never
// calls fail. A non-empty name marks a listed update file, which gets progress events and turns an
// oversize into SignatureError; for the control file an oversize is IncorrectSource.
int UpdateClient::fetch(const QUrl &url, qint64 maxBytes, QIODevice *sink, const QString &name, qint64 size)
{
    const QString shown = url.toDisplayString(QUrl::RemoveUserInfo);
    // Refused before any connection is made, so a URL with any other scheme never reaches the
    // network.
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        m_lastDetail = QStringLiteral("refused %1: only HTTPS is accepted").arg(shown);
        return UpdateStatus::IncorrectSource;
    }
    // The proxy is applied again on every fetch, so a setProxy between runs takes effect on the
    // next request.
    if (m_proxy.use) {
        if (m_proxy.host.isEmpty() || m_proxy.port == 0) {
            m_lastDetail = QStringLiteral("proxy address or port missing");
            return UpdateStatus::AccessError;
        }
        m_nam->setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, m_proxy.host, m_proxy.port, m_proxy.user, m_proxy.password));
    } else {
        m_nam->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("QZLink-Update/%1").arg(m_currentVersion));
    request.setTransferTimeout(kUpdateReceiveTimeoutMs);
    // NoLessSafeRedirectPolicy refuses a redirect from HTTPS to HTTP; Qt reports this as
    // InsecureRedirectError, which maps to IncorrectSource.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // Peer verification is forced even if the default configuration says otherwise; extra CAs add
    // trust anchors on top of the system's.
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_extraCa.isEmpty())
        ssl.addCaCertificates(m_extraCa);
    request.setSslConfiguration(ssl);

    log(QStringLiteral("get %1").arg(shown));
    QNetworkReply *reply = m_nam->get(request);
    // The lambdas capture these locals by reference, which is why reply->disconnect runs before
    // this function returns.
    qint64 received = 0;
    bool tooLarge = false;
    bool finished = false;
    auto drain = [&] {
        const QByteArray data = reply->readAll();
        // An error page is no part of the file and must not count against its size.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 300)
            return;
        received += data.size();
        // Example: with maxBytes 1000, chunks of 600 and then 500 bytes reach 1100, so the second
        // chunk is not written and the transfer is aborted; the sink never holds more than
        // maxBytes.
        if (received > maxBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        sink->write(data);
        if (m_cb.fileProgress && !name.isEmpty())
            m_cb.fileProgress(name, size, received);
    };
    connect(reply, &QNetworkReply::readyRead, this, drain);
    connect(reply, &QNetworkReply::finished, this, [&finished] { finished = true; });
    // Pumps events so readyRead and finished are delivered; it returns when the transfer finishes,
    // when kMaxTransferMs passes, or when m_stopped becomes true.
    WaitUntil([&finished] { return finished; }, kMaxTransferMs, &m_stopped);

    int status = 0;
    // Checked first, so a stop or the time bound wins over every other outcome.
    if (!finished || m_stopped) {
        status = kStopped;
        m_lastDetail = QStringLiteral("stopped during %1").arg(shown);
    } else if (tooLarge) {
        status = name.isEmpty() ? UpdateStatus::IncorrectSource : UpdateStatus::SignatureError;
        m_lastDetail = QStringLiteral("%1 is larger than %2 bytes").arg(shown).arg(maxBytes);
    } else if (reply->error() != QNetworkReply::NoError) {
        status = networkErrorStatus(reply->error());
        m_lastDetail = QStringLiteral("%1: %2").arg(shown, reply->errorString());
    } else {
        // Reads the data that arrived after the last readyRead, which can still push the total
        // over maxBytes.
        drain();
        if (tooLarge) {
            status = name.isEmpty() ? UpdateStatus::IncorrectSource : UpdateStatus::SignatureError;
            m_lastDetail = QStringLiteral("%1 is larger than %2 bytes").arg(shown).arg(maxBytes);
        }
    }
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    return status;
}

UpdateResult UpdateClient::fetchManifest()
{
    // Cleared first, so a failed or stopped check leaves no manifest from an earlier run.
    m_manifest = UpdateManifest();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const int status = fetch(m_controlUrl, kMaxControlFileBytes, &buffer, QString(), 0);
    if (status == kStopped)
        return UpdateResult::Cancelled;
    if (status != 0)
        return fail(status, m_lastDetail);

    const ManifestResult read = ReadUpdateManifest(buffer.data(), m_publicKey);
    // Missing or bad signatures become SignatureError; every other manifest fault becomes
    // IncorrectSource.
    switch (read.fault) {
    case ManifestFault::None:
        break;
    case ManifestFault::Unsigned:
    case ManifestFault::BadSignature:
        return fail(UpdateStatus::SignatureError, read.detail);
    default:
        return fail(UpdateStatus::IncorrectSource, read.detail);
    }
    // Equal versions count as no update: a release 2.1 against current 2.1 compares as 0 and
    // returns NoUpdate without setting m_manifest.
    if (CompareVersions(read.manifest.version, m_currentVersion) <= 0) {
        m_lastDetail = QStringLiteral("release %1 is not newer than %2").arg(read.manifest.version, m_currentVersion);
        log(m_lastDetail);
        return UpdateResult::NoUpdate;
    }
    m_manifest = read.manifest;
    // Files already installed as released need no download.
    if (!m_installFolder.isEmpty()) {
        QList<UpdateFileEntry> differing;
        for (const UpdateFileEntry &e : std::as_const(m_manifest.files)) {
            const QString installed = ContainedFilePath(m_installFolder, e.path);
            // A path leading out of the install folder gives an empty path, and a missing or
            // unreadable file gives an empty hash; either way the entry stays in the list.
            if (installed.isEmpty() || FileSha256(installed) != e.sha256)
                differing.append(e);
        }
        m_manifest.files = differing;
    }
    // Every file already matching means the release is in place, which is reported as NoUpdate.
    if (m_manifest.files.isEmpty()) {
        m_lastDetail = QStringLiteral("release %1 is installed already").arg(m_manifest.version);
        log(m_lastDetail);
        return UpdateResult::NoUpdate;
    }
    log(QStringLiteral("release %1 verified, %2 files to update").arg(m_manifest.version).arg(m_manifest.files.size()));
    return UpdateResult::Available;
}

UpdateResult UpdateClient::check()
{
    // Clears the stop flag and the last status, so a stop or failure from an earlier run does not
    // carry over.
    m_stopped = false;
    m_lastStatus = 0;
    m_lastDetail.clear();
    return fetchManifest();
}

UpdateResult UpdateClient::downloadFiles(const QList<UpdateFileEntry> &files, const QString &folder)
{
    for (const UpdateFileEntry &e : files) {
        const QString target = folder + QLatin1Char('/') + e.path;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(UpdateStatus::FileReplaceError, QStringLiteral("cannot write %1").arg(target));
        // A path-only URL resolves against the control file's URL: if the control file sits in
        // folder rel on the server, path bin/app is fetched from rel/bin/app on the same host.
        QUrl relative;
        relative.setPath(e.path);
        // The listed size is the byte limit, so a server that sends more is cut off immediately.
        const int status = fetch(m_controlUrl.resolved(relative), e.size, &out, e.path, e.size);
        out.close();
        if (status == kStopped)
            return UpdateResult::Cancelled;
        if (status != 0)
            return fail(status, m_lastDetail);
        // Catches a short file, since fetch only guards against too many bytes.
        if (out.size() != e.size)
            return fail(UpdateStatus::SignatureError,
                        QStringLiteral("%1: %2 bytes received, %3 expected").arg(e.path).arg(out.size()).arg(e.size));
        if (FileSha256(target) != e.sha256)
            return fail(UpdateStatus::SignatureError, QStringLiteral("%1: SHA-256 does not match").arg(e.path));
        log(QStringLiteral("%1 verified").arg(e.path));
    }
    // A stop that arrives after the last fetch finished still yields Cancelled.
    return m_stopped ? UpdateResult::Cancelled : UpdateResult::Available;
}

UpdateResult UpdateClient::update()
{
    m_savedFolder.clear();
    UpdateResult r = check();
    if (r != UpdateResult::Available)
        return r;
    // Each page may cancel; an unset callback counts as Next.
    if (m_cb.whatsNew && m_cb.whatsNew(m_manifest.whatsNew) == UpdateAnswer::Cancel)
        return UpdateResult::Cancelled;
    if (m_cb.license && m_cb.license(m_manifest.license) == UpdateAnswer::Cancel)
        return UpdateResult::Cancelled;
    // Every file is preselected; the fileList callback may rewrite the indexes, and out-of-range
    // ones are dropped below.
    QList<int> chosen;
    for (int i = 0; i < m_manifest.files.size(); ++i)
        chosen.append(i);
    if (m_cb.fileList && m_cb.fileList(m_manifest.files, &chosen) == UpdateAnswer::Cancel)
        return UpdateResult::Cancelled;
    QList<UpdateFileEntry> files;
    for (int i : std::as_const(chosen))
        if (i >= 0 && i < m_manifest.files.size())
            files.append(m_manifest.files[i]);
    // An empty choice counts as Cancelled, not as an error.
    if (files.isEmpty() || m_stopped)
        return UpdateResult::Cancelled;

    const QString work = workFolder();
    if (work.isEmpty())
        return fail(UpdateStatus::FileReplaceError, QStringLiteral("no private folder for the download"));
    // The stage is deleted on return unless it is kept below, so a failure or cancel leaves no
    // partial download.
    QTemporaryDir stage(work + QStringLiteral("/stage-XXXXXX"));
    if (!stage.isValid())
        return fail(UpdateStatus::FileReplaceError, QStringLiteral("cannot create %1").arg(stage.path()));
    r = downloadFiles(files, stage.path());
    if (r != UpdateResult::Available)
        return r;
    // The last point at which the install folder is still unchanged.
    if (m_stopped || (m_cb.restartPermission && !m_cb.restartPermission()))
        return UpdateResult::Cancelled;

    // When the install folder is unset or cannot be written, nothing is swapped in; the stage is
    // renamed to a per-version folder inside the work folder.
    if (m_installFolder.isEmpty() || !IsFolderWritable(m_installFolder)) {
        // A package-managed install: keep the verified files for the user.
        const QString saved = work + QStringLiteral("/release-") + m_manifest.version;
        // Replaces an earlier save of the same version.
        QDir(saved).removeRecursively();
        if (!QDir().rename(stage.path(), saved))
            return fail(UpdateStatus::FileReplaceError, QStringLiteral("cannot keep the download in %1").arg(saved));
        // Turned off only after the rename, because the stage path no longer exists at that point.
        stage.setAutoRemove(false);
        m_savedFolder = saved;
        log(QStringLiteral("verified release saved in %1").arg(saved));
        return UpdateResult::Saved;
    }
    const InstallResult installed = InstallStagedFiles(stage.path(), files, m_installFolder);
    if (!installed.ok)
        return fail(UpdateStatus::FileReplaceError, installed.error);
    log(QStringLiteral("release %1 installed in %2").arg(m_manifest.version, m_installFolder));
    return UpdateResult::Installed;
}

UpdateResult UpdateClient::download(const QString &folder)
{
    m_savedFolder.clear();
    // Clearing the install folder makes fetchManifest keep every listed file, so the target folder
    // receives the full release.
    m_installFolder.clear();
    UpdateResult r = check();
    if (r != UpdateResult::Available)
        return r;
    if (!QDir().mkpath(folder))
        return fail(UpdateStatus::FileReplaceError, QStringLiteral("cannot create %1").arg(folder));
    // Staged inside the target folder, so the final rename stays on one file system.
    QTemporaryDir stage(folder + QStringLiteral("/.qzupdate-XXXXXX"));
    if (!stage.isValid())
        return fail(UpdateStatus::FileReplaceError, QStringLiteral("cannot write in %1").arg(folder));
    r = downloadFiles(m_manifest.files, stage.path());
    if (r != UpdateResult::Available)
        return r;
    const QString saved = folder + QStringLiteral("/qzlink-") + m_manifest.version;
    // An existing release folder is never overwritten; finding one counts as a failure.
    if (QFileInfo::exists(saved) || !QDir().rename(stage.path(), saved))
        return fail(UpdateStatus::FileReplaceError, QStringLiteral("cannot create %1").arg(saved));
    stage.setAutoRemove(false);
    m_savedFolder = saved;
    return UpdateResult::Saved;
}
