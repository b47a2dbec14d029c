/*
 * Reads and writes text files whose lines are grouped under section header lines. SectionReader
 * steps through the lines, trims blanks, and marks a line as a header when its upper-case form
 * equals a known section name; the current section carries over to the lines that follow.
 * ReadCommonSectionLine parses the lines of the shared sections into CommonSections and returns
 * NotCommon for the rest. SectionWriter writes Latin-1 lines ending in CR LF through a QSaveFile,
 * so the target file changes only when commit() succeeds.
 */
#include "SectionFile.h"

#include "app/TextLines.h"
#include "params/DriveModels.h"

#include <QDate>
#include <QLocale>
#include <QSaveFile>

namespace {
bool isBlank(QChar c)
{
    // Only space and tab count as blanks; any other whitespace stays in the text.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool allDigits(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // An empty string is not all digits, so an empty flash number line is refused.
    return !text.isEmpty();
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

// Removes blanks inside the text as well, so " 1 2 " becomes "12".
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

SectionReader::SectionReader(const QStringList &lines, const QStringList &knownSections)
    : m_lines(lines)
{
    // The names are stored in upper case, so the matching in next() ignores case.
    for (const QString &name : knownSections)
        m_known << name.toUpper();
}

bool SectionReader::next()
{
    // Once the last line has been read, it returns false without moving.
    if (m_index + 1 >= m_lines.size())
        return false;
    ++m_index;
    m_line = TrimRightBlanks(TrimLeftBlanks(m_lines.at(m_index)));
    m_upper = m_line.toUpper();
    const qsizetype known = m_known.indexOf(m_upper);
    // A line that is not a header leaves m_section at the last header seen, so it belongs to that
    // section.
    m_sectionLine = known >= 0;
    if (m_sectionLine)
        m_section = int(known);
    return true;
}

QString SectionReader::sectionName() const
{
    // A negative section, meaning no header seen yet, gives an empty name.
    return m_section < 0 ? QString() : m_known.at(m_section);
}

std::optional<int> ParseDriveTypeLine(const QString &line)
{
    // The trimmed, upper-cased text goes to ModelFromCode. Codes outside 0 to kDriveModelCount-1
    // give nullopt.
    const int code = ModelFromCode(TrimRightBlanks(TrimLeftBlanks(line)).toUpper());
    if (code < 0 || code >= kDriveModelCount)
        return std::nullopt;
    return code;
}

std::optional<int> ParseFlashNumberLine(const QString &line)
{
    const QString digits = RemoveBlanks(line);
    // Anything but a short decimal number is refused (a text here used to
    // end the program with a conversion error).
    if (digits.size() >= 7 || !allDigits(digits))
        return std::nullopt;
    return digits.toInt();
}

std::optional<int> ParseControlModeLine(const QString &line)
{
    // Only these two texts are accepted, after trimming and in any case.
    const QString text = TrimRightBlanks(TrimLeftBlanks(line)).toUpper();
    if (text == QLatin1String("V/F CONTROL"))
        return 0;
    if (text == QLatin1String("VECTOR CONTROL"))
        return 1;
    return std::nullopt;
}

CommonLineResult ReadCommonSectionLine(const QString &sectionName, const QString &line, CommonSections &into)
{
    const QString name = sectionName.toUpper();
    // File-info lines are taken without being read.
    if (name == QLatin1String(Section::FileInfo))
        return CommonLineResult::Taken;
    if (name == QLatin1String(Section::DriveType)) {
        const auto code = ParseDriveTypeLine(line);
        if (!code)
            return CommonLineResult::DriveTypeError;
        into.modelCode = *code;
        into.driveTypeSeen = true;
        return CommonLineResult::Taken;
    }
    if (name == QLatin1String(Section::FlashNo)) {
        const auto number = ParseFlashNumberLine(line);
        if (!number)
            return CommonLineResult::FirmwareError;
        into.flashNumber = *number;
        into.firmwareSeen = true;
        return CommonLineResult::Taken;
    }
    if (name == QLatin1String(Section::ControlMode)) {
        const auto mode = ParseControlModeLine(line);
        if (!mode)
            return CommonLineResult::ControlModeError;
        into.controlMode = *mode;
        return CommonLineResult::Taken;
    }
    if (name == QLatin1String(Section::ProjectName)) {
        // Only the first line of the name section is kept. Later lines are still taken, but
        // ignored.
        if (into.projectName.isEmpty())
            into.projectName = line.left(kProjectNameLimit);
        return CommonLineResult::Taken;
    }
    if (name == QLatin1String(Section::UserName)) {
        if (into.userName.isEmpty())
            into.userName = line.left(kProjectNameLimit);
        return CommonLineResult::Taken;
    }
    if (name == QLatin1String(Section::Info)) {
        // Information lines past kInfoLineCount are taken and dropped.
        if (into.info.size() < kInfoLineCount)
            into.info << line.left(kInfoLineLimit);
        return CommonLineResult::Taken;
    }
    // NotCommon tells the caller that the section is its own to parse.
    return CommonLineResult::NotCommon;
}

SectionWriter::SectionWriter(const QString &fileName) : m_file(std::make_unique<QSaveFile>(fileName)) {}

SectionWriter::~SectionWriter()
{
    // Destroying the writer without commit() discards what was written and leaves any existing
    // file as it was.
    if (m_file->isOpen())
        m_file->cancelWriting();
}

bool SectionWriter::open()
{
    return m_file->open(QIODevice::WriteOnly);
}

void SectionWriter::section(const QString &name)
{
    // Each header is followed by an empty line.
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
    // The date uses the system locale's short format, so the text differs between machines.
    line(QStringLiteral("DATE       : ") + QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    if (!modeLine.isEmpty())
        line(modeLine);
    emptyLine();
}

bool SectionWriter::commit()
{
    // False when open() was not called or failed, or when the file refuses to commit; only a
    // successful commit replaces the target.
    return m_file->isOpen() && m_file->commit();
}

void SectionWriter::cancel()
{
    if (m_file->isOpen())
        m_file->cancelWriting();
}
