/*
 * Reads and writes parameter files in the shared section layout. ReadParameterFile walks the file
 * with SectionReader. Parameter lines go through ParseParameterLine and, when loading, through
 * loadValue into the driveValue of matching records. Lines of the shared sections go through
 * ReadCommonSectionLine into a CommonSections, which the finish step copies into projectInfo() and
 * the header on each exit after the file was read. WriteParameterFile emits the current mode's
 * program values through a SectionWriter; nothing counts as written until commit, and cancel
 * abandons the output.
 */
#include "ParameterFile.h"

#include "base/AppState.h"
#include "base/ProgramOptions.h"
#include "base/Prompter.h"
#include "comm/DriveAccess.h"
#include "params/DriveModels.h"
#include "params/ParameterDatabase.h"
#include "transfer/CommonSections.h"
#include "transfer/ParameterTransfer.h"
#include "transfer/ProjectInfo.h"

#include <QLocale>
#include <cmath>

namespace {
const QString kFileError = QStringLiteral("FILE ERROR!");

void beep()
{
    // Sounds only when a beep callback is installed.
    if (driveAccessViews().beep)
        driveAccessViews().beep();
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isCodeLetter(QChar c)
{
    return c == QLatin1Char('C') || c == QLatin1Char('F');
}

} // namespace

std::optional<ParameterLine> ParseParameterLine(const QString &line)
{
    // At least seven characters, as in "F007=1;"; this also guarantees that positions 1 to 3 exist
    // for the digit checks.
    if (line.size() <= 6 || !isCodeLetter(line.at(0)))
        return std::nullopt;
    for (int i = 1; i <= 3; ++i)
        if (!isDigit(line.at(i)))
            return std::nullopt;
    qsizetype separator = 0;
    // Code letters are scanned here as well, so "F0071=" or "F007C=" puts the separator at 5 and
    // is rejected. The separator therefore always sits at position 4.
    while (separator < line.size() && (isDigit(line.at(separator)) || isCodeLetter(line.at(separator))))
        ++separator;
    if (separator >= 5 || separator >= line.size())
        return std::nullopt;
    const QChar s = line.at(separator);
    if (s != QLatin1Char(',') && s != QLatin1Char(':') && s != QLatin1Char('='))
        return std::nullopt;
    qsizetype end = separator + 1;
    // For "F007=60.00;  Hz", the value scan stops at the ';' at position 10. The ';' must come
    // before position 20, which caps the value at 14 characters.
    while (end < line.size()
           && (isDigit(line.at(end)) || line.at(end) == QLatin1Char('-') || line.at(end) == QLatin1Char('.')))
        ++end;
    if (end >= line.size() || end >= 20 || line.at(end) != QLatin1Char(';'))
        return std::nullopt;
    bool ok = false;
    // The C locale keeps '.' as the decimal point whatever the system locale is. An empty value
    // ("F007=;") or text like "1-2" fails the conversion.
    const double value = QLocale::c().toDouble(line.mid(separator + 1, end - separator - 1), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    ParameterLine p;
    p.groupLetter = char(line.at(0).toLatin1());
    // The three digits become the number, so "007" gives 7.
    p.number = line.mid(1, 3).toInt();
    p.value = value;
    return p;
}

QString ParameterFileCode(char groupLetter, int number)
{
    // Zero-padded to three digits: ('F', 7) gives "F007". A number above 999 keeps all its digits.
    return QLatin1Char(groupLetter) + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

bool LooksLikeParameterLine(const QString &line)
{
    return line.size() >= 2 && isCodeLetter(line.at(0)) && isDigit(line.at(1));
}

namespace {

enum class Step { Go, Stop };

// The values of one line into every record with its code.
Step loadValue(const ParameterLine &p)
{
    const QString id = ParameterFileCode(p.groupLetter, p.number);
    bool matched = false;
    // Every record with this letter and number gets the value, not just the first.
    for (ParameterRecord &r : parameterDatabase().ParameterTable) {
        if (r.groupLetter != p.groupLetter || r.number != p.number)
            continue;
        matched = true;
        // The check is on the value as stored and sent: "200.004999" passes
        // as a double but becomes 200.005f, one step above a maximum of
        // 200.00; 0.3 is below a minimum of 0.34 on a grid of 0.1.
        const float value = float(p.value);
        if (WithinLimits(r, value)) {
            r.driveValue = value;
            continue;
        }
        // The message promises the minimum, so the minimum the drive can hold.
        r.driveValue = GridMinimum(r);
        if (prompter().ask(PromptKind::Warning,
                           QStringLiteral("Parameter ") + id
                               + QStringLiteral(" out of range!, value will be set to minimum value!"),
                           Ok | Cancel)
            != Ok)
            return Step::Stop;
    }
    // A code with no record asks once; Cancel stops the whole read.
    if (!matched
        && prompter().ask(PromptKind::Error, QStringLiteral("Parameter ") + id + QStringLiteral(" does not match!"),
                          Ok | Cancel)
               != Ok)
        return Step::Stop;
    return Step::Go;
}

void error(const QString &text)
{
    ShowMessage(PromptKind::Error, text);
}

void takeProjectSections(const CommonSections &c)
{
    ProjectInfo &info = projectInfo();
    info.ProjectName = c.projectName;
    info.UserName = c.userName;
    // Extra lines beyond kLineCount are dropped, and Info entries past the file's lines keep what
    // they held.
    for (int i = 0; i < c.info.size() && i < ProjectInfo::kLineCount; ++i)
        info.Info[std::size_t(i)] = c.info.at(i);
}

QString fixedDecimals(float value, float step)
{
    // The step is units per whole, so 1 gives 0 decimals, 10 gives 1, 100 gives 2, 1000 gives 3
    // and 10000 gives 4. Any other step gets 2. For example, 60 with step 100 is written as
    // "60.00".
    int decimals = 2;
    if (step == 1.0f)
        decimals = 0;
    else if (step == 10.0f)
        decimals = 1;
    else if (step == 100.0f)
        decimals = 2;
    else if (step == 1000.0f)
        decimals = 3;
    else if (step == 10000.0f)
        decimals = 4;
    return QLocale::c().toString(double(value), 'f', decimals);
}
} // namespace

QStringList ParameterFileSections()
{
    return {QString::fromLatin1(Section::FileInfo),  QString::fromLatin1(Section::DriveType),
            QString::fromLatin1(Section::FlashNo),   QString::fromLatin1(Section::ControlMode),
            QString::fromLatin1(kParametersSection), QString::fromLatin1(Section::ProjectName),
            QString::fromLatin1(Section::UserName),  QString::fromLatin1(Section::Info)};
}

bool ReadParameterFile(const QString &fileName, bool loadValues, ParameterFileHeader *header)
{
    ProjectInfo &info = projectInfo();
    // OpenedAfterLoad survives the clear; every other project field is reset.
    const bool openedAfterLoad = info.OpenedAfterLoad;
    info.clear();
    info.OpenedAfterLoad = openedAfterLoad;

    QStringList lines;
    // An unreadable file returns before finish, so projectInfo stays cleared and the header
    // untouched.
    if (!ReadSectionFileLines(fileName, &lines)) {
        ShowMessage(PromptKind::Warning, kFileError);
        return false;
    }

    const QString parameters = QString::fromLatin1(kParametersSection);
    const QStringList known = ParameterFileSections();
    CommonSections common;
    // Runs on each exit after the file is read. Project sections and header values read before a
    // failure are still handed over.
    auto finish = [&](bool result) {
        takeProjectSections(common);
        if (header) {
            header->modelCode = common.modelCode;
            header->flashNumber = common.flashNumber;
            header->controlMode = common.controlMode;
        }
        return result;
    };

    SectionReader reader(lines, known);
    while (reader.next()) {
        const QString section = reader.sectionName();
        if (reader.isSectionLine()) {
            // Both messages can appear one after the other when neither section came before the
            // parameter header.
            if (section == parameters && (!common.firmwareSeen || !common.driveTypeSeen)) {
                if (!common.firmwareSeen)
                    error(QStringLiteral("Firmware Version Information must be set before parameter section!, "
                                         "file transfer aborted!"));
                if (!common.driveTypeSeen)
                    error(QStringLiteral("Drive Type Information must be set before parameter section!, "
                                         "file transfer aborted!"));
                return finish(false);
            }
            continue;
        }
        // Skips empty lines and lines that come before any known section header.
        if (reader.line().isEmpty() || section.isEmpty())
            continue;

        if (section == parameters) {
            // Parsed in upper case, so "f007=1;" is accepted like "F007=1;". The shared sections
            // get the line as written.
            const QString line = reader.upper();
            // Only what begins like a code ("F0...") can be a broken parameter
            // line; anything else is a comment.
            if (!LooksLikeParameterLine(line))
                continue;
            const auto p = ParseParameterLine(line);
            // A broken line beeps and asks with its line number. Ok skips only that line and
            // reading goes on.
            if (!p) {
                beep();
                if (prompter().ask(PromptKind::Confirmation,
                                   QStringLiteral("Error in line : ") + QString::number(reader.lineNumber())
                                       + QLatin1Char('!'),
                                   Ok | Cancel)
                    != Ok)
                    return finish(false);
                continue;
            }
            // Without loadValues, lines are only checked for syntax; values are not applied and
            // loadValue asks nothing.
            if (loadValues && loadValue(*p) == Step::Stop)
                return finish(false);
            continue;
        }

        switch (ReadCommonSectionLine(section, reader.line(), common)) {
        case CommonLineResult::Taken:
        case CommonLineResult::NotCommon:
            break;
        case CommonLineResult::DriveTypeError:
            error(QStringLiteral("DRIVE TYPE line Error, file transfer aborted!"));
            return finish(false);
        case CommonLineResult::FirmwareError:
            error(QStringLiteral("Firmware Version NO. line Error, file transfer aborted!"));
            return finish(false);
        case CommonLineResult::ControlModeError:
            error(QStringLiteral("CONTROL MODE line Error, file transfer aborted!"));
            return finish(false);
        }
    }

    // Reached only when no parameter section header came, since the header check above already
    // aborts otherwise. Drive type is tested first, so a file lacking both shows only its message.
    if (!common.driveTypeSeen) {
        error(QStringLiteral("DRIVE TYPE INFORMATION MISSING!"));
        return finish(false);
    }
    if (!common.firmwareSeen) {
        error(QStringLiteral(" Firmware Version MISSING!"));
        return finish(false);
    }
    return finish(true);
}

bool WriteParameterFile(const QString &fileName)
{
    bool withProject = false;
    // The question comes before the file is opened. The project sections are written only if the
    // user says yes and ShowProjectInformation returns true.
    if (AskYesNo(QStringLiteral("Would you like to change or view the project information before saving this file?")))
        withProject = ShowProjectInformation(false);

    SectionWriter w(fileName);
    if (!w.open()) {
        ShowMessage(PromptKind::Warning, kFileError);
        return false;
    }
    const AppState &st = appState();
    w.fileInfo(option(Option::AdvancedParameters /* L15 */) ? QStringLiteral("MODE       : Advanced Parameter Set")
                                                            : QStringLiteral("MODE       : Basic Parameter Set"));
    w.section(QString::fromLatin1(Section::DriveType));
    w.line(ModelCode(st.DriveTypeCode));
    w.emptyLine();
    w.section(QString::fromLatin1(Section::FlashNo));
    w.line(QString::number(st.FlashNumber));
    w.emptyLine();
    w.section(QString::fromLatin1(kParametersSection));

    // The selected control mode's column in values and modeEnabled; rows count from 1, as
    // IsTransferable and the messages use them.
    const int slot = currentModeSlot();
    const auto &table = parameterDatabase().ParameterTable;
    for (int row = 1; row <= int(table.size()); ++row) {
        const ParameterRecord &r = table[std::size_t(row - 1)];
        if (!r.modeEnabled[std::size_t(slot)] || !IsTransferable(row))
            continue;
        const QString code = ParameterFileCode(r.groupLetter, r.number) + QLatin1Char('=');
        const float value = r.values[std::size_t(slot)];
        if (r.editType != 1) {
            // For example, F007 at 60 with step 100 gives "F007=60.00;", padded to 15 columns,
            // then the unit padded to 7, then the title.
            w.line(code + (fixedDecimals(value, r.rangeStep) + QLatin1Char(';')).leftJustified(15)
                   + r.unit.leftJustified(7) + r.title);
            continue;
        }
        // List parameters (editType 1) round the value to a whole code and look up its list item.
        const long whole = std::lround(double(value));
        const ListItem *entry = nullptr;
        for (const ListItem &item : r.listItems) {
            if (ListItemCode(item) != whole)
                continue;
            // An item with the code that is disabled in this mode beeps and warns, then the search
            // goes on through later items with the same code.
            if (item.modeEnabled[std::size_t(slot)]) {
                entry = &item;
                break;
            }
            beep();
            ShowMessage(PromptKind::Warning, QStringLiteral("PARAMETER SETTING DISABLED : ")
                                                 + QLatin1Char(r.groupLetter) + QLatin1Char(r.subGroup)
                                                 + QStringLiteral(" NO. ") + QString::number(row));
        }
        // No enabled item with the code abandons the whole output through cancel.
        if (!entry) {
            beep();
            ShowMessage(PromptKind::Warning, QStringLiteral("PARAMETER SETTING NOT FOUND LIST NO ")
                                                 + QString::number(row) + QStringLiteral(" OPERTATION ABORTED!"));
            // Half a file is no parameter set: the old file stays.
            w.cancel();
            return false;
        }
        // The title is padded to 30 columns, then " - " and at most 40 characters of the item text
        // follow.
        w.line(code + (QString::number(whole) + QLatin1Char(';')).leftJustified(15) + r.unit.leftJustified(7)
               + r.title.leftJustified(30) + QStringLiteral(" - ") + entry->text.left(40));
    }

    if (withProject) {
        const ProjectInfo &info = projectInfo();
        w.emptyLine();
        // The project headers are written as plain lines through line(), not through section().
        w.line(QString::fromLatin1(Section::ProjectName));
        w.line(info.ProjectName);
        w.line(QString::fromLatin1(Section::UserName));
        w.line(info.UserName);
        w.emptyLine();
        w.line(QString::fromLatin1(Section::Info));
        for (const QString &l : info.Info)
            w.line(l);
    }
    // Output counts as saved only when commit succeeds; otherwise this shows the file error and
    // returns false.
    if (!w.commit()) {
        ShowMessage(PromptKind::Warning, kFileError);
        return false;
    }
    return true;
}
