/*
 * Fills the parameter database with the drive's fixed parameter and signal rows. Each row is one
 * call of a small functor, ParameterRows or SignalRows, which packs the row's columns into a
 * definition and passes it to AddParameter or AddSignal together with the build mode.
 * BuildStartupTables sets the model constants for model 0 in the 60 Hz class, builds both tables
 * and the lists, then adds the built-in flash entries and drive models. ResetTables sets the
 * constants for the context's model and class, rebuilds only the two tables in reset mode, and
 * rebuilds the lists on request. Cells that vary by model read db.constants, so
 * ApplyModelConstants must run before either table build.
 */
#include "BuiltInTables.h"

#include "params/DriveModels.h"

namespace {
// Bit flags carried in the last column of a parameter row and combined with |; None is 0 for rows
// that have none of them.
enum RowFlag : unsigned {
    None = 0,
    L = 1,  // selection list (edit type 1)
    R = 2,  // may be written while the motor runs
    S = 4,  // depends on the drive size
    V = 8,  // depends on the voltage class
    E = 16, // in no flash entry: never shown nor transferred
};

// One default for all four control modes, or one each.
struct Defaults
{
    // Converts implicitly from a single number, so a row can give a plain default such as 5 and
    // have it used for every control mode.
    Defaults(double all) : v{float(all), float(all), float(all), float(all)} {}
    // The order is vf, pg, fl, flpg; F27 uses this form to default to 100 in the first mode and 0
    // in the other three.
    Defaults(double vf, double pg, double fl, double flpg) : v{float(vf), float(pg), float(fl), float(flpg)} {}
    std::array<float, kControlModeCount> v;
};

// Holds the database, context and mode, so that each row in BuildParameterTable is a single call.
class ParameterRows
{
public:
    ParameterRows(ParameterDatabase &db, const ModelContext &context, TableBuildMode mode)
        : m_db(db), m_context(context), m_mode(mode)
    {}

    // Columns as the drive's parameter list gives them; code is the group
    // letter and the number ("F07").
    void operator()(int listNumber, const char *code, const char *title, int reg, int page, const char *unit,
                    double step, double minimum, double maximum, Defaults defaults, unsigned flags) const
    {
        ParameterDefinition d;
        d.listNumber = quint16(listNumber);
        d.pageIndex = quint8(page);
        // "F07" gives group letter 'F' and number 7, read from the digits after the letter; "C00"
        // gives 'C' and 0.
        d.groupLetter = code[0];
        // Parameters always get subgroup '0'.
        d.subGroup = '0';
        d.number = quint16(QByteArray(code + 1).toUInt());
        d.serialAddress = quint16(reg);
        d.title = QString::fromLatin1(title);
        d.unit = QString::fromLatin1(unit);
        d.defaults = defaults.v;
        d.minimum = float(minimum);
        d.maximum = float(maximum);
        d.rangeStep = float(step);
        // Only the L flag makes a row edit type 1; every other row is edit type 0.
        d.editType = (flags & L) ? 1 : 0;
        d.spareByte = 1;
        d.runEditable = (flags & R) ? 1 : 0;
        // Rows flagged E get an empty flash set; all other rows get the full set.
        d.flashSet = (flags & E) ? IndexSet() : fullIndexSet();
        d.sizeDependent = (flags & S) ? 1 : 0;
        d.voltageDependent = (flags & V) ? 1 : 0;
        AddParameter(m_db, m_context, m_mode, d);
    }

private:
    ParameterDatabase &m_db;
    const ModelContext &m_context;
    TableBuildMode m_mode;
};

// Counterpart of ParameterRows for signals; signal rows carry no flags and need no model context.
class SignalRows
{
public:
    SignalRows(ParameterDatabase &db, TableBuildMode mode) : m_db(db), m_mode(mode) {}

    void operator()(int listNumber, const char *title, char subGroup, int number, int reg, const char *unit,
                    int editType, double step, double minimum, double maximum, double value) const
    {
        SignalDefinition d;
        d.listNumber = quint16(listNumber);
        // Every signal is in group 'U'; the subgroup and number come from the row.
        d.groupLetter = 'U';
        d.subGroup = subGroup;
        d.number = quint16(number);
        d.serialAddress = quint16(reg);
        d.title = QString::fromLatin1(title);
        d.unit = QString::fromLatin1(unit);
        // The single value column fills every entry of values.
        d.values.fill(float(value));
        d.minimum = float(minimum);
        d.maximum = float(maximum);
        d.rangeStep = float(step);
        d.editType = quint8(editType);
        d.spareByte = 1;
        AddSignal(m_db, m_mode, d);
    }

private:
    ParameterDatabase &m_db;
    TableBuildMode m_mode;
};
} // namespace

void BuildParameterTable(TableBuildMode mode)
{
    BuildParameterTable(parameterDatabase(), currentModelContext(), mode);
}

void BuildSignalTable(TableBuildMode mode)
{
    BuildSignalTable(parameterDatabase(), mode);
}

void BuildParameterTable(ParameterDatabase &db, const ModelContext &context, TableBuildMode mode)
{
    // Zeroed before any row is added, so the start-up build and each reset build begin from the
    // same count.
    db.parameterCounter = 0;
    const ModelConstants &c = db.constants;
    // Flash indexes above 1 cap the DC braking level at 10; an index of 1 or below allows 20.
    const double dcBrakeMax = context.flashIndex > 1 ? 10 : 20;
    // All rows below go through this one functor; the list numbers run from 1 to 108 in call
    // order.
    const ParameterRows row(db, context, mode);

    // clang-format off
    row(1, "F01", "Acceleration Time", 1, 0, "sec.", 10, 0, 999, 5, R);
    row(2, "F02", "Deceleration Time", 2, 0, "sec.", 10, 0, 999, 5, R);
    // A selection-list row gives the range of its choice numbers; here 0 to 1, with default 0.
    row(3, "F03", "Motor Rotation Direction", 3, 0, "", 1, 0, 1, 0, L);
    row(4, "F04", "Run Command Source", 4, 0, "", 1, 0, 2, 0, L);
    row(5, "F05", "Frequency Command Source", 5, 0, "", 1, 0, 4, 0, L);
    row(6, "F06", "External Control Operation Mode", 6, 0, "", 1, 0, 2, 0, L);
    row(7, "F07", "Frequency Upper Limit", 8, 0, "Hz", 100, 0, 200, 60, R);
    row(8, "F08", "Frequency Lower Limit", 9, 0, "Hz", 100, 0, 200, 0, R);
    row(9, "F09", "Stopping Method", 10, 0, "", 1, 0, 1, 0, L);
    row(10, "F10", "Status Display Parameters", 11, 0, "", 1, 0, 1, 0, L);
    // The page column groups rows: F01 to F10 are page 0, F11 to F20 page 1, F21 to F27 page 2,
    // and so on up to F51 and F52 on page 6.
    row(11, "F11", "Terminal S1 function", 14, 1, "", 1, 0, 19, 0, L);
    row(12, "F12", "Terminal S2 function", 15, 1, "", 1, 0, 19, 1, L);
    row(13, "F13", "Terminal S3 function", 16, 1, "", 1, 0, 19, 5, L);
    row(14, "F14", "Terminal S4 function", 17, 1, "", 1, 0, 19, 6, L);
    row(15, "F15", "Terminal AIN function", 18, 1, "", 1, 0, 19, 17, L);
    // Serial addresses do not follow list order: F16 sits at 146, between F15 at 18 and F17 at 19.
    row(16, "F16", "Analog Input (AIN) Signal Select", 146, 1, "", 1, 0, 1, 0, L);
    row(17, "F17", "Analog Input (AIN) Gain", 19, 1, "%", 1, 0, 200, 100, R);
    row(18, "F18", "Analog Input (AIN) Offset", 20, 1, "%", 1, 0, 100, 0, R);
    // An L | R row is a selection list that may also be written while the motor runs.
    row(19, "F19", "Analog Input (AIN) Bias Selection", 118, 1, "", 1, 0, 1, 0, L | R);
    row(20, "F20", "Analog Input (AIN) Slope", 119, 1, "", 1, 0, 1, 0, L | R);
    row(21, "F21", "Multi-Function Output RY1 (RA/RB)", 21, 2, "", 1, 0, 15, 0, L);
    row(22, "F22", "Output Frequency Set Value", 22, 2, "Hz", 100, 0, 200, 0, R);
    row(23, "F23", "Frequency Detection Range", 23, 2, "Hz", 10, 0, 30, 0, R);
    row(24, "F24", "Output Current Set Value", 159, 2, "%", 1, 0, 100, 0, R);
    row(25, "F25", "Output Current Detection Time", 160, 2, "sec.", 10, 0, 25.5, 0, R);
    row(26, "F26", "Multi-function Analog Output Type Selection", 24, 2, "", 1, 0, 5, 0, L);
    // A per-mode default: 100 for vf, and 0 for pg, fl and flpg.
    row(27, "F27", "Multi-function Analog output Gain", 25, 2, "%", 1, 0, 200, Defaults(100, 0, 0, 0), R);
    row(28, "F28", "Preset Frequency 1", 26, 3, "Hz", 100, 0, 200, 5, R);
    row(29, "F29", "Preset Frequency 2", 27, 3, "Hz", 100, 0, 200, 5, R);
    row(30, "F30", "Preset Frequency 3", 28, 3, "Hz", 100, 0, 200, 10, R);
    row(31, "F31", "Preset Frequency 4", 29, 3, "Hz", 100, 0, 200, 20, R);
    row(32, "F32", "Preset Frequency 5", 30, 3, "Hz", 100, 0, 200, 30, R);
    row(33, "F33", "Preset Frequency 6", 31, 3, "Hz", 100, 0, 200, 40, R);
    row(34, "F34", "Preset Frequency 7", 32, 3, "Hz", 100, 0, 200, 50, R);
    row(35, "F35", "Preset Frequency 8", 33, 3, "Hz", 100, 0, 200, 60, R);
    row(36, "F36", "Jog Frequency", 34, 3, "Hz", 100, 0, 200, 5, R);
    row(37, "F37", "DC Braking time", 35, 4, "sec.", 10, 0, 25.5, 0.5, R);
    row(38, "F38", "DC Braking start frequency", 36, 4, "Hz", 100, 1, 10, 1.5, R);
    // The maximum comes from dcBrakeMax, so F39's range is 0 to 10 or 0 to 20 depending on the
    // flash index.
    row(39, "F39", "DC Braking level", 37, 4, "%", 1, 0, dcBrakeMax, 5, R);
    row(40, "F40", "Carrier Frequency", 38, 4, "kHz", 1, 4, 16, 10, R);
    row(41, "F41", "Auto Restart for Power-loss", 39, 4, "", 1, 0, 1, 1, L);
    row(42, "F42", "Auto Restart Timer", 40, 4, "", 1, 0, 5, 0, R);
    // The range follows the model's rated current; for model 0 (1.0 A) it is 0.1 to 2.0 A with a
    // default of 1.0 A.
    row(43, "F43", "Motor Rated Current", 149, 5, "A", 10, c.RatedCurrent * 0.1, c.RatedCurrent * 2, c.RatedCurrent, S);
    // All three voltage cells come from the model constants; with a model in 0..7 and the 60 Hz
    // class this is 198 to 264 V, with a default of 230.
    row(44, "F44", "Motor Rated Voltage", 150, 5, "Vac", 10, c.MotorVoltageMin, c.MotorVoltageMax, c.MotorRatedVoltage, S | V);
    row(45, "F45", "Motor Frequency", 153, 5, "Hz", 10, 0, 200, c.MotorFrequency, None);
    // Built like F43, but from rated power; when the model is unknown, rated power is 0, so the
    // minimum, maximum and default are all 0.
    row(46, "F46", "Motor Rated Power", 151, 5, "kW", 10, c.RatedPower * 0.1, c.RatedPower * 2, c.RatedPower, S);
    row(47, "F47", "Motor Speed", 152, 5, "RPM", 1, 10, 39000, c.MotorSpeed, None);
    // A row flagged None is neither a list nor writable while running, and its flash set is full.
    row(48, "F48", "Torque Boost Gain", 220, 5, "", 1, 1, 450, 300, None);
    row(49, "F49", "Slip Compensation Gain", 221, 5, "", 1, 1, 450, 300, None);
    row(50, "F50", "Low Frequency Voltage Compensation", 223, 5, "", 1, 0, 40, 24, None);
    row(51, "F51", "Advanced parameter Function Display", 42, 6, "", 1, 0, 1, 0, L | R);
    // F52 is the only F row flagged E, so its flash set is empty.
    row(52, "F52", "Factory Default", 43, 6, "", 1, 0, 1, 0, L | R | E);
    // C rows start again at page 0, with serial addresses from 100.
    row(53, "C00", "Reverse Operation", 100, 0, "", 1, 0, 1, 0, L);
    row(54, "C01", "Acceleration Stall Prevention", 101, 0, "", 1, 0, 1, 0, L);
    row(55, "C02", "Acceleration Stall Prevention Level", 102, 0, "", 1, 50, 200, 200, None);
    row(56, "C03", "Deceleration Stall Prevention", 103, 0, "", 1, 0, 1, 0, L);
    row(57, "C04", "Deceleration Stall Prevention Level", 104, 0, "", 1, 50, 200, 200, None);
    row(58, "C05", "Run Stall Prevention", 105, 0, "%", 1, 0, 1, 0, L);
    row(59, "C06", "Run Stall Prevention Level", 106, 0, "%", 1, 50, 200, 200, None);
    row(60, "C07", "Stall Prevention Time During Run", 107, 0, "", 1, 0, 1, 0, L);
    row(61, "C08", "Stall Prevention Deceleration Level", 108, 0, "sec.", 10, 0.1, 999, 3, None);
    row(62, "C09", "Direct Start On Power-up", 109, 0, "", 1, 0, 1, 1, L);
    row(63, "C10", "Reset mode", 110, 0, "", 1, 0, 1, 0, L);
    row(64, "C11", "Acceleration Time 2", 111, 1, "sec.", 10, 0, 999, 5, R);
    row(65, "C12", "Deceleration Time 2", 112, 1, "sec.", 10, 0, 999, 5, R);
    row(66, "C13", "Fan Control", 113, 1, "", 1, 0, 3, 1, L);
    row(67, "C14", "Control Mode", 154, 2, "", 1, 0, 1, 0, L);
    // The default pattern comes from VFPatternDefault: 4 in the 60 Hz class and 1 in the 50 Hz
    // class.
    row(68, "C15", "V/F Pattern Setting", 7, 2, "", 1, 1, 7, c.VFPatternDefault, L);
    // Uses the same cells as F44, at serial address 158 instead of 150.
    row(69, "C16", "Motor Rated Voltage", 158, 2, "Vac", 10, c.MotorVoltageMin, c.MotorVoltageMax, c.MotorRatedVoltage, S | V);
    row(70, "C17", "Maximum Output Frequency (V/F)", 122, 2, "Hz", 100, 0, 200, c.MotorFrequency, None);
    row(71, "C18", "Output Voltage Ratio at max. frequency (V/F)", 123, 2, "%", 10, 0, 100, 100, None);
    // The default comes from MidFrequency: 30 Hz in the 60 Hz class, or 3 Hz when the flash index
    // is 1 to 10; in the 50 Hz class it is 25 or 2.5.
    row(72, "C19", "Mid Frequency (V/F)", 124, 2, "Hz", 100, 0.1, 200, c.MidFrequency, None);
    row(73, "C20", "Output Voltage ratio at Mid. frequency (V/F)", 125, 2, "%", 10, 0, 100, 50, None);
    row(74, "C21", "Minimum Frequency (V/F)", 126, 2, "Hz", 100, 0.1, 650, 0.6, None);
    row(75, "C22", "Output Voltage Ratio at Min. Frequency (V/F)", 127, 2, "%", 10, 0, 100, 1, None);
    row(76, "C23", "Torque Boost Gain (V/F)", 12, 2, "%", 10, 0, 30, 10, None);
    row(77, "C24", "Slip Compensation Gain (V/F)", 13, 2, "%", 10, 0, 100, 0, None);
    // The maximum is the rated current minus 0.1, never below 0; for model 3 (1.0 A) it is 0.9 A.
    row(78, "C25", "Motor No Load Current", 41, 2, "A", 10, 0, c.NoLoadCurrentMax, c.NoLoadCurrent, S);
    row(79, "C26", "Electronic Thermal Overload (OL1)", 128, 2, "", 1, 0, 1, 0, L);
    row(80, "C27", "Skip Frequency #1", 129, 3, "Hz", 100, 0, 200, 0, None);
    row(81, "C28", "Skip Frequency #2", 130, 3, "Hz", 100, 0, 200, 0, None);
    row(82, "C29", "Skip Frequency Bandwidth", 131, 3, "Hz", 100, 0, 30, 0, None);
    row(83, "C30", "PID Operation Mode", 138, 4, "", 1, 0, 4, 0, L);
    row(84, "C31", "PID Error Gain", 139, 4, "", 100, 0, 10, 1, R);
    row(85, "C32", "PID Proportional Gain", 140, 4, "", 10, 0, 10, 1, R);
    row(86, "C33", "PID Integral Time", 141, 4, "sec.", 10, 0, 100, 10, R);
    row(87, "C34", "PID Differential Time", 142, 4, "sec.", 100, 0, 10, 0, R);
    row(88, "C35", "PID Offset", 143, 4, "", 1, 0, 1, 0, L | R);
    row(89, "C36", "PID Offset Adjust", 144, 4, "%", 1, 0, 109, 0, R);
    row(90, "C37", "PID Update Time", 145, 4, "sec.", 10, 0, 2.5, 0, R);
    row(91, "C38", "PID Sleep Mode Threshold", 147, 4, "Hz", 100, 0, 650, 0, None);
    row(92, "C39", "PID Sleep Delay Time", 148, 4, "sec.", 10, 0, 25.5, 0, None);
    row(93, "C40", "Frequency Up/Down Control MFIT", 114, 5, "", 1, 0, 2, 0, L);
    row(94, "C41", "Local/Remote Frequency Control Select", 157, 5, "", 1, 0, 1, 0, L);
    row(95, "C42", "Terminal S5 Function (option)", 115, 5, "", 1, 0, 16, 7, L);
    row(96, "C43", "Terminal S6 Function (option)", 116, 5, "", 1, 0, 16, 9, L);
    row(97, "C44", "Multi-function Input Terminal Scan Time", 117, 5, "msecx8", 1, 0, 100, 10, None);
    row(98, "C45", "AIN Terminal Scan Time", 120, 5, "msecx8", 1, 0, 100, 50, None);
    row(99, "C46", "Multi-function Output T+, T- Option", 121, 5, "", 1, 0, 15, 5, L);
    row(100, "C47", "Remote Keypad Contol Selection", 48, 5, "", 1, 0, 2, 0, L);
    // C48 and C50 to C53 are lists flagged E; C49 is flagged E only and holds a number from 1 to
    // 254.
    row(101, "C48", "Copy Module", 132, 0, "", 1, 0, 3, 0, L | E);
    row(102, "C49", "Inverter Communication Address", 133, 0, "", 1, 1, 254, 1, E);
    row(103, "C50", "Inverter Baud Rate", 134, 0, "", 1, 0, 3, 0, L | E);
    row(104, "C51", "Inverter Stop Bit", 135, 0, "", 1, 0, 1, 0, L | E);
    row(105, "C52", "Inverter Parity", 136, 0, "", 1, 0, 2, 0, L | E);
    row(106, "C53", "Inverter Data Bits", 137, 0, "", 1, 0, 1, 0, L | E);
    // C54 returns to page 6 after the E rows, which all sit on page 0.
    row(107, "C54", "Communication Error Detection Time", 155, 6, "sec.", 10, 0, 25.5, 0, None);
    row(108, "C55", "Communication Error operation Selection", 156, 6, "", 1, 0, 3, 0, L);
    // clang-format on
}

// Follows the same pattern as BuildParameterTable: the counter is zeroed, the constants are read
// from db, and each row is one functor call.
void BuildSignalTable(ParameterDatabase &db, TableBuildMode mode)
{
    db.signalCounter = 0;
    const ModelConstants &c = db.constants;
    const SignalRows signal(db, mode);

    // Row 1 is the empty choice of the signal selectors; its negative step
    // keeps it from being polled.
    // clang-format off
    signal(1, "NOT USED", '1', 0, 0, "", 0, -1, 0, 3, 1);
    // Rows 2 to 10 are subgroup '1' measurements, each with its own serial address from 242 to
    // 250.
    signal(2, "Frequency Reference", '1', 1, 242, "Hz", 4, 100, 0, 650, 0);
    signal(3, "Output Frequency", '1', 2, 243, "Hz", 4, 100, 0, 650, 0);
    signal(4, "Output Voltage", '1', 3, 244, "V", 6, 10, 0, 480, 0);
    signal(5, "DC Bus Voltage", '1', 4, 245, "VDC", 0, 10, 0, 800, 1);
    // The maximum is the model's OutputCurrentMax, for example 3.1 for model 0, so this range
    // changes with the model.
    signal(6, "Output Current", '1', 5, 246, "A", 3, 10, 0, c.OutputCurrentMax, 0);
    signal(7, "PID Feedback", '1', 7, 247, "%", 0, 10, 0, 100, 0);
    signal(8, "PID Input", '1', 8, 248, "%", 9, 10, 0, 100, 0);
    signal(9, "Analog AIN Input", '1', 9, 249, "%", 0, 10, 0, 100, 0);
    signal(10, "Keypad Analog Input", '1', 10, 250, "%", 0, 10, 0, 100, 0);
    // Rows 11 to 16 share serial address 241 and subgroup '0' and are told apart by number and
    // edit type; each ranges from 0 to 255 with value 1.
    signal(11, "Input terminal S1", '0', 1, 241, "", 20, 1, 0, 255, 1);
    signal(12, "Input terminal S2", '0', 2, 241, "", 21, 1, 0, 255, 1);
    signal(13, "Input terminal S3", '0', 3, 241, "", 22, 1, 0, 255, 1);
    signal(14, "Input terminal S4", '0', 4, 241, "", 23, 1, 0, 255, 1);
    signal(15, "Input terminal AIN", '0', 5, 241, "", 26, 1, 0, 255, 1);
    signal(16, "Output terminal RA/RB", '0', 8, 241, "", 27, 1, 0, 255, 1);
    // clang-format on
}

// Constants are set first because both table builds read db.constants. Model code 0 with class50Hz
// false always gives model 0 in the 60 Hz class, while the flash index comes from the context.
void BuildStartupTables(ParameterDatabase &db, const ModelContext &context)
{
    ApplyModelConstants(db.constants, 0, false, context.flashIndex);
    BuildParameterTable(db, context, BuildMode);
    BuildAllLists(db);
    BuildSignalTable(db, BuildMode);
    AddBuiltInFlashEntries(db);
    AddBuiltInDriveModels(db);
}

void BuildStartupTables()
{
    // Empties the program's database first, since the start-up build appends flash entries and
    // drive models to whatever is already there.
    resetParameterDatabase();
    BuildStartupTables(parameterDatabase(), currentModelContext());
}

void ResetTables(ParameterDatabase &db, const ModelContext &context, bool rebuildLists)
{
    // Unlike the start-up build, this uses the context's model code and class; flash entries and
    // drive models are left untouched, and the lists are too unless a rebuild is asked for.
    ApplyModelConstants(db.constants, context.modelCode, context.class50Hz, context.flashIndex);
    BuildParameterTable(db, context, ResetMode);
    BuildSignalTable(db, ResetMode);
    if (rebuildLists)
        RebuildAllLists(db);
}

void ResetTables(bool rebuildLists)
{
    ResetTables(parameterDatabase(), currentModelContext(), rebuildLists);
}
