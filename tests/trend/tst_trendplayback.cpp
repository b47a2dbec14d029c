// Playback without the window: the time stamps of the second pass (with and
// without milliseconds, across midnight), its limits and failures, the span
// each edit type is drawn with, and the switch to a file's drive type.

#include "ScriptedFileChooser.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "TrendFixtures.h"
#include "app/commands/FileCommands.h"
#include "base/AppState.h"
#include "params/BuiltInTables.h"
#include "params/DriveModels.h"
#include "params/FlashDefinition.h"
#include "params/ParameterDatabase.h"
#include "trend/TrendPlayback.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {
// Only the first of the six header entries is non-zero, and the tests below check only the first
// value of each row.
const TrendSix<int> kOneSignal{1, 0, 0, 0, 0, 0};

// Holds what one run of both passes gives: the first pass's check of the file, the second pass's
// result, and the stamp and first value of each row in the order the row callback received them.
struct Loaded
{
    TrendFileCheck check;
    TrendLoadResult result;
    QList<double> stamps;
    QList<double> firsts;
};

// Both passes, as playback runs them.
Loaded load(const QString &path, int last = kTrendPlaybackLimit, const bool *abort = nullptr)
{
    // The first pass counts the data lines, the midnights crossed and whether any line has
    // milliseconds. The second pass is built from these, so the check must run before the request
    // is filled.
    Loaded l;
    l.check = CheckTrendFileContents(path);
    TrendLoadRequest r;
    // The requested end never goes past the lines the check counted. For 50 lines and a larger
    // limit, this asks for lines up to 50.
    r.last = qMin(last, l.check.dataLines);
    // The date of the first line comes from the file and the wrap count. For a file that cannot be
    // read, it is today minus the wraps, as unreadableFileFails shows.
    r.firstDate = TrendFirstLineDate(path, l.check.reader.dayWraps);
    r.milliseconds = l.check.reader.anyMilliseconds;
    r.abort = abort;
    // The row index is ignored. Rows are appended in delivery order, so the lists line up with the
    // file's lines.
    l.result = LoadTrendData(path, r, [&l](int, double stamp, const TrendSix<double> &values) {
        l.stamps << stamp;
        l.firsts << values[0];
    });
    return l;
}

// Builds an expected stamp in local milliseconds since the epoch. The format needs all of hours,
// minutes, seconds and milliseconds, which is why every caller writes ".zzz".
double at(const QDate &day, const char *time)
{
    const QTime t = QTime::fromString(QString::fromLatin1(time), QStringLiteral("HH:mm:ss.zzz"));
    return double(QDateTime(day, t).toMSecsSinceEpoch());
}

// Returns a reference into the live parameter table, so a test can edit F07 in place and later see
// whether program memory was rebuilt. qFatal ends the whole test program if the code is missing.
ParameterRecord &f07()
{
    for (ParameterRecord &r : parameterDatabase().ParameterTable)
        if (r.code == QLatin1String("F07"))
            return r;
    qFatal("no F07");
}

// Writes a definition file under the name FlashFileName gives for the number, with CRLF after
// every line. QVERIFY inside this void helper only returns from it, so a failed open skips the
// writes rather than stopping the test.
void writeFlashFile(const QString &folder, int number)
{
    QFile f(folder + QStringLiteral("/") + FlashFileName(quint16(number)));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Pads the flash number to four digits, so 21 is written as "0021".
    const QByteArray n = QByteArray::number(number).rightJustified(4, '0');
    for (const QByteArray &line :
         {QByteArray("[FLASH NO.]"), QByteArray(), n, QByteArray(), QByteArray("[FLASH NAME]"), QByteArray(),
          QByteArray("Conveyor"), QByteArray(), QByteArray("[FLASH PARAMETERS]"),
          QByteArray("F0-07,Frequency Upper Limit,Hz,8,120,120,120,120,0,400,100,V,V,V,V,0,R,1;")})
        f.write(line + "\r\n");
}
} // namespace

class TestTrendPlayback : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The recording's last line was written on the day of the file's change
    // time; earlier lines are dated back over every midnight passed.
    void stamps_data()
    {
        // The expected stamps are local milliseconds since the epoch, and "wraps" is the number of
        // midnights the first pass must report.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<double>>("expected");
        QTest::addColumn<int>("wraps");
        // This is the day the files below are stamped with in stamps(), so it is the date of the
        // last line.
        const QDate day(2026, 3, 14);
        const QDate before = day.addDays(-1);
        using namespace TrendFixture;
        // There is no wrap, so every line is dated on the day itself, and its milliseconds are
        // kept exactly as written.
        QTest::newRow("milliseconds") << QStringList{line(1, QTime(12, 0, 0, 125)), line(2, QTime(12, 0, 0, 250)),
                                                     line(3, QTime(12, 0, 1, 5))}
                                      << QList<double>{at(day, "12:00:00.125"), at(day, "12:00:00.250"),
                                                       at(day, "12:00:01.005")}
                                      << 0;
        // The seconds written after the first line play no part. The third line reads 08:15:59 but
        // is still expected only 2 × 86.4 = 172.8 ms after the first.
        QTest::newRow("without milliseconds: 86.4 ms apart from the first line")
            << QStringList{lineWithoutMilliseconds(1, "08:15:30"), lineWithoutMilliseconds(2, "08:15:31"),
                           lineWithoutMilliseconds(3, "08:15:59")}
            << QList<double>{at(day, "08:15:30.000"), at(day, "08:15:30.000") + 86.4,
                             at(day, "08:15:30.000") + 2 * 86.4}
            << 0;
        // There is one drop in time (23:59:59.900 to 00:00:00.000), so the two lines before it
        // fall on the previous day.
        QTest::newRow("milliseconds across midnight")
            << QStringList{line(1, QTime(23, 59, 59, 800)), line(2, QTime(23, 59, 59, 900)), line(3, QTime(0, 0, 0, 0)),
                           line(4, QTime(0, 0, 0, 100))}
            << QList<double>{at(before, "23:59:59.800"), at(before, "23:59:59.900"), at(day, "00:00:00.000"),
                             at(day, "00:00:00.100")}
            << 1;
        // The first line is dated the day before because of the wrap. The later lines keep the
        // fixed spacing from it, so they stay on that day too, even though their text reads past
        // midnight.
        QTest::newRow("without milliseconds across midnight")
            << QStringList{lineWithoutMilliseconds(1, "23:59:59"), lineWithoutMilliseconds(2, "00:00:00"),
                           lineWithoutMilliseconds(3, "00:00:01")}
            << QList<double>{at(before, "23:59:59.000"), at(before, "23:59:59.000") + 86.4,
                             at(before, "23:59:59.000") + 2 * 86.4}
            << 1;
        // Time drops twice (22:00 to 01:00, then 23:00 to 00:30), so the first line goes back two
        // days and the third goes back one.
        QTest::newRow("two midnights") << QStringList{line(1, QTime(22, 0)), line(2, QTime(1, 0)),
                                                      line(3, QTime(23, 0)), line(4, QTime(0, 30))}
                                       << QList<double>{at(day.addDays(-2), "22:00:00.000"), at(before, "01:00:00.000"),
                                                        at(before, "23:00:00.000"), at(day, "00:30:00.000")}
                                       << 2;
    }
    void stamps()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<double>, expected);
        QFETCH(int, wraps);
        TestEnvironment env(TestEnvironment::BuiltTables);
        const QString path = env.path(QStringLiteral("RUN.QZO"));
        // The last argument sets the file's time to 00:45 on the test day, and that gives the date
        // of the last line.
        QVERIFY(TrendFixture::write(path, TrendHeaderLines(TrendFixture::header(0, 0, kOneSignal)), lines,
                                    QDateTime(QDate(2026, 3, 14), QTime(0, 45))));
        const Loaded l = load(path);
        QVERIFY(l.check.ok);
        QCOMPARE(l.check.reader.dayWraps, wraps);
        QVERIFY(l.result.ok);
        QCOMPARE(l.result.rows, expected.size());
        QCOMPARE(l.stamps.size(), expected.size());
        // Stamps are compared exactly, with no tolerance, so any change in how fractional
        // milliseconds are added shows up here.
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(l.stamps[i], expected[i]);
        QCOMPARE(l.result.firstStampMs, expected.first());
        QCOMPARE(l.result.lastStampMs, expected.last());
        // Row 1 carries 1.0 in its first channel, which shows the values reached the callback
        // together with the stamps.
        QCOMPARE(l.firsts.first(), 1.0);
    }

    // A time that is no time ends the load; what was read is reported as failed.
    void invalidTimeFails_data()
    {
        QTest::addColumn<QString>("badLine");
        using namespace TrendFixture;
        // Each bad line starts from a good fixture line. Either two characters at a fixed offset
        // are overwritten, or the line is cut off after 72 characters.
        QString hour25 = line(2, QTime(12, 0));
        hour25.replace(75, 2, QStringLiteral("25"));
        QString letters = line(2, QTime(12, 0));
        letters.replace(78, 2, QStringLiteral("xx"));
        QString noTime = line(2, QTime(12, 0)).left(72);
        QTest::newRow("hour 25") << hour25;
        QTest::newRow("letters") << letters;
        QTest::newRow("a line without time in a file with milliseconds") << noTime;
    }
    void invalidTimeFails()
    {
        QFETCH(QString, badLine);
        TestEnvironment env(TestEnvironment::BuiltTables);
        const QString path = env.path(QStringLiteral("BAD.QZO"));
        QVERIFY(TrendFixture::write(
            path, TrendHeaderLines(TrendFixture::header(0, 0, kOneSignal)),
            {TrendFixture::line(1, QTime(11, 59, 59)), badLine, TrendFixture::line(3, QTime(12, 0, 1))}));
        const Loaded l = load(path);
        QVERIFY(l.check.ok); // the layout is sound: only the time is not
        QCOMPARE(l.check.dataLines, 3);
        QVERIFY(!l.result.ok);
        // A failure from bad input is reported apart from an abort: ok is false but aborted stays
        // false.
        QVERIFY(!l.result.aborted);
        QCOMPARE(l.stamps.size(), 1);
    }

    void loadsFirstToLast()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const QString path = env.path(QStringLiteral("BIG.QZO"));
        // The file has 120,000 evenly spaced lines starting at 01:00, more than playback accepts.
        QVERIFY(TrendFixture::write(path, TrendHeaderLines(TrendFixture::header(0, 0, kOneSignal)),
                                    TrendFixture::evenLines(120000, QTime(1, 0))));
        const Loaded l = load(path, kTrendPlaybackLimit);
        QCOMPARE(l.check.dataLines, 120000);
        QVERIFY(l.result.ok);
        QCOMPARE(l.result.rows, 100000);
        QCOMPARE(l.firsts.last(), std::fmod(99999.0, 1000.0));
        QCOMPARE(l.result.lastStampMs - l.result.firstStampMs, 99999 * 100.0);

        TrendLoadRequest r;
        r.first = 5;
        r.last = 7;
        r.milliseconds = true;
        r.firstDate = QDate(2026, 1, 2);
        QList<double> firsts;
        const TrendLoadResult part =
            LoadTrendData(path, r, [&firsts](int, double, const TrendSix<double> &v) { firsts << v[0]; });
        QVERIFY(part.ok);
        QCOMPARE(firsts, (QList<double>{4, 5, 6}));
    }

    void abortEndsTheLoad()
    {
        TestEnvironment env(TestEnvironment::BuiltTables);
        const QString path = env.path(QStringLiteral("RUN.QZO"));
        QVERIFY(TrendFixture::write(path, TrendHeaderLines(TrendFixture::header(0, 0, kOneSignal)),
                                    TrendFixture::evenLines(50, QTime(1, 0))));
        // The flag is read through the request's pointer, so setting it inside the progress
        // callback stops the load that is running.
        bool abort = false;
        TrendLoadRequest r;
        r.last = 50;
        r.milliseconds = true;
        r.abort = &abort;
        int lines = 0;
        QList<int> percents;
        r.progress = [&](int line, int percent) {
            percents << percent;
            abort = line == 10;
        };
        const TrendLoadResult result =
            LoadTrendData(path, r, [&lines](int, double, const TrendSix<double> &) { ++lines; });
        QVERIFY(!result.ok);
        QVERIFY(result.aborted);
        QCOMPARE(lines, 10);
        QCOMPARE(percents.first(), 2);
        QCOMPARE(percents.last(), 20);
    }

    void unreadableFileFails()
    {
        TestEnvironment env;
        TrendLoadRequest r;
        r.last = 10;
        // The row callback is empty here, which is acceptable because a missing file never gets as
        // far as delivering rows.
        QVERIFY(!LoadTrendData(env.path(QStringLiteral("NONE.QZO")), r, {}).ok);
        // A file whose date cannot be read counts from today.
        QCOMPARE(TrendFirstLineDate(env.path(QStringLiteral("NONE.QZO")), 1), QDate::currentDate().addDays(-1));
    }

    void spans_data()
    {
        // Each row gives an edit type, whether it is drawn, the span it is expected to get, and
        // one value with its expected percentage. Across the rows, percent = value / (max − min) ×
        // 100; for example, 150 / (250 − (−50)) = 50 %.
        QTest::addColumn<int>("editType");
        QTest::addColumn<bool>("plotted");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("percent");
        // Definition -50..250; rated output current 4.2 A, rated voltage 230 V.
        QTest::newRow("0: definition") << 0 << true << 250.0 << -50.0 << 150.0 << 50.0;
        QTest::newRow("2: definition") << 2 << true << 250.0 << -50.0 << 30.0 << 10.0;
        QTest::newRow("9: definition") << 9 << true << 250.0 << -50.0 << 0.0 << 0.0;
        // Types 3 and 7 span 0 to the model's output current. Half of 4.2 is 2.1, which gives 50
        // %.
        QTest::newRow("3: rated output current") << 3 << true << 4.2 << 0.0 << 2.1 << 50.0;
        QTest::newRow("7: rated output current") << 7 << true << 4.2 << 0.0 << 4.2 << 100.0;
        QTest::newRow("4: 60 Hz") << 4 << true << 60.0 << 0.0 << 30.0 << 50.0;
        QTest::newRow("5: definition maximum") << 5 << true << 250.0 << 0.0 << 125.0 << 50.0;
        QTest::newRow("6: rated voltage") << 6 << true << 230.0 << 0.0 << 115.0 << 50.0;
        QTest::newRow("8: 11") << 8 << true << 11.0 << 0.0 << 5.5 << 50.0;
        // Digital spans round the value before scaling: 0.6 becomes 1 and gives 100 %, while 0.2
        // becomes 0 and gives 0 %.
        QTest::newRow("20: digital, rounded") << 20 << true << 1.0 << 0.0 << 0.6 << 100.0;
        QTest::newRow("35: digital") << 35 << true << 1.0 << 0.0 << 0.2 << 0.0;
        QTest::newRow("11: not drawn") << 11 << false << 0.0 << 0.0 << 1.0 << 0.0;
        QTest::newRow("36: not drawn") << 36 << false << 0.0 << 0.0 << 1.0 << 0.0;
    }
    void spans()
    {
        QFETCH(int, editType);
        QFETCH(bool, plotted);
        QFETCH(double, max);
        QFETCH(double, min);
        QFETCH(double, value);
        QFETCH(double, percent);
        // The definition range is −50 to 250 and the model supplies 4.2 A and 230 V. Every edit
        // type is judged against these same values.
        ParameterRecord s;
        s.editType = quint8(editType);
        s.minimum = -50;
        s.maximum = 250;
        ModelConstants model;
        model.OutputCurrentMax = 4.2f;
        model.MotorRatedVoltage = 230;
        const TrendPlaybackSpan span = TrendPlaybackSpanFor(s, model);
        QCOMPARE(span.plotted, plotted);
        if (!plotted)
            return;
        // The maximum is compared after a float round trip because 4.2f does not equal the double
        // 4.2.
        QCOMPARE(span.max, double(float(max)));
        QCOMPARE(span.min, min);
        QVERIFY(qAbs(TrendPlaybackPlotted(value, span, false, false, 0, 0) - percent) < 1e-4);
        // Real values are drawn as they are; a custom span replaces the signal's.
        if (!span.digital)
            QCOMPARE(TrendPlaybackPlotted(value, span, true, false, 0, 0), value);
        // With the custom span flag set, 200 and 0 replace the signal's span, so 80 / 200 × 100 =
        // 40 % for every drawn type.
        QCOMPARE(TrendPlaybackPlotted(80, span, false, true, 200, 0), 40.0);
    }

    // The file's drive type becomes the program's, as a parameter file's does.
    void driveTypeSwitch_data()
    {
        // The rows pair a flash number with a drive model, with whether settings are unsaved, the
        // scripted answer to the save question, whether a definition entry and a definition file
        // exist, the warnings expected in order, and the result.
        QTest::addColumn<int>("flash");
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<int>("saveAnswer"); // NoButton: no question expected
        QTest::addColumn<bool>("definitionEntry");
        QTest::addColumn<bool>("definitionFile");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<int>("result");
        using R = TrendDriveTypeResult;
        // When the flash and model match the program's starting values of 0 and 0, nothing changes
        // and no question is asked, even with unsaved edits.
        QTest::newRow("same") << 0 << 0 << true << int(NoButton) << false << false << QStringList()
                              << int(R::Unchanged);
        QTest::newRow("other model, nothing unsaved")
            << 17 << 5 << false << int(NoButton) << false << false << QStringList() << int(R::Switched);
        QTest::newRow("unsaved, not saved")
            << 17 << 5 << true << int(No) << false << false << QStringList() << int(R::Switched);
        QTest::newRow("unsaved, saved first")
            << 17 << 5 << true << int(Yes) << false << false << QStringList() << int(R::Switched);
        QTest::newRow("unsaved, aborted")
            << 17 << 5 << true << int(Abort) << false << false << QStringList() << int(R::Cancelled);
        // An unknown flash number or drive type is rejected with a warning before the save
        // question would be asked, and no question is scripted.
        QTest::newRow("unknown flash number") << 99 << 5 << true << int(NoButton) << false << false
                                              << QStringList{kTrendFlashNotSupported} << int(R::FlashNotSupported);
        QTest::newRow("unknown drive type") << 17 << 42 << true << int(NoButton) << false << false
                                            << QStringList{kTrendDriveNotSupported} << int(R::DriveNotSupported);
        QTest::newRow("definition file loaded")
            << 21 << 8 << false << int(NoButton) << true << true << QStringList() << int(R::Switched);
        // With the definition entry but no definition file, the reader's "FILE ERROR!" comes
        // first. The switch still happens, as driveTypeSwitch checks for this result.
        QTest::newRow("definition file missing")
            << 21 << 8 << false << int(NoButton) << true
            << false
            // The definition reader names its fault first.
            << QStringList{"FILE ERROR!", kTrendFlashFileNotActivated} << int(R::FlashFileNotLoaded);
    }
    void driveTypeSwitch()
    {
        QFETCH(int, flash);
        QFETCH(int, model);
        QFETCH(bool, modified);
        QFETCH(int, saveAnswer);
        QFETCH(bool, definitionEntry);
        QFETCH(bool, definitionFile);
        QFETCH(QStringList, warnings);
        QFETCH(int, result);
        TestEnvironment env(TestEnvironment::BuiltTables);
        AppState &st = appState();
        // Adds flash 21 to the definition list after the last entry, so the switch can find it.
        if (definitionEntry)
            QVERIFY(AddFlashEntry(parameterDatabase().FlashCount + 1, quint16(flash), FlashEntryName(quint16(flash))));
        if (definitionFile)
            writeFlashFile(env.folder(), flash);
        // F07 is moved 7 away from its value so that an unsaved edit can be seen. A rebuild
        // replaces the value, and a refusal leaves it as it is.
        const float edited = f07().values[0] + 7;
        f07().values[0] = edited;
        st.Modified = modified;
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        const QString saved = env.path(QStringLiteral("EDITS.QZT"));
        // The save question is expected only when an answer is scripted. A Yes also brings the
        // project-information question, answered No, and a file chooser that saves to EDITS.QZT.
        if (saveAnswer != NoButton)
            prompts.expect(QString::fromLatin1(kSaveSettingsQuestion), PromptButton(saveAnswer),
                           PromptKind::Confirmation, Yes | No | Abort);
        if (saveAnswer == Yes) {
            prompts.expect(
                QStringLiteral("Would you like to change or view the project information before saving this file?"),
                No);
            files.answer(saved);
        }
        for (const QString &w : warnings)
            prompts.expect(w, Ok, PromptKind::Warning);
        // The first hook lends the file commands' unsaved-settings question, and the second hook
        // is left null.
        const TrendDriveTypeResult r =
            ActivateTrendDriveType(flash, model, {[] { return OfferToSaveSettings(FileCommandHooks()); }, nullptr});
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(int(r), result);
        // FlashFileNotLoaded still takes over the drive type and flash number, so it is checked
        // like a full switch.
        const bool switched = r == TrendDriveTypeResult::Switched || r == TrendDriveTypeResult::FlashFileNotLoaded;
        QCOMPARE(st.DriveTypeCode, switched ? model : 0);
        QCOMPARE(int(st.FlashNumber), switched ? flash : 0);
        if (switched) {
            // The added entry is expected as the last in the list. Without it, flash 17 is
            // expected at index 1 of the built-in list.
            QCOMPARE(st.FlashIndex, definitionEntry ? parameterDatabase().FlashCount - 1 : 1);
            QCOMPARE(parameterDatabase().DriveModelTable[std::size_t(st.DriveTypeIndex)].modelCode, model);
            QVERIFY(!st.Modified);
            QVERIFY(f07().values[0] != edited); // program memory rebuilt
        } else {
            // Nothing rebuilt: the unsaved edit is still there.
            QCOMPARE(f07().values[0], edited);
            QCOMPARE(st.Modified, modified);
        }
        // A loaded definition file sets F07 from its own parameter line, replacing the rebuilt
        // default.
        if (definitionFile)
            QCOMPARE(f07().values[0], 120.f);
        // EDITS.QZT exists only when the save question was answered Yes, so No and Abort wrote
        // nothing.
        QCOMPARE(QFileInfo::exists(saved), saveAnswer == Yes);
    }
};

// No window is created in these tests, so they run without a GUI application.
QTEST_GUILESS_MAIN(TestTrendPlayback)
#include "tst_trendplayback.moc"
