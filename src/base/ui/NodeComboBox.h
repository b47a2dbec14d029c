#pragma once
// The node list of a live window: "Node 005" per drive the network scan
// found, with the drive's address as the entry's data, or the one entry
// "No Network" (address -1) when there is none. The window reads the address
// of the entry, never its text.

#include <QComboBox>
#include <QList>
#include <QString>

class NodeComboBox : public QComboBox
{
public:
    // Which entry a refill selects when the program's drive (NodeAddress) is
    // not in the new list.
    enum class Fallback {
        None,          // no entry
        First,         // the first entry
        PreviousFirst, // the entry selected before the refill, else the first
    };

    explicit NodeComboBox(QWidget *parent = nullptr);

    static QString nodeText(int address); // "Node 005"
    static QString noNetworkText();       // "No Network"

    // Only "No Network", selected.
    void showNoNetwork();
    // One entry per address (the scan's found drives, in order); "No Network"
    // for none. Selects the program's drive, else as the fallback says.
    void showNodes(const QList<int> &addresses, Fallback fallback);

    // The drive of the selected entry; -1 for "No Network" or no selection.
    int address() const { return addressAt(currentIndex()); }
    int addressAt(int index) const;
};
