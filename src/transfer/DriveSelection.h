#pragma once
// Choosing the drive model and flash entry that program memory belongs to:
// the state behind the drive selection window, identifying the connected
// drive, and adopting its model. Window-free, so commands and tests run it.

#include <QString>
#include <QStringList>

struct DriveSelectionState
{
    // The items the window's lists show (DriveType, FLASHNO).
    int shownModel = 0;
    int shownFlash = 0;
    // The selection when the window was last shown or a scan was handed
    // over; Accept compares with it and Cancel returns to it.
    int rememberedModel = 0;
    int rememberedFlash = 0;
    int rememberedControlMode = 0;
    int rememberedModelCode = 0;
    quint16 rememberedFlashNumber = 0;
    // Positions found by the last scan of a command.
    int scanModel = 0;
    int scanFlash = 0;
    // What the drive reported, before standard software replaced it with 0.
    int firmwareFromDrive = -1;
};

// Asked before a drive command while the program is off line.
inline constexpr const char *kOfflineGoOnlineQuestion = "You are currently OFFLINE!, would you like to go ONLINE?";

DriveSelectionState &driveSelection();
void resetDriveSelection();

enum class ScanMode { Window = 0, Command = 1 };

// The texts of the two lists, in table order.
QStringList FlashEntryNames();
QStringList DriveModelNames();
// Positions in FlashTable / DriveModelTable; -1 when none carries the number.
int FirstFlashPosition(int flashNumber);
int LastFlashPosition(int flashNumber);
int LastModelPosition(int modelCode);
// True for two model codes of the same voltage group (0..7 or 8..10).
bool SameVoltageGroup(int modelCodeA, int modelCodeB);

// Reads the drive's firmware and model (DriveFirmwareRead, DriveTypeRead) and
// finds their entries: the window's lists select them, a command keeps them as
// the scan result. The application's selection itself does not change. An
// unknown firmware may get its special software file and flash entry.
bool scandriveprocedure(ScanMode mode);
inline bool scandriveprocedure(int mode)
{
    return scandriveprocedure(mode == 0 ? ScanMode::Window : ScanMode::Command);
}

// The scan result becomes the selection, rebuilding only when it differs.
void Transfer_ScanData_to_Table();
// The lists' items become the selection; tables rebuilt when it changed.
void Update_Control_Table_and_Default_settings();

// Takes over the identified drive's model and flash number and rebuilds the
// tables. With the index rule, standard software keeps flash entry 0 (1 when
// transparent) whatever entry carries the number.
bool AdoptDriveModel(bool standardSoftwareIndexRule);

// Sets what Accept and Cancel compare with (file activation).
void RememberDriveSelection(int modelIndex, int flashIndex);

// The drive selection window's handlers without the window.
// Showing: lists follow the application's selection, which is remembered.
void BeginDriveSelection();
// Accept: false when the user kept the window open.
bool AcceptDriveSelection();
// Cancel: everything back to what was remembered; nothing is rebuilt.
void CancelDriveSelection();
