#include "NetworkTreeCombo.h"

#include <QTreeView>

void NetworkTreeCombo::showPopup()
{
    auto *tree = qobject_cast<QTreeView *>(view());
    if (tree)
        tree->expandAll();
    QComboBox::showPopup();
    if (!tree)
        return;
    int rows = 0;
    for (QModelIndex i = tree->model()->index(0, 0); i.isValid(); i = tree->indexBelow(i))
        ++rows;
    const int rowHeight = qMax(tree->sizeHintForRow(0), fontMetrics().height() + 4);
    QWidget *popup = tree->window();
    popup->resize(qMax(popup->width(), 320), qMin(rows, 18) * rowHeight + 8);
}
