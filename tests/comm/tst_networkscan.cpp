/*
 * Checks the drive-network scan against simulated drives. First come the label helpers, which turn
 * an address into a three-digit number and into list texts. Then comes ScanNetwork, which probes
 * each address in turn and reports through a ScanObserver's probing, found and finished callbacks.
 * Each scan test makes a fresh TestEnvironment and brings a SimLinkFixture online before scanning.
 * It then reads results back from the shared app state, node table, node list and event log. The
 * cancel test sets the shared ScanCancel flag from inside the probing callback.
 */
#include "ScriptedPrompter.h"
#include "SimLinkFixture.h"
#include "TestEnvironment.h"
#include "base/EventLog.h"
#include "comm/NetworkScan.h"
#include "params/DriveModels.h"

#include <QTest>

class TestNetworkScan : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void labels_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("number");
        // Addresses below 100 are padded to three digits, so 1 becomes "001" and 45 becomes "045".
        QTest::newRow("1") << 1 << "001";
        QTest::newRow("45") << 45 << "045";
        QTest::newRow("120 keeps its digits") << 120 << "120";
    }
    void labels()
    {
        QFETCH(int, address);
        QFETCH(QString, number);
        QCOMPARE(NodeNumber(address), number);
        // The label is the number, a space, the QZ tag and the model name, so address 1 with model
        // X gives "001 QZ: X".
        QCOMPARE(DriveNodeLabel(address, QStringLiteral("X")), number + QStringLiteral(" QZ: X"));
        // The third child line must carry the address back out, so NodeAddressFromItem and
        // DriveNodeChildren round-trip.
        QCOMPARE(NodeAddressFromItem(DriveNodeChildren(address, 17).at(2)), address);
        // Firmware number 17 is shown as "Rev.#1.7" on the last child line, after the node number.
        QCOMPARE(DriveNodeChildren(address, 17).last(), number + QStringLiteral(": Firmware Rev.#1.7"));
    }

    void scanFindsDrivesAndBuildsLists()
    {
        TestEnvironment env;
        // Drives sit only at addresses 1 and 3, so the silent address 2 must not count.
        SimLinkFixture sim({SimLinkFixture::drive(1, 5, 17), SimLinkFixture::drive(3, 9, 23)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts; // quiet reads: silent addresses never ask
        QStringList probed;
        QStringList nodes;
        bool finished = false;
        ScanObserver o;
        o.probing = [&](int a) { probed << NodeNumber(a); };
        o.found = [&](int a, const NetworkNode &n) { nodes << DriveNodeLabel(a, n.ModelName); };
        o.finished = [&] { finished = true; };
        // The return value is the number of drives found.
        QCOMPARE(ScanNetwork(3, o), 2);
        // Every address from 1 up to the limit is probed, whether it answers or not.
        QCOMPARE(probed, QStringList({"001", "002", "003"}));
        // The found node carries the model name cut to at most 20 characters.
        QCOMPARE(nodes,
                 QStringList({DriveNodeLabel(1, ModelName(5).left(20)), DriveNodeLabel(3, ModelName(9).left(20))}));
        QVERIFY(finished);
        QVERIFY(appState().NetworkScanned);
        QCOMPARE(NodeListItems(), QStringList({"Node 001", "Node 003"}));
        QCOMPARE(networkNode(3)->FirmwareNumber, quint16(23));
        QVERIFY(!networkNode(2)->Found);
        // The log starts with goOnline's entry, then the scan start, and ends with the success
        // line.
        QVERIFY(eventLog().lines().at(0).endsWith(QStringLiteral(" > Communication ONLINE")));
        QVERIFY(eventLog().lines().at(1).endsWith(QStringLiteral(" > Network scan activated")));
        QVERIFY(eventLog().lines().last().endsWith(QStringLiteral(" > Network scan succesful")));
    }

    void scanFindingNothing()
    {
        TestEnvironment env;
        SimLinkFixture sim({SimLinkFixture::drive(5)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        // With the only drive at 5 and a limit of 2, nothing answers, so NetworkScanned stays
        // false and the list shows its placeholder.
        QCOMPARE(ScanNetwork(2, {}), 0);
        QVERIFY(!appState().NetworkScanned);
        QCOMPARE(NodeListItems(), QStringList({"No Network"}));
    }

    void cancelMidScanKeepsWhatWasFound()
    {
        TestEnvironment env;
        SimLinkFixture sim({SimLinkFixture::drive(1), SimLinkFixture::drive(4)});
        QVERIFY(sim.goOnline());
        ScriptedPrompter prompts;
        ScanObserver o;
        QList<int> probed;
        o.probing = [&](int a) {
            probed << a;
            // Cancelling while address 2 is probed ends the scan before address 3, so drive 4 is
            // never reached.
            if (a == 2)
                networkState().ScanCancel = true; // the user pressed Cancel
        };
        bool finished = false;
        o.finished = [&] { finished = true; };
        // Cleared first so that a flag left set elsewhere cannot end the scan at once.
        networkState().ScanCancel = false;
        ScanNetwork(5, o);
        QCOMPARE(probed, QList<int>({1, 2}));
        // A cancelled scan neither calls finished nor logs success.
        QVERIFY(!finished);
        QVERIFY(networkNode(1)->Found);
        QVERIFY(!networkNode(4)->Found);
        QVERIFY(!eventLog().lines().last().endsWith(QStringLiteral("succesful")));
        networkState().ScanCancel = false;
    }
};

QTEST_GUILESS_MAIN(TestNetworkScan)
#include "tst_networkscan.moc"
