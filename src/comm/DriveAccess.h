#pragma once
// The one way windows talk to drives: register access in four styles
// (prompting, ignorable, quiet, abortable), the drive-level operations several
// windows share, going on and off line, and the master's error handler.

#include "comm/DriveRegisters.h"
#include "comm/ModbusMaster.h"

#include <QString>
#include <functional>

bool ReadDriveRegister(int address, quint16 reg, quint16 &value);
bool ReadDriveRegisterIgnorable(int address, quint16 reg, quint16 &value, bool &ignored);
// notAfterMs (wait clock, 0 none): no attempt goes out from then on; for
// commands that must reach the drive soon after the user gave them or never.
bool ReadDriveRegisterQuiet(int address, quint16 reg, quint16 &value, qint64 notAfterMs = 0);
bool ReadDriveRegisterAbortable(int address, quint16 reg, bool *abortFlag, quint16 &value);
bool WriteDriveRegister(int address, quint16 reg, quint16 value);
bool WriteDriveRegisterQuiet(int address, quint16 reg, quint16 value, qint64 notAfterMs = 0);

bool ProbeDriveStatus(quint16 &statusWord);
bool CheckDriveStopped();
bool ReadDriveRunning(bool &running);
int ReadFirmwareNumber();
int ReadDriveModelCode(int address, bool abortable = false, bool *abortFlag = nullptr);
void ReadDriveIdentity(int &firmwareNumber, int &modelCode);
void RestoreDriveDefaults(int kind);

// GoOnline opens the master with these settings; false when it did not open.
bool GoOnline(const ModbusMasterSettings &settings);
void GoOffline();

// The master's text of the last failed quiet request (empty before any):
// what a caller without a prompt can tell about the failure.
QString LastQuietFailure();

// The master's error text as the program words it for QZ drives.
QString DriveErrorText(ModbusError code, const QString &masterText);
// The master's error handler: text replacements, the log line, the prompt.
ModbusAnswer DriveErrorHandler(ModbusError code, const QString &text, bool mayIgnore);
void InstallDriveErrorHandler();
// What the requests from now on are for ("F001 Acceleration Time"); the
// communication error prompt names it with the drive's address. Empty when
// nothing in particular.
void SetDriveRequestSubject(const QString &subject);
// "F001 Acceleration Time, address: 2" for the last request.
QString DriveRequestDetail();
// Tells the link's indicators that Online or the connection kind changed.
void ShowLinkState();

// What windows outside the core show of the link and the identification.
struct DriveAccessViews
{
    // The link changed (Online, or the connection kind): the ONLINE/OFFLINE
    // buttons and the status panels show it at once.
    std::function<void(bool online)> linkIndicators;
    // The drive recognition window.
    std::function<void(int address)> recognitionAddress;
    std::function<void(int firmwareNumber)> recognitionFirmware;
    std::function<void(const QString &modelName)> recognitionModel;
    std::function<void()> showRecognition;  // modal
    std::function<void()> closeRecognition; // when open
    // The short beep before "STOP DRIVE FIRST!".
    std::function<void()> beep;
};
DriveAccessViews &driveAccessViews();
