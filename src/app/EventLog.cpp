/*
 * Keeps the application's event log as a list of time-stamped lines in one shared object, which
 * emits lineAppended for each new line and reset whenever the whole list is cleared or replaced.
 * The free functions save that list to an .INF file and load one back, going through the file
 * chooser and the prompter, and both return without doing anything while the application state is
 * Busy. Files are local 8-bit text with CR LF line endings, written through QSaveFile so that a
 * failed save leaves any existing file as it was.
 */
#include "EventLog.h"

#include "AppState.h"
#include "FileChooser.h"
#include "Prompter.h"
#include "TextLines.h"
#include "transfer/ProjectInfo.h"

#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

// A function-local static, created on first use; every caller gets the same log.
EventLog &eventLog()
{
    static EventLog log;
    return log;
}

void AppendEventLog(const QString &text)
{
    eventLog().append(text);
}

// The C locale keeps the stamp the same whatever the user's locale: month/day/year, 24-hour time,
// then " > " and the text.
QString EventLog::formatLine(const QDateTime &when, const QString &text)
{
    return QLocale::c().toString(when, QStringLiteral("MM/dd/yyyy HH:mm:ss")) + QStringLiteral(" > ") + text;
}

void EventLog::append(const QString &text)
{
    appendAt(QDateTime::currentDateTime(), text);
}

void EventLog::appendAt(const QDateTime &when, const QString &text)
{
    const QString line = formatLine(when, text);
    m_lines << line;
    Q_EMIT lineAppended(line);
}

// reset is emitted while the list is empty, so listeners clear first and then receive the welcome
// line through lineAppended.
void EventLog::clear()
{
    m_lines.clear();
    Q_EMIT reset();
    append(QString::fromLatin1(kWelcomeLine));
}

// The lines are stored exactly as given, with no new stamps, and only reset is emitted, not
// lineAppended.
void EventLog::replace(const QStringList &lines)
{
    m_lines = lines;
    Q_EMIT reset();
}

// A short write cancels the save file, so the target is never left half written; an empty list
// commits an empty file.
bool WriteEventLogFile(const QString &fileName, const QStringList &lines)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString &line : lines) {
        const QByteArray bytes = line.toLocal8Bit() + "\r\n";
        if (file.write(bytes) != bytes.size()) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

bool ReadEventLogFile(const QString &fileName, QStringList *lines)
{
    return ReadTextLines(fileName, TextEncoding::Local8Bit, lines);
}

static QString replaceQuestion(const QString &fileName)
{
    return fileName + QStringLiteral(" already exists!") + QLatin1Char('\r') + QStringLiteral("Do you want to replace it?");
}

void SaveEventLog()
{
    AppState &st = appState();
    if (st.Busy)
        return;
    FileDialogRequest req;
    req.title = QStringLiteral("Save Information Center Contents");
    req.filter = QStringLiteral("Information Center Contents (*.INF)|*.INF|");
    // The suggested name is the current file's name, else the project name, else a fixed default.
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
    // The suffix is what follows the last dot, and the comparison is case-sensitive: "log.txt" and
    // "log.inf" both raise the warning and become "log.INF", "a.b.c" becomes "a.b.INF", and "log"
    // becomes "log.INF".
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

    // Any answer but Yes cancels the save.
    if (QFileInfo::exists(name)) {
        if (prompter().ask(PromptKind::Warning, replaceQuestion(name), Yes | No) != Yes)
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
    // When the read fails, the log keeps its current lines.
    if (!ReadEventLogFile(choice.fileName, &lines)) {
        ShowMessage(PromptKind::Error, QStringLiteral("Error while opening event log!"));
        return;
    }
    eventLog().replace(lines);
}
