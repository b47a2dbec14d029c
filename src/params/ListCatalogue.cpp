/*
 * Maps a parameter's serial register address to the item texts of its built-in selection list.
 * Each list is a fixed array of string literals; toList wraps every literal in a QLatin1String
 * view, so the returned list points into static storage and copies no text. Several registers
 * share one list. An address not named in the switch yields an empty list, which BuildListItems
 * accepts only for edit types 0 and 2.
 */
#include "ListCatalogue.h"

namespace {
// The array size N comes from the reference parameter, so every entry is taken and no terminator
// is needed.
template<size_t N>
QList<QLatin1String> toList(const char *const (&texts)[N])
{
    QList<QLatin1String> list;
    // Reserving N up front means the appends never reallocate.
    list.reserve(qsizetype(N));
    for (const char *t : texts)
        list.append(QLatin1String(t));
    return list;
}

// Each text begins with a two-digit item code, which ListItemCode reads; the rest is the label
// shown. BuildListItems gives each item its position from 0 as its value, so in a list coded from
// 00 the value equals the code, for example 1 for the second text here.
const char *const kDirection[] = {"00-Forward", "01-Reverse"};

const char *const kRunSource[] = {"00-Keypad", "01-External Terminal", "02-Communication Control"};

const char *const kFrequencySource[] = {"00-Up/Down Key on Control panel", "01-Potentiometer on Control Panel",
                                        "02-AIN Input from TM2", "03-Up/Down control from MFIT", "04-Communication"};

const char *const kExternalMode[] = {"00-FWD/Stop-Rev/Stop", "01-Run/Stop-FWD/REV", "02-3Wire Start/Stop"};

const char *const kVFPattern[] = {"01-General Purpose 50Hz", "02-High Starting Torque 50Hz", "03-Variable Torque 50Hz",
                                  "04-General Purpose 60Hz", "05-High Starting Torque 60Hz", "06-Variable Torque 60Hz",
                                  "07-Custom Pattern"};

const char *const kStoppingMethod[] = {"00-Decelerate to stop", "01-Coast to stop"};

const char *const kStatusDisplay[] = {"00-No display", "01-Display"};

// Returned for seven registers: 14 to 18, 115 and 116.
const char *const kInputTerminal[] = {"00-Foward",
                                      "01-Reverse",
                                      "02-Preset speed command 1",
                                      "03-Preset speed command 2",
                                      "04-Preset speed command 3",
                                      "05-Jog frequency command",
                                      "06-Emergency stop (E.S.)",
                                      "07-Baseblock (b.b.)",
                                      "08-Select 2nd accel/decel time",
                                      "09-Reset",
                                      "10-Up command",
                                      "11-Down command",
                                      "12-Control signal switch",
                                      "13-Communication control switch",
                                      "14-Accel/Decel prohibit",
                                      "15-Master/Aux speed source select",
                                      "16-PID function disable",
                                      "17-Analog frequency signal input (AIN)",
                                      "18-PID feedback signal (terminal AIN)",
                                      "19-DC Brake signal"};

// Shared by registers 21 and 121.
const char *const kOutputRelay[] = {"00-Run",
                                    "01-Frequency reached",
                                    "02-Set frequency",
                                    "03-Frequency threshold level > F22",
                                    "04-Frequency threshold level < F22",
                                    "05-Fault",
                                    "06-Auto restart",
                                    "07-Momentary powerloss",
                                    "08-Rapid stop mode (E.S.)",
                                    "09-Baseblock (b.b.)",
                                    "10-Motor overload protection",
                                    "11-Inverter overload protection",
                                    "12-Retain",
                                    "13-Power On",
                                    "14-Communication error",
                                    "15-Output current detection >F26)"};

const char *const kAnalogOutput[] = {"00-Output frequency", "01-Set frequency",  "02-Output voltage",
                                     "03-DC voltage",       "04-Outpyt current", "05-PID feedback signal"};

// Used for register 39 and for 100, 101, 103, 105, 109 and 128, so any change to these texts shows
// on all seven.
const char *const kEnableDisable[] = {"00-Enable", "01-Disable"};

const char *const kAdvancedDisplay[] = {"00-Don't display", "01-Display"};

const char *const kFactoryDefault[] = {"00-Reset to factory default (50Hz)", "01-Reset to factory default (60Hz)"};

const char *const kRemoteKeypad[] = {"00-Disable", "01-Enable, stop using F09",
                                     "02-Enable, runs at last set frequency"};

const char *const kStallDecelTime[] = {"00-Decel time set in F02", "01-Decel time set in C08"};

const char *const kResetMode[] = {"00-Reset only when Run is OFF", "01-Reset always available"};

const char *const kFanControl[] = {"00-Auto-run at set temperature", "01-Run when inverter runs", "02-Always run",
                                   "03-Always Stop"};

const char *const kUpDownControl[] = {"00-Set frequency held when stopped", "01-Set frequency resets at stop",
                                      "02-Set frequency held and Up/Down active when stopped"};

// A colon follows the code instead of a dash; ListItemCode reads only the two leading digits, so
// the separator does not change the code.
const char *const kAinSlope[] = {"00:Possitive", "01:Negative"};

const char *const kCopyModule[] = {"00-Disable", "01-Copy module to inverter", "02-Copy to inverter from module",
                                   "03-Read/write check"};

const char *const kBaudRate[] = {"00-4800", "01-9600", "02-19200", "03-38400"};

const char *const kStopBits[] = {"00-1 Stop bit", "01-2 Stop bits"};

const char *const kParity[] = {"00-No parity", "01-Even parity", "02-Odd parity"};

const char *const kDataBits[] = {"00-8 bits data", "01-7 bits data"};

const char *const kPidMode[] = {"00-Disabled", "01-Bias D control", "02-Feedback D control",
                                "03-Bias D reversed control", "04-Feedback D reversed control"};

const char *const kPidOffset[] = {"00-Positive direction", "01-Negative direction"};

// Colon-separated as well; the code still comes from the first two characters.
const char *const kAinSignal[] = {"00:0-10V (0-20mA)", "01:4-20mA (2-10V)"};

const char *const kControlMode[] = {"00-Vector control", "01-V/F control"};

const char *const kCommErrorOperation[] = {"00-Deceleration to stop (F02)", "01-Coast to stop",
                                           "02-Deceleration to stop (C12)", "03-Continue operating"};

const char *const kLocalRemote[] = {"00-Up/Down key on keypad sets frequency",
                                    "01-Potentiometer on the keypad sets frequency"};
} // namespace

// Called by BuildListItems for every parameter record on each list build, so it keeps no state
// between calls and builds a fresh QList of views each time.
QList<QLatin1String> BuiltInListTexts(quint16 serialAddress)
{
    // Addresses are matched exactly, and one array can be returned under several cases.
    switch (serialAddress) {
    case 3:
        return toList(kDirection);
    case 4:
        return toList(kRunSource);
    case 5:
        return toList(kFrequencySource);
    case 6:
        return toList(kExternalMode);
    case 7:
        return toList(kVFPattern);
    case 10:
        return toList(kStoppingMethod);
    case 11:
        return toList(kStatusDisplay);
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 115:
    case 116:
        return toList(kInputTerminal);
    case 21:
    case 121:
        return toList(kOutputRelay);
    case 24:
        return toList(kAnalogOutput);
    // Same array as the group of six registers further down; the two case groups return one list.
    case 39:
        return toList(kEnableDisable);
    case 42:
        return toList(kAdvancedDisplay);
    case 43:
        return toList(kFactoryDefault);
    case 48:
        return toList(kRemoteKeypad);
    case 100:
    case 101:
    case 103:
    case 105:
    case 109:
    case 128:
        return toList(kEnableDisable);
    case 107:
        return toList(kStallDecelTime);
    case 110:
        return toList(kResetMode);
    case 113:
        return toList(kFanControl);
    case 114:
        // Both registers take the colon-coded slope list.
        return toList(kUpDownControl);
    case 118:
    case 119:
        return toList(kAinSlope);
    case 132:
        return toList(kCopyModule);
    case 134:
        return toList(kBaudRate);
    case 135:
        return toList(kStopBits);
    case 136:
        return toList(kParity);
    case 137:
        return toList(kDataBits);
    case 138:
        return toList(kPidMode);
    case 143:
        return toList(kPidOffset);
    case 146:
        return toList(kAinSignal);
    case 154:
        return toList(kControlMode);
    case 156:
        return toList(kCommErrorOperation);
    case 157:
        return toList(kLocalRemote);
    // No built-in list for this address. The empty result leaves the record without items, or
    // makes BuildListItems raise a fatal error when the edit type is neither 0 nor 2.
    default:
        return {};
    }
}
