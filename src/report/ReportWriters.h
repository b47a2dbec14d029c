#pragma once
// The report as a web page, as rich text and as a spreadsheet: the title,
// the filled fields and one table of the rows, each cell the text the
// printed report shows.

#include "report/ReportDocument.h"

class QIODevice;

// UTF-8, every text escaped.
bool WriteReportHtml(const ReportDocument &doc, QIODevice *out);
// Tables of \trowd rows; texts escaped, characters beyond ASCII as \u.
bool WriteReportRtf(const ReportDocument &doc, QIODevice *out);
// An .xlsx workbook written by libxlsxwriter to fileName (created anew).
bool WriteReportXlsx(const ReportDocument &doc, const QString &fileName);

// Label and value pairs of the document's frames as shown, in order, and
// the multi-line fields as one entry each with an empty label.
QList<QPair<QString, QString>> ReportHeadLines(const ReportDocument &doc);
