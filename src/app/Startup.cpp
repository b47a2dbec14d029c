#include "Startup.h"

#include "AppState.h"

void InitialiseProgramState()
{
    resetAppState();
    AppState &st = appState();
    st.ProgramFolder = defaultProgramFolder();
    st.TempFolder = defaultTempFolder();
    BuildBuiltInTables();
}

void BuildBuiltInTables()
{
    // Filled by the parameter database.
}

void RebuildTablesForAppState()
{
    // Filled by the parameter database.
}
