#pragma once
// NWT: "Select Network Node" (pick a node) or "Network Tree" (view only).

#include <QDialog>

class QPushButton;
class QStandardItemModel;
class QTreeView;

class NetworkTreeWindow : public QDialog
{
    Q_OBJECT
public:
    enum Mode { PickNode, ViewOnly };
    explicit NetworkTreeWindow(Mode mode, QWidget *parent = nullptr);

    int chosen() const { return m_chosen; }
    // Selects the node shown by the item text, as a mouse press would.
    void pressItem(const QString &text);

public Q_SLOTS:
    void SelectClick();

private:
    void build();
    Mode m_mode;
    int m_chosen = -1;
    QTreeView *m_view = nullptr;
    QStandardItemModel *m_model = nullptr;
};

// Shows the node selection window; the chosen address or -1.
int SelectNetworkNode(QWidget *parent);
