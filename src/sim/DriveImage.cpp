#include "DriveImage.h"

#include "params/BuiltInTables.h"
#include "params/DriveModels.h"
#include "params/ParameterDatabase.h"

#include <cmath>
#include <memory>

namespace sim {

namespace {
// The drive keeps one set of values; the VF slot is what its own factory
// settings are.
constexpr int kDriveModeSlot = 0;

// A database of the drive's own, so the program's tables never change when a
// simulated drive is built beside them.
std::unique_ptr<ParameterDatabase> buildTablesFor(const DriveIdentity &identity, bool class50Hz, int flashIndex)
{
    auto db = std::make_unique<ParameterDatabase>();
    const ModelContext context{identity.modelCode, class50Hz, flashIndex, kDriveModeSlot};
    ApplyModelConstants(db->constants, identity.modelCode, class50Hz, flashIndex);
    BuildParameterTable(*db, context, BuildMode);
    return db;
}
} // namespace

int builtInFlashIndex(int firmware)
{
    auto db = std::make_unique<ParameterDatabase>();
    AddBuiltInFlashEntries(*db);
    for (int i = 0; i <= kLastBuiltInFlashIndex && i < db->FlashCount; ++i) {
        if (db->FlashTable[size_t(i)].flashNumber == firmware)
            return i;
    }
    return 0;
}

DriveImage buildDriveImage(const DriveIdentity &identity)
{
    DriveImage image;
    image.identity = identity;
    const int flashIndex = builtInFlashIndex(identity.firmware);

    for (const bool class50Hz : {true, false}) {
        const auto db = buildTablesFor(identity, class50Hz, flashIndex);
        const int slot = class50Hz ? 0 : 1;
        for (const ParameterRecord &r : db->ParameterTable) {
            if (r.serialAddress >= kRegisterCount)
                continue;
            RegisterSpec &spec = image.registers[r.serialAddress];
            spec.defaults[size_t(slot)] = ToRegister(r, r.values[kDriveModeSlot]);
            // Limits and flags are those of the class the drive is set up for.
            if (class50Hz != identity.class50Hz)
                continue;
            spec.kind =
                r.serialAddress == DriveRegister::FactoryDefault ? RegisterKind::Command : RegisterKind::Parameter;
            spec.runEditable = r.runEditable != 0;
            spec.isSigned = r.minimum < 0;
            spec.minimum = int(LowestRegisterNumber(r));
            spec.maximum = int(HighestRegisterNumber(r));
        }
    }

    auto fixed = [&image](int reg, RegisterKind kind, quint16 value) {
        RegisterSpec &spec = image.registers[size_t(reg)];
        spec.kind = kind;
        spec.defaults = {value, value};
    };
    fixed(DriveRegister::ModelCode, RegisterKind::ReadOnly, quint16(identity.modelCode));
    fixed(DriveRegister::FirmwareNumber, RegisterKind::ReadOnly, quint16(identity.firmware));
    fixed(DriveRegister::CommandWord, RegisterKind::Command, 0);
    fixed(DriveRegister::FrequencyReference, RegisterKind::Command, 0);
    for (int reg = DriveRegister::StatusWord; reg <= DriveRegister::KeypadPotentiometer; ++reg)
        fixed(reg, RegisterKind::ReadOnly, 0);
    // The drive answers on the address it is set to.
    RegisterSpec &address = image.registers[DriveRegister::CommAddress];
    if (address.kind == RegisterKind::Parameter)
        address.defaults = {quint16(identity.address), quint16(identity.address)};
    return image;
}

} // namespace sim
