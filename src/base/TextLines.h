#pragma once
// Text files as lists of lines: written with CR LF, read with CR LF, a lone
// LF (a file edited elsewhere) or, in a file without any LF, a lone CR as
// the line end.

#include <QString>
#include <QStringList>

enum class TextEncoding {
    Local8Bit, // the system's encoding (event logs)
    Latin1,    // the program's data files, one byte a character
};

// Far above any parameter, backup, definition or event log file; a larger
// "file" is a mistake (or /dev/zero) and must not exhaust memory.
inline constexpr qint64 kTextFileLimit = 4 * 1024 * 1024;

// False when the file cannot be read: missing, not a regular file (a folder,
// a FIFO that would block for ever, a device) or larger than maxBytes. The
// lines are then untouched.
bool ReadTextLines(const QString &fileName, TextEncoding encoding, QStringList *lines,
                   qint64 maxBytes = kTextFileLimit);
