/*
 * Builds the meter selection dialog: a radio button per meter type, each above a sample of that
 * meter drawn with fixed values, and lists for LED colour, time span and trace colour. setChannel
 * loads a channel's settings into the controls. Accept copies the controls back into m_choices and
 * Cancel leaves them as loaded, so the caller reads choices() after exec either way. A press on a
 * sample, or a picked LED or trace colour, also selects the matching meter type.
 */
#include "MeterSelectionWindow.h"

#include "MonitorColours.h"
#include "widgets/AngularGauge.h"
#include "widgets/ColourSwatch.h"
#include "widgets/LinearGauge.h"
#include "widgets/SevenSegment.h"
#include "widgets/SlidingScale.h"
#include "widgets/StripChart.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

MeterSelectionWindow::MeterSelectionWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TSETMONI"));
    setWindowTitle(QStringLiteral("Meter Selection"));
    m_types = new QButtonGroup(this);
    const QStringList names{QStringLiteral("Angular Gauge"), QStringLiteral("Linear Gauge"),
                            QStringLiteral("Sliding Scale"), QStringLiteral("LED Display"), QStringLiteral("Trending")};

    auto *angular = new AngularGauge(this);
    angular->setRange(0, 60);
    angular->setValue(42);
    auto *linear = new LinearGauge(Qt::Horizontal, this);
    linear->setRange(0, 60);
    linear->setValue(42);
    auto *sliding = new SlidingScale(this);
    sliding->setSpan(120);
    sliding->setValue(42);
    // Kept as a member because setChannel and LedColourChange recolour it.
    m_ledSample = new SevenSegment(5, this);
    m_ledSample->setDecimals(2);
    m_ledSample->setValue(42.5);
    auto *trend = new StripChart(this);
    trend->setXAxis(ChartXAxis::Index);
    trend->setXRange(0, 20);
    trend->setYRange(0, 60);
    // A sawtooth of 21 points: (i % 6) - 3 runs -3 to 2, so the value steps by 4 from 18 up to 38,
    // e.g. i = 0 gives 18, i = 5 gives 38, i = 6 gives 18 again.
    for (int i = 0; i <= 20; ++i)
        trend->appendValue(0, 30 + 12 * ((i % 6) - 3) / 3.0);
    // The order matches names and button ids, so sample t belongs to meter type t, as checkedId
    // and eventFilter assume.
    m_samples = {angular, linear, sliding, m_ledSample, trend};

    auto *grid = new QGridLayout;
    for (int t = 0; t < kMeterTypeCount; ++t) {
        auto *radio = new QRadioButton(names.at(t), this);
        radio->setObjectName(QStringLiteral("MeterType%1").arg(t));
        m_types->addButton(radio, t);
        QWidget *sample = m_samples[std::size_t(t)];
        // The angular gauge gets a taller minimum, 130 against 70.
        sample->setMinimumSize(150, t == 0 ? 130 : 70);
        sample->setToolTip(QStringLiteral("Click to select this meter"));
        // The dialog filters the sample's events so a press on it selects its type.
        sample->installEventFilter(this);
        // Types 0 to 2 fill rows 0 and 1, types 3 and 4 rows 2 and 3, column t % 3; LED lands in
        // column 0 and Trending in column 1.
        grid->addWidget(radio, t < 3 ? 0 : 2, t % 3);
        grid->addWidget(sample, t < 3 ? 1 : 3, t % 3);
    }

    m_ledColour = new QComboBox(this);
    m_ledColour->setObjectName(QStringLiteral("LedColor"));
    m_ledColour->addItems(LedColourNames());
    m_timeSpan = new QComboBox(this);
    m_timeSpan->setObjectName(QStringLiteral("TimeSpan"));
    m_timeSpan->addItems(TimeSpanTexts());
    m_traceColour = new QComboBox(this);
    m_traceColour->setObjectName(QStringLiteral("TraceColor"));
    m_traceColour->addItems(TraceColourNames());
    m_swatch = new ColourSwatch(Qt::black, this);
    m_swatch->setFixedSize(24, 24);
    // activated fires only on a user's choice, not on setCurrentIndex in setChannel, so loading a
    // channel does not change its type.
    connect(m_ledColour, &QComboBox::activated, this, &MeterSelectionWindow::LedColourChange);
    connect(m_traceColour, &QComboBox::activated, this, &MeterSelectionWindow::TraceColourChange);

    auto *options = new QGridLayout;
    options->addWidget(new QLabel(QStringLiteral("LED Color:"), this), 0, 0);
    options->addWidget(m_ledColour, 0, 1);
    options->addWidget(new QLabel(QStringLiteral("Time Span:"), this), 1, 0);
    options->addWidget(m_timeSpan, 1, 1);
    options->addWidget(new QLabel(QStringLiteral("Color:"), this), 2, 0);
    options->addWidget(m_traceColour, 2, 1);
    options->addWidget(m_swatch, 2, 2);
    // The options take the free third cell of row 3, beside the LED and trend samples.
    grid->addLayout(options, 3, 2, 1, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *accept = buttons->addButton(QStringLiteral("&Accept"), QDialogButtonBox::AcceptRole);
    accept->setObjectName(QStringLiteral("AcceptB"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelB"));
    connect(accept, &QPushButton::clicked, this, &MeterSelectionWindow::AcceptClick);
    connect(cancel, &QPushButton::clicked, this, &MeterSelectionWindow::CancelClick);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("Note: All meters use automatic scaling during operation."), this));
    layout->addWidget(new QLabel(QStringLiteral("Select meter then press accept."), this));
    layout->addWidget(buttons);
}

void MeterSelectionWindow::setChannel(int channel, const MonitorChannelSettings &settings)
{
    m_channel = channel;
    // The whole settings are copied, so fields the dialog does not show pass through Accept
    // unchanged.
    m_choices = settings;
    // Out-of-range types are clamped, e.g. 7 selects 4, Trending, and -2 selects 0.
    m_types->button(std::clamp(settings.meterType, 0, kMeterTypeCount - 1))->setChecked(true);
    m_ledColour->setCurrentIndex(std::min(settings.ledColour, 3));
    m_timeSpan->setCurrentIndex(std::clamp(settings.timeSpan, 0, kTimeSpanCount - 1));
    m_traceColour->setCurrentIndex(std::clamp(settings.traceColour, 0, 4));
    m_ledSample->setColor(LedSegmentColour(settings.ledColour));
    m_swatch->setColor(TraceLineColour(settings.traceColour));
}

void MeterSelectionWindow::LedColourChange(int index)
{
    // Choosing an LED colour only makes sense for the LED meter, so that type is selected with it.
    m_types->button(int(MeterType::Led))->setChecked(true);
    m_ledSample->setColor(LedSegmentColour(index));
}

void MeterSelectionWindow::TraceColourChange(int index)
{
    // Choosing a trace colour selects the trend meter in the same way.
    m_types->button(int(MeterType::Trend))->setChecked(true);
    m_swatch->setColor(TraceLineColour(index));
}

void MeterSelectionWindow::AcceptClick()
{
    // One button is always checked after setChannel, so this is a valid type id.
    m_choices.meterType = m_types->checkedId();
    m_choices.ledColour = m_ledColour->currentIndex();
    m_choices.timeSpan = m_timeSpan->currentIndex();
    m_choices.traceColour = m_traceColour->currentIndex();
    accept();
}

void MeterSelectionWindow::CancelClick()
{
    reject(); // m_choices still holds the remembered values
}

bool MeterSelectionWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A press on a sample checks its radio button and is consumed, so the sample widget never gets
    // it.
    if (event->type() == QEvent::MouseButtonPress) {
        for (int t = 0; t < kMeterTypeCount; ++t) {
            if (watched == m_samples[std::size_t(t)]) {
                m_types->button(t)->setChecked(true);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
