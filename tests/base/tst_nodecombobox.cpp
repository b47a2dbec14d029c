// The node list of the live windows: the texts it shows, which entry a refill
// selects, and the drive address each entry stands for.

#include "TestEnvironment.h"
#include "base/AppState.h"
#include "base/ui/NodeComboBox.h"

#include <QTest>

using Fallback = NodeComboBox::Fallback;
// Registers Fallback as a metatype so it can serve as a QTest data column.
Q_DECLARE_METATYPE(Fallback)

class TestNodeComboBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refill_data();
    void refill();
    void noNetwork();
};

void TestNodeComboBox::refill_data()
{
    QTest::addColumn<QList<int>>("before");  // the list shown before the refill
    QTest::addColumn<int>("selectedBefore"); // its selected entry, -1 none
    QTest::addColumn<QList<int>>("addresses");
    QTest::addColumn<int>("nodeAddress"); // the program's drive
    QTest::addColumn<Fallback>("fallback");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("address");

    const QList<int> none;
    const QStringList noNetwork{"No Network"};
    // Entries read "Node" plus the address padded to three digits, and the drive's address, 12, is
    // selected at index 1.
    QTest::newRow("the drive is selected") << none << -1 << QList<int>{3, 12, 254} << 12 << Fallback::None
                                           << QStringList{"Node 003", "Node 012", "Node 254"} << 1 << 12;
    // With the drive absent and no fallback, nothing is selected and the address is -1.
    QTest::newRow("drive missing, no fallback")
        << none << -1 << QList<int>{3, 12} << 7 << Fallback::None << QStringList{"Node 003", "Node 012"} << -1 << -1;
    // Fallback::First picks entry 0, address 3.
    QTest::newRow("drive missing, first")
        << none << -1 << QList<int>{3, 12} << 7 << Fallback::First << QStringList{"Node 003", "Node 012"} << 0 << 3;
    // An empty list shows the single "No Network" entry, which has address -1.
    QTest::newRow("none found, no fallback") << none << -1 << none << 1 << Fallback::None << noNetwork << -1 << -1;
    // Fallback::First selects that entry, but its address is still -1.
    QTest::newRow("none found, first") << none << -1 << none << 1 << Fallback::First << noNetwork << 0 << -1;
    // The drive, 7, is absent, but the previously selected 12 is still listed, so it is selected
    // again at its new index, 2.
    QTest::newRow("previous kept") << QList<int>{5, 12} << 1 << QList<int>{3, 5, 12} << 7 << Fallback::PreviousFirst
                                   << QStringList{"Node 003", "Node 005", "Node 012"} << 2 << 12;
    // When the drive is listed it wins over the previous selection: 5 at index 1.
    QTest::newRow("the drive before the previous")
        << QList<int>{5, 12} << 1 << QList<int>{3, 5, 12} << 5 << Fallback::PreviousFirst
        << QStringList{"Node 003", "Node 005", "Node 012"} << 1 << 5;
    // With both the drive and 12 gone, the first entry is used.
    QTest::newRow("previous gone") << QList<int>{5, 12} << 1 << QList<int>{3, 5} << 7 << Fallback::PreviousFirst
                                   << QStringList{"Node 003", "Node 005"} << 0 << 3;
    // An empty first list shows "No Network", and selecting index 0 picks it; the refill selects
    // it again.
    QTest::newRow("previous was no network")
        << none << 0 << none << 7 << Fallback::PreviousFirst << noNetwork << 0 << -1;
}

void TestNodeComboBox::refill()
{
    QFETCH(QList<int>, before);
    QFETCH(int, selectedBefore);
    QFETCH(QList<int>, addresses);
    QFETCH(int, nodeAddress);
    QFETCH(Fallback, fallback);
    QFETCH(QStringList, texts);
    QFETCH(int, index);
    QFETCH(int, address);
    TestEnvironment env;
    NodeComboBox box;
    // value returns 1 when selectedBefore is -1 or past the end of the list.
    appState().NodeAddress = quint16(before.value(selectedBefore, 1));
    box.showNodes(before, Fallback::None);
    // Sets the prior selection directly, whatever the first fill picked.
    box.setCurrentIndex(selectedBefore);

    appState().NodeAddress = quint16(nodeAddress);
    box.showNodes(addresses, fallback);
    QStringList shown;
    for (int i = 0; i < box.count(); ++i)
        shown << box.itemText(i);
    QCOMPARE(shown, texts);
    QCOMPARE(box.currentIndex(), index);
    QCOMPARE(box.address(), address);
    // Each index maps to its address in list order; on a "No Network" list the expected value
    // falls back to -1.
    for (int i = 0; i < box.count(); ++i)
        QCOMPARE(box.addressAt(i), addresses.value(i, -1));
    // An index one past the end gives -1.
    QCOMPARE(box.addressAt(box.count()), -1);
}

void TestNodeComboBox::noNetwork()
{
    TestEnvironment env;
    NodeComboBox box;
    box.showNodes({1, 2}, Fallback::First);
    // Replaces a filled list with the single "No Network" entry, address -1.
    box.showNoNetwork();
    QCOMPARE(box.count(), 1);
    QCOMPARE(box.currentText(), QStringLiteral("No Network"));
    QCOMPARE(box.address(), -1);
}

QTEST_MAIN(TestNodeComboBox)
#include "tst_nodecombobox.moc"
