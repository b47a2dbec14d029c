#pragma once
// A strip chart of up to six traces: live plotting that scrolls with new data,
// a read-out cursor, zoom and pan by mouse and wheel, picture export and
// printing. Each trace keeps its samples in a bounded ring; drawing reduces
// them to a few points per pixel column, and appending only marks the chart
// for a repaint at the screen's next frame.

#include "TraceBuffer.h"

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>

class QIODevice;

// Plot: draws and follows new samples. Cursor: a press or drag places the
// read-out cursor. Zoom: a dragged box zooms in, the wheel zooms about the
// mouse. Pan: a drag moves the view.
enum class ChartMode { Plot, Cursor, Zoom, Pan };
// Time: x is milliseconds since the epoch (QDateTime::toMSecsSinceEpoch),
// labelled as clock times. Index: x is a sample number.
enum class ChartXAxis { Time, Index };
enum class GridStyle { Solid, Dash, Dot, DashDot, DashDotDot, None };

struct ChartSample
{
    qsizetype index = -1; // in the trace's ring, 0 = oldest held
    double x = 0;
    double y = 0;
};

class StripChart : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MaxTraces = 6;
    explicit StripChart(QWidget *parent = nullptr);

    // Traces. Calls with a trace number outside 0..5 do nothing.
    void setTraceColor(int trace, const QColor &color);
    QColor traceColor(int trace) const;
    void setTraceWidth(int trace, qreal width);
    qreal traceWidth(int trace) const;
    void setTraceVisible(int trace, bool visible);
    bool isTraceVisible(int trace) const;
    void setTraceName(int trace, const QString &name);
    QString traceName(int trace) const;
    // A dimmed trace is drawn greyed: its data may no longer hold. A disabled
    // chart draws every trace so.
    void setTraceDimmed(int trace, bool dimmed);
    bool isTraceDimmed(int trace) const;
    // Samples each trace holds before the oldest go; at least 100,000 by default.
    void setCapacity(qsizetype samples);
    const TraceBuffer &samples(int trace) const;

    // Data. In Plot mode a sample beyond the right edge scrolls the view so
    // it stays in sight; the other modes hold the view still.
    void append(int trace, double x, double y);
    // Index axis: the sample gets the next number of its trace.
    void appendValue(int trace, double y);
    void clear();

    // Axes. The ranges set here are also what home() returns to.
    void setXAxis(ChartXAxis kind);
    ChartXAxis xAxis() const { return m_xAxis; }
    void setXRange(double minimum, double maximum);
    // Keeps the left edge and sets the width of the view.
    void setXSpan(double span);
    double xMinimum() const { return m_view.xMin; }
    double xMaximum() const { return m_view.xMax; }
    void setYRange(double minimum, double maximum);
    double yMinimum() const { return m_view.yMin; }
    double yMaximum() const { return m_view.yMax; }
    // While on, the shown Y range follows the data in view; either end can
    // stay at the range set above.
    void setYAutoScale(bool on, bool adjustMaximum = true, bool adjustMinimum = true);
    bool isYAutoScale() const { return m_autoY; }
    void setXTickCount(int count);
    void setYTickCount(int count);
    void setXDecimals(int decimals);
    void setYDecimals(int decimals);
    // QDateTime format of the time labels, "hh:mm:ss" unless set.
    void setTimeFormat(const QString &format);

    // Look.
    void setTitle(const QString &title);
    QString title() const { return m_title; }
    void setXTitle(const QString &title);
    QString xTitle() const { return m_xTitle; }
    void setYTitle(const QString &title);
    QString yTitle() const { return m_yTitle; }
    void setGridStyle(GridStyle style);
    GridStyle gridStyle() const { return m_grid; }
    void setGridColor(const QColor &color);
    void setPlotBackground(const QColor &color);
    void setLegendVisible(bool visible);
    bool isLegendVisible() const { return m_legend; }
    void setLegendWidth(int width);

    // Modes and the cursor.
    void setMode(ChartMode mode);
    ChartMode mode() const { return m_mode; }
    void setCursorColor(const QColor &color);
    // Places the cursor and reports it through cursorMoved.
    void setCursorX(double x);
    double cursorX() const { return m_cursorX; }
    // The sample of a trace nearest to x, or none when the trace is empty.
    std::optional<ChartSample> sampleAt(int trace, double x) const;
    // The same for the data x under a pixel column of the widget.
    std::optional<ChartSample> sampleAtPixel(int trace, double pixelX) const;
    // Back to the ranges last set through setXRange, setXSpan and setYRange.
    void home();
    // Zooms the X axis about a data x: a factor below 1 zooms in.
    void zoomX(double factor, double aboutX);

    // Geometry of the plot area in widget coordinates and the mapping to it.
    QRectF plotRect() const;
    double xToPixel(double x) const;
    double pixelToX(double pixelX) const;
    double yToPixel(double y) const;

    // Output. The picture is the widget's size unless a size is given.
    QImage toImage(const QSize &size = {}, qreal devicePixelRatio = 1) const;
    // PNG, JPG (quality 100), BMP, SVG or WMF (a placeable metafile) by the
    // name's suffix, any case; false for another suffix or when the file
    // cannot be written, and then a file of that name is left as it was.
    bool exportPicture(const QString &fileName, const QSize &size = {}) const;
    void copyToClipboard() const;
    // Paints the chart into `target` of a printer, PDF or any other device at
    // that device's resolution: sizes as on screen, lines as fine as the
    // device allows.
    void renderTo(QPainter &painter, const QRectF &target) const;

    // Repaint bookkeeping, for the tests and the benchmark.
    bool isRepaintPending() const { return m_frameTimer.isActive(); }
    int framesPainted() const { return m_framesPainted; }

    QSize sizeHint() const override { return {640, 320}; }
    QSize minimumSizeHint() const override { return {160, 90}; }

Q_SIGNALS:
    // A press on the plot, before the mode acts on it; windows switch modes with it.
    void pressed(Qt::MouseButton button);
    void cursorMoved(double x);
    // The user zoomed, panned or went home.
    void viewChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct Trace
    {
        TraceBuffer data;
        QColor color;
        qreal width = 2;
        bool visible = true;
        QString name;
        double nextIndex = 0;
        bool dimmed = false;
    };
    struct View
    {
        double xMin = 0, xMax = 1, yMin = 0, yMax = 100;
    };
    struct Layout
    {
        QRectF plot, title, legend, xTitle, yTitle;
        double fontPx = 11;
    };
    friend class StripChartPainter;
    Layout layoutFor(const QSizeF &size) const;
    bool writePicture(QIODevice *out, const QString &suffix, const QSize &logical) const;
    void scheduleRepaint();
    QColor traceInk(int trace) const;
    void setView(double xMin, double xMax);
    QString xLabel(double x) const;
    bool validTrace(int trace) const { return trace >= 0 && trace < MaxTraces; }

    std::array<Trace, MaxTraces> m_traces;
    View m_view;
    View m_home;
    ChartXAxis m_xAxis = ChartXAxis::Time;
    ChartMode m_mode = ChartMode::Plot;
    bool m_autoY = false;
    bool m_autoMax = true;
    bool m_autoMin = true;
    int m_xTicks = 6;
    int m_yTicks = 7;
    int m_xDecimals = 0;
    int m_yDecimals = 2;
    QString m_timeFormat;
    QString m_title, m_xTitle, m_yTitle;
    GridStyle m_grid = GridStyle::Solid;
    QColor m_gridColor{0xcb, 0xd5, 0xe1};
    QColor m_plotBackground{Qt::white};
    QColor m_cursorColor{Qt::black};
    bool m_legend = false;
    int m_legendWidth = 150;
    double m_cursorX = 0;
    bool m_cursorShown = false;

    // Mouse gestures.
    enum class Drag { None, Cursor, ZoomBox, Pan } m_drag = Drag::None;
    QPointF m_dragStart;
    QPointF m_dragNow;
    View m_dragView;

    // The Y range of the last frame, which differs from m_view under automatic scaling.
    mutable double m_shownYMin = 0;
    mutable double m_shownYMax = 100;

    QTimer m_frameTimer;
    int m_framesPainted = 0;
};
