#pragma once
// Every program-wide object back at its initial values: the application
// state, the options' working copies, the tables (empty), the event log,
// the project information, the node table, the transfer and selection
// state and the master. Window hooks and the settings file stay as they are.

void resetProgramState();
