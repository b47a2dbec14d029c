#pragma once
// The section syntax of the program's text files (parameter, monitor and
// trend files): "[NAME]" lines open sections, content lines follow. Lines
// are read trimmed and compared without regard to case; files are ANSI text
// with CR LF line ends, numbers always with "." as decimal point.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QSaveFile;

// Blanks are spaces and tabs.
QString TrimRightBlanks(const QString &text);
QString TrimLeftBlanks(const QString &text);
QString RemoveBlanks(const QString &text);

// Section names shared by every file kind.
namespace Section {
inline constexpr const char *FileInfo = "[FILE INFO]";
inline constexpr const char *DriveType = "[DRIVE TYPE]";
inline constexpr const char *FlashNo = "[FLASH NO.]";
inline constexpr const char *ControlMode = "[CONTROL MODE]";
inline constexpr const char *ProjectName = "[PROJECT NAME]";
inline constexpr const char *UserName = "[USER NAME]";
inline constexpr const char *Info = "[INFO]";
} // namespace Section

inline constexpr const char *kFileTypeLine = "FILE TYPE  : ZAVO QZ FILE 1.5.0.0";
inline constexpr int kProjectNameLimit = 60;
inline constexpr int kInfoLineLimit = 80;
inline constexpr int kInfoLineCount = 20;

// The whole file as lines without their line ends; false when it cannot be read.
bool ReadSectionFileLines(const QString &fileName, QStringList *lines);

// Walks the lines of a file, telling section lines from content lines.
// Sections are recognised only by the names the file kind knows.
class SectionReader
{
public:
    SectionReader(const QStringList &lines, const QStringList &knownSections);

    // Moves to the next line; false after the last.
    bool next();
    int lineNumber() const { return m_index + 1; }
    QString line() const { return m_line; }   // trimmed, case kept
    QString upper() const { return m_upper; } // trimmed, upper case
    // True when this line opened a section (section() names it already).
    bool isSectionLine() const { return m_sectionLine; }
    // The open section as an index into the known names; -1 before the first.
    int section() const { return m_section; }
    QString sectionName() const;

private:
    QStringList m_lines;
    QStringList m_known;
    int m_index = -1;
    QString m_line;
    QString m_upper;
    bool m_sectionLine = false;
    int m_section = -1;
};

// Writes a file through a temporary file beside it: the target is replaced
// only by commit(), so a failed or cancelled write keeps the old file.
class SectionWriter
{
public:
    explicit SectionWriter(const QString &fileName);
    ~SectionWriter();

    // Creates the temporary file; false when it cannot be created.
    bool open();
    // The section name followed by one empty line.
    void section(const QString &name);
    void line(const QString &text);
    void emptyLine() { line(QString()); }
    // The [FILE INFO] section: file type, today's date, the mode line when
    // given, and the empty line that closes it.
    void fileInfo(const QString &modeLine = QString());

    // Replaces the target; false when anything failed on the way.
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancel();

private:
    std::unique_ptr<QSaveFile> m_file;
};
