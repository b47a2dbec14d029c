// Converting values between program memory and drive registers during a
// transfer: signs, limits, list codes and the warnings they raise.

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "base/AppState.h"
#include "base/ProgramOptions.h"
#include "params/BuiltInTables.h"
#include "params/ParameterDatabase.h"
#include "transfer/ParameterTransfer.h"
#include "transfer/TransferProgress.h"

#include <QTest>

namespace {
// Finds a parameter by its code with a linear search over the table. Rows are 1-based, so 0 means
// the code is absent, and TransferCode(0) below expects that 0.
int rowOf(const QString &code)
{
    const auto &table = parameterDatabase().ParameterTable;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].code == code)
            return int(i + 1);
    return 0;
}

// Turns a 1-based row from rowOf back into a table index, so it needs a row of at least 1.
ParameterRecord &recordOf(int row)
{
    return parameterDatabase().ParameterTable[std::size_t(row - 1)];
}

// No store in these tests produces this drive value, so finding it afterwards shows that the store
// left the field alone.
constexpr float kUntouched = 4242.0f;
} // namespace

class TestTransferValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each test function starts with the abort flag cleared, because tableEntryError leaves it set
    // and storeNumeric requires it to stay false.
    void init() { TransferAbort() = false; }

    // Each row gives the edit type, the step (counts per unit), the limits, the limit-check
    // option, the received 16-bit word, the expected drive value and the warning, if any.
    void storeNumeric_data()
    {
        QTest::addColumn<int>("editType");
        QTest::addColumn<float>("step");
        QTest::addColumn<float>("minimum");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<bool>("checkLimits");
        QTest::addColumn<int>("word");
        QTest::addColumn<float>("stored");
        QTest::addColumn<QString>("warning");

        const QString skipped = QStringLiteral("Parameter Setting out of range: F007 Frequency Upper Limit\r"
                                               "Parameter skipped.");
        // F07 keeps 60 in program memory; a skipped value takes it.
        QTest::newRow("negative minimum makes the word signed")
            << 0 << 1.f << -10.f << 10.f << false << 65526 << -10.f << QString();
        // With a minimum of 0 the same word 65526 is read unsigned and stored as 65526.
        QTest::newRow("same word without negative minimum")
            << 0 << 1.f << 0.f << 100.f << false << 65526 << 65526.f << QString();
        // 65521 read signed is -15, and dividing by the step 10 gives -1.5.
        QTest::newRow("scaled negative") << 0 << 10.f << -100.f << 100.f << false << 65521 << -1.5f << QString();
        // 20001 / 100 = 200.01 is above the maximum 200, but with the check off it is stored as it
        // is.
        QTest::newRow("limit check off stores out of range")
            << 0 << 100.f << 0.f << 200.f << false << 20001 << 200.01f << QString();
        // With the check on, 200.01 fails, the warning shows and the program-memory value 60 is
        // stored instead.
        QTest::newRow("limit check on, above maximum")
            << 0 << 100.f << 0.f << 200.f << true << 20001 << 60.f << skipped;
        QTest::newRow("limit check on, at maximum")
            << 0 << 100.f << 0.f << 200.f << true << 20000 << 200.f << QString();
        // 99 / 100 = 0.99 is below the minimum 1 and is skipped the same way.
        QTest::newRow("limit check on, below minimum") << 0 << 100.f << 1.f << 200.f << true << 99 << 60.f << skipped;
        QTest::newRow("limit check on, signed at minimum")
            << 0 << 1.f << -10.f << 10.f << true << 65526 << -10.f << QString();
        QTest::newRow("limit check on, signed below minimum")
            << 0 << 1.f << -10.f << 10.f << true << 65525 << 60.f << skipped;
        // A minimum of 0 keeps the word unsigned, so 39000, which is above 32767, passes the check
        // as 39000.
        QTest::newRow("limit check on, unsigned word beyond signed range")
            << 0 << 1.f << 0.f << 40000.f << true << 39000 << 39000.f << QString();
        // Edit type 2 reads 65526 unsigned even with a negative minimum, and the check does not
        // reject it although it exceeds the maximum 10.
        QTest::newRow("edit type 2 has no sign and no limits")
            << 2 << 1.f << -10.f << 10.f << true << 65526 << 65526.f << QString();
        // 1234 / 100 = 12.34.
        QTest::newRow("edit type 2 scaled") << 2 << 100.f << 0.f << 200.f << false << 1234 << 12.34f << QString();
    }
    void storeNumeric()
    {
        QFETCH(int, editType);
        QFETCH(float, step);
        QFETCH(float, minimum);
        QFETCH(float, maximum);
        QFETCH(bool, checkLimits);
        QFETCH(int, word);
        QFETCH(float, stored);
        QFETCH(QString, warning);
        TestEnvironment env;
        BuildStartupTables();
        // The option decides whether a received value is compared with the record's minimum and
        // maximum.
        setOption(Option::CheckLimitsOnRead /* L27 */, checkLimits);
        const int row = rowOf(QStringLiteral("F07"));
        ParameterRecord &r = recordOf(row);
        r.editType = quint8(editType);
        r.rangeStep = step;
        r.minimum = minimum;
        r.maximum = maximum;
        // Slot 0 of values belongs to control mode 0, the mode passed to StoreReceivedValue below,
        // so a skipped word falls back to this 60.
        r.values[0] = 60;
        r.driveValue = kUntouched;
        ScriptedPrompter prompts;
        if (!warning.isEmpty())
            prompts.expect(warning, Ok, PromptKind::Warning, Ok);
        // The third argument picks the mode slot that a skipped value falls back to.
        StoreReceivedValue(row, quint16(word), 0);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(r.driveValue, stored);
        // The store writes only driveValue, so the program value stays 60 in every row, skipped or
        // not.
        QCOMPARE(r.values[0], 60.f);
        QVERIFY(!TransferAbort());
    }

    // Passing mode slot 2 makes an out-of-range word fall back to values[2] = 50, not values[0].
    void storeUsesTheControlModeGiven()
    {
        TestEnvironment env;
        BuildStartupTables();
        setOption(Option::CheckLimitsOnRead /* L27 */, true);
        const int row = rowOf(QStringLiteral("F07"));
        ParameterRecord &r = recordOf(row);
        r.values = {60, 55, 50, 45};
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Parameter Setting out of range: F007 Frequency Upper Limit\rParameter skipped."),
                       Ok);
        // 30000 fails F07's built-in limits, so the warning appears and the mode-2 value is
        // stored.
        StoreReceivedValue(row, 30000, 2);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(r.driveValue, 50.f);
    }

    void tableEntryError_data()
    {
        QTest::addColumn<int>("editType");
        QTest::newRow("signed number") << 0;
        QTest::newRow("plain number") << 2;
    }
    void tableEntryError()
    {
        QFETCH(int, editType);
        TestEnvironment env;
        BuildStartupTables();
        const int row = rowOf(QStringLiteral("F07"));
        ParameterRecord &r = recordOf(row);
        r.editType = quint8(editType);
        // With a step of 0 there is no scale for the word, and both numeric edit types report a
        // table entry error instead of storing.
        r.rangeStep = 0;
        r.driveValue = kUntouched;
        ScriptedPrompter prompts;
        // This prompt writes the code as F0-007, unlike the F007 of the out-of-range warning.
        prompts.expect(QStringLiteral("Parameter table entry error! F0-007 Frequency Upper Limit"), Ok,
                       PromptKind::Warning);
        StoreReceivedValue(row, 100, 0);
        VERIFY_PROMPTS_DONE(prompts);
        // The drive value stays untouched and the abort flag is raised, unlike the out-of-range
        // case, which only skips the value.
        QCOMPARE(r.driveValue, kUntouched);
        QVERIFY(TransferAbort());
    }

    // Words are looked up among the list items of F03, which has exactly two of them.
    void storeListCode_data()
    {
        QTest::addColumn<int>("word");
        QTest::addColumn<bool>("itemOffered");
        QTest::addColumn<float>("stored");
        QTest::addColumn<QString>("warning");
        QTest::newRow("known code") << 1 << true << 1.f << QString();
        // A code whose item is not enabled for mode 0 is still stored, after the warning.
        QTest::newRow("known code not offered in the mode")
            << 1 << false << 1.f << QStringLiteral("PARAMETER SETTING DISABLED: F0-003 Motor Rotation Direction");
        // An unknown code is skipped, and the program value 0 from slot 0 is stored instead.
        QTest::newRow("unknown code keeps the program value")
            << 7 << true << 0.f
            << QStringLiteral("Unknown Parameter Setting: F03 Motor Rotation Direction\rParameter skipped.");
        // 256 matches no list code either and takes the same path.
        QTest::newRow("word above every code")
            << 256 << true << 0.f
            << QStringLiteral("Unknown Parameter Setting: F03 Motor Rotation Direction\rParameter skipped.");
    }
    void storeListCode()
    {
        QFETCH(int, word);
        QFETCH(bool, itemOffered);
        QFETCH(float, stored);
        QFETCH(QString, warning);
        TestEnvironment env;
        BuildStartupTables();
        const int row = rowOf(QStringLiteral("F03"));
        ParameterRecord &r = recordOf(row);
        // The rows depend on F03 being a list parameter (edit type 1) with two items; item 1 is
        // the one that carries code 1.
        QCOMPARE(r.editType, quint8(1));
        QCOMPARE(r.listItems.size(), 2);
        // Only mode slot 0 of that item is switched, because that is the mode the store is called
        // with.
        r.listItems[1].modeEnabled[0] = itemOffered ? 1 : 0;
        r.values[0] = 0;
        r.driveValue = kUntouched;
        ScriptedPrompter prompts;
        if (!warning.isEmpty())
            prompts.expect(warning, Ok, PromptKind::Warning, Ok);
        StoreReceivedValue(row, quint16(word), 0);
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(r.driveValue, stored);
    }

    // Encoding reverses the store: the value times the step, rounded and sent as a 16-bit word.
    void encode_data()
    {
        QTest::addColumn<int>("editType");
        QTest::addColumn<float>("step");
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("word");
        // 60 x 100 = 6000.
        QTest::newRow("scaled") << 0 << 100.f << 60.f << 6000;
        // -1.5 x 10 = -15, sent as 65536 - 15 = 65521.
        QTest::newRow("negative as two's complement") << 0 << 10.f << -1.5f << 65521;
        // 2.26 x 10 = 22.6, which rounds to 23.
        QTest::newRow("rounded") << 0 << 10.f << 2.26f << 23;
        // A list value is sent as its code, 2, with no scaling.
        QTest::newRow("list code") << 1 << 1.f << 2.f << 2;
        // 1.234 x 1000 = 1234.
        QTest::newRow("plain number") << 2 << 1000.f << 1.234f << 1234;
        QTest::newRow("other edit types send 0") << 3 << 1.f << 5.f << 0;
    }
    void encode()
    {
        QFETCH(int, editType);
        QFETCH(float, step);
        QFETCH(float, value);
        QFETCH(int, word);
        TestEnvironment env;
        BuildStartupTables();
        const int row = rowOf(QStringLiteral("F07"));
        ParameterRecord &r = recordOf(row);
        r.editType = quint8(editType);
        r.rangeStep = step;
        // Only slot 1 holds the value, so encoding slot 0 must give 0; this shows that the second
        // argument selects the mode slot.
        r.values = {0, value, 0, 0};
        QCOMPARE(EncodeParameterValue(row, 1), quint16(word));
        QCOMPARE(EncodeParameterValue(row, 0), quint16(0));
    }

    // What is sent comes back as the same value.
    void encodeThenStoreRoundTrips()
    {
        TestEnvironment env;
        BuildStartupTables();
        const int row = rowOf(QStringLiteral("F07"));
        ParameterRecord &r = recordOf(row);
        // A negative minimum makes the store read the word as signed, so the negative values
        // survive the round trip.
        r.minimum = -200;
        for (float v : {-199.99f, -0.01f, 0.f, 0.01f, 123.45f, 200.f}) {
            r.values[0] = v;
            // Each value is encoded from slot 0 and stored back through the same slot.
            StoreReceivedValue(row, EncodeParameterValue(row, 0), 0);
            QCOMPARE(r.driveValue, v);
        }
    }

    // The number of decimals follows the scale: 1 gives none, 10 one, 100 two, 1000 three and
    // 10000 four. Any other scale, such as 20, gives none.
    void formatValue_data()
    {
        QTest::addColumn<float>("scale");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1.f << 12.f << "12";
        QTest::newRow("10") << 10.f << 2.5f << "2.5";
        QTest::newRow("100") << 100.f << 60.f << "60.00";
        QTest::newRow("1000") << 1000.f << 1.5f << "1.500";
        QTest::newRow("10000") << 10000.f << 0.1234f << "0.1234";
        QTest::newRow("other scales") << 20.f << 3.f << "3";
        QTest::newRow("negative") << 10.f << -1.5f << "-1.5";
    }
    void formatValue()
    {
        QFETCH(float, scale);
        QFETCH(float, value);
        QFETCH(QString, text);
        QCOMPARE(FormatTransferValue(scale, value), text);
    }

    // A record is available only when the flash number is in its flash set, the number is at most
    // 255, and its access level is 0 or advanced parameters are on.
    void availability_data()
    {
        QTest::addColumn<int>("flashIndex");
        QTest::addColumn<bool>("inFlashSet");
        QTest::addColumn<int>("accessLevel");
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<bool>("available");
        QTest::newRow("basic in set") << 1 << true << 0 << false << true;
        QTest::newRow("not in the flash set") << 1 << false << 0 << false << false;
        QTest::newRow("advanced without access") << 1 << true << 1 << false << false;
        QTest::newRow("advanced with access") << 1 << true << 1 << true << true;
        QTest::newRow("index above 255") << 300 << true << 0 << false << false;
    }
    void availability()
    {
        QFETCH(int, flashIndex);
        QFETCH(bool, inFlashSet);
        QFETCH(int, accessLevel);
        QFETCH(bool, advanced);
        QFETCH(bool, available);
        TestEnvironment env;
        BuildStartupTables();
        const int row = rowOf(QStringLiteral("F07"));
        ParameterRecord &r = recordOf(row);
        // Every index starts set, and then only the index under test is removed.
        r.flashSet = fullIndexSet();
        if (!inFlashSet)
            r.flashSet.reset(std::size_t(flashIndex));
        r.accessLevel = accessLevel;
        setOption(Option::AdvancedParameters /* L15 */, advanced);
        appState().FlashIndex = flashIndex;
        // The control mode does not decide: the transfers pass their own.
        appState().ControlMode = 1;
        r.modeEnabled = {1, 0, 0, 0};
        QCOMPARE(IsTransferable(row), available);
    }

    void transferCode()
    {
        TestEnvironment env;
        BuildStartupTables();
        // Codes are padded to three digits and followed by a space.
        QCOMPARE(TransferCode(rowOf(QStringLiteral("F07"))), QStringLiteral("F007 "));
        QCOMPARE(TransferCode(rowOf(QStringLiteral("C55"))), QStringLiteral("C055 "));
        // Row 0, which rowOf returns for an unknown code, gives an empty string.
        QCOMPARE(TransferCode(0), QString());
    }
};

QTEST_GUILESS_MAIN(TestTransferValues)
#include "tst_transfervalues.moc"
