#pragma once
// Help pages: one HTML page per topic name the windows ask for, shown in the
// desktop's web browser.

#include <QString>
#include <QStringList>

#include <functional>

class QUrl;

// Opens the topic's page. A missing page or a desktop without a browser is
// said in a message box; returns false then.
bool Get_Help(const QString &topic);

// The folders searched for "<topic>.html", first match wins: help/ in the
// program folder (beside the program, or the installed share/qzlink), then
// the source tree's pages for a program run from its build folder.
QStringList HelpFolders();
// The page that answers a topic; empty when there is none. Topic names are
// plain words: anything that could leave the folder is no topic.
QString HelpPagePath(const QString &topic);

// Who shows a page; tests record instead of starting a browser. An empty
// function restores the desktop's browser.
void setHelpViewer(std::function<bool(const QUrl &page)> viewer);
