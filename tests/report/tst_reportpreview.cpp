// The print preview shows the pages the renderer prints, and the PDF the
// mail command attaches is made fresh in the private folder.

#include "ReportTestSupport.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"

#include "mail/Mail.h"
#include "report/ReportRenderer.h"
#include "report/ui/ReportPrinting.h"

#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

// Tests that the print preview shows as many pages as ReportRenderer lays out on the same printer,
// and that mailing a report attaches a freshly made PDF from the private mail folder. The mail
// tests put a temporary folder with an executable xdg-email script first on PATH and point
// XDG_RUNTIME_DIR at a temporary folder, so the mail folder from PrivateMailFolder is made there.
// Both variables are restored right after the mail call, before any check. The script writes its
// arguments or a marker into files under m_env's folder.
class TestReportPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void previewShowsThePrintedPages_data();
    void previewShowsThePrintedPages();
    void mailAttachesAFreshPdf();
    void failedExportMailsNothing();

private:
    TestEnvironment m_env;
};

void TestReportPreview::previewShowsThePrintedPages_data()
{
    QTest::addColumn<int>("rows");
    // Five rows give one page and 150 give several.
    QTest::newRow("one page") << 5;
    QTest::newRow("several pages") << 150;
}

void TestReportPreview::previewShowsThePrintedPages()
{
    QFETCH(int, rows);
    const ReportDocument doc = sampleReport(rows);
    QPrinter printer(QPrinter::HighResolution);
    // The dialog has no parent, so unique_ptr owns and deletes it.
    std::unique_ptr<QPrintPreviewDialog> dialog(CreateReportPreview(doc, &printer, nullptr));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto *preview = dialog->findChild<QPrintPreviewWidget *>();
    QVERIFY(preview);
    // The preview is refreshed after the window is exposed so its page count is current.
    preview->updatePreview();

    // A renderer laid out on the same printer gives the page count the preview must show.
    ReportRenderer renderer(doc);
    const int pages = renderer.layout(&printer);
    QVERIFY(pages >= 1);
    QCOMPARE(preview->pageCount(), pages);
    // Printing uses Letter paper with full-page coordinates.
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    QVERIFY(printer.fullPage());
    dialog->close();
}

void TestReportPreview::mailAttachesAFreshPdf()
{
    QTemporaryDir bin;
    QTemporaryDir runtime;
    // The runtime folder is made owner-only, as the mail folder needs.
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString log = m_env.path(QStringLiteral("args.log"));
    QFile script(bin.filePath(QStringLiteral("xdg-email")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The stand-in copies the attachment, as a mail program reads it.
    script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n"
                                "while [ $# -gt 0 ]; do [ \"$1\" = --attach ] && cp \"$2\" '%2'; shift; done\n")
                     .arg(log, m_env.path(QStringLiteral("sent.pdf")))
                     .toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    // The temporary folder goes first on PATH, so this xdg-email is found before any other.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    ScriptedPrompter prompts;
    const int result =
        MailReportWithProgress(sampleReport(4), QStringLiteral("QZPROJECT Parameters"), QStringLiteral("Pump 3"),
                               QStringLiteral("Settings attached."), QStringLiteral("tech@plant.example"), nullptr);
    qputenv("PATH", path);
    qputenv("XDG_RUNTIME_DIR", previousRuntime);
    QCOMPARE(result, 0);
    VERIFY_PROMPTS_DONE(prompts);

    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The attachment is the argument right after "--attach".
    const QString attachment = PrivateMailFolder().isEmpty() ? QString() : args.value(args.indexOf(u"--attach") + 1);
    // The attachment lies in a "qzlink-mail-" folder under the runtime folder and is named after
    // the report title.
    QVERIFY(attachment.startsWith(runtime.path() + QStringLiteral("/qzlink-mail-")));
    QVERIFY(attachment.endsWith(QStringLiteral("/QZPROJECT Parameters.pdf")));
    // The recipient is the last argument, and the subject appears among the others.
    QCOMPARE(args.last(), QStringLiteral("tech@plant.example"));
    QVERIFY(args.contains(QStringLiteral("Pump 3")));
    const QStringList pages = pdfPageTexts(m_env.path(QStringLiteral("sent.pdf")));
    // The copied four-row PDF has one page holding the last row.
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().contains(QStringLiteral("F004 Row title 004")));
}

void TestReportPreview::failedExportMailsNothing()
{
    QTemporaryDir bin;
    QTemporaryDir runtime;
    const QString log = m_env.path(QStringLiteral("never.log"));
    QFile script(bin.filePath(QStringLiteral("xdg-email")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho called > '%1'\n").arg(log).toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A runtime folder others may enter cannot hold the attachment.
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // The private folder is made under the owner-only runtime folder.
    const QString folder = PrivateMailFolder();
    QVERIFY(!folder.isEmpty());
    // An older attachment is there, and the folder is opened to others.
    QFile older(folder + QStringLiteral("/QZPROJECT Parameters.pdf"));
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write("%PDF older");
    older.close();
    // Read and enter rights for others make the folder unfit, so mailing must fail with "FILE
    // ERROR!".
    QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ExeOther | QFileDevice::ReadOther);

    ScriptedPrompter prompts;
    prompts.expect(QStringLiteral("FILE ERROR!"), Ok, PromptKind::Warning);
    const int result =
        MailReport(sampleReport(4), QStringLiteral("QZPROJECT Parameters"), QString(), QString(), QString());
    qputenv("PATH", path);
    qputenv("XDG_RUNTIME_DIR", previousRuntime);
    QCOMPARE(result, MailResult::Failure);
    VERIFY_PROMPTS_DONE(prompts);
    // The script never ran, since its marker file is absent.
    QVERIFY(!QFile::exists(log));
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
