/*
 * Saves the event log's lines to an .INF file and replaces the event log with the lines read from
 * one. File names come from the file chooser; warnings, the overwrite question and errors go
 * through the prompter.
 */
#include "EventLogCommands.h"

#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/FileChooser.h"
#include "base/Prompter.h"
#include "transfer/ProjectInfo.h"

#include <QFileInfo>

static QString replaceQuestion(const QString &fileName)
{
    return fileName + QStringLiteral(" already exists!") + QLatin1Char('\r')
           + QStringLiteral("Do you want to replace it?");
}

void SaveEventLog()
{
    AppState &st = appState();
    if (st.Busy)
        return;
    FileDialogRequest req;
    req.title = QStringLiteral("Save Information Center Contents");
    req.filter = QStringLiteral("Information Center Contents (*.INF)|*.INF|");
    // The suggested name is the current parameter file, then the project name, then a fixed
    // default. The extension is corrected below, so an accepted .QZT name is saved as .INF.
    if (!st.CurrentFileName.isEmpty())
        req.initialName = st.CurrentFileName;
    else if (!projectInfo().ProjectName.isEmpty())
        req.initialName = projectInfo().ProjectName;
    else
        req.initialName = QStringLiteral("QZPROJECT.INF");
    const FileChoice choice = fileChooser().chooseSave(req);
    if (!choice.accepted || choice.fileName.isEmpty())
        return;

    QString name = choice.fileName;
    // suffix() is the text after the last dot, so "log.old.txt" gives ".txt", draws the warning
    // and becomes "log.old.INF". The comparison is case-sensitive, so ".inf" is also warned about
    // and replaced by ".INF".
    const QString suffix = QFileInfo(name).suffix();
    const QString ext = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    if (!ext.isEmpty() && ext != QStringLiteral(".INF")) {
        ShowMessage(PromptKind::Warning,
                    QStringLiteral("The Extension specified does not match the event file extension, the program will "
                                   "automatically update the specified extension to the correct extension."));
    }
    if (!ext.isEmpty())
        name.chop(ext.size());
    name += QStringLiteral(".INF");

    // The question is asked only for an existing target, and any answer but Yes abandons the save
    // before anything is written.
    if (QFileInfo::exists(name)) {
        if (AskBeforeOverwrite(PromptKind::Warning, replaceQuestion(name), Yes | No, QString()) != Yes)
            return;
    }
    if (!WriteEventLogFile(name, eventLog().lines()))
        ShowMessage(PromptKind::Error, QStringLiteral("Error while saving event log!"));
}

void OpenEventLog()
{
    if (appState().Busy)
        return;
    FileDialogRequest req;
    req.title = QStringLiteral("Open Information Center Contents");
    req.filter = QStringLiteral("Information Center Contents (*.INF)|*.INF|");
    req.initialName = QStringLiteral("*.INF");
    const FileChoice choice = fileChooser().chooseOpen(req);
    if (!choice.accepted || choice.fileName.isEmpty())
        return;
    QStringList lines;
    // The log is replaced only after a successful read, so a failed open leaves the current lines
    // in place.
    if (!ReadEventLogFile(choice.fileName, &lines)) {
        ShowMessage(PromptKind::Error, QStringLiteral("Error while opening event log!"));
        return;
    }
    eventLog().replace(lines);
}
