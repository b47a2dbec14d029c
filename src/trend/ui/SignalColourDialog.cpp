/*
 * Lets the user edit a working copy of six trace colours. Each channel's swatch or its Change
 * button opens the replaceable colour chooser, and a valid pick updates both the copy and the
 * swatch. The dialog itself only accepts or rejects, and the caller reads colours() after exec to
 * apply them.
 */
#include "SignalColourDialog.h"

#include "widgets/ColourSwatch.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TrendColourChooser &trendColourChooser()
{
    // A function-local static, so every call returns the same object and a replacement assigned
    // through the reference stays in force for later choices.
    static TrendColourChooser chooser = [](const QColor &initial, QWidget *parent) {
        return QColorDialog::getColor(initial, parent);
    };
    return chooser;
}

QColor ChooseTrendColour(const QColor &initial, QWidget *parent)
{
    const TrendColourChooser &chooser = trendColourChooser();
    // An emptied chooser behaves like a cancelled one: the invalid QColor leaves the callers'
    // colours unchanged.
    return chooser ? chooser(initial, parent) : QColor();
}

SignalColourDialog::SignalColourDialog(const std::array<QColor, kTrendChannels> &colours, QWidget *parent)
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
        // The swatch press and the Change button lead to the same handler for channel k.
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

void SignalColourDialog::ChangeClick(int channel)
{
    const std::size_t i = std::size_t(channel);
    const QColor c = ChooseTrendColour(m_colours[i], this);
    // A cancelled colour dialog returns an invalid colour, which leaves both the copy and the
    // swatch as they were.
    if (!c.isValid())
        return;
    m_colours[i] = c;
    m_swatches[i]->setColor(c);
}
