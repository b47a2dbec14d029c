/*
 * Runs the main window's file commands as free functions over the shared AppState, project
 * information and parameter tables, reaching the window only through FileCommandHooks. Loading a
 * parameter file reads its header, activates the flash entry and model it names through
 * ActivateFile, then reads the values. Saving writes program memory, clears Modified and records
 * the name in the event log and the file history. Busy stops the open, compare and save-as
 * commands before their dialogs.
 */
#include "FileCommands.h"

#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/FileChooser.h"
#include "base/FileHistory.h"
#include "base/ProgramOptions.h"
#include "base/Prompter.h"
#include "comm/NetworkScan.h"
#include "params/BuiltInTables.h"
#include "params/ModelActivation.h"
#include "params/ParameterDatabase.h"
#include "transfer/DriveSelection.h"
#include "transfer/ParameterFile.h"
#include "transfer/ProjectInfo.h"

#include <QFileInfo>

namespace {
// The filters use the "description|pattern|" form passed to the file chooser.
const QString kProgramFilter = QStringLiteral("QZ Program Files (*.QZT)|*.QZT|");
const QString kBackupFilter = QStringLiteral("QZ Recovery Backup Files (*.QZB)|*.QZB|");
const QString kExtension = QStringLiteral(".QZT");

void refresh(const FileCommandHooks &h)
{
    if (h.drive.refreshStatusPanels)
        h.drive.refreshStatusPanels();
}

void showOverview(const FileCommandHooks &h, OverviewContent kind)
{
    appState().OverviewKind = kind;
    if (h.drive.showOverview)
        h.drive.showOverview(kind);
}

void addToHistory(const FileCommandHooks &h, const QString &name)
{
    AddToFileHistory(name);
    if (h.refreshFileHistory)
        h.refreshFileHistory();
}

// The file's name from an open dialog; empty when cancelled.
QString chooseFile(const QString &title, const QString &filter)
{
    FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    const FileChoice choice = fileChooser().chooseOpen(request);
    // A rejected dialog gives an empty name even if a name was typed, and callers treat that as
    // cancel.
    return choice.accepted ? choice.fileName : QString();
}

// Every read clears the project information, so the window follows it.
bool readFile(const QString &name, bool loadValues, ParameterFileHeader *header = nullptr)
{
    const bool ok = ReadParameterFile(name, loadValues, header);
    RefreshProjectInfoControls();
    return ok;
}

void loaded(const FileCommandHooks &h, const QString &name)
{
    AdoptDriveValues();
    AppendEventLog(QStringLiteral("Open File: ") + name);
    if (h.setCaption)
        h.setCaption(FileCaption(name));
}

// The windows that follow opening a parameter file.
void afterOpen(const FileCommandHooks &h)
{
    // With L7 the project window opens only when the file carried info lines. While Busy the
    // window is skipped, though OpenedAfterLoad is still set. L13 shows the program-memory
    // overview independently.
    if (option(Option::OverviewAfterRead /* L7 */) && projectInfo().hasInfoLines()) {
        projectInfo().OpenedAfterLoad = true;
        if (!appState().Busy)
            ShowProjectInformation(true);
    }
    if (option(Option::OverviewAfterLoad /* L13 */))
        showOverview(h, OverviewContent::ProgramMemory);
}

// Header, activation and values of a parameter file. The current file name
// names the file only once program memory holds it: a Save after a failed
// load must not write defaults over the file the user tried to open.
bool loadParameterFile(const QString &name, ActivationRules rules, const FileCommandHooks &h)
{
    AppState &st = appState();
    ParameterFileHeader header;
    // The first pass reads only the header, to learn the flash number and model. The values are
    // read in a second pass, after ActivateFile has rebuilt the tables for them.
    if (!readFile(name, false, &header))
        return false;
    st.Modified = false;
    st.CurrentFileName.clear();
    refresh(h);
    if (!ActivateFile(header.flashNumber, header.modelCode, rules))
        return false;
    if (!readFile(name, true))
        return false;
    st.CurrentFileName = name;
    loaded(h, name);
    return true;
}

// Write all parameters, going on line first when needed.
void offerDownload(const FileCommandHooks &h, const QString &question)
{
    if (AskBeforeOverwrite(PromptKind::Confirmation, question, Yes | No, QString()) != Yes)
        return;
    // When offline, the communication setup hook gets a chance to connect, and the write goes
    // ahead only if AppState.Online is true afterwards.
    if (!appState().Online) {
        if (h.drive.openCommunicationSetupBeforeWrite)
            h.drive.openCommunicationSetupBeforeWrite();
        if (!appState().Online)
            return;
    }
    WriteAllParametersCommand(h.drive);
}

bool saveTo(const FileCommandHooks &h, const QString &name, const QString &logText)
{
    // A failed write leaves Modified, the current name and the event log untouched.
    if (!WriteParameterFile(name))
        return false;
    AppState &st = appState();
    st.Modified = false;
    st.CurrentFileName = name;
    refresh(h);
    AppendEventLog(logText + name);
    return true;
}
} // namespace

QString FileCaption(const QString &fileName)
{
    // "C:/work/pump.QZT" gives "QZ Link Software: pump.QZT".
    return QStringLiteral("QZ Link Software: ") + QFileInfo(fileName).fileName();
}

bool ActivateFile(int flashNumber, int modelCode, ActivationRules rules)
{
    AppState &st = appState();
    // Reopen with flash number 1 selects flash entry 1 and sets both software flags. Compare with
    // 1 looks the number up through LastFlashPosition and leaves both flags unchanged.
    const bool fileRules = rules != ActivationRules::Compare;
    const bool transparent = rules == ActivationRules::Reopen && flashNumber == 1;
    if (fileRules && flashNumber == 0) {
        st.StandardSoftware = true;
        st.TransparentSoftware = false;
    }
    if (transparent) {
        st.StandardSoftware = true;
        st.TransparentSoftware = true;
    }

    int flash = -1;
    if (fileRules && flashNumber == 0)
        flash = 0;
    else if (transparent)
        flash = 1;
    else
        flash = LastFlashPosition(flashNumber);
    // Any index outside 0..FlashCount-1, including -1 from a failed lookup, stops here. By then
    // only the software flags may have changed.
    if (flash < 0 || flash >= parameterDatabase().FlashCount) {
        ShowMessage(PromptKind::Warning, QStringLiteral("Firmware Version NOT SUPPORTED by PROGRAM!"));
        return false;
    }
    const int model = LastModelPosition(modelCode);
    if (model < 0) {
        ShowMessage(PromptKind::Warning, QStringLiteral("DRIVE TYPE NOT SUPPORTED by PROGRAM!"));
        return false;
    }
    // The new selection enters AppState only after both lookups succeed, and ActivateModel's
    // result becomes the caller's result.
    st.FlashNumber = quint16(flashNumber);
    st.FlashIndex = flash;
    st.DriveTypeIndex = model;
    st.DriveTypeCode = modelCode;
    RememberDriveSelection(model, flash);
    return ActivateModel();
}

bool OfferToSaveSettings(const FileCommandHooks &h)
{
    const AppState &st = appState();
    if (!st.Modified)
        return true;
    const PromptButton answer =
        prompter().ask(PromptKind::Confirmation, QString::fromLatin1(kSaveSettingsQuestion), Yes | No | Abort);
    if (answer == Abort)
        return false;
    // Keeps the unsaved settings when the save did not happen.
    return answer != Yes || (SaveAsCommand(h) && !st.Modified);
}

void NewCommand(const FileCommandHooks &h)
{
    AppState &st = appState();
    if (!OfferToSaveSettings(h))
        return;
    // Once the question is passed, Modified is cleared and the tables are reset even while Busy.
    // Busy skips only the windows and the clearing of the file name.
    st.Modified = false;
    ResetTables(false);
    projectInfo().clear();
    RefreshProjectInfoControls();
    if (st.Busy)
        return;
    // The drive selection window follows only when the project window returns true.
    if (ShowProjectInformation(false) && h.drive.showDriveSelection)
        h.drive.showDriveSelection();
    refresh(h);
    st.CurrentFileName.clear();
}

bool OpenCommand(const FileCommandHooks &h)
{
    if (appState().Busy)
        return false;
    const QString name = chooseFile(QStringLiteral("Open QZ File"), kProgramFilter);
    if (name.isEmpty())
        return false;
    const bool ok = loadParameterFile(name, ActivationRules::Open, h);
    // The panels are refreshed on failure too, so they show whatever the partial load left behind.
    refresh(h);
    if (!ok)
        return false;
    addToHistory(h, name);
    afterOpen(h);
    return true;
}

bool OpenBackupCommand(const FileCommandHooks &h)
{
    AppState &st = appState();
    if (st.Busy)
        return false;
    const QString name = chooseFile(QStringLiteral("Open QZ Backup File"), kBackupFilter);
    if (name.isEmpty())
        return false;
    ParameterFileHeader header;
    if (!readFile(name, false, &header))
        return false;
    // Unlike Open, Modified is left as it was and the backup never becomes the current file, so
    // Save falls through to Save as. The backup is also kept out of the file history.
    st.CurrentFileName.clear();
    refresh(h);
    if (!ActivateFile(header.flashNumber, header.modelCode, ActivationRules::Open))
        return false;
    const bool ok = readFile(name, true);
    if (ok)
        loaded(h, name);
    refresh(h);
    if (!ok)
        return false;
    // With L7 the overview is shown even without info lines; L13 is not consulted. While Busy with
    // info lines present, the command ends before the overview and the download offer.
    if (option(Option::OverviewAfterRead /* L7 */)) {
        if (projectInfo().hasInfoLines()) {
            projectInfo().OpenedAfterLoad = true;
            if (st.Busy)
                return true;
            ShowProjectInformation(true);
        }
        showOverview(h, OverviewContent::ProgramMemory);
    }
    offerDownload(h, QStringLiteral("Would you like to download the backup parameters to the drive?"));
    return true;
}

bool OpenParameterFileByName(const QString &fileName, const FileCommandHooks &h)
{
    if (appState().Busy)
        return false;
    if (!QFileInfo(fileName).isFile()) {
        // A missing file is reported as information; the history entry that named it is not
        // removed.
        ShowMessage(PromptKind::Information, QStringLiteral("The file you are trying to load does not exist!"));
        return false;
    }
    const bool ok = loadParameterFile(fileName, ActivationRules::Reopen, h);
    refresh(h);
    if (ok)
        afterOpen(h);
    return ok;
}

bool ReopenCommand(int item, const FileCommandHooks &h)
{
    const auto &history = appState().FileHistory;
    // Items outside 0..3 are ignored silently. An empty slot fails the isFile check and reports
    // that the file does not exist.
    if (item < 0 || item >= int(history.size()))
        return false;
    const QString name = history[std::size_t(item)];
    if (!QFileInfo(name).isFile()) {
        ShowMessage(PromptKind::Error, QStringLiteral("File does not exist!"));
        return false;
    }
    return OpenParameterFileByName(name, h);
}

bool CompareToFileCommand(const FileCommandHooks &h)
{
    AppState &st = appState();
    if (st.Busy)
        return false;
    const QString name = chooseFile(QStringLiteral("Open QZ File"), kProgramFilter);
    if (name.isEmpty()) {
        refresh(h);
        return false;
    }
    ParameterFileHeader header;
    if (!readFile(name, false, &header))
        return false;
    // The file's values fill program memory before the drive is contacted, so the comparison is
    // between the drive and this file. The name is not kept as the current file, so a later Save
    // asks for a name.
    st.CurrentFileName.clear();
    if (!ActivateFile(header.flashNumber, header.modelCode, ActivationRules::Compare))
        return false;
    const bool ok = readFile(name, true);
    if (ok)
        loaded(h, name);
    refresh(h);
    if (!ok)
        return false;
    addToHistory(h, name);
    // The file stays loaded and in the history even when the command then stops for Busy, offline
    // or no network node.
    if (st.Busy)
        return false;
    if (!st.Online) {
        ShowMessage(PromptKind::Information,
                    QStringLiteral("You are currently OFFLINE, please go ONLINE to compare drive parameters."));
        return false;
    }
    if (st.ConnectionKind != Connection::Single && !EnsureNetworkNode(h.drive.scanNetwork, h.drive.pickNode))
        return false;
    return CompareDriveWithMemory(h.drive);
}

bool SaveAsCommand(const FileCommandHooks &h)
{
    const AppState &st = appState();
    if (st.Busy)
        return false;
    FileDialogRequest request;
    request.title = QStringLiteral("Save QZ File");
    request.filter = kProgramFilter;
    if (!st.CurrentFileName.isEmpty())
        request.initialName = st.CurrentFileName;
    else if (!projectInfo().ProjectName.isEmpty())
        request.initialName = projectInfo().ProjectName;
    else
        request.initialName = QStringLiteral("QZPROJECT.QZT");
    const FileChoice choice = fileChooser().chooseSave(request);

    QString historyName = choice.fileName;
    bool saved = false;
    if (choice.accepted && !choice.fileName.isEmpty()) {
        QString name = choice.fileName;
        // "pump.txt" has suffix "txt", so the warning is shown, four characters are chopped and
        // the result is "pump.QZT". "pump" becomes "pump.QZT" with no warning.
        const QString suffix = QFileInfo(name).suffix();
        if (!suffix.isEmpty()) {
            if (QLatin1Char('.') + suffix != kExtension)
                ShowMessage(PromptKind::Warning,
                            QStringLiteral("The Extension specified does not match the program's file extension, "
                                           "the program will automatically update the specified extension to the "
                                           "correct extension."));
            name.chop(suffix.size() + 1);
        }
        name += kExtension;
        // The overwrite question is asked only for an existing target, and No leaves saved false.
        if (!QFileInfo::exists(name)
            || AskBeforeOverwrite(PromptKind::Warning,
                                  name + QStringLiteral(" already exists!") + QLatin1Char('\r')
                                      + QStringLiteral("Do you want to replace it?"),
                                  Yes | No, QString())
                   == Yes)
            saved = saveTo(h, name, QStringLiteral("Save File: "));
        // The history names the file that was written, not what was typed.
        if (saved)
            historyName = name;
    }
    addToHistory(h, historyName);
    return saved;
}

bool SaveCommand(const FileCommandHooks &h)
{
    const QString name = appState().CurrentFileName;
    // A current name whose file has disappeared also falls back to Save as rather than recreating
    // the file.
    if (name.isEmpty() || !QFileInfo(name).isFile())
        return SaveAsCommand(h);
    return saveTo(h, name, QStringLiteral("File Saved: "));
}

void RestoreDefaultsCommand(const FileCommandHooks &h)
{
    if (!AskYesNo(QStringLiteral("Restore program parameters to factory default values, are you sure?")))
        return;
    AppendEventLog(QStringLiteral("Parameters restored to factory default values"));
    appState().Modified = false;
    // Unlike New, no save question is asked: Modified is cleared and the tables reset right after
    // Yes. The download offer needs Online already, and this command never opens the communication
    // setup.
    ResetTables(false);
    if (appState().Online
        && AskBeforeOverwrite(PromptKind::Confirmation,
                              QStringLiteral("Would you like to download default parameters to the drive?"), Yes | No,
                              QString())
               == Yes)
        WriteAllParametersCommand(h.drive);
    refresh(h);
}

void ProjectInformationCommand()
{
    if (appState().Busy)
        return;
    // The user path clears OpenedAfterLoad before showing the window, whereas the load path sets
    // it.
    projectInfo().OpenedAfterLoad = false;
    ShowProjectInformation(false);
}
