/*
 * Builds and owns the per-channel widgets of the trend window, and keeps for each channel the last
 * accepted minimum and maximum levels apart from the texts in their fields. The Signals page, the
 * Scaling page and the width box must be built before the methods that reach into the rows' widget
 * pointers. Settings flow in through applySettings and out through storeSettings and fillHeader.
 * Colour picks are written to the settings at once and announced through colourChanged. Shown,
 * signal and width changes are only re-emitted by channel number, for the window and the chart
 * panel to handle.
 */
#include "TrendChannelTable.h"

#include "SignalColourDialog.h"
#include "base/Prompter.h"
#include "widgets/ColourSwatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <cmath>

namespace {
// Index i of this list is the W box index, which TrendLineWidth turns into a chart width of 2i +
// 2, so Double (2X) is 4.
const QStringList kWidthItems = {"Single (1X)", "Double (2X)", "Triple (3X)", "Quadruple (4X)"};
const char *const kLevelWarning = "Minimum level exceeds maximum level!";
// Accepted levels are clamped to ±2000, both when loaded from settings and when typed.
constexpr double kLevelLimit = 2000;

// On failure *value is left untouched, so callers pre-load it with the value to fall back on. The
// C locale fixes '.' as the decimal point whatever the system locale, and a non-finite result
// counts as a failure.
bool parseLevel(const QString &text, double *value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(v))
        *value = v;
    return ok && std::isfinite(v);
}
} // namespace

TrendChannelTable::TrendChannelTable(QWidget *window) : QObject(window), m_window(window) {}

QString TrendChannelTable::levelText(double v)
{
    // Gives two fixed decimals in the C locale: 3.14159 becomes "3.14" and -5 becomes "-5.00".
    // This is the form both the settings and the fields hold.
    return QLocale::c().toString(v, 'f', 2);
}

QWidget *TrendChannelTable::buildSignalsPage()
{
    auto *page = new QWidget(m_window);
    auto *grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Select Signal(s)"), page), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Signal Values"), page), 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Scaling"), page), 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("Network Nodes"), page), 0, 6);
    for (int k = 0; k < kTrendChannels; ++k) {
        Row &r = m_rows[std::size_t(k)];
        const QString n = QString::number(k + 1);
        // Swatches start on the default colours until applySettings or a colour pick replaces
        // them.
        r.swatch = new ColourSwatch(TrendColour(kTrendDefaultColours[std::size_t(k)]), page);
        r.swatch->setObjectName(QStringLiteral("SIGCOLOR") + n);
        r.swatch->setToolTip(QStringLiteral("Click here to change trace color"));
        r.signal = new QComboBox(page);
        r.signal->setObjectName(QStringLiteral("Signal") + n);
        r.shown = new QCheckBox(page);
        r.shown->setObjectName(QStringLiteral("S%1CC").arg(n));
        r.shown->setChecked(true);
        r.shown->setToolTip(QStringLiteral("Check box to enable signal ") + n);
        r.readout = new QLabel(n + QStringLiteral(": "), page);
        r.readout->setObjectName(QStringLiteral("S%1C").arg(n));
        r.readout->setMinimumWidth(160);
        r.scale = new QLabel(QStringLiteral("-"), page);
        r.scale->setObjectName(QStringLiteral("SIG%1SCALE").arg(n));
        r.node = new NodeComboBox(page);
        r.node->setObjectName(QStringLiteral("NODE") + n);
        r.node->setToolTip(QStringLiteral("Network signal node ") + n);
        // One row a channel: the signal names and read-outs need the width.
        r.signal->setMinimumContentsLength(22);
        r.signal->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        r.node->setMinimumContentsLength(8);
        r.node->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        r.scale->setMinimumWidth(100);
        const int row = k + 1;
        grid->addWidget(r.swatch, row, 0);
        grid->addWidget(new QLabel(QStringLiteral("Signal %1:").arg(n), page), row, 1);
        grid->addWidget(r.signal, row, 2);
        grid->addWidget(r.shown, row, 3);
        grid->addWidget(r.readout, row, 4);
        grid->addWidget(r.scale, row, 5);
        grid->addWidget(r.node, row, 6);
        // The row only reports the channel number; the window decides what a click or a chosen
        // signal means.
        connect(r.shown, &QCheckBox::clicked, this, [this, k] { Q_EMIT shownClicked(k); });
        connect(r.signal, &QComboBox::activated, this, [this, k] { Q_EMIT signalActivated(k); });
        connect(r.swatch, &ColourSwatch::pressed, this, [this, k] { SIGCOLORClick(k); });
    }
    grid->setColumnStretch(4, 1);
    grid->setVerticalSpacing(2);
    return page;
}

QWidget *TrendChannelTable::buildScalingPage()
{
    auto *page = new QWidget(m_window);
    auto *grid = new QGridLayout(page);
    // One validator is shared by all twelve level fields and owned by the page. It admits digits,
    // '-' and '.' in any order, so a text like "1-2." can still be typed and is refused by
    // parseLevel when the field is left.
    auto *number = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), page);
    for (int k = 0; k < kTrendChannels; ++k) {
        Row &r = m_rows[std::size_t(k)];
        const QString n = QString::number(k + 1);
        r.scaleActive = new QCheckBox(k == 0 ? QStringLiteral("Signal 1") : QStringLiteral("Signal %1:").arg(n), page);
        r.scaleActive->setObjectName(QStringLiteral("CB") + n);
        r.minimum = new QLineEdit(QStringLiteral("0.00"), page);
        r.minimum->setObjectName(QStringLiteral("MINL") + n);
        r.maximum = new QLineEdit(QStringLiteral("100.00"), page);
        r.maximum->setObjectName(QStringLiteral("MAXL") + n);
        r.unit = new QLineEdit(page);
        r.unit->setObjectName(QStringLiteral("SIG%1UNIT").arg(n));
        r.unit->setMaxLength(3);
        // Units are at most three characters and may not contain a semicolon.
        r.unit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^;]*")), r.unit));
        for (QLineEdit *e : {r.minimum, r.maximum}) {
            e->setMaxLength(8);
            e->setValidator(number);
        }
        // The channels form two blocks of three rows: channel 4 (k = 3) lands on row 0, columns 7
        // to 13, beside channel 1.
        const int row = k % 3;
        const int col = (k / 3) * 7;
        grid->addWidget(r.scaleActive, row, col);
        grid->addWidget(new QLabel(QStringLiteral("Min:"), page), row, col + 1);
        grid->addWidget(r.minimum, row, col + 2);
        grid->addWidget(new QLabel(QStringLiteral("Max:"), page), row, col + 3);
        grid->addWidget(r.maximum, row, col + 4);
        grid->addWidget(new QLabel(QStringLiteral("Units:"), page), row, col + 5);
        grid->addWidget(r.unit, row, col + 6);
        connect(r.minimum, &QLineEdit::editingFinished, this, [this, k] { MINLExit(k); });
        connect(r.maximum, &QLineEdit::editingFinished, this, [this, k] { MAXLExit(k); });
    }
    m_scalingPage = page;
    return page;
}

QGroupBox *TrendChannelTable::buildWidthBox(QWidget *page)
{
    auto *widths = new QGroupBox(QStringLiteral("Signal Width"), page);
    auto *widthGrid = new QGridLayout(widths);
    for (int k = 0; k < kTrendChannels; ++k) {
        Row &r = m_rows[std::size_t(k)];
        r.width = new QComboBox(widths);
        r.width->setObjectName(QStringLiteral("W%1").arg(k + 1));
        r.width->addItems(kWidthItems);
        // Index 1, Double (2X), is the default, matching the default of TrendSettings::lineWidths.
        r.width->setCurrentIndex(1);
        widthGrid->addWidget(new QLabel(QStringLiteral("%1:").arg(k + 1), widths), k % 3, (k / 3) * 2);
        widthGrid->addWidget(r.width, k % 3, (k / 3) * 2 + 1);
        // This also fires when applySettings changes the index, so the chart width follows loaded
        // settings.
        connect(r.width, &QComboBox::currentIndexChanged, this, [this, k] { Q_EMIT widthChanged(k); });
    }
    return widths;
}

void TrendChannelTable::setSignalNames(const QStringList &names)
{
    for (Row &r : m_rows) {
        r.signal->clear();
        r.signal->addItems(names);
        // An empty list leaves no current item (-1) rather than index 0. The read-outs are blanked
        // and the scale label is reset to "-".
        r.signal->setCurrentIndex(names.isEmpty() ? -1 : 0);
        r.readout->setText(QString());
        r.scale->setText(QStringLiteral("-"));
    }
}

void TrendChannelTable::fillHeader(TrendFileHeader &h) const
{
    for (std::size_t i = 0; i < kTrendChannels; ++i) {
        const Row &r = m_rows[i];
        h.signalNames[i] = r.signal->currentText();
        // With an empty list currentIndex is -1, which is written as 0.
        h.signalIndexes[i] = qMax(0, r.signal->currentIndex());
        // These are the last accepted levels, not the field texts, which may still hold a refused
        // value.
        h.minimums[i] = r.minimumValue;
        h.maximums[i] = r.maximumValue;
        h.units[i] = r.unit->text();
        h.active[i] = r.scaleActive->isChecked();
    }
}

void TrendChannelTable::applySettings(const TrendSettings &s)
{
    for (int k = 0; k < kTrendChannels; ++k) {
        const std::size_t i = std::size_t(k);
        Row &r = m_rows[i];
        r.swatch->setColor(TrendColour(s.colours[i]));
        r.width->setCurrentIndex(s.lineWidths[i]);
        // Texts from settings are parsed and clamped here, so a bad stored text becomes the
        // default level rather than reaching the row.
        loadSpanTexts(k, s.minimumTexts[i], s.maximumTexts[i]);
        r.scaleActive->setChecked(s.scaleActive[i]);
        r.unit->setText(s.units[i]);
    }
}

void TrendChannelTable::storeSettings(TrendSettings &s) const
{
    for (std::size_t i = 0; i < kTrendChannels; ++i) {
        const Row &r = m_rows[i];
        s.lineWidths[i] = r.width->currentIndex();
        // The levels taken, not a refused text still in its field.
        s.minimumTexts[i] = levelText(r.minimumValue);
        s.maximumTexts[i] = levelText(r.maximumValue);
        s.scaleActive[i] = r.scaleActive->isChecked();
        s.units[i] = r.unit->text();
    }
}

void TrendChannelTable::loadSpanTexts(int channel, const QString &minimum, const QString &maximum)
{
    Row &r = m_rows[std::size_t(channel)];
    // These defaults are used when a text fails to parse. For example, "abc" as the minimum gives
    // 0.00, and "5000" as the maximum parses but is clamped to 2000.00.
    double lo = 0, hi = 100;
    parseLevel(minimum, &lo);
    parseLevel(maximum, &hi);
    r.minimumValue = qBound(-kLevelLimit, lo, kLevelLimit);
    r.maximumValue = qBound(-kLevelLimit, hi, kLevelLimit);
    // The fields are rewritten in canonical form, so "7" becomes "7.00".
    r.minimum->setText(levelText(r.minimumValue));
    r.maximum->setText(levelText(r.maximumValue));
}

bool TrendChannelTable::takeSignal(int channel)
{
    Row &r = m_rows[std::size_t(channel)];
    // Index 0, the first name, counts as no signal; only later entries enable the read-out and
    // tick the shown box.
    const bool used = r.signal->currentIndex() > 0;
    r.readout->setEnabled(used);
    r.shown->setEnabled(used);
    r.shown->setChecked(used);
    return used;
}

// ---- Custom scaling fields --------------------------------------------------

void TrendChannelTable::MINLExit(int channel)
{
    Row &r = m_rows[std::size_t(channel)];
    double v = r.minimumValue;
    // An unparsable text is silently replaced by the last accepted minimum.
    if (!parseLevel(r.minimum->text(), &v)) {
        r.minimum->setText(levelText(r.minimumValue));
        return;
    }
    // The raw value is compared before clamping. With a maximum of 100, typing "150" is refused:
    // it stays in the field and minimumValue keeps its old level. Typing "-5000" passes and is
    // stored as -2000.
    if (v > r.maximumValue) {
        // Once per text: the message itself takes the focus from the field.
        if (r.refusedMinimum != r.minimum->text())
            ShowMessage(PromptKind::Warning, QString::fromLatin1(kLevelWarning));
        r.refusedMinimum = r.minimum->text();
        return;
    }
    // Taking a value clears the memory, so the same refused text warns again if it is entered
    // later.
    r.refusedMinimum.clear();
    r.minimumValue = qBound(-kLevelLimit, v, kLevelLimit);
    r.minimum->setText(levelText(r.minimumValue));
}

void TrendChannelTable::MAXLExit(int channel)
{
    Row &r = m_rows[std::size_t(channel)];
    double v = r.maximumValue;
    if (!parseLevel(r.maximum->text(), &v)) {
        r.maximum->setText(levelText(r.maximumValue));
        return;
    }
    // Mirrors MINLExit: a maximum below the accepted minimum is refused, warned about once per
    // text and left in the field.
    if (v < r.minimumValue) {
        if (r.refusedMaximum != r.maximum->text())
            ShowMessage(PromptKind::Warning, QString::fromLatin1(kLevelWarning));
        r.refusedMaximum = r.maximum->text();
        return;
    }
    r.refusedMaximum.clear();
    r.maximumValue = qBound(-kLevelLimit, v, kLevelLimit);
    r.maximum->setText(levelText(r.maximumValue));
}

// ---- Colours ----------------------------------------------------------------

void TrendChannelTable::setChannelColour(int channel, const QColor &colour)
{
    m_rows[std::size_t(channel)].swatch->setColor(colour);
    // The chart panel connects this signal to the trace colour. The pick is then stored at once in
    // Windows colour form.
    Q_EMIT colourChanged(channel, colour);
    WriteTrendColour(channel, TrendWindowsColour(colour));
}

void TrendChannelTable::SIGCOLORClick(int channel)
{
    // The colour dialog opens on the window, so it is modal on it. Cancelling returns an invalid
    // colour and changes nothing.
    const QColor c = ChooseTrendColour(m_rows[std::size_t(channel)].swatch->color(), m_window);
    if (c.isValid())
        setChannelColour(channel, c);
}

void TrendChannelTable::SelectColorsClick()
{
    std::array<QColor, kTrendChannels> now;
    for (std::size_t i = 0; i < kTrendChannels; ++i)
        now[i] = m_rows[i].swatch->color();
    // The dialog works on a copy, and only Accept lets its choices through.
    SignalColourDialog dialog(now, m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (int k = 0; k < kTrendChannels; ++k) {
        const QColor c = dialog.colours()[std::size_t(k)];
        // Only channels whose colour differs are applied, so unchanged ones emit nothing and are
        // not rewritten to the settings.
        if (c != now[std::size_t(k)])
            setChannelColour(k, c);
    }
}
