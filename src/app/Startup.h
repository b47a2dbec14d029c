#pragma once
// The GUI-free steps of the program start, shared by the windows, the
// command-line tool and the tests.

#include <QString>
#include <QStringList>

// The command line's arguments after the program name joined with single
// blanks (a file name with a blank arrives split); empty unless that file exists.
QString StartupFileNameFromArguments(const QStringList &arguments);

// Step 1 of the start: AppState at its initial values, program and temporary
// folders, then the built-in tables for model 0 and the 60 Hz class.
void InitialiseProgramState();

// Builds the built-in parameter, list, signal, flash and model tables once.
void BuildBuiltInTables();

// Rebuilds tables and program memory for the model, class and flash entry
// of the application state (constants, parameter and signal tables in reset
// mode, selection lists).
void RebuildTablesForAppState();

// Communication settings of the link, loaded when the main window is first
// shown and saved when it closes.
void LoadCommunicationSettings();
void SaveCommunicationSettings();

// Closes the drive link at exit when it is open.
void CloseDriveLinkAtExit();

// Gives the update check its settings path, title, first-start marker and
// control file; the update window runs the checks.
void InitialiseUpdateCheck();
