// Exporting a chart picture: the dialog of each format, the extension and
// replace rules, "FILE ERROR!" on a failed write, and the five formats as a
// strip chart writes them, read back by their own readers.

#include "ScriptedFileChooser.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "report/ChartExport.h"
#include "widgets/StripChart.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <cmath>

// Tests ExportChartPicture, which asks a scripted file chooser for a name, fixes the extension,
// asks before replacing a file and then calls a writer callback. It also tests
// ProposedChartPictureName and the five formats StripChart::exportPicture writes. Each test
// declares in order the prompts it expects on a ScriptedPrompter, gives a ScriptedFileChooser its
// answer, runs the export and ends with VERIFY_PROMPTS_DONE. The export returns the written name,
// or an empty string when the user cancels, refuses or the writer fails. The metatype declaration
// lets QTest data columns carry ChartPictureFormat.
Q_DECLARE_METATYPE(ChartPictureFormat)

namespace {
// Converted once from the Latin-1 constant so prompts.expect can compare it with the QString the
// export shows.
const QString kExtensionWarning = QString::fromLatin1(kChartExtensionWarning);

QString replaceQuestion(const QString &fileName)
{
    // The replace question names the absolute path, with "\r" between its two sentences, e.g.
    // "<folder>/TREND.PNG already exists!\rDo you want to replace it?".
    return QFileInfo(fileName).absoluteFilePath() + QStringLiteral(" already exists!\rDo you want to replace it?");
}

QByteArray contents(const QString &fileName)
{
    QFile f(fileName);
    // A file that cannot be opened reads as empty bytes, so tests always compare against non-empty
    // expected contents.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Red pixels, give or take JPEG's blur.
int redPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts only when strongly red, e.g. (200, 60, 50) counts but (180, 0, 0)
            // does not; the margins absorb JPEG's colour shifts.
            n += c.red() > 190 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
        }
    return n;
}
} // namespace

// Each slot ending in _data supplies rows, and QTest runs the slot of the same name once per row.
class TestChartExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each format's dialog title, "caption|pattern|" filter and initial name, which is QZPROJECT
    // plus the upper-case extension when there is no current file or project.
    void dialogOfEachFormat_data()
    {
        QTest::addColumn<ChartPictureFormat>("format");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("name");
        QTest::newRow("wmf") << ChartPictureFormat::Wmf << "Export to METAFILE"
                             << "Meta Files (*.WMF)|*.WMF|"
                             << "QZPROJECT.WMF";
        QTest::newRow("bmp") << ChartPictureFormat::Bmp << "Export to Bitmap File"
                             << "Bitmap Files (*.BMP)|*.BMP|"
                             << "QZPROJECT.BMP";
        QTest::newRow("jpg") << ChartPictureFormat::Jpg << "Export to JPEG File"
                             << "JPEG Files (*.JPG)|*.JPG|"
                             << "QZPROJECT.JPG";
        QTest::newRow("svg") << ChartPictureFormat::Svg << "Export to SVG File"
                             << "SVG Files (*.SVG)|*.SVG|"
                             << "QZPROJECT.SVG";
        QTest::newRow("png") << ChartPictureFormat::Png << "Export to PNG File"
                             << "PNG Files (*.PNG)|*.PNG|"
                             << "QZPROJECT.PNG";
    }
    void dialogOfEachFormat()
    {
        QFETCH(ChartPictureFormat, format);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QFETCH(QString, name);
        TestEnvironment env;
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        // The chooser is scripted to cancel, so the dialog is recorded but no file is written.
        files.answer(QString(), false);
        bool written = false;
        // With an empty current file and project, the proposed name falls back to the default one.
        const QString proposed = ProposedChartPictureName(format, QString(), QString());
        // The writer sets written and returns true; the empty result and the check after it show
        // it was never called.
        QCOMPARE(ExportChartPicture(format, proposed, [&](const QString &) { return written = true; }), QString());
        QVERIFY(!written); // cancelled: nothing written
        // Exactly one dialog request, and its title, filter and initial name must match the row.
        QCOMPARE(files.requests.size(), 1);
        QCOMPARE(files.requests[0].title, title);
        QCOMPARE(files.requests[0].filter, filter);
        QCOMPARE(files.requests[0].initialName, name);
        VERIFY_PROMPTS_DONE(prompts);
    }

    // The current file path wins even with its .QZT extension, then the project name, then
    // QZPROJECT with the format's extension.
    void proposedName_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("parameter file") << "/data/PUMP3.QZT"
                                        << "Pumps"
                                        << "/data/PUMP3.QZT";
        QTest::newRow("project") << ""
                                 << "Pumps"
                                 << "Pumps";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "QZPROJECT.JPG";
    }
    void proposedName()
    {
        QFETCH(QString, current);
        QFETCH(QString, project);
        QFETCH(QString, proposed);
        QCOMPARE(ProposedChartPictureName(ChartPictureFormat::Jpg, current, project), proposed);
    }

    // The chosen extension is replaced by the format's upper-case one. The warning appears only
    // when the name carries a different extension, compared without case. A missing extension or a
    // trailing dot is completed silently, and in "pump.v2.txt" only the part after the last dot
    // changes.
    void extensionRules_data()
    {
        QTest::addColumn<ChartPictureFormat>("format");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("warned");
        QTest::newRow("bmp name to metafile") << ChartPictureFormat::Wmf << "trend.bmp"
                                              << "trend.WMF" << true;
        QTest::newRow("lower case, same") << ChartPictureFormat::Wmf << "trend.wmf"
                                          << "trend.WMF" << false;
        QTest::newRow("upper case, same") << ChartPictureFormat::Bmp << "trend.BMP"
                                          << "trend.BMP" << false;
        QTest::newRow("no extension") << ChartPictureFormat::Jpg << "trend"
                                      << "trend.JPG" << false;
        QTest::newRow("trailing dot") << ChartPictureFormat::Png << "trend."
                                      << "trend.PNG" << false;
        QTest::newRow("two dots") << ChartPictureFormat::Svg << "pump.v2.txt"
                                  << "pump.v2.SVG" << true;
        QTest::newRow("parameter file name") << ChartPictureFormat::Png << "PUMP3.QZT"
                                             << "PUMP3.PNG" << true;
    }
    void extensionRules()
    {
        QFETCH(ChartPictureFormat, format);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(bool, warned);
        TestEnvironment env;
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        // Only rows with another extension expect the warning, answered Ok.
        if (warned)
            prompts.expect(kExtensionWarning, Ok, PromptKind::Warning);
        files.answer(env.path(chosen));
        QString name;
        // The writer records the name it is given, so both that name and the returned name must be
        // the corrected path.
        const QString result = ExportChartPicture(format, QString(), [&](const QString &f) {
            name = f;
            return true;
        });
        QCOMPARE(result, env.path(written));
        QCOMPARE(name, env.path(written));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void replaceOnlyOnYes_data()
    {
        QTest::addColumn<PromptButton>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("yes") << Yes << true;
        QTest::newRow("no") << No << false;
    }
    // An existing file is replaced only on Yes. On No the result is empty and the old bytes
    // survive, which shows the writer never ran.
    void replaceOnlyOnYes()
    {
        QFETCH(PromptButton, answer);
        QFETCH(bool, replaced);
        TestEnvironment env;
        const QString name = env.path(QStringLiteral("TREND.PNG"));
        QFile old(name);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old picture");
        old.close();
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        // The replace question is a warning with Yes and No buttons, answered from the row.
        prompts.expect(replaceQuestion(name), answer, PromptKind::Warning, PromptButtons(Yes) | No);
        files.answer(name);
        const QString result = ExportChartPicture(ChartPictureFormat::Png, QString(), [](const QString &f) {
            QFile out(f);
            return out.open(QIODevice::WriteOnly) && out.write("new picture") > 0;
        });
        QCOMPARE(result, replaced ? name : QString());
        QCOMPARE(contents(name), replaced ? QByteArray("new picture") : QByteArray("old picture"));
        VERIFY_PROMPTS_DONE(prompts);
    }

    void failedWriteSaysFileErrorAndKeepsTheOldFile()
    {
        TestEnvironment env;
        const QString name = env.path(QStringLiteral("TREND.WMF"));
        QFile old(name);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old picture");
        old.close();
        // A chart sized as no writer takes fails before touching the file.
        StripChart chart;
        chart.resize(300, 200);
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        // Replacing is accepted first, so the failure comes after consent, yet the old contents
        // must still be there.
        prompts.expect(replaceQuestion(name), Yes, PromptKind::Warning, PromptButtons(Yes) | No);
        prompts.expect(QStringLiteral("FILE ERROR!"), Ok, PromptKind::Warning);
        files.answer(name);
        const QString result = ExportChartPicture(ChartPictureFormat::Wmf, QString(), [&](const QString &f) {
            // The ".gif" suffix gives exportPicture a name it cannot write, so it returns false
            // and the export reports "FILE ERROR!" and returns an empty name.
            return chart.exportPicture(f + QStringLiteral(".gif")); // not a picture format of the chart
        });
        QCOMPARE(result, QString());
        QCOMPARE(contents(name), QByteArray("old picture"));

        // Nor does a folder that is not there leave anything behind.
        prompts.expect(QStringLiteral("FILE ERROR!"), Ok, PromptKind::Warning);
        // The file does not exist, so no replace question comes, only the queued "FILE ERROR!"
        // when the folder is missing.
        files.answer(env.path(QStringLiteral("missing/TREND.PNG")));
        QCOMPARE(ExportChartPicture(ChartPictureFormat::Png, QString(),
                                    [&](const QString &f) { return chart.exportPicture(f); }),
                 QString());
        VERIFY_PROMPTS_DONE(prompts);
    }

    void chartPicturesReadBack_data()
    {
        QTest::addColumn<ChartPictureFormat>("format");
        QTest::newRow("wmf") << ChartPictureFormat::Wmf;
        QTest::newRow("bmp") << ChartPictureFormat::Bmp;
        QTest::newRow("jpg") << ChartPictureFormat::Jpg;
        QTest::newRow("svg") << ChartPictureFormat::Svg;
        QTest::newRow("png") << ChartPictureFormat::Png;
    }
    // A 500 by 250 chart with one red trace three units wide is exported in each format and read
    // back with Qt's own readers.
    void chartPicturesReadBack()
    {
        QFETCH(ChartPictureFormat, format);
        TestEnvironment env;
        StripChart chart;
        chart.resize(500, 250);
        chart.setTitle(QStringLiteral("Trend Recorder"));
        chart.setXAxis(ChartXAxis::Index);
        chart.setXRange(0, 300);
        chart.setYRange(0, 120);
        chart.setTraceColor(0, QColor(255, 0, 0));
        chart.setTraceWidth(0, 3);
        for (int i = 0; i <= 300; ++i)
            chart.appendValue(0, 60 + 40 * std::sin(i / 15.0));
        ScriptedPrompter prompts;
        ScriptedFileChooser files;
        // The answer has no extension, so the export must append ChartPictureExtension(format),
        // which is checked next.
        files.answer(env.path(QStringLiteral("QZPROJECT")));
        const QString name =
            ExportChartPicture(format, QString(), [&](const QString &f) { return chart.exportPicture(f); });
        QCOMPARE(name, env.path(QStringLiteral("QZPROJECT")) + ChartPictureExtension(format));
        const QByteArray bytes = contents(name);
        QVERIFY(!bytes.isEmpty());
        if (format == ChartPictureFormat::Wmf) {
            // The placeable key; the full check by an independent reader is the writer's own test.
            QCOMPARE(bytes.left(4), QByteArray::fromHex("d7cdc69a"));
            return;
        }
        QImage image;
        if (format == ChartPictureFormat::Svg) {
            // SVG has no pixels of its own, so it is rendered onto a white image of the chart's
            // size before red pixels are counted.
            QSvgRenderer svg(name);
            QVERIFY(svg.isValid());
            QCOMPARE(svg.defaultSize(), QSize(500, 250));
            image = QImage(500, 250, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            svg.render(&p);
        } else {
            QImageReader reader(name);
            // The format QImageReader detects for the file must be the one chosen: bmp, jpeg or
            // png.
            QCOMPARE(reader.format(), format == ChartPictureFormat::Bmp   ? QByteArray("bmp")
                                      : format == ChartPictureFormat::Jpg ? QByteArray("jpeg")
                                                                          : QByteArray("png"));
            image = reader.read();
        }
        QCOMPARE(image.size(), QSize(500, 250));
        // More than 300 red pixels show the trace was drawn; on failure the message prints the
        // count.
        QVERIFY2(redPixels(image) > 300, qPrintable(QString::number(redPixels(image))));
        VERIFY_PROMPTS_DONE(prompts);
    }
};

QTEST_MAIN(TestChartExport)
#include "tst_chartexport.moc"
