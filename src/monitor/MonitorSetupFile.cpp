/*
 * Writes and reads the .QZM monitor setup file. MonitorSetupLines lays out a header, readable
 * signal and node lines, the drive type and flash sections, and three fixed-pattern lines of
 * per-channel numbers; WriteMonitorSetupFile writes them through SectionWriter. ParseMonitorSetup
 * walks the lines with SectionReader and stops at the first fault, and MonitorSetupMessages turns
 * that fault into prompt texts that ReadMonitorSetupFile shows. SaveMonitorSetup and
 * OpenMonitorSetup add the file dialogs, the extension fix-up and the replace question.
 */
#include "MonitorSetupFile.h"

#include "base/FileChooser.h"
#include "base/Prompter.h"
#include "base/SectionFile.h"
#include "params/DriveModels.h"
#include "transfer/CommonSections.h"

#include <QDate>
#include <QFileInfo>
#include <QLocale>

const char *const kMonitorExtensionWarning =
    "The Extension specified does not match the monitor panel's file extension, the program will automatically "
    "update the specified extension to the correct extension.";

namespace {
const QString kSignalsSection = QStringLiteral("[MONITOR SIGNALS QZ]");
const QString kNodesSection = QStringLiteral("[MONITOR NETWORK NODES]");
const QString kMeterSection = QStringLiteral("[METER TYPE SETUP]");

// "S1= 0;S2= 5;S3= 2;S4= 0;"
QString valuesLine(QChar letter, const std::array<int, kMonitorChannels> &values)
{
    QString line;
    for (int k = 0; k < kMonitorChannels; ++k)
        line += QStringLiteral("%1%2=%3;").arg(letter).arg(k + 1).arg(values[std::size_t(k)], 2);
    return line;
}

// The four values of a line in the fixed pattern; false when it is broken.
bool parseValuesLine(const QString &line, QChar letter, std::array<int, kMonitorChannels> &values)
{
    for (int k = 0; k < kMonitorChannels; ++k) {
        // The offsets rely on six-character entries: the letter at 0, the digit at 1, the value at
        // 3..4 and ';' at 5, with '=' at 2 left unchecked. For k = 3, the semicolon sits at 23,
        // hence the caller's length test.
        const int at = 6 * k; // 0-based start of "S1= 0;"
        if (line.at(at) != letter || line.at(at + 1) != QChar(u'1' + k) || line.at(at + 5) != QLatin1Char(';'))
            return false;
        bool ok = false;
        // Only values that fit in two characters (-9 to 99) survive a round trip through
        // valuesLine and this parser.
        const int value = line.mid(at + 3, 2).trimmed().toInt(&ok);
        if (!ok)
            return false;
        values[std::size_t(k)] = value;
    }
    return true;
}
} // namespace

QStringList MonitorSetupLines(const MonitorSetupContent &c, const QString &dateText)
{
    // The header is the FileInfo section line, a blank line, the file type line, the date line,
    // and a blank line.
    QStringList lines{QString::fromLatin1(Section::FileInfo), QString(), QString::fromLatin1(kFileTypeLine),
                      QStringLiteral("DATE       : ") + dateText, QString()};
    for (int k = 0; k < kMonitorChannels; ++k)
        lines << QStringLiteral("Signal %1 : ").arg(k + 1) + c.signalTexts[std::size_t(k)];
    lines << QString();
    for (int k = 0; k < kMonitorChannels; ++k)
        lines << QStringLiteral("Node %1 : ").arg(k + 1) + c.nodeTexts[std::size_t(k)];
    lines << QString();
    lines << QString::fromLatin1(Section::DriveType) << QString() << ModelCode(c.modelCode) << QString();
    lines << QString::fromLatin1(Section::FlashNo) << QString() << QString::number(c.flashNumber) << QString();
    lines << kSignalsSection << QString() << valuesLine(u'S', c.signalPositions) << QString();
    lines << kNodesSection << QString() << valuesLine(u'N', c.nodePositions) << QString();
    // The meter line is the last one, with no blank line after it.
    lines << kMeterSection << QString() << valuesLine(u'M', c.meterTypes);
    return lines;
}

bool WriteMonitorSetupFile(const QString &fileName, const MonitorSetupContent &content)
{
    SectionWriter writer(fileName);
    if (!writer.open()) {
        ShowMessage(PromptKind::Warning, QStringLiteral("FILE ERROR!"));
        return false;
    }
    const QStringList lines =
        MonitorSetupLines(content, QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    for (const QString &l : lines)
        writer.line(l);
    if (!writer.commit()) {
        ShowMessage(PromptKind::Warning, QStringLiteral("FILE ERROR!"));
        return false;
    }
    return true;
}

MonitorSetupRead ParseMonitorSetup(const QStringList &lines)
{
    const QStringList known{QString::fromLatin1(Section::FileInfo),
                            QString::fromLatin1(Section::Info),
                            QString::fromLatin1(Section::DriveType),
                            QString::fromLatin1(Section::FlashNo),
                            QString::fromLatin1(Section::ControlMode),
                            kSignalsSection,
                            kNodesSection,
                            kMeterSection};
    MonitorSetupRead r;
    CommonSections common;
    SectionReader reader(lines, known);
    while (reader.next()) {
        const QString name = reader.sectionName();
        if (reader.isSectionLine()) {
            // The signals section must come after both the drive type and flash sections; meeting
            // it earlier ends the parse at once, with both seen flags kept for the messages.
            if (name == kSignalsSection && (!r.flashSeen || !r.driveTypeSeen)) {
                r.fault = MonitorSetupFault::SignalsTooEarly;
                return r;
            }
            continue;
        }
        // Content lines are taken as upper() returns them, and blank ones are skipped.
        const QString line = reader.upper();
        if (line.isEmpty())
            continue;
        // Drive type and flash lines go through the shared common-section reader; its seen flags
        // and values are copied into the result after each line.
        if (name == QLatin1String(Section::DriveType) || name == QLatin1String(Section::FlashNo)) {
            switch (ReadCommonSectionLine(name, line, common)) {
            case CommonLineResult::DriveTypeError:
                r.fault = MonitorSetupFault::DriveTypeLine;
                return r;
            case CommonLineResult::FirmwareError:
                r.fault = MonitorSetupFault::FlashLine;
                return r;
            default:
                break;
            }
            r.driveTypeSeen = common.driveTypeSeen;
            r.flashSeen = common.firmwareSeen;
            r.modelCode = common.modelCode;
            r.flashNumber = common.flashNumber;
        } else if (name == kSignalsSection || name == kMeterSection) {
            // A line of 23 characters or fewer is skipped rather than rejected, since
            // parseValuesLine reads up to index 23.
            if (line.size() <= 23)
                continue;
            const bool signalLine = name == kSignalsSection;
            std::array<int, kMonitorChannels> values{};
            // A later valid line in the same section replaces the values of an earlier one.
            if (!parseValuesLine(line, signalLine ? u'S' : u'M', values)) {
                r.fault = MonitorSetupFault::LineError;
                r.line = reader.lineNumber();
                return r;
            }
            if (signalLine) {
                r.signalPositions = values;
                r.signalsSeen = true;
            } else {
                r.meterTypes = values;
                r.meterTypesSeen = true;
            }
        }
    }
    // The missing-information checks run only after a pass with no fault, and report only the
    // first item missing, in the order drive type, flash, signals. Meter types are optional.
    if (!r.driveTypeSeen)
        r.fault = MonitorSetupFault::DriveTypeMissing;
    else if (!r.flashSeen)
        r.fault = MonitorSetupFault::FlashMissing;
    else if (!r.signalsSeen)
        r.fault = MonitorSetupFault::SignalsMissing;
    return r;
}

QList<MonitorSetupMessage> MonitorSetupMessages(const MonitorSetupRead &r)
{
    auto text = [](const char *t) { return MonitorSetupMessage{QString::fromLatin1(t), false}; };
    switch (r.fault) {
    case MonitorSetupFault::None:
    case MonitorSetupFault::FileError:
        return {};
    case MonitorSetupFault::DriveTypeLine:
        return {text("DRIVE TYPE line Error, file transfer aborted !")};
    case MonitorSetupFault::FlashLine:
        return {text("FLASH NO. line Error, file transfer aborted !")};
    // Both messages can appear together, the flash message first.
    case MonitorSetupFault::SignalsTooEarly: {
        QList<MonitorSetupMessage> m;
        if (!r.flashSeen)
            m << text("Flash number Information must be set before parameter section !, file transfer aborted !");
        if (!r.driveTypeSeen)
            m << text("Drive Type Information must be set before parameter section !, file transfer aborted !");
        return m;
    }
    case MonitorSetupFault::LineError:
        // Only a line error is marked lineError, which ReadMonitorSetupFile shows as an OK/Cancel
        // confirmation instead of an error.
        return {MonitorSetupMessage{QStringLiteral("Error in line : %1 !").arg(r.line), true}};
    case MonitorSetupFault::DriveTypeMissing:
        return {text("DRIVE TYPE INFORMATION MISSING !")};
    case MonitorSetupFault::FlashMissing:
        return {text(" FLASH NUMBER MISSING !")};
    case MonitorSetupFault::SignalsMissing:
        return {text(" SIGNAL INFORMATION MISSING !")};
    }
    return {};
}

bool ReadMonitorSetupFile(const QString &fileName, MonitorSetupRead *read)
{
    QStringList lines;
    MonitorSetupRead r;
    // FileError has no text in MonitorSetupMessages, so "FILE ERROR!" is shown here instead.
    if (!ReadSectionFileLines(fileName, &lines)) {
        r.fault = MonitorSetupFault::FileError;
        ShowMessage(PromptKind::Warning, QStringLiteral("FILE ERROR!"));
    } else {
        r = ParseMonitorSetup(lines);
        for (const MonitorSetupMessage &m : MonitorSetupMessages(r)) {
            if (m.lineError)
                ShowMessage(PromptKind::Confirmation, m.text, PromptButtons(Ok) | Cancel);
            else
                ShowMessage(PromptKind::Error, m.text);
        }
    }
    // The result is handed back even when it is invalid, so the caller can inspect the fault.
    if (read)
        *read = r;
    return r.valid();
}

QString MonitorSetupFileName(const QString &chosen, bool *extensionWarning)
{
    const QFileInfo info(chosen);
    const QString suffix = info.suffix();
    // The warning is raised only for a different extension typed in: "setup.txt" warns, while
    // "setup" and "setup.qzm" do not.
    if (extensionWarning)
        *extensionWarning = !suffix.isEmpty() && suffix.compare(QLatin1String("QZM"), Qt::CaseInsensitive) != 0;
    QString base = chosen;
    // The suffix and its dot are dropped, so both "setup.txt" and "setup.qzm" become "setup.QZM".
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    return base + QStringLiteral(".QZM");
}

QString ProposedMonitorSetupName(const QString &currentFileName, const QString &projectName)
{
    if (!currentFileName.isEmpty())
        return currentFileName;
    // The project name is proposed as is; SaveMonitorSetup fixes its extension after the dialog.
    if (!projectName.isEmpty())
        return projectName;
    return QStringLiteral("QZPROJECT.QZM");
}

QString SaveMonitorSetup(const MonitorSetupContent &content, const QString &proposedName)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Save QZ Monitor Files");
    request.filter = QString::fromLatin1(kMonitorSetupFilter);
    request.initialName = proposedName;
    const FileChoice choice = fileChooser().chooseSave(request);
    if (!choice.accepted || choice.fileName.isEmpty())
        return QString();
    bool warn = false;
    const QString name = MonitorSetupFileName(choice.fileName, &warn);
    // The warning only informs; the save goes on under the corrected name.
    if (warn)
        ShowMessage(PromptKind::Warning, QString::fromLatin1(kMonitorExtensionWarning));
    // The replace question concerns the corrected name, not the typed one, and any answer but Yes
    // writes nothing.
    if (QFileInfo::exists(name)
        && AskBeforeOverwrite(PromptKind::Warning,
                              name + QStringLiteral(" already exists!") + QLatin1Char('\r')
                                  + QStringLiteral("Do you want to replace it?"),
                              PromptButtons(Yes) | No, name)
               != Yes)
        return QString();
    return WriteMonitorSetupFile(name, content) ? name : QString();
}

bool OpenMonitorSetup(MonitorSetupRead &read)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Open File");
    request.filter = QString::fromLatin1(kMonitorSetupFilter);
    request.initialName = QStringLiteral("*.QZM");
    const FileChoice choice = fileChooser().chooseOpen(request);
    // A cancelled dialog, an empty name and a file that fails the checks all return false.
    if (!choice.accepted || choice.fileName.isEmpty())
        return false;
    return ReadMonitorSetupFile(choice.fileName, &read);
}
