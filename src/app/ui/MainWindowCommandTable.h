#pragma once
// The main window's commands, one row each: the action itself and every
// place it shows up. The window builds its actions, menus, bars and picture
// area tiles from this table alone.

#include <QList>

#include <span>

class MainWindow;

enum class CommandMenu : unsigned char { None, File, Drive, Startup, Help };
enum class CommandBar : unsigned char { None, Main, Parameters, Network, Status };

// How a command shows on its bar.
enum class BarLook : unsigned char {
    Action,     // the bar's own button for the action
    Button,     // a button with the short caption and hint of the row
    DropDown,   // a button whose menu holds the bar's InDropDown commands
    InDropDown, // in the menu of the bar's DropDown button
    LinkSwitch, // the ONLINE/OFFLINE switch
};

struct CommandMenuPlace
{
    CommandMenu menu = CommandMenu::None;
    bool separatorBefore = false; // menus list their commands in table order
};

struct CommandBarPlace
{
    CommandBar bar = CommandBar::None;
    int order = 0; // on the bar; for InDropDown, in the drop-down
    bool separatorBefore = false;
    BarLook look = BarLook::Action;
    const char *caption = ""; // Button: its short caption
    const char *widget = "";  // object name of a widget of its own
};

struct CommandTilePlace
{
    int order = -1; // -1: no tile; tiles fill the grid row by row
    const char *caption = "";
};

struct CommandRow
{
    const char *name;      // object name, the key of MainWindow::command()
    const char *text;      // caption with its & accelerator
    const char *icon = ""; // :/icons/<icon>.svg
    const char *shortcut = "";
    void (MainWindow::*slot)() = nullptr;
    // Commands whose windows are not part of the program yet stay disabled.
    bool available = true;
    // >= 0: reopens that file history entry; hidden until the entry exists.
    int reopenItem = -1;
    const char *hint = ""; // a button's tooltip instead of the action's text
    CommandMenuPlace menu{};
    CommandBarPlace bar{};
    CommandTilePlace tile{};
};

struct CommandMenuRow
{
    CommandMenu menu;
    const char *title;
    const char *name;
};

struct CommandBarRow
{
    CommandBar bar;
    const char *title;
    const char *name;
    bool textBesideIcon;
};

std::span<const CommandRow> mainWindowCommands();
std::span<const CommandMenuRow> mainWindowMenus();
// The tool bars, top to bottom; the status bar is not among them.
std::span<const CommandBarRow> mainWindowBars();

// Rows on a bar in their order, without the drop-down items.
QList<const CommandRow *> commandsOnBar(CommandBar bar);
QList<const CommandRow *> commandsInDropDown(CommandBar bar);
QList<const CommandRow *> commandTiles();
