/*
 * Qt Test cases for the per-model constants, model names and codes, the built-in flash and model
 * tables, and placeholder resolution. The twelve model constants are flattened by asArray into one
 * array type, so a whole set fits in one data column, and kConstantNames labels each slot in
 * failure messages. init only resets the database, so tests that need tables build them with
 * BuildStartupTables. Field tells resolvePlaceholders which record field a data row writes its
 * code into before ResolvePlaceholders runs.
 */
#include "TestEnvironment.h"
#include "base/AppState.h"
#include "params/BuiltInTables.h"
#include "params/DriveModels.h"
#include "params/ParameterDatabase.h"

#include <QSet>
#include <QTest>
#include <optional>

using Constants = std::array<float, 12>;
// Registers the array type so it can be a QTest data column.
Q_DECLARE_METATYPE(Constants)

namespace {
// The slot order must match kConstantNames and the column comment in modelConstants_data, or
// failures would print the wrong name.
Constants asArray(const ModelConstants &c)
{
    return {c.MotorVoltageMin,  c.MotorVoltageMax,  c.MotorRatedVoltage, c.MotorFrequency,
            c.VFPatternDefault, c.MidFrequency,     c.RatedPower,        c.RatedCurrent,
            c.NoLoadCurrent,    c.NoLoadCurrentMax, c.MotorSpeed,        c.OutputCurrentMax};
}

const char *const kConstantNames[] = {"MotorVoltageMin",  "MotorVoltageMax",  "MotorRatedVoltage", "MotorFrequency",
                                      "VFPatternDefault", "MidFrequency",     "RatedPower",        "RatedCurrent",
                                      "NoLoadCurrent",    "NoLoadCurrentMax", "MotorSpeed",        "OutputCurrentMax"};

// Stored as an int in the data columns and cast back with Field(field).
enum Field { Value, Minimum, Maximum, Step };
} // namespace

class TestDriveModels : public QObject
{
    Q_OBJECT
    std::optional<TestEnvironment> m_env;

private Q_SLOTS:
    void init()
    {
        m_env.emplace();
        // Starts from an empty database instead of building tables.
        resetParameterDatabase();
    }
    void cleanup() { m_env.reset(); }

    void modelConstants_data()
    {
        QTest::addColumn<int>("previousModel");
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("class50Hz");
        QTest::addColumn<int>("flashIndex");
        QTest::addColumn<Constants>("expected");
        // Vmin, Vmax, Vrated, Hz, V/F, mid Hz, kW, A, no-load A, no-load limit, RPM, output A
        QTest::newRow("code 7, 50 Hz") << 0 << 7 << true << 0
                                       << Constants{198, 264, 220, 50, 1, 25, 2.2f, 8.0f, 4.0f, 7.9f, 1400, 10.5f};
        QTest::newRow("code 9, 60 Hz") << 0 << 9 << false << 0
                                       << Constants{396, 528, 460, 60, 4, 30, 1.5f, 3.0f, 1.5f, 2.9f, 1700, 7.5f};
        QTest::newRow("code 0, 60 Hz, flash 1")
            << 5 << 0 << false << 1 << Constants{198, 264, 230, 60, 4, 3, 0.2f, 1.0f, 0.5f, 0.9f, 1700, 3.1f};
        QTest::newRow("code 2, 50 Hz, flash 10")
            << 0 << 2 << true << 10 << Constants{198, 264, 220, 50, 1, 2.5f, 0.8f, 3.4f, 1.7f, 3.3f, 1400, 4.5f};
        QTest::newRow("code 10, 50 Hz") << 0 << 10 << true << 4
                                        << Constants{396, 528, 440, 50, 1, 2.5f, 2.2f, 4.3f, 2.2f, 4.2f, 1400, 10.5f};
        // Unknown codes keep values set by the previous model. Model 7 is applied first in the
        // other class, here 50 Hz, so the kept speed 1400 and output current 10.5 come from that
        // call, while the class-dependent voltage, frequency and V/F entries take 60 Hz values and
        // rated power becomes 0.
        QTest::newRow("unknown code keeps the last model's current and speed")
            << 7 << 11 << false << 0 << Constants{396, 528, 460, 60, 4, 30, 0, 1.9f, 4.0f, 1.8f, 1400, 10.5f};
        QTest::newRow("negative code") << 8 << -1 << true << 11
                                       << Constants{396, 528, 440, 50, 1, 25, 0, 1.9f, 0.8f, 1.8f, 1700, 4.5f};
    }
    void modelConstants()
    {
        QFETCH(int, previousModel);
        QFETCH(int, model);
        QFETCH(bool, class50Hz);
        QFETCH(int, flashIndex);
        QFETCH(Constants, expected);
        // The previous model is applied in the other class, so the kept
        // speed shows which call it came from.
        ApplyModelConstants(previousModel, !class50Hz, 0);
        AppState &st = appState();
        st.DriveTypeCode = model;
        st.DefaultClass50Hz = class50Hz;
        st.FlashIndex = flashIndex;
        // The argument-less form reads model, class and flash from the app state just set.
        ApplyModelConstants();
        const Constants actual = asArray(parameterDatabase().constants);
        for (size_t i = 0; i < actual.size(); ++i)
            QVERIFY2(qFuzzyCompare(actual[i], expected[i]) || (actual[i] == 0 && expected[i] == 0),
                     qPrintable(QStringLiteral("%1: %2, expected %3")
                                    .arg(QLatin1String(kConstantNames[i]))
                                    .arg(double(actual[i]))
                                    .arg(double(expected[i]))));
    }

    // Any code outside 0..10, on either side, is named "UNKNOWN".
    void modelNames_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "115V: 0.25HP/ 0.2 kW";
        QTest::newRow("1") << 1 << "115V: 0.5HP/ 0.4 kW";
        QTest::newRow("2") << 2 << "115V: 1 HP/ 0.75 kW";
        QTest::newRow("3") << 3 << "200V: 0.25HP/ 0.2 kW";
        QTest::newRow("4") << 4 << "200V: 0.5HP/ 0.4 kW";
        QTest::newRow("5") << 5 << "200V: 1 HP/ 0.75 kW";
        QTest::newRow("6") << 6 << "200V: 2 HP/ 1.5 kW";
        QTest::newRow("7") << 7 << "200V: 3 HP/ 2.2 kW";
        QTest::newRow("8") << 8 << "400V: 1 HP/ 0.75 kW";
        QTest::newRow("9") << 9 << "400V: 2 HP/ 1.5 kW";
        QTest::newRow("10") << 10 << "400V: 3 HP/ 2.2 kW";
        QTest::newRow("11") << 11 << "UNKNOWN";
        QTest::newRow("-1") << -1 << "UNKNOWN";
        QTest::newRow("1000") << 1000 << "UNKNOWN";
    }
    void modelNames()
    {
        QFETCH(int, model);
        QFETCH(QString, name);
        QCOMPARE(ModelName(model), name);
    }

    void modelCodesIdentifyModels()
    {
        QSet<QString> seen;
        for (int model = 0; model < kDriveModelCount; ++model) {
            const QString code = ModelCode(model);
            // Every code is three characters, upper case and unique, and maps back to its model.
            QCOMPARE(code.size(), 3);
            // Files upper-case the text before the look-up.
            QCOMPARE(code, code.toUpper());
            QVERIFY(!seen.contains(code));
            seen.insert(code);
            QCOMPARE(ModelFromCode(code), model);
            // The look-up is exact: lower case or a leading space yields kUnknownModel.
            QCOMPARE(ModelFromCode(code.toLower()), kUnknownModel);
            QCOMPARE(ModelFromCode(QLatin1Char(' ') + code), kUnknownModel);
        }
        QCOMPARE(ModelCode(11), QStringLiteral("????"));
        QCOMPARE(ModelCode(-1), QStringLiteral("????"));
        QCOMPARE(ModelFromCode(QStringLiteral("????")), kUnknownModel);
        QCOMPARE(ModelFromCode(QString()), kUnknownModel);
    }

    // Saved files carry these texts: a change would orphan them.
    void modelCodesAreStable()
    {
        const QStringList codes = {QStringLiteral("L02"), QStringLiteral("L04"), QStringLiteral("L07"),
                                   QStringLiteral("M02"), QStringLiteral("M04"), QStringLiteral("M07"),
                                   QStringLiteral("M15"), QStringLiteral("M22"), QStringLiteral("H07"),
                                   QStringLiteral("H15"), QStringLiteral("H22")};
        // The model number is the position in this list.
        for (int model = 0; model < kDriveModelCount; ++model)
            QCOMPARE(ModelCode(model), codes.at(model));
    }

    void builtInFlashAndModelTables()
    {
        // Builds the flash and model tables that the checks below read.
        BuildStartupTables();
        const ParameterDatabase &db = parameterDatabase();
        const QList<QPair<int, QString>> flash = {{0, QStringLiteral("Standard Firmware")},
                                                  {17, QStringLiteral("01.7 Standard Firmware")},
                                                  {18, QStringLiteral("01.8 Standard Firmware")},
                                                  {19, QStringLiteral("01.9 Standard Firmware")},
                                                  {20, QStringLiteral("02.0 Standard Firmware")}};
        QCOMPARE(db.FlashCount, int(flash.size()));
        for (int i = 0; i < db.FlashCount; ++i) {
            // Flash entries have 1-based indices; their flash numbers are 0, 17, 18, 19 and 20.
            QCOMPARE(db.FlashTable[size_t(i)].index, quint16(i + 1));
            QCOMPARE(int(db.FlashTable[size_t(i)].flashNumber), flash[i].first);
            QCOMPARE(db.FlashTable[size_t(i)].name, flash[i].second);
        }
        QCOMPARE(db.DriveModelCount, kDriveModelCount);
        for (int k = 1; k <= db.DriveModelCount; ++k) {
            const DriveModelEntry &m = db.DriveModelTable[size_t(k - 1)];
            // Model entry k has index k and model code k - 1, and carries the same name that
            // ModelName gives.
            QCOMPARE(m.index, quint16(k));
            QCOMPARE(m.modelCode, k - 1);
            QCOMPARE(m.name, ModelName(k - 1));
        }
    }

    // What a code resolves to depends on the field it sits in. As a maximum, 999994 becomes 7.5 ×
    // 1.5 = 11.25, but as a value it stays 999994; 999999 is the current as a maximum yet left
    // alone as a minimum. As a value, 1000000 becomes 264 × 0.8 = 211.2.
    void resolvePlaceholders_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<double>("code");
        QTest::addColumn<float>("resolved");
        // Model 6, 60 Hz: voltage 198..264, output current 7.5 A.
        QTest::newRow("maximum x 1.5") << int(Maximum) << 999994.0 << 11.25f;
        QTest::newRow("maximum x 1.4") << int(Maximum) << 999995.0 << 10.5f;
        QTest::newRow("maximum x 1.1") << int(Maximum) << 999998.0 << 8.25f;
        QTest::newRow("maximum x 1.9") << int(Maximum) << 999990.0 << 14.25f;
        QTest::newRow("maximum x 2.0") << int(Maximum) << 999989.0 << 15.f;
        QTest::newRow("maximum current") << int(Maximum) << 999999.0 << 7.5f;
        QTest::newRow("maximum voltage") << int(Maximum) << 1000000.0 << 264.f;
        QTest::newRow("maximum zero") << int(Maximum) << 1000001.0 << 0.f;
        // 999993.6 is rounded to 999994 before the look-up and so also gives 11.25.
        QTest::newRow("maximum rounded to a code") << int(Maximum) << 999993.6 << 11.25f;
        QTest::newRow("maximum, not a code") << int(Maximum) << 999988.0 << 999988.f;
        QTest::newRow("maximum, value code") << int(Maximum) << -999990.0 << -999990.f;
        QTest::newRow("minimum zero") << int(Minimum) << -1000001.0 << 0.f;
        QTest::newRow("minimum voltage") << int(Minimum) << -1000000.0 << 198.f;
        QTest::newRow("minimum x 0.1") << int(Minimum) << -999999.0 << 0.75f;
        QTest::newRow("minimum x 0.9") << int(Minimum) << -999991.0 << 6.75f;
        QTest::newRow("minimum current") << int(Minimum) << -999990.0 << 7.5f;
        QTest::newRow("minimum, maximum code") << int(Minimum) << 999999.0 << 999999.f;
        QTest::newRow("value voltage min") << int(Value) << -1000000.0 << 198.f;
        QTest::newRow("value voltage max") << int(Value) << -1000001.0 << 264.f;
        QTest::newRow("value voltage max x 0.8") << int(Value) << 1000000.0 << 211.2f;
        QTest::newRow("value DC bus level") << int(Value) << 1000001.0 << 0.f;
        QTest::newRow("value DC bus min") << int(Value) << -1000002.0 << 0.f;
        QTest::newRow("value DC bus max") << int(Value) << 1000002.0 << 0.f;
        QTest::newRow("value x 0.5") << int(Value) << -999995.0 << 3.75f;
        QTest::newRow("value current") << int(Value) << -999990.0 << 7.5f;
        QTest::newRow("value, maximum code") << int(Value) << 999994.0 << 999994.f;
        QTest::newRow("value, plain number") << int(Value) << 42.0 << 42.f;
        // Steps are never resolved, whatever the code.
        QTest::newRow("step code is never resolved") << int(Step) << 999100.0 << 999100.f;
    }
    void resolvePlaceholders()
    {
        QFETCH(int, field);
        QFETCH(double, code);
        QFETCH(float, resolved);
        // Tables are built before the model is chosen; then ApplyModelConstants sets model 6's
        // constants, which ResolvePlaceholders reads.
        BuildStartupTables();
        appState().DriveTypeCode = 6;
        ApplyModelConstants();
        // Only row 0 receives the code, and only in the field the data row names.
        ParameterRecord &r = parameterDatabase().ParameterTable[0];
        switch (Field(field)) {
        case Value:
            // All four mode values get the code, and each of them must resolve.
            r.values.fill(float(code));
            break;
        case Minimum:
            r.minimum = float(code);
            break;
        case Maximum:
            r.maximum = float(code);
            break;
        case Step:
            r.rangeStep = float(code);
            break;
        }
        // The same code is put into a signal too, to show that resolution touches only the
        // parameter table.
        ParameterRecord &signal = parameterDatabase().SignalTable[1];
        signal.maximum = float(code);
        signal.values.fill(float(code));

        ResolvePlaceholders();
        switch (Field(field)) {
        case Value:
            for (float v : r.values)
                QCOMPARE(v, resolved);
            break;
        case Minimum:
            QCOMPARE(r.minimum, resolved);
            break;
        case Maximum:
            QCOMPARE(r.maximum, resolved);
            break;
        case Step:
            QCOMPARE(r.rangeStep, resolved);
            break;
        }
        // Signals keep their codes.
        QCOMPARE(signal.maximum, float(code));
        QCOMPARE(signal.values[0], float(code));
        // The built-in rows carry no codes and stay as built.
        QCOMPARE(parameterDatabase().ParameterTable[1].maximum, 999.f);
    }
};

// The test runs with a non-GUI application object, and the moc include is needed for the Q_OBJECT
// class declared in this file.
QTEST_GUILESS_MAIN(TestDriveModels)
#include "tst_drivemodels.moc"
