// One simulated drive: registers and limits from the parameter tables, the
// run and frequency sources, the ramp on the simulated clock, status and
// fault registers, V/F voltage, live signals and the factory default command.

#include "SimTestSupport.h"
#include "TestEnvironment.h"

#include "base/AppState.h"
#include "params/BuiltInTables.h"
#include "params/ParameterDatabase.h"
#include "sim/SimulatedDrive.h"

#include <QTest>

using namespace sim;
using namespace simtest;

namespace {
// A drive taking run command and reference from the link, with a reference set.
void serialControl(SimulatedDrive &d, int referenceHz100)
{
    // The run source goes first and the reference last: the reference is only obeyed once the
    // frequency source is serial, and commandsObeyedOnlyFromSerialSources shows it reading 0 again
    // after the source returns to keypad. referenceHz100 is in hundredths of a hertz, so 3000 is
    // 30.00 Hz.
    QCOMPARE(d.writeRegister(DriveRegister::RunCommandSource, DriveSource::RunSerial), Exception::None);
    QCOMPARE(d.writeRegister(DriveRegister::FrequencyCommandSource, DriveSource::FrequencySerial), Exception::None);
    QCOMPARE(d.writeRegister(DriveRegister::FrequencyReference, quint16(referenceHz100)), Exception::None);
}
} // namespace

// Each test builds its own drive from buildDriveImage inside a TestEnvironment. The drive's clock
// moves only through advance(ms), so every ramp and signal value below follows from the
// milliseconds passed and nothing else.
class TestSimDrive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsOfModelAndClass_data();
    void defaultsOfModelAndClass();
    void limitsFollowFirmware();
    void buildingLeavesTheProgramTablesAlone();
    void rangeChecks_data();
    void rangeChecks();
    void registersTheDriveDoesNotHave();
    void writesWhileRunningFollowRunEditable();
    void commandsObeyedOnlyFromSerialSources();
    void rampsToReferenceAndStops();
    void upperAndLowerLimits();
    void reverseGoesThroughZero();
    void coastToStop();
    void voltageFollowsVFPattern_data();
    void voltageFollowsVFPattern();
    void faultTripAndReset();
    void relayOutput();
    void factoryDefaults();
    void signalsArePlausibleAndNoisy();
};

// Registers are given by raw number and expected values in the drive's own units: tenths of a
// second (50 is 5.0 s), hundredths of a hertz (6000 is 60 Hz), tenths of a volt (2300 is 230.0 V)
// and tenths of an ampere (34 is 3.4 A).
void TestSimDrive::defaultsOfModelAndClass_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("firmware");
    QTest::addColumn<bool>("class50Hz");
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("expected");

    QTest::newRow("model code") << 5 << 17 << false << 0 << 5;
    QTest::newRow("firmware") << 9 << 20 << false << 44 << 20;
    QTest::newRow("acceleration 5.0 s") << 5 << 17 << false << 1 << 50;
    QTest::newRow("60 Hz max frequency") << 5 << 17 << false << 122 << 6000;
    QTest::newRow("50 Hz max frequency") << 5 << 17 << true << 122 << 5000;
    QTest::newRow("60 Hz V/F pattern") << 5 << 17 << false << 7 << 4;
    QTest::newRow("50 Hz V/F pattern") << 5 << 17 << true << 7 << 1;
    QTest::newRow("200 V class motor 230 V") << 5 << 17 << false << 158 << 2300;
    QTest::newRow("200 V class motor 220 V") << 5 << 17 << true << 158 << 2200;
    QTest::newRow("400 V class motor 460 V") << 9 << 20 << false << 158 << 4600;
    QTest::newRow("400 V class motor 440 V") << 9 << 20 << true << 150 << 4400;
    QTest::newRow("rated current M07 3.4 A") << 5 << 17 << false << 149 << 34;
    QTest::newRow("rated current H15 3.0 A") << 9 << 20 << false << 149 << 30;
    QTest::newRow("no-load current L07 1.7 A") << 2 << 18 << true << 41 << 17;
    QTest::newRow("mid frequency early firmware 60 Hz") << 5 << 17 << false << 124 << 300;
    QTest::newRow("mid frequency early firmware 50 Hz") << 5 << 17 << true << 124 << 250;
    QTest::newRow("motor speed 60 Hz") << 5 << 17 << false << 152 << 1700;
    QTest::newRow("status: ready") << 5 << 17 << false << 239 << int(DriveStatus::Ready);
    // The test builds every drive with address 7, so the comm address register must read back that
    // address rather than a table default.
    QTest::newRow("comm address is its own") << 5 << 17 << false << 133 << 7;
}

// values.value(0) yields 0 on an empty list, so a failed read also fails the second comparison
// instead of crashing the test.
void TestSimDrive::defaultsOfModelAndClass()
{
    QFETCH(int, model);
    QFETCH(int, firmware);
    QFETCH(bool, class50Hz);
    QFETCH(int, reg);
    QFETCH(int, expected);
    TestEnvironment env;
    SimulatedDrive d(buildDriveImage(drive(7, model, firmware, class50Hz)));
    QList<quint16> values;
    QCOMPARE(d.readRegisters(reg, 1, values), Exception::None);
    QCOMPARE(int(values.value(0)), expected);
}

void TestSimDrive::limitsFollowFirmware()
{
    TestEnvironment env;
    // DC braking level: up to 20 % on the first firmware, 10 % later.
    SimulatedDrive early(buildDriveImage(drive(1, 5, 17)));
    SimulatedDrive later(buildDriveImage(drive(1, 5, 18)));
    // 15 lies inside the early 20 % ceiling but above the later 10 %. The later drive still takes
    // exactly 10, so the upper bound is inclusive.
    QCOMPARE(early.writeRegister(37, 15), Exception::None);
    QCOMPARE(later.writeRegister(37, 15), Exception::IllegalDataValue);
    QCOMPARE(later.writeRegister(37, 10), Exception::None);
}

// The program-side state is set to values other than the defaults, and the first table record is
// edited by hand. Building an image for a different drive, 400 V class on the 50 Hz table, must
// then leave every one of these untouched.
void TestSimDrive::buildingLeavesTheProgramTablesAlone()
{
    TestEnvironment env;
    appState().FlashIndex = 3;
    appState().ControlMode = 2;
    BuildStartupTables();
    ParameterDatabase &db = parameterDatabase();
    // The record's address is kept so the check below can show that the table vector was neither
    // replaced nor reallocated by the build.
    ParameterRecord *first = &db.ParameterTable.front();
    first->values[2] = 7.5f;
    first->driveValue = 3.5f;
    const size_t count = db.ParameterTable.size();
    const float ratedVoltage = db.constants.MotorRatedVoltage;
    const int flashCount = db.FlashCount;

    const DriveImage image = buildDriveImage(drive(1, 9, 20, true));
    // 4400 is the 400 V, 50 Hz default, so the image really came from that drive's tables and not
    // from the program's current state.
    QCOMPARE(image.registers[158].defaults[0], quint16(4400));

    QCOMPARE(&db.ParameterTable.front(), first);
    QCOMPARE(db.ParameterTable.size(), count);
    QCOMPARE(first->values[2], 7.5f);
    QCOMPARE(first->driveValue, 3.5f);
    QCOMPARE(db.constants.MotorRatedVoltage, ratedVoltage);
    QCOMPARE(db.FlashCount, flashCount);
    QCOMPARE(appState().FlashIndex, 3);
    QCOMPARE(appState().ControlMode, 2);
}

// The exception column holds raw codes: 0 means accepted and 3 is the Modbus illegal data value
// code, compared against int(writeRegister(...)).
void TestSimDrive::rangeChecks_data()
{
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("exception");

    QTest::newRow("acceleration at its maximum") << 1 << 9990 << 0;
    QTest::newRow("acceleration above") << 1 << 9991 << 3;
    QTest::newRow("carrier below 4 kHz") << 38 << 3 << 3;
    QTest::newRow("carrier 16 kHz") << 38 << 16 << 0;
    QTest::newRow("run source 2") << 4 << 2 << 0;
    QTest::newRow("run source 3") << 4 << 3 << 3;
    // 10 % of 3.4 A is 0.34 A. The bound is taken inward to 4 tenths, so 4 passes and 3 fails. The
    // 200 % bound is 6.8 A, so 68 passes and 69 fails.
    QTest::newRow("rated current at 10 %") << 149 << 4 << 0; // 0.34 A rounds inwards
    QTest::newRow("rated current below 10 %") << 149 << 3 << 3;
    QTest::newRow("rated current at 200 %") << 149 << 68 << 0;
    QTest::newRow("rated current above 200 %") << 149 << 69 << 3;
    QTest::newRow("motor voltage below 198 V") << 158 << 1979 << 3;
    QTest::newRow("motor voltage 264 V") << 158 << 2640 << 0;
    QTest::newRow("V/F pattern 0") << 7 << 0 << 3;
    // 0xFFFF read as a signed word is -1, which is below the acceleration minimum, so it is not
    // treated as a large positive value.
    QTest::newRow("word that would be negative") << 1 << 0xFFFF << 3;
    QTest::newRow("factory default 1") << 43 << 1 << 3;
    QTest::newRow("command word 4") << 230 << 4 << 3;
    QTest::newRow("command word 9") << 230 << 9 << 3;
}

// A rejected write must leave the register as it was. An accepted one must store the value, except
// the command word: the drive may clear it, as it does when a Run arrives on keypad sources.
void TestSimDrive::rangeChecks()
{
    QFETCH(int, reg);
    QFETCH(int, value);
    QFETCH(int, exception);
    TestEnvironment env;
    SimulatedDrive d(buildDriveImage(drive(1)));
    const quint16 before = d.value(reg);
    QCOMPARE(int(d.writeRegister(reg, quint16(value))), exception);
    if (exception)
        QCOMPARE(d.value(reg), before);
    else if (reg != DriveRegister::CommandWord)
        QCOMPARE(int(d.value(reg)), value);
}

// Register 45 and anything from 256 up are absent. A block read is all or nothing: 40 to 49 fails
// as a whole because it crosses 45, and the list stays empty.
void TestSimDrive::registersTheDriveDoesNotHave()
{
    TestEnvironment env;
    SimulatedDrive d(buildDriveImage(drive(1)));
    QList<quint16> values;
    QCOMPARE(d.readRegisters(45, 1, values), Exception::IllegalDataAddress);
    QCOMPARE(d.readRegisters(256, 1, values), Exception::IllegalDataAddress);
    QCOMPARE(d.readRegisters(40, 10, values), Exception::IllegalDataAddress); // runs into 45
    QVERIFY(values.isEmpty());
    // 220 and 221 exist but 222 does not, so two registers succeed and four fail. 239 to 250 form
    // one unbroken block of twelve.
    QCOMPARE(d.readRegisters(220, 2, values), Exception::None);
    QCOMPARE(d.readRegisters(220, 4, values), Exception::IllegalDataAddress); // no 222
    QCOMPARE(d.readRegisters(239, 12, values), Exception::None);
    QCOMPARE(d.writeRegister(45, 0), Exception::IllegalDataAddress);
    // Identity and live signals cannot be written.
    for (const int reg : {0, 44, 239, 240, 243, 250})
        QCOMPARE(d.writeRegister(reg, 1), Exception::IllegalDataAddress);
    // The model code still reads 5 after the rejected write of 1 to register 0 in the loop above.
    QCOMPARE(d.value(0), quint16(5));
}

// Run is written while the drive is stopped, so its own write is allowed. Once running,
// acceleration still takes writes, but direction is refused with DeviceFailure and keeps its
// value.
void TestSimDrive::writesWhileRunningFollowRunEditable()
{
    TestEnvironment env;
    SimulatedDrive d(buildDriveImage(drive(1)));
    serialControl(d, 3000);
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, DriveCommand::Run), Exception::None);
    QVERIFY(d.running());
    QCOMPARE(d.writeRegister(1, 100), Exception::None);        // acceleration: editable while running
    QCOMPARE(d.writeRegister(3, 1), Exception::DeviceFailure); // direction: not while running
    QCOMPARE(d.value(3), quint16(0));
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, 0), Exception::None);
    // 60 s covers the default deceleration from 30 Hz many times over, so the drive has surely
    // stopped before direction is written again.
    d.advance(60000);
    QVERIFY(!d.running());
    QCOMPARE(d.writeRegister(3, 1), Exception::None);
}

// On keypad sources, Run and the reference are accepted but ignored. The command word reads back
// 0, and the reference feedback shows the keypad's 5.00 Hz.
void TestSimDrive::commandsObeyedOnlyFromSerialSources()
{
    TestEnvironment env;
    SimulatedDrive d(buildDriveImage(drive(1)));
    // Keypad sources: the writes are accepted but change nothing.
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, DriveCommand::Run), Exception::None);
    QCOMPARE(d.writeRegister(DriveRegister::FrequencyReference, 3000), Exception::None);
    d.advance(1000);
    QVERIFY(!d.running());
    QCOMPARE(d.value(DriveRegister::CommandWord), quint16(0));
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(0));
    QCOMPARE(d.value(DriveRegister::ReferenceFeedback), quint16(500)); // the keypad's own setting

    // Serial run command, keypad reference.
    QCOMPARE(d.writeRegister(DriveRegister::RunCommandSource, DriveSource::RunSerial), Exception::None);
    QCOMPARE(d.writeRegister(DriveRegister::FrequencyReference, 3000), Exception::None);
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, DriveCommand::Run), Exception::None);
    d.advance(10000);
    // Serial run with keypad reference: the drive starts but settles at the keypad's 500, not the
    // 3000 written over the link.
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(500));

    // Serial reference too; the source changes only while stopped.
    QCOMPARE(d.writeRegister(DriveRegister::FrequencyCommandSource, DriveSource::FrequencySerial),
             Exception::DeviceFailure);
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, 0), Exception::None);
    d.advance(10000);
    QCOMPARE(d.writeRegister(DriveRegister::FrequencyCommandSource, DriveSource::FrequencySerial), Exception::None);
    QCOMPARE(d.writeRegister(DriveRegister::FrequencyReference, 3000), Exception::None);
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, DriveCommand::Run), Exception::None);
    d.advance(10000);
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(3000));
    QCOMPARE(d.value(DriveRegister::ReferenceFeedback), quint16(3000));

    // Back on keypad sources the serial commands lose their force.
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, 0), Exception::None);
    d.advance(10000);
    QCOMPARE(d.writeRegister(DriveRegister::RunCommandSource, 0), Exception::None);
    QCOMPARE(d.writeRegister(DriveRegister::FrequencyCommandSource, 0), Exception::None);
    // Leaving the serial frequency source clears the serial reference, so a later return to serial
    // starts from 0 rather than the old 3000.
    QCOMPARE(d.value(DriveRegister::FrequencyReference), quint16(0));
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, DriveCommand::Run), Exception::None);
    QVERIFY(!d.running());
}

// Acceleration and deceleration times are counted for the full 0 to maximum span, not for the step
// actually taken, so the slope is fixed by the maximum frequency.
void TestSimDrive::rampsToReferenceAndStops()
{
    TestEnvironment env;
    SimulatedDrive d(buildDriveImage(drive(1)));
    serialControl(d, 3000);
    QCOMPARE(d.value(DriveRegister::StatusWord), DriveStatus::Ready);
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, DriveCommand::Run), Exception::None);
    QCOMPARE(d.value(DriveRegister::StatusWord), quint16(DriveStatus::Ready | DriveStatus::Running));
    QCOMPARE(d.value(DriveRegister::CommandWord), DriveCommand::Run);

    // 5.0 s from 0 to the 60 Hz maximum: 12 Hz a second.
    d.advance(1000);
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(1200));
    d.advance(1000);
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(2400));
    d.advance(1000);
    // After 3 s the ramp would reach 3600, but output stops at the 3000 reference and holds there.
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(3000));
    d.advance(5000);
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(3000));

    // A faster deceleration: 2.0 s for 60 Hz, 30 Hz a second.
    QCOMPARE(d.writeRegister(DriveRegister::DecelerationTime, 20), Exception::None);
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, 0), Exception::None);
    d.advance(500);
    // At 30 Hz a second, 500 ms takes 1500 off 3000, which leaves 1500.
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(1500));
    // Still turning: the drive reports running until the output is off.
    QCOMPARE(d.value(DriveRegister::StatusWord), quint16(DriveStatus::Ready | DriveStatus::Running));
    // After 999 ms the output is 3000 minus 2997, so 3 remains. The final millisecond reaches
    // exactly 0, and only then does Running clear.
    d.advance(499);
    QVERIFY(d.value(DriveRegister::OutputFrequency) > 0);
    d.advance(1);
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(0));
    QCOMPARE(d.value(DriveRegister::StatusWord), DriveStatus::Ready);
}

// A 9000 reference is clamped to the 6000 maximum. The upper limit then pulls output and reference
// feedback to 4000, and the lower limit lifts a 200 reference to 1000. 20 s is four times the 5 s
// full-span ramp.
void TestSimDrive::upperAndLowerLimits()
{
    TestEnvironment env;
    SimulatedDrive d(buildDriveImage(drive(1)));
    serialControl(d, 9000); // above the 60 Hz maximum
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, DriveCommand::Run), Exception::None);
    d.advance(20000);
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(6000));
    QCOMPARE(d.writeRegister(DriveRegister::UpperLimit, 4000), Exception::None);
    d.advance(20000);
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(4000));
    QCOMPARE(d.value(DriveRegister::ReferenceFeedback), quint16(4000));

    QCOMPARE(d.writeRegister(DriveRegister::LowerLimit, 1000), Exception::None);
    QCOMPARE(d.writeRegister(DriveRegister::FrequencyReference, 200), Exception::None);
    d.advance(20000);
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(1000));
}

// The default deceleration is also 12 Hz a second. A reverse command therefore ramps the forward
// speed down through zero before building up in reverse, instead of flipping the sign at once.
void TestSimDrive::reverseGoesThroughZero()
{
    TestEnvironment env;
    SimulatedDrive d(buildDriveImage(drive(1)));
    serialControl(d, 2400);
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, DriveCommand::Run), Exception::None);
    d.advance(10000);
    QCOMPARE(d.value(DriveRegister::StatusWord) & DriveStatus::Reverse, 0);

    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, DriveCommand::Run | DriveCommand::Reverse), Exception::None);
    d.advance(1000); // 24 Hz down at 12 Hz/s: still forward
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(1200));
    QCOMPARE(d.value(DriveRegister::StatusWord) & DriveStatus::Reverse, 0);
    d.advance(1500); // to zero after 1 s more, then 0.5 s reverse
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(600));
    QCOMPARE(d.value(DriveRegister::StatusWord),
             quint16(DriveStatus::Ready | DriveStatus::Running | DriveStatus::Reverse));
    // 10 s is ample time to reach the full 2400 in reverse.
    d.advance(10000);
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(2400));

    // Reverse operation disabled: the drive runs forward whatever it is told.
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, 0), Exception::None);
    d.advance(10000);
    // Register 100 set to 1 disables reverse operation. The drive is stopped first so the write is
    // not refused while running.
    QCOMPARE(d.writeRegister(100, 1), Exception::None);
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, DriveCommand::Run | DriveCommand::Reverse), Exception::None);
    d.advance(10000);
    QCOMPARE(d.value(DriveRegister::StatusWord), quint16(DriveStatus::Ready | DriveStatus::Running));
}

// Stopping method 1 coasts: within 1 ms of the stop command the output reads 0 and the status is
// back to Ready, with no deceleration ramp.
void TestSimDrive::coastToStop()
{
    TestEnvironment env;
    SimulatedDrive d(buildDriveImage(drive(1)));
    serialControl(d, 3000);
    QCOMPARE(d.writeRegister(DriveRegister::StoppingMethod, 1), Exception::None);
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, DriveCommand::Run), Exception::None);
    d.advance(10000);
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, 0), Exception::None);
    d.advance(1);
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(0));
    QCOMPARE(d.value(DriveRegister::StatusWord), DriveStatus::Ready);
}

// Expected voltages are for the default 230 V motor. Linear 60 Hz at 30 Hz gives half, 1150.
// Variable torque gives a quarter, 575, the square of one half. High torque gives 55 %, 1265. The
// 50 Hz pattern holds 2300 above its 50 Hz base.
void TestSimDrive::voltageFollowsVFPattern_data()
{
    QTest::addColumn<int>("pattern");
    QTest::addColumn<int>("hz100");
    QTest::addColumn<int>("volts10");

    // 230 V motor of the 60 Hz class.
    QTest::newRow("60 Hz general at 60 Hz") << 4 << 6000 << 2300;
    QTest::newRow("60 Hz general at 30 Hz") << 4 << 3000 << 1150;
    QTest::newRow("50 Hz general at 50 Hz") << 1 << 5000 << 2300;
    QTest::newRow("50 Hz general above base") << 1 << 6000 << 2300;
    QTest::newRow("60 Hz variable torque at 30 Hz") << 6 << 3000 << 575;
    QTest::newRow("60 Hz high torque at 30 Hz") << 5 << 3000 << 1265;
    // Custom: 0.6 Hz 1 %, 3 Hz 50 %, 60 Hz 100 %.
    QTest::newRow("custom at mid frequency") << 7 << 300 << 1150;
    QTest::newRow("custom at max frequency") << 7 << 6000 << 2300;
}

void TestSimDrive::voltageFollowsVFPattern()
{
    QFETCH(int, pattern);
    QFETCH(int, hz100);
    QFETCH(int, volts10);
    TestEnvironment env;
    SimulatedDrive d(buildDriveImage(drive(1)));
    QCOMPARE(d.writeRegister(DriveRegister::VFPattern, quint16(pattern)), Exception::None);
    serialControl(d, hz100);
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, DriveCommand::Run), Exception::None);
    // Right after Run the output frequency is still 0, so the voltage is 0 too. The V/F value
    // follows the present output, not the reference.
    QCOMPARE(d.value(DriveRegister::OutputVoltage), quint16(0));
    d.advance(20000);
    QCOMPARE(int(d.value(DriveRegister::OutputFrequency)), hz100);
    QCOMPARE(int(d.value(DriveRegister::OutputVoltage)), volts10);
}

// trip puts the drive in Fault alone: the Running and Ready bits go, and output frequency and
// current drop to 0 at once, without a ramp.
void TestSimDrive::faultTripAndReset()
{
    TestEnvironment env;
    SimulatedDrive d(buildDriveImage(drive(1)));
    serialControl(d, 3000);
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, DriveCommand::Run), Exception::None);
    d.advance(10000);
    d.trip(14);
    QCOMPARE(d.value(DriveRegister::StatusWord), DriveStatus::Fault);
    QCOMPARE(d.value(DriveRegister::FaultCode), quint16(14));
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(0));
    QCOMPARE(d.value(DriveRegister::OutputCurrent), quint16(0));

    // A faulted drive does not start.
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, DriveCommand::Run), Exception::None);
    d.advance(1000);
    QCOMPARE(d.value(DriveRegister::StatusWord), DriveStatus::Fault);

    // ResetFault clears the fault code and the command word together. Because Run is gone, the
    // drive stays at 0 after the reset instead of restarting.
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, DriveCommand::ResetFault), Exception::None);
    QCOMPARE(d.value(DriveRegister::StatusWord), DriveStatus::Ready);
    QCOMPARE(d.value(DriveRegister::FaultCode), quint16(0));
    QCOMPARE(d.value(DriveRegister::CommandWord), quint16(0));
    d.advance(1000);
    QCOMPARE(d.value(DriveRegister::OutputFrequency), quint16(0));
}

// The low bits of the terminal status mirror the inputs set by setTerminalInputs, and 0x80 is the
// relay. The default relay function switches it on the moment Run is accepted.
void TestSimDrive::relayOutput()
{
    TestEnvironment env;
    SimulatedDrive d(buildDriveImage(drive(1)));
    d.setTerminalInputs(0x01);
    QCOMPARE(d.value(DriveRegister::TerminalStatus), quint16(0x01));
    serialControl(d, 3000);
    QCOMPARE(d.writeRegister(DriveRegister::CommandWord, DriveCommand::Run), Exception::None);
    QCOMPARE(d.value(DriveRegister::TerminalStatus), quint16(0x81)); // relay on run
    d.advance(10000);
    // The relay function cannot change while running. The trip stops the drive, which drops the
    // run relay and allows the write, and the fault relay then closes at once.
    QCOMPARE(d.writeRegister(DriveRegister::RelayFunction, 5), Exception::DeviceFailure);
    d.trip(3);
    QCOMPARE(d.value(DriveRegister::TerminalStatus), quint16(0x01));
    QCOMPARE(d.writeRegister(DriveRegister::RelayFunction, 5), Exception::None); // fault relay
    QCOMPARE(d.value(DriveRegister::TerminalStatus), quint16(0x81));
}

// The drive is of the 60 Hz class. Command 10 loads the 50 Hz defaults (5000, 2200, pattern 1),
// command 20 the 60 Hz ones, and 30 is refused. The comm address and model survive the reset, and
// the command register itself always reads 0.
void TestSimDrive::factoryDefaults()
{
    TestEnvironment env;
    SimulatedDrive d(buildDriveImage(drive(3, 5, 17, false)));
    QCOMPARE(d.writeRegister(DriveRegister::AccelerationTime, 123), Exception::None);
    QCOMPARE(d.writeRegister(DriveRegister::CommAddress, 9), Exception::None);
    QCOMPARE(d.writeRegister(DriveRegister::FactoryDefault, 10), Exception::None);
    QCOMPARE(d.value(DriveRegister::AccelerationTime), quint16(50));
    QCOMPARE(d.value(DriveRegister::MaximumOutputFrequency), quint16(5000));
    QCOMPARE(d.value(DriveRegister::MotorRatedVoltage), quint16(2200));
    QCOMPARE(d.value(DriveRegister::VFPattern), quint16(1));
    QCOMPARE(d.value(DriveRegister::CommAddress), quint16(9)); // the link settings stay
    QCOMPARE(d.value(DriveRegister::ModelCode), quint16(5));
    QCOMPARE(d.writeRegister(DriveRegister::FactoryDefault, 20), Exception::None);
    QCOMPARE(d.value(DriveRegister::MaximumOutputFrequency), quint16(6000));
    QCOMPARE(d.value(DriveRegister::MotorRatedVoltage), quint16(2300));
    QCOMPARE(d.writeRegister(DriveRegister::FactoryDefault, 30), Exception::IllegalDataValue);
    QCOMPARE(d.value(DriveRegister::FactoryDefault), quint16(0));
}

// low is a 200 V class drive and high a 400 V class one, so their DC buses sit near 325.0 V and
// 650.0 V. Each value may vary by at most 0.5 V.
void TestSimDrive::signalsArePlausibleAndNoisy()
{
    TestEnvironment env;
    SimulatedDrive low(buildDriveImage(drive(1, 5, 17)));
    SimulatedDrive high(buildDriveImage(drive(2, 9, 20)));
    QSet<quint16> dcBus, ain, current;
    // At 12 Hz a second the drive reaches 60 Hz in 5 s, so after 10 s low runs at steady full
    // speed while high was never started.
    serialControl(low, 6000);
    QCOMPARE(low.writeRegister(DriveRegister::CommandWord, DriveCommand::Run), Exception::None);
    low.advance(10000);
    for (int i = 0; i < 50; ++i) {
        low.advance(100);
        high.advance(100);
        dcBus << low.value(DriveRegister::DcBusVoltage);
        ain << low.value(DriveRegister::AnalogInput);
        current << low.value(DriveRegister::OutputCurrent);
        QVERIFY(qAbs(low.value(DriveRegister::DcBusVoltage) - 3250) <= 5);
        QVERIFY(qAbs(high.value(DriveRegister::DcBusVoltage) - 6500) <= 5);
        // Between no-load (1.7 A) and rated (3.4 A) current at steady speed.
        QVERIFY(low.value(DriveRegister::OutputCurrent) >= 17 && low.value(DriveRegister::OutputCurrent) <= 34);
        QVERIFY(qAbs(low.value(DriveRegister::AnalogInput) - 410) <= 2);
        QVERIFY(qAbs(low.value(DriveRegister::KeypadPotentiometer) - 512) <= 1);
        QVERIFY(low.value(DriveRegister::PidFeedback) >= 990 && low.value(DriveRegister::PidFeedback) <= 1000);
        QCOMPARE(low.value(DriveRegister::PidInput), quint16(1000));
        QCOMPARE(high.value(DriveRegister::OutputCurrent), quint16(0)); // stopped
    }
    // More than one distinct value in each set shows the signals carry noise, not a constant.
    QVERIFY(dcBus.size() > 1);
    QVERIFY(ain.size() > 1);
    QVERIFY(current.size() > 1);

    // Braking raises the DC bus; accelerating draws more current.
    QCOMPARE(low.writeRegister(DriveRegister::CommandWord, 0), Exception::None);
    low.advance(100);
    QVERIFY(low.value(DriveRegister::DcBusVoltage) > 3400);
    QCOMPARE(low.writeRegister(DriveRegister::CommandWord, DriveCommand::Run), Exception::None);
    low.advance(100);
    QVERIFY(low.value(DriveRegister::OutputCurrent) > 34);
}

// The test needs no GUI, so it runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TestSimDrive)
#include "tst_simdrive.moc"
