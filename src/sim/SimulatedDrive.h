#pragma once
// One simulated drive: its holding registers and the behaviour behind them
// (sources, command word, ramp, V/F voltage, live signals, faults). Time
// moves only through advance(), so tests step the clock themselves.

#include "sim/DriveImage.h"

#include <QList>

#include <array>
#include <random>

namespace sim {

// Modbus exception codes the drive answers with.
namespace Exception {
inline constexpr quint8 None = 0;
inline constexpr quint8 IllegalFunction = 1;
inline constexpr quint8 IllegalDataAddress = 2;
inline constexpr quint8 IllegalDataValue = 3;
inline constexpr quint8 DeviceFailure = 4;
inline constexpr quint8 Busy = 6;
} // namespace Exception

class SimulatedDrive
{
public:
    explicit SimulatedDrive(const DriveImage &image);

    int address() const { return m_image.identity.address; }
    const DriveIdentity &identity() const { return m_image.identity; }

    // Function 3 and 6 semantics; the result is a Modbus exception code, 0 on success.
    quint8 readRegisters(int start, int count, QList<quint16> &values) const;
    quint8 writeRegister(int reg, quint16 value);

    // Moves the drive's clock on: ramps the output and refreshes the signals.
    void advance(qint64 ms);
    qint64 clockMs() const { return m_clockMs; }

    // Trips a fault as the drive would: output off at once, status and code set.
    void trip(quint16 faultCode);
    void clearFault();

    quint16 value(int reg) const;
    double outputFrequencyHz() const { return m_outputHz; }
    bool running() const;

    // Inputs the simulated machine would wire to the terminals.
    void setTerminalInputs(quint16 bits)
    {
        m_terminalInputs = bits & 0x7F;
        refreshSignals();
    }
    void setAnalogInputs(quint16 ain, quint16 pot);

    // A firmware whose limits differ from the program's tables: the parameter
    // register accepts only words from minimum to maximum (register units).
    // False for a register that holds no parameter.
    bool setParameterLimits(int reg, int minimum, int maximum);

private:
    void restoreDefaults(int classSlot, bool keepLinkSettings);
    double targetHz() const;
    double maxFrequencyHz() const;
    double outputVoltage() const;
    double ratioAt(double hz) const;
    void refreshSignals();
    double noise(double amplitude);

    DriveImage m_image;
    std::array<quint16, kRegisterCount> m_regs{};
    quint16 m_command = 0;   // the command word in force
    quint16 m_reference = 0; // serial reference in force, Hz x 100
    quint16 m_fault = 0;
    quint16 m_terminalInputs = 0;
    quint16 m_ain = 410;
    quint16 m_pot = 512;
    double m_outputHz = 0; // magnitude
    bool m_outputReverse = false;
    bool m_accelerating = false;
    bool m_decelerating = false;
    qint64 m_clockMs = 0;
    std::mt19937 m_random;
};

} // namespace sim
