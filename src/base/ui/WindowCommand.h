#pragma once
// A window's command: an action owned by the window, found again by its
// object name, with the program's icon and an optional hint, and run by a
// slot of the window.

#include <QAction>
#include <QWidget>

QAction *MakeWindowCommand(QWidget *window, const char *name, const QString &text, const char *iconName,
                           const QString &hint = QString());

template<typename Window, typename Slot>
QAction *AddWindowCommand(Window *window, const char *name, const QString &text, const char *iconName, Slot slot,
                          const QString &hint = QString())
{
    QAction *a = MakeWindowCommand(window, name, text, iconName, hint);
    QObject::connect(a, &QAction::triggered, window, slot);
    return a;
}

// The window's command of that name, or null.
QAction *FindWindowCommand(const QWidget *window, const QString &name);
