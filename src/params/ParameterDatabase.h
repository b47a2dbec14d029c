#pragma once
// The program-wide parameter database: the parameter and signal tables (with
// program memory and drive memory inside the records), the flash and drive
// model tables, and the model constants. One object for the whole run.

#include "params/DriveModels.h"
#include "params/ModelContext.h"
#include "params/ParameterRecord.h"
#include "params/SerialReference.h"

#include <QString>
#include <array>
#include <vector>

enum TableBuildMode {
    BuildMode = 0, // start-up: allocates records and checks the row order
    ResetMode = 1, // every later build: rewrites the existing records
};

struct ParameterDatabase
{
    ParameterDatabase();

    // Reserved to capacity, so record addresses never move.
    std::vector<ParameterRecord> ParameterTable;
    std::vector<ParameterRecord> SignalTable;

    std::array<FlashEntry, kFlashCapacity> FlashTable;
    int FlashCount = 0;
    std::array<DriveModelEntry, kDriveModelCapacity> DriveModelTable;
    int DriveModelCount = 0;

    ModelConstants constants;
    SerialReference serialReference;

    // Row numbering of one build; the last built numbers catch rows out of order.
    int parameterCounter = 0;
    int parameterLastBuilt = 0;
    int signalCounter = 0;
    int signalLastBuilt = 0;
};

ParameterDatabase &parameterDatabase();
// Empty tables and counters at zero (tests; start of the program).
void resetParameterDatabase();

// Table consistency failures end the program through ReportFatalError. The
// record's program memory and default are those of the context's mode slot.
void AddParameter(ParameterDatabase &db, const ModelContext &context, TableBuildMode mode,
                  const ParameterDefinition &definition);
void AddSignal(ParameterDatabase &db, TableBuildMode mode, const SignalDefinition &definition);
// The same on the program's database and the application state.
void AddParameter(TableBuildMode mode, const ParameterDefinition &definition);
void AddSignal(TableBuildMode mode, const SignalDefinition &definition);

// Store at position index - 1 and count one more; false when index lies
// outside the table's capacity.
bool AddFlashEntry(ParameterDatabase &db, int index, quint16 flashNumber, const QString &name);
bool AddDriveModel(ParameterDatabase &db, int index, qint32 modelCode, const QString &name);
// The same on the program's database.
bool AddFlashEntry(int index, quint16 flashNumber, const QString &name);
bool AddDriveModel(int index, qint32 modelCode, const QString &name);

// Fills the record's list from the built-in catalogue by its register.
void BuildListItems(ParameterRecord &record);
// One built-in item, offered in all control modes.
void AddListItem(ParameterRecord &record, const QString &text);
// Start-up: every list emptied, then built once for every parameter.
void BuildAllLists(ParameterDatabase &db);
void BuildAllLists();
// After a model change: a definition file may have replaced lists.
void RebuildAllLists(ParameterDatabase &db);
void RebuildAllLists();

bool IsAvailable(const ParameterRecord &record, const ModelContext &context);
bool IsAvailable(const ParameterRecord &record);

quint16 ToRegister(const ParameterRecord &record, float value);
float FromRegister(const ParameterRecord &record, quint16 word);

// The limits on the register grid, rounded inwards: the smallest register
// number not below the minimum and the largest not above the maximum (a
// minimum of 0.34 with a step of 10 is 4). Signed for signed parameters.
long LowestRegisterNumber(const ParameterRecord &record);
long HighestRegisterNumber(const ParameterRecord &record);
// The same limits as the values the drive will hold (0.4 for the example).
float GridMinimum(const ParameterRecord &record);
float GridMaximum(const ParameterRecord &record);
// The register number of the value, before any 16-bit encoding.
long RegisterNumber(const ParameterRecord &record, float value);
// Whether the drive can hold the value as it will be sent.
bool WithinLimits(const ParameterRecord &record, float value);
// The value moved onto the grid and into the limits.
float ClampToLimits(const ParameterRecord &record, float value);

// Program memory <-> drive memory for one mode slot. Adopting returns
// whether any value was taken.
void SaveModeValues(ParameterDatabase &db, int modeSlot);
void RestoreModeValues(ParameterDatabase &db, int modeSlot);
bool AdoptDriveValues(ParameterDatabase &db, int modeSlot);
// The same for the current control mode; adopting sets Modified.
void SaveModeValues();
void RestoreModeValues();
void AdoptDriveValues();

// The record bound to a control's tag; nullptr for 0 (unbound) or a tag
// beyond the table.
ParameterRecord *FindParameterByTag(int tag);

QString GroupName(char groupLetter);

// The control mode as an index into values and modeEnabled.
int currentModeSlot();
