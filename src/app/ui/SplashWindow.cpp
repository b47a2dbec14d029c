/*
 * A frameless, always-on-top splash window of fixed size, centred on the primary screen. It paints
 * a picture with the program version in the bottom-right corner. Its constructor also records the
 * startup file name taken from the command-line arguments in the app state.
 */
#include "SplashWindow.h"

#include "app/Startup.h"
#include "base/AppState.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

SplashWindow::SplashWindow(const QStringList &arguments, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("LOADING"));
    appState().StartupFileName = StartupFileNameFromArguments(arguments);
    setFixedSize(480, 280);
    // Without a primary screen, the window stays at its default position.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::showNow()
{
    show();
    // repaint paints at once, and processEvents lets the window appear before the startup work
    // that follows.
    repaint();
    QCoreApplication::processEvents();
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The picture is loaded on each paint; if it cannot be read, a plain colour fill is used
    // instead.
    QSvgRenderer picture(QStringLiteral(":/pictures/splash.svg"));
    if (picture.isValid())
        picture.render(&p, rect());
    else
        p.fillRect(rect(), QColor(0x1e, 0x3a, 0x8a));
    p.setPen(QColor(0xe2, 0xe8, 0xf0));
    p.drawText(rect().adjusted(12, 0, -12, -10), Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("Version %1").arg(QString::fromLatin1(kProgramVersion)));
}
