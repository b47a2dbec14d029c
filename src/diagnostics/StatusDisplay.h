#pragma once
// What the status window shows for one read cycle: the ten registers as read
// and the lamps and texts they give. Pure functions of the register words, so
// the window, the status report and qzctl show the same.

#include "comm/DriveRegisters.h"

#include <QString>
#include <QtGlobal>
#include <array>

// The registers of one read cycle, in the order they are read.
inline constexpr int kStatusSteps = 10;
inline constexpr std::array<quint16, kStatusSteps> kStatusRegisters = {
    DriveRegister::StatusWord,    DriveRegister::ReferenceFeedback,   DriveRegister::OutputFrequency,
    DriveRegister::OutputCurrent, DriveRegister::OutputVoltage,       DriveRegister::DcBusVoltage,
    DriveRegister::AnalogInput,   DriveRegister::KeypadPotentiometer, DriveRegister::TerminalStatus,
    DriveRegister::FaultCode};

struct StatusWords
{
    quint16 status = 0;
    quint16 frequencyReference = 0;
    quint16 outputFrequency = 0;
    quint16 outputCurrent = 0;
    quint16 outputVoltage = 0;
    quint16 dcBusVoltage = 0;
    quint16 analogInput = 0; // raw 0..1023
    quint16 potentiometer = 0;
    quint16 terminals = 0;
    quint16 faultCode = 0;

    // Step 1..10 of the cycle.
    void set(int step, quint16 word);
    quint16 get(int step) const;
};

// The five main signals in display order.
enum class MainSignal { FrequencyReference = 0, OutputFrequency, OutputCurrent, OutputVoltage, DcBusVoltage };
inline constexpr int kMainSignals = 5;

// The six digital terminals in the order the window lists them.
enum class Terminal { S1 = 0, S2, S3, S4, Ain, Relay };
inline constexpr int kTerminals = 6;

struct StatusDisplay
{
    bool stop = false;
    bool runForward = false;
    bool runReverse = false;
    bool ready = false;
    bool fault = false;                             // status word bit 3
    bool activeFaultLamp = false;                   // a fault code other than 0
    std::array<QString, kMainSignals> signalValues; // "50.00"
    std::array<bool, kTerminals> terminals{};
    QString ainPercent; // "40.1"
    QString ainVolts;
    QString ainMilliamps;
    QString potentiometerPercent;
    int faultCode = 0;
    QString faultShort;       // "-" without a fault
    QString faultDescription; // "-" without a fault

    bool terminal(Terminal t) const { return terminals[std::size_t(t)]; }
};

StatusDisplay DecodeStatus(const StatusWords &words);

// "Frequency reference:" ... "DC-Link voltage:".
QString MainSignalName(MainSignal s);
// "Hz", "Hz", "A.", "Volt(s)", "Volt(s)".
QString MainSignalUnit(MainSignal s);
// "S1:" .. "S4:", "AIN:", "RA/RB:".
QString TerminalName(Terminal t);
