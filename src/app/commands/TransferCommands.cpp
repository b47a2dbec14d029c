/*
 * Runs the main window's drive transfer commands. Each command first checks the shared app state
 * (Busy, Online, connection kind) and picks a network node where one is needed. It then identifies
 * the drive with scandriveprocedure and only after that reads, writes or compares parameters. The
 * checks read DriveFirmwareRead and DriveTypeRead only after that scan has succeeded, and they set
 * them against the program's FlashNumber and DriveTypeCode. All windows come through
 * MainWindowHooks, and any hook may be empty, in which case its step is skipped. Most paths end by
 * refreshing the status panels, failures after the drive was contacted included.
 */
#include "TransferCommands.h"

#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/FileChooser.h"
#include "base/ProgramOptions.h"
#include "base/Prompter.h"
#include "comm/DriveAccess.h"
#include "comm/NetworkScan.h"
#include "params/ParameterDatabase.h"
#include "transfer/DriveSelection.h"
#include "transfer/ParameterTransfer.h"

#include <QFileInfo>

namespace {
// Each hook may be empty; this helper and the three below call it only when it is set, so a window
// the caller did not supply is simply skipped.
void refresh(const MainWindowHooks &h)
{
    if (h.refreshStatusPanels)
        h.refreshStatusPanels();
}

void showDriveSelection(const MainWindowHooks &h)
{
    if (h.showDriveSelection)
        h.showDriveSelection();
}

void openCommunicationSetup(const MainWindowHooks &h)
{
    if (h.openCommunicationSetup)
        h.openCommunicationSetup();
}

void showOverview(const MainWindowHooks &h, OverviewContent kind)
{
    // OverviewKind is stored even when no showOverview hook is set.
    appState().OverviewKind = kind;
    if (h.showOverview)
        h.showOverview(kind);
}

// Single-drive commands on a network first pick their node.
bool ensureNode(const MainWindowHooks &h)
{
    // Connection::Single needs no pick; on a network EnsureNetworkNode gets the scan and pick
    // hooks, and a false from it ends the calling command.
    if (appState().ConnectionKind == Connection::Single)
        return true;
    return EnsureNetworkNode(h.scanNetwork, h.pickNode);
}

// The text shown offline; false (and the command ends) when not on line.
bool requireOnline(const char *offlineText)
{
    if (appState().Online)
        return true;
    ShowMessage(PromptKind::Information, QString::fromLatin1(offlineText));
    return false;
}

QString addressText()
{
    // The node address in decimal, e.g. 12 gives "12", appended to the event log lines.
    return QString::number(appState().NodeAddress);
}

// Offers to go on line; true when the setup left the program on line.
bool offerToGoOnline(const MainWindowHooks &h)
{
    // Answering No returns false without opening the setup; answering Yes returns whether the
    // setup window left Online set.
    if (!AskYesNo(QString::fromLatin1(kOfflineGoOnlineQuestion)))
        return false;
    openCommunicationSetup(h);
    return appState().Online;
}

// Identifies the drive and, where it differs, takes over its model; then
// reads every parameter into drive memory.
bool readSequence()
{
    AppState &st = appState();
    if (!scandriveprocedure(ScanMode::Command))
        return false;
    // Either difference (read firmware against FlashNumber, or read type against DriveTypeCode)
    // makes the program take over the drive's model, and a refusal ends the read. Example:
    // FlashNumber 12, read firmware 12 and equal types skip AdoptDriveModel.
    if ((st.DriveFirmwareRead != int(st.FlashNumber) || st.DriveTypeRead != st.DriveTypeCode) && !AdoptDriveModel(true))
        return false;
    // The read uses the control mode read from the drive, not the program's ControlMode.
    return ReadAllParameters(st.DriveControlModeRead);
}
} // namespace

bool ReadAllParametersCommand(const MainWindowHooks &h)
{
    AppState &st = appState();
    // Busy ends the command at once, before any prompt and without refreshing the panels.
    if (st.Busy)
        return false;
    if (!requireOnline("You are currently OFFLINE, please go ONLINE to read all parameters from the drive.")
        || !ensureNode(h))
        return false;
    const bool ok = readSequence();
    if (ok) {
        // Only after a successful read are the drive's values taken over and logged.
        AdoptDriveValues();
        AppendEventLog(QStringLiteral("Read settings from drive, address: ") + addressText());
        // Online is tested again after the read; the program-memory overview opens only when the
        // option is set and the program is still on line.
        if (option(Option::OverviewAfterRead /* L7 */) && st.Online)
            showOverview(h, OverviewContent::ProgramMemory);
    }
    // Refreshed whether the read succeeded or failed.
    refresh(h);
    return ok;
}

bool OverviewDriveCommand(const MainWindowHooks &h)
{
    AppState &st = appState();
    if (st.Busy)
        return false;
    // Off line this command never continues in the same call: even when the setup puts the program
    // on line, it returns false and asks the user to choose the option again.
    if (!st.Online) {
        if (offerToGoOnline(h))
            ShowMessage(PromptKind::Information,
                        QStringLiteral("Please select option again to view/print parameter list."));
        refresh(h);
        return false;
    }
    if (!ensureNode(h))
        return false;
    // Set before the read, so OverviewKind is DriveMemory even when the read fails and no overview
    // opens.
    st.OverviewKind = OverviewContent::DriveMemory;
    const bool ok = readSequence();
    if (ok) {
        AppendEventLog(QStringLiteral("View drive settings, address: ") + addressText());
        showOverview(h, OverviewContent::DriveMemory);
    }
    refresh(h);
    return ok;
}

bool WriteAllParametersCommand(const MainWindowHooks &h)
{
    AppState &st = appState();
    if (st.Busy)
        return false;
    if (!requireOnline("You are currently OFFLINE, please go ONLINE to write the parameters to the drive.")
        || !ensureNode(h))
        return false;
    // The overwrite confirmation comes before the drive is contacted; any answer but Yes ends
    // without a refresh.
    if (AskBeforeOverwrite(PromptKind::Confirmation, QStringLiteral("Overwrite drive settings!"), Yes | Abort,
                           DriveAddressDetail())
        != Yes)
        return false;
    // From here on every exit goes through end, which refreshes the panels before returning.
    auto end = [&](bool result) {
        refresh(h);
        return result;
    };
    if (!scandriveprocedure(ScanMode::Command))
        return end(false);

    // With StandardSoftware set, FlashNumber is not compared at all; only the firmware the drive
    // itself reported decides.
    if (option(Option::StandardSoftware /* L1 */)) {
        // Standard software knows only what the drive itself reported.
        const int firmware = driveSelection().firmwareFromDrive;
        // TransparentSoftware flips the accepted range: with it, firmware 150 is refused and 250
        // accepted; without it, 250 is refused and 150 accepted.
        const bool refused = option(Option::TransparentSoftware /* L9 */) ? firmware < 200 : firmware >= 200;
        if (refused) {
            ShowMessage(PromptKind::Information,
                        QStringLiteral("Firmware Version does not match Firmware Version selected in this Program! "
                                       "Not possible to write settings to the drive"));
            return end(false);
        }
    } else if (st.DriveFirmwareRead != int(st.FlashNumber)) {
        const int read = st.DriveFirmwareRead;
        // A read firmware outside 0 to 20 gets no choice: a warning, then the command stops.
        if (read < 0 || read > 20) {
            ShowMessage(PromptKind::Warning, QString::fromLatin1(kFirmwareMismatchWarning));
            return end(false);
        }
        // Example: program FlashNumber 10 and drive 12 asks whether to proceed, and Yes falls
        // through to the write. Program 12 and drive 10 takes the else branch, which opens the
        // drive selection and stops.
        if (int(st.FlashNumber) < read) {
            if (prompter().ask(PromptKind::Confirmation, QString::fromLatin1(kFirmwareProceedQuestion), Yes | No)
                != Yes) {
                showDriveSelection(h);
                return end(false);
            }
        } else {
            ShowMessage(PromptKind::Warning, QString::fromLatin1(kFirmwareMismatchWarning));
            showDriveSelection(h);
            return end(false);
        }
    }

    // Matching models write everything; a model mismatch narrows the set below.
    WriteKind kind = WriteKind::Everything;
    if (st.DriveTypeRead != st.DriveTypeCode) {
        // Enter must not write to a drive of another model: Abort is the default.
        if (AskWithDefault(PromptKind::Confirmation,
                           QStringLiteral("Drive KVA Type does not match Drive KVA Type Selected in this program!\r"
                                          "Transmit KVA independent parameters only? \r\r"),
                           Yes | Abort, Abort, DriveAddressDetail())
            != Yes) {
            // Only this first refusal is logged; aborting at the second question ends silently.
            AppendEventLog(QStringLiteral("Write settings to drive aborted!, address: ") + addressText());
            return end(false);
        }
        if (AskWithDefault(PromptKind::Confirmation,
                           QStringLiteral("Please take into account that some parameters are drive size dependent "
                                          "(e.g. motor settings).\rOnce the drive has been programmed, download "
                                          "and save the settings to disk.\r\rContinue?"),
                           Yes | Abort, Abort, DriveAddressDetail())
            != Yes)
            return end(false);
        // Models in the same voltage group get everything but the voltage-dependent parameters;
        // other models get everything but the size-dependent ones.
        kind = SameVoltageGroup(st.DriveTypeRead, st.DriveTypeCode) ? WriteKind::WithoutVoltageDependent
                                                                    : WriteKind::WithoutSizeDependent;
    }
    // The write uses the program's ControlMode, while the reads in this file pass the mode read
    // from the drive or 0.
    const bool ok = WriteAllParameters(st.ControlMode, kind);
    if (ok)
        AppendEventLog(QStringLiteral("Write settings to drive, address: ") + addressText());
    return end(ok);
}

bool CompareDriveToMemoryCommand(const MainWindowHooks &h)
{
    if (appState().Busy)
        return false;
    if (!requireOnline("You are currently OFFLINE, please go ONLINE to compare drive parameters.") || !ensureNode(h))
        return false;
    // Busy, line and node are checked here; CompareDriveWithMemory itself leaves them to its
    // caller.
    return CompareDriveWithMemory(h);
}

bool CompareDriveWithMemory(const MainWindowHooks &h)
{
    AppState &st = appState();
    auto end = [&](bool result) {
        refresh(h);
        return result;
    };
    // Every exit after this refreshes through end, the failed scan included.
    if (!scandriveprocedure(ScanMode::Command))
        return end(false);
    // Unlike the write, StandardSoftware skips the firmware check entirely here.
    if (!option(Option::StandardSoftware /* L1 */) && st.DriveFirmwareRead != int(st.FlashNumber)) {
        const int read = st.DriveFirmwareRead;
        if (read < 0 || read > 20) {
            ShowMessage(PromptKind::Warning, QString::fromLatin1(kFirmwareMismatchWarning));
            return end(false);
        }
        // select decides whether the drive selection window opens. With program 10 and drive 12
        // the user is asked, and only No opens it. With program 12 and drive 10 a warning is
        // shown, then it opens. The comparison goes on unless that window was cancelled.
        bool select = true;
        if (int(st.FlashNumber) < read)
            select = prompter().ask(PromptKind::Confirmation, QString::fromLatin1(kFirmwareProceedQuestion), Yes | No)
                     != Yes;
        else
            ShowMessage(PromptKind::Warning, QString::fromLatin1(kFirmwareMismatchWarning));
        if (select) {
            showDriveSelection(h);
            if (st.DriveSelectionCancelled)
                return end(false);
        }
    }
    // A model mismatch asks once; only Yes goes on to the read.
    if (st.DriveTypeRead != st.DriveTypeCode
        && prompter().ask(PromptKind::Confirmation,
                          QStringLiteral("Drive Type does not match Drive Type Selected in Program!, Proceed? "),
                          Yes | Abort)
               != Yes)
        return end(false);
    // A failed read ends without a log line or an overview.
    if (!ReadAllParameters(0))
        return end(false);
    AppendEventLog(QStringLiteral("Compare settings to drive, address: ") + addressText());
    showOverview(h, OverviewContent::Differences);
    return end(true);
}

bool InitializeDriveCommand(const MainWindowHooks &h)
{
    AppState &st = appState();
    if (st.Busy)
        return false;
    if (!st.Online) {
        offerToGoOnline(h);
        refresh(h);
        return false;
    }
    if (!ensureNode(h))
        return false;
    // A missing hook counts as cancelled (-1).
    const int defaultClass = h.showInitialiseDrive ? h.showInitialiseDrive() : -1;
    // Only 0 or 1 go on; a cancel returns false without a refresh.
    if (defaultClass != 0 && defaultClass != 1)
        return false;
    RestoreDriveDefaults(defaultClass);
    refresh(h);
    return true;
}

void DriveSelectionCommand(const MainWindowHooks &h)
{
    AppState &st = appState();
    if (!st.Online) {
        // Off line, Yes opens the setup and, if that puts the program on line, asks the user to
        // choose again; No opens the drive selection off line. Both paths end with a refresh.
        if (AskYesNo(QString::fromLatin1(kOfflineGoOnlineQuestion))) {
            openCommunicationSetup(h);
            if (st.Online)
                ShowMessage(PromptKind::Information,
                            QStringLiteral("Please select Drive Setup option again to change or view drive model."));
        } else {
            showDriveSelection(h);
        }
        refresh(h);
        return;
    }
    // On line the node is picked first, then Busy is checked; either one failing returns with no
    // refresh.
    if (!ensureNode(h) || st.Busy)
        return;
    showDriveSelection(h);
    refresh(h);
}

void ConnectFollowUp(const MainWindowHooks &h, bool alwaysOfferBackup)
{
    AppState &st = appState();
    // On a network nothing is identified here. The scan is only offered while NetworkScanned is
    // false, and it runs only on Yes with a scanNetwork hook present.
    if (st.ConnectionKind != Connection::Single) {
        if (!st.NetworkScanned
            && prompter().ask(PromptKind::Information, QString::fromLatin1(kNetworkNotScannedQuestion), Yes | No) == Yes
            && h.scanNetwork)
            h.scanNetwork();
        return;
    }
    // On a single link, No here or a failed scan below both fall back to the drive selection
    // window.
    if (prompter().ask(PromptKind::Confirmation, QString::fromLatin1(kDriveConnectedQuestion), Yes | No) != Yes) {
        showDriveSelection(h);
        refresh(h);
        return;
    }
    if (!scandriveprocedure(ScanMode::Command)) {
        showDriveSelection(h);
        refresh(h);
        return;
    }
    // Only after a successful scan are the scan results put into the tables.
    Transfer_ScanData_to_Table();
    refresh(h);
    // The backup is offered when the caller forces it or the option is set. It runs only when the
    // offerBackup hook exists and returns true.
    if ((alwaysOfferBackup || option(Option::OfferBackupAfterConnect /* L26 */)) && h.offerBackup && h.offerBackup())
        BackupAfterConnect(h);
}

bool BackupAfterConnect(const MainWindowHooks &h)
{
    AppState &st = appState();
    if (st.Busy)
        return false;
    auto end = [&](bool result) {
        refresh(h);
        return result;
    };
    if (!scandriveprocedure(ScanMode::Command))
        return end(false);
    // Any firmware difference stops the backup, with no offer to proceed as in the write.
    if (st.DriveFirmwareRead != int(st.FlashNumber)) {
        ShowMessage(PromptKind::Warning, QString::fromLatin1(kFirmwareMismatchWarning));
        showDriveSelection(h);
        return end(false);
    }
    // The drive's model first: rebuilding the tables after the read would
    // put the defaults in place of the values just read.
    Transfer_ScanData_to_Table();
    // The drive's values are taken over before the file dialog, so cancelling the save still
    // leaves them in place.
    if (!ReadAllParameters(0))
        return end(false);
    AdoptDriveValues();

    FileDialogRequest request;
    request.title = QStringLiteral("Save QZ Program Files");
    request.filter = QStringLiteral("QZ Program Files (*.QZB)|*.QZB|");
    request.initialName = QStringLiteral("BACKUP");
    const FileChoice choice = fileChooser().chooseSave(request);
    // A cancelled dialog or an empty name ends with false.
    if (!choice.accepted || choice.fileName.isEmpty())
        return end(false);
    QString name = choice.fileName;
    // A name whose suffix is not exactly QZB gets .QZB appended: "BACKUP" becomes "BACKUP.QZB".
    const QString suffix = QFileInfo(name).suffix();
    if (suffix != QStringLiteral("QZB"))
        name += QStringLiteral(".QZB");
    // Only an existing file asks; Ok overwrites, anything else stops.
    if (QFileInfo::exists(name)
        && AskBeforeOverwrite(PromptKind::Warning, QStringLiteral("File Already Exists!, Overwrite"), Ok | Cancel, name)
               != Ok)
        return end(false);
    // Without a writeBackupFile hook the backup counts as failed.
    const bool written = h.writeBackupFile && h.writeBackupFile(name);
    return end(written);
}

bool NetworkGoParameters(int address, const MainWindowHooks &h)
{
    AppState &st = appState();
    // A second transfer on the one link would interleave with the first.
    if (st.Busy)
        return false;
    // The address is stored before the scan and stays set whatever the outcome.
    st.NodeAddress = quint16(address);
    auto end = [&](bool result) {
        refresh(h);
        return result;
    };
    // Here the model is taken over whenever the scan succeeds, unlike readSequence, which does so
    // only on a mismatch.
    if (!scandriveprocedure(ScanMode::Command) || !AdoptDriveModel(false))
        return end(false);
    // The panels are refreshed between taking over the model and the read, and again at the end.
    refresh(h);
    if (!ReadAllParameters(st.DriveControlModeRead))
        return end(false);
    AdoptDriveValues();
    showOverview(h, OverviewContent::ProgramMemory);
    return end(true);
}
