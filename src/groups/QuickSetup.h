#pragma once
// The quick setup without its windows: which parameters the six steps carry,
// the binding checks, the run/stop and frequency source choices, the main
// command's sequence and the three transfers of the last step.

#include <QList>
#include <QString>

#include <functional>

struct ParameterRecord;

enum class QuickSetupChoice { Cancel = 0, Offline = 1, Online = 2 };

// The basic parameters with an entry control, in the order they are loaded
// and stored: numeric edits, then the lists, then the preset frequencies.
QList<int> QuickSetupEditNumbers();
QList<int> QuickSetupListNumbers();
QList<int> QuickSetupPresetNumbers();
bool IsQuickSetupNumber(int number);

// "F007 " below 10, "F43 " from 10; empty when the parameter exists in no
// control mode.
QString QuickSetupCodePrefix(const ParameterRecord &record);

// Checks every record of the table against the wizard's controls; a record
// the wizard cannot place ends the program.
void CheckQuickSetupTable();

// The list numbers of the run command and frequency command sources.
inline constexpr int kRunSourceListNumber = 4;
inline constexpr int kFrequencySourceListNumber = 5;
// The codes the radio buttons store, by button index.
int RunSourceCode(int button);
int FrequencySourceCode(int button);
// Stores both choices into the first control mode's program memory.
void StoreSourceChoices(int runButton, int referenceButton);

struct QuickSetupHooks
{
    // The main window's drive selection window (modal), status panels,
    // network scan and node pick.
    std::function<void()> showDriveSelection;
    std::function<void()> refreshStatusPanels;
    std::function<void()> scanNetwork;
    std::function<int()> pickNode;
    // The selection window, modal.
    std::function<QuickSetupChoice()> showSelection;
    // The main window's Go Online/Offline command.
    std::function<void()> goOnlineOffline;
    // The wizard, modal.
    std::function<void()> showWizard;
};
// The main window's quick setup command.
void QuickSetupCommand(const QuickSetupHooks &hooks);

enum class QuickSetupTransfer { ToMemory, ToDrive, ToFile };
struct QuickSetupTransferHooks
{
    // Stores the radio buttons and every control into program memory.
    std::function<void()> storeWizard;
    std::function<void()> writeAllParameters;
    std::function<void()> saveAs;
};
// One "GO" of the last step; true when the user wants the wizard closed.
bool RunQuickSetupTransfer(QuickSetupTransfer kind, const QuickSetupTransferHooks &hooks);
