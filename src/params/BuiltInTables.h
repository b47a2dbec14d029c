#pragma once
// The built-in parameter and signal tables, and the two ways they are built:
// once at start-up, and in reset mode for every later model change.

#include "params/FlashFileScan.h" // the start-up build is followed by the flash file scan
#include "params/ParameterDatabase.h"

// The 108 drive parameters; model-, class- and flash-dependent cells take
// the database's model constants and the context's flash entry.
void BuildParameterTable(ParameterDatabase &db, const ModelContext &context, TableBuildMode mode);
// The 16 monitor/trend signals.
void BuildSignalTable(ParameterDatabase &db, TableBuildMode mode);

// An empty database filled for model 0 and the 60 Hz class (parameters,
// lists, signals, flash entries, drive models) with the context's flash
// entry and control mode.
void BuildStartupTables(ParameterDatabase &db, const ModelContext &context);
// Start of the program: the same into the program's database.
void BuildStartupTables();

// Program memory back to the defaults of the context's model, class and
// flash entry. Lists are rebuilt only when asked.
void ResetTables(ParameterDatabase &db, const ModelContext &context, bool rebuildLists);
// The same for the application state's model on the program's database.
void ResetTables(bool rebuildLists);

// The same row builders on the program's database and the application state.
void BuildParameterTable(TableBuildMode mode);
void BuildSignalTable(TableBuildMode mode);
