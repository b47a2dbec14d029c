#include "DriveImage.h"

#include "base/AppState.h"
#include "params/BuiltInTables.h"
#include "params/DriveModels.h"
#include "params/ParameterDatabase.h"

#include <cmath>

namespace sim {

namespace {
// Puts the program-wide tables and the fields the table build reads back as
// they were. Assigning into the live tables keeps their storage, so records
// that windows point at stay where they are.
class DatabaseGuard
{
public:
    DatabaseGuard() : m_saved(parameterDatabase()), m_flashIndex(appState().FlashIndex), m_mode(appState().ControlMode)
    {
    }
    ~DatabaseGuard()
    {
        parameterDatabase() = m_saved;
        appState().FlashIndex = m_flashIndex;
        appState().ControlMode = m_mode;
    }
    DatabaseGuard(const DatabaseGuard &) = delete;
    DatabaseGuard &operator=(const DatabaseGuard &) = delete;

private:
    const ParameterDatabase m_saved;
    const int m_flashIndex;
    const int m_mode;
};

// The drive keeps one set of values; the VF slot is what its own factory
// settings are.
constexpr int kDriveModeSlot = 0;

// Limits in register units, narrowed inwards so that a word inside them is
// never outside the parameter's real limits.
int lowerWord(float minimum, float step)
{
    return int(std::ceil(double(minimum) * double(step) - 1e-3));
}

int upperWord(float maximum, float step)
{
    return int(std::floor(double(maximum) * double(step) + 1e-3));
}

void buildTablesFor(const DriveIdentity &identity, bool class50Hz, int flashIndex)
{
    ParameterDatabase &db = parameterDatabase();
    appState().FlashIndex = flashIndex;
    appState().ControlMode = kDriveModeSlot;
    ApplyModelConstants(identity.modelCode, class50Hz, flashIndex);
    db.ParameterTable.clear();
    db.parameterLastBuilt = 0;
    BuildParameterTable(BuildMode);
}
} // namespace

int builtInFlashIndex(int firmware)
{
    DatabaseGuard guard;
    ParameterDatabase &db = parameterDatabase();
    db.FlashCount = 0;
    AddBuiltInFlashEntries();
    for (int i = 0; i <= kLastBuiltInFlashIndex && i < db.FlashCount; ++i) {
        if (db.FlashTable[size_t(i)].flashNumber == firmware)
            return i;
    }
    return 0;
}

DriveImage buildDriveImage(const DriveIdentity &identity)
{
    DriveImage image;
    image.identity = identity;
    const int flashIndex = builtInFlashIndex(identity.firmware);

    DatabaseGuard guard;
    for (const bool class50Hz : {true, false}) {
        buildTablesFor(identity, class50Hz, flashIndex);
        const int slot = class50Hz ? 0 : 1;
        for (const ParameterRecord &r : parameterDatabase().ParameterTable) {
            if (r.serialAddress >= kRegisterCount)
                continue;
            RegisterSpec &spec = image.registers[r.serialAddress];
            spec.defaults[size_t(slot)] = ToRegister(r, r.values[kDriveModeSlot]);
            // Limits and flags are those of the class the drive is set up for.
            if (class50Hz != identity.class50Hz)
                continue;
            spec.kind = r.serialAddress == Reg::FactoryDefault ? RegisterKind::Command : RegisterKind::Parameter;
            spec.runEditable = r.runEditable != 0;
            spec.isSigned = r.minimum < 0;
            spec.minimum = lowerWord(r.minimum, r.rangeStep);
            spec.maximum = upperWord(r.maximum, r.rangeStep);
        }
    }

    auto fixed = [&image](int reg, RegisterKind kind, quint16 value) {
        RegisterSpec &spec = image.registers[size_t(reg)];
        spec.kind = kind;
        spec.defaults = {value, value};
    };
    fixed(Reg::ModelCode, RegisterKind::ReadOnly, quint16(identity.modelCode));
    fixed(Reg::Firmware, RegisterKind::ReadOnly, quint16(identity.firmware));
    fixed(Reg::Command, RegisterKind::Command, 0);
    fixed(Reg::Reference, RegisterKind::Command, 0);
    for (int reg = Reg::Status; reg <= Reg::KeypadPot; ++reg)
        fixed(reg, RegisterKind::ReadOnly, 0);
    // The drive answers on the address it is set to.
    RegisterSpec &address = image.registers[Reg::CommAddress];
    if (address.kind == RegisterKind::Parameter)
        address.defaults = {quint16(identity.address), quint16(identity.address)};
    return image;
}

} // namespace sim
