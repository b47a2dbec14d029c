// The strip chart: the trace ring, the per-column decimation, following new
// samples, the cursor read-out, zoom, pan and home, coalesced repaints, and
// the pictures it exports and prints.

#include "WidgetTestSupport.h"
#include "widgets/ChartDecimation.h"
#include "widgets/StripChart.h"
#include "widgets/TraceBuffer.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

// Qt Test fixture for the strip chart and the pieces beneath it. Each private slot is one test,
// and a slot ending in _data supplies the table rows that its partner reads through QFETCH. The
// first tests drive TraceBuffer and decimateTrace directly, with no widget. The later ones build a
// fresh StripChart, feed it samples, and check the view, the signals, the repaint count or the
// rendered pixels. No state is shared between slots, so their order does not matter, and pixel
// checks rely on pixelsNear and distinctColours from the support header.
class TstStripChart : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ringKeepsNewest_data();
    void ringKeepsNewest();
    void ringShrinkKeepsNewest();
    void ringHoldsBackwardTimeAtLast();
    void decimationKeepsColumnExtremes_data();
    void decimationKeepsColumnExtremes();
    void decimationDrawsEverySampleWhenSparse();
    void decimationCarriesLineToEdges();
    void plotModeFollowsNewest();
    void cursorReadsSampleUnderPixel_data();
    void cursorReadsSampleUnderPixel();
    void cursorByMouse();
    void zoomPanAndHome();
    void automaticYFollowsData();
    void repaintsCoalesced();
    void exportWritesPicture_data();
    void exportWritesPicture();
    void printsAtPageResolution();
    void rendersAtPixelRatio_data();
    void rendersAtPixelRatio();
};

void TstStripChart::ringKeepsNewest_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("appended");
    QTest::newRow("not full") << 100 << 40;
    QTest::newRow("exactly full") << 100 << 100;
    QTest::newRow("turned once") << 100 << 101;
    QTest::newRow("turned many times") << 100 << 1037;
    // Overfilling the default capacity by one sample exercises the wrap at the real size, not only
    // at 100.
    QTest::newRow("default capacity, overfilled") << int(TraceBuffer::DefaultCapacity) << 250001;
}

void TstStripChart::ringKeepsNewest()
{
    QFETCH(int, capacity);
    QFETCH(int, appended);
    TraceBuffer ring(capacity);
    for (int i = 0; i < appended; ++i)
        ring.append(i, -i);
    // For capacity 100 with 1037 appended, held is 100 and oldest is 937, so x(0), x(50) and x(99)
    // must be 937, 987 and 1036.
    const int held = qMin(capacity, appended);
    QCOMPARE(ring.size(), held);
    const int oldest = appended - held;
    for (qsizetype i : {qsizetype(0), qsizetype(held / 2), qsizetype(held - 1)}) {
        QCOMPARE(ring.x(i), double(oldest + i));
        QCOMPARE(ring.y(i), -double(oldest + i));
    }
    // The searches see the ring in time order across its seam.
    QCOMPARE(ring.lowerBound(oldest + 0.5), qsizetype(1));
    QCOMPARE(ring.lowerBound(appended - 1), qsizetype(held - 1));
    // Every stored x is below the count appended, so the upper bound is one past the end; -1 is
    // below everything, so its lower bound is 0.
    QCOMPARE(ring.upperBound(appended), qsizetype(held));
    QCOMPARE(ring.lowerBound(-1), qsizetype(0));
    double sum = 0;
    ring.forEach(0, ring.size(), [&](double x, double) { sum += x; });
    // forEach visits every held x once: an arithmetic series, e.g. (937 + 1036) * 100 / 2 = 98650
    // for the many-turns row.
    QCOMPARE(sum, (double(oldest) + appended - 1) * held / 2);
}

void TstStripChart::ringShrinkKeepsNewest()
{
    TraceBuffer ring(10);
    for (int i = 0; i < 25; ++i)
        ring.append(i, i);
    // The ring holds 15..24 before shrinking to 4, which keeps 21..24 in time order; the next
    // append then pushes out 21.
    ring.setCapacity(4);
    QCOMPARE(ring.size(), 4);
    QCOMPARE(ring.x(0), 21.0);
    QCOMPARE(ring.x(3), 24.0);
    ring.append(25, 25);
    QCOMPARE(ring.x(0), 22.0);
    QCOMPARE(ring.x(3), 25.0);
}

void TstStripChart::ringHoldsBackwardTimeAtLast()
{
    TraceBuffer ring;
    ring.append(10, 1);
    // A time earlier than the last is stored at the last x, 10, but keeps its own y; the NaN time
    // is not stored at all, so the size is 2.
    ring.append(5, 2); // a clock set back
    ring.append(qQNaN(), 3);
    QCOMPARE(ring.size(), 2);
    QCOMPARE(ring.x(1), 10.0);
    QCOMPARE(ring.y(1), 2.0);
}

namespace {
// The true lowest and highest sample of each pixel column, by brute force.
struct Extremes
{
    // Start at +inf and -inf, so the first sample in a column always replaces both bounds.
    double lo = qInf(), hi = -qInf();
};
QMap<int, Extremes> columnExtremes(const TraceBuffer &t, const PlotColumns &plot)
{
    QMap<int, Extremes> cols;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // Samples outside [xMin, xMax] belong to no column and must not appear in the drawing.
        if (t.x(i) < plot.xMin || t.x(i) > plot.xMax)
            continue;
        Extremes &e = cols[plot.columnOf(t.x(i))];
        e.lo = qMin(e.lo, t.y(i));
        e.hi = qMax(e.hi, t.y(i));
    }
    return cols;
}
} // namespace

void TstStripChart::decimationKeepsColumnExtremes_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("columns");
    // Spike k has the height 1000 + k when k is even and -1000 - k when k is odd. Every spike
    // therefore has a distinct value and can be found again in the drawn line.
    QTest::addColumn<QList<int>>("spikes"); // sample indices of one-sample spikes, alternately up and down
    QTest::newRow("flat, spikes inside columns") << "flat" << 100000 << 1000 << QList<int>{5050, 17321, 99001};
    QTest::newRow("flat, spikes at first and last sample") << "flat" << 100000 << 1000 << QList<int>{0, 99999};
    // At about 100 samples per column, indices 99/100 and 4999/5000 sit next to column boundaries.
    // Each spike must land in its own column.
    QTest::newRow("flat, spikes at column seams") << "flat" << 100000 << 1000 << QList<int>{99, 100, 4999, 5000};
    QTest::newRow("sine, spikes") << "sine" << 100000 << 800 << QList<int>{1, 33333, 66666};
    QTest::newRow("noise, spikes") << "noise" << 60000 << 997 << QList<int>{12345, 12346, 45678};
    QTest::newRow("ramp, uneven columns") << "ramp" << 7919 << 613 << QList<int>{2, 7917};
    // 2500 samples over 1000 columns gives 2 or 3 per column, and the square wave flips every 7
    // samples.
    QTest::newRow("square wave, few per column") << "square" << 2500 << 1000 << QList<int>{1250};
}

void TstStripChart::decimationKeepsColumnExtremes()
{
    QFETCH(QString, shape);
    QFETCH(int, samples);
    QFETCH(int, columns);
    QFETCH(QList<int>, spikes);
    TraceBuffer trace(samples);
    QRandomGenerator rng(11);
    for (int i = 0; i < samples; ++i) {
        double y = 0;
        if (shape == QLatin1String("sine"))
            y = 50 * std::sin(i / 700.0);
        else if (shape == QLatin1String("noise"))
            y = rng.bounded(20.0) - 10;
        else if (shape == QLatin1String("ramp"))
            y = i * 0.01;
        else if (shape == QLatin1String("square"))
            y = (i / 7) % 2 ? 5 : -5;
        const qsizetype k = spikes.indexOf(i);
        if (k >= 0)
            y = k % 2 ? -1000 - k : 1000 + k;
        // Sample i lies at x = i * 0.5, and xMax is set to the last sample's x, so the first and
        // last samples fall on the plot edges.
        trace.append(i * 0.5, y);
    }
    PlotColumns plot;
    plot.xMin = 0;
    plot.xMax = (samples - 1) * 0.5;
    plot.left = 40;
    // With width equal to columns, each column is one pixel wide, so a column centre is at left +
    // c + 0.5.
    plot.width = columns;
    plot.columns = columns;
    QPolygonF line;
    decimateTrace(trace, plot, line);

    QMap<int, QList<double>> drawn; // the points drawn at each column's centre
    for (const QPointF &p : std::as_const(line)) {
        // This inverts that mapping. A point at left + c + 0.5 gives back exactly c, so any
        // fractional value means a point lies off a column centre.
        const double c = (p.x() - plot.left) * plot.columns / plot.width - 0.5;
        QCOMPARE(c, std::round(c)); // dense: every point sits on a column centre
        drawn[int(std::round(c))].append(p.y());
    }
    const QMap<int, Extremes> truth = columnExtremes(trace, plot);
    QCOMPARE(drawn.keys(), truth.keys());
    for (auto it = truth.cbegin(); it != truth.cend(); ++it) {
        const QList<double> &ys = drawn[it.key()];
        // Keeping the exact minimum and maximum may use at most four points per column, whatever
        // the column's sample count.
        QVERIFY2(ys.size() <= 4, qPrintable(QStringLiteral("column %1 has %2 points").arg(it.key()).arg(ys.size())));
        QCOMPARE(*std::min_element(ys.begin(), ys.end()), it->lo);
        QCOMPARE(*std::max_element(ys.begin(), ys.end()), it->hi);
    }
    // Every spike is in the drawing.
    for (int k = 0; k < spikes.size(); ++k) {
        const double y = k % 2 ? -1000 - k : 1000 + k;
        // A spike is found by its distinct height in the column that the brute-force mapping gives
        // its x.
        QVERIFY(drawn[plot.columnOf(spikes[k] * 0.5)].contains(y));
    }
}

void TstStripChart::decimationDrawsEverySampleWhenSparse()
{
    TraceBuffer trace;
    for (int i = 0; i < 50; ++i)
        trace.append(i, i % 3);
    // 50 samples spread over 490 pixels starting at 10 place one sample every 10 pixels. That is
    // sparse, so each sample is drawn unchanged, and y stays in data units.
    PlotColumns plot{0, 49, 10, 490, 490};
    QPolygonF line;
    decimateTrace(trace, plot, line);
    QCOMPARE(line.size(), 50);
    for (int i = 0; i < 50; ++i)
        QCOMPARE(line[i], QPointF(10 + i * 10, i % 3));
}

void TstStripChart::decimationCarriesLineToEdges()
{
    TraceBuffer trace;
    trace.append(0, 0);
    trace.append(10, 100);
    trace.append(20, 0);
    // The view 5..15 cuts into the segments 0..10 and 10..20, so the line is interpolated at each
    // edge: y 50 at pixel 0, the peak 100 at pixel 50, and y 50 at pixel 100.
    PlotColumns plot{5, 15, 0, 100, 100};
    QPolygonF line;
    decimateTrace(trace, plot, line);
    QCOMPARE(line, QPolygonF({QPointF(0, 50), QPointF(50, 100), QPointF(100, 50)}));

    // A view between two samples still shows the line crossing it.
    line.clear();
    // Between the samples at 0 and 10 the line rises 10 per unit, so it has y 20 at x 2 and y 40
    // at x 4. No real sample is drawn.
    decimateTrace(trace, PlotColumns{2, 4, 0, 100, 100}, line);
    QCOMPARE(line, QPolygonF({QPointF(0, 20), QPointF(100, 40)}));

    // Nothing when every sample lies on one side of the view.
    line.clear();
    decimateTrace(trace, PlotColumns{30, 40, 0, 100, 100}, line);
    QVERIFY(line.isEmpty());
}

void TstStripChart::plotModeFollowsNewest()
{
    StripChart chart;
    chart.setXAxis(ChartXAxis::Index);
    chart.setXRange(0, 100);
    // On the index axis each appendValue takes the next index, so the 101 values span 0..100 and
    // fit the set range without scrolling.
    for (int i = 0; i <= 100; ++i)
        chart.appendValue(0, i);
    QCOMPARE(chart.xMinimum(), 0.0);
    chart.appendValue(0, 1);
    chart.append(1, 150, 2);
    // The explicit sample at x 150 on trace 1 moves the view so it ends at the newest x and keeps
    // its width of 100.
    QCOMPARE(chart.xMinimum(), 50.0);
    QCOMPARE(chart.xMaximum(), 150.0);
    // Trace 0's 102nd value got index 101, so indices count per trace and do not depend on other
    // traces' x.
    QCOMPARE(chart.samples(0).lastX(), 101.0);
    // Other modes hold the view while samples keep coming.
    chart.setMode(ChartMode::Cursor);
    chart.append(1, 300, 3);
    QCOMPARE(chart.xMaximum(), 150.0);
    // home() returns to the range last set, not to the view that followed the data.
    chart.home();
    QCOMPARE(chart.xMinimum(), 0.0);
    QCOMPARE(chart.xMaximum(), 100.0);
}

void TstStripChart::cursorReadsSampleUnderPixel_data()
{
    QTest::addColumn<double>("x");     // data x under the pixel asked for
    QTest::addColumn<double>("found"); // x of the sample read out
    // Samples lie every 10 units from 1000, so 1034 is nearer 1030 and 1036 is nearer 1040. Points
    // outside the data clamp to the first or last sample.
    QTest::newRow("on a sample") << 1030.0 << 1030.0;
    QTest::newRow("nearer the earlier") << 1034.0 << 1030.0;
    QTest::newRow("nearer the later") << 1036.0 << 1040.0;
    QTest::newRow("before the first") << 900.0 << 1000.0;
    QTest::newRow("after the last") << 3000.0 << 1990.0;
}

void TstStripChart::cursorReadsSampleUnderPixel()
{
    QFETCH(double, x);
    QFETCH(double, found);
    StripChart chart;
    chart.resize(800, 300);
    chart.setXRange(1000, 2000);
    for (int i = 0; i < 100; ++i)
        chart.append(2, 1000 + i * 10, i * i);
    // The data x goes through a pixel and back, so the sample x is compared with a tolerance
    // rather than exactly.
    const auto s = chart.sampleAtPixel(2, chart.xToPixel(x));
    QVERIFY(s.has_value());
    QVERIFY(qAbs(s->x - found) < 1e-9);
    // y was i * i with i = (x - 1000) / 10, e.g. 16 for the sample at 1040.
    QCOMPARE(s->y, std::pow((found - 1000) / 10, 2));
    QCOMPARE(chart.samples(2).x(s->index), s->x);
    QVERIFY(!chart.sampleAtPixel(3, chart.xToPixel(x)).has_value()); // an empty trace has nothing to read
}

void TstStripChart::cursorByMouse()
{
    StripChart chart;
    chart.resize(800, 300);
    chart.setXAxis(ChartXAxis::Index);
    chart.setXRange(0, 100);
    // Trace 0 falls from 100 to 0, so the sample at index 40 has y 60.
    for (int i = 0; i <= 100; ++i)
        chart.appendValue(0, 100 - i);
    QSignalSpy moved(&chart, &StripChart::cursorMoved);
    QSignalSpy pressed(&chart, &StripChart::pressed);
    const int y = int(chart.plotRect().center().y());
    // In plot mode a press only tells the window, which picks the mode.
    QTest::mousePress(&chart, Qt::LeftButton, {}, QPoint(int(chart.xToPixel(40)), y));
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(moved.count(), 0);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, QPoint(int(chart.xToPixel(40)), y));
    chart.setMode(ChartMode::Cursor);
    // The pixel is rounded here, so the cursor x read back can differ from 40 by a fraction of a
    // pixel, which the 0.2 tolerance covers.
    const QPoint at(int(std::round(chart.xToPixel(40))), y);
    QTest::mousePress(&chart, Qt::LeftButton, {}, at);
    QCOMPARE(moved.count(), 1);
    const double cursor = moved.last().first().toDouble();
    QCOMPARE(cursor, chart.cursorX());
    QVERIFY(qAbs(cursor - 40) < 0.2);
    const auto s = chart.sampleAt(0, cursor);
    QVERIFY(s.has_value());
    QCOMPARE(s->x, 40.0);
    QCOMPARE(s->y, 60.0);
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, at);
}

void TstStripChart::zoomPanAndHome()
{
    StripChart chart;
    chart.resize(800, 300);
    chart.setXAxis(ChartXAxis::Index);
    chart.setXRange(0, 100);
    chart.setYRange(-120, 120);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QSignalSpy viewChanged(&chart, &StripChart::viewChanged);

    // Zooming by 0.5 about 50 halves the span of 100 around that point: 25..75.
    chart.zoomX(0.5, 50);
    QCOMPARE(chart.xMinimum(), 25.0);
    QCOMPARE(chart.xMaximum(), 75.0);
    chart.home();
    QCOMPARE(chart.xMinimum(), 0.0);

    // A dragged box zooms into what it covers.
    chart.setMode(ChartMode::Zoom);
    const QRectF plot = chart.plotRect();
    // The box runs from x 20 to 60 and from a quarter to three quarters of the plot height. In the
    // Y range -120..120 that is 60 down to -60.
    const QPoint from(int(chart.xToPixel(20)), int(plot.top() + plot.height() * 0.25));
    const QPoint to(int(chart.xToPixel(60)), int(plot.top() + plot.height() * 0.75));
    QTest::mousePress(&chart, Qt::RightButton, {}, from);
    QTest::mouseMove(&chart, to);
    QTest::mouseRelease(&chart, Qt::RightButton, {}, to);
    QVERIFY(qAbs(chart.xMinimum() - 20) < 0.2);
    QVERIFY(qAbs(chart.xMaximum() - 60) < 0.2);
    // The Y bounds come from whole-pixel mouse positions, hence the looser tolerance than for x.
    QVERIFY(qAbs(chart.yMaximum() - 60) < 1.5);
    QVERIFY(qAbs(chart.yMinimum() + 60) < 1.5);

    // The wheel zooms about the mouse; a left drag in pan mode moves the view.
    chart.home();
    const QPointF mid(chart.xToPixel(50), plot.center().y());
    // One wheel notch (angle delta 120) zooms about x 50, narrowing 0..100 to 10..90: the span
    // shrinks to 80 and 50 stays put.
    QWheelEvent wheel(mid, chart.mapToGlobal(mid), {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &wheel);
    QVERIFY(qAbs(chart.xMinimum() - 10) < 1e-9);
    QVERIFY(qAbs(chart.xMaximum() - 90) < 1e-9);
    chart.setMode(ChartMode::Pan);
    const double span = chart.xMaximum() - chart.xMinimum();
    const double perPixel = span / chart.plotRect().width();
    const QPoint start = mid.toPoint();
    QTest::mousePress(&chart, Qt::LeftButton, {}, start);
    // Dragging right by 100 pixels pulls earlier data into view. The view shifts left by 100
    // pixels' worth of data, and its span does not change.
    QTest::mouseMove(&chart, start + QPoint(100, 0));
    QTest::mouseRelease(&chart, Qt::LeftButton, {}, start + QPoint(100, 0));
    QVERIFY(qAbs(chart.xMinimum() - (10 - 100 * perPixel)) < 1e-6);
    QVERIFY(qAbs(chart.xMaximum() - chart.xMinimum() - span) < 1e-6);
    // zoomX, home, the box, home, the wheel and the pan each change the view, so at least four
    // emissions are expected.
    QVERIFY(viewChanged.count() >= 4);

    // Double-click goes home, the Y range too.
    QTest::mouseDClick(&chart, Qt::LeftButton, {}, start);
    QCOMPARE(chart.xMinimum(), 0.0);
    QCOMPARE(chart.xMaximum(), 100.0);
    QCOMPARE(chart.yMinimum(), -120.0);
    QCOMPARE(chart.yMaximum(), 120.0);
}

void TstStripChart::automaticYFollowsData()
{
    StripChart chart;
    chart.resize(600, 300);
    chart.setXAxis(ChartXAxis::Index);
    chart.setXRange(0, 100);
    chart.setYRange(0, 120);
    for (int i = 0; i <= 100; ++i)
        chart.appendValue(0, 1000 + 10 * i);
    chart.setYAutoScale(true);
    // The image is rendered once before plotRect and yToPixel are read, so that both reflect the
    // autoscaled range.
    chart.toImage();
    const QRectF plot = chart.plotRect();
    for (double y : {1000.0, 2000.0}) {
        QVERIFY(chart.yToPixel(y) >= plot.top());
        QVERIFY(chart.yToPixel(y) <= plot.bottom());
    }
    // The data 1000..2000 lies far above the set range 0..120. After autoscaling, its top must sit
    // within the top tenth of the plot.
    QVERIFY(chart.yToPixel(2000) - plot.top() < plot.height() * 0.1); // fills the plot, not a sliver
    QCOMPARE(chart.yMaximum(), 120.0);                                // the set range stays for home()
    // Only the minimum follows the data: the set maximum stays on top.
    chart.clear();
    for (int i = 0; i <= 100; ++i)
        chart.appendValue(0, i - 50);
    // With this setting only the minimum follows the data (-50..50). The set maximum of 120 must
    // stay exactly at the plot top.
    chart.setYAutoScale(true, false, true);
    chart.toImage();
    QCOMPARE(chart.yToPixel(120), chart.plotRect().top());
    QVERIFY(chart.yToPixel(-50) <= chart.plotRect().bottom());
    QVERIFY(chart.yToPixel(-50) > chart.plotRect().bottom() - chart.plotRect().height() * 0.1);
}

void TstStripChart::repaintsCoalesced()
{
    StripChart chart;
    chart.resize(400, 200);
    chart.setXAxis(ChartXAxis::Index);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // Wait until any paint from showing the window has finished, so the frame count starts from a
    // quiet widget.
    QTRY_VERIFY(!chart.isRepaintPending());
    QCoreApplication::processEvents();
    const int before = chart.framesPainted();
    // 5000 appends spread over every trace, all before the event loop runs again.
    for (int i = 0; i < 5000; ++i)
        chart.appendValue(i % StripChart::MaxTraces, i % 100);
    // Appending never paints by itself; it asks for one frame.
    QCOMPARE(chart.framesPainted(), before);
    QVERIFY(chart.isRepaintPending());
    // All those appends produce exactly one frame. The later wait shows that no second frame
    // follows.
    QTRY_COMPARE(chart.framesPainted(), before + 1);
    QVERIFY(!chart.isRepaintPending());
    QTest::qWait(100);
    QCOMPARE(chart.framesPainted(), before + 1);
}

void TstStripChart::exportWritesPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("png") << "chart.png";
    // Upper-case names check that the format is picked from the suffix regardless of case.
    QTest::newRow("jpg") << "QZPROJECT.JPG";
    QTest::newRow("bmp") << "chart.BMP";
    QTest::newRow("svg") << "chart.svg";
}

void TstStripChart::exportWritesPicture()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    StripChart chart;
    chart.resize(300, 200);
    chart.setTitle(QStringLiteral("PID Signal Trender"));
    chart.setXAxis(ChartXAxis::Index);
    chart.setXRange(0, 200);
    chart.setYRange(0, 120);
    chart.setTraceColor(0, QColor(0xff, 0, 0));
    for (int i = 0; i <= 200; ++i)
        chart.appendValue(0, 60 + 40 * std::sin(i / 10.0));
    const QString path = dir.filePath(name);
    QVERIFY(chart.exportPicture(path, QSize(640, 320)));

    if (name.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer svg(path);
        QVERIFY(svg.isValid());
        // The SVG declares the size that was asked for, not the widget's 300 x 200.
        QCOMPARE(svg.defaultSize(), QSize(640, 320));
        QImage image(640, 320, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        svg.render(&p);
        p.end();
        QVERIFY(pixelsNear(image, Qt::red, 40) > 200);
        return;
    }
    QImageReader reader(path);
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QCOMPARE(reader.size(), QSize(640, 320));
    const QImage image = reader.read();
    QCOMPARE(image.size(), QSize(640, 320));
    // Raster formats use a looser colour tolerance than the SVG check, which leaves room for the
    // colour shifts of lossy JPEG.
    QVERIFY(pixelsNear(image, Qt::red, 60) > 200); // the trace made it into the file
}

void TstStripChart::printsAtPageResolution()
{
    StripChart chart;
    chart.resize(500, 250);
    chart.setXAxis(ChartXAxis::Index);
    chart.setXRange(0, 100);
    chart.setTraceColor(0, QColor(0xff, 0, 0));
    chart.setTraceWidth(0, 2);
    for (int i = 0; i <= 100; ++i)
        chart.appendValue(0, i);

    // A 192 dpi page: the chart is laid out as on screen and scaled up, so a
    // trace of width 2 comes out four device pixels wide.
    QImage page(1000, 500, QImage::Format_ARGB32);
    // 192 dpi expressed in dots per metre, about 7559, which QImage stores as an integer.
    page.setDotsPerMeterX(int(192 / 0.0254));
    page.setDotsPerMeterY(int(192 / 0.0254));
    page.fill(Qt::white);
    QPainter p(&page);
    chart.renderTo(p, QRectF(0, 0, 1000, 500));
    p.end();
    const int red = pixelsNear(page, Qt::red, 60);
    QImage screen = chart.toImage(QSize(500, 250));
    const int redOnScreen = pixelsNear(screen, Qt::red, 60);
    // Doubling both the length and the width of the trace gives about four times the red pixels,
    // so more than three times shows that the drawing was scaled.
    QVERIFY2(red > 3 * redOnScreen, qPrintable(QStringLiteral("%1 vs %2").arg(red).arg(redOnScreen)));
    // And it fills the target, not its top-left quarter.
    QVERIFY(pixelsNear(page, Qt::red, 60, QRect(500, 0, 500, 250)) > 0);

    // A PDF page takes the same drawing.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setResolution(600);
    QPainter pp(&writer);
    // At 600 dpi the target keeps the chart's 2:1 shape, half as tall as the page is wide.
    chart.renderTo(pp, QRectF(0, 0, writer.width(), writer.width() / 2));
    pp.end();
    QVERIFY(pdf.data().startsWith("%PDF"));
    // A PDF header alone is small, so the size check shows that drawing content was written.
    QVERIFY(pdf.size() > 1000);
}

void TstStripChart::rendersAtPixelRatio_data()
{
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("1x") << qreal(1);
    QTest::newRow("2x") << qreal(2);
}

void TstStripChart::rendersAtPixelRatio()
{
    QFETCH(qreal, dpr);
    StripChart chart;
    chart.resize(400, 200);
    chart.setTitle(QStringLiteral("Trend"));
    chart.setLegendVisible(true);
    chart.setXAxis(ChartXAxis::Index);
    chart.setXRange(0, 1000);
    chart.setYRange(-120, 120);
    for (int i = 0; i <= 1000; ++i)
        for (int t = 0; t < StripChart::MaxTraces; ++t)
            chart.append(t, i, -100 + t * 40 + 10 * std::sin(i / 30.0));
    const QImage image = chart.toImage({}, dpr);
    // The image is the logical size times the ratio, e.g. 800 x 400 at 2x.
    QCOMPARE(image.size(), QSize(400, 200) * dpr);
    QVERIFY(distinctColours(image) > 20);
    for (int t = 0; t < StripChart::MaxTraces; ++t)
        QVERIFY2(pixelsNear(image, chart.traceColor(t), 20) > 100 * dpr,
                 qPrintable(QStringLiteral("trace %1 missing").arg(t)));
    // The widget itself paints the same way.
    const QImage painted = paintedAt(chart, dpr);
    QVERIFY(pixelsNear(painted, chart.traceColor(0), 20) > 100 * dpr);
}

// QTEST_MAIN supplies the application object and runs every private slot of the fixture.
QTEST_MAIN(TstStripChart)
#include "tst_stripchart.moc"
