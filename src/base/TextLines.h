#pragma once
// Text files as lists of lines: written with CR LF, read with CR LF or a lone
// LF (a file edited elsewhere) as the line end.

#include <QString>
#include <QStringList>

enum class TextEncoding {
    Local8Bit, // the system's encoding (event logs)
    Latin1,    // the program's data files, one byte a character
};

// False when the file cannot be read; the lines are then untouched.
bool ReadTextLines(const QString &fileName, TextEncoding encoding, QStringList *lines);
