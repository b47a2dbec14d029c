#pragma once
// A tool button that runs an action under a short caption of its own. It
// follows the action's enabled state; the hint is the action's full text
// unless one is given.

#include <QIcon>
#include <QToolButton>

class ActionButton : public QToolButton
{
    Q_OBJECT
public:
    ActionButton(QAction *action, const QString &caption, QWidget *parent, const QString &hint = QString());
    // For a command whose button tells the state it changes (Go online /
    // Go offline); a null icon keeps the action's.
    void setCaption(const QString &caption, const QIcon &icon = QIcon());

protected:
    void actionEvent(QActionEvent *event) override;

private:
    void applyCaption();
    QString m_caption;
    QIcon m_icon;
    QString m_hint;
};
