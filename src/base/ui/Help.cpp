/*
 * Opens the help page for a topic name. The name must be a plain word; it is then looked for as
 * "<topic>.html" in each help folder in turn, and the first existing file is used. Pages are shown
 * through a replaceable viewer function, or through QDesktopServices when none is set. A missing
 * page or a failed show is reported as a warning message and gives false.
 */
#include "Help.h"

#include "base/AppState.h"
#include "base/Prompter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace {
std::function<bool(const QUrl &)> &viewer()
{
    // A function-local static, so the viewer exists on first use whatever the order of static
    // initialisation.
    static std::function<bool(const QUrl &)> v;
    return v;
}
} // namespace

void setHelpViewer(std::function<bool(const QUrl &page)> v)
{
    viewer() = std::move(v);
}

QStringList HelpFolders()
{
    QStringList folders;
    const QString program = appState().ProgramFolder;
    // An empty program folder adds no entry, rather than a root-level "/help".
    if (!program.isEmpty())
        folders << program + QStringLiteral("/help");
#ifdef QZ_HELP_SOURCE_DIR
    folders << QStringLiteral(QZ_HELP_SOURCE_DIR);
#endif
    // When the source tree's pages are the program's own help folder, that folder is searched and
    // listed only once.
    folders.removeDuplicates();
    return folders;
}

QString HelpPagePath(const QString &topic)
{
    // The anchored pattern rejects an empty topic and anything holding a slash or a dot. "../x"
    // and "a/b" are no topic, so a page can never come from outside a help folder.
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!word.match(topic).hasMatch())
        return QString();
    for (const QString &folder : HelpFolders()) {
        QString page = folder + QLatin1Char('/') + topic + QStringLiteral(".html");
        if (QFileInfo(page).isFile())
            return page;
    }
    return QString();
}

bool Get_Help(const QString &topic)
{
    const QString page = HelpPagePath(topic);
    if (page.isEmpty()) {
        ShowMessage(PromptKind::Warning, QStringLiteral("There is no help page for \"%1\". The help pages are looked "
                                                        "for in:\r%2")
                                             .arg(topic, HelpFolders().join(QLatin1Char('\r'))));
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(page);
    // An empty std::function tests false, so the desktop's browser is the default.
    const bool shown = viewer() ? viewer()(url) : QDesktopServices::openUrl(url);
    if (!shown)
        ShowMessage(PromptKind::Warning,
                    QStringLiteral("The help page could not be shown: no web browser answered. Open this file in a "
                                   "web browser:\r")
                        + page);
    return shown;
}
