#pragma once
// Flash definition files: one per drive firmware that the built-in tables do
// not describe, kept in the program folder and named after the flash number.

#include <QString>

// "0021.QZF" for flash number 21, "1234.QZF" for 1234: at least four digits.
QString FlashFileName(quint16 flashNumber);

// The name of a flash entry that a file brings: the firmware version with one
// decimal, padded like the file name, e.g. "002.1 Software" for 21.
QString FlashEntryName(quint16 flashNumber);

struct ParameterDatabase;

// Reads the named file from the folder and applies it to the parameter and
// signal tables and the serial reference. On a fault it shows the messages
// (file name first) and returns false with the tables untouched; callers then
// rebuild the built-in tables. Only a bare file name is accepted.
bool LoadFlashDefinition(ParameterDatabase &db, const QString &folder, const QString &fileName);
// The same from ProgramFolder into the program's database.
bool LoadFlashDefinition(const QString &fileName);

// The minimal file for a firmware the program does not know: flash number and
// name, nothing else. "FILE ERROR!" and false when it cannot be written.
bool WriteSpecialSoftwareFile(quint16 flashNumber);
