#pragma once
// The drive's register map: registers with a fixed role, the status word's
// bits, the command words and the factory-default codes. The one list the
// master's users, the simulator and the command line share.

#include <QtGlobal>

inline constexpr int kDriveRegisterCount = 256;

namespace DriveRegister {
inline constexpr quint16 ModelCode = 0;
inline constexpr quint16 AccelerationTime = 1;
inline constexpr quint16 DecelerationTime = 2;
inline constexpr quint16 RunCommandSource = 4;
inline constexpr quint16 FrequencyCommandSource = 5;
inline constexpr quint16 VFPattern = 7;
inline constexpr quint16 UpperLimit = 8;
inline constexpr quint16 LowerLimit = 9;
inline constexpr quint16 StoppingMethod = 10;
inline constexpr quint16 RelayFunction = 21;
inline constexpr quint16 PresetFrequency1 = 26;
inline constexpr quint16 NoLoadCurrent = 41;
inline constexpr quint16 FactoryDefault = 43;
inline constexpr quint16 FirmwareNumber = 44;
inline constexpr quint16 MaximumOutputFrequency = 122;
inline constexpr quint16 MaxVoltageRatio = 123;
inline constexpr quint16 MidFrequency = 124;
inline constexpr quint16 MidVoltageRatio = 125;
inline constexpr quint16 MinFrequency = 126;
inline constexpr quint16 MinVoltageRatio = 127;
inline constexpr quint16 CommAddress = 133;
inline constexpr quint16 CommDataBits = 137;
inline constexpr quint16 PidOperationMode = 138;
inline constexpr quint16 PidProportionalGain = 140;
inline constexpr quint16 PidIntegralTime = 141;
inline constexpr quint16 PidDifferentialTime = 142;
inline constexpr quint16 RatedCurrent = 149;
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

// Bits of DriveRegister::StatusWord.
namespace DriveStatus {
inline constexpr quint16 Running = 0x0001;
inline constexpr quint16 Reverse = 0x0002;
inline constexpr quint16 Ready = 0x0004;
inline constexpr quint16 Fault = 0x0008;
} // namespace DriveStatus

// Words for DriveRegister::CommandWord and DriveRegister::FactoryDefault.
namespace DriveCommand {
inline constexpr quint16 Run = 0x0001;
inline constexpr quint16 Reverse = 0x0002;
inline constexpr quint16 ResetFault = 8;
inline constexpr quint16 FactoryDefault50Hz = 10;
inline constexpr quint16 FactoryDefault60Hz = 20;
} // namespace DriveCommand

// Values of the run and frequency command sources that let the serial link
// command the drive.
namespace DriveSource {
inline constexpr quint16 RunSerial = 2;
inline constexpr quint16 FrequencySerial = 4;
} // namespace DriveSource
