#pragma once
// The network bar's drop-down: a combo whose list is the whole network tree,
// opened fully expanded and tall enough to show it. Any item, at any depth,
// can be picked by mouse or keyboard; the pick is kept as a tree index,
// because the combo's own current index only knows rows of the root.

#include <QComboBox>
#include <QPersistentModelIndex>

class NetworkTreeCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit NetworkTreeCombo(QWidget *parent = nullptr);
    void showPopup() override;

    // The picked tree item; invalid until one is picked after the last reset.
    QModelIndex selectedItem() const { return m_selected; }
    void selectItem(const QModelIndex &index);
    // Forgets the pick and shows the text instead.
    void clearSelection(const QString &text);

private:
    QPersistentModelIndex m_selected;
};
