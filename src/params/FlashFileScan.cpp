/*
 * Collects the flash numbers named by the files in a folder and appends one flash table entry per
 * number, lowest first, until the table is full.
 */
#include "FlashFileScan.h"

#include "base/AppState.h"
#include "params/FlashDefinition.h"
#include "params/ParameterDatabase.h"

#include <QDir>
#include <algorithm>
#include <vector>

int ScanFlashFiles()
{
    return ScanFlashFiles(parameterDatabase(), appState().ProgramFolder);
}

int ScanFlashFiles(ParameterDatabase &db, const QString &folder)
{
    if (folder.isEmpty())
        return 0;
    std::vector<quint16> numbers;
    const QStringList names = QDir(folder).entryList(QDir::Files);
    for (const QString &name : names) {
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        // A name needs at least four characters before its first dot.
        if (dot < 4)
            continue;
        bool ok = false;
        const uint number = name.left(dot).toUInt(&ok, 10);
        // Only the exact form: the loader opens FlashFileName(number) and nothing else.
        if (ok && number <= 0xFFFF && FlashFileName(quint16(number)) == name)
            numbers.push_back(quint16(number));
    }
    std::sort(numbers.begin(), numbers.end());

    int added = 0;
    for (quint16 number : numbers) {
        // Index FlashCount + 1 appends after any entries already present; a false result means the
        // table is full, so the remaining numbers are dropped.
        if (!AddFlashEntry(db, db.FlashCount + 1, number, FlashEntryName(number)))
            break;
        ++added;
    }
    return added;
}
