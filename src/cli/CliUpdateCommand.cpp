// qzctl update-check: the program's update check and verification without
// windows, for scripts and for testing an update server.

#include "CliOptions.h"
#include "CliSession.h"
#include "update/UpdateClient.h"
#include "update/UpdateSettings.h"
#include "update/UpdateStatus.h"

#include <QFile>
#include <QSslCertificate>
#include <QTextStream>

namespace {

// A key file holds the 32 raw bytes or their 64 hex digits.
QByteArray readPublicKey(const QString &fileName)
{
    // A file over 1024 bytes or one that cannot be opened gives an empty array, which the caller
    // reports as not a key.
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 1024)
        return QByteArray();
    QByteArray data = f.readAll();
    // A file of exactly the key length is taken as raw bytes, so text of that length never reaches
    // the hex path.
    if (data.size() == kEd25519PublicKeyBytes)
        return data;
    const QByteArray hex = data.trimmed();
    const QByteArray key = QByteArray::fromHex(hex);
    // fromHex skips characters it cannot read, so re-encoding the key and comparing it with the
    // lower-cased text rejects anything but exactly 64 hex digits; upper-case digits pass.
    return hex.size() == 2 * kEd25519PublicKeyBytes && key.toHex() == hex.toLower() ? key : QByteArray();
}

} // namespace

int RunUpdateCheck(const CliRequest &r, QTextStream &out, QTextStream &err)
{
    UpdateClient client;
    client.setCurrentVersion(InstalledProgramVersion());
    client.setControlFileUrl(r.updateServer.isEmpty() ? ControlFileUrl(kDefaultUpdateServer, kDefaultControlFilePath)
                                                      : ControlFileUrl(r.updateServer, kDefaultControlFilePath));
    if (!r.publicKeyFile.isEmpty()) {
        const QByteArray key = readPublicKey(r.publicKeyFile);
        if (key.isEmpty()) {
            err << "qzctl: " << r.publicKeyFile << ": not an Ed25519 public key (32 bytes or 64 hex digits)\n";
            return CliExit::Usage;
        }
        client.setPublicKey(key);
    }
    if (!r.caFile.isEmpty()) {
        // fromPath reads PEM by default; a file with no certificate in it stops the command before
        // any request is made.
        const QList<QSslCertificate> certs = QSslCertificate::fromPath(r.caFile);
        if (certs.isEmpty()) {
            err << "qzctl: " << r.caFile << ": no PEM certificate\n";
            return CliExit::Usage;
        }
        client.setExtraCaCertificates(certs);
    }

    const UpdateResult result = r.downloadFolder.isEmpty() ? client.check() : client.download(r.downloadFolder);
    switch (result) {
    case UpdateResult::NoUpdate:
        out << "No update available, you are currently using the most recent version of this software.\n";
        err << client.lastDetail() << "\n";
        return CliExit::Success;
    case UpdateResult::Available:
    case UpdateResult::Saved:
    // Saved and Installed print the same manifest as Available and share its exit code; only the
    // saved line tells them apart, and only when the client reports a folder.
    case UpdateResult::Installed: {
        const UpdateManifest &m = client.manifest();
        out << "Update Available\n"
            << "version " << m.version << "\n"
            << "date " << m.date << "\n";
        for (const UpdateFileEntry &e : m.files)
            out << "file " << e.path << " " << e.size << " " << e.sha256.toHex() << "\n";
        if (!client.savedFolder().isEmpty())
            out << "saved " << client.savedFolder() << "\n";
        return CliExit::UpdateAvailable;
    }
    // A stop request ends with Interrupted and prints nothing.
    case UpdateResult::Cancelled:
        return CliExit::Interrupted;
    case UpdateResult::Failed:
        break;
    }
    err << UpdateStatusText(client.lastStatus()) << ": " << client.lastDetail() << "\n";
    // Only Failed gets here: signature and source errors mean the update could not be verified, a
    // file replace error is a file fault, and any other status counts as communication.
    switch (client.lastStatus()) {
    case UpdateStatus::SignatureError:
    case UpdateStatus::IncorrectSource:
        return CliExit::UpdateVerification;
    case UpdateStatus::FileReplaceError:
        return CliExit::File;
    default:
        return CliExit::Communication;
    }
}
