/*
 * Checks the keypad's frequency-reference helpers: parsing typed text into a value, encoding a
 * value into a 16-bit word at a given step, choosing that step from a serial reference definition,
 * converting between a knob position and a reference, and rebuilding the keypad signal list. Each
 * _data table pairs with a test that fetches one row and checks one helper. The signal-list test
 * loads built tables through TestEnvironment, then changes the model context and the database to
 * see when the list rebuilds.
 */
#include "TestEnvironment.h"
#include "keypad/KeypadReference.h"
#include "keypad/KeypadSignals.h"
#include "params/ModelContext.h"
#include "params/ParameterDatabase.h"
#include "params/SerialReference.h"

#include <QTest>

class TestKeypadReference : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        // Only digits with at most one point are accepted; a sign, a blank or a comma is rejected,
        // as is a point with no digits.
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("point alone") << "." << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("minus") << "-5" << false << 0.0;
        QTest::newRow("blank") << "3 5" << false << 0.0;
        QTest::newRow("comma") << "3,5" << false << 0.0;
        QTest::newRow("whole") << "35" << true << 35.0;
        QTest::newRow("decimals") << "35.25" << true << 35.25;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "7." << true << 7.0;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        const std::optional<double> r = ParseReferenceText(text);
        QCOMPARE(r.has_value(), valid);
        if (valid)
            QCOMPARE(*r, value);
    }

    void encode_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("base");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("word");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("clamped");
        // The word is value times step: 35 × 100 = 3500. A value of 70 above base 60 is limited to
        // 6000 without setting clamped.
        QTest::newRow("35 Hz") << 35.0 << 60.0 << 100 << 3500 << "35.00" << false;
        QTest::newRow("above the base") << 70.0 << 60.0 << 100 << 6000 << "60.00" << false;
        // 12.345 × 100 = 1234.5, which becomes 1235.
        QTest::newRow("rounded") << 12.345 << 60.0 << 100 << 1235 << "12.35" << false;
        QTest::newRow("file step") << 35.0 << 60.0 << 10 << 350 << "35.00" << false;
        // 400 × 1000 = 400000 does not fit in 16 bits, so the word stops at 65535 and clamped is
        // set; 65.535 × 1000 = 65535 fits exactly.
        QTest::newRow("beyond 16 bits") << 400.0 << 400.0 << 1000 << 65535 << "65.53" << true;
        QTest::newRow("just fits") << 65.535 << 400.0 << 1000 << 65535 << "65.53" << false;
        QTest::newRow("zero") << 0.0 << 60.0 << 100 << 0 << "0.00" << false;
    }
    void encode()
    {
        QFETCH(double, value);
        QFETCH(double, base);
        QFETCH(int, step);
        QFETCH(int, word);
        QFETCH(QString, shown);
        QFETCH(bool, clamped);
        const EncodedReference e = EncodeReference(value, base, step);
        QCOMPARE(int(e.word), word);
        QCOMPARE(e.clamped, clamped);
        // When clamped, the text is checked on e.value itself; otherwise it is checked on e.value
        // capped at the base.
        if (clamped)
            QCOMPARE(ReferenceText(e.value), shown);
        else
            QCOMPARE(ReferenceText(qMin(e.value, base)), shown);
    }

    void stepFromTheDefinitionFileOnlyForFileEntries_data()
    {
        QTest::addColumn<int>("flashIndex");
        QTest::addColumn<bool>("limitsGiven");
        QTest::addColumn<int>("fileStep");
        QTest::addColumn<int>("step");
        // Per these rows, index 2 is a built-in entry and index 5 a file entry; the file's step is
        // used only for a file entry that gives limits and a nonzero step, and otherwise the step
        // is 100.
        QTest::newRow("built-in entry") << 2 << true << 10 << 100;
        QTest::newRow("file entry") << 5 << true << 10 << 10;
        QTest::newRow("file without limits") << 5 << false << 10 << 100;
        QTest::newRow("file step zero") << 5 << true << 0 << 100;
    }
    void stepFromTheDefinitionFileOnlyForFileEntries()
    {
        QFETCH(int, flashIndex);
        QFETCH(bool, limitsGiven);
        QFETCH(int, fileStep);
        QFETCH(int, step);
        SerialReference r;
        r.limitsGiven = limitsGiven;
        r.referenceStep = quint16(fileStep);
        QCOMPARE(KeypadReferenceStep(r, flashIndex), step);
    }

    void knobNeverDividesByAZeroBase()
    {
        // Knob 50 with base 60 gives 30; a reference of 90 above base 60 gives position 100; a
        // zero base gives 0 both ways.
        QCOMPARE(KnobReference(50, 60.0), 30.0);
        QCOMPARE(KnobPosition(30.0, 60.0), 50);
        QCOMPARE(KnobPosition(90.0, 60.0), 100);
        QCOMPARE(KnobReference(50, 0.0), 0.0);
        QCOMPARE(KnobPosition(30.0, 0.0), 0);
    }

    void signalListFollowsModeAndFlashEntry()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        ParameterDatabase &db = parameterDatabase();
        ModelContext context = currentModelContext();
        KeypadSignalList list;
        // The first call reports a rebuild and the next call with the same context reports none,
        // so the list rebuilds only on a change.
        QVERIFY(list.rebuildIfChanged(db, context));
        QStringList titles;
        // rows() holds indices into db.SignalTable.
        for (int row : list.rows())
            titles << db.SignalTable[std::size_t(row)].title;
        QCOMPARE(titles, QStringList({"NOT USED", "Frequency Reference", "Output Frequency", "Output Voltage",
                                      "DC Bus Voltage", "Output Current", "PID Feedback", "PID Input",
                                      "Analog AIN Input", "Keypad Analog Input"}));
        QVERIFY(!list.rebuildIfChanged(db, context));
        // Switching between entries 1 and 2 makes sure the flash index really changes.
        context.flashIndex = context.flashIndex == 1 ? 2 : 1;
        QVERIFY(list.rebuildIfChanged(db, context)); // a new flash entry, same control mode
        context.controlMode = 1;
        QVERIFY(list.rebuildIfChanged(db, context));
        // A signal the entry does not have leaves the list.
        ParameterRecord &keypadInput = db.SignalTable[std::size_t(list.rows().last())];
        // Clearing this entry's bit in flashSet removes the signal; invalidate is needed because
        // the context itself is unchanged, and the list then holds nine rows.
        keypadInput.flashSet.reset(std::size_t(context.flashIndex));
        list.invalidate();
        QVERIFY(list.rebuildIfChanged(db, context));
        QCOMPARE(list.size(), 9);
    }
};

QTEST_MAIN(TestKeypadReference)
#include "tst_keypadreference.moc"
