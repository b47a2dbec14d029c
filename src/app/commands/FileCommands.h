#pragma once
// The main window's file commands without the main window: New, Open,
// Open backup, Reopen and the start-up file, Save, Save as, Compare drive
// settings to file, Restore program parameters to factory default and
// Project information. The window supplies what these commands open
// through FileCommandHooks.

#include "app/commands/TransferCommands.h"

#include <QString>
#include <functional>

struct FileCommandHooks
{
    // Status panels, drive selection, overview, communication setup and the
    // network node pick, shared with the drive commands.
    MainWindowHooks drive;
    // The main window's caption.
    std::function<void(const QString &caption)> setCaption;
    // The Reopen items, after the history changed.
    std::function<void()> refreshFileHistory;
};

// Which file activation rules apply.
enum class ActivationRules {
    Open,    // Open and Open backup: flash number 0 means standard software
    Reopen,  // Reopen and the start-up file: also 1 means transparent software
    Compare, // Compare to file: the flash entry by number only
};

// Makes a file's flash number and model the program's selection and
// rebuilds the tables; warns and gives false when the program lacks them.
bool ActivateFile(int flashNumber, int modelCode, ActivationRules rules);

// Before program memory is rebuilt: with unsaved settings asks "Save QZ
// active parameter settings?" (Yes, No, Abort) and runs Save as on Yes.
// False when the user aborted or the settings were not saved after Yes.
bool OfferToSaveSettings(const FileCommandHooks &hooks);

void NewCommand(const FileCommandHooks &hooks);
// Each gives true when the file was loaded into program memory.
bool OpenCommand(const FileCommandHooks &hooks);
bool OpenBackupCommand(const FileCommandHooks &hooks);
bool OpenParameterFileByName(const QString &fileName, const FileCommandHooks &hooks);
// Reopen item 0..3 of the file history.
bool ReopenCommand(int item, const FileCommandHooks &hooks);
bool CompareToFileCommand(const FileCommandHooks &hooks);

// True when the file was written.
bool SaveCommand(const FileCommandHooks &hooks);
bool SaveAsCommand(const FileCommandHooks &hooks);

void RestoreDefaultsCommand(const FileCommandHooks &hooks);
void ProjectInformationCommand();

// "QZ Link Software: " and the file name without its folder.
QString FileCaption(const QString &fileName);

inline constexpr const char *kSaveSettingsQuestion = "Save QZ active parameter settings?";
