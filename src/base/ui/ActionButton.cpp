/*
 * Shows an action on a tool button under a caption of its own. setDefaultAction wires up clicks
 * and the enabled state, and applyCaption puts back the caption, icon and hint after each change
 * of the action.
 */
#include "ActionButton.h"

#include <QAction>
#include <QActionEvent>

ActionButton::ActionButton(QAction *action, const QString &caption, QWidget *parent, const QString &hint)
    : QToolButton(parent), m_caption(caption), m_hint(hint)
{
    // The action must not be null: applyCaption reads defaultAction() right after this.
    setDefaultAction(action);
    applyCaption();
}

void ActionButton::actionEvent(QActionEvent *event)
{
    // The base class copies the action's text again on every change.
    QToolButton::actionEvent(event);
    if (event->type() == QEvent::ActionChanged && event->action() == defaultAction())
        applyCaption();
}

void ActionButton::setCaption(const QString &caption, const QIcon &icon)
{
    m_caption = caption;
    m_icon = icon;
    applyCaption();
}

void ActionButton::applyCaption()
{
    setText(m_caption);
    setIcon(m_icon.isNull() ? defaultAction()->icon() : m_icon);
    setToolTip(m_hint.isEmpty() ? defaultAction()->text() : m_hint);
}
