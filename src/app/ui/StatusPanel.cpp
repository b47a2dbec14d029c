#include "StatusPanel.h"

#include <QMouseEvent>

StatusPanel::StatusPanel(const QString &name, const QString &hint, QWidget *parent) : QLabel(parent)
{
    setObjectName(name);
    setToolTip(hint);
    setCursor(Qt::PointingHandCursor);
    setMargin(2);
}

void StatusPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(event);
}
