// The user manual: built from the help pages with every page in it, and
// handed to the desktop's PDF opener by "User manual (PDF)".

#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "app/ui/MainWindow.h"
#include "base/AppState.h"
#include "base/EventLog.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Pages come from the source tree and the manual from the path the build passes as QZ_MANUAL_PDF.
const QString kHelpFolder = QStringLiteral(QZ_SOURCE_DIR "/docs/help");
const QString kManual = QStringLiteral(QZ_MANUAL_PDF);

QString readText(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// simplified() also folds every run of whitespace, line breaks included, into one space; the
// manual text and each title both pass through here, so a title broken over two lines in the PDF
// still matches.
QString simplified(QString text)
{
    // pdftotext breaks lines, writes ligatures ("fi" as one letter) and may
    // join words with soft hyphens.
    return text.normalized(QString::NormalizationForm_KC).remove(QChar(0xAD)).simplified();
}

} // namespace

class TestUserManual : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Q_INIT_RESOURCE(resources);
        // The manual is checked before pdftotext is looked for, so a build without the manual
        // fails rather than skips.
        QVERIFY2(QFile::exists(kManual), qPrintable(QStringLiteral("the build made no manual: ") + kManual));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // A skip in initTestCase skips every test of the class, the menu entry test included.
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed (scripts/install-deps.sh installs poppler-utils)");
        QProcess p;
        // -layout keeps the column layout of each page, and the output name "-" sends the text to
        // standard output.
        p.start(pdftotext, {QStringLiteral("-layout"), kManual, QStringLiteral("-")});
        // Waits up to 30 s; a timeout fails initTestCase.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        m_text = simplified(QString::fromUtf8(p.readAllStandardOutput()));
        QVERIFY(!m_text.isEmpty());
    }

    void everyPageIsAChapter_data()
    {
        QTest::addColumn<QString>("title");
        const QStringList pages = QDir(kHelpFolder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
        QVERIFY(pages.size() > 10);
        // The lazy .*? stops at the first </h1>; since . does not cross line breaks, a heading
        // split over lines gives an empty title, which fails its row.
        static const QRegularExpression h1(QStringLiteral("<h1[^>]*>(.*?)</h1>"));
        for (const QString &page : pages) {
            const QString title = h1.match(readText(kHelpFolder + QLatin1Char('/') + page)).captured(1);
            QTest::newRow(qPrintable(page)) << title;
        }
    }
    void everyPageIsAChapter()
    {
        QFETCH(QString, title);
        QVERIFY(!title.isEmpty());
        // Listed in the contents and heading its chapter: at least twice.
        QVERIFY2(m_text.count(simplified(title)) >= 2, qPrintable(title));
    }

    void contentsNameTheirPages()
    {
        // Each contents row ends in a page number past the title and contents pages.
        static const QRegularExpression row(QStringLiteral("\\b1\\. QZ Link help \\.*\\s*(\\d+)"));
        const auto m = row.match(m_text);
        // On failure the first 600 characters of the text are printed to show what the contents
        // page looks like.
        QVERIFY2(m.hasMatch(), qPrintable(m_text.left(600)));
        QCOMPARE(m.captured(1).toInt(), 3);
    }

    void menuEntryOpensTheManual_data()
    {
        QTest::addColumn<bool>("opener");
        QTest::addColumn<bool>("manualThere");
        QTest::addColumn<QString>("message");
        QTest::newRow("opened") << true << true << QString();
        QTest::newRow("manual missing") << true << false << QStringLiteral("PDF File not found!");
        QTest::newRow("no opener") << false << true
                                   << QStringLiteral("This option requires a PDF viewer to be installed on your PC.");
    }
    void menuEntryOpensTheManual()
    {
        QFETCH(bool, opener);
        QFETCH(bool, manualThere);
        QFETCH(QString, message);
        TestEnvironment env(TestEnvironment::BuiltTables);
        // The window is expected to look for QZM.PDF at this path; the missing-manual row checks
        // that the reported line names it.
        const QString manual = env.path(QStringLiteral("QZM.PDF"));
        if (manualThere)
            QVERIFY(QFile::copy(kManual, manual));

        // A stand-in opener on PATH records what the desktop would be handed.
        QTemporaryDir bin;
        const QString log = env.path(QStringLiteral("opened.log"));
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script prints each argument on its own line to a .part file and then renames it, so
        // the log appears only when complete and the polling below never reads half of it.
        script.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n").arg(log).toUtf8());
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        // With an opener, the script's folder goes first on PATH; without one, PATH holds only the
        // environment folder, where this test writes no xdg-open.
        qputenv("PATH", opener ? QFile::encodeName(bin.path()) + ':' + path : QFile::encodeName(env.folder()));

        MainWindow form;
        ScriptedPrompter prompts;
        if (!message.isEmpty())
            prompts.expect(message, Ok,
                           message.startsWith(QStringLiteral("PDF")) ? PromptKind::Error : PromptKind::Information);
        QAction *entry = form.command(QStringLiteral("Manual"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("User manual (PDF)"));
        entry->trigger();
        // PATH is put back as soon as the entry has run; an opener already started keeps the
        // environment it was launched with.
        qputenv("PATH", path);
        VERIFY_PROMPTS_DONE(prompts);

        if (message.isEmpty()) {
            // The opener runs as its own process, so the log is polled for up to 10 s.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(log), 10000);
            QCOMPARE(readText(log), manual + QLatin1Char('\n'));
            QVERIFY(eventLog().lines().last().endsWith(QStringLiteral(" > PDF File opened: ") + manual));
        } else {
            if (!manualThere) // says where it looked
                QCOMPARE(prompts.details().value(message).line, manual);
            QVERIFY(!eventLog().lines().join(QLatin1Char('\n')).contains(QStringLiteral("PDF File opened")));
        }
    }

private:
    QString m_text;
};

QTEST_MAIN(TestUserManual)
#include "tst_usermanual.moc"
