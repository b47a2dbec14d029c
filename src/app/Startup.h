#pragma once
// The GUI-free steps of the program start, shared by the windows, the
// command-line tool and the tests.

// Step 1 of the start: AppState at its initial values, program and temporary
// folders, then the built-in tables for model 0 and the 60 Hz class.
void InitialiseProgramState();

// Builds the built-in parameter, list, signal, flash and model tables once.
void BuildBuiltInTables();

// Rebuilds tables and program memory for the model, class and flash entry
// of the application state (constants, parameter and signal tables in reset
// mode, selection lists).
void RebuildTablesForAppState();
