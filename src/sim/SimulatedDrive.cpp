/*
 * Models one drive as an array of register words whose layout and defaults come from a DriveImage.
 * Writes pass through writeRegister(), which checks the register's kind, its range and whether the
 * drive is running. The command word, serial reference and fault code are kept outside the array,
 * and value() reads them from there. Every change of state, advance() included, ends in
 * refreshSignals(), which rewrites the status, terminal, output and analog registers. advance()
 * ramps the output frequency towards targetHz() at rates set by the acceleration and deceleration
 * times. Noise comes from a generator seeded by address and model code, so a rerun gives the same
 * readings.
 */
#include "SimulatedDrive.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {
// Every register from CommAddress to CommDataBits counts as a link setting for restoreDefaults().
constexpr int kFirstCommRegister = DriveRegister::CommAddress;
constexpr int kLastCommRegister = DriveRegister::CommDataBits;
constexpr int kReverseOperation = 100; // 1 = reverse disabled
// This is the StoppingMethod value for coasting: the output drops to zero at once instead of
// ramping down.
constexpr quint16 kCoastToStop = 1;
// Used when the maximum-frequency register holds 0, so the ramp rate and the PID and current
// ratios never divide by zero.
constexpr double kFallbackMaxHz = 60;

// Relay functions the simulation can tell from its own state.
constexpr quint16 kRelayRun = 0;
constexpr quint16 kRelayFrequencyReached = 1;
constexpr quint16 kRelayFault = 5;
// The relay's bit in TerminalStatus, just above the seven input bits that setTerminalInputs()
// keeps.
constexpr quint16 kRelayBit = 0x80;

// Clamps, then rounds to the nearest word. For example, 50.004 Hz scaled to 5000.4 gives 5000, and
// a negative noisy value gives 0.
quint16 toWord(double v, double lo, double hi)
{
    return quint16(std::lround(std::clamp(v, lo, hi)));
}
} // namespace

// The seed depends on address and model, so drives of the same model at different addresses draw
// different noise. Address 1 with model 5 gives 7924.
SimulatedDrive::SimulatedDrive(const DriveImage &image)
    : m_image(image), m_random(std::mt19937::result_type(image.identity.address * 7919 + image.identity.modelCode))
{
    // Slot 0 is used for 50 Hz class drives and slot 1 otherwise; a FactoryDefault write of 10 or
    // 20 picks the same slots.
    restoreDefaults(image.identity.class50Hz ? 0 : 1, false);
}

void SimulatedDrive::restoreDefaults(int classSlot, bool keepLinkSettings)
{
    // Absent registers are never written, and with keepLinkSettings the comm registers also keep
    // their current words.
    for (int reg = 0; reg < kRegisterCount; ++reg) {
        const RegisterSpec &spec = m_image.registers[size_t(reg)];
        if (spec.kind == RegisterKind::Absent)
            continue;
        // The link settings stay: a real drive would otherwise drop off the
        // line it was just told to initialise over.
        const bool commSetting = reg >= kFirstCommRegister && reg <= kLastCommRegister;
        if (keepLinkSettings && commSetting)
            continue;
        m_regs[size_t(reg)] = spec.defaults[size_t(classSlot)];
    }
    // Sources are back on keypad defaults, so no serial command is in force.
    m_command = 0;
    m_reference = 0;
    // The defaults also overwrite the status and reading registers, so refreshing them here makes
    // those registers match the reset state again.
    refreshSignals();
}

quint16 SimulatedDrive::value(int reg) const
{
    if (reg < 0 || reg >= kRegisterCount)
        return 0;
    // FactoryDefault always reads 0, whatever was written to it.
    switch (reg) {
    case DriveRegister::CommandWord:
        return m_command;
    case DriveRegister::FrequencyReference:
        return m_reference;
    case DriveRegister::FactoryDefault:
        return 0;
    default:
        return m_regs[size_t(reg)];
    }
}

quint8 SimulatedDrive::readRegisters(int start, int count, QList<quint16> &values) const
{
    values.clear();
    // The count is checked first, so an over-long read is a value error even when its addresses
    // are also bad. The 65536 bound keeps the block inside the Modbus address space.
    if (count < 1 || count > 125)
        return Exception::IllegalDataValue;
    if (start < 0 || start + count > 65536)
        return Exception::IllegalDataAddress;
    // An absent register anywhere in the block fails the whole read; a read never returns part of
    // a block.
    for (int reg = start; reg < start + count; ++reg) {
        if (reg >= kRegisterCount || m_image.registers[size_t(reg)].kind == RegisterKind::Absent)
            return Exception::IllegalDataAddress;
    }
    values.reserve(count);
    for (int reg = start; reg < start + count; ++reg)
        values.append(value(reg));
    return Exception::None;
}

bool SimulatedDrive::setParameterLimits(int reg, int minimum, int maximum)
{
    // Only Parameter registers have limits; the new limits apply to later writes only.
    if (reg < 0 || reg >= kRegisterCount || m_image.registers[size_t(reg)].kind != RegisterKind::Parameter)
        return false;
    m_image.registers[size_t(reg)].minimum = minimum;
    m_image.registers[size_t(reg)].maximum = maximum;
    return true;
}

quint8 SimulatedDrive::writeRegister(int reg, quint16 word)
{
    if (reg < 0 || reg >= kRegisterCount)
        return Exception::IllegalDataAddress;
    const RegisterSpec &spec = m_image.registers[size_t(reg)];
    switch (spec.kind) {
    case RegisterKind::Absent:
    case RegisterKind::ReadOnly:
        return Exception::IllegalDataAddress;
    case RegisterKind::Command:
        break;
    case RegisterKind::Parameter: {
        // A parameter not marked runEditable is refused with DeviceFailure while the drive runs,
        // before its range is checked.
        if (running() && !spec.runEditable)
            return Exception::DeviceFailure;
        // Signed registers are compared as 16-bit two's complement, so 0xFFFF is checked as -1.
        const int v = spec.isSigned ? int(qint16(word)) : int(word);
        if (v < spec.minimum || v > spec.maximum)
            return Exception::IllegalDataValue;
        m_regs[size_t(reg)] = word;
        // Moving a source away from serial drops the command or reference in force, so it cannot
        // come back on its own if the source is switched back later.
        if (reg == DriveRegister::RunCommandSource && word != DriveSource::RunSerial)
            m_command = 0;
        if (reg == DriveRegister::FrequencyCommandSource && word != DriveSource::FrequencySerial)
            m_reference = 0;
        refreshSignals();
        return Exception::None;
    }
    }

    // Command-kind registers are handled below by number; any other register of that kind answers
    // IllegalDataAddress.
    if (reg == DriveRegister::FactoryDefault) {
        if (running() && !spec.runEditable)
            return Exception::DeviceFailure;
        if (word != 10 && word != 20)
            return Exception::IllegalDataValue;
        // The link settings are kept, and the reset also clears the command and reference, because
        // restoreDefaults() zeroes them.
        restoreDefaults(word == 10 ? 0 : 1, true);
        return Exception::None;
    }
    if (reg == DriveRegister::CommandWord) {
        // Accepted words are ResetFault or any word no greater than Run | Reverse; anything else
        // is a value error.
        if (word != DriveCommand::ResetFault && word > (DriveCommand::Run | DriveCommand::Reverse))
            return Exception::IllegalDataValue;
        // Accepted but not obeyed while the drive takes its run command elsewhere.
        if (m_regs[DriveRegister::RunCommandSource] != DriveSource::RunSerial)
            return Exception::None;
        // A reset clears the run bit along with the fault, so the drive does not restart by itself
        // after a trip.
        if (word == DriveCommand::ResetFault) {
            m_fault = 0;
            m_command = 0;
        } else {
            m_command = word;
        }
        refreshSignals();
        return Exception::None;
    }
    if (reg == DriveRegister::FrequencyReference) {
        // A reference written while the frequency source is not serial is acknowledged but
        // ignored, just like the command word.
        if (m_regs[DriveRegister::FrequencyCommandSource] == DriveSource::FrequencySerial)
            m_reference = word;
        refreshSignals();
        return Exception::None;
    }
    return Exception::IllegalDataAddress;
}

void SimulatedDrive::trip(quint16 faultCode)
{
    // A code of 0 clears the fault instead of tripping.
    if (faultCode == 0) {
        clearFault();
        return;
    }
    m_fault = faultCode;
    // Only the run bit is cleared, so a reverse bit stays. The output stops without any ramp.
    m_command &= quint16(~DriveCommand::Run);
    m_outputHz = 0;
    m_accelerating = m_decelerating = false;
    refreshSignals();
}

void SimulatedDrive::clearFault()
{
    m_fault = 0;
    refreshSignals();
}

void SimulatedDrive::setAnalogInputs(quint16 ain, quint16 pot)
{
    // Both inputs are clamped to the 10-bit range 0..1023.
    m_ain = std::min<quint16>(ain, 1023);
    m_pot = std::min<quint16>(pot, 1023);
    refreshSignals();
}

bool SimulatedDrive::running() const
{
    // The drive counts as running while a run command is in force or while the output is still
    // ramping down, and never while faulted.
    return m_fault == 0 && ((m_command & DriveCommand::Run) != 0 || m_outputHz > 0);
}

double SimulatedDrive::maxFrequencyHz() const
{
    // The register is in Hz x 100, so 6000 reads as 60 Hz.
    const double hz = m_regs[DriveRegister::MaximumOutputFrequency] / 100.0;
    return hz > 0 ? hz : kFallbackMaxHz;
}

// The reference the drive would follow, from its frequency source, within the limits.
double SimulatedDrive::targetHz() const
{
    const double maxHz = maxFrequencyHz();
    double hz = 0;
    // Sources 1 and 2 scale the 0..1023 pot or analog input to the maximum frequency. For example,
    // pot 512 with a 60 Hz maximum gives about 30.03 Hz.
    switch (m_regs[DriveRegister::FrequencyCommandSource]) {
    case DriveSource::FrequencySerial:
        hz = m_reference / 100.0;
        break;
    case 1:
        hz = m_pot / 1023.0 * maxHz;
        break;
    case 2:
        hz = m_ain / 1023.0 * maxHz;
        break;
    default:
        // No keypad to turn here: the first preset stands for its setting.
        hz = m_regs[DriveRegister::PresetFrequency1] / 100.0;
        break;
    }
    // The upper limit never exceeds the maximum, and the lower limit never exceeds the upper, so
    // clamp always receives lo <= hi.
    const double upper = std::min(maxHz, m_regs[DriveRegister::UpperLimit] / 100.0);
    const double lower = std::min(upper, m_regs[DriveRegister::LowerLimit] / 100.0);
    return std::clamp(hz, lower, upper);
}

void SimulatedDrive::advance(qint64 ms)
{
    if (ms <= 0)
        return;
    m_clockMs += ms;
    // The flags describe only this step; refreshSignals() uses them for the current and DC bus
    // readings.
    m_accelerating = m_decelerating = false;
    const bool runCommand = m_fault == 0 && (m_command & DriveCommand::Run) != 0;
    const bool wantReverse = (m_command & DriveCommand::Reverse) != 0 && m_regs[kReverseOperation] != 1;
    // Once the run command is gone, a fault or a coast stop drops the output at once; otherwise
    // the loop below ramps it down.
    if (!runCommand && (m_fault != 0 || m_regs[DriveRegister::StoppingMethod] == kCoastToStop))
        m_outputHz = 0;

    const double maxHz = maxFrequencyHz();
    // Times are in tenths of a second. The rate is the maximum frequency over that time, so 10.0 s
    // with a 60 Hz maximum gives 6 Hz per second, whatever the distance still to go.
    const double accelS = m_regs[DriveRegister::AccelerationTime] / 10.0;
    const double decelS = m_regs[DriveRegister::DecelerationTime] / 10.0;
    double remaining = ms / 1000.0;
    // The loop lets one step pass through zero and turn round. For example, at 10 Hz forward, with
    // reverse wanted, 6 Hz/s both ways, a 30 Hz target and 3 s: reaching zero takes about 1.67 s,
    // and the remaining 1.33 s climbs to 8 Hz in reverse.
    while (remaining > 0) {
        double target = runCommand ? targetHz() : 0;
        if (m_outputHz <= 0)
            m_outputReverse = runCommand && wantReverse;
        else if (m_outputReverse != wantReverse && runCommand)
            target = 0; // through zero before turning round
        // This also ends the step when the output already sits at zero with no run command.
        if (m_outputHz == target)
            break;
        const bool up = target > m_outputHz;
        const double seconds = up ? accelS : decelS;
        const double rate = seconds > 0 ? maxHz / seconds : 0; // Hz per second; 0 means at once
        (up ? m_accelerating : m_decelerating) = true;
        const double needed = rate > 0 ? std::fabs(target - m_outputHz) / rate : 0;
        if (needed <= remaining) {
            m_outputHz = target;
            remaining -= needed;
            // Reaching a non-zero target ends the step, and any spare time is dropped.
            if (target > 0)
                break;
            continue; // at zero: maybe turn round and go on
        }
        m_outputHz += (up ? 1 : -1) * rate * remaining;
        remaining = 0;
        // Rounding must not leave the output a hair above zero for ever.
        if (std::fabs(m_outputHz - target) < 1e-9)
            m_outputHz = target;
    }
    refreshSignals();
}

double SimulatedDrive::ratioAt(double hz) const
{
    // Patterns 1 to 3 use a 50 Hz base and 4 to 6 a 60 Hz base. Within each group the first
    // pattern is linear, the second boosted and the third quadratic. Any other value uses the
    // custom points.
    const int pattern = m_regs[DriveRegister::VFPattern];
    if (pattern >= 1 && pattern <= 6) {
        const double base = pattern <= 3 ? 50 : 60;
        const double x = std::min(1.0, hz / base);
        switch ((pattern - 1) % 3) {
        case 1:
            return 0.1 + 0.9 * x; // high starting torque: a boost at low speed
        case 2:
            return x * x; // fans and pumps
        default:
            return x;
        }
    }
    // Custom pattern: three points, straight lines between them.
    const double f0 = m_regs[DriveRegister::MinFrequency] / 100.0, v0 = m_regs[DriveRegister::MinVoltageRatio] / 1000.0;
    const double f1 = m_regs[DriveRegister::MidFrequency] / 100.0, v1 = m_regs[DriveRegister::MidVoltageRatio] / 1000.0;
    const double f2 = m_regs[DriveRegister::MaximumOutputFrequency] / 100.0,
                 v2 = m_regs[DriveRegister::MaxVoltageRatio] / 1000.0;
    // A segment is used only when it has width, so equal frequencies fall through to the next
    // segment rather than dividing by zero. Above f2 the ratio stays at v2.
    if (hz <= f0)
        return f0 > 0 ? v0 * hz / f0 : v0;
    if (hz <= f1 && f1 > f0)
        return v0 + (v1 - v0) * (hz - f0) / (f1 - f0);
    if (hz <= f2 && f2 > f1)
        return v1 + (v2 - v1) * (hz - f1) / (f2 - f1);
    return v2;
}

double SimulatedDrive::outputVoltage() const
{
    if (m_outputHz <= 0)
        return 0;
    // Rated voltage is in tenths of a volt, times the ratio. For example, 2300 with pattern 1 at
    // 25 Hz gives 230 x 0.5 = 115 V.
    return m_regs[DriveRegister::MotorRatedVoltage] / 10.0 * ratioAt(m_outputHz);
}

double SimulatedDrive::noise(double amplitude)
{
    std::uniform_real_distribution<double> d(-amplitude, amplitude);
    return d(m_random);
}

void SimulatedDrive::refreshSignals()
{
    const double maxHz = maxFrequencyHz();
    const bool isRunning = running();
    const double reference = targetHz();

    quint16 status = m_fault ? DriveStatus::Fault : DriveStatus::Ready;
    if (isRunning) {
        status |= DriveStatus::Running;
        // While the output turns, the direction follows the actual output; at zero it follows the
        // command, with reverse disabled counting as forward.
        const bool reverse = m_outputHz > 0
                                 ? m_outputReverse
                                 : (m_command & DriveCommand::Reverse) != 0 && m_regs[kReverseOperation] != 1;
        if (reverse)
            status |= DriveStatus::Reverse;
    }
    m_regs[DriveRegister::StatusWord] = status;
    m_regs[DriveRegister::FaultCode] = m_fault;

    bool relay = false;
    switch (m_regs[DriveRegister::RelayFunction]) {
    case kRelayRun:
        relay = isRunning;
        break;
    case kRelayFrequencyReached:
        // "Reached" means within 0.005 Hz of the reference, which is half a count of the Hz x 100
        // register.
        relay = isRunning && m_outputHz > 0 && std::fabs(m_outputHz - reference) < 0.005;
        break;
    case kRelayFault:
        relay = m_fault != 0;
        break;
    default:
        break;
    }
    m_regs[DriveRegister::TerminalStatus] = quint16(m_terminalInputs | (relay ? kRelayBit : 0));

    m_regs[DriveRegister::ReferenceFeedback] = toWord(reference * 100, 0, 65535);
    m_regs[DriveRegister::OutputFrequency] = toWord(m_outputHz * 100, 0, 65535);
    m_regs[DriveRegister::OutputVoltage] = toWord(outputVoltage() * 10, 0, 65535);

    // 115 V models double their supply, so both lower groups sit near 325 V.
    const bool highVoltage = m_image.identity.modelCode >= 8;
    double dcBus = highVoltage ? 650 : 325;
    if (m_decelerating)
        dcBus *= 1.08; // the motor feeds energy back while braking
    // The bus reading is in tenths of a volt with ±0.5 V noise. Each refresh draws fresh noise, so
    // readings change even at standstill.
    m_regs[DriveRegister::DcBusVoltage] = toWord((dcBus + noise(0.5)) * 10, 0, 65535);

    double current = 0;
    if (m_outputHz > 0 || isRunning) {
        const double rated = m_regs[DriveRegister::RatedCurrent] / 10.0;
        const double noLoad = std::min(rated, m_regs[DriveRegister::NoLoadCurrent] / 10.0);
        // At full speed the current rises 35% of the way from no-load to rated. For example, rated
        // 10.0 A and no-load 4.0 A at half the maximum gives 4 + 6 x 0.35 x 0.5 = 5.05 A.
        // Acceleration adds half the rating, and noise adds up to ±2% of it.
        current = noLoad + (rated - noLoad) * 0.35 * std::min(1.0, m_outputHz / maxHz);
        if (m_accelerating)
            current += 0.5 * rated;
        current += rated * noise(0.02);
    }
    m_regs[DriveRegister::OutputCurrent] = toWord(current * 10, 0, 65535);

    // The PID feedback and input are per-mille of the maximum frequency, clamped to 0..1000.
    m_regs[DriveRegister::PidFeedback] = toWord(m_outputHz / maxHz * 1000 + noise(2), 0, 1000);
    m_regs[DriveRegister::PidInput] = toWord(reference / maxHz * 1000, 0, 1000);
    m_regs[DriveRegister::AnalogInput] = toWord(m_ain + noise(2), 0, 1023);
    m_regs[DriveRegister::KeypadPotentiometer] = toWord(m_pot + noise(1), 0, 1023);
}

} // namespace sim
