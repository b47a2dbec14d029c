// The commands that talk to drives. Each is a thin sequence of the core's own
// commands, so the checks, questions and log lines are the windows'.

#include "CliFormat.h"
#include "CliSession.h"

#include "app/commands/FileCommands.h"
#include "app/commands/TransferCommands.h"
#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/ProgramOptions.h"
#include "base/Wait.h"
#include "comm/DriveAccess.h"
#include "comm/NetworkScan.h"
#include "params/DriveModels.h"
#include "params/ParameterDatabase.h"
#include "transfer/DriveSelection.h"
#include "transfer/ParameterFile.h"
#include "transfer/ParameterTransfer.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMap>

#include <optional>

namespace {

// One drive that answered the scan. The model code comes from the model name the scan reported.
struct FoundDrive
{
    int address;
    int modelCode;
    int firmware;
    quint16 status;
};

// The network scan with progress on the terminal; found drives in address order.
QList<FoundDrive> scanDrives(CliSession &s, int maximum, const std::function<void(const FoundDrive &)> &onFound)
{
    QList<FoundDrive> found;
    ScanObserver o;
    // Called for each address as it is probed, and keeps one progress line up to date.
    o.probing = [&](int address) {
        s.progress().show(QStringLiteral("Scanning address %1 of %2").arg(address).arg(maximum));
    };
    o.found = [&](int address, const NetworkNode &node) {
        const FoundDrive d{address, ModelCodeFromScanName(node.ModelName), node.FirmwareNumber, node.StatusWord};
        found << d;
        if (onFound)
            onFound(d);
    };
    // A stop already requested for the session is handed to the scan's cancel state before the
    // scan starts.
    networkState().ScanCancel = s.stopRequested();
    ScanNetwork(maximum, o);
    // The progress line is cleared so the output that follows starts on a clean line.
    s.progress().clear();
    return found;
}

int scanMaximum(const CliSession &s)
{
    // A request maximum of 0 or less means none was given, and the program option's node count is
    // used.
    return s.request().maxAddress > 0 ? s.request().maxAddress : programOptions().ScanNodeCount;
}

QString addressText()
{
    return QString::number(appState().NodeAddress);
}

// The more serious of two exit statuses.
int worse(int a, int b)
{
    // Ordered Success < Usage < File < Communication < any other status, such as Interrupted or
    // Differences. worse(File, Communication) gives Communication, and on equal rank the first
    // argument is kept.
    auto rank = [](int status) {
        switch (status) {
        case CliExit::Success:
            return 0;
        case CliExit::Usage:
            return 1;
        case CliExit::File:
            return 2;
        case CliExit::Communication:
            return 3;
        default:
            return 4;
        }
    };
    return rank(b) > rank(a) ? b : a;
}
} // namespace

// Reads the connected drive's identity. When the firmware or type read differs from the loaded
// flash number or drive type, that model is adopted. It returns false when the identification
// fails, and otherwise returns the adoption's result.
bool IdentifyAndAdoptDrive()
{
    AppState &st = appState();
    if (!scandriveprocedure(ScanMode::Command))
        return false;
    if (st.DriveFirmwareRead != int(st.FlashNumber) || st.DriveTypeRead != st.DriveTypeCode)
        return AdoptDriveModel(true);
    return true;
}

int RunScan(CliSession &s)
{
    // goOnline returns 0 on success. Any other value is the exit status, passed straight out.
    if (const int status = s.goOnline())
        return status;
    const int maximum = scanMaximum(s);
    const bool json = s.request().json;
    // Text output prints each drive as soon as it answers. JSON is collected and printed once at
    // the end, so it forms one document.
    const QList<FoundDrive> found = scanDrives(s, maximum, [&](const FoundDrive &d) {
        if (!json)
            s.print(DriveLine(d.address, d.modelCode, d.firmware));
    });
    // A stop gives Interrupted before any JSON or "no drive" message. Text lines already printed
    // stay printed.
    if (s.stopRequested())
        return CliExit::Interrupted;
    if (json) {
        QJsonArray drives;
        for (const FoundDrive &d : found) {
            QJsonObject o = DriveJson(d.address, d.modelCode, d.firmware);
            o.insert(QStringLiteral("status"), d.status);
            drives.append(o);
        }
        printJson(s, QJsonObject{{QStringLiteral("drives"), drives}});
    }
    // With JSON, an empty "drives" array has already been printed before this failure.
    if (found.isEmpty()) {
        s.message(QStringLiteral("qzctl: no drive answered at addresses 1 to %1").arg(maximum));
        return CliExit::Communication;
    }
    return CliExit::Success;
}

int RunIdentify(CliSession &s)
{
    if (const int status = s.goOnline())
        return status;
    // These stay negative unless the drive answered with its identity.
    int firmware = -1;
    int model = -1;
    ReadDriveIdentity(firmware, model);
    if (firmware < 0 || model < 0) {
        // A stop while reading is reported as Interrupted, not as a communication failure.
        if (s.stopRequested())
            return CliExit::Interrupted;
        // The reason for the failure is appended only when one was recorded.
        const QString why = LastQuietFailure();
        s.message(QStringLiteral("qzctl: no identification from the drive at address ") + addressText()
                  + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        return CliExit::Communication;
    }
    const int address = appState().NodeAddress;
    if (s.request().json)
        printJson(s, DriveJson(address, model, firmware));
    else
        s.print(DriveLine(address, model, firmware));
    return CliExit::Success;
}

int RunRead(CliSession &s)
{
    const QString fileName = s.request().outputFile;
    // Asked before the transfer, so a refusal costs no drive traffic.
    if (QFileInfo::exists(fileName)
        && prompter().ask(PromptKind::Warning,
                          fileName + QStringLiteral(" already exists!") + QLatin1Char('\r')
                              + QStringLiteral("Do you want to replace it?"),
                          Yes | No)
               != Yes)
        return CliExit::Usage;
    if (const int status = s.goOnline())
        return status;
    // Clears any earlier answers so they do not carry into this command's failure status.
    s.prompter().clearOutcome();
    if (!ReadAllParametersCommand(s.hooks()))
        return s.driveFailureStatus();
    // The file is written only after a complete read. A write failure is reported as File, even
    // though the drive was read.
    if (!WriteParameterFile(fileName))
        return CliExit::File;
    const AppState &st = appState();
    s.message(QStringLiteral("Read the drive at address %1 (%2, flash number %3) into %4")
                  .arg(addressText(), ModelCode(st.DriveTypeCode))
                  .arg(st.FlashNumber)
                  .arg(fileName));
    return CliExit::Success;
}

int RunWrite(CliSession &s)
{
    const QString fileName = s.request().file;
    // The file first: nothing is sent for a file the program cannot load.
    FileCommandHooks fileHooks;
    fileHooks.drive = s.hooks();
    // The file is opened with the session's drive hooks inside the file hooks.
    if (!OpenParameterFileByName(fileName, fileHooks))
        return CliExit::File;
    if (const int status = s.goOnline())
        return status;
    s.prompter().clearOutcome();
    if (!WriteAllParametersCommand(s.hooks())) {
        // A drive left half-written must not go unnoticed in a script.
        if (const QString &report = transferState().stopReport; !report.isEmpty())
            s.message(QStringLiteral("qzctl: ") + report);
        return s.driveFailureStatus();
    }
    s.message(QStringLiteral("Wrote %1 to the drive at address %2").arg(fileName, addressText()));
    return CliExit::Success;
}

int RunCompare(CliSession &s)
{
    const QString fileName = s.request().file;
    // Loaded as "Compare drive settings to file" loads it: the flash entry
    // by number, the values into program memory.
    ParameterFileHeader header;
    // The steps run in this order: the header alone, then activation of the file's flash entry and
    // model under the Compare rules, then the values read with that table. A failure at any step
    // gives File.
    if (!ReadParameterFile(fileName, false, &header)
        || !ActivateFile(header.flashNumber, header.modelCode, ActivationRules::Compare)
        || !ReadParameterFile(fileName, true))
        return CliExit::File;
    // The file's values were read into drive memory and are moved into program memory here, which
    // is the side the comparison reads.
    AdoptDriveValues();
    AppendEventLog(QStringLiteral("Open File: ") + fileName);

    if (const int status = s.goOnline())
        return status;
    s.prompter().clearOutcome();
    if (!CompareDriveWithMemory(s.hooks()))
        return s.driveFailureStatus();

    // The current mode slot picks which column of each parameter's values is compared.
    const int slot = currentModeSlot();
    QJsonArray rows;
    int count = 0;
    for (const ParameterRecord &r : parameterDatabase().ParameterTable) {
        // Each record holds one value per mode slot, indexed here by the current slot.
        const float program = r.values[std::size_t(slot)];
        // Exact, as the comparison overview compares.
        if (!OverviewShown(r) || r.driveValue == program)
            continue;
        ++count;
        const QString fileValue = OverviewValueText(r, program);
        const QString driveValue = OverviewValueText(r, r.driveValue);
        if (!s.request().json) {
            s.print(QStringList{r.code, r.title, fileValue, driveValue, OverviewUnit(r)}.join(QLatin1Char('\t')));
            continue;
        }
        QJsonObject o;
        o.insert(QStringLiteral("code"), r.code);
        o.insert(QStringLiteral("title"), r.title);
        // Values of editType 2 stay text; all others go through JsonNumber.
        o.insert(QStringLiteral("fileValue"), r.editType == 2 ? QJsonValue(fileValue) : JsonNumber(fileValue));
        o.insert(QStringLiteral("driveValue"), r.editType == 2 ? QJsonValue(driveValue) : JsonNumber(driveValue));
        o.insert(QStringLiteral("unit"), OverviewUnit(r));
        // List parameters (editType 1) also carry the text of each list entry.
        if (r.editType == 1) {
            o.insert(QStringLiteral("fileText"), ListEntryText(r, program));
            o.insert(QStringLiteral("driveText"), ListEntryText(r, r.driveValue));
        }
        rows.append(o);
    }
    // JSON is printed even when nothing differs, with an empty "differences" array.
    if (s.request().json)
        printJson(s, QJsonObject{{QStringLiteral("file"), fileName},
                                 {QStringLiteral("address"), int(appState().NodeAddress)},
                                 {QStringLiteral("differences"), rows}});
    if (count == 0) {
        s.message(QStringLiteral("There are no differences between the drive and the program settings."));
        return CliExit::Success;
    }
    s.message(QStringLiteral("%1 parameter(s) differ between the drive at address %2 and %3")
                  .arg(count)
                  .arg(addressText(), fileName));
    // Any difference gives the Differences status, so a script can tell a mismatch from a failure.
    return CliExit::Differences;
}

int RunBackupAll(CliSession &s)
{
    // mkpath also succeeds when the folder already exists, so a backup into an existing folder is
    // allowed.
    const QString folder = QDir::cleanPath(s.request().file);
    if (!QDir().mkpath(folder)) {
        s.message(QStringLiteral("qzctl: cannot create the folder ") + folder);
        return CliExit::File;
    }
    if (const int status = s.goOnline())
        return status;
    const int maximum = scanMaximum(s);
    const QList<FoundDrive> found = scanDrives(s, maximum, {});
    if (s.stopRequested())
        return CliExit::Interrupted;
    if (found.isEmpty()) {
        s.message(QStringLiteral("qzctl: no drive answered at addresses 1 to %1").arg(maximum));
        return CliExit::Communication;
    }

    AppState &st = appState();
    // The date is taken once, so every file of one run has the same date.
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    int result = CliExit::Success;
    for (const FoundDrive &d : found) {
        if (s.stopRequested())
            return CliExit::Interrupted;
        // Each drive in turn becomes the program's drive. After the loop, NodeAddress is left at
        // the last drive found.
        st.NodeAddress = quint16(d.address);
        s.prompter().clearOutcome();
        // The drive's model as identified by the backup itself.
        s.files().saveName = [&](const FileDialogRequest &) {
            return QDir(folder).filePath(NodeNumber(d.address) + QLatin1Char('-') + ModelCode(st.DriveTypeRead)
                                         + QLatin1Char('-') + date + QStringLiteral(".QZB"));
        };
        QString written;
        bool fileFailed = false;
        MainWindowHooks hooks = s.hooks();
        // Records the name written, and whether the write failed, so a failure can be classed as
        // File or as a drive failure.
        hooks.writeBackupFile = [&](const QString &fileName) {
            const bool ok = WriteParameterFile(fileName);
            if (ok)
                written = fileName;
            fileFailed = !ok;
            return ok;
        };
        // As after connecting to one drive: identify, take over its model,
        // then the backup.
        bool ok = scandriveprocedure(ScanMode::Command);
        if (ok) {
            Transfer_ScanData_to_Table();
            ok = BackupAfterConnect(hooks);
        }
        // Reset after each drive, because the lambda refers to this iteration's drive, and no
        // later save request may use it.
        s.files().saveName = nullptr;
        if (ok) {
            s.print(NodeNumber(d.address) + QLatin1Char('\t') + ModelCode(st.DriveTypeRead) + QLatin1Char('\t')
                    + written);
            continue;
        }
        // A failed drive does not end the run. The remaining drives are still backed up, and the
        // result is the most serious status seen.
        const int status = fileFailed ? int(CliExit::File) : s.driveFailureStatus();
        s.message(QStringLiteral("qzctl: no backup of the drive at address ") + NodeNumber(d.address));
        result = worse(result, status);
    }
    return result;
}

int RunMonitor(CliSession &s)
{
    const CliRequest &r = s.request();
    // Codes checked before going on line, found again after the drive's
    // model is adopted (a flash definition file may change the table).
    auto resolve = [&](QList<int> &rows) {
        rows.clear();
        const auto &table = parameterDatabase().SignalTable;
        for (const QString &code : r.signalCodes) {
            int row = -1;
            // A linear search by code; the first matching row wins.
            for (int i = 0; i < int(table.size()); ++i)
                if (SignalCode(table[std::size_t(i)]) == code) {
                    row = i;
                    break;
                }
            if (row < 0) {
                s.message(QStringLiteral("qzctl: no signal %1 (\"qzctl params\" lists them)").arg(code));
                return false;
            }
            if (!SignalMonitorable(table[std::size_t(row)])) {
                s.message(QStringLiteral("qzctl: signal %1 cannot be polled").arg(code));
                return false;
            }
            rows << row;
        }
        return true;
    };
    QList<int> rows;
    // Checked before going on line, so a misspelt code costs no drive traffic.
    if (!resolve(rows))
        return CliExit::Usage;
    if (const int status = s.goOnline())
        return status;
    s.prompter().clearOutcome();
    if (!IdentifyAndAdoptDrive())
        return s.driveFailureStatus();
    if (!resolve(rows))
        return CliExit::Usage;

    const auto &signalTable = parameterDatabase().SignalTable;
    const int address = appState().NodeAddress;
    // 60.0 is kept unless an editType 9 signal is monitored and the maximum output frequency reads
    // as a positive word. Then the word is divided by 100: 5000 gives 50.0. The register is read
    // once, for the first such signal only.
    double frequencyBase = 60.0;
    for (int row : rows)
        if (signalTable[std::size_t(row)].editType == 9) {
            quint16 word = 0;
            bool ignored = false;
            // A failure here ends the command before the CSV header is printed.
            if (!ReadDriveRegisterIgnorable(address, DriveRegister::MaximumOutputFrequency, word, ignored))
                return s.driveFailureStatus();
            if (!ignored && word > 0)
                frequencyBase = word / 100.0;
            break;
        }
    const double outputCurrentMax = double(parameterDatabase().constants.OutputCurrentMax);

    QStringList header{QStringLiteral("time")};
    for (int row : rows)
        header << CsvField(SignalCode(signalTable[std::size_t(row)]));
    s.print(header.join(QLatin1Char(',')));

    WaitEnvironment &clock = waitEnvironment();
    const qint64 start = clock.nowMs();
    // A count of 0 means rounds go on until a stop is requested.
    for (int round = 0; r.count == 0 || round < r.count; ++round) {
        if (s.stopRequested())
            break;
        // The first round uses the start time itself, so its time field is exactly 0.000.
        const qint64 roundStart = round == 0 ? start : clock.nowMs();
        // Seconds since the start in the C locale with three decimals, so 1500 ms gives "1.500" in
        // any locale.
        QStringList fields{QLocale::c().toString((roundStart - start) / 1000.0, 'f', 3)};
        // Terminal signals share one register: one read per round.
        QMap<quint16, std::optional<quint16>> words;
        for (int row : rows) {
            const ParameterRecord &signal = signalTable[std::size_t(row)];
            if (!words.contains(signal.serialAddress)) {
                quint16 word = 0;
                bool ignored = false;
                const bool ok = r.ignoreReadErrors
                                    ? ReadDriveRegisterIgnorable(address, signal.serialAddress, word, ignored)
                                    : ReadDriveRegister(address, signal.serialAddress, word);
                if (!ok)
                    return s.stopRequested() ? CliExit::Success : s.driveFailureStatus();
                // An ignored read is stored as no value, so its field prints empty while the other
                // columns still print.
                words.insert(signal.serialAddress, ignored ? std::nullopt : std::optional<quint16>(word));
            }
            const std::optional<quint16> word = words.value(signal.serialAddress);
            fields << (word ? SignalValueText(ConvertSignal(signal, *word, frequencyBase, outputCurrentMax))
                            : QString());
        }
        s.print(fields.join(QLatin1Char(',')));
        // The last round returns at once, without a final wait.
        if (r.count != 0 && round + 1 >= r.count)
            break;
        // Rounds are timed from the start and not from each round's end, so reading time does not
        // add up. With 1000 ms, round 2 waits until start + 3000. A round that overran gets no
        // wait, and the next round begins at once.
        const qint64 next = start + qint64(round + 1) * r.intervalMs;
        const qint64 wait = next - clock.nowMs();
        if (wait > 0)
            PauseMs(wait, s.stopFlag());
    }
    return CliExit::Success;
}

namespace {
bool isParameterFile(const QString &side)
{
    // Any name other than the two keywords is taken as a file name.
    return side != QLatin1String("drive") && side != QLatin1String("defaults");
}

// A value with its unit, or with its list text for a list.
QString diffValueText(const ParameterRecord &r, float value)
{
    const QString text = OverviewValueText(r, value);
    if (r.editType == 1)
        return (text + QLatin1Char(' ') + ListEntryText(r, value)).trimmed();
    return r.editType == 0 && !r.unit.isEmpty() ? text + QLatin1Char(' ') + r.unit : text;
}
} // namespace

int RunDiff(CliSession &s)
{
    const CliRequest &r = s.request();
    // The first file names the model, class and firmware both sides are read with.
    const QString modelFile = isParameterFile(r.file) ? r.file : r.file2;
    ParameterFileHeader header;
    if (!ReadParameterFile(modelFile, false, &header)
        || !ActivateFile(header.flashNumber, header.modelCode, ActivationRules::Compare))
        return CliExit::File;
    auto &table = parameterDatabase().ParameterTable;

    // One value per table row for each side, in table order, so index n refers to the same
    // parameter on both sides.
    std::array<std::vector<float>, 2> sides;
    const QStringList names{r.file, r.file2};
    for (int i = 0; i < 2; ++i) {
        const QString &side = names.at(i);
        if (side == QLatin1String("drive")) {
            // Program memory from the file side, so the comparison's checks see its model.
            if (const int status = s.goOnline())
                return status;
            s.prompter().clearOutcome();
            if (!CompareDriveWithMemory(s.hooks()))
                return s.driveFailureStatus();
            for (const ParameterRecord &rec : table)
                sides[i].push_back(rec.driveValue);
            continue;
        }
        if (side == QLatin1String("defaults")) {
            for (const ParameterRecord &rec : table)
                sides[i].push_back(rec.defaultValue);
            continue;
        }
        // The file reader fills drive memory; program memory takes it only on adoption.
        if (!ReadParameterFile(side, true))
            return CliExit::File;
        // Taken before the next side's file is read into the same fields.
        for (const ParameterRecord &rec : table)
            sides[i].push_back(rec.driveValue);
    }

    int count = 0;
    for (std::size_t n = 0; n < table.size(); ++n) {
        const ParameterRecord &rec = table[n];
        // Exact, as the comparison overview compares.
        if (!OverviewShown(rec) || sides[0][n] == sides[1][n])
            continue;
        ++count;
        s.print(QStringList{rec.code, rec.title, diffValueText(rec, sides[0][n]), diffValueText(rec, sides[1][n])}.join(
            QLatin1Char('\t')));
    }
    if (count == 0) {
        s.message(QStringLiteral("No differences between %1 and %2").arg(r.file, r.file2));
        return CliExit::Success;
    }
    s.message(QStringLiteral("%1 parameter(s) differ between %2 and %3").arg(count).arg(r.file, r.file2));
    // Differences as in compare, so a script can tell a mismatch from a failure.
    return CliExit::Differences;
}
