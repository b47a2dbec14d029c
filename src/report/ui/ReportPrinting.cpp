/*
 * Drives a ReportRenderer toward the printer, the print preview, and the export and mail commands.
 * SetUpReportPrinter first gives each printer the document's paper size and no margins.
 * ReportProgressWindow turns the renderer's progress reports into a progress dialog whose Cancel
 * stops the work. It must outlive the call it serves, so the functions that use it keep it on the
 * stack for just that call.
 */
#include "ReportPrinting.h"

#include "report/ReportRenderer.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <memory>

namespace {
// A progress window made on the first page done, so that it never stands
// in front of the save dialog, and shown only when the work takes a moment.
class ReportProgressWindow
{
public:
    ReportProgressWindow(const QString &text, QWidget *parent) : m_text(text), m_parent(parent) {}
    // The callback captures this, so it is valid only while the window object lives. The dialog is
    // made on the first report with total as its range. Every call then updates both range and
    // value and processes events so Cancel can be clicked; the callback returns false once
    // cancelled.
    ReportProgress callback()
    {
        return [this](int done, int total) {
            if (!m_dialog) {
                m_dialog = std::make_unique<QProgressDialog>(m_text, QStringLiteral("Cancel"), 0, total, m_parent);
                m_dialog->setWindowTitle(QStringLiteral("Report"));
                m_dialog->setWindowModality(Qt::WindowModal);
                // The dialog only appears when the work is expected to take longer than 300 ms.
                m_dialog->setMinimumDuration(300);
            }
            m_dialog->setMaximum(total);
            m_dialog->setValue(done);
            QCoreApplication::processEvents();
            return !m_dialog->wasCanceled();
        };
    }

private:
    QString m_text;
    QWidget *m_parent;
    std::unique_ptr<QProgressDialog> m_dialog;
};
} // namespace

void SetUpReportPrinter(QPrinter &printer, const ReportDocument &doc)
{
    printer.setDocName(doc.title());
    // Zero margins together with full-page mode put the painter origin at the sheet's corner.
    printer.setPageLayout(QPageLayout(QPageSize(doc.page.paperMm, QPageSize::Millimeter), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setFullPage(true);
}

bool PrintReport(const ReportDocument &doc, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    SetUpReportPrinter(printer, doc);
    QPrintDialog dialog(&printer, parent);
    // A cancelled print dialog returns false before anything is rendered.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ReportProgressWindow progress(QStringLiteral("Printing..."), parent);
    ReportRenderer renderer(doc);
    return renderer.print(&printer, progress.callback());
}

QPrintPreviewDialog *CreateReportPreview(const ReportDocument &doc, QPrinter *printer, QWidget *parent)
{
    SetUpReportPrinter(*printer, doc);
    // The caller owns the returned dialog, and printer must outlive it.
    auto *dialog = new QPrintPreviewDialog(printer, parent);
    dialog->setWindowTitle(doc.title());
    // The preview may repaint after the caller's document is gone.
    auto copy = std::make_shared<ReportDocument>(doc);
    // The dialog is the connection's context, so the connection and the lambda holding the
    // document copy go away with the dialog.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [copy](QPrinter *target) {
        ReportRenderer renderer(*copy);
        renderer.print(target);
    });
    return dialog;
}

void PreviewReport(const ReportDocument &doc, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    // Declared after printer, so the dialog is deleted before the printer it paints on.
    std::unique_ptr<QPrintPreviewDialog> dialog(CreateReportPreview(doc, &printer, parent));
    dialog->resize(900, 1000);
    dialog->exec();
}

QString ExportReportWithProgress(const ReportDocument &doc, ReportFormat format, const QString &suggestedName,
                                 QWidget *parent)
{
    ReportProgressWindow progress(QStringLiteral("Exporting..."), parent);
    return ExportReport(doc, format, suggestedName, progress.callback());
}

int MailReportWithProgress(const ReportDocument &doc, const QString &baseName, const QString &subject,
                           const QString &body, const QString &recipientAddress, QWidget *parent)
{
    ReportProgressWindow progress(QStringLiteral("Preparing the attachment..."), parent);
    return MailReport(doc, baseName, subject, body, recipientAddress, progress.callback());
}
