/*
 * Turns the ten raw register words of one status cycle into lamp flags and display texts.
 * StatusWords::set and get map steps 1 to 10 onto members through a member-pointer table in the
 * order of kStatusRegisters, so a reader can store step n's reply without a switch. DecodeStatus
 * derives the run lamps from the status bits, scales readings into fixed-point strings, tests each
 * terminal bit and looks up the fault text.
 */
#include "StatusDisplay.h"

#include "comm/DriveRegisters.h"
#include "diagnostics/FaultTable.h"

#include <QLocale>

namespace {
QString fixed(double value, int decimals)
{
    // Uses the C locale, so the decimal point is always '.'; fixed(50.0, 2) gives "50.00".
    return QLocale::c().toString(value, 'f', decimals);
}

// Bits of the terminal register, in Terminal order. Bit 5 is not used: the
// AIN lamp follows bit 6.
constexpr std::array<quint16, kTerminals> kTerminalBits = {0x01, 0x02, 0x04, 0x08, 0x40, 0x80};

// The words in reading order.
constexpr std::array<quint16 StatusWords::*, kStatusSteps> kStepWords = {
    &StatusWords::status,        &StatusWords::frequencyReference, &StatusWords::outputFrequency,
    &StatusWords::outputCurrent, &StatusWords::outputVoltage,      &StatusWords::dcBusVoltage,
    &StatusWords::analogInput,   &StatusWords::potentiometer,      &StatusWords::terminals,
    &StatusWords::faultCode};
} // namespace

void StatusWords::set(int step, quint16 word)
{
    // Steps outside 1..10 are ignored; step n writes slot n-1.
    if (step >= 1 && step <= kStatusSteps)
        this->*kStepWords[std::size_t(step - 1)] = word;
}

quint16 StatusWords::get(int step) const
{
    // Out-of-range steps read as 0.
    return step >= 1 && step <= kStatusSteps ? this->*kStepWords[std::size_t(step - 1)] : quint16(0);
}

StatusDisplay DecodeStatus(const StatusWords &w)
{
    StatusDisplay d;
    const quint16 run = w.status & (DriveStatus::Running | DriveStatus::Reverse);
    // Stopped means bit 0 clear: a stopped drive with reverse selected (2)
    // would otherwise show neither Stop nor Run.
    d.stop = (w.status & DriveStatus::Running) == 0;
    // Running alone means forward, and Running together with Reverse means reverse.
    d.runForward = run == DriveStatus::Running;
    d.runReverse = run == (DriveStatus::Running | DriveStatus::Reverse);
    d.ready = (w.status & DriveStatus::Ready) != 0;
    d.fault = (w.status & DriveStatus::Fault) != 0;

    // Frequencies come in hundredths and the rest in tenths: 5000 gives "50.00" and 123 gives
    // "12.3".
    d.signalValues = {fixed(w.frequencyReference / 100.0, 2), fixed(w.outputFrequency / 100.0, 2),
                      fixed(w.outputCurrent / 10.0, 1), fixed(w.outputVoltage / 10.0, 1),
                      fixed(w.dcBusVoltage / 10.0, 1)};
    // The raw value 1023 is full scale, which is 100 %, 10 V or 20 mA. A raw 410 gives "40.1",
    // "4.0" and "8.0".
    d.ainPercent = fixed(w.analogInput * 100.0 / 1023.0, 1);
    d.ainVolts = fixed(w.analogInput * 10.0 / 1023.0, 1);
    d.ainMilliamps = fixed(w.analogInput * 20.0 / 1023.0, 1);
    d.potentiometerPercent = fixed(w.potentiometer * 100.0 / 1023.0, 1);
    // Each lamp tests its own bit from kTerminalBits, so AIN follows 0x40.
    for (int t = 0; t < kTerminals; ++t)
        d.terminals[std::size_t(t)] = (w.terminals & kTerminalBits[std::size_t(t)]) != 0;

    d.faultCode = w.faultCode;
    d.activeFaultLamp = w.faultCode != kNoFault;
    // With no fault the texts are "-" rather than the table's "---" / "None". A nonzero code
    // outside the table, such as 12, gives "---" / "Error".
    if (w.faultCode == kNoFault) {
        d.faultShort = QStringLiteral("-");
        d.faultDescription = QStringLiteral("-");
    } else {
        const FaultText t = FaultTextFor(w.faultCode);
        d.faultShort = t.shortCode;
        d.faultDescription = t.description;
    }
    return d;
}

QString MainSignalName(MainSignal s)
{
    switch (s) {
    case MainSignal::FrequencyReference:
        return QStringLiteral("Frequency reference:");
    case MainSignal::OutputFrequency:
        return QStringLiteral("Output frequency:");
    case MainSignal::OutputCurrent:
        return QStringLiteral("Output current:");
    case MainSignal::OutputVoltage:
        return QStringLiteral("Output voltage:");
    case MainSignal::DcBusVoltage:
        return QStringLiteral("DC-Link voltage:");
    }
    // Reached only for a value outside the enum, such as a cast integer.
    return QString();
}

QString MainSignalUnit(MainSignal s)
{
    switch (s) {
    case MainSignal::FrequencyReference:
    case MainSignal::OutputFrequency:
        return QStringLiteral("Hz");
    case MainSignal::OutputCurrent:
        return QStringLiteral("A.");
    case MainSignal::OutputVoltage:
    case MainSignal::DcBusVoltage:
        return QStringLiteral("Volt(s)");
    }
    return QString();
}

QString TerminalName(Terminal t)
{
    switch (t) {
    case Terminal::S1:
        return QStringLiteral("S1:");
    case Terminal::S2:
        return QStringLiteral("S2:");
    case Terminal::S3:
        return QStringLiteral("S3:");
    case Terminal::S4:
        return QStringLiteral("S4:");
    case Terminal::Ain:
        return QStringLiteral("AIN:");
    case Terminal::Relay:
        return QStringLiteral("RA/RB:");
    }
    return QString();
}
