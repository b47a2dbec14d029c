/*
 * Reads and writes the program's sectioned text files. ReadSectionFileLines loads a file as
 * Latin-1 lines; SectionReader then steps through them one at a time, trimming each line and
 * matching it against the known section names. It keeps the last matched section as the current
 * one for the content lines after it. SectionWriter goes the other way: open() comes first, then
 * section, line and fileInfo calls append CR LF lines, and only commit() puts the result in place
 * of the target.
 */
#include "SectionFile.h"

#include "base/TextLines.h"

#include <QDate>
#include <QLocale>
#include <QSaveFile>

namespace {
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
} // namespace

QString TrimRightBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && isBlank(text.at(end - 1)))
        --end;
    return text.left(end);
}

QString TrimLeftBlanks(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && isBlank(text.at(start)))
        ++start;
    return text.mid(start);
}

QString RemoveBlanks(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            result.append(c);
    return result;
}

bool ReadSectionFileLines(const QString &fileName, QStringList *lines)
{
    return ReadTextLines(fileName, TextEncoding::Latin1, lines);
}

SectionReader::SectionReader(const QStringList &lines, const QStringList &knownSections) : m_lines(lines)
{
    for (const QString &name : knownSections)
        m_known << name.toUpper();
}

bool SectionReader::next()
{
    if (m_index + 1 >= m_lines.size())
        return false;
    ++m_index;
    // Only spaces and tabs are trimmed; a line that holds other whitespace keeps it and will not
    // match a section name.
    m_line = TrimRightBlanks(TrimLeftBlanks(m_lines.at(m_index)));
    m_upper = m_line.toUpper();
    // The whole trimmed line must equal a name, with case ignored: "[file info]" matches, but
    // "[FILE INFO] x" does not.
    const qsizetype known = m_known.indexOf(m_upper);
    m_sectionLine = known >= 0;
    if (m_sectionLine)
        m_section = int(known);
    return true;
}

QString SectionReader::sectionName() const
{
    return m_section < 0 ? QString() : m_known.at(m_section);
}

SectionWriter::SectionWriter(const QString &fileName) : m_file(std::make_unique<QSaveFile>(fileName)) {}

SectionWriter::~SectionWriter()
{
    // An open, uncommitted temporary file is discarded here, so the target stays untouched.
    if (m_file->isOpen())
        m_file->cancelWriting();
}

bool SectionWriter::open()
{
    return m_file->open(QIODevice::WriteOnly);
}

void SectionWriter::section(const QString &name)
{
    line(name);
    emptyLine();
}

void SectionWriter::line(const QString &text)
{
    // A failed write is remembered by the file and refused by commit().
    m_file->write(text.toLatin1() + "\r\n");
}

void SectionWriter::fileInfo(const QString &modeLine)
{
    section(QString::fromLatin1(Section::FileInfo));
    line(QString::fromLatin1(kFileTypeLine));
    // The date follows the system locale's short format, so it can differ between machines.
    line(QStringLiteral("DATE       : ") + QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    if (!modeLine.isEmpty())
        line(modeLine);
    emptyLine();
}

bool SectionWriter::commit()
{
    return m_file->isOpen() && m_file->commit();
}

void SectionWriter::cancel()
{
    if (m_file->isOpen())
        m_file->cancelWriting();
}
