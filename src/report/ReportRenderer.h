#pragma once
// Lays a report document out in pages and paints them. The first pass
// measures every band and splits the rows into pages, so that every footer
// knows the total page count; painting is the second pass. The same layout
// goes to the printer, the preview, PDF files and page images.

#include "report/ReportDocument.h"

#include <QList>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QIODevice;

// Called after each page with the pages done and the total; false stops.
using ReportProgress = std::function<bool(int done, int total)>;

class ReportRenderer
{
public:
    explicit ReportRenderer(const ReportDocument &doc);

    // Lays the pages out for a device's resolution; returns the page count.
    int layout(const QPaintDevice *device);
    int pageCount() const { return int(m_pages.size()); }
    // Paints page `index` (0-based) with the paper's top left corner at the
    // painter's origin.
    void paintPage(QPainter &painter, int index) const;

    // Every page onto a printer or PDF writer, one sheet each.
    bool print(QPagedPaintDevice *device, const ReportProgress &progress = {});

    // Lays the pages out for pictures at this resolution.
    int layoutForImages(int dotsPerInch);
    // The page as a picture at the resolution laid out for, white paper.
    QImage pageImage(int index, int dotsPerInch) const;

private:
    struct Page
    {
        bool head = false; // the title band, frames and pictures
        int firstRow = 0;
        int rowCount = 0;
    };
    struct Metrics
    {
        double px = 1;      // device pixels per millimetre
        double lineMm = 4;  // height of a text line
        double smallMm = 3; // of a table line
        double titleMm = 7;
    };
    double headHeightMm() const;
    double frameHeightMm(const ReportFrame &frame) const;
    double tableHeaderHeightMm() const;
    double rowHeightMm() const;
    void paintHead(QPainter &p, double &y) const;
    void paintTableHeader(QPainter &p, double y) const;
    void paintRow(QPainter &p, int row, double y) const;
    void paintFooter(QPainter &p, int index) const;
    QRectF mm(double x, double y, double w, double h) const;

    const ReportDocument &m_doc;
    QList<ReportColumn> m_columns;
    QList<Page> m_pages;
    Metrics m_m;
};

// The PDF of a document, written to an open device.
bool WriteReportPdf(const ReportDocument &doc, QIODevice *out, const ReportProgress &progress = {});
// GIF through giflib: Qt reads GIF but cannot write it. 256 colours.
bool WriteGifImage(const QImage &image, QIODevice *out);

// Resolution of page images: sharp text at a size that mails well.
inline constexpr int kReportImageDpi = 150;
