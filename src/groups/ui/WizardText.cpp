/*
 * Builds the quick setup's text labels: a bold, word-wrapped heading whose point size is the
 * label's default times scale, and plain labels appended to a layout.
 */
#include "WizardText.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

QLabel *WizardHeading(QWidget *parent, const QString &text, qreal scale)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    // A scale of 1.5 on a 10 pt default gives 15 pt.
    f.setPointSizeF(f.pointSizeF() * scale);
    l->setFont(f);
    l->setWordWrap(true);
    return l;
}

void AddWizardTexts(QVBoxLayout *layout, QWidget *parent, const QStringList &lines)
{
    for (const QString &line : lines)
        layout->addWidget(new QLabel(line, parent));
}
