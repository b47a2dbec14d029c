/*
 * Builds dialog push buttons that never take the default role, and strips that role from a
 * window's existing buttons.
 */
#include "DialogButton.h"

#include <QIcon>
#include <QPushButton>

QPushButton *MakeDialogButton(QWidget *parent, const char *name, const QString &text, const QString &icon,
                              const QString &hint)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (!icon.isEmpty())
        b->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(icon)));
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

void DisarmEnterKey(QWidget *window)
{
    // Only buttons that exist now are covered; buttons added later keep their own settings.
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        b->setDefault(false);
        b->setAutoDefault(false);
    }
}
