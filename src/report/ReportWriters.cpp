/*
 * Turns a ReportDocument into three export formats that read it the same way. ReportHeadLines
 * flattens the frames into label and value pairs. Each writer then emits, in order, the title, the
 * date-time text, those pairs, one table of the visible columns over every row, and the footer
 * field. The HTML and RTF writers build the whole text in memory and hand it to writeAll; the XLSX
 * writer goes cell by cell through libxlsxwriter. HTML and RTF drop trailing spaces from every
 * text through their escape helpers, while the spreadsheet trims only the table cells.
 */
#include "ReportWriters.h"

#include <QFile>
#include <QIODevice>

#include <xlsxwriter.h>

namespace {
// Removes only trailing space characters; tabs, line breaks and leading spaces stay. "ab  "
// becomes "ab", and an all-space text becomes empty.
QString trailingTrimmed(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QString html(const QString &text)
{
    // Trims, escapes the HTML special characters, then turns each line break into <br>; escaping
    // comes first so the inserted tag is not escaped itself.
    return trailingTrimmed(text).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

QString rtf(const QString &text)
{
    QString out;
    for (const QChar c : trailingTrimmed(text)) {
        const ushort u = c.unicode();
        // Backslash and braces are RTF syntax and get a backslash; a line break becomes \line;
        // every other control character, tab included, is dropped; ASCII passes through unchanged.
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            out += QLatin1Char('\\') + c;
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\line ");
        else if (u < 0x20)
            continue;
        else if (u < 0x80)
            out += c;
        else // RTF takes a signed 16-bit code and a fallback character
            out += QStringLiteral("\\u%1?").arg(qint16(u));
    }
    return out;
}

// True only when one write call takes every byte; a short write counts as a failure, as does -1
// from the device.
bool writeAll(QIODevice *out, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return out->write(bytes) == bytes.size();
}
} // namespace

// For each frame, in order: the caption alone when it is shown and the frame has no text field;
// then the visible label lines of the left side and then the right, each paired with its field's
// value or an empty value when it names no field; and last, for a frame with a text field, the
// caption paired with that field's text trimmed at both ends.
QList<QPair<QString, QString>> ReportHeadLines(const ReportDocument &doc)
{
    QList<QPair<QString, QString>> lines;
    for (const ReportFrame &f : doc.frames) {
        if (!f.caption.isEmpty() && doc.isVisible(f.captionObject) && f.textField.isEmpty())
            lines.append({f.caption, QString()});
        for (const auto *side : {&f.left, &f.right})
            for (const ReportLabelField &l : doc.visibleLines(*side))
                lines.append({l.label, l.field.isEmpty() ? QString() : doc.field(l.field)});
        if (!f.textField.isEmpty())
            lines.append({f.caption, doc.field(f.textField).trimmed()});
    }
    return lines;
}

// The table and its heading row appear only when some column is visible; the footer paragraph is
// written in every case, even when its field is empty.
bool WriteReportHtml(const ReportDocument &doc, QIODevice *out)
{
    QString s;
    s += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n")
             .arg(html(doc.title()));
    s += QStringLiteral("<style>\nbody { font-family: sans-serif; font-size: 10pt; }\n"
                        "table { border-collapse: collapse; }\n"
                        "th { background: #dce3ec; text-align: left; vertical-align: bottom; }\n"
                        "th, td { padding: 2px 8px; white-space: pre-wrap; }\n"
                        "tr.shaded td { background: #f1f4f8; }\n"
                        "td.number { text-align: right; }\n</style>\n</head>\n<body>\n");
    s += QStringLiteral("<h1>%1</h1>\n<p>%2</p>\n").arg(html(doc.title()), html(doc.dateTimeText()));
    for (const auto &[label, value] : ReportHeadLines(doc))
        s += QStringLiteral("<p><b>%1</b> %2</p>\n").arg(html(label), html(value));
    const QList<ReportColumn> columns = doc.visibleColumns();
    if (!columns.isEmpty()) {
        s += QStringLiteral("<table>\n<thead>\n<tr>");
        for (const ReportColumn &c : columns)
            s += QStringLiteral("<th>%1</th>").arg(html(c.heading));
        s += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
        for (int r = 0; r < doc.rows.size(); ++r) {
            // Row shading comes from ReportDocument::shaded, so the bands match the other formats;
            // right-aligned columns get the number class.
            s += ReportDocument::shaded(r) ? QStringLiteral("<tr class=\"shaded\">") : QStringLiteral("<tr>");
            for (const ReportColumn &c : columns)
                s += (c.alignRight ? QStringLiteral("<td class=\"number\">%1</td>") : QStringLiteral("<td>%1</td>"))
                         .arg(html(doc.cell(r, c.field)));
            s += QStringLiteral("</tr>\n");
        }
        s += QStringLiteral("</tbody>\n</table>\n");
    }
    s += QStringLiteral("<p>%1</p>\n</body>\n</html>\n").arg(html(doc.field(doc.footerField)));
    return writeAll(out, s);
}

bool WriteReportRtf(const ReportDocument &doc, QIODevice *out)
{
    QString s = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                               "{\\fonttbl{\\f0\\fswiss Arial;}}\n"
                               "{\\colortbl;\\red220\\green227\\blue236;\\red241\\green244\\blue248;}\n"
                               "\\paperw12240\\paperh15840\\margl567\\margr567\\margt567\\margb567\n");
    s += QStringLiteral("{\\pard\\b\\fs32 %1\\par}\n{\\pard\\fs18 %2\\par}\n")
             .arg(rtf(doc.title()), rtf(doc.dateTimeText()));
    for (const auto &[label, value] : ReportHeadLines(doc))
        s += QStringLiteral("{\\pard\\fs18{\\b %1} %2\\par}\n").arg(rtf(label), rtf(value));
    const QList<ReportColumn> columns = doc.visibleColumns();
    if (!columns.isEmpty()) {
        double total = 0;
        for (const ReportColumn &c : columns)
            total += c.width;
        // Table width is the paper width minus both margins declared in the header, 12240 - 2 *
        // 567 = 11106; these numbers must change together.
        const int tableTwips = 12240 - 2 * 567;
        // Builds the \trowd definition that must precede each row's cells. Cell edges are running
        // totals of each column's share of tableTwips: widths 1 and 3 give edges 2777 (11106 / 4 =
        // 2776.5, rounded) and 11106. shade 1 marks a heading row repeated on each page and
        // colours it, 2 colours a shaded row, and 0 leaves the row plain.
        auto rowDefinition = [&](int shade) {
            QString d = QStringLiteral("\\trowd\\trgaph60\\trleft0");
            if (shade == 1)
                d += QStringLiteral("\\trhdr");
            double edge = 0;
            for (const ReportColumn &c : columns) {
                edge += tableTwips * c.width / total;
                // A cell's background pattern has to come before its \cellx, so it is written
                // first.
                if (shade)
                    d += QStringLiteral("\\clcbpat%1").arg(shade);
                d += QStringLiteral("\\cellx%1").arg(qRound(edge));
            }
            return d + QLatin1Char('\n');
        };
        s += rowDefinition(1);
        for (const ReportColumn &c : columns)
            s += QStringLiteral("\\pard\\intbl\\fs16{\\b %1}\\cell\n").arg(rtf(c.heading));
        s += QStringLiteral("\\row\n");
        for (int r = 0; r < doc.rows.size(); ++r) {
            s += rowDefinition(ReportDocument::shaded(r) ? 2 : 0);
            for (const ReportColumn &c : columns)
                s += QStringLiteral("\\pard\\intbl\\fs16%1 %2\\cell\n")
                         .arg(c.alignRight ? QStringLiteral("\\qr") : QString(), rtf(doc.cell(r, c.field)));
            s += QStringLiteral("\\row\n");
        }
        // Resets the paragraph state so the footer is not read as part of the last table row.
        s += QStringLiteral("\\pard\n");
    }
    s += QStringLiteral("{\\pard\\fs14 %1\\par}\n}\n").arg(rtf(doc.field(doc.footerField)));
    // Everything beyond ASCII went out as \u, so the bytes are plain ASCII.
    return writeAll(out, s);
}

// Returns false when the workbook cannot be created, when any write fails, or when closing fails.
// workbook_close runs whenever the workbook exists, so the file is finished and its memory freed
// even after a failed write. With two head lines and three rows, the title sits in row 0, the
// headings on row 5 (0-based), the rows on 6 to 8 and the footer on 10.
bool WriteReportXlsx(const ReportDocument &doc, const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook *book = workbook_new(path.constData());
    if (!book)
        return false;
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Report");
    // The formats belong to the workbook and are released by workbook_close.
    lxw_format *title = workbook_add_format(book);
    format_set_bold(title);
    format_set_font_size(title, 14);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *heading = workbook_add_format(book);
    format_set_bold(heading);
    format_set_text_wrap(heading);
    format_set_bg_color(heading, 0xDCE3EC);
    format_set_align(heading, LXW_ALIGN_VERTICAL_BOTTOM);
    lxw_format *shaded = workbook_add_format(book);
    format_set_bg_color(shaded, 0xF1F4F8);
    lxw_format *wrapped = workbook_add_format(book);
    format_set_text_wrap(wrapped);

    // ok starts false when the sheet could not be added; put then skips every write through the
    // short-circuit, so the first failure stops all later output.
    bool ok = sheet != nullptr;
    auto put = [&](lxw_row_t row, lxw_col_t col, const QString &text, lxw_format *format) {
        // Texts stay texts: "5.0" keeps its decimal as the report shows it.
        const QByteArray utf8 = text.toUtf8();
        ok = ok && worksheet_write_string(sheet, row, col, utf8.constData(), format) == LXW_NO_ERROR;
    };
    lxw_row_t row = 0;
    put(row, 0, doc.title(), title);
    put(row++, 3, doc.dateTimeText(), nullptr);
    ++row;
    for (const auto &[label, value] : ReportHeadLines(doc)) {
        put(row, 0, label, bold);
        // A value with line breaks gets the wrap format so all its lines show; other values stay
        // unformatted.
        put(row++, 1, value, value.contains(QLatin1Char('\n')) ? wrapped : nullptr);
    }
    ++row;
    const QList<ReportColumn> columns = doc.visibleColumns();
    for (int c = 0; c < columns.size(); ++c) {
        put(row, lxw_col_t(c), columns.at(c).heading, heading);
        if (ok)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 12 * columns.at(c).width, nullptr);
    }
    if (!columns.isEmpty())
        ++row;
    // With no visible columns the rows are skipped entirely, and the footer follows the head lines
    // after two blank rows.
    for (int r = 0; r < doc.rows.size() && !columns.isEmpty(); ++r, ++row)
        for (int c = 0; c < columns.size(); ++c)
            put(row, lxw_col_t(c), trailingTrimmed(doc.cell(r, columns.at(c).field)),
                ReportDocument::shaded(r) ? shaded : nullptr);
    // row + 1 leaves one blank row between the last table row and the footer.
    put(row + 1, 0, doc.field(doc.footerField), nullptr);
    const lxw_error closed = workbook_close(book);
    return ok && closed == LXW_NO_ERROR;
}
