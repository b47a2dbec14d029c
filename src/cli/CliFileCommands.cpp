// The commands without a drive: the definitions of a model, the check of a
// parameter file and its report.

#include "CliFormat.h"
#include "CliSession.h"

#include "app/commands/FileCommands.h"
#include "app/commands/TransferCommands.h"
#include "base/AppState.h"
#include "overview/Overview.h"
#include "params/DriveModels.h"
#include "params/ParameterDatabase.h"
#include "report/OverviewReport.h"
#include "report/ReportExport.h"
#include "transfer/CommonSections.h"
#include "transfer/DriveSelection.h"
#include "transfer/ParameterFile.h"
#include "transfer/ParameterFileAudit.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

namespace {

// Runs the three commands that need no drive: params prints a model's parameter and signal
// definitions, check reads a parameter file with the program's own reader and collects every
// message with the line it concerns, and report writes an overview report of a file. For params,
// ActivateFile first makes the model and flash entry current in appState; definitionRows then
// reads the tables and flags as that selection leaves them. For check, FileLineLocator scans the
// raw lines once up front. Its stage and cursor are then moved in step with the reader's header,
// activation and value passes, so each prompt text can be mapped back to a file line. kModeNames
// is indexed like a record's modeEnabled.
const char *const kModeNames[kControlModeCount] = {"VF", "PG", "FL", "FLPG"};

// Flags shared by parameters and signals. "absent" is set when the record is not in the current
// flash entry. An index of -1 or past the bitset also counts as absent, so test() is only reached
// in range. "modes=" appears only when some mode is disabled. Example: a record enabled in VF and
// PG only gives "modes=VF+PG", and one enabled in none gives "modes=none".
QStringList commonFlags(const ParameterRecord &r)
{
    QStringList flags;
    const int flashIndex = appState().FlashIndex;
    if (flashIndex < 0 || flashIndex >= int(r.flashSet.size()) || !r.flashSet.test(std::size_t(flashIndex)))
        flags << QStringLiteral("absent");
    QStringList modes;
    for (int m = 0; m < kControlModeCount; ++m)
        if (r.modeEnabled[std::size_t(m)])
            modes << QString::fromLatin1(kModeNames[m]);
    if (modes.size() != kControlModeCount)
        flags << QStringLiteral("modes=") + (modes.isEmpty() ? QStringLiteral("none") : modes.join(QLatin1Char('+')));
    return flags;
}

// The value kind always comes first: editType 1 is "list", 2 is "unsigned", and any other number
// is "signed". The boolean flags follow in a fixed order, then the common ones, so CSV and JSON
// list flags in the same stable order.
QStringList parameterFlags(const ParameterRecord &r)
{
    QStringList flags;
    flags << (r.editType == 1   ? QStringLiteral("list")
              : r.editType == 2 ? QStringLiteral("unsigned")
                                : QStringLiteral("signed"));
    if (r.runEditable)
        flags << QStringLiteral("run");
    if (r.sizeDependent)
        flags << QStringLiteral("size");
    if (r.voltageDependent)
        flags << QStringLiteral("voltage");
    if (r.excluded)
        flags << QStringLiteral("hidden");
    if (r.accessLevel > 0)
        flags << QStringLiteral("advanced");
    return flags + commonFlags(r);
}

// Signals get no value-kind word; their editType is printed as the conversion kind, so editType 5
// gives "kind=5" ahead of the common flags.
QStringList signalFlags(const ParameterRecord &r)
{
    return QStringList{QStringLiteral("kind=%1").arg(r.editType)} + commonFlags(r);
}

// One output row of params, built from either table. record points into the parameter database, so
// a row is only usable while those tables stay as they are. page is empty for signals, which
// RunParams uses to leave out the JSON page key.
struct DefinitionRow
{
    QString kind;
    QString code;
    const ParameterRecord *record;
    QString page;
    float defaultValue;
    QStringList flags;
    float minimum; // a parameter's limits as the drive can hold them
    float maximum;
};

// Parameters come first, then signals, each in table order. Parameter limits come from GridMinimum
// and GridMaximum, while signals use the record's own minimum and maximum fields.
QList<DefinitionRow> definitionRows()
{
    QList<DefinitionRow> rows;
    const ParameterDatabase &db = parameterDatabase();
    for (const ParameterRecord &r : db.ParameterTable)
        rows << DefinitionRow{QStringLiteral("parameter"),
                              r.code,
                              &r,
                              QString::number(r.pageIndex),
                              r.defaultValue,
                              parameterFlags(r),
                              GridMinimum(r),
                              GridMaximum(r)};
    // The current control mode's slot picks which entry of a signal's values array is reported as
    // its default.
    const std::size_t slot = std::size_t(currentModeSlot());
    // A signal's "default" is the value its row gives; signals keep no other.
    for (const ParameterRecord &r : db.SignalTable)
        rows << DefinitionRow{QStringLiteral("signal"), SignalCode(r),  &r,        QString(),
                              r.values[slot],           signalFlags(r), r.minimum, r.maximum};
    return rows;
}

// Seven significant digits in the C locale. A float step of 0.01 widens to 0.0099999997… as a
// double, prints as "0.01000000" and loses its trailing zeros under 'g', giving "0.01". The
// decimal point is always ".".
QString stepText(float step)
{
    return QLocale::c().toString(double(step), 'g', 7);
}

// Where in the file the reader's messages point. The reader names a line
// only for malformed parameter lines; the others are found again here.
class FileLineLocator
{
public:
    // Which reader pass is running. lineFor reads the same message text differently per stage; for
    // example, a "Parameter F007 …" message is only located during Values.
    enum class Stage { Header, Activation, Values };

    explicit FileLineLocator(const QStringList &lines);
    // Resetting the cursor makes each pass search parameter lines from the start of the file
    // again, because each reader pass reads the file from its top.
    void beginStage(Stage stage)
    {
        m_stage = stage;
        m_cursor = 0;
    }
    // 0 when the message is about the whole file.
    int lineFor(const QString &text);
    // Counts every parameter-looking line, including malformed ones with an empty code and repeats
    // of the same code.
    int parameterLineCount() const { return int(m_parameters.size()); }
    QStringList codes() const;
    int lastLineOf(const QString &code) const;

private:
    // One line of the parameters section starting with C or F, with the line number SectionReader
    // gave it.
    struct ParameterLine
    {
        int line;
        QString code; // "F007"; empty when the line is malformed there
    };
    // Kept in file order because the constructor appends as it reads; the forward search in
    // lineFor and the last-match rule of lastLineOf depend on that order.
    QList<ParameterLine> m_parameters;
    // First header line of the parameters section; messages about missing firmware or drive type
    // point here.
    int m_parametersSection = 0;
    // Each line the common parser takes for the drive type overwrites this, so it holds the last
    // accepted one; m_flashLine works the same way for the flash number.
    int m_driveTypeLine = 0;
    int m_flashLine = 0;
    // First line whose drive type, firmware or control mode the common parser rejected. A value of
    // 0 means there was none, and lineFor then reports the message as one about the whole file.
    int m_driveTypeError = 0;
    int m_firmwareError = 0;
    int m_controlModeError = 0;
    Stage m_stage = Stage::Header;
    // Last line lineFor returned; parameter messages are matched forward from it.
    int m_cursor = 0;
};

// Walks the file once with the same SectionReader and common-section parser the reader uses,
// noting where each kind of line lies. Parsed values land in a scratch CommonSections and are
// discarded.
FileLineLocator::FileLineLocator(const QStringList &lines)
{
    const QString parameters = QString::fromLatin1(kParametersSection);
    const QStringList known = ParameterFileSections();
    SectionReader reader(lines, known);
    CommonSections scratch;
    // 0 marks an unset slot, so only the first line reported for it is kept.
    auto first = [](int &slot, int line) {
        if (slot == 0)
            slot = line;
    };
    while (reader.next()) {
        const QString section = reader.sectionName();
        const int n = reader.lineNumber();
        if (reader.isSectionLine()) {
            if (section == parameters)
                first(m_parametersSection, n);
            continue;
        }
        // Blank lines and lines before any section header are skipped.
        if (reader.line().isEmpty() || section.isEmpty())
            continue;
        if (section == parameters) {
            const QString u = reader.upper();
            // Other lines of the parameters section are not tracked at all.
            if (u.at(0) != QLatin1Char('C') && u.at(0) != QLatin1Char('F'))
                continue;
            // A code is a letter and three digits. "F007=…" records "F007", while "F07=…" or
            // "FX12=…" is recorded with an empty code, so it still counts as a parameter line.
            bool digits = u.size() >= 4;
            for (int i = 1; digits && i <= 3; ++i)
                digits = u.at(i).isDigit();
            m_parameters << ParameterLine{n, digits ? u.left(4) : QString()};
            continue;
        }
        // Lines of the other sections go through the reader's common-line parser, so the same
        // lines count as taken or faulty here as in the real read.
        switch (ReadCommonSectionLine(section, reader.line(), scratch)) {
        case CommonLineResult::Taken:
            if (section == QLatin1String(Section::DriveType))
                m_driveTypeLine = n;
            else if (section == QLatin1String(Section::FlashNo))
                m_flashLine = n;
            break;
        case CommonLineResult::NotCommon:
            break;
        case CommonLineResult::DriveTypeError:
            first(m_driveTypeError, n);
            break;
        case CommonLineResult::FirmwareError:
            first(m_firmwareError, n);
            break;
        case CommonLineResult::ControlModeError:
            first(m_controlModeError, n);
            break;
        }
    }
}

// Maps one reader message to a file line by its text. It tries, in order: an explicit line number,
// a parameter code during the value pass, the header and common-section messages, and then the
// activation fallback.
int FileLineLocator::lineFor(const QString &text)
{
    static const QRegularExpression errorLine(QStringLiteral("^Error in line : (\\d+)!$"));
    static const QRegularExpression parameter(QStringLiteral("^Parameter ([CF]\\d{3}) "));
    if (const auto m = errorLine.match(text); m.hasMatch()) {
        // An explicit line also moves the cursor, so the next parameter message is searched after
        // it.
        m_cursor = m.captured(1).toInt();
        return m_cursor;
    }
    if (const auto m = parameter.match(text); m.hasMatch() && m_stage == Stage::Values) {
        // Messages come in line order: the next line with that code.
        const QString code = m.captured(1);
        for (const ParameterLine &p : std::as_const(m_parameters))
            if (p.line > m_cursor && p.code == code) {
                m_cursor = p.line;
                return p.line;
            }
        // With no later line, a repeated message for the line the cursor rests on still points
        // there rather than to 0.
        for (const ParameterLine &p : std::as_const(m_parameters))
            if (p.line == m_cursor && p.code == code)
                return p.line;
        return 0;
    }
    // Missing firmware or drive type information is located at the parameters section header, or 0
    // when the file has none.
    if (text.startsWith(QLatin1String("Firmware Version Information must be set"))
        || text.startsWith(QLatin1String("Drive Type Information must be set")))
        return m_parametersSection;
    if (text.startsWith(QLatin1String("DRIVE TYPE line Error")))
        return m_driveTypeError;
    if (text.startsWith(QLatin1String("Firmware Version NO. line Error")))
        return m_firmwareError;
    if (text.startsWith(QLatin1String("CONTROL MODE line Error")))
        return m_controlModeError;
    // Any other activation message is placed on the drive type line if its text starts with "DRIVE
    // TYPE", and on the flash number line otherwise.
    if (m_stage == Stage::Activation)
        return text.startsWith(QLatin1String("DRIVE TYPE")) ? m_driveTypeLine : m_flashLine;
    return 0;
}

// Distinct non-empty codes in order of first appearance; malformed lines contribute nothing.
QStringList FileLineLocator::codes() const
{
    QStringList list;
    for (const ParameterLine &p : m_parameters)
        if (!p.code.isEmpty() && !list.contains(p.code))
            list << p.code;
    return list;
}

// The scan runs to the end, so a repeated code yields its last line, and an absent code yields 0.
int FileLineLocator::lastLineOf(const QString &code) const
{
    int line = 0;
    for (const ParameterLine &p : m_parameters)
        if (p.code == code)
            line = p.line;
    return line;
}

struct Problem
{
    int line;
    QString text;
};
} // namespace

// Makes the requested model, default class and flash number current through ActivateFile, then
// prints every definition. The output is either CSV rows or one JSON document grouped into
// parameters and signals. When activation fails, the exit status is Usage if the model or flash
// number is unknown, and File otherwise.
int RunParams(CliSession &s)
{
    const CliRequest &r = s.request();
    AppState &st = appState();
    // A defaultClass of 0 leaves the program option as it is; any positive value other than 50
    // selects the 60 Hz class.
    if (r.defaultClass > 0)
        st.DefaultClass50Hz = r.defaultClass == 50;
    // Flash number 0 needs no lookup. This result only chooses the exit status after a failed
    // activation.
    const bool known = (r.flashNumber == 0 || LastFlashPosition(r.flashNumber) >= 0) && LastModelPosition(r.model) >= 0;
    // The same activation as a file naming this model and flash number.
    if (!ActivateFile(r.flashNumber, r.model, ActivationRules::Open))
        return known ? CliExit::File : CliExit::Usage;

    const QList<DefinitionRow> rows = definitionRows();
    // Any format text other than "csv" falls through to JSON.
    if (r.format == QLatin1String("csv")) {
        s.print(QStringLiteral("kind,code,title,register,page,unit,step,minimum,maximum,default,list,flags"));
        for (const DefinitionRow &d : rows) {
            const ParameterRecord &p = *d.record;
            QStringList items;
            for (const ListItem &item : p.listItems)
                items << item.text;
            // The field order matches the header line. Minimum, maximum and default are formatted
            // with the step's decimals, the same text JSON then turns into numbers.
            const QStringList fields{d.kind,
                                     d.code,
                                     p.title,
                                     QString::number(p.serialAddress),
                                     d.page,
                                     p.unit,
                                     stepText(p.rangeStep),
                                     DefinitionNumber(d.minimum, p.rangeStep),
                                     DefinitionNumber(d.maximum, p.rangeStep),
                                     DefinitionNumber(d.defaultValue, p.rangeStep),
                                     items.join(QStringLiteral(" | ")),
                                     d.flags.join(QLatin1Char(' '))};
            // Each field is quoted only when needed, for example a title or list text containing a
            // comma.
            QStringList quoted;
            for (const QString &f : fields)
                quoted << CsvField(f);
            s.print(quoted.join(QLatin1Char(',')));
        }
        return CliExit::Success;
    }

    QJsonArray parameters;
    QJsonArray signalList;
    for (const DefinitionRow &d : rows) {
        const ParameterRecord &p = *d.record;
        QJsonObject o;
        o.insert(QStringLiteral("code"), d.code);
        o.insert(QStringLiteral("title"), p.title);
        o.insert(QStringLiteral("register"), int(p.serialAddress));
        // Signals have an empty page, so their objects carry no "page" key.
        if (!d.page.isEmpty())
            o.insert(QStringLiteral("page"), int(p.pageIndex));
        o.insert(QStringLiteral("unit"), p.unit);
        // JsonNumber turns the formatted text back into a number, so JSON holds 0.01 rather than
        // the float's extra digits. A text that does not parse stays a string.
        o.insert(QStringLiteral("step"), JsonNumber(stepText(p.rangeStep)));
        o.insert(QStringLiteral("minimum"), JsonNumber(DefinitionNumber(d.minimum, p.rangeStep)));
        o.insert(QStringLiteral("maximum"), JsonNumber(DefinitionNumber(d.maximum, p.rangeStep)));
        o.insert(QStringLiteral("default"), JsonNumber(DefinitionNumber(d.defaultValue, p.rangeStep)));
        QJsonArray items;
        for (const ListItem &item : p.listItems)
            items.append(
                QJsonObject{{QStringLiteral("code"), ListItemCode(item)}, {QStringLiteral("text"), item.text}});
        o.insert(QStringLiteral("list"), items);
        o.insert(QStringLiteral("flags"), QJsonArray::fromStringList(d.flags));
        (d.kind == QLatin1String("signal") ? signalList : parameters).append(o);
    }
    const ParameterDatabase &db = parameterDatabase();
    // The flash name is added only for an index inside the flash table.
    QJsonObject flash{{QStringLiteral("number"), int(st.FlashNumber)}, {QStringLiteral("index"), st.FlashIndex}};
    if (st.FlashIndex >= 0 && st.FlashIndex < db.FlashCount)
        flash.insert(QStringLiteral("name"), db.FlashTable[std::size_t(st.FlashIndex)].name);
    printJson(s,
              QJsonObject{{QStringLiteral("model"), QJsonObject{{QStringLiteral("code"), st.DriveTypeCode},
                                                                {QStringLiteral("text"), ModelCode(st.DriveTypeCode)},
                                                                {QStringLiteral("name"), ModelName(st.DriveTypeCode)}}},
                          {QStringLiteral("class"), st.DefaultClass50Hz ? 50 : 60},
                          {QStringLiteral("flash"), flash},
                          {QStringLiteral("parameters"), parameters},
                          {QStringLiteral("signals"), signalList}});
    return CliExit::Success;
}

// Replays the program's file opening (header read, activation, value read) with the prompter
// redirected into a problem list. It then adds list values that have no entry, sorts by line, and
// prints problems, audit warnings and, for a clean file, a summary. Returns File for any problem,
// or for any warning under --strict.
int RunCheck(CliSession &s)
{
    // Recorder files have their own check and never reach the parameter reader.
    if (IsRecorderFile(s.request().file))
        return RunCheckRecorderFile(s);
    const QString fileName = s.request().file;
    QStringList lines;
    ReadSectionFileLines(fileName, &lines); // an unreadable file is the reader's first message
    // Built before any pass, so every message can be placed against the raw lines.
    FileLineLocator locator(lines);
    QList<Problem> problems;
    QSet<QString> seen;
    // Every message of the reader is a fault of the file; the header pass
    // and the value pass repeat the malformed lines, which count once.
    s.prompter().onPrompt = [&](PromptKind, const QString &text) {
        // The key joins line and text. The same text at two different lines gives two problems,
        // while a repeat at the same line, as the header and value passes produce, is dropped.
        const int line = locator.lineFor(text);
        const QString key = QString::number(line) + QLatin1Char('\n') + text;
        if (seen.contains(key))
            return;
        seen.insert(key);
        problems << Problem{line, text};
    };

    // The steps of opening a file: header, activation of its model and
    // firmware, then the values.
    ParameterFileHeader header;
    locator.beginStage(FileLineLocator::Stage::Header);
    // Each later step runs only if the previous one succeeded, and the stage is switched just
    // before it so lineFor reads its messages correctly.
    bool ok = ReadParameterFile(fileName, false, &header);
    if (ok) {
        locator.beginStage(FileLineLocator::Stage::Activation);
        ok = ActivateFile(header.flashNumber, header.modelCode, ActivationRules::Reopen);
    }
    if (ok) {
        locator.beginStage(FileLineLocator::Stage::Values);
        ok = ReadParameterFile(fileName, true);
    }
    // The handler captures this function's locals by reference, so it is removed before they go
    // out of scope.
    s.prompter().onPrompt = nullptr;
    if (ok) {
        // A list value with no entry would stop the program's next save.
        for (const QString &code : locator.codes())
            for (const ParameterRecord &r : parameterDatabase().ParameterTable) {
                // A code such as "F007" matches a list parameter whose group letter is 'F' and
                // whose number is 7; each file code is checked against the whole table.
                if (r.editType != 1 || r.groupLetter != code.at(0).toLatin1() || r.number != code.mid(1).toInt())
                    continue;
                // The value is the drive value the value pass left in the record, and the problem
                // points at the last line carrying the code.
                if (ListEntryText(r, r.driveValue).isEmpty())
                    problems << Problem{locator.lastLineOf(code),
                                        QStringLiteral("Parameter %1 value %2 is not in its list!")
                                            .arg(code, ScaledValueText(double(r.driveValue), 1))};
            }
    }
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem &a, const Problem &b) { return a.line < b.line; });
    // What the reader passes over without a word, for a file it could read.
    const QList<FileWarning> warnings = ok ? AuditParameterFile(lines) : QList<FileWarning>();
    // A carriage return inside a message would break the one-line FILE:LINE output, so it becomes
    // a space.
    auto oneLine = [](const QString &text) {
        return QString(text).replace(QLatin1Char('\r'), QLatin1Char(' ')).trimmed();
    };
    auto located = [&](int line, const QString &text) {
        return line > 0 ? QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(text)
                        : QStringLiteral("%1: %2").arg(fileName, text);
    };

    if (s.request().json) {
        auto entry = [&](int line, const QString &text) {
            return QJsonObject{{QStringLiteral("line"), line > 0 ? QJsonValue(line) : QJsonValue()},
                               {QStringLiteral("message"), QString(text).replace(QLatin1Char('\r'), QLatin1Char(' '))}};
        };
        QJsonArray list;
        for (const Problem &p : std::as_const(problems))
            list.append(entry(p.line, p.text));
        QJsonArray warningList;
        for (const FileWarning &w : warnings)
            warningList.append(entry(w.line, w.text));
        // "valid" looks only at problems, even under --strict, where warnings affect just the exit
        // status. The header fields are whatever the header read left, including after a failure.
        printJson(s, QJsonObject{{QStringLiteral("file"), fileName},
                                 {QStringLiteral("valid"), problems.isEmpty()},
                                 {QStringLiteral("modelCode"), header.modelCode},
                                 {QStringLiteral("model"), ModelCode(header.modelCode)},
                                 {QStringLiteral("firmware"), header.flashNumber},
                                 {QStringLiteral("controlMode"), header.controlMode},
                                 {QStringLiteral("parameterLines"), locator.parameterLineCount()},
                                 {QStringLiteral("problems"), list},
                                 {QStringLiteral("warnings"), warningList}});
    } else {
        for (const Problem &p : std::as_const(problems))
            s.print(located(p.line, oneLine(p.text)));
        for (const FileWarning &w : warnings)
            s.print(located(w.line, QStringLiteral("warning: ") + w.text));
        // The summary line appears only for a file with no problems, even when warnings were
        // printed.
        if (problems.isEmpty())
            s.print(QStringLiteral("%1: OK, model %2 (%3), flash number %4, %5 parameter lines")
                        .arg(fileName, ModelCode(header.modelCode), ModelName(header.modelCode))
                        .arg(header.flashNumber)
                        .arg(locator.parameterLineCount()));
    }
    // Warnings fail the check only with --strict.
    if (!problems.isEmpty() || (s.request().strict && !warnings.isEmpty()))
        return CliExit::File;
    return CliExit::Success;
}

// Opens the file in the same three steps as check, but with the normal prompts. It then calls
// AdoptDriveValues, builds the overview rows for the requested kind, writes the report, and prints
// each file name written.
int RunReport(CliSession &s)
{
    const CliRequest &r = s.request();
    // Painting text needs the GUI application (qzctl makes one, offscreen).
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        s.message(QStringLiteral("report: no GUI application to paint with"));
        return CliExit::Usage;
    }
    // Opened as the program opens it; the reader's messages go to standard error.
    ParameterFileHeader header;
    if (!ReadParameterFile(r.file, false, &header)
        || !ActivateFile(header.flashNumber, header.modelCode, ActivationRules::Reopen)
        || !ReadParameterFile(r.file, true))
        return CliExit::File;
    AdoptDriveValues();

    OverviewArguments args;
    args.controlMode = appState().ControlMode;
    args.driveModelCode = appState().DriveTypeCode;
    args.searchText = r.searchText;
    // An unrecognised kind text falls back to ProgramMemory.
    args.kind = r.reportKind == QLatin1String("modified")      ? OverviewContent::Modified
                : r.reportKind == QLatin1String("search")      ? OverviewContent::Search
                : r.reportKind == QLatin1String("drive")       ? OverviewContent::DriveMemory
                : r.reportKind == QLatin1String("differences") ? OverviewContent::Differences
                                                               : OverviewContent::ProgramMemory;
    // Only these two kinds need the drive. A nonzero status from goOnline is returned directly as
    // the exit status.
    if (args.kind == OverviewContent::DriveMemory || args.kind == OverviewContent::Differences) {
        // The file is program memory; the drive's whole read is drive memory,
        // with the same identity checks as the program's comparison.
        if (const int status = s.goOnline())
            return status;
        s.prompter().clearOutcome();
        if (!CompareDriveWithMemory(s.hooks()))
            return s.driveFailureStatus();
        args.secondModelCode = appState().DriveTypeRead;
        // A negative firmware read is clamped to 0.
        args.secondFlashNumber = std::max(appState().DriveFirmwareRead, 0);
    }
    const OverviewResult rows = BuildOverview(args);
    // An empty result is a success with nothing written; the notice, when present, goes to the
    // message stream.
    if (rows.nothingShown) {
        if (!rows.notice.isEmpty())
            s.message(rows.notice);
        return CliExit::Success;
    }
    const ReportDocument doc = OverviewReportDocument(rows, OverviewCallFor(args.kind).reportKind);
    // The optional is dereferenced directly, so r.format must already name a known format here.
    const ReportFormat format = *ReportFormatFromName(r.format);
    if (!WriteReportFile(doc, format, r.outputFile)) {
        s.message(QStringLiteral("%1: FILE ERROR!").arg(r.outputFile));
        return CliExit::File;
    }
    int pages = 1;
    // Image formats need a layout pass to learn the page count; every other format counts as a
    // single file.
    if (ReportFormatIsImage(format)) {
        ReportRenderer renderer(doc);
        pages = renderer.layoutForImages(kReportImageDpi);
    }
    // Prints one file name per page written.
    for (const QString &name : ReportPageFileNames(r.outputFile, pages))
        s.print(name);
    return CliExit::Success;
}
