#pragma once
// Swaps verified files into the install folder all-or-nothing: each new file
// is first copied beside its target (same file system, so the swap is a
// rename), and every target replaced so far is put back when any step fails.

#include "update/UpdateManifest.h"

#include <QString>

struct InstallResult
{
    bool ok = false;
    QString error; // for the log
};

// stageFolder holds the verified files under their manifest paths.
InstallResult InstallStagedFiles(const QString &stageFolder, const QList<UpdateFileEntry> &files,
                                 const QString &installFolder);

// The user may replace files in the folder (not a package-managed install).
bool IsFolderWritable(const QString &folder);

// SHA-256 of a file read in pieces; empty when it cannot be read.
QByteArray FileSha256(const QString &fileName);

// The file under folder at a manifest path, or empty when a symbolic link in
// between would lead it out of the folder.
QString ContainedFilePath(const QString &folder, const QString &relativePath);
