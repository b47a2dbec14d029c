#pragma once
// The event log: time-stamped lines of what the program did. The main
// window's view follows the model through its signals.

#include <QDateTime>
#include <QObject>
#include <QStringList>

class EventLog : public QObject
{
    Q_OBJECT
public:
    const QStringList &lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.isEmpty(); }

    void append(const QString &text);
    void appendAt(const QDateTime &when, const QString &text);
    // Clears and writes the welcome line.
    void clear();
    void replace(const QStringList &lines);

    static QString formatLine(const QDateTime &when, const QString &text);

Q_SIGNALS:
    void lineAppended(const QString &line);
    void reset(); // cleared or replaced: re-read lines()

private:
    QStringList m_lines;
};

EventLog &eventLog();

void AppendEventLog(const QString &text);

inline constexpr const char *kWelcomeLine = "> Welcome to the QZ Link Software";

// Writes the lines with CR LF; a failure leaves an existing file untouched.
bool WriteEventLogFile(const QString &fileName, const QStringList &lines);
bool ReadEventLogFile(const QString &fileName, QStringList *lines);
