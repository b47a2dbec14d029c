/*
 * A combo box whose pop-up is a tree view, so items below the root rows can be picked too. The
 * pick is kept in m_selected and shown as the edit text. showPopup expands every branch, puts the
 * cursor back on the kept pick and resizes the pop-up to fit the expanded rows.
 */
#include "NetworkTreeCombo.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTreeView>

NetworkTreeCombo::NetworkTreeCombo(QWidget *parent) : QComboBox(parent)
{
    auto *tree = new QTreeView(this);
    tree->header()->hide();
    setView(tree);
    // With a read-only line edit, setEditText can show the text of any picked item, not only a
    // root row.
    setEditable(true);
    lineEdit()->setReadOnly(true);
    // The pop-up's current item at the moment of the pick is the picked one,
    // whether it came from a click or from the keys.
    connect(this, &QComboBox::activated, this, [this] { selectItem(view()->currentIndex()); });
}

void NetworkTreeCombo::selectItem(const QModelIndex &index)
{
    // A persistent index follows its item when rows move, and becomes invalid when the item is
    // removed.
    m_selected = index;
    // An invalid index clears the pick but leaves the old text showing.
    if (index.isValid())
        setEditText(index.data().toString());
}

void NetworkTreeCombo::clearSelection(const QString &text)
{
    m_selected = QPersistentModelIndex();
    setEditText(text);
}

void NetworkTreeCombo::showPopup()
{
    auto *tree = qobject_cast<QTreeView *>(view());
    if (tree)
        tree->expandAll();
    QComboBox::showPopup();
    if (!tree)
        return;
    // The pick is made current again after the pop-up opens, so the keys start from the item last
    // picked.
    if (m_selected.isValid())
        tree->setCurrentIndex(m_selected);
    int rows = 0;
    // This counts every row after expandAll, because indexBelow steps through expanded children in
    // display order.
    for (QModelIndex i = tree->model()->index(0, 0); i.isValid(); i = tree->indexBelow(i))
        ++rows;
    const int rowHeight = qMax(tree->sizeHintForRow(0), fontMetrics().height() + 4);
    QWidget *popup = tree->window();
    // For example, 30 rows at 20 px each gives min(30, 18) × 20 + 8 = 368 px high, and the width
    // is at least 320.
    popup->resize(qMax(popup->width(), 320), qMin(rows, 18) * rowHeight + 8);
}
