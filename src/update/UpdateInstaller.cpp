/*
 * Provides the file operations the update component relies on: a file's SHA-256, a writability
 * test, a path check that keeps a relative path inside a folder, and a two-phase install.
 * InstallStagedFiles first copies every staged file into a hidden temporary folder inside the
 * install folder, checks each copy's hash again and sets its permissions. It then moves any
 * existing target aside and renames the new file into place. If that second phase fails, rollBack
 * undoes the completed swaps in reverse order. The temporary folder, holding the old files, is
 * removed when the function returns.
 */
#include "update/UpdateInstaller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// One completed step of the install: the target that now holds a new file, and where its old file
// was moved.
struct Swap
{
    QString target;
    QString backup; // empty: the target did not exist
};

// Walks backwards so later swaps are undone before earlier ones; each target is deleted and its
// old file, if there was one, is renamed back.
void rollBack(const QList<Swap> &done)
{
    for (auto it = done.crbegin(); it != done.crend(); ++it) {
        QFile::remove(it->target);
        if (!it->backup.isEmpty())
            QFile::rename(it->backup, it->target);
    }
}

InstallResult failed(const QString &error)
{
    InstallResult r;
    r.error = error;
    return r;
}

} // namespace

QByteArray FileSha256(const QString &fileName)
{
    QFile f(fileName);
    // An unreadable file or a read error gives an empty hash, which callers treat as a mismatch.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return QByteArray();
    return hash.result();
}

bool IsFolderWritable(const QString &folder)
{
    // Creating and renaming entries needs both write and search permission on the folder; access()
    // checks these for the real user id.
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString ContainedFilePath(const QString &folder, const QString &relativePath)
{
    if (!IsContainedRelativePath(relativePath))
        return QString();
    // The canonical path resolves symlinks and is empty when the folder does not exist.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return QString();
    // The nearest existing parent decides where the file really lands.
    QString parent = QFileInfo(root + QLatin1Char('/') + relativePath).absolutePath();
    // Climbs toward root until a folder exists: for a/b/c.txt with only a present, parent goes
    // from root/a/b to root/a; the loop also stops at root.
    while (!QFileInfo::exists(parent) && parent.size() > root.size())
        parent = QFileInfo(parent).absolutePath();
    const QString real = QFileInfo(parent).canonicalFilePath();
    // A parent that resolves outside root, for instance through a symlinked directory, is refused;
    // the trailing slash stops a sibling such as root2 from matching.
    if (real != root && !real.startsWith(root + QLatin1Char('/')))
        return QString();
    return root + QLatin1Char('/') + relativePath;
}

InstallResult InstallStagedFiles(const QString &stageFolder, const QList<UpdateFileEntry> &files,
                                 const QString &installFolder)
{
    // Created inside the install folder, so the renames below stay on one file system.
    QTemporaryDir swapDir(installFolder + QStringLiteral("/.qzupdate-XXXXXX"));
    if (!swapDir.isValid())
        return failed(QStringLiteral("cannot create a swap folder in %1").arg(installFolder));

    // Copy first: a failure here leaves the install folder as it was.
    QStringList fresh;
    for (int i = 0; i < files.size(); ++i) {
        const UpdateFileEntry &e = files[i];
        const QString copy = swapDir.filePath(QStringLiteral("new%1").arg(i));
        // The copy is hashed again, so a stage file changed since the download is caught before
        // anything is replaced.
        if (!QFile::copy(stageFolder + QLatin1Char('/') + e.path, copy) || FileSha256(copy) != e.sha256)
            return failed(QStringLiteral("cannot stage %1").arg(e.path));
        const QString target = ContainedFilePath(installFolder, e.path);
        if (target.isEmpty())
            return failed(QStringLiteral("%1 leads out of the install folder").arg(e.path));
        // An existing file keeps its permissions; a new file gets read-write for the owner and
        // read for everyone else, plus execute for all when the entry is executable.
        QFileDevice::Permissions mode =
            QFileInfo::exists(target)
                ? QFile::permissions(target)
                : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (e.executable && !QFileInfo::exists(target))
            mode |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QFile::setPermissions(copy, mode);
        fresh.append(copy);
    }

    QList<Swap> done;
    for (int i = 0; i < files.size(); ++i) {
        const QString target = ContainedFilePath(installFolder, files[i].path);
        Swap s;
        s.target = target;
        if (target.isEmpty() || !QDir().mkpath(QFileInfo(target).absolutePath())) {
            rollBack(done);
            return failed(QStringLiteral("cannot make the folder of %1").arg(files[i].path));
        }
        // isSymLink also catches a dangling link, which exists() reports as absent.
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
            s.backup = swapDir.filePath(QStringLiteral("old%1").arg(i));
            if (!QFile::rename(target, s.backup)) {
                rollBack(done);
                return failed(QStringLiteral("cannot move %1 aside").arg(files[i].path));
            }
        }
        // Recorded before the rename, so a failed rename also rolls back this entry and restores
        // its backup.
        done.append(s);
        if (!QFile::rename(fresh[i], target)) {
            rollBack(done);
            return failed(QStringLiteral("cannot put %1 in place").arg(files[i].path));
        }
    }
    // On success, removing swapDir also deletes the old files that were moved aside.
    InstallResult r;
    r.ok = true;
    return r;
}
