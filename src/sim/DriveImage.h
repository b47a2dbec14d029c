#pragma once
// What one simulated drive is made of before it runs: its identity and, per
// holding register, whether it exists, whether it may be written, its limits
// in register units and its defaults for both classes. Derived from the
// built-in parameter tables on the creating thread; afterwards a plain value
// that the simulator thread owns.

#include <QString>
#include <array>

namespace sim {

inline constexpr int kRegisterCount = 256;

// Registers with a fixed role in every drive.
namespace Reg {
inline constexpr int ModelCode = 0;
inline constexpr int AccelerationTime = 1;
inline constexpr int DecelerationTime = 2;
inline constexpr int RunSource = 4;
inline constexpr int FrequencySource = 5;
inline constexpr int VFPattern = 7;
inline constexpr int UpperLimit = 8;
inline constexpr int LowerLimit = 9;
inline constexpr int StoppingMethod = 10;
inline constexpr int RelayFunction = 21;
inline constexpr int PresetFrequency1 = 26;
inline constexpr int NoLoadCurrent = 41;
inline constexpr int FactoryDefault = 43;
inline constexpr int Firmware = 44;
inline constexpr int MaxFrequency = 122;
inline constexpr int MaxVoltageRatio = 123;
inline constexpr int MidFrequency = 124;
inline constexpr int MidVoltageRatio = 125;
inline constexpr int MinFrequency = 126;
inline constexpr int MinVoltageRatio = 127;
inline constexpr int CommAddress = 133;
inline constexpr int CommDataBits = 137;
inline constexpr int RatedCurrent = 149;
inline constexpr int RatedVoltage = 158;
inline constexpr int Command = 230;
inline constexpr int Reference = 231;
inline constexpr int Status = 239;
inline constexpr int FaultCode = 240;
inline constexpr int Terminals = 241;
inline constexpr int ReferenceOut = 242;
inline constexpr int OutputFrequency = 243;
inline constexpr int OutputVoltage = 244;
inline constexpr int DcBus = 245;
inline constexpr int OutputCurrent = 246;
inline constexpr int PidFeedback = 247;
inline constexpr int PidInput = 248;
inline constexpr int AnalogInput = 249;
inline constexpr int KeypadPot = 250;
} // namespace Reg

enum class RegisterKind : quint8 {
    Absent,
    Parameter, // read and write, range-checked, restored by the factory default
    ReadOnly, // identity and live signals
    Command, // 230, 231, 43: written to act, not range-checked like a parameter
};

struct RegisterSpec
{
    RegisterKind kind = RegisterKind::Absent;
    bool runEditable = false;
    bool isSigned = false; // the word is two's complement
    int minimum = 0; // register units
    int maximum = 0;
    std::array<quint16, 2> defaults{}; // [0] 50 Hz class, [1] 60 Hz class
};

struct DriveIdentity
{
    int address = 1;
    int modelCode = 5;
    int firmware = 17; // software version x 10
    bool class50Hz = false;
};

struct DriveImage
{
    DriveIdentity identity;
    std::array<RegisterSpec, kRegisterCount> registers{};
};

// Builds the image from the built-in tables for the identity's model, class
// and firmware. Uses the program-wide parameter database and application
// state for the duration of the call and leaves both as they were, so it must
// run on the thread that owns them, before the simulator starts.
DriveImage buildDriveImage(const DriveIdentity &identity);

// The position of the firmware among the built-in flash entries; 0 (standard
// software) for a firmware the program does not know.
int builtInFlashIndex(int firmware);

} // namespace sim
