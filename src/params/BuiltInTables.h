#pragma once
// The built-in parameter and signal tables, and the two ways they are built:
// once at start-up, and in reset mode for every later model change.

#include "params/FlashFileScan.h" // the start-up build is followed by the flash file scan
#include "params/ParameterDatabase.h"

// The 108 drive parameters; model-, class- and flash-dependent cells take
// the model constants and FlashIndex current when the row is added.
void BuildParameterTable(TableBuildMode mode);
// The 16 monitor/trend signals.
void BuildSignalTable(TableBuildMode mode);

// Start of the program: an empty database filled for model 0 and the 60 Hz
// class (parameters, lists, signals, flash entries, drive models).
void BuildStartupTables();

// Program memory back to the defaults of the application state's model,
// class and flash entry. Lists are rebuilt only when asked.
void ResetTables(bool rebuildLists);
