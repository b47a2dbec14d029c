/*
 * Turns a ReportDocument into painted pages in two passes. layout measures the fonts on the target
 * device, converts their heights to millimetres, and splits the rows of the visible columns into
 * pages; the first page also carries the head band. paintPage then draws one page from that split,
 * converting millimetres to device pixels with the factor layout stored. print drives a paged
 * device page by page, layoutForImages and pageImage do the same for white images of the paper
 * size, and WriteGifImage encodes such an image through giflib.
 */
#include "ReportRenderer.h"

#include <QFontMetricsF>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

#include <gif_lib.h>

namespace {
const QColor kInk(0x20, 0x20, 0x20);
const QColor kLabelInk(0x50, 0x58, 0x60);
const QColor kRule(0x70, 0x78, 0x84);
const QColor kHeaderFill(0xdc, 0xe3, 0xec);
const QColor kShade(0xf1, 0xf4, 0xf8);

// All sizes are in millimetres: the footer band reserved at the page bottom, the gap after each
// head band, the padding inside a frame above and below its lines, and the extra height of a table
// row (twice that in the column header).
constexpr double kFooterMm = 8;
constexpr double kGapMm = 2.5;
constexpr double kPadMm = 1.5;
constexpr double kRowPadMm = 1.2;

enum class FontRole { Title, Body, Bold, Table, TableBold, Footer };

// Each call builds a fresh font, and the style hint lets Qt fall back to a sans-serif family when
// the named one is absent. Sizes are in points, so their pixel height depends on the device
// resolution that layout measures.
QFont reportFont(FontRole role)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    switch (role) {
    case FontRole::Title:
        f.setPointSizeF(15);
        f.setBold(true);
        break;
    case FontRole::Body:
        f.setPointSizeF(9);
        break;
    case FontRole::Bold:
        f.setPointSizeF(9);
        f.setBold(true);
        break;
    case FontRole::Table:
        f.setPointSizeF(7.5);
        break;
    case FontRole::TableBold:
        f.setPointSizeF(7.5);
        f.setBold(true);
        break;
    case FontRole::Footer:
        f.setPointSizeF(7);
        break;
    }
    return f;
}

// Texts are padded with blanks for fixed-width screens; on paper the blanks
// would only make the text look too long for its cell.
QString withoutTrailingBlanks(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// Splits at newlines and drops trailing blank lines: "a\nb\n \n" gives two lines, and an empty
// text gives none.
QStringList textLines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

void drawText(QPainter &p, const QRectF &r, int flags, const QString &text)
{
    // Trailing blanks are cut before eliding, so only real text decides whether the ellipsis
    // appears. The text always stays on one line, elided to the rectangle's width in whole pixels.
    const QString shown = p.fontMetrics().elidedText(withoutTrailingBlanks(text), Qt::ElideRight, int(r.width()));
    p.drawText(r, flags | Qt::TextSingleLine, shown);
}

QImage blankPage(const ReportPageSetup &page, int dpi)
{
    // The image is the paper at dpi: Letter at 150 dpi gives 8.5 × 150 = 1275 by 11 × 150 = 1650
    // pixels. Its dots per metre, 150 / 0.0254 ≈ 5906, are what layout later reads back as a
    // logical DPI of 150.
    const QSize size(int(std::lround(page.paperMm.width() / 25.4 * dpi)),
                     int(std::lround(page.paperMm.height() / 25.4 * dpi)));
    QImage image(size, QImage::Format_RGB32);
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

// giflib's output callback: UserData is the QIODevice handed to EGifOpen, and the result is the
// byte count written, or -1 when the device fails.
int gifWrite(GifFileType *gif, const GifByteType *data, int length)
{
    auto *out = static_cast<QIODevice *>(gif->UserData);
    return int(out->write(reinterpret_cast<const char *>(data), length));
}
} // namespace

// The visible columns are copied once here, so visibility changes made afterwards are not seen.
// The document is held by reference and must outlive the renderer.
ReportRenderer::ReportRenderer(const ReportDocument &doc) : m_doc(doc), m_columns(doc.visibleColumns()) {}

// Converts millimetres to device pixels with the factor layout stored; before layout that factor
// is 1.
QRectF ReportRenderer::mm(double x, double y, double w, double h) const
{
    return QRectF(x * m_m.px, y * m_m.px, w * m_m.px, h * m_m.px);
}

int ReportRenderer::layout(const QPaintDevice *device)
{
    // Every height is measured with the device's own font metrics and stored in millimetres, so
    // the page split matches what this device paints. For the PDF writer at 300 dpi, px = 300 /
    // 25.4 ≈ 11.8.
    m_m.px = device->logicalDpiY() / 25.4;
    auto lineMm = [&](FontRole role) { return QFontMetricsF(reportFont(role), device).height() / m_m.px; };
    m_m.lineMm = lineMm(FontRole::Bold) + 0.6;
    m_m.smallMm = lineMm(FontRole::TableBold);
    m_m.titleMm = lineMm(FontRole::Title);

    const ReportPageSetup &page = m_doc.page;
    // Height left for the head and table on a page: on Letter with 10 mm margins, 279.4 − 20 − 8 =
    // 251.4 mm.
    const double usable = page.paperMm.height() - 2 * page.marginMm - kFooterMm;
    // Without visible columns no rows are placed, and the report is one page.
    const int rows = m_columns.isEmpty() ? 0 : int(m_doc.rows.size());
    const double table = tableHeaderHeightMm();
    const double row = rowHeightMm();

    m_pages.clear();
    Page first;
    first.head = true;
    // The first page takes the rows that fit under the head and the column header; a head taller
    // than the page gives a negative share, which is clamped to zero.
    double left = usable - headHeightMm() - table;
    first.rowCount = std::clamp(int(std::floor(left / row)), 0, rows);
    m_pages << first;
    int next = first.rowCount;
    // Later pages hold only the column header and rows: with a 10 mm header and 4 mm rows,
    // floor(241.4 / 4) = 60 rows. A minimum of one row per page keeps the loop finite even when a
    // row is taller than the page.
    const int perPage = std::max(1, int(std::floor((usable - table) / row)));
    while (next < rows) {
        Page p;
        p.firstRow = next;
        p.rowCount = std::min(perPage, rows - next);
        next += p.rowCount;
        m_pages << p;
    }
    return pageCount();
}

double ReportRenderer::frameHeightMm(const ReportFrame &frame) const
{
    // Counts the longer of the two visible columns, plus a shown caption, plus the text field's
    // lines (at least one, even when the text is empty). A frame with no lines has zero height and
    // is skipped by both headHeightMm and paintHead.
    int lines = int(std::max(m_doc.visibleLines(frame.left).size(), m_doc.visibleLines(frame.right).size()));
    if (!frame.caption.isEmpty() && m_doc.isVisible(frame.captionObject))
        ++lines;
    if (!frame.textField.isEmpty())
        lines += std::max<int>(1, int(textLines(m_doc.field(frame.textField)).size()));
    return lines == 0 ? 0 : lines * m_m.lineMm + 2 * kPadMm;
}

double ReportRenderer::headHeightMm() const
{
    // Must equal exactly what paintHead advances y by: the title plus 1 mm to the rule, a gap,
    // each non-empty frame with its gap, and each visible picture's caption line, height and gap.
    // Any difference shifts where the first page's rows end.
    double h = m_m.titleMm + kGapMm + 1;
    for (const ReportFrame &f : m_doc.frames)
        if (const double fh = frameHeightMm(f); fh > 0)
            h += fh + kGapMm;
    for (const ReportPicture &pic : m_doc.visiblePictures())
        h += m_m.lineMm + pic.heightMm + kGapMm;
    return h;
}

double ReportRenderer::tableHeaderHeightMm() const
{
    // Room for two heading lines plus padding; zero without columns, so layout leaves no header
    // space.
    return m_columns.isEmpty() ? 0 : 2 * m_m.smallMm + 2 * kRowPadMm;
}

double ReportRenderer::rowHeightMm() const
{
    return m_m.smallMm + kRowPadMm;
}

void ReportRenderer::paintHead(QPainter &p, double &y) const
{
    const ReportPageSetup &page = m_doc.page;
    const double x = page.marginMm;
    const double w = page.paperMm.width() - 2 * page.marginMm;
    const double thin = 0.25 * m_m.px;

    p.setPen(kInk);
    p.setFont(reportFont(FontRole::Title));
    // The title takes the left 70% and the print time the right 30% of the same band, both aligned
    // to its bottom.
    drawText(p, mm(x, y, w * 0.7, m_m.titleMm), Qt::AlignLeft | Qt::AlignBottom, m_doc.title());
    p.setFont(reportFont(FontRole::Body));
    p.setPen(kLabelInk);
    drawText(p, mm(x + w * 0.7, y, w * 0.3, m_m.titleMm), Qt::AlignRight | Qt::AlignBottom, m_doc.dateTimeText());
    y += m_m.titleMm + 1;
    p.setPen(QPen(kRule, 2 * thin));
    p.drawLine(mm(x, y, w, 0).topLeft(), mm(x, y, w, 0).topRight());
    y += kGapMm;

    auto column = [&](const QList<ReportLabelField> &lines, double cx, double cw, double cy) {
        // Values start 2 mm after the widest label among the lines that have a field, so they line
        // up in one column. Label-only lines are drawn bold and take no part in that width.
        double labelMm = 0;
        p.setFont(reportFont(FontRole::Body));
        for (const ReportLabelField &l : lines)
            if (!l.field.isEmpty())
                labelMm = std::max(labelMm, p.fontMetrics().horizontalAdvance(l.label) / m_m.px);
        for (const ReportLabelField &l : lines) {
            p.setFont(reportFont(l.field.isEmpty() ? FontRole::Bold : FontRole::Body));
            p.setPen(l.field.isEmpty() ? kInk : kLabelInk);
            drawText(p, mm(cx, cy, cw, m_m.lineMm), Qt::AlignLeft | Qt::AlignVCenter, l.label);
            if (!l.field.isEmpty()) {
                p.setFont(reportFont(FontRole::Bold));
                p.setPen(kInk);
                const double fx = cx + labelMm + 2;
                drawText(p, mm(fx, cy, cw - (fx - cx), m_m.lineMm), Qt::AlignLeft | Qt::AlignVCenter,
                         m_doc.field(l.field));
            }
            cy += m_m.lineMm;
        }
    };

    for (const ReportFrame &f : m_doc.frames) {
        const double h = frameHeightMm(f);
        if (h <= 0)
            continue;
        p.setPen(QPen(kRule, thin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(mm(x, y, w, h));
        double cy = y + kPadMm;
        if (!f.caption.isEmpty() && m_doc.isVisible(f.captionObject)) {
            p.setFont(reportFont(FontRole::Bold));
            p.setPen(kInk);
            drawText(p, mm(x + 2, cy, w - 4, m_m.lineMm), Qt::AlignLeft | Qt::AlignVCenter, f.caption);
            cy += m_m.lineMm;
        }
        const QList<ReportLabelField> left = m_doc.visibleLines(f.left);
        const QList<ReportLabelField> right = m_doc.visibleLines(f.right);
        // With no right-hand lines the left column gets the full inner width; otherwise each gets
        // half less 2 mm, and both start at the same cy.
        const double half = (w - 4) / 2;
        column(left, x + 2, right.isEmpty() ? w - 4 : half - 2, cy);
        column(right, x + 2 + half + 2, half - 2, cy);
        cy += std::max(left.size(), right.size()) * m_m.lineMm;
        if (!f.textField.isEmpty()) {
            p.setFont(reportFont(FontRole::Body));
            p.setPen(kInk);
            for (const QString &line : textLines(m_doc.field(f.textField))) {
                drawText(p, mm(x + 4, cy, w - 6, m_m.lineMm), Qt::AlignLeft | Qt::AlignVCenter, line);
                cy += m_m.lineMm;
            }
        }
        y += h + kGapMm;
    }

    for (const ReportPicture &pic : m_doc.visiblePictures()) {
        p.setFont(reportFont(FontRole::Bold));
        p.setPen(kInk);
        drawText(p, mm(x, y, w, m_m.lineMm), Qt::AlignLeft | Qt::AlignVCenter, pic.caption);
        y += m_m.lineMm;
        const QRectF area = mm(x, y, w, pic.heightMm);
        // The painter state is saved and restored around each picture, so a paint callback is
        // clipped to its area and cannot leave pen, brush or transform changed.
        p.save();
        p.setClipRect(area);
        if (pic.paint) {
            pic.paint(p, area);
        } else {
            // An image is scaled to fit, keeping its aspect ratio, and centred: a 400×200 image in
            // an 1800×800 pixel area becomes 1600×800, with 100 pixels free on each side.
            QSizeF size = QSizeF(pic.image.size()).scaled(area.size(), Qt::KeepAspectRatio);
            const QRectF target(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
            p.drawImage(target, pic.image);
        }
        p.restore();
        y += pic.heightMm + kGapMm;
    }
}

void ReportRenderer::paintTableHeader(QPainter &p, double y) const
{
    const ReportPageSetup &page = m_doc.page;
    const double w = page.paperMm.width() - 2 * page.marginMm;
    double total = 0;
    for (const ReportColumn &c : m_columns)
        total += c.width;
    const double h = tableHeaderHeightMm();
    p.setPen(Qt::NoPen);
    p.setBrush(kHeaderFill);
    p.drawRect(mm(page.marginMm, y, w, h));
    p.setBrush(Qt::NoBrush);
    p.setFont(reportFont(FontRole::TableBold));
    p.setPen(kInk);
    double x = page.marginMm;
    for (const ReportColumn &c : m_columns) {
        // Column widths are shares of the table width: widths 1, 2 and 1 on a 195.9 mm table give
        // about 49, 98 and 49 mm.
        const double cw = w * c.width / total;
        const QStringList lines = c.heading.split(QLatin1Char('\n'));
        // At most two heading lines are drawn; a third would fall outside the header height.
        for (int i = 0; i < lines.size() && i < 2; ++i)
            drawText(p, mm(x + 1, y + kRowPadMm + i * m_m.smallMm, cw - 2, m_m.smallMm),
                     (c.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, lines.at(i).trimmed());
        x += cw;
    }
    p.setPen(QPen(kRule, 0.3 * m_m.px));
    p.drawLine(mm(page.marginMm, y + h, w, 0).topLeft(), mm(page.marginMm, y + h, w, 0).topRight());
}

void ReportRenderer::paintRow(QPainter &p, int row, double y) const
{
    const ReportPageSetup &page = m_doc.page;
    const double w = page.paperMm.width() - 2 * page.marginMm;
    double total = 0;
    for (const ReportColumn &c : m_columns)
        total += c.width;
    const double h = rowHeightMm();
    if (ReportDocument::shaded(row)) {
        p.setPen(Qt::NoPen);
        p.setBrush(kShade);
        p.drawRect(mm(page.marginMm, y, w, h));
        p.setBrush(Qt::NoBrush);
    }
    p.setFont(reportFont(FontRole::Table));
    p.setPen(kInk);
    double x = page.marginMm;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const ReportColumn &c = m_columns.at(i);
        const double cw = w * c.width / total;
        const QString text = m_doc.cell(row, c.field);
        // Like a spreadsheet cell, a text too wide for its column runs on
        // over the empty cells to its right instead of being cut
        // ("*** GROUP ***" in a heading row's narrow value column).
        double room = cw;
        // room grows over each following cell that is blank after trimming and stops at the first
        // cell with text.
        for (qsizetype j = i + 1; j < m_columns.size() && m_doc.cell(row, m_columns.at(j).field).trimmed().isEmpty();
             ++j)
            room += w * m_columns.at(j).width / total;
        // needed includes the 2 mm of cell padding. A 10 mm column whose text needs 25 mm, with
        // two empty 8 mm columns to its right, gets room 26 mm, and the text is drawn 24 mm wide,
        // always left-aligned.
        const double needed = p.fontMetrics().horizontalAdvance(withoutTrailingBlanks(text)) / m_m.px + 2;
        if (needed > cw && room > cw)
            drawText(p, mm(x + 1, y, room - 2, h), Qt::AlignLeft | Qt::AlignVCenter, text);
        else
            drawText(p, mm(x + 1, y, cw - 2, h), (c.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                     text);
        x += cw;
    }
}

void ReportRenderer::paintFooter(QPainter &p, int index) const
{
    const ReportPageSetup &page = m_doc.page;
    const double x = page.marginMm;
    const double w = page.paperMm.width() - 2 * page.marginMm;
    // The footer rule sits 2 mm into the reserved band, and the text fills the remaining 6 mm: the
    // footer field on the left 80%, the page number on the right 20%.
    const double y = page.paperMm.height() - page.marginMm - kFooterMm + 2;
    p.setPen(QPen(kRule, 0.25 * m_m.px));
    p.drawLine(mm(x, y, w, 0).topLeft(), mm(x, y, w, 0).topRight());
    p.setFont(reportFont(FontRole::Footer));
    p.setPen(kLabelInk);
    const double h = kFooterMm - 2;
    drawText(p, mm(x, y, w * 0.8, h), Qt::AlignLeft | Qt::AlignVCenter, m_doc.field(m_doc.footerField));
    drawText(p, mm(x + w * 0.8, y, w * 0.2, h), Qt::AlignRight | Qt::AlignVCenter,
             PageNumberText(index + 1, pageCount()));
}

void ReportRenderer::paintPage(QPainter &p, int index) const
{
    // An index outside the layout paints nothing, so pageImage then returns a blank white page.
    if (index < 0 || index >= pageCount())
        return;
    const Page &page = m_pages.at(index);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    double y = m_doc.page.marginMm;
    if (page.head)
        paintHead(p, y);
    // The column header goes on a page that has rows, on every continuation page, and on the first
    // page of a report with no rows at all. It is left out only on a first page whose head left no
    // room for a row, so the header never stands apart from its rows.
    if (!m_columns.isEmpty() && (page.rowCount > 0 || !page.head || m_doc.rows.isEmpty())) {
        paintTableHeader(p, y);
        y += tableHeaderHeightMm();
        for (int i = 0; i < page.rowCount; ++i)
            paintRow(p, page.firstRow + i, y + i * rowHeightMm());
        // The closing rule lies under the last row, or directly under the header when the page has
        // no rows.
        const double end = y + page.rowCount * rowHeightMm();
        const double w = m_doc.page.paperMm.width() - 2 * m_doc.page.marginMm;
        p.setPen(QPen(kRule, 0.3 * m_m.px));
        p.drawLine(mm(m_doc.page.marginMm, end, w, 0).topLeft(), mm(m_doc.page.marginMm, end, w, 0).topRight());
    }
    paintFooter(p, index);
    p.restore();
}

bool ReportRenderer::print(QPagedPaintDevice *device, const ReportProgress &progress)
{
    // Layout reads the device's own resolution; since the PDF writer's page equals the report's
    // paper, the scale below comes out as 1 there.
    const int pages = layout(device);
    QPainter p;
    if (!p.begin(device))
        return false;
    // Paper other than the report's gets the page scaled down to fit.
    const double paperW = m_doc.page.paperMm.width() * m_m.px;
    const double paperH = m_doc.page.paperMm.height() * m_m.px;
    // Only scales down: a device page smaller than the report's paper shrinks the drawing by the
    // tighter of the two ratios, and a larger one leaves it at full size in the top left corner.
    const double scale = std::min({1.0, device->width() / paperW, device->height() / paperH});
    for (int i = 0; i < pages; ++i) {
        // newPage is needed before every page but the first, since begin already opened one.
        if (i > 0 && !device->newPage()) {
            p.end();
            return false;
        }
        p.save();
        p.scale(scale, scale);
        paintPage(p, i);
        p.restore();
        // Cancelling ends the painter and returns false, so WriteReportFile cancels the PDF
        // instead of committing it.
        if (progress && !progress(i + 1, pages)) {
            p.end();
            return false;
        }
    }
    return p.end();
}

int ReportRenderer::layoutForImages(int dotsPerInch)
{
    // The sample image has the same size and dots per metre as every pageImage at this resolution,
    // so the metrics match; pageImage must be called with the same dotsPerInch.
    const QImage sample = blankPage(m_doc.page, dotsPerInch);
    return layout(&sample);
}

QImage ReportRenderer::pageImage(int index, int dotsPerInch) const
{
    QImage image = blankPage(m_doc.page, dotsPerInch);
    // No scaling is needed here, because the image is exactly the paper size in device pixels.
    QPainter p(&image);
    paintPage(p, index);
    p.end();
    return image;
}

bool WriteReportPdf(const ReportDocument &doc, QIODevice *out, const ReportProgress &progress)
{
    QPdfWriter writer(out);
    // At 300 dpi one millimetre is about 11.8 device units, the factor layout reads from the
    // writer.
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("ZAVO QZ Link Software"));
    writer.setTitle(doc.title());
    // The PDF page equals the report's paper with zero margins, so the report's own marginMm is
    // the only margin and print's scale stays 1.
    writer.setPageLayout(QPageLayout(QPageSize(doc.page.paperMm, QPageSize::Millimeter), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    ReportRenderer renderer(doc);
    return renderer.print(&writer, progress);
}

bool WriteGifImage(const QImage &image, QIODevice *out)
{
    // Converts to an 8-bit palette without dithering. GIF colour tables come in powers of two from
    // 2 to 256, so mapSize is the smallest such size that holds the palette: 37 colours give 64,
    // and the unused entries are filled black.
    const QImage indexed =
        image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither | Qt::AutoColor);
    int mapSize = 2;
    while (mapSize < indexed.colorCount())
        mapSize *= 2;
    // A null conversion result also stops here, before giflib is touched.
    if (mapSize > 256 || indexed.isNull())
        return false;
    ColorMapObject *map = GifMakeMapObject(mapSize, nullptr);
    if (!map)
        return false;
    for (int i = 0; i < mapSize; ++i) {
        const QRgb c = i < indexed.colorCount() ? indexed.color(i) : qRgb(0, 0, 0);
        map->Colors[i] = GifColorType{GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    int error = 0;
    // Output goes through gifWrite into out; error receives giflib's code on failure.
    GifFileType *gif = EGifOpen(out, gifWrite, &error);
    // One 8-bit logical screen carrying the global map, then one full-size, non-interlaced image
    // using it; each line is written only while every earlier step succeeded.
    bool ok = gif && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK
              && EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType *>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
    // The handle is closed even after a failed step, and a close error fails the whole write.
    if (gif && EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    GifFreeMapObject(map);
    return ok;
}
