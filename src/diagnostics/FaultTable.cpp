/*
 * Maps drive fault codes 0 to kHighestFaultCode onto a short display code and a description. The
 * lookup uses a constexpr array indexed directly by code, in which a slot with null pointers marks
 * a code without text. FaultTextFor checks the range and that slot before it reads any entry.
 */
#include "diagnostics/FaultTable.h"

#include <array>

namespace {
// Both pointers are null only in the slot for a code with no text.
struct Entry
{
    const char *shortCode;
    const char *description;
};

// Indexed by code; 12 is not a fault the drive reports.
constexpr std::array<Entry, kHighestFaultCode + 1> kFaults = {{
    {"---", "None"},
    {"OH", "Inverter over heat"},
    {"OC", "Over current at stop"},
    {"UV ", "Under voltage fault"},
    {"OV ", "Over voltage fault"},
    {"BB ", "External Baseblock"},
    {"CT ", "CPU interrupted"},
    {"PID", "PID feedback signal loss"},
    {"EPR", "EEPROM fault"},
    {"OL2", "Inverter over load"},
    {"OL1", "Motor over load"},
    {"ES ", "Emergency stop"},
    {nullptr, nullptr},
    {"OCC", "Over current at constant speed"},
    {"OCA", "Over current during accelerating"},
    {"OCD", "Over current during decelerating"},
    {"OCS", "Over current at startup"},
    {"LVC", "Under voltage during running"},
    {"OVC", "Over voltage at const speed/dec."},
    {"OHC", "Inverter over heat at constant speed"},
    {"SP0", "Stop at 0 Hz"},
    {"SP1", "Direct start disable"},
    {"SP2", "Control panel emergency stop"},
    {"ER1", "Keypad operation error"},
    {"ER2", "Parameter setting error"},
    {"ER4", "Analog converting error"},
    {"ER5", "Modifying prm in comm."},
    {"ER6", "Communication failure"},
    {"ER7", "Parameter setting error"},
    {"ER8", "Factory setting error"},
    {"CPY", "Copy"},
    {"CPR", "Compare"},
    {"EP1", "Copy error"},
    {"EP2", "Compare error"},
    {"OVS", "Inverter over speed"},
    {"OCL", "Over current limit"},
}};
} // namespace

FaultText FaultTextFor(int code)
{
    // The range test comes before the null test, so the array index is always valid. For example,
    // -1 and 36 fail the range test and 12 hits the null slot, and each of them gives known false.
    if (code < 0 || code > kHighestFaultCode || kFaults[static_cast<size_t>(code)].shortCode == nullptr)
        return {QStringLiteral("---"), QStringLiteral("Error"), false};
    const Entry &e = kFaults[static_cast<size_t>(code)];
    // Code 0 also lands here: "---" / "None" with known true.
    return {QString::fromLatin1(e.shortCode), QString::fromLatin1(e.description), true};
}
