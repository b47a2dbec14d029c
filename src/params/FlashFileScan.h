#pragma once
// The flash entries that the files in the program folder bring.

#include <QString>

// Appends one FlashTable entry for every file in ProgramFolder whose name is
// the FlashFileName of its number, in ascending flash number, until the table
// is full. The files are read only when their entry is activated. Returns the
// number of entries added.
int ScanFlashFiles();

struct ParameterDatabase;
// The same for any folder and database.
int ScanFlashFiles(ParameterDatabase &db, const QString &folder);
