/*
 * Maps flash numbers to file names and display names, loads a flash definition file from a folder
 * into the database's parameter and signal tables, and writes a minimal special-software file.
 * Loading first checks the name and the file, then lets the reader parse the whole file. It then
 * copies the serial reference and, only when the read succeeded, copies the returned records into
 * their positions. Failures are reported through ShowMessage and a false return, and on any
 * failure no record is copied into the tables.
 */
#include "FlashDefinition.h"

#include "base/AppState.h"
#include "base/Prompter.h"
#include "base/TextLines.h"
#include "params/FlashDefinitionReader.h"
#include "params/ParameterDatabase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace {
void showFileError()
{
    ShowMessage(PromptKind::Warning, QStringLiteral("FILE ERROR!"), Ok);
}

// The loader is given a name inside the program folder; anything that could
// lead elsewhere is refused like a file that cannot be opened.
bool isBareFileName(const QString &name)
{
    // Refuses an empty name, "." and "..", and any name containing a slash, a backslash or a NUL
    // character.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString fourDigits(quint16 flashNumber)
{
    // Pads the number to four digits with zeros, so 17 becomes "0017".
    return QStringLiteral("%1").arg(flashNumber, 4, 10, QLatin1Char('0'));
}
} // namespace

SerialReference &serialReference()
{
    return parameterDatabase().serialReference;
}

QString FlashFileName(quint16 flashNumber)
{
    // For example, 17 gives "0017.QZF".
    return fourDigits(flashNumber) + QStringLiteral(".QZF");
}

QString FlashEntryName(quint16 flashNumber)
{
    QString prefix;
    // The prefix pads the integer part: 17 gives "00" + "1.7 Software" = "001.7 Software", and 5
    // gives "0000.5 Software".
    if (flashNumber <= 9)
        prefix = QStringLiteral("000");
    else if (flashNumber < 100)
        prefix = QStringLiteral("00");
    else if (flashNumber < 1000)
        prefix = QStringLiteral("0");
    return prefix + QStringLiteral("%1.%2 Software").arg(flashNumber / 10).arg(flashNumber % 10);
}

bool LoadFlashDefinition(const QString &fileName)
{
    return LoadFlashDefinition(parameterDatabase(), appState().ProgramFolder, fileName);
}

bool LoadFlashDefinition(ParameterDatabase &db, const QString &folder, const QString &fileName)
{
    const QString path = QDir(folder).filePath(fileName);
    QFile file(path);
    const QFileInfo info(path);
    // The name check comes before anything is opened, and a file larger than kTextFileLimit is
    // refused without being read.
    if (!isBareFileName(fileName) || !info.isFile() || info.size() > kTextFileLimit
        || !file.open(QIODevice::ReadOnly)) {
        showFileError();
        return false;
    }
    const FlashReadResult result = ReadFlashDefinition(file, db.ParameterTable, db.SignalTable);
    file.close();

    // The serial reference keeps what was read even from a faulty file; only
    // a good file decides whether its limits count.
    SerialReference &serial = db.serialReference;
    // limitsGiven is saved here because the next line overwrites the whole reference.
    const bool limitsGiven = serial.limitsGiven;
    serial = result.definition.serial;
    if (!result.ok()) {
        serial.limitsGiven = limitsGiven;
        // A FileError also gets the generic popup; then every fault text is shown, prefixed with
        // the file name.
        if (result.error->fault == FlashFault::FileError)
            showFileError();
        for (const QString &text : FlashFaultMessages(*result.error))
            ShowMessage(PromptKind::Error, fileName + text, Ok);
        return false;
    }

    // Only the positions the reader returned are replaced; every other record keeps its contents.
    for (const auto &[position, record] : result.definition.parameters)
        db.ParameterTable[size_t(position)] = record;
    for (const auto &[position, record] : result.definition.signalRecords)
        db.SignalTable[size_t(position)] = record;
    return true;
}

bool WriteSpecialSoftwareFile(quint16 flashNumber)
{
    const QLocale locale = QLocale::system();
    const QDateTime now = QDateTime::currentDateTime();
    // The date is the system locale's short date followed by its long time.
    const QString date = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                         + locale.toString(now.time(), QLocale::LongFormat);
    const QStringList lines = {
        QStringLiteral("[FLASH FILE INFORMATION]"),
        QString(),
        QStringLiteral("FILE TYPE  : QZ FILE 1.5.0.0"),
        QStringLiteral("DATE       : ") + date,
        QString(),
        QStringLiteral("[FLASH NO.]"),
        QString(),
        fourDigits(flashNumber),
        QString(),
        QStringLiteral("[FLASH NAME]"),
        QString(),
        QStringLiteral("Special software file"),
        QString(),
    };
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";

    // Written aside and renamed, so a failure leaves an earlier file whole.
    QSaveFile file(QDir(appState().ProgramFolder).filePath(FlashFileName(flashNumber)));
    // A short write also counts as a failure, and the file is then not committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        showFileError();
        return false;
    }
    return true;
}
