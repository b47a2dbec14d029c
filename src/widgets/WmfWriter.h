#pragma once
// Placeable Windows metafiles (WMF). Qt neither reads nor writes them, yet
// older office and drawing programs take a chart best as one. WmfWriter
// writes the records; WmfPaintDevice lets anything painted with QPainter
// become a metafile, so a chart paints its picture the same way it paints
// the screen. Covered: pens (solid and dashed), solid brushes, polylines,
// polygons and text in one font at a time, with rectangular clipping done
// on the geometry itself so that every reader shows the same. Pictures
// (pixmaps, images) are left out. Only QtGui is used.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPaintDevice>
#include <QPoint>
#include <QSize>
#include <QString>
#include <memory>

enum class WmfPenStyle : quint16 { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Null = 5 };

// Records in file units: the picture is `size` units, `unitsPerInch` of them
// to the inch. Objects (pens, brushes, fonts) are made when a drawing first
// needs them and deleted when replaced, so the file's object table stays small.
class WmfWriter
{
public:
    WmfWriter(const QSize &size, int unitsPerInch);

    void setPen(const QColor &color, int width, WmfPenStyle style = WmfPenStyle::Solid);
    void setNoPen() { setPen(Qt::black, 0, WmfPenStyle::Null); }
    void setBrush(const QColor &color); // solid
    void setNoBrush();
    // height: of the characters in units; escapement: tenths of a degree,
    // counter-clockwise.
    void setFont(const QString &family, int height, bool bold, bool italic, int escapement = 0);
    void setTextColor(const QColor &color);

    void polyline(const QList<QPoint> &points);
    void polygon(const QList<QPoint> &points);
    // Left end of the baseline; characters outside Latin-1 become "?".
    void text(const QPoint &baseline, const QString &text);

    // The whole file: placeable header, metafile header, records, end record.
    QByteArray finish();

    // Largest number of objects alive at once, as the header states it.
    int objectCount() const { return m_maxObjects; }

private:
    struct Pen
    {
        QColor color;
        int width = 0;
        WmfPenStyle style = WmfPenStyle::Solid;
        bool operator==(const Pen &o) const = default;
    };
    struct Brush
    {
        QColor color;
        bool solid = false;
        bool operator==(const Brush &o) const = default;
    };
    struct Font
    {
        QString family;
        int height = 12;
        bool bold = false;
        bool italic = false;
        int escapement = 0;
        bool operator==(const Font &o) const = default;
    };
    enum Kind { PenObject, BrushObject, FontObject, KindCount };

    void record(quint16 function, const QByteArray &parameters);
    int createObject(quint16 function, const QByteArray &parameters);
    void select(Kind kind);
    void points(quint16 function, const QList<QPoint> &pts);

    QSize m_size;
    int m_unitsPerInch;
    QByteArray m_records;
    quint32 m_maxRecordWords = 0;
    QList<bool> m_slots; // object table: true = in use
    int m_maxObjects = 0;
    Pen m_pen, m_selectedPen;
    Brush m_brush, m_selectedBrush;
    Font m_font, m_selectedFont;
    int m_selected[KindCount] = {-1, -1, -1};
    QColor m_textColor{Qt::black};
    QColor m_selectedTextColor; // invalid: none set yet
};

class WmfPaintEngine;

// A paint device `size` pixels large at `dotsPerInch`; the file keeps finer
// units than pixels so that thin lines and small text keep their places.
class WmfPaintDevice : public QPaintDevice
{
public:
    explicit WmfPaintDevice(const QSize &size, int dotsPerInch = 96);
    ~WmfPaintDevice() override;

    QPaintEngine *paintEngine() const override;
    // The complete file once painting has ended; empty before.
    QByteArray data() const;
    // File units per pixel.
    int unitsPerPixel() const { return m_unitsPerPixel; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    int m_dpi;
    int m_unitsPerPixel;
    std::unique_ptr<WmfPaintEngine> m_engine;
};
