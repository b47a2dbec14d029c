// Frame times of the strip chart at 1,000 x 400 with six traces of 100,000
// samples: the full view, a zoomed view, and live plotting at 1,000 samples a
// second per trace with the view scrolling, and panning and zooming by frame.
// Prints milliseconds per frame.
// As a yardstick it also times drawing every sample of the same data as one
// polyline per trace, which is what charts without decimation do.
//
//   QT_QPA_PLATFORM=offscreen bench_stripchart [frames, default 60] [device pixel ratio, default 1]

#include "widgets/StripChart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
constexpr int kPoints = 100000;
constexpr double kStepMs = 1.0; // 1,000 samples a second
constexpr double kStart = 1.7e12;

double sampleValue(int trace, int i)
{
    const double t = i / 1000.0;
    switch (trace) {
    case 0:
        return 60 + 30 * std::sin(t * 0.9);
    case 1:
        return std::fmod(t, 20) < 10 ? 80 : 20;
    case 2:
        return 40 + 30 * std::sin(t * 13.1) * std::cos(t * 0.7);
    case 3:
        return -60 + std::fmod(t * 7, 50);
    case 4:
        return -100 + 80.0 * i / kPoints;
    default:
        return (i % 9973 == 0) ? 110 : -20 + 10 * std::sin(t * 5);
    }
}

struct Stats
{
    double mean = 0, median = 0, worst = 0;
};

template<typename F>
Stats timeFrames(int frames, F &&frame)
{
    std::vector<double> ms;
    QElapsedTimer clock;
    frame(); // warm-up: fonts, glyph cache, first allocations
    for (int i = 0; i < frames; ++i) {
        clock.start();
        frame();
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    Stats s;
    for (double v : ms)
        s.mean += v / ms.size();
    s.median = ms[ms.size() / 2];
    s.worst = ms.back();
    return s;
}

void report(const char *what, const Stats &s)
{
    std::printf("%-44s mean %7.2f ms  median %7.2f ms  worst %7.2f ms\n", what, s.mean, s.median, s.worst);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const double dpr = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 1.0;

    StripChart chart;
    chart.resize(1000, 400);
    chart.setTitle(QStringLiteral("Trend Recorder"));
    chart.setXTitle(QStringLiteral("Time"));
    chart.setYTitle(QStringLiteral("Amplitude (%)"));
    chart.setYRange(-120, 120);
    chart.setLegendVisible(true);
    chart.setXRange(kStart, kStart + kPoints * kStepMs);
    for (int i = 0; i < kPoints; ++i)
        for (int t = 0; t < StripChart::MaxTraces; ++t)
            chart.append(t, kStart + i * kStepMs, sampleValue(t, i));

    QImage image(chart.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    auto redraw = [&] { chart.render(&image); };
    std::printf("1000 x 400 at %.0fx, 6 traces x %d samples, %d frames\n", dpr, kPoints, frames);

    report("full view (6 x 100,000 in view)", timeFrames(frames, redraw));

    chart.setXRange(kStart + 40000, kStart + 50000);
    report("zoomed (6 x 10,000 in view)", timeFrames(frames, redraw));
    chart.setXRange(kStart + 40000, kStart + 40500);
    report("zoomed (6 x 500 in view, every sample)", timeFrames(frames, redraw));

    // Gestures: a pan moves a zoomed view each frame, a wheel zooms about a point.
    double left = kStart + 20000 * kStepMs;
    report("panning a 6 x 10,000 view, 200 samples/frame", timeFrames(frames, [&] {
               left += 200 * kStepMs;
               chart.setXRange(left, left + 10000 * kStepMs);
               redraw();
           }));
    chart.setXRange(kStart, kStart + kPoints * kStepMs);
    report("zooming in 5 %/frame from the full view", timeFrames(frames, [&] {
               chart.zoomX(0.95, kStart + 70000 * kStepMs);
               redraw();
           }));

    // Live: a frame every 1/60 s, each after the 17 samples per trace that a
    // 1,000 Hz poll adds meanwhile; the ring is full, so the oldest go.
    chart.setXRange(kStart + (kPoints - 60000) * kStepMs, kStart + kPoints * kStepMs);
    int next = kPoints;
    report("live, scrolling, 60 s span, +17 samples/trace", timeFrames(frames, [&] {
               for (int k = 0; k < 17; ++k, ++next)
                   for (int t = 0; t < StripChart::MaxTraces; ++t)
                       chart.append(t, kStart + next * kStepMs, sampleValue(t, next));
               redraw();
           }));

    // The yardstick: every sample as a polyline, as without decimation.
    std::vector<QPolygonF> every(StripChart::MaxTraces);
    for (int t = 0; t < StripChart::MaxTraces; ++t) {
        every[t].reserve(kPoints);
        for (int i = 0; i < kPoints; ++i)
            every[t].append(QPointF(80 + 800.0 * i / kPoints, 200 - sampleValue(t, i)));
    }
    const int slowFrames = std::max(1, frames / 10);
    report("yardstick: every sample drawn", timeFrames(slowFrames, [&] {
               QPainter p(&image);
               p.fillRect(QRectF(0, 0, 1000, 400), Qt::white);
               p.setRenderHint(QPainter::Antialiasing);
               for (int t = 0; t < StripChart::MaxTraces; ++t) {
                   p.setPen(QPen(chart.traceColor(t), 2));
                   p.drawPolyline(every[t]);
               }
           }));
    return 0;
}
