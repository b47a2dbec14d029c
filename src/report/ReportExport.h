#pragma once
// Writing a report to a file in one of its formats, safely, and the export
// command around it: the file name from a save dialog, a question before an
// existing file is replaced, "FILE ERROR!" on failure. The file is never
// opened afterwards.

#include "report/ReportDocument.h"
#include "report/ReportRenderer.h"

#include <QString>
#include <QStringList>
#include <optional>

enum class ReportFormat { Pdf, Xls, Rtf, Html, Jpg, Gif, Bmp, Tiff, Png };

// The eight formats of the export buttons, in their order.
inline constexpr ReportFormat kExportFormats[] = {ReportFormat::Pdf,  ReportFormat::Xls, ReportFormat::Rtf,
                                                  ReportFormat::Html, ReportFormat::Jpg, ReportFormat::Gif,
                                                  ReportFormat::Bmp,  ReportFormat::Tiff};

// The button's caption ("PDF", "XLS", "RTF", "HTM", ...).
QString ReportFormatCaption(ReportFormat format);
// ".pdf", ".xlsx", ".rtf", ".htm", ".jpg", ".gif", ".bmp", ".tif", ".png".
QString ReportFormatExtension(ReportFormat format);
// Save dialog filter in "Description (*.ext)|*.ext|" pairs.
QString ReportFormatFilter(ReportFormat format);
// "pdf", "xlsx", "html", "tiff", ... as the command line names them.
std::optional<ReportFormat> ReportFormatFromName(const QString &name);
bool ReportFormatIsImage(ReportFormat format);

// The files a page-image export writes: the name given for the first page,
// then name_2, name_3, ... before the extension.
QStringList ReportPageFileNames(const QString &fileName, int pageCount);

// Writes every file through a temporary one in the same folder, so a
// failure leaves the files that were there untouched. False on failure.
bool WriteReportFile(const ReportDocument &doc, ReportFormat format, const QString &fileName,
                     const ReportProgress &progress = {});

// The export command: asks for the name (suggestedName plus the format's
// extension), asks before replacing, writes, and shows "FILE ERROR!" when
// writing fails. Returns the name written; empty when cancelled or failed.
QString ExportReport(const ReportDocument &doc, ReportFormat format, const QString &suggestedName,
                     const ReportProgress &progress = {});

// Exports the report as PDF, without a dialog, into the private mail folder
// and hands it to the mail program as the one attachment. A failed export
// mails nothing (no older file either). Returns the mail result.
int MailReport(const ReportDocument &doc, const QString &baseName, const QString &subject, const QString &body,
               const QString &recipientAddress, const ReportProgress &progress = {});
