/*
 * Creates window-owned actions that carry an object name, an optional program icon and a tooltip.
 * Actions are found again by that name among the window's direct children.
 */
#include "WindowCommand.h"

#include "Theme.h"

QAction *MakeWindowCommand(QWidget *window, const char *name, const QString &text, const char *iconName,
                           const QString &hint)
{
    auto *a = new QAction(text, window);
    a->setObjectName(QString::fromLatin1(name));
    if (iconName && *iconName)
        a->setIcon(ProgramIcon(QLatin1String(iconName)));
    if (!hint.isEmpty())
        a->setToolTip(hint);
    return a;
}

QAction *FindWindowCommand(const QWidget *window, const QString &name)
{
    // Only direct children are searched, so a same-named action owned by a child widget is not
    // returned.
    return window->findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}
