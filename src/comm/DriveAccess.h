#pragma once
// The one way windows talk to drives: register access in four styles
// (prompting, ignorable, quiet, abortable), the drive-level operations several
// windows share, going on and off line, and the master's error handler.

#include "comm/DriveRegisters.h"
#include "comm/ModbusMaster.h"

#include <QString>
#include <functional>

// One register request and what it is for: the communication error prompt
// names the subject and the address.
struct DriveRequest
{
    int address = -1;
    quint16 reg = 0;
    quint16 word = 0; // the value a write sends
    QString subject;  // "F001 Acceleration Time"; empty when nothing in particular
};

bool ReadDriveRegister(int address, quint16 reg, quint16 &value);
bool ReadDriveRegisterIgnorable(int address, quint16 reg, quint16 &value, bool &ignored);
bool ReadDriveRegisterIgnorable(const DriveRequest &request, quint16 &value, bool &ignored);
// notAfterMs (wait clock, 0 none): no attempt goes out from then on; for
// commands that must reach the drive soon after the user gave them or never.
bool ReadDriveRegisterQuiet(int address, quint16 reg, quint16 &value, qint64 notAfterMs = 0);
bool ReadDriveRegisterAbortable(int address, quint16 reg, bool *abortFlag, quint16 &value);
bool WriteDriveRegister(int address, quint16 reg, quint16 value);
bool WriteDriveRegister(const DriveRequest &request);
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
// The master's error handler: text replacements, the log line, the prompt,
// which names the request under way.
ModbusAnswer DriveErrorHandler(ModbusError code, const QString &text, bool mayIgnore);
void InstallDriveErrorHandler();
// "F001 Acceleration Time, address: 2".
QString DriveRequestDetail(const DriveRequest &request);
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
