#pragma once
// One frame of a strip chart painted on any device: the widget's screen, a
// picture file, the clipboard image or a printed page all go through it, so
// they show the same drawing. Decimates the traces first, since automatic
// scaling needs the data before the axes, then draws the grid and ticks, the
// traces and cursor clipped to the plot, the frame, the titles and the legend.

#include "StripChart.h"

#include <QFont>
#include <QPolygonF>
#include <array>

class QPainter;

class StripChartPainter
{
public:
    StripChartPainter(const StripChart &chart, QPainter &painter, const QSizeF &size);
    // Paints the frame; the Y range it shows is left in the chart for its
    // pixel mapping.
    void paint();

private:
    void decimate();
    void chooseYRange();
    void paintGrid();
    void paintTraces();
    void paintCursor();
    void paintTitles();
    void paintLegend();
    double yPixel(double y) const;

    const StripChart &m_chart;
    QPainter &m_p;
    QSizeF m_size;
    StripChart::Layout m_layout;
    QRectF m_plot;
    QColor m_ink;
    QFont m_font;
    // Columns are device pixels, so a 2x screen or a printer page gets its
    // full resolution.
    double m_density = 1;
    std::array<QPolygonF, StripChart::MaxTraces> m_lines;
    double m_dataMin = 0;
    double m_dataMax = 0;
    double m_yMin = 0;
    double m_yMax = 0;
    double m_yScale = 1;
};
