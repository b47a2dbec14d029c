/*
 * Builds the PID group box and passes user actions on: knob writes and the on/off switch go
 * straight to the engine, while the time base, clear, copy and chart clicks are re-emitted as the
 * panel's own signals for the window to handle. Points arrive through addPoint, which appends them
 * to the chart at once but only marks the value labels dirty. The window's frame timer then calls
 * applyFrame to draw the latest values, so label updates follow the screen's pace, not the link's.
 * The knob labels show each knob's integer position divided by its row's divisor.
 */
#include "PidPanel.h"

#include "live/SignalConversion.h"
#include "monitor/MonitorSettings.h"
#include "widgets/ColourSwatch.h"
#include "widgets/Knob.h"
#include "widgets/StripChart.h"
#include "widgets/ToggleSwitch.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// One default colour per trace, in the order feedback, input, output; the swatches and the chart
// traces both start from it so they match.
const std::array<QColor, 3> kPidDefaultColours = {QColor(0xdc, 0x26, 0x26), QColor(0x25, 0x63, 0xeb),
                                                  QColor(0x16, 0xa3, 0x4a)};
} // namespace

PidPanel::PidPanel(MonitorEngine &engine, QWidget *parent) : QGroupBox(QStringLiteral("PID"), parent), m_engine(engine)
{
    setObjectName(QStringLiteral("PIDPanel"));
    m_node = new NodeComboBox(this);
    m_node->setObjectName(QStringLiteral("NODE5"));
    m_switch = new ToggleSwitch(this);
    m_switch->setObjectName(QStringLiteral("PIDSwitch"));
    m_switch->setToolTip(QStringLiteral("Turn On/Off PID Tuner"));
    m_switch->setCheckable(true);
    // Only the engine flag is set here; the switch writes nothing to the drive itself.
    connect(m_switch, &ToggleSwitch::toggled, this, [this](bool on) { m_engine.pidSwitchOn = on; });

    auto *knobs = new QGridLayout;
    struct KnobRow
    {
        const char *title;
        const char *name;
        int minimum, maximum, start, divisor, decimals;
        const char *plus, *minus, *set;
    };
    // The knobs hold integers, and each label shows value / divisor with the given decimals. For
    // example, P-Gain starts at 10 / 10 = "1.0", I-Time tops out at 3600 / 10 = "360.0", and a
    // D-Time of 5 reads 5 / 100 = "0.05".
    const KnobRow rows[kPidTerms] = {
        {"P-Gain", "PGain", 1, 100, 10, 10, 1, "GainP", "GainM", "PGB"},
        {"I-Time (s)", "ITime", 0, 3600, 0, 10, 1, "IPlus", "IMinus", "ITB"},
        {"D-Time (s)", "DTime", 0, 1000, 0, 100, 2, "DPlus", "DMinus", "DTB"},
    };
    for (int t = 0; t < kPidTerms; ++t) {
        const KnobRow &r = rows[t];
        PidKnob &p = m_knobs[std::size_t(t)];
        p.divisor = r.divisor;
        p.decimals = r.decimals;
        p.knob = new Knob(this);
        p.knob->setObjectName(QString::fromLatin1(r.name));
        p.knob->setRange(r.minimum, r.maximum);
        p.knob->setValue(r.start);
        p.knob->setMinimumSize(64, 64);
        p.label = new QLabel(this);
        p.label->setAlignment(Qt::AlignCenter);
        // Captures the PidKnob by value once knob and label are set, so the lambda keeps its own
        // copies of both pointers. That way it stays valid whatever later happens to the loop's
        // reference.
        auto update = [p] {
            p.label->setText(QLocale::c().toString(double(p.knob->value()) / p.divisor, 'f', p.decimals));
        };
        // Called once here so the label shows the starting value before the knob ever changes.
        update();
        connect(p.knob, &Knob::valueChanged, this, update);
        auto *plus = new QPushButton(QStringLiteral("+"), this);
        plus->setObjectName(QString::fromLatin1(r.plus));
        auto *minus = new QPushButton(QStringLiteral("-"), this);
        minus->setObjectName(QString::fromLatin1(r.minus));
        auto *set = new QPushButton(QStringLiteral("Set"), this);
        set->setObjectName(QString::fromLatin1(r.set));
        for (QPushButton *b : {plus, minus})
            b->setFixedWidth(28);
        Knob *knob = p.knob;
        connect(plus, &QPushButton::clicked, this, [knob] { knob->setValue(knob->value() + 1); });
        connect(minus, &QPushButton::clicked, this, [knob] { knob->setValue(knob->value() - 1); });
        // Sends the raw knob position, not the label's scaled value, so a P-Gain label of "1.0"
        // writes 10.
        connect(set, &QPushButton::clicked, this,
                [this, t, knob] { m_engine.markPidWrite(PidTerm(t), knob->value()); });
        // These four widgets are the ones enableDerivative switches on for the D term.
        p.controls = {p.knob, plus, minus, set};
        auto *title = new QLabel(QString::fromLatin1(r.title), this);
        title->setAlignment(Qt::AlignCenter);
        knobs->addWidget(title, 0, t * 3, 1, 3);
        knobs->addWidget(p.knob, 1, t * 3, 1, 3, Qt::AlignCenter);
        knobs->addWidget(p.label, 2, t * 3, 1, 3);
        knobs->addWidget(minus, 3, t * 3);
        knobs->addWidget(set, 3, t * 3 + 1);
        knobs->addWidget(plus, 3, t * 3 + 2);
    }

    auto *signals = new QGridLayout;
    const QStringList names{QStringLiteral("Feedback:"), QStringLiteral("Input:"), QStringLiteral("Output:")};
    for (int i = 0; i < 3; ++i) {
        m_swatches[std::size_t(i)] = new ColourSwatch(kPidDefaultColours[std::size_t(i)], this);
        m_swatches[std::size_t(i)]->setObjectName(QStringLiteral("Sig%1Color").arg(i + 1));
        m_swatches[std::size_t(i)]->setFixedSize(18, 18);
        connect(m_swatches[std::size_t(i)], &ColourSwatch::pressed, this, [this, i] {
            // Colours can't be changed while the engine is running. A cancelled dialog returns an
            // invalid colour, which leaves both the trace and the swatch as they were.
            if (m_engine.running())
                return;
            const QColor c = QColorDialog::getColor(m_chart->traceColor(i), window());
            if (c.isValid()) {
                m_chart->setTraceColor(i, c);
                m_swatches[std::size_t(i)]->setColor(c);
            }
        });
        m_labels[std::size_t(i)] = new QLabel(QStringLiteral("0.00 %"), this);
        m_labels[std::size_t(i)]->setObjectName(QStringLiteral("PIDSIG%1").arg(i + 1));
        signals->addWidget(m_swatches[std::size_t(i)], i, 0);
        signals->addWidget(new QLabel(names.at(i), this), i, 1);
        signals->addWidget(m_labels[std::size_t(i)], i, 2);
    }
    m_timeBase = new QComboBox(this);
    m_timeBase->setObjectName(QStringLiteral("TIMEBASE"));
    m_timeBase->addItems(TimeSpanTexts());
    // Forwarded as a signal, because spanning the chart needs the window's current time (see
    // spanChart).
    connect(m_timeBase, &QComboBox::activated, this, &PidPanel::timeBaseActivated);
    m_clearGraph = new QPushButton(QStringLiteral("Clear PID graph"), this);
    m_clearGraph->setObjectName(QStringLiteral("ClearGraphB"));
    connect(m_clearGraph, &QPushButton::clicked, this, &PidPanel::clearClicked);
    auto *copy = new QPushButton(QStringLiteral("Copy graph to clipboard"), this);
    copy->setObjectName(QStringLiteral("CopyGraphB"));
    connect(copy, &QPushButton::clicked, this, &PidPanel::copyClicked);

    m_chart = new StripChart(this);
    m_chart->setObjectName(QStringLiteral("PIDCHART"));
    m_chart->setTitle(QStringLiteral("PID Signal Trender"));
    m_chart->setXAxis(ChartXAxis::Time);
    m_chart->setXTitle(QStringLiteral("Time"));
    m_chart->setYTitle(QStringLiteral("%"));
    // The Y axis is fixed at 0–120 %, leaving headroom above full scale.
    m_chart->setYRange(0, 120);
    m_chart->setLegendVisible(false);
    for (int i = 0; i < 3; ++i) {
        m_chart->setTraceColor(i, kPidDefaultColours[std::size_t(i)]);
        // chopped(1) drops the trailing colon, so "Feedback:" becomes the trace name "Feedback".
        m_chart->setTraceName(i, names.at(i).chopped(1));
    }
    m_chart->setToolTip(QStringLiteral("Click here to activate cursor"));
    connect(m_chart, &StripChart::pressed, this, &PidPanel::chartPressed);
    // Traces with no sample at the cursor keep their previous text. The others show the value cut
    // to five characters plus " %".
    connect(m_chart, &StripChart::cursorMoved, this, [this](double x) {
        for (int i = 0; i < 3; ++i) {
            if (const auto s = m_chart->sampleAt(i, x))
                m_labels[std::size_t(i)]->setText(SignalValueText(s->y, 2).left(5) + QStringLiteral(" %"));
        }
    });

    auto *left = new QVBoxLayout;
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("PID Control"), this));
    top->addWidget(m_switch);
    top->addWidget(m_node, 1);
    left->addLayout(top);
    left->addLayout(knobs);
    left->addLayout(signals);
    auto *span = new QHBoxLayout;
    span->addWidget(new QLabel(QStringLiteral("Time Span:"), this));
    span->addWidget(m_timeBase, 1);
    left->addLayout(span);
    auto *graph = new QHBoxLayout;
    graph->addWidget(m_clearGraph);
    graph->addWidget(copy);
    left->addLayout(graph);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(m_chart, 1);
}

QString PidPanel::signalText(int i) const
{
    return m_labels[std::size_t(i)]->text();
}

QString PidPanel::knobText(PidTerm term) const
{
    return m_knobs[std::size_t(term)].label->text();
}

void PidPanel::setKnob(PidTerm term, int position)
{
    m_knobs[std::size_t(term)].knob->setValue(position);
}

void PidPanel::enableDerivative()
{
    for (QWidget *w : m_knobs[std::size_t(PidTerm::D)].controls)
        w->setEnabled(true);
}

void PidPanel::addPoint(const PidPoint &p)
{
    // All three traces share one timestamp in milliseconds since the epoch, so their points line
    // up on the time axis.
    const double x = double(QDateTime::currentMSecsSinceEpoch());
    m_chart->append(0, x, p.feedback);
    m_chart->append(1, x, p.input);
    m_chart->append(2, x, p.output);
    m_last = p;
    // The labels are left alone here; the flag defers them to applyFrame, so a burst of points
    // costs one redraw.
    m_dirty = true;
}

void PidPanel::applyFrame()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    m_labels[0]->setText(PidValueText(m_last.feedback));
    m_labels[1]->setText(PidValueText(m_last.input));
    // Only the output value takes outputKnown, so its text can differ when the drive did not
    // report an output.
    m_labels[2]->setText(PidValueText(m_last.output, m_last.outputKnown));
}

void PidPanel::setStale(bool stale)
{
    m_chart->setEnabled(!stale);
    for (QLabel *l : m_labels)
        l->setEnabled(!stale);
}

void PidPanel::spanChart(double nowMs)
{
    // Spans from now forward by the chosen time base. For example, a span of 60 s sets the range
    // to nowMs .. nowMs + 60000.
    m_chart->setXRange(nowMs, nowMs + TimeSpanSeconds(m_timeBase->currentIndex()) * 1000.0);
}
