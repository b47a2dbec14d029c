#pragma once
// Helpers for the widget tests: pictures of a widget and what is in them.

#include <QImage>
#include <QSet>
#include <QWidget>

// The widget painted into an image at a device pixel ratio, over a fill
// colour that no widget uses.
inline QImage paintedAt(QWidget &w, qreal dpr, const QColor &fill = QColor(0x12, 0x34, 0x56))
{
    QImage image(w.size() * dpr, QImage::Format_ARGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(fill);
    w.render(&image);
    return image;
}

inline int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            colours.insert(line[x]);
    }
    return int(colours.size());
}

// Pixels within a small distance of a colour, so antialiased edges count.
inline int pixelsNear(const QImage &image, const QColor &colour, int tolerance = 24, const QRect &area = {})
{
    const QRect r = area.isNull() ? image.rect() : area.intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance
                && qAbs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    }
    return n;
}
