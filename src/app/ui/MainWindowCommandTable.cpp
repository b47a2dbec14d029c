/*
 * Holds the main window's command table and the queries the window builds its actions, menus, tool
 * bars and picture area tiles from. Each command row carries its caption, icon, shortcut and
 * MainWindow slot, plus an optional place in a menu, on a bar and among the tiles. The span
 * getters hand out the constant arrays whole. commandsOnBar, commandsInDropDown and commandTiles
 * filter the command rows through rowsWhere and sort them by the place's order number. Menus
 * instead take their rows in table order, so moving a row in kCommands moves its menu item. The
 * arrays have static storage, so the row pointers returned stay valid for the whole run.
 */
#include "MainWindowCommandTable.h"

#include "MainWindow.h"

#include <algorithm>

namespace {
// Names for the separatorBefore flag, so a place reads as {File, Sep} instead of a bare boolean.
constexpr bool Sep = true;
constexpr bool NoSep = false;

// Short aliases for the menu enumerators keep each row on as few lines as possible.
constexpr auto File = CommandMenu::File;
constexpr auto Drive = CommandMenu::Drive;
constexpr auto Startup = CommandMenu::Startup;
constexpr auto Help = CommandMenu::Help;

// The bar aliases carry a Bar suffix, so they differ from the menu aliases, for example Parameters
// from Drive.
constexpr auto MainBar = CommandBar::Main;
constexpr auto ParametersBar = CommandBar::Parameters;
constexpr auto NetworkBar = CommandBar::Network;
constexpr auto StatusBar = CommandBar::Status;

using enum BarLook;
using F = MainWindow;

// Within a menu, the row order here is the item order, and Sep draws a line above the row. Bar
// order numbers only compete among rows of the same bar that are on it directly, or among those in
// its drop-down. On MainBar, DriveSelection (4) is listed before CommunicationsSetup (3) but shows
// after it. BasicParameters and AdvancedParameters use orders 0 and 1 in the drop-down, so they
// never clash with OLN (0) and OverviewMemory (1). Rows without .bar keep CommandBar::None, and
// rows without .tile keep order -1. The Reopen rows have no slot; reopenItem picks their history
// entry.
const CommandRow kCommands[] = {
    // File
    {.name = "New",
     .text = "New",
     .icon = "new",
     .shortcut = "Ctrl+N",
     .slot = &F::NewClick,
     .menu = {File},
     .bar = {MainBar, 0}},
    {.name = "Open",
     .text = "Open...",
     .icon = "open",
     .shortcut = "F3",
     .slot = &F::OpenClick,
     .menu = {File, Sep},
     .bar = {MainBar, 1, Sep},
     .tile = {1, "Open project"}},
    {.name = "OpenBackup", .text = "Open backup", .icon = "open-backup", .slot = &F::OpenBackupClick, .menu = {File}},
    {.name = "Save",
     .text = "Save",
     .icon = "save",
     .shortcut = "F2",
     .slot = &F::SaveClick,
     .menu = {File, Sep},
     .bar = {MainBar, 2}},
    {.name = "SaveAs", .text = "Save as...", .icon = "save-as", .slot = &F::SaveAsClick, .menu = {File}},
    {.name = "ProjectInformation",
     .text = "&Project information",
     .icon = "project-info",
     .shortcut = "F4",
     .slot = &F::ProjectInformationClick,
     .menu = {File, Sep}},
    {.name = "ProgramSetup",
     .text = "Program setup",
     .icon = "program-setup",
     .slot = &F::ProgramSetupClick,
     .menu = {File, Sep}},
    {.name = "Reopen1", .text = "Reopen file 1", .reopenItem = 0, .menu = {File, Sep}},
    {.name = "Reopen2", .text = "Reopen file 2", .reopenItem = 1, .menu = {File}},
    {.name = "Reopen3", .text = "Reopen file 3", .reopenItem = 2, .menu = {File}},
    {.name = "Reopen4", .text = "Reopen file 4", .reopenItem = 3, .menu = {File}},
    {.name = "Exit", .text = "Exit", .icon = "exit", .shortcut = "Alt+X", .slot = &F::ExitClick, .menu = {File, Sep}},

    // QZ drive
    {.name = "OLN",
     .text = "Go Online/Offline",
     .icon = "online",
     .shortcut = "Ctrl+O",
     .slot = &F::OLNClick,
     .menu = {Drive},
     .bar = {ParametersBar, 0, NoSep, LinkSwitch, "", "OnlineButton"},
     .tile = {0, "Go online"}},
    {.name = "DriveSelection",
     .text = "QZ drive selection (voltage and size)",
     .icon = "drive-select",
     .shortcut = "Ctrl+D",
     .slot = &F::DriveSelectionClick,
     .menu = {Drive, Sep},
     .bar = {MainBar, 4}},
    {.name = "CommunicationsSetup",
     .text = "Communications setup",
     .icon = "comms-setup",
     .shortcut = "Ctrl+S",
     .slot = &F::CommunicationsSetupClick,
     .menu = {Drive},
     .bar = {MainBar, 3, Sep}},
    {.name = "ReadAll",
     .text = "Read all parameters from the QZ drive",
     .icon = "read",
     .shortcut = "Ctrl+R",
     .slot = &F::ReadAllClick,
     .menu = {Drive, Sep},
     .bar = {ParametersBar, 3, NoSep, Button, "Read", "ReadButton"},
     .tile = {2, "Read drive"}},
    {.name = "WriteAll",
     .text = "Write all parameters to the QZ drive",
     .icon = "write",
     .shortcut = "Ctrl+W",
     .slot = &F::WriteAllClick,
     .menu = {Drive},
     .bar = {ParametersBar, 4, NoSep, Button, "Write", "WriteButton"},
     .tile = {3, "Write drive"}},
    {.name = "RestoreDefaults",
     .text = "Restore program parameters to factory default",
     .icon = "restore-defaults",
     .slot = &F::RestoreDefaultsClick,
     .menu = {Drive, Sep}},
    {.name = "InitializeDrive",
     .text = "Initialize QZ drive",
     .icon = "initialize",
     .slot = &F::InitializeDriveClick,
     .menu = {Drive}},
    {.name = "BasicParameters",
     .text = "Basic Parameters",
     .icon = "basic-params",
     .shortcut = "Ctrl+B",
     .slot = &F::BasicParametersClick,
     .menu = {Drive, Sep},
     .bar = {ParametersBar, 0, NoSep, InDropDown}},
    {.name = "AdvancedParameters",
     .text = "Advanced Parameters",
     .icon = "advanced-params",
     .shortcut = "Ctrl+A",
     .slot = &F::AdvancedParametersClick,
     .menu = {Drive},
     .bar = {ParametersBar, 1, NoSep, InDropDown}},
    {.name = "OverviewMemory",
     .text = "Overview parameter settings program memory",
     .icon = "overview",
     .shortcut = "Ctrl+V",
     .slot = &F::OverviewMemoryClick,
     .menu = {Drive, Sep},
     .bar = {ParametersBar, 1, Sep, Button, "Overview", "OverviewButton"},
     .tile = {5, "Overview"}},
    {.name = "OverviewDrive",
     .text = "Overview parameters in the QZ drive",
     .icon = "overview",
     .shortcut = "Ctrl+Alt+V",
     .slot = &F::OverviewDriveClick,
     .menu = {Drive}},
    {.name = "ModifiedList",
     .text = "Modified parameter list",
     .icon = "modified-list",
     .shortcut = "Ctrl+P",
     .slot = &F::ModifiedListClick,
     .menu = {Drive}},
    {.name = "Search",
     .text = "Search for parameters",
     .icon = "search",
     .shortcut = "F5",
     .slot = &F::SearchClick,
     .hint = "Search for parameter(s)",
     .menu = {Drive, Sep},
     .bar = {StatusBar, 0, NoSep, Button, "", "SearchButton"}},
    {.name = "CompareMemory",
     .text = "Compare QZ drive settings to memory",
     .icon = "compare",
     .shortcut = "Ctrl+C",
     .slot = &F::CompareMemoryClick,
     .menu = {Drive, Sep}},
    {.name = "CompareFile",
     .text = "Compare QZ drive settings to file",
     .icon = "compare",
     .shortcut = "Ctrl+Alt+C",
     .slot = &F::CompareFileClick,
     .menu = {Drive}},
    {.name = "QuickSetup",
     .text = "Quick setup",
     .icon = "quick-setup",
     .shortcut = "Ctrl+Q",
     .slot = &F::QuickSetupClick,
     .menu = {Drive, Sep},
     .tile = {4, "Quick setup"}},
    {.name = "VisualSetup",
     .text = "Visual setup",
     .icon = "visual-setup",
     .shortcut = "Ctrl+U",
     .slot = &F::VisualSetupClick,
     .menu = {Drive},
     .bar = {MainBar, 5, Sep}},

    // Startup
    {.name = "Keypad",
     .text = "Keypad",
     .icon = "keypad",
     .shortcut = "Alt+K",
     .slot = &F::KeypadClick,
     .menu = {Startup},
     .bar = {ParametersBar, 5, Sep}},
    {.name = "Monitor",
     .text = "Monitor",
     .icon = "monitor",
     .shortcut = "Alt+M",
     .slot = &F::MonitorClick,
     .menu = {Startup},
     .bar = {ParametersBar, 6},
     .tile = {6, "Monitor"}},
    {.name = "Diagnostics",
     .text = "Diagnostics",
     .icon = "diagnostics",
     .shortcut = "Alt+D",
     .slot = &F::DiagnosticsClick,
     .menu = {Startup},
     .bar = {ParametersBar, 7}},
    {.name = "Trending",
     .text = "Trending",
     .icon = "trending",
     .shortcut = "Alt+T",
     .slot = &F::TrendingClick,
     .menu = {Startup},
     .bar = {ParametersBar, 8},
     .tile = {7, "Trending"}},

    // Help
    {.name = "HelpContents",
     .text = "Help Contents",
     .icon = "help",
     .shortcut = "F1",
     .slot = &F::HelpContentsClick,
     .menu = {Help},
     .bar = {MainBar, 6, Sep}},
    {.name = "Manual", .text = "User manual (PDF)", .icon = "manual-pdf", .slot = &F::ManualClick, .menu = {Help, Sep}},
    {.name = "Web", .text = "Visit us on the web", .icon = "web", .slot = &F::WebClick, .menu = {Help, Sep}},
    {.name = "CheckUpdates",
     .text = "Check for updates",
     .icon = "update",
     .slot = &F::CheckUpdatesClick,
     .menu = {Help, Sep}},
    {.name = "About", .text = "About", .icon = "about", .slot = &F::AboutClick, .menu = {Help, Sep}},

    // Bars only
    {.name = "NetworkGo", .text = "Go!", .icon = "go", .slot = &F::NetworkGoClick, .bar = {NetworkBar, 0}},
    {.name = "ScanNetwork",
     .text = "Scan Network",
     .icon = "scan",
     .slot = &F::ScanNetworkClick,
     .bar = {NetworkBar, 1, Sep}},
    // Opens its drop-down only.
    {.name = "Parameters",
     .text = "Parameters",
     .icon = "parameters",
     .bar = {ParametersBar, 2, NoSep, DropDown, "", "ParametersButton"}},
};

// One row for each CommandMenu except None, giving its title with the & accelerator and its object
// name.
const CommandMenuRow kMenus[] = {
    {File, "&File", "FileMenu"},
    {Drive, "&QZ Drive ", "DriveMenu"},
    {Startup, "&Startup", "StartupMenu"},
    {Help, "&Help", "HelpMenu"},
};

// Only the Main bar has textBesideIcon false. The Status bar's Search row is reached through
// commandsOnBar(CommandBar::Status) rather than through this list.
const CommandBarRow kBars[] = {
    {MainBar, "Main", "MainBar", false},
    {ParametersBar, "Parameters", "ParametersBar", true},
    {NetworkBar, "Networking Menu", "NetworkBar", true},
};

// Collects pointers into kCommands for the rows pick accepts, in table order, then sorts them by
// the key order returns.
template<typename Pick, typename Order>
QList<const CommandRow *> rowsWhere(Pick pick, Order order)
{
    QList<const CommandRow *> rows;
    for (const CommandRow &row : kCommands) {
        if (pick(row))
            rows << &row;
    }
    // A stable sort keeps table order among rows with equal keys, so two rows given the same order
    // number still come out in a fixed sequence.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const CommandRow *a, const CommandRow *b) { return order(*a) < order(*b); });
    return rows;
}
} // namespace

// The span's length comes from the array itself, so adding a row needs no count kept elsewhere.
std::span<const CommandRow> mainWindowCommands()
{
    return kCommands;
}

std::span<const CommandMenuRow> mainWindowMenus()
{
    return kMenus;
}

std::span<const CommandBarRow> mainWindowBars()
{
    return kBars;
}

// For ParametersBar this yields OLN, OverviewMemory, Parameters, ReadAll, WriteAll, Keypad,
// Monitor, Diagnostics and Trending, from orders 0 to 8. Passing CommandBar::None returns every
// row that has no bar, because those keep the default Action look.
QList<const CommandRow *> commandsOnBar(CommandBar bar)
{
    return rowsWhere([bar](const CommandRow &r) { return r.bar.bar == bar && r.bar.look != InDropDown; },
                     [](const CommandRow &r) { return r.bar.order; });
}

// For ParametersBar this yields BasicParameters (0) then AdvancedParameters (1). Every other bar
// has no InDropDown rows, so its list is empty.
QList<const CommandRow *> commandsInDropDown(CommandBar bar)
{
    return rowsWhere([bar](const CommandRow &r) { return r.bar.bar == bar && r.bar.look == InDropDown; },
                     [](const CommandRow &r) { return r.bar.order; });
}

// Eight rows carry a tile, with orders 0 to 7 used once each. The result is OLN, Open, ReadAll,
// WriteAll, QuickSetup, OverviewMemory, Monitor and Trending, in the order the grid fills.
QList<const CommandRow *> commandTiles()
{
    return rowsWhere([](const CommandRow &r) { return r.tile.order >= 0; },
                     [](const CommandRow &r) { return r.tile.order; });
}
