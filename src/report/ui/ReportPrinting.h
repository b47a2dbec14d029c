#pragma once
// A report on the printer (print dialog), in the print preview window, and
// the export and mail commands with a progress window.

#include "report/ReportExport.h"

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

// Letter, portrait, the whole sheet ours: the report draws its own margins.
void SetUpReportPrinter(QPrinter &printer, const ReportDocument &doc);

// The print dialog, then every page. False when cancelled or failed.
bool PrintReport(const ReportDocument &doc, QWidget *parent);

// The preview window of the report, painted by the same renderer as the
// printout; it prints from its own tool bar. The caller shows it.
QPrintPreviewDialog *CreateReportPreview(const ReportDocument &doc, QPrinter *printer, QWidget *parent);
void PreviewReport(const ReportDocument &doc, QWidget *parent);

// ExportReport and MailReport with a progress window that can stop them.
QString ExportReportWithProgress(const ReportDocument &doc, ReportFormat format, const QString &suggestedName,
                                 QWidget *parent);
int MailReportWithProgress(const ReportDocument &doc, const QString &baseName, const QString &subject,
                           const QString &body, const QString &recipientAddress, QWidget *parent);
