// qzctl's drive commands against simulated drives: what they print, what
// they write to files and drives, and their exit status when a drive falls
// silent, a file is faulty or a question is answered safely.

#include "CliTestSupport.h"
#include "base/AppState.h"
#include "base/SettingsStore.h"

#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

namespace {
// Model 5 (M07, 200 V) and model 9 (H15, 400 V): different voltage groups.
QList<sim::DriveIdentity> twoDrives()
{
    // Arguments are address, model, firmware and the 50 Hz class flag. Address 2 has no drive, so
    // scans and identify can be checked against a gap.
    return {simDrive(1, 5, 17), simDrive(3, 9, 20, true)};
}

// The value a parameter file gives a code: "F001=12.5;" -> "12.5".
QString fileValue(const QString &fileText, const QString &code)
{
    // The regex is anchored at the start of any line by MultilineOption and captures up to the
    // first ";". The code is put into the pattern unescaped.
    const QRegularExpression re(QStringLiteral("^%1=([^;]*);").arg(code), QRegularExpression::MultilineOption);
    const auto m = re.match(fileText);
    // An absent code and an empty value both give an empty string.
    return m.hasMatch() ? m.captured(1) : QString();
}

QString fileSection(const QString &fileText, const QString &section)
{
    // The text is split on CR LF only. The function returns the line two below the exact header
    // line, or an empty string if the header is missing or no such line exists.
    const QStringList lines = fileText.split(QStringLiteral("\r\n"));
    const qsizetype i = lines.indexOf(section);
    return i >= 0 && i + 2 < lines.size() ? lines.at(i + 2) : QString();
}
} // namespace

class TestCliDrives : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scan();
    void scanFindsNoDrive();
    void identify_data();
    void identify();
    void readWritesTheDrivesValues();
    void readKeepsAnExistingFileWithoutYes();
    void readFromADriveThatFallsSilent();
    void readIgnoringReadErrors();
    void writeNeedsYes();
    void writeToAnotherModelSkipsSizeDependentParameters();
    void writeOfAFaultyFileSendsNothing();
    void writeStoppedByTheDriveNamesWhatItWrote();
    void compareReportsExactlyTheDifferences();
    void compareWithAnotherModelNeedsYes();
    void diffFilesDriveAndDefaults();
    void compareWithADriveThatFallsSilent();
    void backupAll();
    void backupAllGoesOnPastAFailedDrive();
    void backupAllOfTheDemoNetwork();
    void monitor();
    void monitorWhenTheDriveFallsSilent();
    void monitorRefusesUnknownSignalsBeforeAnyTraffic();
    void settingsComeOnlyFromTheFileGiven();
};

void TestCliDrives::scan()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    // Each answering drive prints one tab-separated line: its three-digit address, model name,
    // size text and firmware as x.y (17 gives 1.7, 20 gives 2.0). The silent address 2 prints
    // nothing.
    const CliRun run = runQzCtl(d.link() + QStringList{"scan", "--max", "3"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.outLines(), (QStringList{"001\tM07\t200V: 1 HP/ 0.75 kW\t1.7", "003\tH15\t400V: 2 HP/ 1.5 kW\t2.0"}));

    const CliRun json = runQzCtl(d.link() + QStringList{"scan", "--max", "3", "--json"});
    QCOMPARE(json.status, 0);
    // With --json the same drives are listed under "drives", in address order, with numeric
    // address, modelCode and firmware.
    const QJsonArray drives = QJsonDocument::fromJson(json.out.toUtf8()).object().value("drives").toArray();
    QCOMPARE(drives.size(), 2);
    QCOMPARE(drives.at(1).toObject().value("address").toInt(), 3);
    QCOMPARE(drives.at(1).toObject().value("modelCode").toInt(), 9);
    QCOMPARE(drives.at(1).toObject().value("firmware").toInt(), 20);

    // --max bounds the addresses asked.
    const CliRun first = runQzCtl(d.link() + QStringList{"scan", "--max", "2"});
    QCOMPARE(first.status, 0);
    // With --max 2, only the drive at address 1 is reached.
    QCOMPARE(first.outLines().size(), 1);
}

void TestCliDrives::scanFindsNoDrive()
{
    CliDrives d({simDrive(5, 5, 17)});
    QVERIFY(d.started);
    const CliRun run = runQzCtl(d.link() + QStringList{"scan", "--max", "3"});
    // Status 2 means no drive answered within the addresses asked (the only drive sits at 5).
    // Standard output stays empty and the reason goes to standard error.
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains("no drive answered at addresses 1 to 3"), qPrintable(run.err));
}

void TestCliDrives::identify_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line");
    QTest::newRow("model 5") << "1" << 0 << "001\tM07\t200V: 1 HP/ 0.75 kW\t1.7";
    QTest::newRow("model 9") << "3" << 0 << "003\tH15\t400V: 2 HP/ 1.5 kW\t2.0";
    QTest::newRow("nobody there") << "2" << 2 << "";
}

void TestCliDrives::identify()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    QFETCH(QString, address);
    QFETCH(QString, line);
    const CliRun run = runQzCtl(d.link() + QStringList{"identify", "--address", address});
    // QTEST compares against the row's "status" column directly.
    QTEST(run.status, "status");
    QCOMPARE(run.out.trimmed(), line);
    if (line.isEmpty())
        QVERIFY2(run.err.contains("no identification from the drive at address 2"), qPrintable(run.err));
}

void TestCliDrives::readWritesTheDrivesValues()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    // F07 sits in register 8, not 7. Raw values are scaled per parameter: 123 is shown with one
    // decimal as 12.3, and 5525 with two decimals as 55.25.
    d.setRegister(1, 1, 123);  // F01 acceleration time 12.3 s
    d.setRegister(1, 4, 2);    // F04 run command source: communication
    d.setRegister(1, 8, 5525); // F07 frequency upper limit 55.25 Hz
    const QString file = d.path("drive1.QZT");
    const CliRun run = runQzCtl(d.link() + QStringList{"read", "-o", file});
    QCOMPARE(run.status, 0);
    const QString text = readTextFile(file);
    // Without --address the read goes to drive 1, and its model name sits two lines below the
    // [DRIVE TYPE] header.
    QCOMPARE(fileSection(text, "[DRIVE TYPE]"), QStringLiteral("M07"));
    QCOMPARE(fileValue(text, "F001"), QStringLiteral("12.3"));
    QCOMPARE(fileValue(text, "F004"), QStringLiteral("2"));
    QCOMPARE(fileValue(text, "F007"), QStringLiteral("55.25"));

    // The other drive's model is taken over for its file.
    const QString file3 = d.path("drive3.QZT");
    QCOMPARE(runQzCtl(d.link() + QStringList{"read", "--address", "3", "-o", file3}).status, 0);
    const QString text3 = readTextFile(file3);
    QCOMPARE(fileSection(text3, "[DRIVE TYPE]"), QStringLiteral("H15"));
    QCOMPARE(fileValue(text3, "F044"), QStringLiteral("440.0")); // its 50 Hz class motor voltage
}

void TestCliDrives::readKeepsAnExistingFileWithoutYes()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    const QString file = d.path("kept.QZT");
    QVERIFY(writeTextFile(file, "precious\n"));
    // The request count is taken first so the test can prove the refusal happens before any
    // traffic.
    const quint64 before = d.requestsSeen();
    const CliRun refused = runQzCtl(d.link() + QStringList{"read", "-o", file});
    // Without --yes the replace question is answered No, the status is 1, and the file keeps its
    // CR LF contents.
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains(file + " already exists!\n    Do you want to replace it? -> No"),
             qPrintable(refused.err));
    QCOMPARE(readTextFile(file), QStringLiteral("precious\r\n"));
    QCOMPARE(d.requestsSeen(), before);

    // With --yes the replace question is answered yes and the drive's file overwrites the old one.
    const CliRun replaced = runQzCtl(d.link() + QStringList{"read", "-o", file, "--yes"});
    QCOMPARE(replaced.status, 0);
    QCOMPARE(fileSection(readTextFile(file), "[DRIVE TYPE]"), QStringLiteral("M07"));
}

void TestCliDrives::readFromADriveThatFallsSilent()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    d.silenceAfter(1, 20); // identification and a few parameters, then nothing
    const QString file = d.path("half.QZT");
    const CliRun run = runQzCtl(d.link() + QStringList{"read", "-o", file});
    // When the retry question comes, it is answered Abort, the status is 2, and no partial file is
    // left behind.
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains("-> Abort"), qPrintable(run.err));
    QVERIFY(!QFile::exists(file));
}

void TestCliDrives::readIgnoringReadErrors()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    d.setRegister(1, 1, 77); // F01, read before the drive falls silent
    d.silenceAfter(1, 4);
    const QString file = d.path("partial.QZT");
    QStringList args = d.link() + QStringList{"read", "-o", file, "--ignore-read-errors"};
    // link() returns flags followed by their values, so the value after each flag is swapped in
    // place. The 20 ms timeout and single retry keep the many unanswered reads short.
    args[args.indexOf("--timeout") + 1] = "20";
    args[args.indexOf("--retries") + 1] = "1";
    const CliRun run = runQzCtl(args);
    // With --ignore-read-errors the read-error question is answered Ignore and the run ends with
    // status 0. F01, read before the silence, keeps 77 (7.7).
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.contains("-> Ignore"), qPrintable(run.err.left(400)));
    const QString text = readTextFile(file);
    QCOMPARE(fileValue(text, "F001"), QStringLiteral("7.7"));
    QCOMPARE(fileValue(text, "F007"), QStringLiteral("60.00")); // skipped: the model's default
}

void TestCliDrives::writeNeedsYes()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    const QString file = fixtureFile("files/valid.QZT"); // M07: F001 12.5, F004 2, F007 55.25
    const CliRun refused = runQzCtl(d.link() + QStringList{"write", file});
    QCOMPARE(refused.status, 1);
    // Without --yes the overwrite confirmation is answered Abort, the status is 1, and register 1
    // keeps its 50 (5.0 s).
    QVERIFY2(refused.err.contains("Confirm: Overwrite drive settings! -> Abort"), qPrintable(refused.err));
    QCOMPARE(d.network.registerValue(1, 1), 50);

    const CliRun written = runQzCtl(d.link() + QStringList{"write", file, "--yes"});
    QCOMPARE(written.status, 0);
    // The file's 12.5 s reaches register 1 as 125, and F07's 55.25 Hz reaches register 8 as 5525.
    QCOMPARE(d.network.registerValue(1, 1), 125);
    QCOMPARE(d.network.registerValue(1, 4), 2);
    QCOMPARE(d.network.registerValue(1, 8), 5525);
    QCOMPARE(d.network.registerValue(1, 2), 70);
}

void TestCliDrives::writeToAnotherModelSkipsSizeDependentParameters()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    const QString file = d.path("m07.QZT");
    QCOMPARE(runQzCtl(d.link() + QStringList{"read", "-o", file}).status, 0);
    const int voltageBefore = d.network.registerValue(3, 150); // F44 motor rated voltage of the 400 V drive
    d.setRegister(3, 1, 0);                                    // the file says 5.0 s: written, it depends on no size

    const CliRun run = runQzCtl(d.link() + QStringList{"write", file, "--address", "3", "--yes"});
    QCOMPARE(run.status, 0);
    // The model mismatch is only warned about, and the status is still 0. F01 takes the file's 5.0
    // s (50), while F44 in register 150 keeps the drive's own value.
    QVERIFY2(run.err.contains("Drive KVA Type does not match Drive KVA Type Selected in this program!"),
             qPrintable(run.err));
    QCOMPARE(d.network.registerValue(3, 1), 50);
    QCOMPARE(d.network.registerValue(3, 150), voltageBefore);
}

void TestCliDrives::writeOfAFaultyFileSendsNothing()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    // The count is snapshotted so the test can show that neither faulty file sends a single
    // request.
    const quint64 before = d.requestsSeen();
    // Line 17 (F001) has no ";": the load stops before going on line.
    const QString file = fixtureFile("files/missing-semicolon.QZT");
    const CliRun run = runQzCtl(d.link() + QStringList{"write", file});
    // Status 3 means the file could not be loaded. Without --yes the error question is answered
    // Cancel.
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.contains("Confirm: Error in line : 17! -> Cancel"), qPrintable(run.err));
    QCOMPARE(d.requestsSeen(), before);

    // Even with --yes, a missing file stops with status 3 and sends nothing.
    const CliRun missing = runQzCtl(d.link() + QStringList{"write", d.path("none.QZT"), "--yes"});
    QCOMPARE(missing.status, 3);
    QVERIFY2(missing.err.contains("The file you are trying to load does not exist!"), qPrintable(missing.err));
    QCOMPARE(d.requestsSeen(), before);

    // --yes answers OK as the program's user would: the faulty line is
    // skipped (its parameter gets the model's default), the rest is written.
    d.setRegister(1, 1, 0);
    const CliRun past = runQzCtl(d.link() + QStringList{"write", file, "--yes"});
    QCOMPARE(past.status, 0);
    QCOMPARE(d.network.registerValue(1, 2), 70);
    // Register 1 was zeroed first, so 50 here proves the model default for the skipped F001 was
    // written.
    QCOMPARE(d.network.registerValue(1, 1), 50);
}

void TestCliDrives::writeStoppedByTheDriveNamesWhatItWrote()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    const QString file = d.path("pump.QZT");
    QCOMPARE(runQzCtl(d.link() + QStringList{"read", "-o", file}).status, 0);
    QString text = readTextFile(file);
    QVERIFY(text.contains("F007=60.00;"));
    // The file read from drive 1 holds the defaults F007 60.00 and F001 5.0. Both are changed: F07
    // goes beyond the drive's own limit, and F01 to a legal value.
    text.replace("F007=60.00;", "F007=180.00;").replace("F001=5.0;", "F001=12.3;");
    // writeTextFile turns each LF into CR LF, so the CR LF text read back is first turned into LF
    // to avoid doubled CRs.
    QVERIFY(writeTextFile(file, QString(text).replace("\r\n", "\n")));
    // This drive's firmware stops F07 at 150 Hz, which no check can know.
    d.network.withLink([](sim::SimulatedLink &l) { QVERIFY(l.drive(1)->setParameterLimits(8, 0, 15000)); });

    const CliRun run = runQzCtl(d.link() + QStringList{"write", file, "--yes"});
    // The drive refuses register 8 (limit 15000, 150.00 Hz) with an illegal-data-value reply, and
    // the run ends with status 2. The error names the failing parameter, the range written before
    // it, the counts and the address.
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains("Illegal data value."), qPrintable(run.err));
    QVERIFY2(run.err.contains(QRegularExpression("qzctl: Write failed at F07 after F01\\.\\.F06 \\(\\d+ of \\d+ "
                                                 "parameters\\), address: 1\n")),
             qPrintable(run.err));
    // Parameters before F07 were already sent, so F01 holds 123, while register 8 keeps 6000
    // (60.00 Hz).
    QCOMPARE(d.network.registerValue(1, 1), 123); // F01 went before the failure
    QCOMPARE(d.network.registerValue(1, 8), 6000);
}

void TestCliDrives::compareReportsExactlyTheDifferences()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    const QString file = d.path("before.QZT");
    QCOMPARE(runQzCtl(d.link() + QStringList{"read", "-o", file}).status, 0);

    const CliRun same = runQzCtl(d.link() + QStringList{"compare", file});
    // When nothing differs, standard output stays empty, the message goes to standard error, and
    // the status is 0.
    QCOMPARE(same.status, 0);
    QVERIFY(same.out.isEmpty());
    QVERIFY(same.err.contains("There are no differences between the drive and the program settings."));

    d.setRegister(1, 8, 5000); // F07 60.00 -> 50.00 Hz
    d.setRegister(1, 1, 123);  // F01 5.0 -> 12.3 s
    d.setRegister(1, 3, 1);    // F03 forward -> reverse
    const CliRun diff = runQzCtl(d.link() + QStringList{"compare", file});
    // Status 4 means there are differences. Each differing parameter gets one line: code, name,
    // file value, drive value and unit, with "-" when there is no unit, in code order.
    QCOMPARE(diff.status, 4);
    QCOMPARE(diff.outLines(),
             (QStringList{"F01\tAcceleration Time\t5.0\t12.3\tsec.", "F03\tMotor Rotation Direction\t0\t1\t-",
                          "F07\tFrequency Upper Limit\t60.00\t50.00\tHz"}));

    const CliRun json = runQzCtl(d.link() + QStringList{"compare", file, "--json"});
    QCOMPARE(json.status, 4);
    // In JSON the rows sit under "differences", with numeric fileValue and driveValue, plus
    // fileText and driveText holding list texts such as "00-Forward".
    const QJsonArray rows = QJsonDocument::fromJson(json.out.toUtf8()).object().value("differences").toArray();
    QCOMPARE(rows.size(), 3);
    const QJsonObject direction = rows.at(1).toObject();
    QCOMPARE(direction.value("code").toString(), QStringLiteral("F03"));
    QCOMPARE(direction.value("fileValue").toDouble(), 0.0);
    QCOMPARE(direction.value("driveValue").toDouble(), 1.0);
    QCOMPARE(direction.value("fileText").toString(), QStringLiteral("00-Forward"));
    QCOMPARE(direction.value("driveText").toString(), QStringLiteral("01-Reverse"));
    QCOMPARE(rows.at(2).toObject().value("driveValue").toDouble(), 50.0);
}

// What a technician changed: file against file, against the drive, against
// the factory defaults; values with units and list texts on both sides.
void TestCliDrives::diffFilesDriveAndDefaults()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    const QString before = d.path("before.QZT");
    const QString after = d.path("after.QZT");
    QCOMPARE(runQzCtl(d.link() + QStringList{"read", "-o", before}).status, 0);
    d.setRegister(1, 8, 5000); // F07 60.00 -> 50.00 Hz
    d.setRegister(1, 1, 123);  // F01 5.0 -> 12.3 s
    d.setRegister(1, 3, 1);    // F03 forward -> reverse
    QCOMPARE(runQzCtl(d.link() + QStringList{"read", "-o", after}).status, 0);
    // The diff lines join each value with its unit in one column, and list parameters show both
    // the number and its text.
    const QStringList changed{"F01\tAcceleration Time\t5.0 sec.\t12.3 sec.",
                              "F03\tMotor Rotation Direction\t0 00-Forward\t1 01-Reverse",
                              "F07\tFrequency Upper Limit\t60.00 Hz\t50.00 Hz"};

    // Comparing two files needs no link options.
    const CliRun files = runQzCtl({"diff", before, after});
    QCOMPARE(files.status, 4);
    QCOMPARE(files.outLines(), changed);

    const CliRun same = runQzCtl({"diff", after, after});
    QCOMPARE(same.status, 0);
    QVERIFY(same.out.isEmpty());

    // "drive" as the second side reads the connected drive, which matches the "after" file line
    // for line.
    const CliRun drive = runQzCtl(d.link() + QStringList{"diff", before, "drive"});
    QCOMPARE(drive.status, 4);
    QCOMPARE(drive.outLines(), changed);

    // Against "defaults" the file is the left side and the model's factory values are the right:
    // 12.3 sec. against 5.0 sec.
    const CliRun defaults = runQzCtl({"diff", after, "defaults"});
    QCOMPARE(defaults.status, 4);
    const QStringList fromDefaults = defaults.outLines();
    QVERIFY2(fromDefaults.contains("F01\tAcceleration Time\t12.3 sec.\t5.0 sec."), qPrintable(defaults.out));
    QVERIFY(fromDefaults.contains("F07\tFrequency Upper Limit\t50.00 Hz\t60.00 Hz"));
    // The "before" file holds the defaults for F01 and F07, so neither one is listed.
    const CliRun untouched = runQzCtl({"diff", before, "defaults"});
    QVERIFY(!untouched.out.contains("F01\t"));
    QVERIFY(!untouched.out.contains("F07\t"));

    // Without link options, "drive" cannot be read, so both runs end with status 1.
    QCOMPARE(runQzCtl({"diff", before, "drive"}).status, 1); // no link
    QCOMPARE(runQzCtl({"diff", "drive", "defaults"}).status, 1);
}

void TestCliDrives::compareWithAnotherModelNeedsYes()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    const QString file = d.path("m07.QZT");
    QCOMPARE(runQzCtl(d.link() + QStringList{"read", "-o", file}).status, 0);
    // An M07 file compared with the H15 drive at 3 raises the type question. Without --yes it is
    // answered Abort: status 1 and nothing printed.
    const CliRun refused = runQzCtl(d.link() + QStringList{"compare", file, "--address", "3"});
    QCOMPARE(refused.status, 1);
    QVERIFY(refused.out.isEmpty());
    QVERIFY2(refused.err.contains("Drive Type does not match Drive Type Selected in Program!, Proceed?  -> Abort"),
             qPrintable(refused.err));

    const CliRun compared = runQzCtl(d.link() + QStringList{"compare", file, "--address", "3", "--yes"});
    QCOMPARE(compared.status, 4);
    // With --yes the comparison goes ahead and shows the size-dependent F44: 230.0 in the file
    // against 440.0 on the drive.
    QVERIFY2(compared.out.contains("F44\tMotor Rated Voltage\t230.0\t440.0\tVac"), qPrintable(compared.out));
}

void TestCliDrives::compareWithADriveThatFallsSilent()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    const QString file = d.path("before.QZT");
    QCOMPARE(runQzCtl(d.link() + QStringList{"read", "-o", file}).status, 0);
    // When the drive falls silent partway through, the compare ends with status 2 and prints no
    // partial list of differences.
    d.silenceAfter(1, 30);
    const CliRun run = runQzCtl(d.link() + QStringList{"compare", file});
    QCOMPARE(run.status, 2);
    QVERIFY(run.out.isEmpty());
}

void TestCliDrives::backupAll()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    // Drive 3 is given 99 in register 1, so its backup shows F001 as 9.9 and can be told apart
    // from drive 1's.
    d.setRegister(3, 1, 99);
    const QString folder = d.path("backups/today");
    const QString date = QDate::currentDate().toString("yyyyMMdd");
    const CliRun run = runQzCtl(d.link() + QStringList{"backup-all", folder, "--max", "3"});
    QCOMPARE(run.status, 0);
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    // Each backup is named with the address, model, today's date as yyyyMMdd and the .QZB
    // extension. The folder is created, nested levels included.
    QCOMPARE(names, (QStringList{"001-M07-" + date + ".QZB", "003-H15-" + date + ".QZB"}));
    // For each backup, the run prints the address, model and full path.
    QCOMPARE(run.outLines(),
             (QStringList{"001\tM07\t" + folder + "/" + names.at(0), "003\tH15\t" + folder + "/" + names.at(1)}));
    const QString second = readTextFile(folder + "/" + names.at(1));
    QCOMPARE(fileSection(second, "[DRIVE TYPE]"), QStringLiteral("H15"));
    QCOMPARE(fileValue(second, "F001"), QStringLiteral("9.9"));
    // Every backup must pass the check command, which needs no link.
    for (const QString &name : names)
        QCOMPARE(runQzCtl({"check", folder + "/" + name}).status, 0);

    // Existing backups stay unless --yes.
    d.setRegister(3, 1, 11);
    const CliRun again = runQzCtl(d.link() + QStringList{"backup-all", folder, "--max", "3"});
    // Without --yes the overwrite warning is answered Cancel, the status is 1, and the old backup
    // keeps 9.9. With --yes, it is rewritten with 1.1.
    QCOMPARE(again.status, 1);
    QVERIFY(again.err.contains("Warning: File Already Exists!, Overwrite -> Cancel"));
    QCOMPARE(fileValue(readTextFile(folder + "/" + names.at(1)), "F001"), QStringLiteral("9.9"));
    QCOMPARE(runQzCtl(d.link() + QStringList{"backup-all", folder, "--max", "3", "--yes"}).status, 0);
    QCOMPARE(fileValue(readTextFile(folder + "/" + names.at(1)), "F001"), QStringLiteral("1.1"));
}

void TestCliDrives::backupAllGoesOnPastAFailedDrive()
{
    CliDrives d({simDrive(1, 5, 17), simDrive(2, 2, 18, true), simDrive(3, 9, 20)});
    QVERIFY(d.started);
    d.silenceAfter(2, 3); // answers the scan's three reads, then nothing
    const QString folder = d.path("b");
    const CliRun run = runQzCtl(d.link() + QStringList{"backup-all", folder, "--max", "3"});
    // A failed drive makes the final status 2, but the backup goes on: the drives at 1 and 3 are
    // still saved, and address 002 is named in the error.
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains("qzctl: no backup of the drive at address 002"), qPrintable(run.err));
    const QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    QCOMPARE(names.size(), 2);
    QVERIFY(names.at(0).startsWith("001-M07-"));
    QVERIFY(names.at(1).startsWith("003-H15-"));
}

void TestCliDrives::backupAllOfTheDemoNetwork()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("backups");
    const QString date = QDate::currentDate().toString("yyyyMMdd");
    // --demo needs no link options. With --max 5 the demo network yields backups at addresses 1, 2
    // and 5.
    const CliRun run = runQzCtl({"--demo", "backup-all", folder, "--max", "5", "--program-folder", dir.path()});
    QCOMPARE(run.status, 0);
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{"001-M07-" + date + ".QZB", "002-L07-" + date + ".QZB", "005-H15-" + date + ".QZB"}));
}

void TestCliDrives::monitor()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    d.network.withLink([](sim::SimulatedLink &l) {
        l.drive(1)->setTerminalInputs(0b101); // S1 and S3 closed
        l.drive(1)->setAnalogInputs(523, 0);
    });
    // The expected U1-09 comes from register 249 as the simulator holds it, divided by 10 with one
    // decimal.
    const int ain = d.network.registerValue(1, 249);
    const CliRun run = runQzCtl(
        d.link() + QStringList{"monitor", "--signals", "U0-01,U0-02,U0-03,U1-09", "--count", "3", "--interval", "10"});
    QCOMPARE(run.status, 0);
    const QStringList lines = run.outLines();
    // One header line plus one CSV line per round, so --count 3 gives four lines.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QStringLiteral("time,U0-01,U0-02,U0-03,U1-09"));
    // With inputs 0b101, U0-01 to U0-03 read 1, 0, 1. The manual clock keeps every round's values
    // the same.
    const QString values = QStringLiteral(",1,0,1,") + QString::number(ain / 10.0, 'f', 1);
    double last = -1;
    for (int i = 1; i < lines.size(); ++i) {
        const qsizetype comma = lines.at(i).indexOf(',');
        QCOMPARE(lines.at(i).mid(comma), values);
        const double t = lines.at(i).left(comma).toDouble();
        QVERIFY(t > last);
        last = t;
    }
    // Time is the first column: it starts at 0.000 and must increase from round to round.
    QVERIFY(lines.at(1).startsWith("0.000,"));
}

void TestCliDrives::monitorWhenTheDriveFallsSilent()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    d.silenceAfter(1, 4); // identification (2 reads) and two rounds of one read
    const CliRun run = runQzCtl(d.link() + QStringList{"monitor", "--signals", "U1-04", "--interval", "10"});
    // Without --count, monitoring goes on until a read fails. It then ends with status 2, after
    // the header and two rounds of values.
    QCOMPARE(run.status, 2);
    QCOMPARE(run.outLines().size(), 3);

    // Skipping failed reads: the rounds go on with empty values.
    d.silenceAfter(1, 3);
    const CliRun skipping = runQzCtl(d.link()
                                     + QStringList{"monitor", "--signals", "U1-04,U0-01", "--interval", "10", "--count",
                                                   "3", "--ignore-read-errors"});
    QCOMPARE(skipping.status, 0);
    const QStringList lines = skipping.outLines();
    QCOMPARE(lines.size(), 4);
    // With --ignore-read-errors the rounds continue. The first still has values, and later ones
    // end in two empty fields, one per signal.
    QVERIFY2(!lines.at(1).endsWith(",,"), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).endsWith(",,"), qPrintable(lines.at(2)));
    QVERIFY2(lines.at(3).endsWith(",,"), qPrintable(lines.at(3)));
}

void TestCliDrives::monitorRefusesUnknownSignalsBeforeAnyTraffic()
{
    CliDrives d(twoDrives());
    QVERIFY(d.started);
    const quint64 before = d.requestsSeen();
    // Signal names are checked before any request. An unknown code gives "no signal", a known one
    // that cannot be polled gives "cannot be polled", and both end with status 1.
    const CliRun unknown = runQzCtl(d.link() + QStringList{"monitor", "--signals", "U1-02,U7-01", "--count", "1"});
    QCOMPARE(unknown.status, 1);
    QVERIFY(unknown.err.contains("no signal U7-01"));
    const CliRun unused = runQzCtl(d.link() + QStringList{"monitor", "--signals", "U1-00", "--count", "1"});
    QCOMPARE(unused.status, 1);
    QVERIFY(unused.err.contains("signal U1-00 cannot be polled"));
    QCOMPARE(d.requestsSeen(), before);
    QVERIFY(unknown.out.isEmpty());
}

void TestCliDrives::settingsComeOnlyFromTheFileGiven()
{
    CliDrives d({simDrive(1, 5, 17), simDrive(3, 9, 20)});
    QVERIFY(d.started);
    const QString given = d.path("given.ini");
    // The storage file is redirected so these writes land in given.ini. The store lives in its own
    // block, which ends before the file's bytes are read.
    SettingsStore::setStorageFile(given);
    {
        SettingsStore reg(QString::fromLatin1(kSetupPath));
        reg.WriteInteger("PRG", "NSC", 2);
        reg.WriteBool("PRG", "L15", true);
    }
    const QByteArray givenBefore = readTextFile(given).toLatin1();
    QVERIFY(!givenBefore.isEmpty());
    const QString user = d.path("user.ini");
    // user.ini does not exist. The runs below must neither create it nor change which file is set.
    SettingsStore::setStorageFile(user);

    // Without --settings: the defaults, and the user's file is left alone.
    QCOMPARE(runQzCtl(d.link() + QStringList{"read", "-o", d.path("basic.QZT")}).status, 0);
    // Without --settings the file is read in the basic mode, and the redirection set above is
    // still in place afterwards.
    QVERIFY(readTextFile(d.path("basic.QZT")).contains("MODE       : Basic Parameter Set"));
    QVERIFY(!QFile::exists(user));
    QCOMPARE(SettingsStore::storageFile(), user);

    // With it: its options (advanced access, scan node count), read only.
    const QStringList settings{"--settings", given};
    QCOMPARE(runQzCtl(d.link() + settings + QStringList{"read", "-o", d.path("advanced.QZT")}).status, 0);
    // With --settings the stored options apply: advanced mode, and a scan limited to addresses 1
    // and 2, so the drive at 3 is not found.
    QVERIFY(readTextFile(d.path("advanced.QZT")).contains("MODE       : Advanced Parameter Set"));
    const CliRun scan = runQzCtl(d.link() + settings + QStringList{"scan"});
    QCOMPARE(scan.status, 0);
    QCOMPARE(scan.outLines().size(), 1); // addresses 1 and 2 only
    // The given file is only read: its bytes are unchanged after both runs.
    QCOMPARE(readTextFile(given).toLatin1(), givenBefore);
    QVERIFY(!QFile::exists(user));
    SettingsStore::setStorageFile(QString());
}

QTEST_GUILESS_MAIN(TestCliDrives)
#include "tst_clidrives.moc"
