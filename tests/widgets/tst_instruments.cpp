// The instrument widgets: where values land on their scales, which zone holds
// a value, how ticks and displays are labelled, how the controls answer the
// mouse, and that each paints something at 1x and 2x.

#include "WidgetTestSupport.h"
#include "widgets/AngularGauge.h"
#include "widgets/ColourSwatch.h"
#include "widgets/Knob.h"
#include "widgets/Lamp.h"
#include "widgets/LedBar.h"
#include "widgets/LinearGauge.h"
#include "widgets/SevenSegment.h"
#include "widgets/SlidingScale.h"
#include "widgets/ToggleSwitch.h"

#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

using Cells = QList<SevenSegment::Cell>;
// Registered so that a list of cells can be a column of test data.
Q_DECLARE_METATYPE(Cells)

class TstInstruments : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void angularGaugeAngle_data();
    void angularGaugeAngle();
    void linearGaugePosition_data();
    void linearGaugePosition();
    void slidingScaleKeepsValueUnderIndex_data();
    void slidingScaleKeepsValueUnderIndex();
    void zoneAtBoundaries_data();
    void zoneAtBoundaries();
    void gaugeBarTakesZoneColour();
    void tickLabels_data();
    void tickLabels();
    void maxPointerKeepsHighestUntilReset();
    void sevenSegmentCells_data();
    void sevenSegmentCells();
    void sevenSegmentFormat_data();
    void sevenSegmentFormat();
    void ledBarSegments_data();
    void ledBarSegments();
    void knobGeometry_data();
    void knobGeometry();
    void knobDragEmitsChanges();
    void switchAndSwatchAnswerClicks();
    void rendersAtPixelRatio_data();
    void rendersAtPixelRatio();
};

// The needle sweeps 270 degrees, from 225 at the minimum to -45 at the maximum, and values outside
// the range are pinned to the ends. For 15 of 0..60 the angle is 225 - 270 * 15/60 = 157.5. The
// empty range 10..10 gives 225.
void TstInstruments::angularGaugeAngle_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("angle");
    QTest::newRow("minimum") << 0.0 << 60.0 << 0.0 << 225.0;
    QTest::newRow("maximum") << 0.0 << 60.0 << 60.0 << -45.0;
    QTest::newRow("middle") << 0.0 << 60.0 << 30.0 << 90.0;
    QTest::newRow("quarter") << 0.0 << 60.0 << 15.0 << 157.5;
    QTest::newRow("above range") << 0.0 << 60.0 << 75.0 << -45.0;
    QTest::newRow("below range") << 0.0 << 60.0 << -10.0 << 225.0;
    // Zero is the middle of -120..120, so it gives 90 degrees.
    QTest::newRow("signed zero") << -120.0 << 120.0 << 0.0 << 90.0;
    QTest::newRow("signed minimum") << -120.0 << 120.0 << -120.0 << 225.0;
    QTest::newRow("far below signed") << -120.0 << 120.0 << -5000.0 << 225.0;
    QTest::newRow("empty range") << 10.0 << 10.0 << 10.0 << 225.0;
}

void TstInstruments::angularGaugeAngle()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, value);
    QFETCH(double, angle);
    AngularGauge g;
    g.setRange(minimum, maximum);
    g.setValue(value);
    QCOMPARE(g.angleForValue(g.value()), angle);
    // The value itself is stored unclamped: 75 reads back as 75 though it is drawn at -45.
    QCOMPARE(g.value(), value); // kept as given, only drawn pinned
}

// On -50..150, zero lies 50 of 200 along the track, hence 0.25. Values beyond either end map to
// the ends.
void TstInstruments::linearGaugePosition_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("fraction"); // along the track from its start
    for (int o : {int(Qt::Horizontal), int(Qt::Vertical)}) {
        const char *name = o == Qt::Horizontal ? "horizontal" : "vertical";
        QTest::addRow("%s minimum", name) << o << -50.0 << 0.0;
        QTest::addRow("%s maximum", name) << o << 150.0 << 1.0;
        QTest::addRow("%s zero", name) << o << 0.0 << 0.25;
        QTest::addRow("%s beyond maximum", name) << o << 400.0 << 1.0;
        QTest::addRow("%s beyond minimum", name) << o << -400.0 << 0.0;
    }
}

// Horizontal positions run from the track's left edge, vertical ones from its bottom edge upward.
// The track must be larger than 10 pixels each way and lie inside the widget.
void TstInstruments::linearGaugePosition()
{
    QFETCH(int, orientation);
    QFETCH(double, value);
    QFETCH(double, fraction);
    LinearGauge g{Qt::Orientation(orientation)};
    g.setRange(-50, 150);
    g.resize(g.sizeHint());
    const QRectF t = g.trackRect();
    QVERIFY(t.width() > 10 && t.height() > 10);
    QVERIFY(QRectF(g.rect()).contains(t));
    const double expected =
        orientation == Qt::Horizontal ? t.left() + fraction * t.width() : t.bottom() - fraction * t.height();
    QCOMPARE(g.positionForValue(value), expected);
}

// On 0..60, a value outside the range is pinned, so the index shows 60 for 75 and 0 for -5.
void TstInstruments::slidingScaleKeepsValueUnderIndex_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("underIndex"); // the scale value at the tape's centre
    QTest::newRow("inside") << 37.5 << 37.5;
    QTest::newRow("at minimum") << 0.0 << 0.0;
    QTest::newRow("above range") << 75.0 << 60.0;
    QTest::newRow("below range") << -5.0 << 0.0;
}

// With a span of 20, half the span (10) on each side of the index reaches the tape's edges. The
// mapping also runs past the range: for underIndex 0, the value -10 lands on the left edge.
void TstInstruments::slidingScaleKeepsValueUnderIndex()
{
    QFETCH(double, value);
    QFETCH(double, underIndex);
    SlidingScale s;
    s.setRange(0, 60);
    s.setSpan(20);
    s.resize(s.sizeHint());
    s.setValue(value);
    const QRectF tape = s.tapeRect();
    QCOMPARE(s.xForScaleValue(underIndex), tape.center().x());
    // Half the span either side of the index fills the window edge to edge.
    QCOMPARE(s.xForScaleValue(underIndex + 10), tape.right());
    QCOMPARE(s.xForScaleValue(underIndex - 10), tape.left());
}

// For 0..60, the zones end at 48 (80 %), 54 (90 %) and 60. A value outside the range is in no zone
// and gives -1.
void TstInstruments::zoneAtBoundaries_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("zone");
    // Three zones: green to 80 %, yellow to 90 %, red to the end; each zone
    // holds its own end.
    QTest::newRow("3: minimum") << 0.0 << 60.0 << 0.0 << 0;
    QTest::newRow("3: green end") << 0.0 << 60.0 << 48.0 << 0;
    QTest::newRow("3: past green") << 0.0 << 60.0 << 48.001 << 1;
    QTest::newRow("3: yellow end") << 0.0 << 60.0 << 54.0 << 1;
    QTest::newRow("3: past yellow") << 0.0 << 60.0 << 54.001 << 2;
    QTest::newRow("3: maximum") << 0.0 << 60.0 << 60.0 << 2;
    QTest::newRow("3: beyond maximum") << 0.0 << 60.0 << 60.001 << -1;
    QTest::newRow("3: below minimum") << 0.0 << 60.0 << -0.001 << -1;
    // Five zones: red, yellow, green, yellow, red.
    QTest::newRow("5: minimum") << -120.0 << 120.0 << -120.0 << 0;
    QTest::newRow("5: red end") << -120.0 << 120.0 << -108.0 << 0;
    QTest::newRow("5: past red") << -120.0 << 120.0 << -107.99 << 1;
    QTest::newRow("5: yellow end") << -120.0 << 120.0 << -96.0 << 1;
    QTest::newRow("5: green start") << -120.0 << 120.0 << -95.99 << 2;
    QTest::newRow("5: zero") << -120.0 << 120.0 << 0.0 << 2;
    QTest::newRow("5: green end") << -120.0 << 120.0 << 96.0 << 2;
    QTest::newRow("5: upper yellow") << -120.0 << 120.0 << 96.01 << 3;
    QTest::newRow("5: upper yellow end") << -120.0 << 120.0 << 108.0 << 3;
    QTest::newRow("5: upper red") << -120.0 << 120.0 << 108.01 << 4;
    QTest::newRow("5: maximum") << -120.0 << 120.0 << 120.0 << 4;
}

void TstInstruments::zoneAtBoundaries()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, value);
    QFETCH(int, zone);
    const QList<ColourZone> zones = trafficLightZones(minimum, maximum);
    // A negative minimum gives five zones, otherwise three, and the last zone always ends at the
    // maximum.
    QCOMPARE(zones.size(), minimum < 0 ? 5 : 3);
    QCOMPARE(zones.last().end, maximum);
    QCOMPARE(zoneIndexAt(zones, minimum, value), zone);
    AngularGauge g;
    g.setRange(minimum, maximum);
    g.setZones(zones);
    // Outside every zone, zoneColourAt gives an invalid QColor.
    QCOMPARE(g.zoneColourAt(value), zone < 0 ? QColor() : zones[zone].colour);
}

void TstInstruments::gaugeBarTakesZoneColour()
{
    // The bar of a linear gauge is painted in the colour of the zone its value is in.
    LinearGauge g(Qt::Horizontal);
    g.setRange(0, 100);
    g.setZones(trafficLightZones(0, 100));
    g.resize(320, 110);
    const QColor red = g.zones().last().colour;
    const QColor green = g.zones().first().colour;
    // Shrinking the track by 3 pixels leaves its border and antialiased edge out of the count.
    const QRect track = g.trackRect().toRect().adjusted(3, 3, -3, -3);
    g.setValue(50);
    const QImage low = paintedAt(g, 1);
    g.setValue(95);
    const QImage high = paintedAt(g, 1);
    // 50 of 0..100 lies in the green zone (up to 80), so green must cover more than a quarter of
    // the track and red none of it. 95 lies past 90, in red.
    QVERIFY(pixelsNear(low, green, 30, track) > track.width() * track.height() / 4);
    QCOMPARE(pixelsNear(low, red, 30, track), 0);
    QVERIFY(pixelsNear(high, red, 30, track) > track.width() * track.height() / 2);
}

// majorTicks 0 lets the gauge choose the steps; a given count spreads the labels evenly. For
// example, 0..1 with 5 labels steps by 0.25, and 0..460 steps by 92. In -0.4..0.4, all three
// labels round to "0" without a minus sign.
void TstInstruments::tickLabels_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("majorTicks"); // 0: the gauge picks round steps
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("hertz") << 0.0 << 60.0 << 0 << 0 << QStringList{"0", "10", "20", "30", "40", "50", "60"};
    QTest::newRow("hertz, two decimals") << 0.0 << 60.0 << 2 << 0
                                         << QStringList{"0.00", "10.00", "20.00", "30.00", "40.00", "50.00", "60.00"};
    QTest::newRow("amperes, one decimal")
        << 0.0 << 10.0 << 1 << 0 << QStringList{"0.0", "2.0", "4.0", "6.0", "8.0", "10.0"};
    QTest::newRow("signed percent") << -120.0 << 120.0 << 0 << 0
                                    << QStringList{"-120", "-80", "-40", "0", "40", "80", "120"};
    QTest::newRow("volts, uneven end") << 0.0 << 460.0 << 0 << 0 << QStringList{"0", "92", "184", "276", "368", "460"};
    QTest::newRow("given count") << 0.0 << 1.0 << 2 << 5 << QStringList{"0.00", "0.25", "0.50", "0.75", "1.00"};
    QTest::newRow("rounding, no minus zero") << -0.4 << 0.4 << 0 << 3 << QStringList{"0", "0", "0"};
    QTest::newRow("three decimals") << 0.0 << 0.003 << 3 << 4 << QStringList{"0.000", "0.001", "0.002", "0.003"};
}

void TstInstruments::tickLabels()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, decimals);
    QFETCH(int, majorTicks);
    QFETCH(QStringList, labels);
    LinearGauge g;
    g.setRange(minimum, maximum);
    g.setDecimals(decimals);
    g.setMajorTicks(majorTicks);
    QCOMPARE(g.tickLabels(), labels);
    // The tick count afterwards matches the label count, even when 0 was set.
    QCOMPARE(g.majorTicks(), labels.size());
}

// The max pointer keeps the highest value set, reads 0 after the reset here, and then follows the
// next value set.
void TstInstruments::maxPointerKeepsHighestUntilReset()
{
    AngularGauge g;
    g.setRange(0, 60);
    g.setMaxPointerVisible(true);
    for (double v : {10.0, 50.0, 20.0, 0.0})
        g.setValue(v);
    QCOMPARE(g.maxPointer(), 50.0);
    g.resetMaxPointer();
    QCOMPARE(g.maxPointer(), 0.0);
    g.setValue(5);
    QCOMPARE(g.maxPointer(), 5.0);
    // A value beyond the scale is remembered as it was; only its drawing stops at the end.
    g.setValue(75);
    QCOMPARE(g.maxPointer(), 75.0);
    QCOMPARE(g.angleForValue(g.maxPointer()), -45.0);
}

// Text is right-aligned in the given number of digits. A decimal point sets the flag of the cell
// before it rather than taking a cell, and a leading point gets a blank cell carrying the flag.
// Text that is too long keeps its right end. Unknown characters and missing text are blank.
void TstInstruments::sevenSegmentCells_data()
{
    using C = SevenSegment::Cell;
    const quint8 E = 0x79, r = 0x50, dash = 0x40, zero = 0x3F, six = 0x7D, one = 0x06, two = 0x5B, five = 0x6D;
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("digits");
    QTest::addColumn<Cells>("cells");
    QTest::newRow("Err, right-aligned") << "Err" << 4 << Cells{C{}, C{E}, C{r}, C{r}};
    QTest::newRow("no fault") << "---" << 3 << Cells{C{dash}, C{dash}, C{dash}};
    QTest::newRow("point joins digit") << "60.00" << 4 << Cells{C{six}, C{zero, true}, C{zero}, C{zero}};
    QTest::newRow("negative") << "-12.5" << 4 << Cells{C{dash}, C{one}, C{two, true}, C{five}};
    QTest::newRow("leading point") << ".5" << 2 << Cells{C{0, true}, C{five}};
    QTest::newRow("too long keeps right end") << "12345" << 3 << Cells{C{0x4F}, C{0x66}, C{five}};
    QTest::newRow("unknown character blank") << "1#" << 2 << Cells{C{one}, C{}};
    QTest::newRow("empty") << "" << 2 << Cells{C{}, C{}};
}

void TstInstruments::sevenSegmentCells()
{
    QFETCH(QString, text);
    QFETCH(int, digits);
    QFETCH(Cells, cells);
    QCOMPARE(SevenSegment::cellsOf(text, digits), cells);
}

// Decimals are dropped one at a time until the number fits the digits, and the point does not
// count as a digit: 123.46 in 4 digits gives "123.5". The minus sign takes a digit. Overflow and
// NaN fill every digit with dashes.
void TstInstruments::sevenSegmentFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::newRow("fits") << 60.0 << 4 << 2 << "60.00";
    QTest::newRow("integer") << 5.0 << 3 << 0 << "5";
    QTest::newRow("drops a decimal") << 123.46 << 4 << 2 << "123.5";
    QTest::newRow("drops all decimals") << 1234.56 << 4 << 2 << "1235";
    QTest::newRow("overflow") << 12345.0 << 4 << 0 << "----";
    QTest::newRow("negative overflow") << -1000.0 << 4 << 1 << "----";
    QTest::newRow("negative fits") << -12.5 << 4 << 1 << "-12.5";
    QTest::newRow("no minus zero") << -0.001 << 3 << 2 << "0.00";
    QTest::newRow("not a number") << qQNaN() << 3 << 1 << "---";
}

void TstInstruments::sevenSegmentFormat()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    // The static formatter and a widget given the same settings must produce the same text.
    QCOMPARE(SevenSegment::formatValue(value, digits, decimals), text);
    SevenSegment s(digits);
    s.setDecimals(decimals);
    s.setValue(value);
    QCOMPARE(s.text(), text);
}

// With 20 segments, lit is the rounded share, clamped to 0..20. 2.4 % gives 0.48, lit 0. 2.6 %
// gives 0.52, lit 1. NaN gives 0.
void TstInstruments::ledBarSegments_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<int>("lit");
    QTest::newRow("empty") << 0.0 << 0;
    QTest::newRow("full") << 100.0 << 20;
    QTest::newRow("half") << 50.0 << 10;
    QTest::newRow("rounds down") << 2.4 << 0;
    QTest::newRow("rounds up") << 2.6 << 1;
    QTest::newRow("above full") << 150.0 << 20;
    QTest::newRow("negative") << -5.0 << 0;
    QTest::newRow("not a number") << qQNaN() << 0;
}

void TstInstruments::ledBarSegments()
{
    QFETCH(double, percent);
    QFETCH(int, lit);
    LedBar bar;
    bar.setSegments(20);
    bar.setPercent(percent);
    QCOMPARE(bar.litSegments(), lit);
    // Without a colour of its own the bar turns yellow and red towards the top.
    QCOMPARE(bar.segmentColor(0), bar.segmentColor(13));
    QVERIFY(bar.segmentColor(13) != bar.segmentColor(14));
    QVERIFY(bar.segmentColor(17) != bar.segmentColor(18));
    // An explicit colour applies up to the top segment.
    bar.setColor(Qt::blue);
    QCOMPARE(bar.segmentColor(19), QColor(Qt::blue));
}

void TstInstruments::knobGeometry_data()
{
    QTest::addColumn<QPointF>("offset"); // from the knob's centre
    QTest::addColumn<int>("value");      // on a 0..100 knob
    QTest::newRow("top") << QPointF(0, -30) << 50;
    QTest::newRow("right") << QPointF(30, 0) << 83;
    QTest::newRow("left") << QPointF(-30, 0) << 17;
    QTest::newRow("lower left, the start") << QPointF(-30, 30) << 0;
    QTest::newRow("lower right, the end") << QPointF(30, 30) << 100;
    // The gap at the bottom goes to the nearer end.
    QTest::newRow("gap, right of bottom") << QPointF(5, 30) << 100;
    QTest::newRow("gap, left of bottom") << QPointF(-5, 30) << 0;
}

// No range is set, so these rows rely on the knob's default 0..100 range. angleForValue pins 150
// to the end angle.
void TstInstruments::knobGeometry()
{
    QFETCH(QPointF, offset);
    QFETCH(int, value);
    Knob k;
    k.resize(100, 100);
    QCOMPARE(k.valueAt(QRectF(k.rect()).center() + offset), value);
    QCOMPARE(k.angleForValue(0), 225.0);
    QCOMPARE(k.angleForValue(100), -45.0);
    QCOMPARE(k.angleForValue(150), -45.0);
}

void TstInstruments::knobDragEmitsChanges()
{
    Knob k;
    k.setRange(0, 100);
    k.resize(100, 100);
    k.show();
    // Waits until the window is exposed so the synthetic mouse events reach it.
    QVERIFY(QTest::qWaitForWindowExposed(&k));
    QSignalSpy changed(&k, &Knob::valueChanged);
    QSignalSpy pressed(&k, &Knob::sliderPressed);
    QSignalSpy released(&k, &Knob::sliderReleased);
    const QPoint c(50, 50);
    QTest::mousePress(&k, Qt::LeftButton, {}, c + QPoint(0, -30));
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(k.value(), 50);
    QTest::mouseMove(&k, c + QPoint(30, 0));
    QCOMPARE(k.value(), 83);
    QTest::mouseRelease(&k, Qt::LeftButton, {}, c + QPoint(30, 0));
    QCOMPARE(released.count(), 1);
    // The press at the top (50) and the move to the right (83) each emit once, so there are two
    // emissions.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().first().toInt(), 83);
    // Arrow keys step by singleStep.
    k.setSingleStep(5);
    QTest::keyClick(&k, Qt::Key_Up);
    // 83 plus one step of 5 gives 88.
    QCOMPARE(k.value(), 88);
}

// The switch flips on each click and ignores clicks while disabled. The swatch reports which
// button pressed it and reports nothing while disabled. A press on a gauge is passed on through
// its pressed signal.
void TstInstruments::switchAndSwatchAnswerClicks()
{
    ToggleSwitch s;
    s.resize(s.sizeHint());
    QSignalSpy toggled(&s, &ToggleSwitch::toggled);
    QTest::mouseClick(&s, Qt::LeftButton);
    QVERIFY(s.isChecked());
    QTest::mouseClick(&s, Qt::LeftButton);
    QVERIFY(!s.isChecked());
    QCOMPARE(toggled.count(), 2);
    s.setEnabled(false);
    QTest::mouseClick(&s, Qt::LeftButton);
    QVERIFY(!s.isChecked());

    ColourSwatch swatch(Qt::red);
    swatch.resize(swatch.sizeHint());
    QSignalSpy pressed(&swatch, &ColourSwatch::pressed);
    QTest::mousePress(&swatch, Qt::RightButton);
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(pressed.first().first().value<Qt::MouseButton>(), Qt::RightButton);
    swatch.setEnabled(false);
    QTest::mousePress(&swatch, Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);

    // A press on a meter is told to its panel.
    AngularGauge gauge;
    gauge.resize(gauge.sizeHint());
    QSignalSpy meterPressed(&gauge, &AngularGauge::pressed);
    QTest::mousePress(&gauge, Qt::LeftButton);
    QCOMPARE(meterPressed.count(), 1);

    Lamp lamp;
    lamp.toggle();
    QVERIFY(lamp.isOn());
    lamp.toggle();
    QVERIFY(!lamp.isOn());
}

using WidgetFactory = std::function<QWidget *()>;
// Registered so that factories can be a column of test data; each row builds a fresh widget from
// its factory.
Q_DECLARE_METATYPE(WidgetFactory)

void TstInstruments::rendersAtPixelRatio_data()
{
    QTest::addColumn<WidgetFactory>("make");
    QTest::addColumn<QColor>("mark"); // a colour the widget must show in its current state
    const QColor red(0xdc, 0x26, 0x26);
    // Each widget is set into a state that must show its marking colour. Every entry becomes two
    // rows whose tags end in "1x" and "2x".
    const QList<std::pair<const char *, std::pair<WidgetFactory, QColor>>> widgets = {
        {"angular gauge",
         {[] {
              auto *g = new AngularGauge;
              g->setRange(0, 60);
              g->setUnit(QStringLiteral("Hz"));
              g->setValue(42);
              return g;
          },
          red}}, // the needle
        {"linear gauge",
         {[] {
              auto *g = new LinearGauge;
              g->setRange(0, 100);
              g->setValue(70);
              return g;
          },
          QColor(0x25, 0x63, 0xeb)}}, // the bar outside every zone
        {"sliding scale",
         {[] {
              auto *s = new SlidingScale;
              s->setRange(0, 60);
              s->setValue(30);
              return s;
          },
          red}}, // the index
        {"seven-segment",
         {[] {
              auto *s = new SevenSegment(4);
              s->setColor(Qt::green);
              s->setText(QStringLiteral("Err"));
              return s;
          },
          QColor(Qt::green)}},
        {"LED bar",
         {[] {
              auto *b = new LedBar;
              b->setColor(Qt::yellow);
              b->setPercent(60);
              return b;
          },
          QColor(Qt::yellow)}},
        {"lamp",
         {[] {
              auto *l = new Lamp(Qt::red);
              l->setOn(true);
              return l;
          },
          QColor(Qt::red)}},
        {"switch",
         {[] {
              auto *s = new ToggleSwitch;
              s->setChecked(true);
              return s;
          },
          QColor(0x16, 0xa3, 0x4a)}},
        {"knob",
         {[] {
              auto *k = new Knob;
              k->setValue(40);
              return k;
          },
          QColor(0x25, 0x63, 0xeb)}}, // the lit arc
        {"colour swatch", {[] { return new ColourSwatch(Qt::magenta); }, QColor(Qt::magenta)}},
    };
    for (const auto &[name, w] : widgets) {
        QTest::addRow("%s at 1x", name) << w.first << w.second;
        QTest::addRow("%s at 2x", name) << w.first << w.second;
    }
}

void TstInstruments::rendersAtPixelRatio()
{
    QFETCH(WidgetFactory, make);
    QFETCH(QColor, mark);
    // The pixel ratio comes from the row tag's ending, as added in the data function.
    const qreal dpr = QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String("2x")) ? 2 : 1;
    // The widget has no parent, so the unique_ptr deletes it when the row ends.
    std::unique_ptr<QWidget> w(make());
    w->resize(w->sizeHint());
    const QImage image = paintedAt(*w, dpr);
    // The image holds physical pixels: the widget size times the ratio.
    QCOMPARE(image.size(), w->size() * dpr);
    // The fill colour counts as one of the six colours, so a picture of nearly nothing but fill
    // fails.
    QVERIFY2(distinctColours(image) >= 6, "blank or nearly blank picture");
    // The threshold scales with the ratio squared, because the same area holds four times the
    // pixels at 2x: 4 pixels at 1x, 16 at 2x.
    QVERIFY2(pixelsNear(image, mark, 40) >= 4 * dpr * dpr, "the state's colour is missing");
}

QTEST_MAIN(TstInstruments)
#include "tst_instruments.moc"
