#pragma once
// The one way windows talk to drives: register access in four styles
// (prompting, ignorable, quiet, abortable), the drive-level operations several
// windows share, going on and off line, and the master's error handler.

#include "comm/KelModbus.h"

#include <QString>
#include <functional>

// Registers with a fixed role.
namespace DriveRegister {
inline constexpr quint16 ModelCode = 0;
inline constexpr quint16 AccelerationTime = 1;
inline constexpr quint16 DecelerationTime = 2;
inline constexpr quint16 RunCommandSource = 4;
inline constexpr quint16 FrequencyCommandSource = 5;
inline constexpr quint16 FactoryDefault = 43;
inline constexpr quint16 FirmwareNumber = 44;
inline constexpr quint16 MaximumOutputFrequency = 122;
inline constexpr quint16 PidOperationMode = 138;
inline constexpr quint16 PidProportionalGain = 140;
inline constexpr quint16 PidIntegralTime = 141;
inline constexpr quint16 PidDifferentialTime = 142;
inline constexpr quint16 MotorRatedVoltage = 158;
inline constexpr quint16 CommandWord = 230;
inline constexpr quint16 FrequencyReference = 231;
inline constexpr quint16 StatusWord = 239;
inline constexpr quint16 FaultCode = 240;
inline constexpr quint16 TerminalStatus = 241;
inline constexpr quint16 ReferenceFeedback = 242;
inline constexpr quint16 OutputFrequency = 243;
inline constexpr quint16 OutputVoltage = 244;
inline constexpr quint16 DcBusVoltage = 245;
inline constexpr quint16 OutputCurrent = 246;
inline constexpr quint16 PidFeedback = 247;
inline constexpr quint16 PidInput = 248;
inline constexpr quint16 AnalogInput = 249;
inline constexpr quint16 KeypadPotentiometer = 250;
} // namespace DriveRegister

namespace DriveStatus {
inline constexpr quint16 Running = 0x0001;
inline constexpr quint16 Reverse = 0x0002;
inline constexpr quint16 Ready = 0x0004;
inline constexpr quint16 Fault = 0x0008;
} // namespace DriveStatus

namespace DriveCommand {
inline constexpr quint16 Run = 0x0001;
inline constexpr quint16 Reverse = 0x0002;
inline constexpr quint16 ResetFault = 8;
inline constexpr quint16 FactoryDefault50Hz = 10;
inline constexpr quint16 FactoryDefault60Hz = 20;
} // namespace DriveCommand

bool ReadDriveRegister(int address, quint16 reg, quint16 &value);
bool ReadDriveRegisterIgnorable(int address, quint16 reg, quint16 &value, bool &ignored);
bool ReadDriveRegisterQuiet(int address, quint16 reg, quint16 &value);
bool ReadDriveRegisterAbortable(int address, quint16 reg, bool *abortFlag, quint16 &value);
bool WriteDriveRegister(int address, quint16 reg, quint16 value);
bool WriteDriveRegisterQuiet(int address, quint16 reg, quint16 value);

bool ProbeDriveStatus(quint16 &statusWord);
bool CheckDriveStopped();
bool ReadDriveRunning(bool &running);
int ReadFirmwareNumber();
int ReadDriveModelCode(int address, bool abortable = false, bool *abortFlag = nullptr);
void ReadDriveIdentity(int &firmwareNumber, int &modelCode);
void RestoreDriveDefaults(int kind);

// GoOnline opens the master with these settings; false when it did not open.
bool GoOnline(const TKelModbus_Settings &settings);
void GoOffline();

// The master's error handler: text replacements, the log line, the prompt.
KelAnswer DriveErrorHandler(int code, const QString &text, bool mayIgnore);
void InstallDriveErrorHandler();

// What windows outside the core show of the link and the identification.
struct DriveAccessViews
{
    // The ONLINE/OFFLINE buttons: caption, hint, pressed state.
    std::function<void(bool online)> linkIndicators;
    // The drive recognition window.
    std::function<void(int firmwareNumber)> recognitionFirmware;
    std::function<void(const QString &modelName)> recognitionModel;
    std::function<void()> showRecognition;  // modal
    std::function<void()> closeRecognition; // when open
    // The short beep before "STOP DRIVE FIRST!".
    std::function<void()> beep;
};
DriveAccessViews &driveAccessViews();
