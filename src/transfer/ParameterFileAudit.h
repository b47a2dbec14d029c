#pragma once
// What the parameter file reader passes over without a word: lines it takes
// for comments, values it rounds, parameters the file leaves out. The reader
// keeps its behaviour; the audit tells a technician checking a file.

#include <QList>
#include <QString>
#include <QStringList>

struct FileWarning
{
    int line = 0; // 1-based; 0 for the whole file
    QString text;
};

// The lines of a parameter file, judged against the tables of the active
// model and the current control mode. In line order, missing parameters last.
QList<FileWarning> AuditParameterFile(const QStringList &lines);
