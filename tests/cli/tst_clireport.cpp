// qzctl report: the overview report of a parameter file in every format,
// each read back by a reader that is not ours, with the same rows.

#include "CliTestSupport.h"

#include "../report/ReportTestSupport.h"

#include <QImageReader>
#include <QRegularExpression>

namespace {
// The file's values as the report prints them: code and title, value, unit.
struct ExpectedRow
{
    // The parameter's code and name, as the report prints them.
    QString title;
    // The value with the decimals the report prints, so "5.0" and "60.00" are distinct strings.
    QString value;
    QString unit;
    // The list text of a selection parameter; empty for numeric ones.
    QString info;
};

// Rows expected from the info-25.QZT fixture. Selection parameters carry "-" as the unit and their
// list text as info.
const QList<ExpectedRow> kRows = {
    {QStringLiteral("F01 Acceleration Time"), QStringLiteral("12.5"), QStringLiteral("sec."), QString()},
    {QStringLiteral("F02 Deceleration Time"), QStringLiteral("5.0"), QStringLiteral("sec."), QString()},
    {QStringLiteral("F03 Motor Rotation Direction"), QStringLiteral("0"), QStringLiteral("-"),
     QStringLiteral("00-Forward")},
    {QStringLiteral("F07 Frequency Upper Limit"), QStringLiteral("60.00"), QStringLiteral("Hz"), QString()},
    {QStringLiteral("C00 Reverse Operation"), QStringLiteral("0"), QStringLiteral("-"), QStringLiteral("00-Enable")},
};

QString reportFile()
{
    return fixtureFile(QStringLiteral("files/info-25.QZT"));
}
} // namespace

class TestCliReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documentFormatsCarryTheRows_data();
    void documentFormatsCarryTheRows();
    void pageImagesOnePerPage_data();
    void pageImagesOnePerPage();
    void kindsSelectRows_data();
    void kindsSelectRows();
    void searchWithoutMatchWritesNothing();
    void usageAndFileErrors_data();
    void usageAndFileErrors();
    void reportOfDriveAndDifferences();

private:
    // Shared by all the test functions, which write their output files into it; QTemporaryDir
    // removes it when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestCliReport::documentFormatsCarryTheRows_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("pdf") << "pdf";
    QTest::newRow("html") << "html";
    QTest::newRow("rtf") << "rtf";
    QTest::newRow("xlsx") << "xlsx";
}

void TestCliReport::documentFormatsCarryTheRows()
{
    QFETCH(QString, format);
    const QString out = m_dir.filePath(QStringLiteral("overview.") + format);
    const CliRun run = runQzCtl(
        {QStringLiteral("report"), reportFile(), QStringLiteral("--format"), format, QStringLiteral("-o"), out});
    QCOMPARE(run.status, 0);
    // On success, the report's only stdout line is the path of the file it wrote.
    QCOMPARE(run.outLines(), QStringList{out});

    // HTML and XLSX are read as tables. Each expected row must equal all four cells of some row,
    // and a "[ Basic Parameters ]" heading must start some row.
    if (format == QLatin1String("html") || format == QLatin1String("xlsx")) {
        // Cells: the title, the value, the unit, the list text.
        const QList<QStringList> rows = readTableRows(format, out);
        for (const ExpectedRow &e : kRows) {
            bool found = false;
            for (const QStringList &r : rows)
                found = found || r == QStringList{e.title, e.value, e.unit, e.info};
            QVERIFY2(found, qPrintable(e.title));
        }
        bool heading = false;
        for (const QStringList &r : rows)
            heading = heading || r.value(0) == QLatin1String("[ Basic Parameters ]");
        QVERIFY(heading);
        return;
    }
    // The PDF pages are joined with form feeds. RTF is turned into text by the external unrtf
    // program.
    const QString text = format == QLatin1String("pdf")
                             ? pdfPageTexts(out).join(QLatin1Char('\f'))
                             : readerOutput(QStringLiteral("unrtf"), {QStringLiteral("--text"), out});
    QVERIFY(text.contains(QStringLiteral("Parameter Settings (Program)")));
    QVERIFY(text.contains(QStringLiteral("Info line 01")));
    for (const ExpectedRow &e : kRows) {
        // Title, value and unit in that order on one line.
        const QRegularExpression line(QRegularExpression::escape(e.title) + QStringLiteral("\\s+")
                                      + QRegularExpression::escape(e.value) + QStringLiteral("\\s+")
                                      + QRegularExpression::escape(e.unit));
        QVERIFY2(line.match(text).hasMatch(), qPrintable(e.title));
    }
}

void TestCliReport::pageImagesOnePerPage_data()
{
    QTest::addColumn<QString>("format");
    for (const char *f : {"png", "jpg", "bmp", "tiff", "gif"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TestCliReport::pageImagesOnePerPage()
{
    QFETCH(QString, format);
    const QString out = m_dir.filePath(QStringLiteral("pages.") + format);
    // No --format is given here, so the image format comes from the file's extension.
    const CliRun run = runQzCtl({QStringLiteral("report"), reportFile(), QStringLiteral("-o"), out});
    QCOMPARE(run.status, 0);
    const QStringList names = run.outLines();
    QVERIFY(names.size() > 1); // the file's parameters take more than a page
    QCOMPARE(names.first(), out);
    for (const QString &name : names) {
        QImageReader reader(name);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(name + QLatin1Char(' ') + reader.errorString()));
        // The page must keep the proportions of US Letter, 215.9 by 279.4 mm, within 0.002.
        QVERIFY(qAbs(double(image.width()) / image.height() - 215.9 / 279.4) < 0.002);
    }
}

void TestCliReport::kindsSelectRows_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("program") << QStringList{} << "Parameter Settings (Program)"
                             << QStringList{"F01 Acceleration Time", "F07 Frequency Upper Limit"} << QStringList{};
    // "upper+FREQUENCY" must match both words, ignoring case. F08 contains "Frequency" but not
    // "Upper", so it is absent; F01 contains neither word.
    QTest::newRow("search") << QStringList{"--kind", "search", "--search", "upper+FREQUENCY"}
                            << "Parameter Settings (Program)" << QStringList{"F07 Frequency Upper Limit"}
                            << QStringList{"F01 Acceleration Time", "F08 Frequency Lower Limit"};
}

void TestCliReport::kindsSelectRows()
{
    QFETCH(QStringList, options);
    QFETCH(QString, title);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const QString out = m_dir.filePath(QStringLiteral("kind.pdf"));
    const CliRun run =
        runQzCtl(QStringList{QStringLiteral("report"), reportFile(), QStringLiteral("-o"), out} + options);
    QCOMPARE(run.status, 0);
    const QString text = pdfPageTexts(out).join(QLatin1Char('\f'));
    QVERIFY(text.contains(title));
    for (const QString &row : present)
        QVERIFY2(text.contains(row), qPrintable(row));
    for (const QString &row : absent)
        QVERIFY2(!text.contains(row), qPrintable(row));
}

void TestCliReport::searchWithoutMatchWritesNothing()
{
    const QString out = m_dir.filePath(QStringLiteral("none.pdf"));
    const CliRun run =
        runQzCtl({QStringLiteral("report"), reportFile(), QStringLiteral("--kind"), QStringLiteral("search"),
                  QStringLiteral("--search"), QStringLiteral("xyzzy"), QStringLiteral("-o"), out});
    // Finding no match still exits with 0, but the report says so on stderr and writes no file.
    QCOMPARE(run.status, 0);
    QVERIFY(run.err.contains(QStringLiteral("No parameters found that match the entered search criteria!")));
    QVERIFY(!QFile::exists(out));
}

void TestCliReport::usageAndFileErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    // A fixed path lets usageAndFileErrors check afterwards that no row ever created it.
    const QString out = QStringLiteral("/tmp/qz-never-written.pdf");
    QTest::newRow("unknown format") << QStringList{"report", reportFile(), "--format", "doc", "-o", out} << 1;
    QTest::newRow("no output") << QStringList{"report", reportFile()} << 1;
    QTest::newRow("no file") << QStringList{"report", "-o", out} << 1;
    // A parameter file that cannot be read exits with 3, like the missing output folder; the usage
    // errors in the other rows exit with 1.
    QTest::newRow("unreadable parameter file")
        << QStringList{"report", fixtureFile(QStringLiteral("files/bad-control-mode.QZT")), "-o", out} << 3;
    QTest::newRow("unknown kind") << QStringList{"report", reportFile(), "--kind", "all", "-o", out} << 1;
    // --search is refused unless --kind search is also given.
    QTest::newRow("search text without the search kind")
        << QStringList{"report", reportFile(), "--search", "PID", "-o", out} << 1;
    QTest::newRow("missing folder") << QStringList{"report", reportFile(), "-o", "/nonexistent/dir/out.pdf"} << 3;
}

void TestCliReport::usageAndFileErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    const CliRun run = runQzCtl(arguments);
    QCOMPARE(run.status, status);
    QVERIFY(!run.err.isEmpty());
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/qz-never-written.pdf")));
}

// The comparison report without windows: the file against the drive, only
// the changed rows, each with both values; the drive's own values likewise.
void TestCliReport::reportOfDriveAndDifferences()
{
    CliDrives d({simDrive(1, 5, 17)});
    QVERIFY(d.started);
    const QString before = d.path("before.QZT");
    // The drive is first read into before.QZT; the register writes below then make the drive
    // differ from that file.
    QCOMPARE(runQzCtl(d.link() + QStringList{"read", "-o", before}).status, 0);
    d.setRegister(1, 8, 5000); // F07 60.00 -> 50.00 Hz
    d.setRegister(1, 1, 123);  // F01 5.0 -> 12.3 s

    const QString differences = d.path("differences.xlsx");
    const CliRun diff = runQzCtl(d.link() + QStringList{"report", before, "-o", differences, "--kind", "differences"});
    QVERIFY2(diff.status == 0, qPrintable(diff.err));
    QStringList parameterRows;
    // Only rows whose first cell starts with a letter, two digits and a space are kept. Their
    // first four cells are joined with "|": title, file value, drive value, unit.
    for (const QStringList &row : readTableRows(QStringLiteral("xlsx"), differences))
        if (QRegularExpression(QStringLiteral("^[A-Z]\\d\\d ")).match(row.value(0)).hasMatch())
            parameterRows << row.mid(0, 4).join(QLatin1Char('|'));
    // Only the two changed parameters appear, each with the file's value first and the drive's
    // value second.
    QCOMPARE(parameterRows,
             (QStringList{"F01 Acceleration Time|5.0|12.3|sec.", "F07 Frequency Upper Limit|60.00|50.00|Hz"}));

    const QString drive = d.path("drive.xlsx");
    QCOMPARE(runQzCtl(d.link() + QStringList{"report", before, "-o", drive, "--kind", "drive"}).status, 0);
    bool f01 = false, f02 = false;
    for (const QStringList &row : readTableRows(QStringLiteral("xlsx"), drive)) {
        // The drive's own report shows F01 with the value the register was changed to.
        f01 = f01 || (row.value(0) == QLatin1String("F01 Acceleration Time") && row.value(1) == QLatin1String("12.3"));
        f02 = f02 || row.value(0).startsWith(QLatin1String("F02 "));
    }
    QVERIFY(f01);
    QVERIFY(f02); // every parameter, not only the changed ones

    // A drive kind needs a link; the file kinds take none.
    QCOMPARE(runQzCtl({"report", before, "-o", d.path("x.pdf"), "--kind", "differences"}).status, 1);
    QCOMPARE(runQzCtl(d.link() + QStringList{"report", before, "-o", d.path("x.pdf")}).status, 1);
    QVERIFY(!QFileInfo::exists(d.path("x.pdf")));
}

QTEST_MAIN(TestCliReport)
#include "tst_clireport.moc"
