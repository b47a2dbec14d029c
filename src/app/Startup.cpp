#include "Startup.h"

#include "AppState.h"
#include "params/BuiltInTables.h"

#include <QFileInfo>

QString StartupFileNameFromArguments(const QStringList &arguments)
{
    const QString joined = arguments.mid(1).join(QLatin1Char(' '));
    if (joined.isEmpty() || !QFileInfo(joined).isFile())
        return {};
    return joined;
}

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
    BuildStartupTables();
}

void RebuildTablesForAppState()
{
    ResetTables(true);
}

void LoadCommunicationSettings()
{
    // Filled by the communication setup.
}

void SaveCommunicationSettings()
{
    // Filled by the communication setup.
}

void CloseDriveLinkAtExit()
{
    // Filled by the drive access layer.
}

bool RunAutomaticUpdateCheck()
{
    // Filled by the update check.
    return false;
}
