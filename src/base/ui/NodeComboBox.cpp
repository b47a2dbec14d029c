/*
 * Fills a combo box with one entry per node, each holding the node's address as item data, and
 * reads addresses back from that data only. A refill keeps the program's NodeAddress selected when
 * it is in the list; otherwise the Fallback decides.
 */
#include "NodeComboBox.h"

#include "base/AppState.h"

#include <QVariant>

NodeComboBox::NodeComboBox(QWidget *parent) : QComboBox(parent) {}

QString NodeComboBox::nodeText(int address)
{
    // The address is padded to three digits: 5 gives "Node 005" and 1234 gives "Node 1234".
    return QStringLiteral("Node %1").arg(address, 3, 10, QLatin1Char('0'));
}

QString NodeComboBox::noNetworkText()
{
    return QStringLiteral("No Network");
}

void NodeComboBox::showNoNetwork()
{
    clear();
    addItem(noNetworkText(), -1);
    setCurrentIndex(0);
}

void NodeComboBox::showNodes(const QList<int> &addresses, Fallback fallback)
{
    // Read before clear(), which drops the current selection.
    const int previous = address();
    clear();
    for (int a : addresses)
        addItem(nodeText(a), a);
    if (addresses.isEmpty())
        addItem(noNetworkText(), -1);
    // Entries were added in list order, so a list index is also the entry index. With an empty
    // list, a First or PreviousFirst fallback selects 0, the "No Network" entry, and None selects
    // -1, which leaves nothing selected.
    int selected = int(addresses.indexOf(int(appState().NodeAddress)));
    if (selected < 0 && fallback == Fallback::PreviousFirst)
        selected = int(addresses.indexOf(previous));
    if (selected < 0 && fallback != Fallback::None)
        selected = 0;
    setCurrentIndex(selected);
}

int NodeComboBox::addressAt(int index) const
{
    if (index < 0 || index >= count())
        return -1;
    bool ok = false;
    // Data that is not a number also counts as no drive.
    const int a = itemData(index).toInt(&ok);
    return ok ? a : -1;
}
