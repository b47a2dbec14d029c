/*
 * Draws an SVG picture scaled to the widget, keeping its aspect ratio and centred. Over each
 * picture element named "terminal-" plus a button's name, it lays a TerminalButton. Every resize
 * and every add recomputes pictureRect and moves the buttons with it, so they stay over their
 * elements at any size. The buttons paint only a highlight, and their tooltips come from a
 * caller-given function.
 */
#include "TerminalPicture.h"

#include <QEvent>
#include <QPainter>
#include <QSvgRenderer>

TerminalButton::TerminalButton(const QString &name, const QString &caption, QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(name);
    setText(caption);
    setAccessibleName(caption);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void TerminalButton::refreshHint()
{
    if (m_hintSource)
        setToolTip(m_hintSource());
}

bool TerminalButton::event(QEvent *event)
{
    // Program memory may have changed since the last refresh (a transfer,
    // a file, another window): the hint is read at the moment it shows.
    if (event->type() == QEvent::ToolTip)
        refreshHint();
    // The refresh must come before the base handler, which shows whatever tooltip is set at that
    // moment.
    return QAbstractButton::event(event);
}

void TerminalButton::paintEvent(QPaintEvent *)
{
    // The screw and its label are part of the picture; the button only
    // shows that it is there to be pressed.
    const bool hot = underMouse() || isDown();
    if (!hot && !hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor accent = palette().color(QPalette::Highlight);
    // Inset by 1.5 px so the 2 px pen is not clipped at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // Hovering gives a light fill and pressing a stronger one (alpha 60 against 110). Focus alone,
    // away from the mouse, gives a dashed outline with no fill.
    if (hot) {
        QColor fill = accent;
        fill.setAlpha(isDown() ? 110 : 60);
        p.setBrush(fill);
    } else {
        p.setBrush(Qt::NoBrush);
    }
    QPen pen(accent, 2.0);
    if (!hot)
        pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.drawRoundedRect(r, 6, 6);
}

TerminalPicture::TerminalPicture(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TerminalPicture"));
    m_renderer = new QSvgRenderer(QStringLiteral(":/pictures/terminal-block.svg"), this);
    m_renderer->setAspectRatioMode(Qt::KeepAspectRatio);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

TerminalButton *TerminalPicture::addTerminal(const QString &name, const QString &caption)
{
    auto *b = new TerminalButton(name, caption, this);
    m_buttons.insert(name, b);
    placeButtons();
    return b;
}

QRectF TerminalPicture::pictureRect() const
{
    const QSizeF picture = m_renderer->viewBoxF().size();
    // Without a view box nothing can be fitted, so the whole widget is used.
    if (picture.isEmpty())
        return QRectF(rect());
    // Example: a 400x200 picture in a 600x600 widget fits as 600x300 and is placed at (0, 150),
    // centred vertically.
    const QSizeF fitted = picture.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

QSize TerminalPicture::sizeHint() const
{
    return m_renderer->viewBoxF().size().toSize();
}

QSize TerminalPicture::minimumSizeHint() const
{
    // Half the picture's natural size; for example, 400x200 gives 200x100.
    return sizeHint() / 2;
}

void TerminalPicture::paintEvent(QPaintEvent *)
{
    // Drawn as vectors at the device's own resolution: sharp on dense screens.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    m_renderer->render(&p, pictureRect());
}

void TerminalPicture::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void TerminalPicture::placeButtons()
{
    const QRectF target = pictureRect();
    const QRectF box = m_renderer->viewBoxF();
    if (box.isEmpty())
        return;
    // One scale serves both axes because the picture keeps its aspect ratio. Take the view box 400
    // wide at the origin and the target 600 wide at (0, 150), so the scale is 1.5. An element at
    // (100, 50) of 20x20 then gets a button at (150, 225) of 30x30.
    const double scale = target.width() / box.width();
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const QString id = QStringLiteral("terminal-") + it.key();
        // A button whose element the picture lacks is hidden.
        if (!m_renderer->elementExists(id)) {
            it.value()->hide();
            continue;
        }
        const QRectF e = m_renderer->boundsOnElement(id);
        const QRectF at(target.left() + (e.left() - box.left()) * scale, target.top() + (e.top() - box.top()) * scale,
                        e.width() * scale, e.height() * scale);
        it.value()->setGeometry(at.toAlignedRect());
    }
}
