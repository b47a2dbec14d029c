#pragma once
// The main window's drive commands without the main window: reading,
// writing, comparing and viewing drive parameters, initialising the drive,
// the drive selection command, the follow-up after connecting with its
// backup, and "Go!" on a drive's parameters. The window supplies the
// windows and pickers these commands open through MainWindowHooks.

#include "base/AppState.h"
#include <QString>

#include <functional>

struct MainWindowHooks
{
    // The Scan Network command (its scan window is modal).
    std::function<void()> scanNetwork;
    // The network tree in node-pick mode; the picked address or -1.
    std::function<int()> pickNode;
    // The communication setup window, modal; it may open or close the link.
    // When its Accept puts the program on line, the drive is identified (or
    // the network scan offered) as going on line does.
    std::function<void()> openCommunicationSetup;
    // The same for a command that writes program memory next and checks the
    // drive itself before it does: taking over the drive's model here would
    // put that model's defaults in place of the memory about to be written.
    std::function<void()> openCommunicationSetupBeforeWrite;
    // The drive selection window, modal; DriveSelectionCancelled tells how it closed.
    std::function<void()> showDriveSelection;
    // The initialise window in drive mode: 0 = 50 Hz, 1 = 60 Hz, -1 = cancelled.
    std::function<int()> showInitialiseDrive;
    // The parameter overview of a kind (OverviewKind); for the comparison
    // the drive's model and firmware are DriveTypeRead and DriveFirmwareRead.
    std::function<void(OverviewContent kind)> showOverview;
    // The backup offer window; true when the user asked for a backup.
    std::function<bool()> offerBackup;
    // Writes program memory as a recovery backup file; false on failure.
    std::function<bool(const QString &fileName)> writeBackupFile;
    std::function<void()> refreshStatusPanels;
};

// Each returns true when its transfer (or drive command) ran to the end.
bool ReadAllParametersCommand(const MainWindowHooks &hooks);
bool WriteAllParametersCommand(const MainWindowHooks &hooks);
bool CompareDriveToMemoryCommand(const MainWindowHooks &hooks);
// The comparison alone, for callers that checked line and node themselves
// (compare to file).
bool CompareDriveWithMemory(const MainWindowHooks &hooks);
bool OverviewDriveCommand(const MainWindowHooks &hooks);
bool InitializeDriveCommand(const MainWindowHooks &hooks);
void DriveSelectionCommand(const MainWindowHooks &hooks);

// After going on line without the automatic scan. The start-up questions
// offer the backup whatever option L26 says.
void ConnectFollowUp(const MainWindowHooks &hooks, bool alwaysOfferBackup = false);
bool BackupAfterConnect(const MainWindowHooks &hooks);

// "Go!" on the ": Parameters" item of the drive at that address.
bool NetworkGoParameters(int address, const MainWindowHooks &hooks);
