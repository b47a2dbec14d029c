/*
 * Draws a start page: a banner strip across the top with a web link on it, then a "Get started"
 * title and a grid of command tiles. Each tile is a button for the main window's command of the
 * same name. paintEvent fills the background and draws the banner scaled to the full width, or a
 * plain colour band if the picture cannot be loaded.
 */
#include "PictureArea.h"

#include "MainWindow.h"
#include "MainWindowCommandTable.h"
#include "base/ui/ActionButton.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kBannerHeight = 120;

// Builds one tile: a large icon with its caption below, and a fixed height so the rows line up.
QToolButton *tile(QAction *action, const QString &caption, QWidget *parent)
{
    auto *b = new ActionButton(action, caption, parent);
    // The tile's object name is "Tile" plus the action's name, so each tile can be found by its
    // command.
    b->setObjectName(QStringLiteral("Tile") + action->objectName());
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(32, 32));
    b->setMinimumSize(120, 84);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return b;
}
} // namespace

PictureArea::PictureArea(MainWindow *form, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PictureArea"));
    m_banner = new QSvgRenderer(QStringLiteral(":/pictures/banner.svg"), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 8, 16, 16);
    layout->setSpacing(8);

    auto *link = new QLabel(this);
    link->setObjectName(QStringLiteral("WebLink"));
    link->setText(QStringLiteral("<a href=\"%1\" style=\"color:white;\">www.zavo-drives.example</a>")
                      .arg(QString::fromLatin1(kMakerWebSite)));
    link->setOpenExternalLinks(true);
    link->setToolTip(QStringLiteral("Visit us on the web"));
    layout->addWidget(link, 0, Qt::AlignRight | Qt::AlignTop);
    // This space pushes the title below the painted banner strip; the link above sits on the
    // banner, which is why its text is white.
    layout->addSpacing(kBannerHeight - 26);

    auto *title = new QLabel(QStringLiteral("Get started"), this);
    title->setObjectName(QStringLiteral("TilesTitle"));
    layout->addWidget(title);

    auto *grid = new QGridLayout();
    grid->setSpacing(10);
    int i = 0;
    for (const CommandRow *row : commandTiles()) {
        // The action is looked up by the table row's name.
        QAction *a = form->command(QString::fromLatin1(row->name));
        // Four tiles per row: the sixth tile (i = 5) goes in row 1, column 1.
        grid->addWidget(tile(a, QString::fromLatin1(row->tile.caption), this), i / 4, i % 4);
        ++i;
    }
    layout->addLayout(grid);
    layout->addStretch(1);
}

void PictureArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xf8, 0xfa, 0xfc));
    if (m_banner->isValid()) {
        const QSizeF native = m_banner->defaultSize();
        // Fill the width, crop the height of the header strip.
        const qreal scale = width() / native.width();
        // Example: a 600×100 picture on a 900 px wide widget gives scale 1.5 and h 150. It is
        // drawn from y = (120 − 150) / 2 = −15, so the clip trims 15 px from the top and from the
        // bottom.
        const qreal h = native.height() * scale;
        // save and restore keep the banner clip from affecting later painting.
        p.save();
        p.setClipRect(QRect(0, 0, width(), kBannerHeight));
        m_banner->render(&p, QRectF(0, (kBannerHeight - h) / 2.0, width(), h));
        p.restore();
    } else {
        p.fillRect(QRect(0, 0, width(), kBannerHeight), QColor(0x1e, 0x3a, 0x8a));
    }
}
