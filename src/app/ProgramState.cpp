/*
 * Resets the program-wide objects one module at a time. Where no reset call is used, the object is
 * cleared or reassigned directly, as with the event log, the project window state and the scan
 * cancel flag.
 */
#include "ProgramState.h"

#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/ProgramOptions.h"
#include "comm/LinkHealth.h"
#include "comm/ModbusMaster.h"
#include "comm/NetworkScan.h"
#include "params/ParameterDatabase.h"
#include "transfer/DriveSelection.h"
#include "transfer/ParameterTransfer.h"
#include "transfer/ProjectInfo.h"

void resetProgramState()
{
    resetAppState();
    resetProgramOptions();
    resetParameterDatabase();
    eventLog().replace({});
    projectInfo().clear();
    projectInfoWindowState() = ProjectInfoWindowState{};
    clearNetworkTable();
    networkState().ScanCancel = false;
    resetTransferState();
    resetDriveSelection();
    resetModbusMaster();
    linkHealth().reset();
}
