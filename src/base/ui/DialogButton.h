#pragma once
// A push button of a dialog's button bar: named for tests and styles, with
// an icon from the program's set and a hint. It never becomes the default
// button by taking the focus, so Enter does only what the window chose.

#include <QString>

class QPushButton;
class QWidget;

QPushButton *MakeDialogButton(QWidget *parent, const char *name, const QString &text, const QString &icon,
                              const QString &hint);

// Windows that move a motor: no push button of theirs is ever a default or
// auto-default button, so Enter in an entry only leaves the entry and never
// presses whichever key last had the focus.
void DisarmEnterKey(QWidget *window);
