// The report written in every format and read back by readers that are not
// ours: pdftotext, unrtf, Python's HTML parser, openpyxl and QImageReader.

#include "ReportTestSupport.h"
#include "ScriptedFileChooser.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "report/ReportExport.h"
#include "report/ReportRenderer.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
// Writes the report in every format with WriteReportFile or ExportReport and reads the files back
// with outside readers through the ReportTestSupport helpers, comparing the results with
// sampleReport's rows and shownCells. PDF checks cover pages, page numbers, row order and cell
// overflow. HTML, RTF and XLSX checks cover escaping, structure and cell texts, and image checks
// cover size, aspect and footer ink. The ExportReport tests script a file chooser and a prompter
// to check the replace question and "FILE ERROR!". fileBytes returns empty bytes on failure, and
// writeBytes is true only when every byte was written.
QByteArray fileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

// Slots are declared here and defined after the class; m_env gives each one a folder for its
// files.
class TestReportFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pdfCarriesTitleRowsAndPageNumbers_data();
    void pdfCarriesTitleRowsAndPageNumbers();
    void wideTextRunsOverEmptyCells_data();
    void wideTextRunsOverEmptyCells();
    void htmlTableHoldsEveryRowEscaped();
    void rtfIsBalancedAndReadable();
    void xlsxCellsEqualRowTexts();
    void pageImagesReadableAtPageAspect_data();
    void pageImagesReadableAtPageAspect();
    void exportAsksBeforeReplacing_data();
    void exportAsksBeforeReplacing();
    void unwritableFolderShowsFileError_data();
    void unwritableFolderShowsFileError();
    void formatNames_data();
    void formatNames();

private:
    // A single environment, built with the test object and used by every slot through m_env.path
    // and m_env.folder.
    TestEnvironment m_env;
};

// Three rows and no rows must fit one page, and 100 rows must need more than one.
void TestReportFiles::pdfCarriesTitleRowsAndPageNumbers_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("a few rows") << 3;
    QTest::newRow("100 rows") << 100;
    QTest::newRow("no rows") << 0;
}

void TestReportFiles::pdfCarriesTitleRowsAndPageNumbers()
{
    QFETCH(int, rows);
    const ReportDocument doc = sampleReport(rows);
    const QString name = m_env.path(QStringLiteral("report.pdf"));
    QVERIFY(WriteReportFile(doc, ReportFormat::Pdf, name));

    // pdfPageTexts gives one string per page; an empty list would mean the PDF could not be read.
    const QStringList pages = pdfPageTexts(name);
    QVERIFY(!pages.isEmpty());
    const int total = int(pages.size());
    if (rows == 100)
        QVERIFY(total > 1);
    else
        QCOMPARE(total, 1);
    // Joined with form feeds, so order checks can span page breaks while titles from different
    // pages stay apart.
    const QString all = pages.join(QLatin1Char('\f'));
    QVERIFY(pages.first().contains(QStringLiteral("Parameter Settings (Program)")));
    QVERIFY(pages.first().contains(QStringLiteral("Pump <3> & Fan")));
    QVERIFY(pages.first().contains(QStringLiteral("Line {two} \\ end")));
    // Hidden fields and drive values must never reach the printed text.
    QVERIFY(!all.contains(QStringLiteral("HIDDENFIELD")));
    QVERIFY(!all.contains(QStringLiteral("DRIVEVALUE")));
    for (int p = 0; p < total; ++p) {
        // Every page has its number over the total, and the column header.
        const QString number = QStringLiteral("%1/%2").arg(p + 1).arg(total);
        // "p/total" must end the page text after a space or the page start, e.g. "2/3" matches
        // "... 2/3\n" but not "12/3"; escape makes the slash literal.
        QVERIFY2(QRegularExpression(QStringLiteral("(^|\\s)%1\\s*$").arg(QRegularExpression::escape(number)))
                     .match(pages.at(p))
                     .hasMatch(),
                 qPrintable(number));
        QVERIFY(pages.at(p).contains(QStringLiteral("QZ Link footer line")));
        QVERIFY(pages.at(p).contains(QStringLiteral("Parameter")));
    }
    // Every row once, in order, across the pages.
    qsizetype at = 0;
    // Row 0 has its own title, so titles start at r = 1, e.g. "F002 Row title 002".
    for (int r = 1; r < rows; ++r) {
        const QString title = QStringLiteral("F%1 Row title %1").arg(r + 1, 3, 10, QLatin1Char('0'));
        const qsizetype found = all.indexOf(title, at);
        // Each title must come strictly after the previous one; only the first may sit at position
        // 0.
        QVERIFY2(found > at || (r == 1 && found >= 0), qPrintable(title));
        QCOMPARE(all.count(title), 1);
        at = found;
    }
    // Row 0's markup-like text must print as it is, and its value appears as "5.0".
    if (rows > 0) {
        QVERIFY(all.contains(QStringLiteral("F000 <b>&amp; {x} \\y Ω °C")));
        QVERIFY(all.contains(QStringLiteral("5.0")));
    }
}

// "*** GROUP ***" stays whole when the Info cell beside it is empty or blank, or when only Units
// further right has text; a non-blank Info cell cuts it.
void TestReportFiles::wideTextRunsOverEmptyCells_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("units");
    QTest::addColumn<bool>("whole");
    QTest::newRow("empty cells to the right") << QString() << QString() << true;
    QTest::newRow("blank cells to the right") << QStringLiteral("  ") << QString() << true;
    QTest::newRow("room before a taken cell") << QString() << QStringLiteral("Hz") << true;
    QTest::newRow("next cell taken") << QStringLiteral("x") << QString() << false;
}

// A heading row's "*** GROUP ***" in the narrow value column: shown whole
// over the empty cells beside it, cut only when the next cell has text.
void TestReportFiles::wideTextRunsOverEmptyCells()
{
    QFETCH(QString, info);
    QFETCH(QString, units);
    QFETCH(bool, whole);
    ReportDocument doc;
    doc.setField(QStringLiteral("ReportTitle"), QStringLiteral("Overflow"));
    doc.columns = {{QStringLiteral("Parameter"), QString(), QStringLiteral("title"), QString(), 14, false},
                   {QStringLiteral("Setting"), QString(), QStringLiteral("value"), QString(), 1, true},
                   {QStringLiteral("Info"), QString(), QStringLiteral("info"), QString(), 3, false},
                   {QStringLiteral("Units"), QString(), QStringLiteral("units"), QString(), 1, false}};
    doc.rowFields = {QStringLiteral("title"), QStringLiteral("value"), QStringLiteral("info"), QStringLiteral("units")};
    // A heading row carrying the group text in the Setting column, then an ordinary setting row.
    doc.rows << QStringList{QStringLiteral("[ Basic Parameters ]"), QStringLiteral("*** GROUP ***"), info, units}
             << QStringList{QStringLiteral("F01 Acceleration Time"), QStringLiteral("5.0"), QString(), QString()};
    const QString name = m_env.path(QStringLiteral("overflow.pdf"));
    QVERIFY(WriteReportFile(doc, ReportFormat::Pdf, name));
    const QString text = pdfPageTexts(name).join(QLatin1Char('\f'));
    QVERIFY2(text.contains(QStringLiteral("[ Basic Parameters ]")), qPrintable(text));
    // The whole text appears only when not cut, but "***" always does, so the start of the text is
    // printed either way.
    QCOMPARE(text.contains(QStringLiteral("*** GROUP ***")), whole);
    QVERIFY(text.contains(QStringLiteral("***")));
    // The short value beside it keeps its own column.
    QVERIFY(QRegularExpression(QStringLiteral("F01 Acceleration Time\\s+5\\.0")).match(text).hasMatch());
}

void TestReportFiles::htmlTableHoldsEveryRowEscaped()
{
    const ReportDocument doc = sampleReport(12);
    const QString name = m_env.path(QStringLiteral("report.htm"));
    QVERIFY(WriteReportFile(doc, ReportFormat::Html, name));
    const QByteArray bytes = fileBytes(name);
    // The raw file declares UTF-8 and escapes row 0's text once more, so "&amp;" becomes
    // "&amp;amp;" and no raw "<b>" remains.
    QVERIFY(bytes.contains("<meta charset=\"utf-8\">"));
    QVERIFY(bytes.contains("&lt;b&gt;&amp;amp;"));
    QVERIFY(!bytes.contains("<b>&amp; {x}"));
    QVERIFY(!bytes.contains("HIDDENFIELD"));
    QVERIFY(bytes.contains("Pump &lt;3&gt; &amp; Fan"));

    // The parsed table has the header row plus one row per report row.
    const QList<QStringList> table = readTableRows(QStringLiteral("html"), name);
    QCOMPARE(table.size(), doc.rows.size() + 1);
    QCOMPARE(table.first(), (QStringList{QStringLiteral("Parameter"), QStringLiteral("Program \\nSetting"),
                                         QStringLiteral("Eng.\\nUnits")}));
    // Each parsed row must equal the cells the report shows for that row.
    for (int r = 0; r < doc.rows.size(); ++r)
        QCOMPARE(table.at(r + 1), shownCells(doc, r));
}

void TestReportFiles::rtfIsBalancedAndReadable()
{
    const ReportDocument doc = sampleReport(12);
    const QString name = m_env.path(QStringLiteral("report.rtf"));
    QVERIFY(WriteReportFile(doc, ReportFormat::Rtf, name));
    const QByteArray bytes = fileBytes(name);
    QVERIFY(bytes.startsWith("{\\rtf1"));
    // The scan tracks brace depth, and a backslash skips the next byte, so "\{" and "\}" are not
    // counted. Depth may reach zero only at the last two bytes, the closing brace and a possible
    // final newline. E.g. "{\rtf1 x}\n" returns to zero at size − 2.
    int depth = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\\') {
            ++i; // an escaped character or the first letter of a word
            continue;
        }
        depth += bytes.at(i) == '{' ? 1 : bytes.at(i) == '}' ? -1 : 0;
        QVERIFY(depth >= 0 && (depth > 0 || i == bytes.size() - 2 || i == bytes.size() - 1));
    }
    QCOMPARE(depth, 0);
    // One "\row" per report row plus the header row.
    QCOMPARE(bytes.count("\\row"), doc.rows.size() + 1);
    QVERIFY(bytes.contains("\\u937?")); // Omega
    for (const char c : bytes)
        QVERIFY(uchar(c) < 0x80);

    // unrtf's plain-text output must show the escaped source texts literally.
    const QString text = readerOutput(QStringLiteral("unrtf"), {QStringLiteral("--text"), name});
    QVERIFY(!text.isEmpty());
    QVERIFY(text.contains(QStringLiteral("Parameter Settings (Program)")));
    QVERIFY(text.contains(QStringLiteral("F000 <b>&amp; {x} \\y")));
    QVERIFY(text.contains(QStringLiteral("Line {two} \\ end")));
    qsizetype at = 0;
    // Titles must come in report order; starting the next search one past the last hit lets two
    // equal titles in a row still be found.
    for (int r = 1; r < doc.rows.size(); ++r) {
        const QString title = shownCells(doc, r).first();
        const qsizetype found = text.indexOf(title, at);
        QVERIFY2(found >= at, qPrintable(title));
        at = found + 1;
    }
}

void TestReportFiles::xlsxCellsEqualRowTexts()
{
    const ReportDocument doc = sampleReport(25);
    const QString name = m_env.path(QStringLiteral("report.xlsx"));
    // The Xls format writes an XLSX file, a ZIP archive, hence the "PK" start.
    QVERIFY(WriteReportFile(doc, ReportFormat::Xls, name));
    QVERIFY(fileBytes(name).startsWith("PK"));
    const QList<QStringList> sheet = readTableRows(QStringLiteral("xlsx"), name);
    QVERIFY(!sheet.isEmpty());
    QCOMPARE(sheet.first().first(), QStringLiteral("Parameter Settings (Program)"));
    // The header row is the last row whose first cell is "Parameter"; it must follow the title row
    // at index 0.
    qsizetype header = -1;
    for (qsizetype i = 0; i < sheet.size(); ++i)
        if (sheet.at(i).value(0) == QLatin1String("Parameter"))
            header = i;
    QVERIFY(header > 0);
    // The first three cells of each data row must equal the shown cells.
    for (int r = 0; r < doc.rows.size(); ++r)
        QCOMPARE(sheet.at(header + 1 + r).mid(0, 3), shownCells(doc, r));
    // "5.0" stays the text the report shows, not the number 5.
    QCOMPARE(sheet.at(header + 1).at(1), QStringLiteral("5.0"));
    // Nothing else is left in the folder by the temporary file.
    QCOMPARE(QDir(m_env.folder()).entryList({QStringLiteral("report.xlsx*")}, QDir::Files),
             QStringList{QStringLiteral("report.xlsx")});
}

void TestReportFiles::pageImagesReadableAtPageAspect_data()
{
    QTest::addColumn<ReportFormat>("format");
    QTest::addColumn<QByteArray>("readerFormat");
    QTest::newRow("jpg") << ReportFormat::Jpg << QByteArray("jpeg");
    QTest::newRow("bmp") << ReportFormat::Bmp << QByteArray("bmp");
    QTest::newRow("tiff") << ReportFormat::Tiff << QByteArray("tiff");
    QTest::newRow("gif") << ReportFormat::Gif << QByteArray("gif");
    QTest::newRow("png") << ReportFormat::Png << QByteArray("png");
}

void TestReportFiles::pageImagesReadableAtPageAspect()
{
    QFETCH(ReportFormat, format);
    QFETCH(QByteArray, readerFormat);
    const ReportDocument doc = sampleReport(100);
    ReportRenderer renderer(doc);
    // The page count at the image resolution; 100 rows must need several pages.
    const int pages = renderer.layoutForImages(kReportImageDpi);
    QVERIFY(pages > 1);
    const QString name = m_env.path(QStringLiteral("page") + ReportFormatExtension(format));
    QVERIFY(WriteReportFile(doc, format, name));
    // The first page keeps the chosen name, and the name for one page beyond the count must not
    // exist, so no extra page was written.
    const QStringList names = ReportPageFileNames(name, pages);
    QCOMPARE(names.first(), name);
    QVERIFY(!QFile::exists(ReportPageFileNames(name, pages + 1).last()));
    for (const QString &page : names) {
        QImageReader reader(page);
        QCOMPARE(reader.format(), readerFormat);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        // Letter width in pixels, e.g. at 100 dpi qRound(215.9 / 25.4 · 100) = 850.
        QCOMPARE(image.width(), qRound(215.9 / 25.4 * kReportImageDpi));
        // Width over height must match Letter's 215.9 / 279.4 ≈ 0.773 within 0.002.
        QVERIFY(qAbs(double(image.width()) / image.height() - 215.9 / 279.4) < 0.002);
        // Paper is white at the corner, ink where the footer line runs
        // (16 mm above the bottom edge).
        QCOMPARE(QColor(image.pixel(2, 2)).lightness(), 255);
        // Footer line height in pixels, e.g. at 100 dpi qRound(263.4 / 25.4 · 100) = 1037.
        const int lineY = qRound((279.4 - 16) / 25.4 * kReportImageDpi);
        int dark = 0;
        for (int x = 0; x < image.width(); ++x) {
            // Each column takes its darkest pixel within two rows of lineY, so a line slightly off
            // still counts; more than half the columns must be dark.
            int lightest = 255;
            for (int y = lineY - 2; y <= lineY + 2; ++y)
                lightest = std::min(lightest, QColor(image.pixel(x, y)).lightness());
            dark += lightest < 200;
        }
        QVERIFY(dark > image.width() / 2);
    }
}

void TestReportFiles::exportAsksBeforeReplacing_data()
{
    QTest::addColumn<PromptButton>("answer");
    QTest::newRow("No keeps the file") << No;
    QTest::newRow("Yes replaces it") << Yes;
}

void TestReportFiles::exportAsksBeforeReplacing()
{
    QFETCH(PromptButton, answer);
    const QString name = m_env.path(QStringLiteral("QZPROJECT Parameters.htm"));
    QVERIFY(writeBytes(name, "older report"));
    ScriptedFileChooser chooser;
    // The answer lacks ".htm", so the replace question must name the existing file with the added
    // extension.
    chooser.answer(m_env.path(QStringLiteral("QZPROJECT Parameters"))); // the extension is added
    ScriptedPrompter prompts;
    prompts.expect(name + QStringLiteral(" already exists!\rDo you want to replace it?"), answer, PromptKind::Warning,
                   PromptButtons(Yes) | No);
    const QString written = ExportReport(sampleReport(3), ReportFormat::Html, QStringLiteral("QZPROJECT Parameters"));
    VERIFY_PROMPTS_DONE(prompts);
    QCOMPARE(chooser.requests.size(), 1);
    // The initial name is the base name with ".htm", shown with the HTML filter.
    QCOMPARE(chooser.requests.first().initialName, QStringLiteral("QZPROJECT Parameters.htm"));
    QCOMPARE(chooser.requests.first().filter, QStringLiteral("HTML Document (*.htm)|*.htm|"));
    if (answer == No) {
        QVERIFY(written.isEmpty());
        QCOMPARE(fileBytes(name), QByteArray("older report"));
    } else {
        QCOMPARE(written, name);
        QVERIFY(fileBytes(name).contains("F003 Row title 003"));
    }
}

void TestReportFiles::unwritableFolderShowsFileError_data()
{
    QTest::addColumn<ReportFormat>("format");
    QTest::addColumn<bool>("readOnlyFolder");
    for (ReportFormat f : kExportFormats) {
        QTest::addRow("%s, read-only folder", qPrintable(ReportFormatCaption(f))) << f << true;
        QTest::addRow("%s, missing folder", qPrintable(ReportFormatCaption(f))) << f << false;
    }
}

void TestReportFiles::unwritableFolderShowsFileError()
{
    QFETCH(ReportFormat, format);
    QFETCH(bool, readOnlyFolder);
    // The root user ignores permission bits, so the read-only case cannot fail there.
    if (readOnlyFolder && ::geteuid() == 0)
        QSKIP("root writes into read-only folders");
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/locked");
    QVERIFY(QDir().mkdir(folder));
    // Owner read and enter only, with no write permission.
    if (readOnlyFolder)
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    else
        folder += QStringLiteral("/missing");
    ScriptedFileChooser chooser;
    chooser.answer(folder + QStringLiteral("/out"));
    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("FILE ERROR!"), Ok, PromptKind::Warning);
    // No replace question is expected, only "FILE ERROR!", and the empty result means nothing was
    // exported.
    QVERIFY(ExportReport(sampleReport(60), format, QStringLiteral("QZPROJECT Parameters")).isEmpty());
    VERIFY_PROMPTS_DONE(prompts);
    QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // Write permission is restored so QTemporaryDir can remove the folder.
    QFile::setPermissions(dir.path() + QStringLiteral("/locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void TestReportFiles::formatNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format"); // -1: none
    QTest::addColumn<QString>("extension");
    QTest::newRow("pdf") << "pdf" << int(ReportFormat::Pdf) << ".pdf";
    QTest::newRow("xlsx keeps the XLS button") << "xlsx" << int(ReportFormat::Xls) << ".xlsx";
    QTest::newRow("html") << "HTML" << int(ReportFormat::Html) << ".htm";
    QTest::newRow("htm extension") << "htm" << int(ReportFormat::Html) << ".htm";
    QTest::newRow("tif extension") << "tif" << int(ReportFormat::Tiff) << ".tif";
    QTest::newRow("jpeg") << "jpeg" << int(ReportFormat::Jpg) << ".jpg";
    QTest::newRow("gif") << "gif" << int(ReportFormat::Gif) << ".gif";
    QTest::newRow("xls is not an xlsx file") << "xls" << -1 << "";
    QTest::newRow("unknown") << "doc" << -1 << "";
}

// Names match without case, extensions such as htm, tif and jpeg are accepted, and "xls" and "doc"
// match no format.
void TestReportFiles::formatNames()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    QFETCH(QString, extension);
    const std::optional<ReportFormat> found = ReportFormatFromName(name);
    QCOMPARE(found.has_value(), format >= 0);
    if (found)
        QCOMPARE(ReportFormatExtension(*found), extension);
    // Captions are fixed for every row: Xls shows "XLS" and Html shows "HTM".
    QCOMPARE(ReportFormatCaption(ReportFormat::Xls), QStringLiteral("XLS"));
    QCOMPARE(ReportFormatCaption(ReportFormat::Html), QStringLiteral("HTM"));
}

QTEST_MAIN(TestReportFiles)
#include "tst_reportfiles.moc"
