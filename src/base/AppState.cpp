/*
 * Holds the one program-wide AppState and derives the default folders from the program's location
 * or the system temporary folder, always without trailing separators, so callers can append names.
 */
#include "AppState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

AppState &appState()
{
    static AppState state;
    return state;
}

void resetAppState()
{
    // Assigning a fresh value restores every member initializer, for example NodeAddress back to 1
    // and FirstRun back to true.
    appState() = AppState{};
}

static QString withoutTrailingSeparator(QString folder)
{
    // The size() > 1 test keeps a lone root: "/" stays "/", while "/opt/x//" becomes "/opt/x".
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

QString programFolderFor(const QString &executableFolder)
{
    // Kept whole: a cut path would name another folder.
    QString folder = withoutTrailingSeparator(executableFolder);
    if (QDir(folder).dirName() == QLatin1String("bin")) {
        QString shared = QDir::cleanPath(folder + QStringLiteral("/../share/qzlink"));
        if (QFileInfo(shared).isDir())
            return shared;
    }
    return folder;
}

QString defaultProgramFolder()
{
    return programFolderFor(QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                         : QDir::currentPath());
}

QString defaultTempFolder()
{
    return withoutTrailingSeparator(QDir::tempPath());
}
