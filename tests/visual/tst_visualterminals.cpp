// The terminals' texts from program memory: the hints and "Programmed for:"
// texts with the built-in tables, their decimals, missing parameters, and
// the node list entries.

#include "../groups/GroupTestSupport.h"
#include "TestEnvironment.h"
#include "base/AppState.h"
#include "params/ParameterDatabase.h"
#include "visual/VisualTerminals.h"

#include <QTest>

// Registers TerminalId with Qt's meta-type system, so QTest::addColumn<TerminalId> and QFETCH can
// carry it through the data-driven rows below.
Q_DECLARE_METATYPE(TerminalId)

namespace {
// Writes the value only into the slot of the current control mode, as given by currentModeSlot().
// The values that the code holds for the other modes stay unchanged.
void setProgram(const QString &code, float value)
{
    record(code).values[std::size_t(currentModeSlot())] = value;
}

// Builds one list entry. By default it is enabled in all four control-mode slots. A mask such as
// {0, 1, 0, 0} offers the entry only in slot 1.
ListItem item(const QString &text, std::array<quint8, kControlModeCount> modes = {1, 1, 1, 1})
{
    ListItem i;
    i.text = text;
    i.modeEnabled = modes;
    return i;
}

// A table of its own: one numeric and one list parameter, shaped per test.
ParameterRecord numeric(int number, float step, float value, const QString &unit = QStringLiteral("Hz"))
{
    // Every record is group F, subgroup 0, enabled in every mode and holds the same value in all
    // slots. A test therefore only has to change the fields it is checking.
    ParameterRecord r;
    r.groupLetter = 'F';
    r.subGroup = '0';
    r.number = quint16(number);
    r.title = QStringLiteral("Test value");
    r.unit = unit;
    r.rangeStep = step;
    r.modeEnabled = {1, 1, 1, 1};
    r.values.fill(value);
    return r;
}

ParameterRecord list(int number, float value)
{
    // Reuses numeric with step 1 and no unit, so only the title, editType and entries differ from
    // a numeric record.
    ParameterRecord r = numeric(number, 1, value, QString());
    r.title = QStringLiteral("Test list");
    r.editType = 1;
    // The value selects an entry. In missingSettings, value 1 reads "01-On". Value 2 finds no
    // entry and reads N/A. Value 3 reads "03-Only in PG" only in mode slot 1, because of that
    // entry's mask.
    r.listItems = {item(QStringLiteral("00-Off")), item(QStringLiteral("01-On")),
                   item(QStringLiteral("03-Only in PG"), {0, 1, 0, 0})};
    return r;
}
} // namespace

class TestVisualTerminals : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A fresh environment with the built tables is created for each test function. The test
        // fails at once if activateModel returns false.
        m_env = std::make_unique<TestEnvironment>(TestEnvironment::BuiltTables);
        QVERIFY(activateModel());
    }
    // Destroys the environment after each test function, before the next init builds a new one.
    void cleanup() { m_env.reset(); }

    void hintsWithDefaultTables_data();
    void hintsWithDefaultTables();
    void hintFollowsProgramMemory();
    void programmedForWithDefaultTables_data();
    void programmedForWithDefaultTables();
    void decimalsByStep_data();
    void decimalsByStep();
    void missingSettings_data();
    void missingSettings();
    void recordOfTheControlMode();
    void motorHintWithoutMotorParameters();
    void nodeListEntries_data();
    void nodeListEntries();
    void nodeSelectionOnlyOnNetworkOnline_data();
    void nodeSelectionOnlyOnNetworkOnline();

private:
    // Owns the environment from init until cleanup.
    std::unique_ptr<TestEnvironment> m_env;
};

void TestVisualTerminals::hintsWithDefaultTables_data()
{
    // Each row pairs a terminal with the full hint expected from the default tables. Hints of
    // several lines join them with '\n'. RA and RB share one relay hint, and the second COM
    // expects an empty string.
    QTest::addColumn<TerminalId>("terminal");
    QTest::addColumn<QString>("hint");
    QTest::newRow("S1") << TerminalId::S1 << "Terminal S1 function: 00-Foward";
    QTest::newRow("S2") << TerminalId::S2 << "Terminal S2 function: 01-Reverse";
    QTest::newRow("S3") << TerminalId::S3 << "Terminal S3 function: 05-Jog frequency command";
    QTest::newRow("S4") << TerminalId::S4 << "Terminal S4 function: 06-Emergency stop (E.S.)";
    QTest::newRow("RA") << TerminalId::RA << "Multi-Function Output RY1 (RA/RB): 00-Run";
    QTest::newRow("RB") << TerminalId::RB << "Multi-Function Output RY1 (RA/RB): 00-Run";
    QTest::newRow("AIN") << TerminalId::AIN
                         << "Analog Input (AIN) Signal Select: 00:0-10V (0-20mA)\n"
                            "Analog Input (AIN) Gain: 100 %\n"
                            "Analog Input (AIN) Offset: 0 %\n"
                            "Analog Input (AIN) Bias Selection: 00:Possitive\n"
                            "Analog Input (AIN) Slope: 00:Possitive";
    QTest::newRow("FM+") << TerminalId::FMP
                         << "Multi-function Analog Output Type Selection: 00-Output frequency\n"
                            "Multi-function Analog output Gain: 100 %";
    QTest::newRow("+10V") << TerminalId::P10V << "Power supply for potentiometer\n10VDC, Maximum 20mA";
    QTest::newRow("+24V") << TerminalId::P24V << "Power supply for S1-S4, SW1=PNP\n24VDC, Maximum 20mA";
    QTest::newRow("COM") << TerminalId::COM << "Common for S1-S4, SW1=NPN";
    QTest::newRow("second COM") << TerminalId::COM2 << "";
}

void TestVisualTerminals::hintsWithDefaultTables()
{
    QFETCH(TerminalId, terminal);
    QFETCH(QString, hint);
    QCOMPARE(TerminalHint(terminal), hint);
}

void TestVisualTerminals::hintFollowsProgramMemory()
{
    // Changing program memory must change the hints. F11 set to 9 makes S1 read the "09-Reset"
    // entry, and F17 at 150 appears in the second line of the AIN hint.
    setProgram(QStringLiteral("F11"), 9);
    setProgram(QStringLiteral("F17"), 150);
    QCOMPARE(TerminalHint(TerminalId::S1), QStringLiteral("Terminal S1 function: 09-Reset"));
    QCOMPARE(TerminalHint(TerminalId::AIN).split(QLatin1Char('\n')).at(1),
             QStringLiteral("Analog Input (AIN) Gain: 150 %"));
    // F27's default is 0 outside V/f control.
    QVERIFY(activateModel(5, 1));
    QCOMPARE(TerminalHint(TerminalId::FMP).split(QLatin1Char('\n')).at(1),
             QStringLiteral("Multi-function Analog output Gain: 0 %"));
}

void TestVisualTerminals::programmedForWithDefaultTables_data()
{
    // The expected text is the code written as F plus three digits, then "= ", the value and a
    // trailing newline. Terminals with no parameter give plain "N/A" with no newline. S1 maps to
    // F011, S4 to F014 and RB to F021.
    QTest::addColumn<TerminalId>("terminal");
    QTest::addColumn<QString>("text");
    QTest::newRow("S1") << TerminalId::S1 << "F011= 00-Foward\n";
    QTest::newRow("S4") << TerminalId::S4 << "F014= 06-Emergency stop (E.S.)\n";
    QTest::newRow("RB") << TerminalId::RB << "F021= 00-Run\n";
    QTest::newRow("AIN") << TerminalId::AIN << "F016= 00:0-10V (0-20mA)\n";
    QTest::newRow("FM+") << TerminalId::FMP << "F026= 00-Output frequency\n";
    QTest::newRow("+10V") << TerminalId::P10V << "N/A";
    QTest::newRow("+24V") << TerminalId::P24V << "N/A";
    QTest::newRow("COM") << TerminalId::COM << "N/A";
}

void TestVisualTerminals::programmedForWithDefaultTables()
{
    QFETCH(TerminalId, terminal);
    QFETCH(QString, text);
    QCOMPARE(TerminalProgrammedFor(terminal), text);
}

void TestVisualTerminals::decimalsByStep_data()
{
    // The step sets the number of decimals: 1 gives none, 10 gives one ("5.0"), 100 gives two and
    // 10000 gives four ("1.5000"). At step 100, -0.001 rounds to "0.00" with no minus sign.
    QTest::addColumn<float>("step");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("programmed");
    QTest::newRow("step 1") << 1.f << 5.f << "Test value: 5 Hz"
                            << "F040= 5 Hz\n";
    QTest::newRow("step 10") << 10.f << 5.f << "Test value: 5.0 Hz"
                             << "F040= 5.0 Hz\n";
    QTest::newRow("step 100") << 100.f << 5.f << "Test value: 5.00 Hz"
                              << "F040= 5.00 Hz\n";
    QTest::newRow("step 1000") << 1000.f << 0.125f << "Test value: 0.125 Hz"
                               << "F040= 0.125 Hz\n";
    QTest::newRow("step 10000") << 10000.f << 1.5f << "Test value: 1.5000 Hz"
                                << "F040= 1.5000 Hz\n";
    // Steps outside the table: two decimals in the hint, none in the dialog.
    QTest::newRow("step 2") << 2.f << 7.5f << "Test value: 7.50 Hz"
                            << "F040= 8 Hz\n";
    QTest::newRow("negative") << 10.f << -1.5f << "Test value: -1.5 Hz"
                              << "F040= -1.5 Hz\n";
    QTest::newRow("negative zero") << 100.f << -0.001f << "Test value: 0.00 Hz"
                                   << "F040= 0.00 Hz\n";
}

void TestVisualTerminals::decimalsByStep()
{
    QFETCH(float, step);
    QFETCH(float, value);
    QFETCH(QString, hint);
    QFETCH(QString, programmed);
    // A standalone database that holds only this record, so the formatting is tested apart from
    // the built tables. The arguments are the control-mode slot 0 and the key {'F', 40}.
    ParameterDatabase db;
    db.ParameterTable.push_back(numeric(40, step, value));
    QCOMPARE(SettingLine(db, 0, {'F', 40}), hint);
    QCOMPARE(ProgrammedForText(db, 0, {'F', 40}), programmed);
}

void TestVisualTerminals::missingSettings_data()
{
    // Each missing case expects an empty hint and "F0xx N/A ", which ends in a space and has no
    // newline. That differs from the bare "N/A" given for terminals without a parameter.
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("controlMode");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("programmed");
    QTest::newRow("list entry") << 41 << 0 << "Test list: 01-On"
                                << "F041= 01-On\n";
    QTest::newRow("not in the table") << 99 << 0 << ""
                                      << "F099 N/A ";
    QTest::newRow("not in the control mode") << 42 << 0 << ""
                                             << "F042 N/A ";
    QTest::newRow("code without entry") << 43 << 0 << ""
                                        << "F043 N/A ";
    QTest::newRow("entry not offered in the mode") << 44 << 0 << ""
                                                   << "F044 N/A ";
    QTest::newRow("entry offered in its mode") << 44 << 1 << "Test list: 03-Only in PG"
                                               << "F044= 03-Only in PG\n";
}

void TestVisualTerminals::missingSettings()
{
    QFETCH(int, number);
    QFETCH(int, controlMode);
    QFETCH(QString, hint);
    QFETCH(QString, programmed);
    ParameterDatabase db;
    // The fixture has four codes. 41 is a list set to 1. 42 is numeric and enabled only in slot 1.
    // 43 is a list whose value 2 matches no entry. 44 is a list whose value 3 matches the entry
    // masked to slot 1. Code 99 is absent.
    db.ParameterTable.push_back(list(41, 1));
    ParameterRecord pgOnly = numeric(42, 10, 3);
    pgOnly.modeEnabled = {0, 1, 0, 0};
    db.ParameterTable.push_back(pgOnly);
    db.ParameterTable.push_back(list(43, 2));
    db.ParameterTable.push_back(list(44, 3));
    // The same key gives different results per mode. Code 44 is empty in mode 0 but reads "03-Only
    // in PG" in mode 1.
    QCOMPARE(SettingLine(db, controlMode, {'F', number}), hint);
    QCOMPARE(ProgrammedForText(db, controlMode, {'F', number}), programmed);
}

// Two records of one code for different control modes: each mode reads its own.
void TestVisualTerminals::recordOfTheControlMode()
{
    ParameterDatabase db;
    ParameterRecord vf = numeric(7, 100, 60);
    vf.modeEnabled = {1, 0, 0, 0};
    ParameterRecord others = numeric(7, 10, 0);
    others.title = QStringLiteral("Other modes");
    others.modeEnabled = {0, 1, 1, 1};
    others.values = {1, 2, 3, 4};
    db.ParameterTable = {vf, others};
    // Mode 0 finds the vf record, where step 100 gives "60.00". Mode 2 finds the other record:
    // values slot 2 holds 3 and step 10 gives "3.0". Mode 3 reads slot 3, which holds 4.
    QCOMPARE(SettingLine(db, 0, {'F', 7}), QStringLiteral("Test value: 60.00 Hz"));
    QCOMPARE(SettingLine(db, 2, {'F', 7}), QStringLiteral("Other modes: 3.0 Hz"));
    QCOMPARE(ProgrammedForText(db, 3, {'F', 7}), QStringLiteral("F007= 4.0 Hz\n"));
    // Another group's parameter of the same number is not it.
    QCOMPARE(SettingLine(db, 0, {'C', 7}), QString());
}

void TestVisualTerminals::motorHintWithoutMotorParameters()
{
    // The built-in tables have no group A: five empty lines.
    QCOMPARE(MotorDataHint(), QStringLiteral("\n\n\n\n"));
}

void TestVisualTerminals::nodeListEntries_data()
{
    // An entry gives an address only when it is "Node " followed by exactly three digits with a
    // value from 1 to 254. Every other form returns -1: 000, 255, two or four digits, a letter, a
    // sign, an empty string or another prefix.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("address");
    QTest::newRow("node 12") << "Node 012" << 12;
    QTest::newRow("node 3") << "Node 003" << 3;
    QTest::newRow("highest") << "Node 254" << 254;
    QTest::newRow("no network") << "No Network" << -1;
    QTest::newRow("zero") << "Node 000" << -1;
    QTest::newRow("beyond") << "Node 255" << -1;
    QTest::newRow("two digits") << "Node 12" << -1;
    QTest::newRow("four digits") << "Node 0123" << -1;
    QTest::newRow("letter") << "Node 01a" << -1;
    QTest::newRow("sign") << "Node +12" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("other prefix") << "Nope 012" << -1;
}

void TestVisualTerminals::nodeListEntries()
{
    QFETCH(QString, entry);
    QFETCH(int, address);
    QCOMPARE(NodeAddressFromListEntry(entry), address);
}

void TestVisualTerminals::nodeSelectionOnlyOnNetworkOnline_data()
{
    // Only the row that is Network, Online and has a parseable entry changes the address. Every
    // other row expects the starting address 7 to remain.
    QTest::addColumn<bool>("network");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("address");
    QTest::newRow("network online") << true << true << "Node 012" << 12;
    QTest::newRow("no network entry") << true << true << "No Network" << 7;
    QTest::newRow("single drive") << false << true << "Node 012" << 7;
    QTest::newRow("offline") << true << false << "Node 012" << 7;
}

void TestVisualTerminals::nodeSelectionOnlyOnNetworkOnline()
{
    QFETCH(bool, network);
    QFETCH(bool, online);
    QFETCH(QString, entry);
    QFETCH(int, address);
    // appState() is shared state. The test sets all three fields it depends on, so the result does
    // not depend on earlier tests.
    AppState &st = appState();
    st.NodeAddress = 7;
    st.ConnectionKind = network ? Connection::Network : Connection::Single;
    st.Online = online;
    // The return value reports whether the address changed. A row that expects 7 means no change,
    // so address != 7 is the expected return.
    QCOMPARE(ApplyNodeListEntry(entry), address != 7);
    QCOMPARE(int(st.NodeAddress), address);
}

// Runs the tests without a GUI application object. The moc include that follows is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestVisualTerminals)
#include "tst_visualterminals.moc"
