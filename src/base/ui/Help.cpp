#include "Help.h"

#include "base/AppState.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool Get_Help(const QString &topic)
{
    const QString folder = appState().ProgramFolder + QStringLiteral("/docs");
    QString page = folder + QLatin1Char('/') + topic + QStringLiteral(".html");
    if (!QFileInfo::exists(page))
        page = folder + QStringLiteral("/index.html");
    if (!QFileInfo::exists(page))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}
