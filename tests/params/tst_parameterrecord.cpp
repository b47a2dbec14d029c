/*
 * Tests the parameter record layer behind the tables. AddParameter and AddSignal either append a
 * checked definition in BuildMode or rewrite the record at the running counter in ResetMode. A bad
 * definition throws FatalError, which fatalText turns into its message. Further tests cover lists
 * from the built-in catalogue, conversion between values and 16-bit register words, limits rounded
 * onto the register grid, and availability by control mode and flash index. The rest cover saving
 * and adopting drive values, tag lookup, group names, and the flash and drive model tables. init
 * gives each test a fresh TestEnvironment and an empty database.
 */
#include "TestEnvironment.h"
#include "base/AppState.h"
#include "base/FatalError.h"
#include "params/ParameterDatabase.h"

#include <QTest>
#include <QtNumeric>
#include <optional>

using FloatArray = std::array<float, kControlModeCount>;
// Lets QTest data columns and QCOMPARE carry the four-mode value array.
Q_DECLARE_METATYPE(FloatArray)

namespace {
// The message a table error ends the program with; empty when none.
template<typename F>
QString fatalText(F &&f)
{
    // Only FatalError is caught; any other exception leaves the test.
    try {
        f();
    } catch (const FatalError &e) {
        return e.text();
    }
    return {};
}

// F38 as the drive defines it: 1..10 Hz, default 1.5.
ParameterDefinition brakeStart()
{
    // Letter F and number 38 make the display code F38. rangeStep 100 means two decimals, as
    // toRegister shows with 60 becoming word 6000.
    ParameterDefinition d;
    d.groupLetter = 'F';
    d.number = 38;
    d.serialAddress = 36;
    d.title = QStringLiteral("DC Braking start frequency");
    d.unit = QStringLiteral("Hz");
    d.defaults = {1.5f, 1.5f, 1.5f, 1.5f};
    d.minimum = 1;
    d.maximum = 10;
    d.rangeStep = 100;
    return d;
}

SignalDefinition outputFrequency()
{
    // Number 2 yields code U02, and edit type 4 lies in the range that signals accept.
    SignalDefinition d;
    d.number = 2;
    d.serialAddress = 243;
    d.title = QStringLiteral("Output Frequency");
    d.unit = QStringLiteral("Hz");
    d.minimum = 0;
    d.maximum = 650;
    d.rangeStep = 100;
    d.editType = 4;
    return d;
}

ParameterDefinition listParameter(quint16 address)
{
    // A list parameter whose items come from the built-in catalogue at the given serial address;
    // address 3 holds two items there.
    ParameterDefinition d;
    d.serialAddress = address;
    d.editType = 1;
    d.minimum = 0;
    d.maximum = 1;
    return d;
}

ParameterRecord numericRecord(quint8 editType, float step, float minimum)
{
    // Sets only the fields the conversions read; the wide maximum keeps the upper limit out of the
    // way.
    ParameterRecord r;
    r.editType = editType;
    r.rangeStep = step;
    r.minimum = minimum;
    r.maximum = 10000;
    return r;
}
} // namespace

class TestParameterRecord : public QObject
{
    Q_OBJECT
    std::optional<TestEnvironment> m_env;

private Q_SLOTS:
    void init()
    {
        m_env.emplace();
        // Empties the tables and counters, so every test starts at list number 1.
        resetParameterDatabase();
    }
    void cleanup() { m_env.reset(); }

    void addParameterChecks_data()
    {
        // Good rows added first; they raise the running counter that the error message names.
        QTest::addColumn<int>("rowsBefore");
        QTest::addColumn<float>("minimum");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<FloatArray>("defaults");
        QTest::addColumn<float>("step");
        QTest::addColumn<int>("editType");
        QTest::addColumn<QString>("message");

        const FloatArray ok{1.5f, 1.5f, 1.5f, 1.5f};
        // Step 100 and default 1.5 inside 1..10 raise no error, so the expected message is empty.
        QTest::newRow("F38 default 1.5 accepted") << 0 << 1.f << 10.f << ok << 100.f << 0 << QString();
        // Both limits are inclusive.
        QTest::newRow("defaults on both limits")
            << 0 << 1.f << 10.f << FloatArray{1, 10, 1, 10} << 1.f << 0 << QString();
        // Edit type 2 passes the check.
        QTest::newRow("unsigned numeric") << 0 << 1.f << 10.f << ok << 1.f << 2 << QString();
        QTest::newRow("default 0.5 below minimum") << 0 << 1.f << 10.f << FloatArray{0.5f, 0.5f, 0.5f, 0.5f} << 100.f
                                                   << 0 << "DEFAULT VALUE VF not in Range LIST NO :1";
        // Two good rows come first, so the faulty row is counted as number 3.
        QTest::newRow("names the running counter") << 2 << 1.f << 10.f << FloatArray{0.5f, 1, 1, 1} << 100.f << 0
                                                   << "DEFAULT VALUE VF not in Range LIST NO :3";
        QTest::newRow("minimum equals maximum")
            << 0 << 5.f << 5.f << FloatArray{5, 5, 5, 5} << 1.f << 0 << "PARAMETER LIST ERROR MIN>=MAX LIST NO. :1";
        // With both faults present the limit check wins, because min>=max is checked before the
        // step.
        QTest::newRow("minimum above maximum before step zero")
            << 0 << 10.f << 1.f << ok << 0.f << 0 << "PARAMETER LIST ERROR MIN>=MAX LIST NO. :1";
        QTest::newRow("step zero") << 0 << 1.f << 10.f << ok << 0.f << 0 << "RANGE STEP LIST ERROR LIST NO. :1";
        // A negative step has its own message, separate from a zero step.
        QTest::newRow("negative step") << 0 << 1.f << 10.f << ok << -10.f << 0
                                       << "RANGE STEP LIST ERROR LIST < 0 NO. :1";
        // Defaults of 0 are also below the minimum, but the step is checked first.
        QTest::newRow("step before defaults")
            << 0 << 1.f << 10.f << FloatArray{0, 0, 0, 0} << -1.f << 0 << "RANGE STEP LIST ERROR LIST < 0 NO. :1";
        // The four modes are named VF, PG, FL and FLPG, for array positions 0 to 3.
        QTest::newRow("PG above maximum")
            << 0 << 1.f << 10.f << FloatArray{5, 11, 5, 5} << 1.f << 0 << "DEFAULT VALUE PG not in Range LIST NO :1";
        QTest::newRow("FL below minimum")
            << 0 << 1.f << 10.f << FloatArray{5, 5, 0, 5} << 1.f << 0 << "DEFAULT VALUE FL not in Range LIST NO :1";
        QTest::newRow("FLPG above maximum") << 0 << 1.f << 10.f << FloatArray{5, 5, 5, 10.5f} << 1.f << 0
                                            << "DEFAULT VALUE FLPG not in Range LIST NO :1";
        // Modes are checked in order, so PG at position 1 is reported even though FL and FLPG fail
        // too.
        QTest::newRow("first bad mode is named")
            << 0 << 1.f << 10.f << FloatArray{5, 0, 0, 0} << 1.f << 0 << "DEFAULT VALUE PG not in Range LIST NO :1";
        // Edit type 3 is refused.
        QTest::newRow("edit type 3") << 0 << 1.f << 10.f << ok << 1.f << 3 << "EDIT TYPE is not 0/1 LIST NO :1";
        // Edit type 9 would also fail, but the defaults are checked before the edit type.
        QTest::newRow("defaults before edit type")
            << 0 << 1.f << 10.f << FloatArray{5, 5, 5, 20} << 1.f << 9 << "DEFAULT VALUE FLPG not in Range LIST NO :1";
    }
    void addParameterChecks()
    {
        QFETCH(int, rowsBefore);
        QFETCH(float, minimum);
        QFETCH(float, maximum);
        QFETCH(FloatArray, defaults);
        QFETCH(float, step);
        QFETCH(int, editType);
        QFETCH(QString, message);

        // Rows appended before the one under test.
        for (int i = 0; i < rowsBefore; ++i)
            AddParameter(BuildMode, brakeStart());
        ParameterDefinition d = brakeStart();
        d.minimum = minimum;
        d.maximum = maximum;
        d.defaults = defaults;
        d.rangeStep = step;
        d.editType = quint8(editType);
        QCOMPARE(fatalText([&] { AddParameter(BuildMode, d); }), message);
        // On success, the record appended last carries the definition's defaults and limits.
        if (message.isEmpty()) {
            const ParameterRecord &r = parameterDatabase().ParameterTable.back();
            QCOMPARE(r.values, defaults);
            QCOMPARE(r.minimum, minimum);
            QCOMPARE(r.maximum, maximum);
        }
    }

    void storesTheDefinition()
    {
        // Control mode 1 makes defaults[1] the record's defaultValue.
        appState().ControlMode = 1;
        ParameterDefinition d = brakeStart();
        d.listNumber = 77; // informative only
        d.pageIndex = 4;
        d.number = 7;
        d.title = QStringLiteral("A title that is far longer than the fifty characters a record holds");
        d.unit = QStringLiteral("msecx8-and-more");
        d.defaults = {2, 3, 4, 5};
        d.modeEnabled = {1, 0, 1, 0};
        d.spareByte = 1;
        d.unusedByte = 9;
        d.runEditable = 1;
        d.sizeDependent = 1;
        d.voltageDependent = 1;
        d.excluded = 1;
        d.accessLevel = 2;
        d.flashSet = IndexSet().set(3);
        // One row first, so the tested row gets list number 2 whatever listNumber says.
        AddParameter(BuildMode, brakeStart());
        AddParameter(BuildMode, d);

        const ParameterRecord &r = parameterDatabase().ParameterTable.at(1);
        // Taken from the counter, not from the definition's 77.
        QCOMPARE(r.listNumber, quint16(2));
        QCOMPARE(r.code, QStringLiteral("F07"));
        // The title is cut to fifty characters and the unit to ten.
        QCOMPARE(r.title, d.title.left(50));
        QCOMPARE(r.unit, QStringLiteral("msecx8-and"));
        QCOMPARE(r.pageIndex, quint8(4));
        QCOMPARE(r.values, (FloatArray{2, 3, 4, 5}));
        QCOMPARE(r.defaultValue, 3.f); // the current control mode's default
        QCOMPARE(r.driveValue, 0.f);   // build mode leaves drive memory alone
        QCOMPARE(r.modeEnabled, (std::array<quint8, 4>{1, 0, 1, 0}));
        QCOMPARE(r.runEditable, quint8(1));
        QCOMPARE(r.sizeDependent, quint8(1));
        QCOMPARE(r.voltageDependent, quint8(1));
        QCOMPARE(r.excluded, quint8(1));
        QCOMPARE(r.accessLevel, 2);
        QCOMPARE(r.flashSet, IndexSet().set(3));
        // The model set starts full.
        QVERIFY(r.modelSet.all());
        QVERIFY(r.listItems.isEmpty());
    }

    void displayCode_data()
    {
        QTest::addColumn<char>("group");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("code");
        // The code is the group letter plus the number padded to two digits; a third digit is
        // kept, as in C123.
        QTest::newRow("C00") << 'C' << 0 << "C00";
        QTest::newRow("F52") << 'F' << 52 << "F52";
        QTest::newRow("three digits") << 'C' << 123 << "C123";
    }
    void displayCode()
    {
        QFETCH(char, group);
        QFETCH(int, number);
        QFETCH(QString, code);
        ParameterDefinition d = brakeStart();
        d.groupLetter = group;
        d.number = quint16(number);
        AddParameter(BuildMode, d);
        QCOMPARE(parameterDatabase().ParameterTable.back().code, code);
    }

    void buildModeChecksTheOrder()
    {
        // Two good rows raise the counter to 2.
        AddParameter(BuildMode, brakeStart());
        AddParameter(BuildMode, brakeStart());
        // A second build-mode pass starts the counter again at 1.
        parameterDatabase().parameterCounter = 0;
        // Build mode refuses a row whose number does not follow the rows already in the table, and
        // the message ends with that row number, here 1.
        QCOMPARE(fatalText([] { AddParameter(BuildMode, brakeStart()); }),
                 QStringLiteral("Parameter list should be an ascending order with stepsize of 1! 1"));
    }

    void resetModeRewritesTheSameRecords()
    {
        AddParameter(BuildMode, brakeStart());
        AddParameter(BuildMode, listParameter(3));
        // Fills the list of the address 3 record from the catalogue.
        BuildAllLists();
        // The address is kept to prove that ResetMode rewrites this record instead of appending a
        // new one.
        ParameterRecord *first = &parameterDatabase().ParameterTable[0];
        first->values[0] = 7;
        first->driveValue = 9;

        // Reset mode also walks the rows from 1, so the counter must restart.
        parameterDatabase().parameterCounter = 0;
        ParameterDefinition changed = brakeStart();
        changed.defaults = {2, 2, 2, 2};
        AddParameter(ResetMode, changed);
        AddParameter(ResetMode, listParameter(3));

        QCOMPARE(parameterDatabase().ParameterTable.size(), size_t(2));
        QCOMPARE(&parameterDatabase().ParameterTable[0], first);
        // In ResetMode the new default reaches the value, driveValue and defaultValue alike.
        QCOMPARE(first->values[0], 2.f);
        QCOMPARE(first->driveValue, 2.f);
        QCOMPARE(first->defaultValue, 2.f);
        // The list is rebuilt separately, never by adding the row.
        QCOMPARE(parameterDatabase().ParameterTable[1].listItems.size(), 2);
    }

    void parameterCapacity()
    {
        // Exactly kParameterCapacity rows fit.
        for (int i = 0; i < kParameterCapacity; ++i)
            AddParameter(BuildMode, brakeStart());
        QCOMPARE(fatalText([] { AddParameter(BuildMode, brakeStart()); }),
                 QStringLiteral("Maximum number of parameters exceeded!"));
        // The refused row is not appended.
        QCOMPARE(parameterDatabase().ParameterTable.size(), size_t(kParameterCapacity));
    }

    void addSignalChecks_data()
    {
        QTest::addColumn<float>("minimum");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<FloatArray>("values");
        QTest::addColumn<float>("step");
        QTest::addColumn<int>("editType");
        QTest::addColumn<QString>("message");

        const FloatArray zero{0, 0, 0, 0};
        QTest::newRow("valid") << 0.f << 650.f << zero << 100.f << 4 << QString();
        // Signals accept a negative step.
        QTest::newRow("negative step marks not pollable")
            << 0.f << 3.f << FloatArray{1, 1, 1, 1} << -1.f << 0 << QString();
        // Edit type 35 is the highest signal edit type accepted; 36 is the first one refused.
        QTest::newRow("edit type 35") << 0.f << 255.f << zero << 1.f << 35 << QString();
        // Signal messages carry the OSCILLOSCOPE prefix, and signal values are checked against the
        // limits just like parameter defaults.
        QTest::newRow("minimum equals maximum")
            << 0.f << 0.f << zero << 1.f << 0 << "OSCILLOSCOPE LIST ERROR MIN>=MAX LIST NO. :1";
        QTest::newRow("step zero") << 0.f << 10.f << zero << 0.f << 0
                                   << "OSCILLOSCOPE RANGE STEP LIST ERROR LIST NO. :1";
        QTest::newRow("VF value outside") << 0.f << 10.f << FloatArray{11, 0, 0, 0} << 1.f << 0
                                          << "OSCILLOSCOPE DEFAULT VALUE VF not in Range LIST NO :1";
        QTest::newRow("FL value outside") << 0.f << 10.f << FloatArray{0, 0, -1, 0} << 1.f << 0
                                          << "OSCILLOSCOPE DEFAULT VALUE FL not in Range LIST NO :1";
        QTest::newRow("FLPG value outside") << 0.f << 10.f << FloatArray{0, 0, 0, 12} << 1.f << 0
                                            << "OSCILLOSCOPE DEFAULT VALUE FLPG not in Range LIST NO :1";
        QTest::newRow("edit type 36") << 0.f << 255.f << zero << 1.f << 36
                                      << "OSCILLOSCOPE EDIT TYPE is not of 0..15 LIST NO :1";
    }
    void addSignalChecks()
    {
        QFETCH(float, minimum);
        QFETCH(float, maximum);
        QFETCH(FloatArray, values);
        QFETCH(float, step);
        QFETCH(int, editType);
        QFETCH(QString, message);
        SignalDefinition d = outputFrequency();
        d.minimum = minimum;
        d.maximum = maximum;
        d.values = values;
        d.rangeStep = step;
        d.editType = quint8(editType);
        QCOMPARE(fatalText([&] { AddSignal(BuildMode, d); }), message);
        if (message.isEmpty()) {
            const ParameterRecord &r = parameterDatabase().SignalTable.back();
            QCOMPARE(r.rangeStep, step);
            // Signals get the letter U before their two-digit number.
            QCOMPARE(r.code, QStringLiteral("U02"));
        }
    }

    void signalOrderAndCapacity()
    {
        for (int i = 0; i < kSignalCapacity; ++i)
            AddSignal(BuildMode, outputFrequency());
        QCOMPARE(fatalText([] { AddSignal(BuildMode, outputFrequency()); }),
                 QStringLiteral("Maximum number of oscilloscope U1/U2 parameters exceeded!"));

        // Starts again from an empty table so that only the order check is exercised.
        resetParameterDatabase();
        AddSignal(BuildMode, outputFrequency());
        parameterDatabase().signalCounter = 0;
        // Unlike the parameter message, this one names no number.
        QCOMPARE(fatalText([] { AddSignal(BuildMode, outputFrequency()); }),
                 QStringLiteral("Oscilloscope list should be an ascending order with stepsize of 1!"));
    }

    void signalResetKeepsDriveMemory()
    {
        AddSignal(BuildMode, outputFrequency());
        // The reference stays valid because ResetMode adds no row.
        ParameterRecord &r = parameterDatabase().SignalTable[0];
        r.driveValue = 12;
        r.defaultValue = 13;
        parameterDatabase().signalCounter = 0;
        SignalDefinition d = outputFrequency();
        d.values = {5, 5, 5, 5};
        AddSignal(ResetMode, d);
        QCOMPARE(parameterDatabase().SignalTable.size(), size_t(1));
        QCOMPARE(r.values[0], 5.f);
        // Unlike a parameter reset, a signal reset keeps driveValue and defaultValue.
        QCOMPARE(r.driveValue, 12.f);
        QCOMPARE(r.defaultValue, 13.f);
    }

    void buildListItems()
    {
        ParameterRecord r;
        r.editType = 1;
        r.serialAddress = 7;
        // Address 7 has seven catalogue items.
        BuildListItems(r);
        QCOMPARE(r.listItems.size(), 7);
        for (int i = 0; i < r.listItems.size(); ++i) {
            // An item's value is its position, while ListItemCode reads the code from its text:
            // the first item has value 0 but code 1.
            QCOMPARE(r.listItems[i].value, quint16(i));
            QCOMPARE(r.listItems[i].modeEnabled, (std::array<quint8, 4>{1, 1, 1, 1}));
        }
        QCOMPARE(r.listItems.first().text, QStringLiteral("01-General Purpose 50Hz"));
        QCOMPARE(ListItemCode(r.listItems.first()), 1);

        // Building again replaces rather than appends.
        BuildListItems(r);
        QCOMPARE(r.listItems.size(), 7);
    }

    void buildListItemsErrors_data()
    {
        QTest::addColumn<int>("editType");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("message");
        // Addresses 3 and 118 have catalogue lists, so numeric or unsigned edit types there are
        // fatal.
        QTest::newRow("numeric at a list register") << 0 << 3 << "Error in list, Address:3";
        QTest::newRow("unsigned at a list register") << 2 << 118 << "Error in list, Address:118";
        // A list edit type needs a catalogue entry, and address 999 has none.
        QTest::newRow("list without a catalogue entry") << 1 << 999 << "Edit Type <> 0 but no list found! Address :999";
        // Numeric and unsigned records without a catalogue list stay without items.
        QTest::newRow("numeric without list") << 0 << 1 << QString();
        QTest::newRow("unsigned without list") << 2 << 999 << QString();
    }
    void buildListItemsErrors()
    {
        QFETCH(int, editType);
        QFETCH(int, address);
        QFETCH(QString, message);
        ParameterRecord r;
        r.editType = quint8(editType);
        r.serialAddress = quint16(address);
        QCOMPARE(fatalText([&] { BuildListItems(r); }), message);
        if (message.isEmpty())
            QVERIFY(r.listItems.isEmpty());
    }

    void listItemLimit()
    {
        ParameterRecord r;
        r.editType = 1;
        // kBuiltInListItemLimit items fit; the next one is fatal and is not added.
        for (int i = 0; i < kBuiltInListItemLimit; ++i)
            AddListItem(r, QStringLiteral("%1-Item").arg(i, 2, 10, QLatin1Char('0')));
        QCOMPARE(fatalText([&] { AddListItem(r, QStringLiteral("68-One too many")); }),
                 QStringLiteral("Parameter String list to long, max.=60!"));
        QCOMPARE(r.listItems.size(), kBuiltInListItemLimit);
    }

    void rebuildAllListsRestoresBuiltInLists()
    {
        AddParameter(BuildMode, listParameter(3));
        AddParameter(BuildMode, brakeStart());
        BuildAllLists();
        ParameterRecord &list = parameterDatabase().ParameterTable[0];
        // As a definition file would leave it.
        list.listItems = {ListItem{QStringLiteral("00-Only"), {1, 0, 0, 0}, 0}};
        // Puts the catalogue items back over the file's single item and leaves non-list records
        // empty.
        RebuildAllLists();
        QCOMPARE(list.listItems.size(), 2);
        QCOMPARE(list.listItems[1].text, QStringLiteral("01-Reverse"));
        QVERIFY(parameterDatabase().ParameterTable[1].listItems.isEmpty());
    }

    void listItemCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        // The code is the number formed by the first two characters, which must both be decimal
        // digits; a dash or a colon may follow them.
        QTest::newRow("dash") << "01-General Purpose 50Hz" << 1;
        QTest::newRow("colon") << "00:Possitive" << 0;
        QTest::newRow("two digits") << "19-DC Brake signal" << 19;
        // 0A is refused, and text that is too short, empty or starts with a blank also gives -1.
        QTest::newRow("hexadecimal is not decimal") << "0A-Ten" << -1;
        QTest::newRow("one character") << "7" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("leading blank") << " 1-One" << -1;
    }
    void listItemCode()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(ListItemCode(text), code);
    }

    void toRegister_data()
    {
        QTest::addColumn<int>("editType");
        QTest::addColumn<float>("step");
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("word");
        // The word is value times step, rounded half to even, with negatives in two's complement:
        // -1.5 × 10 = -15, stored as 65536 - 15 = 65521.
        QTest::newRow("negative, two's complement") << 0 << 10.f << -1.5f << 65521;
        // -2.5 rounds to -2, which is stored as 65534.
        QTest::newRow("negative half to even") << 0 << 1.f << -2.5f << 65534;
        // -0.4 rounds to 0 and gives no negative word.
        QTest::newRow("negative rounding to zero") << 0 << 10.f << -0.04f << 0;
        QTest::newRow("most negative word") << 0 << 1.f << -32768.f << 32768;
        // -40000 lies below the 16-bit range and stops at -32768, which is word 32768.
        QTest::newRow("beyond the most negative word") << 0 << 10.f << -4000.f << 32768;
        QTest::newRow("positive") << 0 << 100.f << 60.f << 6000;
        QTest::newRow("half to even, down") << 0 << 1.f << 2.5f << 2;
        QTest::newRow("half to even, up") << 0 << 1.f << 3.5f << 4;
        // 25.5 × 10 = 255.
        QTest::newRow("tenths") << 0 << 10.f << 25.5f << 255;
        // A list code is sent as it stands.
        QTest::newRow("list code") << 1 << 1.f << 4.f << 4;
        // Unsigned words use the full range: 6553.5 × 10 = 65535, while 70000 stops at 65535 and
        // negatives stop at 0.
        QTest::newRow("unsigned") << 2 << 10.f << 6553.5f << 65535;
        QTest::newRow("unsigned half to even") << 2 << 1.f << 600.5f << 600;
        QTest::newRow("unsigned beyond the word") << 2 << 10.f << 7000.f << 65535;
        QTest::newRow("unsigned negative") << 2 << 1.f << -3.f << 0;
        // Other edit types and a NaN value both give 0.
        QTest::newRow("other edit type") << 3 << 10.f << 12.f << 0;
        QTest::newRow("not a number") << 0 << 10.f << float(qQNaN()) << 0;
    }
    void toRegister()
    {
        QFETCH(int, editType);
        QFETCH(float, step);
        QFETCH(float, value);
        QFETCH(int, word);
        // A minimum of -10000 keeps the limits out of these rows.
        QCOMPARE(int(ToRegister(numericRecord(quint8(editType), step, -10000), value)), word);
    }

    void fromRegister_data()
    {
        QTest::addColumn<int>("editType");
        QTest::addColumn<float>("step");
        QTest::addColumn<float>("minimum");
        QTest::addColumn<int>("word");
        QTest::addColumn<float>("value");
        // The word is read as signed only when the minimum is negative. 65521 is then -15, so -1.5
        // with step 10, but with minimum 0 it gives 6552.1.
        QTest::newRow("negative minimum") << 0 << 10.f << -10.f << 65521 << -1.5f;
        QTest::newRow("minimum zero") << 0 << 10.f << 0.f << 65521 << 6552.1f;
        // 32768 is the most negative signed word, while 32767 stays positive.
        QTest::newRow("32768 with negative minimum") << 0 << 1.f << -1.f << 32768 << -32768.f;
        QTest::newRow("32767 stays positive") << 0 << 1.f << -1.f << 32767 << 32767.f;
        QTest::newRow("hundredths") << 0 << 100.f << 0.f << 6000 << 60.f;
        // Unsigned records ignore the minimum, and list records return the word unchanged, here 17
        // despite step 10.
        QTest::newRow("unsigned ignores the minimum") << 2 << 10.f << -10.f << 65521 << 6552.1f;
        QTest::newRow("list returns the word") << 1 << 10.f << 0.f << 17 << 17.f;
    }
    void fromRegister()
    {
        QFETCH(int, editType);
        QFETCH(float, step);
        QFETCH(float, minimum);
        QFETCH(int, word);
        QFETCH(float, value);
        QCOMPARE(FromRegister(numericRecord(quint8(editType), step, minimum), quint16(word)), value);
    }

    void registerRoundTrip()
    {
        const ParameterRecord r = numericRecord(0, 100, -300);
        // With step 100, every two-decimal value in the range survives both conversions; QCOMPARE
        // compares floats with a fuzzy tolerance.
        for (float v : {-300.f, -1.25f, -0.01f, 0.f, 0.01f, 199.99f, 300.f})
            QCOMPARE(FromRegister(r, ToRegister(r, v)), v);
    }

    // Limits between register steps are rounded inwards: the drive refuses
    // a word below the real minimum, so 0.3 must not pass for 0.34.
    void limitsOnTheRegisterGrid_data()
    {
        QTest::addColumn<float>("minimum");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<float>("step");
        QTest::addColumn<float>("gridMinimum");
        QTest::addColumn<float>("gridMaximum");
        QTest::addColumn<float>("value");
        QTest::addColumn<bool>("within");
        QTest::addColumn<float>("clamped");
        // 0.34 is 3.4 steps of 0.1, rounded up to 4 steps, so the grid minimum is 0.4 and 0.3 is
        // refused. Likewise 0.43 becomes 0.5.
        QTest::newRow("10 % of 3.4 A, below") << 0.34f << 3.4f << 10.f << 0.4f << 3.4f << 0.3f << false << 0.4f;
        QTest::newRow("10 % of 3.4 A, at the grid minimum")
            << 0.34f << 3.4f << 10.f << 0.4f << 3.4f << 0.4f << true << 0.4f;
        QTest::newRow("10 % of 4.3 A") << 0.43f << 4.3f << 10.f << 0.5f << 4.3f << 0.45f << false << 0.5f;
        // A maximum rounds down: 123.4 steps become 123, giving 12.3.
        QTest::newRow("maximum between steps") << 0.f << 12.34f << 10.f << 0.f << 12.3f << 12.36f << false << 12.3f;
        QTest::newRow("limits on the grid") << 0.f << 400.f << 100.f << 0.f << 400.f << 400.f << true << 400.f;
        // 0.3 times 10 may come out a hair above 3 in float, and must still count as exactly three
        // steps.
        QTest::newRow("float noise is no step") << 0.3f << 3.f << 10.f << 0.3f << 3.f << 0.3f << true << 0.3f;
        // Rounding is inward for negatives too: -99.5 steps become -99, giving -9.9.
        QTest::newRow("negative minimum between steps")
            << -9.95f << 9.95f << 10.f << -9.9f << 9.9f << -9.97f << false << -9.9f;
        // 100.5 is refused even though it is only half a step past the maximum, and it clamps to
        // 100.
        QTest::newRow("half a step past the maximum")
            << 0.f << 100.f << 1.f << 0.f << 100.f << 100.5f << false << 100.f;
        QTest::newRow("above everything") << 1.f << 10.f << 1.f << 1.f << 10.f << 1e30f << false << 10.f;
        // NaN is never within the limits and clamps to the grid minimum.
        QTest::newRow("not a number") << 1.f << 10.f << 1.f << 1.f << 10.f << float(qQNaN()) << false << 1.f;
    }
    void limitsOnTheRegisterGrid()
    {
        QFETCH(float, minimum);
        QFETCH(float, maximum);
        QFETCH(float, step);
        QFETCH(float, gridMinimum);
        QFETCH(float, gridMaximum);
        QFETCH(float, value);
        QFETCH(bool, within);
        QFETCH(float, clamped);
        ParameterRecord r = numericRecord(0, step, minimum);
        r.maximum = maximum;
        QCOMPARE(GridMinimum(r), gridMinimum);
        QCOMPARE(GridMaximum(r), gridMaximum);
        QCOMPARE(WithinLimits(r, value), within);
        QCOMPARE(ClampToLimits(r, value), clamped);
        // Whatever the clamp gives, the drive holds.
        QVERIFY(WithinLimits(r, ClampToLimits(r, value)));
        const quint16 sent = ToRegister(r, ClampToLimits(r, value));
        // Reads the sent word as signed only for a negative minimum, as FromRegister does, then
        // checks that it lies between the register numbers of the grid limits.
        const long word = minimum < 0 ? long(qint16(sent)) : long(sent);
        QVERIFY(word >= LowestRegisterNumber(r) && word <= HighestRegisterNumber(r));
    }

    void isAvailable_data()
    {
        QTest::addColumn<int>("controlMode");
        QTest::addColumn<int>("flashIndex");
        QTest::addColumn<bool>("modeOn");
        QTest::addColumn<bool>("inFlashSet");
        QTest::addColumn<bool>("available");
        // A record is available when its mode flag for ControlMode is set and FlashIndex lies in
        // 0..255 with its bit set in flashSet.
        QTest::newRow("enabled, in set") << 0 << 0 << true << true << true;
        QTest::newRow("highest index") << 0 << 255 << true << true << true;
        QTest::newRow("mode off") << 0 << 0 << false << true << false;
        QTest::newRow("flash not in set") << 0 << 2 << true << false << false;
        // Indices outside 0..255 fail even with a full set.
        QTest::newRow("flash index 300") << 0 << 300 << true << true << false;
        QTest::newRow("negative flash index") << 0 << -1 << true << true << false;
        QTest::newRow("other control mode") << 2 << 4 << true << true << true;
    }
    void isAvailable()
    {
        QFETCH(int, controlMode);
        QFETCH(int, flashIndex);
        QFETCH(bool, modeOn);
        QFETCH(bool, inFlashSet);
        QFETCH(bool, available);
        appState().ControlMode = controlMode;
        appState().FlashIndex = flashIndex;
        ParameterRecord r;
        r.modeEnabled = {1, 1, 1, 1};
        r.modeEnabled[size_t(controlMode)] = modeOn ? 1 : 0;
        r.flashSet = fullIndexSet();
        // Bits exist only for 0 to 255, so out-of-range rows keep the full set.
        if (!inFlashSet && flashIndex >= 0 && flashIndex < 256)
            r.flashSet.reset(size_t(flashIndex));
        QCOMPARE(IsAvailable(r), available);
    }

    void saveAndRestoreModeValues()
    {
        appState().ControlMode = 2;
        AddParameter(BuildMode, brakeStart());
        AddParameter(BuildMode, brakeStart());
        auto &t = parameterDatabase().ParameterTable;
        t[0].values = {1, 2, 3, 4};
        t[1].values = {5, 6, 7, 8};
        // Copies each record's value for control mode 2 into driveValue, giving 3 and 7.
        SaveModeValues();
        QCOMPARE(t[0].driveValue, 3.f);
        QCOMPARE(t[1].driveValue, 7.f);
        t[0].values[2] = 9;
        // Undoes the change to mode 2's value, bringing back the saved arrays, and leaves Modified
        // clear.
        RestoreModeValues();
        QCOMPARE(t[0].values, (FloatArray{1, 2, 3, 4}));
        QCOMPARE(t[1].values, (FloatArray{5, 6, 7, 8}));
        QVERIFY(!appState().Modified);
    }

    void adoptDriveValues()
    {
        ParameterDefinition off = brakeStart();
        off.modeEnabled = {0, 1, 1, 1};
        AddParameter(BuildMode, brakeStart());
        AddParameter(BuildMode, off);
        auto &t = parameterDatabase().ParameterTable;
        t[0].driveValue = 4;
        t[1].driveValue = 5;
        // Copies driveValue into the current mode's value only where that mode is enabled, and
        // marks the tables modified.
        AdoptDriveValues();
        QCOMPARE(t[0].values[0], 4.f);
        QCOMPARE(t[1].values[0], 1.5f); // not in this control mode
        QVERIFY(appState().Modified);
    }

    void adoptingNothingLeavesModified()
    {
        ParameterDefinition off = brakeStart();
        off.modeEnabled = {0, 1, 1, 1};
        AddParameter(BuildMode, off);
        AdoptDriveValues();
        // When no record takes a value, Modified stays clear.
        QVERIFY(!appState().Modified);
    }

    void findParameterByTag()
    {
        AddParameter(BuildMode, brakeStart());
        AddParameter(BuildMode, brakeStart());
        auto &t = parameterDatabase().ParameterTable;
        // Tags are one-based positions, so 1 is the first record; 0, negatives and numbers past
        // the end give nullptr.
        QCOMPARE(FindParameterByTag(0), nullptr);
        QCOMPARE(FindParameterByTag(1), &t[0]);
        QCOMPARE(FindParameterByTag(2), &t[1]);
        QCOMPARE(FindParameterByTag(3), nullptr);
        QCOMPARE(FindParameterByTag(-1), nullptr);
    }

    void groupName_data()
    {
        QTest::addColumn<char>("letter");
        QTest::addColumn<QString>("name");
        // Only C and F have names; any other letter, lower case included, gives "<->".
        QTest::newRow("C") << 'C' << "Advanced Parameters";
        QTest::newRow("F") << 'F' << "Basic Parameters";
        QTest::newRow("U") << 'U' << "<->";
        QTest::newRow("lower case") << 'f' << "<->";
    }
    void groupName()
    {
        QFETCH(char, letter);
        QFETCH(QString, name);
        QCOMPARE(GroupName(letter), name);
    }

    void flashAndModelEntries()
    {
        // The second entry lands in slot 1 with index 2 and number 17, and its sixty-character
        // name is cut to fifty.
        QVERIFY(AddFlashEntry(1, 0, QStringLiteral("Standard Firmware")));
        QVERIFY(AddFlashEntry(2, 17, QString(60, QLatin1Char('x'))));
        const ParameterDatabase &db = parameterDatabase();
        QCOMPARE(db.FlashCount, 2);
        QCOMPARE(db.FlashTable[1].index, quint16(2));
        QCOMPARE(db.FlashTable[1].flashNumber, quint16(17));
        QCOMPARE(db.FlashTable[1].name.size(), 50);
        // Index 0 and indices above kFlashCapacity are refused: the call returns false and the
        // count stays the same.
        QVERIFY(!AddFlashEntry(0, 1, QString()));
        QVERIFY(!AddFlashEntry(kFlashCapacity + 1, 1, QString()));
        QCOMPARE(db.FlashCount, 2);

        // Drive model names are cut to thirty-five characters, and an index past
        // kDriveModelCapacity is refused.
        QVERIFY(AddDriveModel(1, 0, QString(40, QLatin1Char('m'))));
        QCOMPARE(db.DriveModelCount, 1);
        QCOMPARE(db.DriveModelTable[0].name.size(), 35);
        QVERIFY(!AddDriveModel(kDriveModelCapacity + 1, 3, QString()));
        QCOMPARE(db.DriveModelCount, 1);
    }

    void flashTableRefusesBeyondCapacity()
    {
        for (int i = 1; i <= kFlashCapacity; ++i)
            QVERIFY(AddFlashEntry(i, quint16(i), QString()));
        // Once the table is full, even a valid index is refused.
        QVERIFY(!AddFlashEntry(kFlashCapacity, 1, QString()));
        QCOMPARE(parameterDatabase().FlashCount, kFlashCapacity);
    }
};

QTEST_GUILESS_MAIN(TestParameterRecord)
#include "tst_parameterrecord.moc"
