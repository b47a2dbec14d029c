/*
 * Builds the trend recorder's three small dialogs. TSMP keeps the sample divisor as a 16-bit
 * value. TLoadTrendWindow shows reading progress as a percentage and sets the caller's abort flag.
 * TSIGCOLOR edits a private copy of the channel colours that the caller reads back through
 * colours(). Every colour pick goes through the replaceable chooser returned by
 * trendColourChooser.
 */
#include "TrendDialogs.h"

#include "widgets/ColourSwatch.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TSMP::TSMP(quint16 rate, QWidget *parent) : QDialog(parent), m_rate(rate)
{
    setObjectName(QStringLiteral("TSMP"));
    setWindowTitle(QStringLiteral("Sample Rate"));
    auto *layout = new QVBoxLayout(this);
    m_edit = new QLineEdit(QString::number(rate), this);
    m_edit->setObjectName(QStringLiteral("SAMPLER"));
    m_edit->setToolTip(QStringLiteral("1 out of n Samples is stored"));
    // Four characters typed at most; the stored 65535 of "-1" is still shown whole.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9]{0,4}")), m_edit));
    auto *accept = new QPushButton(QStringLiteral("&Accept"), this);
    accept->setObjectName(QStringLiteral("Accept"));
    // Without auto-default, pressing Return in the field is not also taken as a press of Accept.
    accept->setAutoDefault(false);
    layout->addWidget(new QLabel(QStringLiteral("1 out of n Samples is stored"), this));
    layout->addWidget(m_edit);
    layout->addWidget(accept);
    // Return uses take(false), so a typed 0 stays 0 until the field is left or Accept is pressed.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { take(false); });
    connect(m_edit, &QLineEdit::editingFinished, this, &TSMP::SAMPLERExit);
    connect(accept, &QPushButton::clicked, this, &TSMP::AcceptClick);
}

// A failed parse, such as empty text or a lone "-", keeps the previous rate. Otherwise the value
// wraps to 16 bits: "-2" becomes 65534. On leaving, 0 becomes 1. The text is then rewritten with
// the stored number, so "-2" is redisplayed as "65534".
void TSMP::take(bool leaving)
{
    bool ok = false;
    const int value = m_edit->text().toInt(&ok);
    if (ok)
        m_rate = quint16(value); // 16 bits as stored: -1 is 65535
    if (leaving && m_rate == 0)
        m_rate = 1;
    m_edit->setText(QString::number(m_rate));
}

void TSMP::SAMPLERExit()
{
    take(true);
}

void TSMP::AcceptClick()
{
    take(true);
    accept();
}

// The abort flag is captured as a pointer, so the caller's bool must outlive this window. Abort
// sets the flag and then closes the window.
TLoadTrendWindow::TLoadTrendWindow(bool *abortFlag, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TLoadTrendWindow"));
    setWindowTitle(QStringLiteral("Trend Recorder"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please wait loading Trend Recorder file..."), this));
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addWidget(m_bar);
    auto *abort = new QPushButton(QStringLiteral("&Abort"), this);
    abort->setObjectName(QStringLiteral("Abort"));
    abort->setToolTip(QStringLiteral("Abort transmission!"));
    layout->addWidget(abort);
    connect(abort, &QPushButton::clicked, this, [this, abortFlag] {
        *abortFlag = true;
        close();
    });
}

void TLoadTrendWindow::setProgress(double share)
{
    // The share is a fraction of 1, truncated to a whole percent and clamped. For example, 0.257
    // becomes 25, 1.3 becomes 100 and -0.1 becomes 0.
    m_bar->setValue(qBound(0, int(share * 100), 100));
}

TrendColourChooser &trendColourChooser()
{
    // The function-local static is set up on the first call and starts as the Qt colour dialog.
    // Returning it by reference lets a caller assign a replacement that every later pick then
    // uses.
    static TrendColourChooser chooser = [](const QColor &initial, QWidget *parent) {
        return QColorDialog::getColor(initial, parent);
    };
    return chooser;
}

QColor ChooseTrendColour(const QColor &initial, QWidget *parent)
{
    const TrendColourChooser &chooser = trendColourChooser();
    // An empty chooser yields an invalid colour, which callers treat the same as a cancel.
    return chooser ? chooser(initial, parent) : QColor();
}

// Each row's swatch and its Change button both open the chooser for channel k. Accept and Cancel
// only close the dialog with the matching result.
TSIGCOLOR::TSIGCOLOR(const std::array<QColor, kTrendChannels> &colours, QWidget *parent)
    : QDialog(parent), m_colours(colours)
{
    setObjectName(QStringLiteral("TSIGCOLOR"));
    setWindowTitle(QStringLiteral("Signal Colors"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    for (int k = 0; k < kTrendChannels; ++k) {
        const QString n = QString::number(k + 1);
        auto *swatch = new ColourSwatch(m_colours[std::size_t(k)], this);
        swatch->setObjectName(QStringLiteral("SIGCOLOR") + n);
        swatch->setMinimumSize(48, 18);
        m_swatches[std::size_t(k)] = swatch;
        auto *change = new QPushButton(QStringLiteral("Change"), this);
        change->setObjectName(QStringLiteral("Change") + n);
        grid->addWidget(new QLabel(QStringLiteral("Signal %1:").arg(n), this), k, 0);
        grid->addWidget(swatch, k, 1);
        grid->addWidget(change, k, 2);
        connect(change, &QPushButton::clicked, this, [this, k] { ChangeClick(k); });
        connect(swatch, &ColourSwatch::pressed, this, [this, k] { ChangeClick(k); });
    }
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    auto *accept = new QPushButton(QStringLiteral("&Accept"), this);
    accept->setObjectName(QStringLiteral("AcceptB"));
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelB"));
    buttons->addStretch(1);
    buttons->addWidget(accept);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TSIGCOLOR::ChangeClick(int channel)
{
    const std::size_t i = std::size_t(channel);
    const QColor c = ChooseTrendColour(m_colours[i], this);
    // A cancelled or invalid pick leaves both the stored colour and the swatch unchanged.
    if (!c.isValid())
        return;
    m_colours[i] = c;
    m_swatches[i]->setColor(c);
}
