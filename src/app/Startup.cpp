#include "Startup.h"

#include "base/AppState.h"
#include "comm/CommSettings.h"
#include "comm/DriveAccess.h"
#include "params/BuiltInTables.h"

#include <QFileInfo>

QString StartupFileNameFromArguments(const QStringList &arguments)
{
    QString joined = arguments.mid(1).join(QLatin1Char(' '));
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
    ScanFlashFiles();
}

void RebuildTablesForAppState()
{
    ResetTables(true);
}

void LoadCommunicationSettings()
{
    currentCommSettings() = LoadCommSettings();
    appState().NodeAddress = quint16(currentCommSettings().Address);
}

void SaveCommunicationSettings()
{
    SaveCommSettings(currentCommSettings());
}

void CloseDriveLinkAtExit()
{
    GoOffline();
}

bool RunAutomaticUpdateCheck()
{
    // Filled by the update check.
    return false;
}
