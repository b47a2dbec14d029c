/*
 * Holds the start-up steps that touch no window: taking a file name from the command line,
 * resetting AppState and building tables, loading and saving link settings, going offline at exit
 * and configuring the update check.
 */
#include "Startup.h"

#include "base/AppState.h"
#include "base/ProgramOptions.h"
#include "base/SettingsStore.h"
#include "comm/CommSettings.h"
#include "comm/DriveAccess.h"
#include "params/BuiltInTables.h"
#include "update/UpdateCheck.h"
#include "update/UpdateSettings.h"

#include <QFileInfo>

QString StartupFileNameFromArguments(const QStringList &arguments)
{
    // Arguments {prog, "My", "File.QZT"} give "My File.QZT", which is returned only if that path
    // is an existing file.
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
    // NodeAddress takes the low 16 bits of the loaded address.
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

void InitialiseUpdateCheck()
{
    programUpdateCheck().InitUpdateCheck(kUpdateSettingsPath, kUpdateProgramTitle, kFirstStartMarker,
                                         ControlFileUrl(SettingsStore(kUpdateSettingsPath)));
}
