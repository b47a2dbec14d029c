// Renders every instrument widget in a few states, and the strip chart with
// six traces of 100,000 samples, to PNG files at 1x and 2x, in the light and
// a dark palette, for reviewing the look:
//   QT_QPA_PLATFORM=offscreen build/tools/gallery OUTDIR

#include "widgets/AngularGauge.h"
#include "widgets/ColourSwatch.h"
#include "widgets/Knob.h"
#include "widgets/Lamp.h"
#include "widgets/LedBar.h"
#include "widgets/LinearGauge.h"
#include "widgets/SevenSegment.h"
#include "widgets/SlidingScale.h"
#include "widgets/StripChart.h"
#include "widgets/ToggleSwitch.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRandomGenerator>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Builds two panels of instrument widgets and three strip-chart views, and renders each into PNG
// files through save. main draws both panels once per palette, light then dark, building each
// panel anew after the palette is set and freeing it after saving. It then returns to the light
// palette for the charts: a 100,000-sample trend recorder saved whole, the same chart zoomed in
// cursor mode, and a small three-trace PID chart. The meter helper gives every gauge the same
// range, zones and maximum-pointer set-up, so the panels only change what differs.
const QColor kLime(0x84, 0xcc, 0x16);
const QColor kRed(0xef, 0x44, 0x44);
const QColor kBlue(0x38, 0xbd, 0xf8);
const QColor kYellow(0xfa, 0xcc, 0x15);

// show and processEvents let the layouts settle before the widget is rendered; it is hidden again
// afterwards.
void save(QWidget *w, const QString &dir, const QString &name)
{
    w->show();
    QApplication::processEvents();
    // With the device pixel ratio set, render draws in logical coordinates, so a 1000x400 widget
    // fills a 2000x800 image at 2x.
    for (qreal dpr : {1.0, 2.0}) {
        QImage image(w->size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        // Filled with the palette's window colour so transparent parts match the light or dark
        // theme.
        image.fill(w->palette().color(QPalette::Window));
        w->render(&image);
        // The first arg fills %1 and %2, the second %3, giving NAME-1x.png and NAME-2x.png.
        image.save(QStringLiteral("%1/%2-%3x.png").arg(dir, name).arg(int(dpr)));
    }
    w->hide();
}

// A meter as the monitor sets one up: range, tick decimals, unit, the usual
// zones and the maximum pointer.
template<typename Gauge>
Gauge *meter(Gauge *g, const QString &title, double min, double max, double value, int decimals, const QString &unit)
{
    g->setTitle(title);
    g->setRange(min, max);
    g->setDecimals(decimals);
    g->setUnit(unit);
    g->setZones(trafficLightZones(min, max));
    g->setMaxPointerVisible(true);
    g->setValue(value);
    return g;
}

// Returns a new parentless gauge; the layout it is added to passes it to the panel.
AngularGauge *angular(const QString &title, double min, double max, double value, int decimals, const QString &unit)
{
    return meter(new AngularGauge, title, min, max, value, decimals, unit);
}

LinearGauge *linear(Qt::Orientation orientation, const QString &title, double min, double max, double value,
                    int decimals, const QString &unit)
{
    return meter(new LinearGauge(orientation), title, min, max, value, decimals, unit);
}

// The box takes over the layout and the widgets in it.
QGroupBox *group(const QString &title, QLayout *layout)
{
    auto *box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

// The meters of a monitor panel: dials, bars and a tape.
QWidget *metersPanel()
{
    // The panel owns every widget through the grid and its nested layouts; main frees it after
    // saving.
    auto *panel = new QWidget;
    auto *grid = new QGridLayout(panel);

    auto *dials = new QHBoxLayout;
    AngularGauge *hz = angular(QStringLiteral("Output Frequency"), 0, 60, 51.2, 0, QStringLiteral("Hz"));
    hz->setValue(42.5); // the maximum pointer stays at 51.2
    dials->addWidget(hz);
    dials->addWidget(angular(QStringLiteral("Output Current"), 0, 10, 9.4, 1, QStringLiteral("A")));
    // A range through zero with a negative value, without the maximum pointer.
    AngularGauge *pid = angular(QStringLiteral("PID Input"), -120, 120, -35, 0, QStringLiteral("%"));
    pid->setMaxPointerVisible(false);
    dials->addWidget(pid);
    // Disabled at zero to show the disabled look.
    AngularGauge *off = angular(QStringLiteral("DC Bus Voltage"), 0, 800, 0, 0, QStringLiteral("V"));
    off->setEnabled(false);
    dials->addWidget(off);
    // Spans both columns of row 0.
    grid->addWidget(group(QStringLiteral("Angular gauges"), dials), 0, 0, 1, 2);

    auto *bars = new QVBoxLayout;
    LinearGauge *volts = linear(Qt::Horizontal, QStringLiteral("Output Voltage"), 0, 460, 395, 0, QStringLiteral("V"));
    volts->setValue(230); // the maximum pointer stays at 395
    bars->addWidget(volts);
    LinearGauge *amps = linear(Qt::Horizontal, QStringLiteral("Output Current"), 0, 10, 9.3, 1, QStringLiteral("A"));
    amps->setMaxPointerVisible(false);
    bars->addWidget(amps);
    // Shows a 20-unit span of the 0..60 range, at value 37.25.
    auto *tape = new SlidingScale;
    tape->setRange(0, 60);
    tape->setSpan(20);
    tape->setDecimals(1);
    tape->setUnit(QStringLiteral("Hz"));
    tape->setZones(trafficLightZones(0, 60));
    tape->setValue(37.25);
    bars->addWidget(tape);
    // Value 440 of 0..460 with a 200-unit span, near the top of the range.
    auto *tapeEnd = new SlidingScale;
    tapeEnd->setRange(0, 460);
    tapeEnd->setSpan(200);
    tapeEnd->setUnit(QStringLiteral("V"));
    tapeEnd->setValue(440);
    bars->addWidget(tapeEnd);
    grid->addWidget(group(QStringLiteral("Linear gauges and sliding scales"), bars), 1, 0);

    auto *vertical = new QHBoxLayout;
    LinearGauge *torque = linear(Qt::Vertical, QStringLiteral("Torque"), -120, 120, 88, 0, QStringLiteral("%"));
    torque->setValue(60);
    vertical->addWidget(torque);
    LinearGauge *ain = linear(Qt::Vertical, QStringLiteral("AIN"), 0, 10, 3.3, 1, QStringLiteral("V"));
    // No zones at all, unlike the other meters.
    ain->setZones({});
    ain->setMaxPointerVisible(false);
    vertical->addWidget(ain);
    grid->addWidget(group(QStringLiteral("Vertical"), vertical), 1, 1);
    // A fixed size keeps the PNGs the same from run to run: 1180x700 here, 2360x1400 at 2x.
    panel->resize(1180, 700);
    return panel;
}

// Displays, lamps and controls of an operator panel.
QWidget *controlsPanel()
{
    auto *panel = new QWidget;
    auto *grid = new QGridLayout(panel);

    auto *leds = new QGridLayout;
    struct Led
    {
        QColor color;
        QString text;
        int digits;
        double percent;
    };
    // Numbers, dashes and letters on the displays; each bar shares its row's colour.
    const Led rows[] = {{kLime, QStringLiteral("60.00"), 5, 100},
                        {kRed, QStringLiteral("---"), 5, 0},
                        {kBlue, QStringLiteral("Err"), 5, 35},
                        {kYellow, QStringLiteral("-12.5"), 5, 80}};
    for (int i = 0; i < 4; ++i) {
        auto *seg = new SevenSegment(rows[i].digits);
        seg->setColor(rows[i].color);
        seg->setText(rows[i].text);
        seg->setMinimumSize(200, 70);
        leds->addWidget(seg, i, 0);
        auto *bar = new LedBar;
        bar->setColor(rows[i].color);
        bar->setPercent(rows[i].percent);
        bar->setMinimumWidth(220);
        leds->addWidget(bar, i, 1);
    }
    // A bar with no colour set, at 96 percent.
    auto *zoned = new LedBar;
    zoned->setPercent(96);
    leds->addWidget(zoned, 4, 1);
    // Four digits driven by a number rather than text, with one decimal.
    auto *value = new SevenSegment(4);
    value->setDecimals(1);
    value->setValue(123.45);
    value->setColor(kLime);
    value->setMinimumSize(160, 56);
    leds->addWidget(value, 4, 0);
    grid->addWidget(group(QStringLiteral("Seven-segment displays and LED bars"), leds), 0, 0, 2, 1);

    auto *lamps = new QGridLayout;
    const struct
    {
        QString text;
        QColor color;
        bool on;
    } lampRows[] = {{QStringLiteral("RUN"), QColor(0x22, 0xc5, 0x5e), true},
                    {QStringLiteral("FWD"), QColor(0x22, 0xc5, 0x5e), true},
                    {QStringLiteral("REV"), QColor(0x22, 0xc5, 0x5e), false},
                    {QStringLiteral("FAULT"), kRed, true},
                    {QStringLiteral("COMM. SEQ"), QColor(0xf5, 0x9e, 0x0b), false},
                    {QStringLiteral("Ready"), QColor(0x22, 0xc5, 0x5e), false}};
    for (int i = 0; i < 6; ++i) {
        auto *lamp = new Lamp(lampRows[i].color);
        lamp->setText(lampRows[i].text);
        lamp->setOn(lampRows[i].on);
        // Lamp i goes to row i / 2, column i % 2, so the six fill rows 0 to 2 and leave row 3 for
        // the bare lamps.
        lamps->addWidget(lamp, i / 2, i % 2);
    }
    auto *bare = new QHBoxLayout;
    for (const QColor &c : {kRed, kYellow, kLime, kBlue}) {
        auto *lamp = new Lamp(c);
        // Every bare lamp but the yellow one is on.
        lamp->setOn(c != kYellow);
        lamp->setFixedSize(30, 30);
        bare->addWidget(lamp);
    }
    lamps->addLayout(bare, 3, 0, 1, 2);
    grid->addWidget(group(QStringLiteral("Lamps"), lamps), 0, 1);

    auto *controls = new QGridLayout;
    auto *on = new ToggleSwitch;
    on->setChecked(true);
    on->setText(QStringLiteral("PID Control"));
    controls->addWidget(on, 0, 0, 1, 2);
    auto *off = new ToggleSwitch;
    off->setText(QStringLiteral("Serial control"));
    controls->addWidget(off, 1, 0, 1, 2);
    auto *disabled = new ToggleSwitch;
    disabled->setText(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    controls->addWidget(disabled, 2, 0, 1, 2);
    const struct
    {
        QString text;
        int min, max, value;
        bool enabled;
    } knobs[] = {{QStringLiteral("P-Gain 1.0"), 1, 100, 10, true},
                 {QStringLiteral("Reference 65 %"), 0, 100, 65, true},
                 {QStringLiteral("D-Time (off)"), 0, 1000, 400, false}};
    auto *knobRow = new QHBoxLayout;
    for (const auto &k : knobs) {
        auto *column = new QVBoxLayout;
        auto *knob = new Knob;
        knob->setRange(k.min, k.max);
        knob->setValue(k.value);
        knob->setEnabled(k.enabled);
        knob->setMinimumSize(90, 90);
        column->addWidget(knob);
        auto *label = new QLabel(k.text);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        knobRow->addLayout(column);
    }
    controls->addLayout(knobRow, 3, 0, 1, 2);
    auto *swatches = new QHBoxLayout;
    const QColor traceColors[] = {Qt::blue, QColor(0x80, 0, 0x80), Qt::cyan, Qt::red, Qt::black, Qt::green};
    for (int i = 0; i < 6; ++i) {
        auto *s = new ColourSwatch(traceColors[i]);
        // Only the third swatch, cyan, has no outline.
        s->setOutlineVisible(i != 2);
        swatches->addWidget(s);
    }
    // The stretch keeps the swatches packed to the left.
    swatches->addStretch();
    controls->addLayout(swatches, 4, 0, 1, 2);
    grid->addWidget(group(QStringLiteral("Switches, knobs and colour swatches"), controls), 1, 1);
    // 900x520, so 1800x1040 at 2x.
    panel->resize(900, 520);
    return panel;
}

// Six traces of distinct shapes, each with a few single-sample spikes.
void fillChart(StripChart &chart, double start, int points, double stepMs)
{
    // A fixed seed gives the same random walk every run.
    QRandomGenerator rng(7);
    double walk = 40;
    for (int i = 0; i < points; ++i) {
        // x is in milliseconds from start; t advances by 1 every 1000 samples.
        const double x = start + i * stepMs;
        const double t = i / 1000.0;
        // Each step adds a value in [-1, 1), and the walk stays within 5..95.
        walk = qBound(5.0, walk + rng.bounded(2.0) - 1.0, 95.0);
        // A slow sine between 30 and 90.
        chart.append(0, x, 60 + 30 * std::sin(t * 0.9));
        // A square wave: 80 for the first 10 of every 20 units of t (10,000 samples), then 20.
        chart.append(1, x, std::fmod(t, 20) < 10 ? 80 : 20);
        chart.append(2, x, walk);
        // A sawtooth rising from -60 to -10, restarting every 50/7 units of t.
        chart.append(3, x, -60 + std::fmod(t * 7, 50));
        // A straight ramp from -100 rising towards -20 over all the points.
        chart.append(4, x, -100 + 80.0 * i / points);
        // 110 at every 9973rd sample (0, 9973, ... 59838, ...), otherwise a sine of ±10 around
        // -20.
        chart.append(5, x, (i % 9973 == 0) ? 110 : -20 + 10 * std::sin(t * 5));
    }
}

StripChart *trendChart(double start, int points)
{
    auto *chart = new StripChart;
    chart->setTitle(QStringLiteral("Trend Recorder"));
    chart->setXTitle(QStringLiteral("Time"));
    chart->setYTitle(QStringLiteral("Amplitude (%)"));
    chart->setYRange(-120, 120);
    chart->setLegendVisible(true);
    const char *names[] = {"Output Frequency", "Frequency Reference", "Output Current",
                           "DC Bus Voltage",   "PID Feedback",        "PID Input"};
    for (int i = 0; i < StripChart::MaxTraces; ++i)
        chart->setTraceName(i, QString::fromLatin1(names[i]));
    // The x range holds exactly the samples: points times 10 ms, 1,000,000 ms for 100,000 points.
    chart->setXRange(start, start + points * 10.0);
    fillChart(*chart, start, points, 10);
    chart->resize(1000, 400);
    return chart;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Without an argument the files go to /tmp/gallery.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/gallery");
    QDir().mkpath(out);

    // Taken before any change, so the light run uses the style's own palette.
    const QPalette light = app.palette();
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x1e, 0x29, 0x3b));
    dark.setColor(QPalette::WindowText, QColor(0xe2, 0xe8, 0xf0));
    dark.setColor(QPalette::Base, QColor(0x0f, 0x17, 0x2a));
    dark.setColor(QPalette::Text, QColor(0xe2, 0xe8, 0xf0));
    dark.setColor(QPalette::Button, QColor(0x33, 0x41, 0x55));
    dark.setColor(QPalette::ButtonText, QColor(0xe2, 0xe8, 0xf0));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x64, 0x74, 0x8b));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x64, 0x74, 0x8b));

    // The palette is set before the panels are built, so the new widgets start with it.
    for (const auto &[palette, suffix] : {std::pair{light, QStringLiteral("")}, {dark, QStringLiteral("-dark")}}) {
        QApplication::setPalette(palette);
        std::unique_ptr<QWidget> meters(metersPanel());
        save(meters.get(), out, QStringLiteral("meters") + suffix);
        std::unique_ptr<QWidget> controls(controlsPanel());
        save(controls.get(), out, QStringLiteral("controls") + suffix);
    }
    // The charts below are drawn in the light palette only.
    QApplication::setPalette(light);

    // A fixed start time keeps the time labels the same on every run.
    const double start = double(QDateTime(QDate(2024, 5, 14), QTime(9, 30)).toMSecsSinceEpoch());
    std::unique_ptr<StripChart> full(trendChart(start, 100000));
    save(full.get(), out, QStringLiteral("chart-full"));

    // Zoomed on 20 s around the spike at sample 59838, cursor on it.
    full->setMode(ChartMode::Cursor);
    // 590,000 to 610,000 ms from start covers samples 59,000 to 61,000 at 10 ms each, 20 s holding
    // the spike at sample 59,838.
    full->setXRange(start + 590000, start + 610000);
    full->setTimeFormat(QStringLiteral("hh:mm:ss.zzz"));
    full->setGridStyle(GridStyle::Dot);
    // 598,380 ms is 59,838 × 10 ms, the spike itself.
    full->setCursorX(start + 598380);
    save(full.get(), out, QStringLiteral("chart-zoomed"));

    // A monitor's PID chart: small, 0 to 120 %, three traces, no legend.
    StripChart pid;
    pid.setTitle(QStringLiteral("PID Signal Trender"));
    pid.setXTitle(QStringLiteral("Time"));
    pid.setYTitle(QStringLiteral("%"));
    pid.setYRange(0, 120);
    pid.setXTickCount(4);
    // 400 samples at 10 ms fill 4000 ms of this 5000 ms range, so the last second is empty.
    pid.setXRange(start, start + 5000);
    // A fixed seed, as in fillChart, keeps the noise the same from run to run.
    QRandomGenerator rng(3);
    for (int i = 0; i < 400; ++i) {
        const double x = start + i * 10;
        pid.append(0, x, 65 + 8 * rng.generateDouble());
        pid.append(1, x, 69 + 5 * rng.generateDouble());
        pid.append(2, x, 67 + 5 * rng.generateDouble());
    }
    // Only traces 0 to 2 stay visible.
    for (int i = 3; i < StripChart::MaxTraces; ++i)
        pid.setTraceVisible(i, false);
    pid.resize(420, 240);
    save(&pid, out, QStringLiteral("chart-pid"));
    return 0;
}
