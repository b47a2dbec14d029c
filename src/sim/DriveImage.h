#pragma once
// What one simulated drive is made of before it runs: its identity and, per
// holding register, whether it exists, whether it may be written, its limits
// in register units and its defaults for both classes. Derived from the
// built-in parameter tables on the creating thread; afterwards a plain value
// that the simulator thread owns.

#include "comm/DriveRegisters.h"

#include <QString>
#include <array>

namespace sim {

inline constexpr int kRegisterCount = kDriveRegisterCount;

enum class RegisterKind : quint8 {
    Absent,
    Parameter, // read and write, range-checked, restored by the factory default
    ReadOnly,  // identity and live signals
    Command,   // 230, 231, 43: written to act, not range-checked like a parameter
};

struct RegisterSpec
{
    RegisterKind kind = RegisterKind::Absent;
    bool runEditable = false;
    bool isSigned = false; // the word is two's complement
    int minimum = 0;       // register units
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
