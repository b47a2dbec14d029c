/*
 * Drives the communication windows through their widgets. It covers the setup window's defaults,
 * field rules, linked serial settings and response delay labels, and its Accept, Cancel and Test
 * flows, run against a simulated TCP network or a serial port that does not exist. It also covers
 * the scan window, the node picker, the communication error prompt and the transfer progress
 * window. Widgets are found by object name through child(), and text goes in through typeInto so
 * that it passes the same key handling a user's typing does. Most tests open a TestEnvironment
 * first, queue the expected questions on a ScriptedPrompter, and check them with
 * VERIFY_PROMPTS_DONE after the action.
 */
#include "ScriptedPrompter.h"
#include "SimLinkFixture.h"
#include "TestEnvironment.h"
#include "base/EventLog.h"
#include "base/ProgramOptions.h"
#include "base/SettingsStore.h"
#include "comm/CommSettings.h"
#include "comm/NetworkScan.h"
#include "comm/ui/CommunicationSetupWindow.h"
#include "comm/ui/NetworkScanWindow.h"
#include "comm/ui/NetworkTreeWindow.h"
#include "transfer/TransferProgress.h"
#include "transfer/ui/CommErrorPrompt.h"
#include "transfer/ui/TransferProgressWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

namespace {
// Finds a descendant by object name. A missing name ends the whole run through qFatal instead of
// returning null, so callers use the result without checking it.
template<typename T>
T *child(QObject *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Selects and deletes the old text, then sends each character as a key event, so validators and
// change handlers run as they would for a user. For example, "3x00" ends up as "300".
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Points the Ethernet page at the simulator.
void useSimulator(CommunicationSetupWindow &w, const SimLinkFixture &sim, bool multiDrop)
{
    // Tab index 1 holds the Ethernet fields that are set below.
    child<QTabWidget>(&w, "PageControl")->setCurrentIndex(1);
    child<QLineEdit>(&w, "IpAddr")->setText(QStringLiteral("127.0.0.1"));
    child<QLineEdit>(&w, "FixedPort502")->setText(QString::number(sim.network.port()));
    child<QLineEdit>(&w, "Transmit_Delay_Ip")->setText(QStringLiteral("0"));
    // A response delay of 12 steps of 10 ms each.
    child<QLineEdit>(&w, "Response_Delay_Ip")->setText(QStringLiteral("12"));
    child<QRadioButton>(&w, multiDrop ? "optModbTcp_Mult" : "optModbTcp")->setChecked(true);
}
} // namespace

class TestLinkWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Registers the resource file before any window loads from it.
    void initTestCase() { Q_INIT_RESOURCE(resources); }

    void setupShowsDefaults()
    {
        TestEnvironment env;
        CommunicationSetupWindow w;
        w.show();
        QCOMPARE(child<QLineEdit>(&w, "Address")->text(), QStringLiteral("1"));
        QCOMPARE(child<QComboBox>(&w, "BaudR")->currentText(), QStringLiteral("19200"));
        QCOMPARE(child<QComboBox>(&w, "Parity")->currentText(), QStringLiteral("Even Parity"));
        QCOMPARE(child<QComboBox>(&w, "StopBits")->currentText(), QStringLiteral("2 Stop Bits"));
        QCOMPARE(child<QLineEdit>(&w, "Response")->text(), QStringLiteral("10"));
        QCOMPARE(child<QLineEdit>(&w, "Transmit_Delay")->text(), QStringLiteral("0"));
        QVERIFY(child<QRadioButton>(&w, "Rs232L")->isChecked());
        // The window opens on page 0 with the Rs232L medium chosen.
        QCOMPARE(int(w.page()), 0);
    }

    void fieldRules()
    {
        TestEnvironment env;
        CommunicationSetupWindow w;
        w.show();
        auto *address = child<QLineEdit>(&w, "Address");
        typeInto(address, QStringLiteral("3x00"));
        QCOMPARE(address->text(), QStringLiteral("300"));
        // Leaving the field limits the address: 300 becomes 254.
        w.AddressExit();
        QCOMPARE(address->text(), QStringLiteral("254"));
        auto *ip = child<QLineEdit>(&w, "IpAddr");
        typeInto(ip, QStringLiteral("10.1"));
        w.IpAddrExit();
        QCOMPARE(ip->text(), QStringLiteral("10.1.0.0"));
        typeInto(ip, QStringLiteral("300.1.1.1"));
        w.IpAddrExit();
        QCOMPARE(ip->text(), QStringLiteral("255.1.1.1"));
    }

    void linkedStopBitsAndParity()
    {
        TestEnvironment env;
        CommunicationSetupWindow w;
        w.show();
        auto *stop = child<QComboBox>(&w, "StopBits");
        auto *parity = child<QComboBox>(&w, "Parity");
        // Stop bits and parity are linked both ways: stop-bit entry 1 sets No Parity, parity entry
        // 1 sets 1 Stop Bit, parity entry 0 sets 2 Stop Bits, and stop-bit entry 0 sets Even
        // Parity.
        stop->setCurrentIndex(1);
        w.StopBitsChange(1);
        QCOMPARE(parity->currentText(), QStringLiteral("No Parity"));
        parity->setCurrentIndex(1);
        w.ParityChange(1);
        QCOMPARE(stop->currentText(), QStringLiteral("1 Stop Bit"));
        parity->setCurrentIndex(0);
        w.ParityChange(0);
        QCOMPARE(stop->currentText(), QStringLiteral("2 Stop Bits"));
        stop->setCurrentIndex(0);
        w.StopBitsChange(0);
        QCOMPARE(parity->currentText(), QStringLiteral("Even Parity"));
    }

    void responseDelayShowsItsTime_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The value counts 10 ms steps. Below 100 steps the label shows milliseconds, and from 100
        // steps it shows seconds: 99 gives "990 ms", 100 gives "1.0 s", 125 gives "1.25 s". Values
        // outside 5 to 2000 show the allowed range, and an empty field shows nothing.
        QTest::newRow("serial 10") << "Response"
                                   << "10"
                                   << "= 100 ms";
        QTest::newRow("serial 200") << "Response"
                                    << "200"
                                    << "= 2.0 s";
        QTest::newRow("serial 5, the least") << "Response"
                                             << "5"
                                             << "= 50 ms";
        QTest::newRow("serial 125") << "Response"
                                    << "125"
                                    << "= 1.25 s";
        QTest::newRow("serial 3, below the range") << "Response"
                                                   << "3"
                                                   << "allowed: 5 to 2000";
        QTest::newRow("serial, nothing typed") << "Response"
                                               << ""
                                               << "";
        QTest::newRow("ethernet 99") << "Response_Delay_Ip"
                                     << "99"
                                     << "= 990 ms";
        QTest::newRow("ethernet 100") << "Response_Delay_Ip"
                                      << "100"
                                      << "= 1.0 s";
        QTest::newRow("ethernet 2000, the most") << "Response_Delay_Ip"
                                                 << "2000"
                                                 << "= 20.0 s";
        QTest::newRow("ethernet 2001, above the range") << "Response_Delay_Ip"
                                                        << "2001"
                                                        << "allowed: 5 to 2000";
    }
    void responseDelayShowsItsTime()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TestEnvironment env;
        CommunicationSetupWindow w;
        w.show();
        const QByteArray name = field.toLatin1();
        // The time and unit labels are named after their field with "Time" or "Unit" added.
        auto *time = child<QLabel>(&w, (name + "Time").constData());
        QCOMPARE(child<QLabel>(&w, (name + "Unit").constData())->text(), QStringLiteral("x 10 ms"));
        // The stored defaults, as the window opens: 10 and 200 steps of 10 ms.
        QCOMPARE(time->text(),
                 field == QStringLiteral("Response") ? QStringLiteral("= 100 ms") : QStringLiteral("= 2.0 s"));
        // The page that holds the field is made current before typeInto gives that field focus.
        child<QTabWidget>(&w, "PageControl")->setCurrentIndex(field == QStringLiteral("Response") ? 0 : 1);
        typeInto(child<QLineEdit>(&w, name.constData()), typed);
        QCOMPARE(time->text(), shown);
    }

    void responseDelayKeepsItsStoredUnit()
    {
        TestEnvironment env;
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        CommunicationSetupWindow w;
        w.show();
        useSimulator(w, sim, false);
        typeInto(child<QLineEdit>(&w, "Response_Delay_Ip"), QStringLiteral("150"));
        QCOMPARE(child<QLabel>(&w, "Response_Delay_IpTime")->text(), QStringLiteral("= 1.5 s"));
        ScriptedPrompter prompts;
        child<QPushButton>(&w, "OkBtn")->click();
        VERIFY_PROMPTS_DONE(prompts);
        // Settings keep the value as typed, 150 steps, while the master is given 150 × 10 = 1500
        // ms.
        QCOMPARE(LoadCommSettings().TcpResponseTimeout, 150);
        QCOMPARE(int(modbusMaster().Settings.ResponseTimeout), 1500);
    }

    // The node picked on a scanned network (here: 2) against the station
    // number (1) after Accept.
    void acceptKeepsOrDropsTheNode_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("node");
        QTest::addColumn<bool>("scanned");
        // Changes that keep the same network, such as the response delay or the station number,
        // keep the scan and node 2. A different port, or choosing a single drive, drops the scan
        // and falls back to the station number.
        QTest::newRow("nothing changed") << "" << 2 << true;
        QTest::newRow("response delay changed") << "Response_Delay_Ip" << 2 << true;
        QTest::newRow("station number changed") << "Address" << 2 << true;
        QTest::newRow("another network") << "FixedPort502" << 1 << false;
        QTest::newRow("single drive chosen") << "optModbTcp" << 1 << false;
    }
    void acceptKeepsOrDropsTheNode()
    {
        QFETCH(QString, change);
        QFETCH(int, node);
        QFETCH(bool, scanned);
        TestEnvironment env;
        SimLinkFixture sim({SimLinkFixture::drive(1), SimLinkFixture::drive(2)});
        SimLinkFixture other({SimLinkFixture::drive(1)});
        CommSettings stored;
        stored.Medium = int(CommPage::Ethernet);
        stored.TcpHost = QStringLiteral("127.0.0.1");
        stored.TcpPort = sim.network.port();
        stored.EthernetMultiDrop = true;
        stored.TcpRequestDelay = 0;
        stored.TcpResponseTimeout = 12;
        // Saved settings make the window open already pointed at the two-drive simulator in
        // multi-drop mode.
        QVERIFY(SaveCommSettings(stored));
        CommunicationSetupWindow w;
        w.show();
        ScriptedPrompter prompts;
        // The first Accept takes the program online, so the second Accept below is a change made
        // while online.
        child<QPushButton>(&w, "OkBtn")->click();
        QVERIFY(appState().Online);
        // Scanned, and drive 2 picked, as the network bar's "Go!" does.
        appState().NetworkScanned = true;
        appState().NodeAddress = 2;

        w.show();
        QCOMPARE(child<QLineEdit>(&w, "Address")->text(), QStringLiteral("1"));
        QCOMPARE(int(appState().NodeAddress), 2); // showing the window changes nothing
        // The "other" fixture supplies a live port that belongs to a different network.
        if (change == QStringLiteral("FixedPort502"))
            child<QLineEdit>(&w, "FixedPort502")->setText(QString::number(other.network.port()));
        else if (change == QStringLiteral("optModbTcp"))
            child<QRadioButton>(&w, "optModbTcp")->setChecked(true);
        else if (change == QStringLiteral("Address"))
            child<QLineEdit>(&w, "Address")->setText(QStringLiteral("3"));
        else if (!change.isEmpty())
            child<QLineEdit>(&w, change.toLatin1().constData())->setText(QStringLiteral("15"));
        child<QPushButton>(&w, "OkBtn")->click();
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(appState().Online);
        QCOMPARE(appState().NetworkScanned, scanned);
        // The station number is 3 only in the row that retypes it; every other row keeps 1.
        const int station = change == QStringLiteral("Address") ? 3 : 1;
        QCOMPARE(int(appState().NodeAddress), scanned ? node : station);
    }

    void acceptGoesOnlineAndSaves_data()
    {
        QTest::addColumn<bool>("multiDrop");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind");
        QTest::newRow("direct IP") << false << "Communication ONLINE, Ethernet" << 0;
        QTest::newRow("ethernet network") << true << "Communication ONLINE, Ethernet Network" << 1;
    }
    void acceptGoesOnlineAndSaves()
    {
        QFETCH(bool, multiDrop);
        QFETCH(QString, line);
        QFETCH(int, kind);
        TestEnvironment env;
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        CommunicationSetupWindow w;
        w.show();
        useSimulator(w, sim, multiDrop);
        ScriptedPrompter prompts;
        child<QPushButton>(&w, "OkBtn")->click();
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(appState().Online && appState().LinkOpen);
        QCOMPARE(int(appState().ConnectionKind), kind);
        const QStringList lines = eventLog().lines();
        // Accept writes two lines: the plain ONLINE line, then a line that names the medium,
        // "Ethernet" or "Ethernet Network".
        QVERIFY(lines.at(lines.size() - 2).endsWith(QStringLiteral(" > Communication ONLINE")));
        QVERIFY(lines.last().endsWith(QStringLiteral(" > ") + line));
        const CommSettings stored = LoadCommSettings();
        QCOMPARE(stored.Medium, 1);
        QCOMPARE(stored.TcpPort, int(sim.network.port()));
        QCOMPARE(stored.EthernetMultiDrop, multiDrop);
        quint16 model = 0;
        // A read through the new link reaches the simulated drive, whose register 0 holds 5.
        QVERIFY(ReadDriveRegister(1, 0, model));
        QCOMPARE(model, quint16(5));
    }

    void portThatDoesNotOpen_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        // Answering No keeps the setup window open. Answering Yes closes it, stays offline and
        // logs the invalid-port line.
        QTest::newRow("no stays") << int(No) << false;
        QTest::newRow("yes goes on offline") << int(Yes) << true;
    }
    void portThatDoesNotOpen()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        TestEnvironment env;
        resetModbusMaster();
        CommunicationSetupWindow w;
        w.show();
        // Points the serial port at a path inside the test environment that was never created.
        child<QComboBox>(&w, "ComPort")->setEditText(env.path(QStringLiteral("no-such-tty")));
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Communication port not opened!, Ignore?"), PromptButton(answer),
                       PromptKind::Error, Yes | No);
        child<QPushButton>(&w, "OkBtn")->click();
        VERIFY_PROMPTS_DONE(prompts);
        // Below the question: why, and what to do.
        const QString why = prompts.details().value(QStringLiteral("Communication port not opened!, Ignore?")).line;
        QVERIFY2(why.startsWith(QStringLiteral("Serial port ") + env.path(QStringLiteral("no-such-tty"))
                                + QStringLiteral(" was not found.\nCheck that the cable")),
                 qPrintable(why));
        QCOMPARE(w.isVisible(), !closes);
        QVERIFY(!appState().Online);
        // The last log line must be the invalid-port line only when the window closed; an empty
        // log counts as no such line.
        QCOMPARE(eventLog().lines().isEmpty() ? false
                                              : eventLog().lines().last().endsWith(QStringLiteral(
                                                  "Communication OFFLINE, Invalid communication port selected")),
                 closes);
    }

    void badAddressKeepsLink()
    {
        TestEnvironment env;
        CommunicationSetupWindow w;
        w.show();
        auto *address = child<QLineEdit>(&w, "Address");
        // Address 0 is outside the allowed range. Accept warns, closes the window without opening
        // a link, and puts the field back to 1.
        address->setText(QStringLiteral("0"));
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Address ranges from 1 - MAX_INVERTER_NETWORK"), Ok, PromptKind::Warning);
        child<QPushButton>(&w, "OkBtn")->click();
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(!w.isVisible());
        QVERIFY(!appState().LinkOpen);
        QCOMPARE(address->text(), QStringLiteral("1"));
    }

    void cancelWhileOfflineClosesNothing()
    {
        TestEnvironment env;
        CommunicationSetupWindow w;
        w.show();
        ScriptedPrompter prompts;
        child<QPushButton>(&w, "Cancel")->click();
        QVERIFY(!appState().Online);
        // Cancel while offline neither goes online nor writes any log line.
        QVERIFY(eventLog().lines().isEmpty());
    }

    void demoCancelAfterFailedAcceptGoesBack()
    {
        TestEnvironment env;
        SimLinkFixture sim({SimLinkFixture::drive(1)});
        CommSettings demo;
        demo.Medium = int(CommPage::Ethernet);
        demo.TcpHost = QStringLiteral("127.0.0.1");
        demo.TcpPort = sim.network.port();
        demo.TcpRequestDelay = 0;
        demo.TcpResponseTimeout = 12;
        setDemoCommSettings(demo);
        // The guard clears the demo settings on every exit, including a QVERIFY that returns
        // early.
        struct DemoOff
        {
            ~DemoOff() { clearDemoCommSettings(); }
        } demoOff;
        QVERIFY(GoOnline(BuildModbusSettings(demo, CommPage::Ethernet)));
        // The probe listens on a free local port and closes when the block ends, so connecting to
        // deadPort is refused.
        quint16 deadPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            deadPort = probe.serverPort();
        }
        CommunicationSetupWindow w;
        w.show();
        child<QLineEdit>(&w, "FixedPort502")->setText(QString::number(deadPort));
        ScriptedPrompter prompts;
        // Answering No keeps the window open, still holding the refused port.
        prompts.expect(QStringLiteral("Communication port not opened!, Ignore?"), No);
        child<QPushButton>(&w, "OkBtn")->click();
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(w.isVisible());
        // Back to the accepted link, without a second try of the refused one.
        child<QPushButton>(&w, "Cancel")->click();
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(!w.isVisible());
        QVERIFY(appState().Online);
        // The refused port was never saved; the stored settings still point at the simulator.
        QCOMPARE(LoadCommSettings().TcpPort, int(sim.network.port()));
        quint16 model = 0;
        QVERIFY(ReadDriveRegister(1, 0, model));
    }

    void testReadsTenTimes()
    {
        TestEnvironment env;
        SimLinkFixture sim({SimLinkFixture::drive(4)});
        CommunicationSetupWindow w;
        w.show();
        useSimulator(w, sim, false);
        // Drive 4 is the only one in the fixture, so the test run reads an address that answers.
        child<QLineEdit>(&w, "Address")->setText(QStringLiteral("4"));
        ScriptedPrompter prompts;
        child<QPushButton>(&w, "TestCom")->click();
        // A complete run leaves the bar at 100 with a matching label, keeps the link online and
        // enables OK.
        QCOMPARE(child<QProgressBar>(&w, "PBar1")->value(), 100);
        QCOMPARE(child<QLabel>(&w, "Perc")->text(), QStringLiteral("100 %"));
        QVERIFY(appState().Online);
        QVERIFY(child<QPushButton>(&w, "OkBtn")->isEnabled());
    }

    void testOfAPortThatDoesNotOpenSaysWhy()
    {
        TestEnvironment env;
        resetModbusMaster();
        CommunicationSetupWindow w;
        w.show();
        child<QComboBox>(&w, "ComPort")->setEditText(env.path(QStringLiteral("no-such-tty")));
        // A failed open during a test run is reported in the TestStatus label, not in a prompt.
        // The bar stays at 0 and the Test button is enabled again.
        ScriptedPrompter prompts; // no prompt: the window says it
        child<QPushButton>(&w, "TestCom")->click();
        QVERIFY(!appState().Online);
        const QString status = child<QLabel>(&w, "TestStatus")->text();
        QVERIFY2(status.startsWith(QStringLiteral("Serial port ") + env.path(QStringLiteral("no-such-tty"))
                                   + QStringLiteral(" was not found.\n")),
                 qPrintable(status));
        QCOMPARE(child<QProgressBar>(&w, "PBar1")->value(), 0);
        QVERIFY(child<QPushButton>(&w, "TestCom")->isEnabled());
    }

    void testShowsItIsWaitingAndWhere()
    {
        TestEnvironment env;
        SimLinkFixture sim({SimLinkFixture::drive(4)});
        CommunicationSetupWindow w;
        w.show();
        useSimulator(w, sim, false);
        child<QLineEdit>(&w, "Address")->setText(QStringLiteral("9")); // no drive there
        bool busy = false;
        QString status;
        // Samples the override cursor and the status text every 5 ms. The timer fires only while
        // the click's work processes events, so a true busy flag shows that the cursor was set
        // during the wait.
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, [&] {
            if (const QCursor *c = QApplication::overrideCursor()) {
                busy = c->shape() == Qt::BusyCursor;
                status = child<QLabel>(&w, "TestStatus")->text();
            }
        });
        poll.start();
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("No response received."), Abort);
        child<QPushButton>(&w, "TestCom")->click();
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(busy);
        QCOMPARE(status, QStringLiteral("Reading drive address 9 ..."));
        // Once the run ends, the busy cursor is removed, the status label is emptied and the bar
        // is back at 0.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(child<QLabel>(&w, "TestStatus")->text().isEmpty());
        QCOMPARE(child<QProgressBar>(&w, "PBar1")->value(), 0);
    }

    void demoRetriesWithoutTheLongPause()
    {
        TestEnvironment env;
        CommSettings s;
        // Normal settings use a RetryDelay of 500. Demo settings, which are cleared right after
        // the build, use kDemoRetryDelayMs and 5 retries instead.
        QCOMPARE(int(BuildModbusSettings(s, CommPage::Ethernet).RetryDelay), 500);
        setDemoCommSettings(s);
        const ModbusMasterSettings demo = BuildModbusSettings(s, CommPage::Ethernet);
        clearDemoCommSettings();
        QCOMPARE(int(demo.RetryDelay), int(kDemoRetryDelayMs));
        QCOMPARE(int(demo.Retries), 5);
    }

    void scanWindowBuildsTree()
    {
        TestEnvironment env;
        SimLinkFixture sim({SimLinkFixture::drive(1, 5, 17), SimLinkFixture::drive(3, 2, 18)});
        QVERIFY(sim.goOnline());
        // Scanning three nodes finds the fixture drives at addresses 1 and 3.
        programOptions().ScanNodeCount = 3;
        QStandardItemModel tree;
        ScriptedPrompter prompts;
        NetworkScanWindow scan(&tree);
        QTimer::singleShot(0, &scan, [] {});
        scan.exec();
        QCOMPARE(tree.rowCount(), 1);
        QStandardItem *root = tree.item(0);
        QCOMPARE(root->text(), QStringLiteral("DRIVE MASTER NETWORK"));
        QCOMPARE(root->rowCount(), 2);
        // Nodes are shown as three-digit addresses. Node 3 has five child rows, and the last one
        // shows its firmware 18 as "Rev.#1.8".
        QVERIFY(root->child(0)->text().startsWith(QStringLiteral("001 QZ: ")));
        QVERIFY(root->child(1)->text().startsWith(QStringLiteral("003 QZ: ")));
        QCOMPARE(root->child(1)->rowCount(), 5);
        QCOMPARE(root->child(1)->child(4)->text(), QStringLiteral("003: Firmware Rev.#1.8"));
        QCOMPARE(NodeListItems(), QStringList({"Node 001", "Node 003"}));
    }

    void nodePicker()
    {
        TestEnvironment env;
        appState().NetworkScanned = true;
        clearNetworkTable();
        // Table entry 6 appears as node 007, with firmware 17 shown as 1.7. Picking that row
        // chooses 7.
        networkState().Nodes[6] = NetworkNode{true, 0, 17, QStringLiteral("Model")};
        NetworkTreeWindow w(NetworkTreeWindow::PickNode);
        w.show();
        ScriptedPrompter prompts;
        // Select with no node picked only shows this message and leaves the picker open.
        prompts.expect(QStringLiteral("Please select Network node first!"), Ok, PromptKind::Information);
        child<QPushButton>(&w, "SelectNode")->click();
        VERIFY_PROMPTS_DONE(prompts);
        QVERIFY(w.isVisible());
        w.pressItem(QStringLiteral("DRIVE MASTER NETWORK")); // not a node
        // Pressing the root row picks nothing, so chosen stays -1.
        QCOMPARE(w.chosen(), -1);
        w.pressItem(QStringLiteral("007: Firmware Rev.#1.7"));
        QCOMPARE(w.chosen(), 7);
        child<QPushButton>(&w, "SelectNode")->click();
        QVERIFY(!w.isVisible());
        clearNetworkTable();
    }

    void errorPrompt_data()
    {
        QTest::addColumn<bool>("mayIgnore");
        QTest::addColumn<QString>("button"); // "" = Escape
        QTest::addColumn<int>("answer");
        // The numbers are the prompt's results: Retry gives 2, Abort gives 0 and Ignore gives 1.
        // Escape gives 0, the same as Abort.
        QTest::newRow("retry") << false << "RetryB" << 2;
        QTest::newRow("abort") << true << "AbortB" << 0;
        QTest::newRow("ignore") << true << "Ignore" << 1;
        QTest::newRow("escape aborts") << true << "" << 0;
    }
    void errorPrompt()
    {
        QFETCH(bool, mayIgnore);
        QFETCH(QString, button);
        QFETCH(int, answer);
        CommErrorPrompt w;
        bool ignoreEnabled = true;
        // Runs once the dialog's own event loop has started. It records whether Ignore is enabled,
        // checks the message, then presses the chosen button or Escape.
        QTimer::singleShot(0, &w, [&] {
            ignoreEnabled = child<QPushButton>(&w, "Ignore")->isEnabled();
            QCOMPARE(child<QLabel>(&w, "ErrMes2")->text(), QStringLiteral("QZ failed to respond."));
            if (button.isEmpty())
                QTest::keyClick(&w, Qt::Key_Escape);
            else
                child<QPushButton>(&w, button.toLatin1().constData())->click();
        });
        QCOMPARE(int(w.ask(QStringLiteral("QZ failed to respond."), mayIgnore)), answer);
        QCOMPARE(ignoreEnabled, mayIgnore);
    }

    void progressWindow()
    {
        TestEnvironment env;
        TransferProgressWindow w;
        // With a range of 0 to 0, SetBar leaves the bar at 0 and the info label empty.
        SetStatusMinMax(0, 0);
        SetBar(3, QStringLiteral("F01"), QStringLiteral("5.0"));
        QCOMPARE(w.bar()->value(), 0);
        QVERIFY(child<QLabel>(&w, "PINF")->text().isEmpty());
        SetStatusMinMax(1, 7);
        SetBar(3, QStringLiteral("F01 Acceleration Time"), QStringLiteral("5.0 s"));
        // Position 3 in a range of 1 to 7 gives 43, which is 3 × 100 / 7 = 42.86 rounded.
        QCOMPARE(w.bar()->value(), 43);
        QCOMPARE(child<QLabel>(&w, "PV")->text(), QStringLiteral("5.0 s"));
        SetInfo(QStringLiteral("Receiving Data from the QZ"));
        QCOMPARE(child<QLabel>(&w, "Transfer_Label")->text(), QStringLiteral("Receiving Data from the QZ"));
        // TransferAbort is global, so it is reset before Cancel sets it and again afterwards for
        // later tests.
        TransferAbort() = false;
        child<QPushButton>(&w, "Cancel")->click();
        QVERIFY(TransferAbort());
        TransferAbort() = false;
    }

    void losingFocusAsksToAbort_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("aborted");
        // Losing focus while the window is shown asks whether to abort. Yes sets TransferAbort and
        // hides the window; No keeps the transfer and the window.
        QTest::newRow("no keeps going") << int(No) << false;
        QTest::newRow("yes aborts") << int(Yes) << true;
    }
    void losingFocusAsksToAbort()
    {
        QFETCH(int, answer);
        QFETCH(bool, aborted);
        TestEnvironment env;
        TransferProgressWindow w;
        TransferAbort() = false;
        ShowProgress();
        ScriptedPrompter prompts;
        prompts.expect(QStringLiteral("Abort Data Transfer?"), PromptButton(answer), PromptKind::Confirmation,
                       Yes | No);
        QWidget other;
        other.show();
        other.activateWindow();
        QApplication::setActiveWindow(&other);
        w.FormDeactivate();
        VERIFY_PROMPTS_DONE(prompts);
        QCOMPARE(TransferAbort(), aborted);
        QCOMPARE(w.isVisible(), !aborted);
        // Hidden by the program: never asks.
        HideProgress();
        w.FormDeactivate();
        TransferAbort() = false;
    }
};

// The windows under test need a full QApplication, so this file uses QTEST_MAIN instead of the
// GUI-less main.
QTEST_MAIN(TestLinkWindows)
#include "tst_linkwindows.moc"
