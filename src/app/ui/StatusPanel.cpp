/*
 * A label that acts like a button: it emits clicked for Space, Return or Enter, and for a
 * left-button release inside it.
 */
#include "StatusPanel.h"

#include <QKeyEvent>
#include <QMouseEvent>

StatusPanel::StatusPanel(const QString &name, const QString &hint, QWidget *parent) : QLabel(parent)
{
    setObjectName(name);
    setToolTip(hint);
    setCursor(Qt::PointingHandCursor);
    setMargin(2);
    // Reachable and usable from the keyboard like a button.
    setFocusPolicy(Qt::TabFocus);
}

void StatusPanel::keyPressEvent(QKeyEvent *event)
{
    // Other keys go to QLabel unchanged.
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Q_EMIT clicked();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void StatusPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release after dragging off the panel does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}
