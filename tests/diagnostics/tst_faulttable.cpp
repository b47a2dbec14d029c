/*
 * Checks FaultTextFor, which maps a drive fault code to a short code, a description and a known
 * flag, across its range and past its edges. The rows show known codes from 0 to 35 except 12.
 * Code 12, code 36, the register value 65535 and -1 each give "---", "Error" and known false.
 */
#include "diagnostics/FaultTable.h"

#include <QTest>

class TestFaultTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void texts_data();
    void texts();
};

void TestFaultTable::texts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shortCode");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("known");
    // Code 0 is known and reads "None", not an error.
    QTest::newRow("none") << 0 << "---"
                          << "None" << true;
    QTest::newRow("first fault") << 1 << "OH"
                                 << "Inverter over heat" << true;
    // The short code keeps its trailing blank, so any comparison with it must include the blank.
    QTest::newRow("trailing blank kept") << 3 << "UV "
                                         << "Under voltage fault" << true;
    QTest::newRow("before the gap") << 11 << "ES "
                                    << "Emergency stop" << true;
    // Code 12 lies inside the range yet falls back to the error text, just like codes outside it.
    QTest::newRow("gap") << 12 << "---"
                         << "Error" << false;
    QTest::newRow("after the gap") << 13 << "OCC"
                                   << "Over current at constant speed" << true;
    QTest::newRow("ER4 follows ER2") << 25 << "ER4"
                                     << "Analog converting error" << true;
    // Codes the keypad leaves off its fault panel still have their texts here.
    QTest::newRow("SP0") << 20 << "SP0"
                         << "Stop at 0 Hz" << true;
    QTest::newRow("SP1") << 21 << "SP1"
                         << "Direct start disable" << true;
    QTest::newRow("ER5") << 26 << "ER5"
                         << "Modifying prm in comm." << true;
    QTest::newRow("CPY") << 30 << "CPY"
                         << "Copy" << true;
    QTest::newRow("CPR") << 31 << "CPR"
                         << "Compare" << true;
    QTest::newRow("last") << 35 << "OCL"
                          << "Over current limit" << true;
    QTest::newRow("beyond") << 36 << "---"
                            << "Error" << false;
    // A full 16-bit register value and a negative int both land outside the table rather than
    // wrapping to a known code.
    QTest::newRow("register garbage") << 65535 << "---"
                                      << "Error" << false;
    QTest::newRow("negative") << -1 << "---"
                              << "Error" << false;
}

void TestFaultTable::texts()
{
    QFETCH(int, code);
    QFETCH(QString, shortCode);
    QFETCH(QString, description);
    QFETCH(bool, known);
    // All three fields are compared for each row, so the short code, the description and the known
    // flag must agree.
    const FaultText t = FaultTextFor(code);
    QCOMPARE(t.shortCode, shortCode);
    QCOMPARE(t.description, description);
    QCOMPARE(t.known, known);
}

QTEST_APPLESS_MAIN(TestFaultTable)
#include "tst_faulttable.moc"
