#include "AppState.h"

#include <QCoreApplication>
#include <QDir>

AppState &appState()
{
    static AppState state;
    return state;
}

void resetAppState()
{
    appState() = AppState{};
}

static QString withoutTrailingSeparator(QString folder)
{
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

QString defaultProgramFolder()
{
    QString folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    folder = withoutTrailingSeparator(folder);
    // Kept whole: a cut path would name another folder.
    return folder;
}

QString defaultTempFolder()
{
    return withoutTrailingSeparator(QDir::tempPath());
}
