/*
 * Produces a Windows Metafile in memory. WmfWriter appends records to a byte buffer and keeps a
 * slot table of created pen, brush and font objects. It makes a new object only when the requested
 * state differs from the selected one, and finish() puts a placeable header and the file header in
 * front of the records. WmfPaintEngine takes Qt's drawing calls, maps them through the painter
 * transform, clips them against one rectangle and scales pixels to finer integer units before
 * handing them to the writer. WmfPaintDevice owns the engine and chooses size, resolution and
 * units; the bytes are read with data() after the painter ends.
 */
#include "WmfWriter.h"

#include <QBrush>
#include <QFont>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTextItem>
#include <QTransform>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {
// Record functions.
constexpr quint16 kEof = 0x0000;
constexpr quint16 kSetBkMode = 0x0102;
constexpr quint16 kSetMapMode = 0x0103;
constexpr quint16 kSetPolyFillMode = 0x0106;
constexpr quint16 kSetTextAlign = 0x012E;
constexpr quint16 kSelectObject = 0x012D;
constexpr quint16 kDeleteObject = 0x01F0;
constexpr quint16 kSetTextColor = 0x0209;
constexpr quint16 kSetWindowOrg = 0x020B;
constexpr quint16 kSetWindowExt = 0x020C;
constexpr quint16 kCreatePen = 0x02FA;
constexpr quint16 kCreateFont = 0x02FB;
constexpr quint16 kCreateBrush = 0x02FC;
constexpr quint16 kPolygon = 0x0324;
constexpr quint16 kPolyline = 0x0325;
constexpr quint16 kExtTextOut = 0x0A32;

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr quint16 kAnisotropic = 8;
constexpr quint16 kTransparent = 1;
constexpr quint16 kWinding = 2;
constexpr quint16 kBaseline = 24;

// Builds little-endian parameter bytes; each writer returns the same object, so values chain in
// the order the record lays them out.
class Words
{
public:
    Words &u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        m_bytes.append(b, 2);
        return *this;
    }
    // Values outside the signed 16-bit range are clamped to its ends, so 40000 is written as 32767
    // rather than wrapping.
    Words &i16(int v) { return u16(quint16(qint16(std::clamp(v, -32768, 32767)))); }
    Words &u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_bytes.append(b, 4);
        return *this;
    }
    // Packs red into the lowest byte, then green and blue; alpha is dropped.
    Words &colour(const QColor &c) { return u32(quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16); }
    Words &bytes(const QByteArray &b)
    {
        m_bytes += b;
        // Padding to an even length keeps every record a whole number of 16-bit words.
        if (m_bytes.size() % 2)
            m_bytes.append('\0');
        return *this;
    }
    const QByteArray &data() const { return m_bytes; }

private:
    QByteArray m_bytes;
};
} // namespace

WmfWriter::WmfWriter(const QSize &size, int unitsPerInch) : m_size(size), m_unitsPerInch(unitsPerInch)
{
    // These records set the mapping, background, fill and text-alignment modes once, before any
    // drawing record.
    record(kSetMapMode, Words().u16(kAnisotropic).data());
    // Origin and extent are given y first.
    record(kSetWindowOrg, Words().i16(0).i16(0).data());
    record(kSetWindowExt, Words().i16(size.height()).i16(size.width()).data());
    record(kSetBkMode, Words().u16(kTransparent).data());
    record(kSetPolyFillMode, Words().u16(kWinding).data());
    // Baseline alignment makes the point given to text() the text's baseline, which is the point
    // Qt passes to drawTextItem.
    record(kSetTextAlign, Words().u16(kBaseline).data());
}

void WmfWriter::record(quint16 function, const QByteArray &parameters)
{
    // A record's size counts 16-bit words: two for the size itself, one for the function, then the
    // padded parameters; e.g. 5 parameter bytes give 3 + 3 = 6.
    const quint32 words = 3 + quint32(parameters.size() + 1) / 2;
    Words w;
    w.u32(words).u16(function).bytes(parameters);
    m_records += w.data();
    // The largest record seen is reported in the header.
    m_maxRecordWords = std::max(m_maxRecordWords, words);
}

int WmfWriter::createObject(quint16 function, const QByteArray &parameters)
{
    // A new object takes the lowest free slot of the table.
    int slot = int(m_slots.indexOf(false));
    // With no free slot the table grows by one; e.g. slots {used, free, used} give slot 1 and
    // {used, used} give slot 2.
    if (slot < 0) {
        slot = int(m_slots.size());
        m_slots.append(true);
    }
    m_slots[slot] = true;
    // The header needs the largest table size ever used, not the current count of live objects.
    m_maxObjects = std::max(m_maxObjects, int(m_slots.size()));
    record(function, parameters);
    return slot;
}

void WmfWriter::select(Kind kind)
{
    int made = -1;
    switch (kind) {
    case PenObject:
        // The selected pen is reused when it matches the requested one, so repeated drawing with
        // one pen adds no records.
        if (m_selected[kind] >= 0 && m_pen == m_selectedPen)
            return;
        made = createObject(kCreatePen,
                            Words().u16(quint16(m_pen.style)).i16(m_pen.width).i16(0).colour(m_pen.color).data());
        m_selectedPen = m_pen;
        break;
    case BrushObject:
        if (m_selected[kind] >= 0 && m_brush == m_selectedBrush)
            return;
        made = createObject(kCreateBrush, Words().u16(m_brush.solid ? 0 : 1).colour(m_brush.color).u16(0).data());
        m_selectedBrush = m_brush;
        break;
    case FontObject: {
        if (m_selected[kind] >= 0 && m_font == m_selectedFont)
            return;
        // The face name is cut to 31 Latin-1 bytes and terminated, so with its terminator it takes
        // at most 32 bytes.
        QByteArray face = m_font.family.toLatin1().left(31);
        face.append('\0');
        Words w;
        // The height is written negated, and the escapement goes into both angle fields.
        w.i16(-m_font.height).i16(0).i16(m_font.escapement).i16(m_font.escapement).i16(m_font.bold ? 700 : 400);
        // italic, underline, strike-out, ANSI character set, default
        // precisions, antialiased quality, variable pitch with any family.
        QByteArray flags;
        flags.append(char(m_font.italic ? 1 : 0)).append('\0').append('\0').append('\0');
        flags.append('\0').append('\0').append(char(4)).append(char(2));
        made = createObject(kCreateFont, w.bytes(flags + face).data());
        m_selectedFont = m_font;
        break;
    }
    default:
        return;
    }
    // The new object is selected before the old one is deleted, so no object is deleted while
    // still selected; the freed slot goes to the next createObject.
    record(kSelectObject, Words().u16(quint16(made)).data());
    const int old = m_selected[kind];
    if (old >= 0) {
        record(kDeleteObject, Words().u16(quint16(old)).data());
        m_slots[old] = false;
    }
    m_selected[kind] = made;
}

void WmfWriter::setPen(const QColor &color, int width, WmfPenStyle style)
{
    // Colours are converted to RGB so that comparing with the selected pen and packing into bytes
    // behave the same for any colour spec; negative widths become 0.
    m_pen = Pen{color.toRgb(), std::max(0, width), style};
}

void WmfWriter::setBrush(const QColor &color)
{
    m_brush = Brush{color.toRgb(), true};
}

void WmfWriter::setNoBrush()
{
    // A fixed colour makes any two hollow brushes compare equal, so switching between them adds no
    // records.
    m_brush = Brush{QColor(Qt::black), false};
}

void WmfWriter::setFont(const QString &family, int height, bool bold, bool italic, int escapement)
{
    // The height is kept at least 1.
    m_font = Font{family, std::max(1, height), bold, italic, escapement};
}

void WmfWriter::setTextColor(const QColor &color)
{
    m_textColor = color.toRgb();
}

void WmfWriter::points(quint16 function, const QList<QPoint> &pts)
{
    Words w;
    // Point records give the count, then x and y for each point, each clamped to 16 bits.
    w.i16(int(pts.size()));
    for (const QPoint &p : pts)
        w.i16(p.x()).i16(p.y());
    record(function, w.data());
}

void WmfWriter::polyline(const QList<QPoint> &pts)
{
    // Fewer than two points or a null pen draws nothing.
    if (pts.size() < 2 || m_pen.style == WmfPenStyle::Null)
        return;
    // Chunks step by 32766, so each one starts on the last point of the one before and the line
    // has no gap; e.g. 40000 points go out as points 0 to 32766 and 32766 to 39999, and the loop
    // condition stops a trailing chunk of one point.
    select(PenObject);
    // A record holds at most 32767 points; long lines continue in the next.
    for (qsizetype start = 0; start + 1 < pts.size(); start += 32766)
        points(kPolyline, pts.mid(start, 32767));
}

void WmfWriter::polygon(const QList<QPoint> &pts)
{
    // A polygon needs three points and fits in a single record only up to 32767; one with neither
    // fill nor outline is dropped.
    if (pts.size() < 3 || pts.size() > 32767 || (!m_brush.solid && m_pen.style == WmfPenStyle::Null))
        return;
    select(PenObject);
    select(BrushObject);
    points(kPolygon, pts);
}

void WmfWriter::text(const QPoint &baseline, const QString &text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes.append(c.unicode() < 256 ? char(c.unicode()) : '?');
    if (bytes.isEmpty() || bytes.size() > 32767)
        return;
    select(FontObject);
    // Text colour is a mode, not an object, so it is sent again only when it changes.
    if (m_textColor != m_selectedTextColor) {
        record(kSetTextColor, Words().colour(m_textColor).data());
        m_selectedTextColor = m_textColor;
    }
    // Parameters run y, x, byte count, options, then the padded string.
    record(kExtTextOut, Words().i16(baseline.y()).i16(baseline.x()).i16(int(bytes.size())).u16(0).bytes(bytes).data());
}

QByteArray WmfWriter::finish()
{
    // The records are copied, so finish() leaves the writer's own buffer as it was.
    QByteArray body = m_records;
    Words eof;
    eof.u32(3).u16(kEof);
    body += eof.data();
    // The header is 9 words: three u16, a u32, a u16, a u32 and a u16 make 18 bytes.
    const quint32 headerWords = 9;
    Words placeable;
    placeable.u32(kPlaceableKey)
        .u16(0)
        .i16(0)
        .i16(0)
        .i16(m_size.width())
        .i16(m_size.height())
        .u16(quint16(m_unitsPerInch));
    placeable.u32(0);
    quint16 checksum = 0;
    // The checksum XORs the ten 16-bit words written so far: 4 + 2 + 8 + 2 + 4 = 20 bytes.
    for (int i = 0; i < 20; i += 2)
        checksum ^= qFromLittleEndian<quint16>(placeable.data().constData() + i);
    placeable.u16(checksum);
    Words header;
    header.u16(1).u16(quint16(headerWords)).u16(0x0300);
    // The total size in words counts the header and the body; the body always has an even length
    // because each record is padded.
    header.u32(headerWords + quint32(body.size() / 2));
    // At least one object slot and a minimal three-word record are reported, even for an empty
    // picture.
    header.u16(quint16(std::max(m_maxObjects, 1)));
    header.u32(std::max<quint32>(m_maxRecordWords, 3));
    header.u16(0);
    return placeable.data() + header.data() + body;
}

// --- paint engine ---------------------------------------------------------

namespace {
// Qt styles with no match here, such as custom dash patterns, are drawn solid.
WmfPenStyle penStyle(Qt::PenStyle style)
{
    switch (style) {
    case Qt::NoPen:
        return WmfPenStyle::Null;
    case Qt::DashLine:
        return WmfPenStyle::Dash;
    case Qt::DotLine:
        return WmfPenStyle::Dot;
    case Qt::DashDotLine:
        return WmfPenStyle::DashDot;
    case Qt::DashDotDotLine:
        return WmfPenStyle::DashDotDot;
    default:
        return WmfPenStyle::Solid;
    }
}

// Liang-Barsky: the part of a segment inside the rectangle.
bool clipSegment(QPointF &a, QPointF &b, const QRectF &r)
{
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    // Each p, q pair tests one edge: p is the segment's motion toward the outside of that edge and
    // q is the start point's distance inside it. p = 0 means the segment runs parallel to the edge
    // and lies wholly outside it when q < 0.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        // Entering edges raise t0 and leaving edges lower t1; e.g. (-5,0)-(5,0) against x from 0
        // to 10 gives t0 = -5 / -10 = 0.5, so a moves to (0,0).
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    // The start is copied first because a is overwritten before b is computed from it.
    const QPointF start = a;
    a = start + QPointF(dx, dy) * t0;
    b = start + QPointF(dx, dy) * t1;
    return true;
}

// Sutherland-Hodgman against each edge of the rectangle.
QPolygonF clipPolygon(const QPolygonF &polygon, const QRectF &r)
{
    QPolygonF out = polygon;
    // Each pass clips against one edge; an empty result ends the passes early.
    for (int edge = 0; edge < 4 && !out.isEmpty(); ++edge) {
        auto inside = [&](const QPointF &p) {
            switch (edge) {
            case 0:
                return p.x() >= r.left();
            case 1:
                return p.x() <= r.right();
            case 2:
                return p.y() >= r.top();
            default:
                return p.y() <= r.bottom();
            }
        };
        auto cross = [&](const QPointF &a, const QPointF &b) {
            // cross is only called with one point inside the edge and one outside, so the divisor
            // is never zero.
            const double t = edge == 0   ? (r.left() - a.x()) / (b.x() - a.x())
                             : edge == 1 ? (r.right() - a.x()) / (b.x() - a.x())
                             : edge == 2 ? (r.top() - a.y()) / (b.y() - a.y())
                                         : (r.bottom() - a.y()) / (b.y() - a.y());
            return a + (b - a) * t;
        };
        const QPolygonF in = out;
        out.clear();
        for (qsizetype i = 0; i < in.size(); ++i) {
            const QPointF &cur = in.at(i);
            // The previous point wraps around to the last one, so the closing edge is clipped too.
            const QPointF &prev = in.at((i + in.size() - 1) % in.size());
            if (inside(cur)) {
                if (!inside(prev))
                    out << cross(prev, cur);
                out << cur;
            } else if (inside(prev)) {
                out << cross(prev, cur);
            }
        }
    }
    return out;
}
} // namespace

class WmfPaintEngine : public QPaintEngine
{
public:
    WmfPaintEngine(const QSize &size, int dpi, int unitsPerPixel)
        : QPaintEngine(AllFeatures
                       & ~(PorterDuff | PerspectiveTransform | ObjectBoundingModeGradients | ConicalGradientFill)),
          m_size(size), m_dpi(dpi), m_units(unitsPerPixel)
    {}

    bool begin(QPaintDevice *) override
    {
        // Size and resolution are both scaled by the units per pixel, so the physical size is
        // kept; e.g. 800 pixels at 96 dpi with 16 units become 12800 units at 1536 per inch, still
        // 8.33 inches.
        m_writer = std::make_unique<WmfWriter>(m_size * m_units, m_dpi * m_units);
        m_data.clear();
        setActive(true);
        return true;
    }
    bool end() override
    {
        // The finished bytes stay readable through data() after the writer is released.
        m_data = m_writer->finish();
        m_writer.reset();
        setActive(false);
        return true;
    }
    Type type() const override { return Type(User + 17); }
    QByteArray data() const { return m_data; }

    void updateState(const QPaintEngineState &s) override
    {
        const DirtyFlags flags = s.state();
        if (flags & DirtyTransform)
            m_transform = s.transform();
        if (flags & DirtyPen)
            m_pen = s.pen();
        if (flags & DirtyBrush)
            m_brush = s.brush();
        if (flags & DirtyFont)
            m_font = s.font();
        if (flags & DirtyClipEnabled)
            m_clipEnabled = s.isClipEnabled();
        // Only the bounding rectangle of the device-space clip is kept, so any clip shape acts as
        // its bounding box.
        if (flags & DirtyClipPath)
            setClip(m_transform.map(s.clipPath()).boundingRect(), s.clipOperation());
        else if (flags & DirtyClipRegion)
            setClip(m_transform.map(QPainterPath() + toPath(s.clipRegion())).boundingRect(), s.clipOperation());
    }

    void drawPath(const QPainterPath &path) override
    {
        // Fill pieces are drawn without an outline, and the stroke follows the path's own
        // subpaths, so edges made by splitting the fill get no line.
        if (m_brush.style() != Qt::NoBrush)
            for (const QPolygonF &p : path.toFillPolygons(m_transform))
                fill(p, false);
        if (m_pen.style() != Qt::NoPen)
            for (const QPolygonF &p : path.toSubpathPolygons(m_transform))
                stroke(p);
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        const QPolygonF polygon = m_transform.map(QPolygonF(QList<QPointF>(points, points + count)));
        if (mode == PolylineMode) {
            stroke(polygon);
            return;
        }
        // A filled polygon is also outlined with the current pen.
        fill(polygon, true);
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            fill(m_transform.map(QPolygonF(rects[i])), true);
    }
    void drawLines(const QLineF *lines, int count) override
    {
        // Segments that continue one another go out as one polyline.
        QPolygonF run;
        for (int i = 0; i < count; ++i) {
            const QPointF a = m_transform.map(lines[i].p1());
            const QPointF b = m_transform.map(lines[i].p2());
            // E.g. (0,0)-(1,0) then (1,0)-(1,1) become one run of three points; a segment that
            // starts anywhere else flushes the run first.
            if (!run.isEmpty() && run.last() != a) {
                stroke(run);
                run.clear();
            }
            if (run.isEmpty())
                run << a;
            run << b;
        }
        stroke(run);
    }
    void drawEllipse(const QRectF &r) override
    {
        QPainterPath path;
        path.addEllipse(r);
        drawPath(path);
    }
    void drawPoints(const QPointF *points, int count) override
    {
        // Each point becomes a horizontal segment whose length, after the transform, is one device
        // pixel.
        const double half = 0.5 / scale();
        for (int i = 0; i < count; ++i) {
            const QLineF line(points[i] - QPointF(half, 0), points[i] + QPointF(half, 0));
            drawLines(&line, 1);
        }
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QPointF at = m_transform.map(p);
        // Text whose anchor lies outside the clip is skipped whole; text whose anchor is inside is
        // not cut.
        if (m_clipEnabled && m_clip && !m_clip->contains(at))
            return;
        const QFont font = item.font();
        // Point sizes are converted at the device resolution; e.g. 12 pt at 96 dpi is 16 pixels,
        // which is then multiplied by the transform scale and the units per pixel.
        const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * m_dpi / 72.0;
        // The rotation is read from the transform and written negated, in tenths of a degree; e.g.
        // a 90-degree rotation (m11 = 0, m12 = 1) gives -900.
        const double angle = std::atan2(m_transform.m12(), m_transform.m11()) * 180.0 / M_PI;
        m_writer->setFont(font.family(), int(std::lround(pixels * scale() * m_units)), font.bold(), font.italic(),
                          int(std::lround(-angle * 10)));
        m_writer->setTextColor(m_pen.color());
        m_writer->text(units(at), item.text());
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}

private:
    static QPainterPath toPath(const QRegion &region)
    {
        QPainterPath path;
        path.addRegion(region);
        return path;
    }
    void setClip(const QRectF &rect, Qt::ClipOperation op)
    {
        if (op == Qt::NoClip)
            m_clip.reset();
        else if (op == Qt::IntersectClip && m_clip)
            m_clip = m_clip->intersected(rect);
        else
            m_clip = rect;
    }
    // The square root of the determinant's magnitude is the geometric mean of the axis scales; a
    // uniform scale of 2 gives 2.
    double scale() const { return std::sqrt(std::abs(m_transform.determinant())); }
    QPoint units(const QPointF &p) const
    {
        return QPoint(int(std::lround(p.x() * m_units)), int(std::lround(p.y() * m_units)));
    }
    QList<QPoint> units(const QPolygonF &polygon) const
    {
        QList<QPoint> out;
        out.reserve(polygon.size());
        // Points that round to the same unit as the one before are dropped, so a line shorter than
        // one unit ends up with a single point and polyline skips it.
        for (const QPointF &p : polygon) {
            const QPoint u = units(p);
            if (out.isEmpty() || out.last() != u)
                out << u;
        }
        return out;
    }
    const QRectF *clipRect() const { return m_clipEnabled && m_clip ? &*m_clip : nullptr; }
    void usePen()
    {
        // A cosmetic pen keeps its width on any transform; a pen of width 0
        // is one pixel wide.
        double width = m_pen.widthF();
        // Example: width 0.5 under scale 2 is 1 pixel, and with 16 units per pixel the written
        // width is 16.
        if (!m_pen.isCosmetic())
            width *= scale();
        m_writer->setPen(m_pen.color(), std::max(1, int(std::lround(std::max(width, 1.0) * m_units))),
                         penStyle(m_pen.style()));
    }
    void stroke(const QPolygonF &line)
    {
        if (line.size() < 2 || m_pen.style() == Qt::NoPen)
            return;
        usePen();
        const QRectF *clip = clipRect();
        if (!clip) {
            m_writer->polyline(units(line));
            return;
        }
        QPolygonF run;
        // Each segment is clipped on its own. Clipped pieces that still meet are joined, while a
        // piece that misses the clip or starts elsewhere ends the current polyline.
        for (qsizetype i = 0; i + 1 < line.size(); ++i) {
            QPointF a = line.at(i);
            QPointF b = line.at(i + 1);
            if (!clipSegment(a, b, *clip)) {
                m_writer->polyline(units(run));
                run.clear();
                continue;
            }
            if (!run.isEmpty() && run.last() != a) {
                m_writer->polyline(units(run));
                run.clear();
            }
            if (run.isEmpty())
                run << a;
            run << b;
        }
        m_writer->polyline(units(run));
    }
    void fill(const QPolygonF &polygon, bool outline)
    {
        const bool brush = m_brush.style() != Qt::NoBrush;
        const bool pen = outline && m_pen.style() != Qt::NoPen;
        if (!brush && !pen)
            return;
        const QRectF *clip = clipRect();
        // The fill is clipped as a polygon, so the writer only gets the visible part.
        const QPolygonF shown = clip ? clipPolygon(polygon, *clip) : polygon;
        if (brush)
            m_writer->setBrush(m_brush.color());
        else
            m_writer->setNoBrush();
        if (pen)
            usePen();
        else
            m_writer->setNoPen();
        m_writer->polygon(units(shown));
    }

    QSize m_size;
    int m_dpi;
    int m_units;
    std::unique_ptr<WmfWriter> m_writer;
    QByteArray m_data;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    bool m_clipEnabled = false;
    std::optional<QRectF> m_clip;
};

// Example: an 800-pixel-wide picture gets 32000 / 800 = 40, clamped to 16 units per pixel, and a
// 4000-pixel one gets 8. The resolution is held within 1 to 600 dpi and the size is at least 1 by
// 1.
WmfPaintDevice::WmfPaintDevice(const QSize &size, int dotsPerInch)
    : m_size(size.expandedTo(QSize(1, 1))), m_dpi(std::clamp(dotsPerInch, 1, 600)),
      // Fine units, as long as the picture stays inside 16-bit coordinates.
      m_unitsPerPixel(std::clamp(32000 / std::max(m_size.width(), m_size.height()), 1, 16)),
      m_engine(std::make_unique<WmfPaintEngine>(m_size, m_dpi, m_unitsPerPixel))
{}

WmfPaintDevice::~WmfPaintDevice() = default;

QPaintEngine *WmfPaintDevice::paintEngine() const
{
    return m_engine.get();
}

QByteArray WmfPaintDevice::data() const
{
    return m_engine->data();
}

// Physical size follows the chosen resolution; e.g. 960 pixels at 96 dpi report 254 mm.
int WmfPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        return int(std::lround(m_size.width() * 25.4 / m_dpi));
    case PdmHeightMM:
        return int(std::lround(m_size.height() * 25.4 / m_dpi));
    case PdmNumColors:
        return 1 << 24;
    case PdmDepth:
        return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    // A ratio of 1 keeps QPainter from scaling; the scaled form is that ratio times Qt's scale
    // factor.
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    default:
        return 0;
    }
}
