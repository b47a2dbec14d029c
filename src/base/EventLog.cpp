/*
 * Keeps the in-memory event log as a list of time-stamped lines and reports each change through
 * signals. appendAt adds one line and emits lineAppended; clear and replace emit reset so a view
 * re-reads the whole list. Saving goes through a QSaveFile, and reading uses the shared text-line
 * reader.
 */
#include "EventLog.h"

#include "AppState.h"
#include "TextLines.h"

#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

EventLog &eventLog()
{
    static EventLog log;
    return log;
}

void AppendEventLog(const QString &text)
{
    eventLog().append(text);
}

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

void EventLog::clear()
{
    m_lines.clear();
    Q_EMIT reset();
    // reset is emitted before the welcome line is added, so a view empties first and then gets the
    // welcome line through lineAppended.
    append(QString::fromLatin1(kWelcomeLine));
}

void EventLog::replace(const QStringList &lines)
{
    m_lines = lines;
    Q_EMIT reset();
}

bool WriteEventLogFile(const QString &fileName, const QStringList &lines)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString &line : lines) {
        // Lines are written in the local 8-bit encoding with CR LF, matching the Local8Bit reading
        // in ReadEventLogFile.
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
