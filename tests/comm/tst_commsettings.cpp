/*
 * Checks the communication settings code. LoadCommSettings and SaveCommSettings go through the
 * settings store. The helpers that clamp or rebuild typed text are pure, as are the functions that
 * derive master settings, connection kind, the online log line and network identity from a
 * CommSettings value. Tests that read or write the store first create a TestEnvironment. Those
 * that work only on a CommSettings value or a string don't.
 */
#include "TestEnvironment.h"
#include "base/SettingsStore.h"
#include "comm/CommSettings.h"

#include <QTest>

class TestCommSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void missingStoreGivesDefaults()
    {
        TestEnvironment env;
        // Index fields are looked up in their text lists, so a default is checked as the text
        // shown to the user, not as a raw index. TcpHost is only required to be non-empty.
        const CommSettings s = LoadCommSettings();
        QCOMPARE(s.Address, 1);
        QCOMPARE(baudRateTexts().at(s.BaudIndex), QStringLiteral("19200"));
        QCOMPARE(comPortTexts().at(s.PortIndex), QStringLiteral("Com1"));
        QCOMPARE(parityTexts().at(s.ParityIndex), QStringLiteral("Even Parity"));
        QCOMPARE(s.StopBits, 2);
        QCOMPARE(s.ResponseDelay, 10);
        QCOMPARE(s.TransmissionDelay, 0);
        QCOMPARE(s.DataBits, 8);
        QCOMPARE(s.TcpPort, 502);
        QCOMPARE(s.TcpRequestDelay, 20);
        QCOMPARE(s.TcpResponseTimeout, 200);
        QVERIFY(!s.TcpHost.isEmpty());
    }

    // Each row stores one raw text under the SETUP section. Out-of-range numbers are pulled to the
    // nearest limit: address 0 becomes 1, 300 becomes 254, TCP port 70000 becomes 65535. A
    // response delay of 3 rises to 5, 6 data bits rise to 7, and port index 99 drops to 15. Text
    // that is not a number ("fast") gives the default 10, not a limit.
    void storedValuesAreClamped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("address 0") << "ADDRESS"
                                   << "0" << 1;
        QTest::newRow("address 300") << "ADDRESS"
                                     << "300" << 254;
        QTest::newRow("response 3") << "RESPONSE_DELAY"
                                    << "3" << 5;
        QTest::newRow("response text") << "RESPONSE_DELAY"
                                       << "fast" << 10;
        QTest::newRow("port 99") << "PORT"
                                 << "99" << 15;
        QTest::newRow("data bits 6") << "DATABITS"
                                     << "6" << 7;
        QTest::newRow("tcp port") << "ModbusTcp_Port"
                                  << "70000" << 65535;
    }
    void storedValuesAreClamped()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        TestEnvironment env;
        // The raw text is written straight into the store at kCommPath before loading. The hash
        // then picks the one loaded field that the row's key names; PORT maps to PortIndex.
        SettingsStore(QString::fromLatin1(kCommPath)).WriteString(QStringLiteral("SETUP"), name, stored);
        const CommSettings s = LoadCommSettings();
        const QHash<QString, int> values = {{"ADDRESS", s.Address},
                                            {"RESPONSE_DELAY", s.ResponseDelay},
                                            {"PORT", s.PortIndex},
                                            {"DATABITS", s.DataBits},
                                            {"ModbusTcp_Port", s.TcpPort}};
        QCOMPARE(values.value(name), expected);
    }

    void roundTripKeepsDataBitsAndDevicePath()
    {
        TestEnvironment env;
        CommSettings s;
        s.DataBits = 7;
        s.PortName = QStringLiteral("/dev/ttyUSB1");
        s.PortIndex = 3;
        s.Medium = 1;
        s.EthernetMultiDrop = true;
        s.TcpHost = QStringLiteral("10.0.0.7");
        // A save and reload must keep 7 data bits, the device path, the page, multi-drop and the
        // host. BuildModbusSettings for the serial page must still give the RTU medium and the
        // same port name.
        QVERIFY(SaveCommSettings(s));
        const CommSettings r = LoadCommSettings();
        QCOMPARE(r.DataBits, 7);
        QCOMPARE(r.PortName, s.PortName);
        QCOMPARE(r.PortIndex, 3);
        QCOMPARE(r.Medium, 1);
        QVERIFY(r.EthernetMultiDrop);
        QCOMPARE(r.TcpHost, s.TcpHost);
        // The link always runs RTU with 8 data bits; nothing carries 7 there.
        const ModbusMasterSettings m = BuildModbusSettings(r, CommPage::Serial);
        QCOMPARE(int(m.Medium), int(LinkMedium::Rtu));
        QCOMPARE(m.PortName, s.PortName);
    }

    void demoSettingsAreNeverStored()
    {
        TestEnvironment env;
        CommSettings demo;
        demo.TcpPort = 5555;
        // Once demo settings are set, Load returns them and Save reports success but does not
        // write them to the store. After clearDemoCommSettings, Load falls back to the default
        // port 502, and the settings file never holds "5555".
        setDemoCommSettings(demo);
        QVERIFY(SaveCommSettings(demo));
        QCOMPARE(LoadCommSettings().TcpPort, 5555);
        clearDemoCommSettings();
        QCOMPARE(LoadCommSettings().TcpPort, 502);
        QVERIFY(!env.readSettingsFile().contains(QStringLiteral("5555")));
    }

    // ClampNumericText with kRangeAddress turns empty text into the lower limit 1. Any number
    // above the range, however many digits it has, becomes the upper limit 254. Text inside the
    // range comes back unchanged.
    void numericFieldRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("300 in address") << "300"
                                        << "254";
        QTest::newRow("0 in address") << "0"
                                      << "1";
        QTest::newRow("empty") << ""
                               << "1";
        QTest::newRow("long digits") << "99999999999"
                                     << "254";
        QTest::newRow("inside") << "17"
                                << "17";
    }
    void numericFieldRule()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ClampNumericText(text, kRangeAddress), expected);
    }

    // RebuildIpAddress pads to four parts with 0 and caps each part at 255. It drops parts past
    // the fourth and turns an empty part into 0. An empty string gives the default host passed in,
    // here kFormDefaultHost.
    void ipAddressRebuild_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short") << "10.1"
                               << "10.1.0.0";
        QTest::newRow("too large part") << "300.1.1.1"
                                        << "255.1.1.1";
        QTest::newRow("extra parts") << "1.2.3.4.5"
                                     << "1.2.3.4";
        QTest::newRow("empty part") << "1..3.4"
                                    << "1.0.3.4";
        QTest::newRow("empty gives default") << ""
                                             << "192.168.0.10";
        QTest::newRow("plain") << "192.168.1.20"
                               << "192.168.1.20";
    }
    void ipAddressRebuild()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(RebuildIpAddress(text, QString::fromLatin1(kFormDefaultHost)), expected);
    }

    // Page 0 is serial and page 1 is Ethernet. On page 1, TcpProtocol 0 chooses plain Modbus TCP
    // and 1 chooses RTU frames over TCP. Serial gets retry delay, timeout and transmit delay of
    // 100, 100 and 0; Ethernet gets 500, 2000 and 20. Every page gets 5 retries, a 5000 connect
    // timeout and no trace.
    void masterSettingsPerPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("medium");
        QTest::addColumn<int>("retryDelay");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("transmit");
        QTest::newRow("serial") << 0 << 0 << int(LinkMedium::Rtu) << 100 << 100 << 0;
        QTest::newRow("modbus tcp") << 1 << 0 << int(LinkMedium::Tcp) << 500 << 2000 << 20;
        QTest::newRow("modbus over tcp") << 1 << 1 << int(LinkMedium::RtuOverTcp) << 500 << 2000 << 20;
    }
    void masterSettingsPerPage()
    {
        QFETCH(int, page);
        QFETCH(int, protocol);
        QFETCH(int, medium);
        QFETCH(int, retryDelay);
        QFETCH(int, timeout);
        QFETCH(int, transmit);
        CommSettings s;
        s.TcpProtocol = protocol;
        s.RtsControl = true;
        s.EchoBack = true;
        const ModbusMasterSettings m = BuildModbusSettings(s, CommPage(page));
        QCOMPARE(int(m.Medium), medium);
        QCOMPARE(int(m.RetryDelay), retryDelay);
        QCOMPARE(int(m.ResponseTimeout), timeout);
        QCOMPARE(int(m.TransmitDelay), transmit);
        QCOMPARE(int(m.Retries), 5);
        QCOMPARE(int(m.ConnectTimeout), 5000);
        QVERIFY(!m.TraceEnabled);
        // RtsControl and EchoBack are both set here. The serial result must then have LineMode 2
        // and echo suppression on, next to the defaults of 19200 baud, even parity, two stop bits
        // and port number 1.
        if (page == 0) {
            QCOMPARE(m.BaudRate, quint32(19200));
            QCOMPARE(int(m.Parity), 1); // even
            QCOMPARE(int(m.StopBits), 2);
            QCOMPARE(int(m.LineMode), 2);
            QVERIFY(m.EchoSuppression);
            QCOMPARE(int(m.PortNumber), 1);
        } else {
            QCOMPARE(m.Host, s.TcpHost);
            QCOMPARE(int(m.Port), 502);
        }
    }

    // On the serial page the type alone decides: type 0 (RS232) is not a network even with
    // multi-drop set, while types 1 and 2 are. On the Ethernet page only EthernetMultiDrop
    // decides, and the serial type is ignored.
    void connectionKindAndLogLine_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<bool>("network");
        QTest::addColumn<QString>("line");
        QTest::newRow("rs232") << 0 << 0 << true << false << "Communication ONLINE, RS232";
        QTest::newRow("rs422") << 0 << 1 << false << true << "Communication ONLINE, RS422 Network";
        QTest::newRow("rs485") << 0 << 2 << false << true << "Communication ONLINE, RS485 Network";
        QTest::newRow("ethernet") << 1 << 2 << false << false << "Communication ONLINE, Ethernet";
        QTest::newRow("ethernet network") << 1 << 0 << true << true << "Communication ONLINE, Ethernet Network";
    }
    void connectionKindAndLogLine()
    {
        QFETCH(int, page);
        QFETCH(int, type);
        QFETCH(bool, multi);
        QFETCH(bool, network);
        QFETCH(QString, line);
        CommSettings s;
        s.SerialType = type;
        s.EthernetMultiDrop = multi;
        QCOMPARE(IsNetworkConnection(s, CommPage(page)), network);
        QCOMPARE(OnlineLogLine(s, CommPage(page)), line);
    }

    // Which changes of the settings lead to another network (and so drop
    // the node picked on the old one).
    void sameNetwork_data()
    {
        // Timing, the station address and the RTS and echo switches do not make another network.
        // The host, port, protocol, single-drive setting, page, device, baud rate, parity and
        // wiring all do.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("same");
        QTest::newRow("ethernet, nothing") << 1 << "" << true;
        QTest::newRow("ethernet, response delay") << 1 << "response" << true;
        QTest::newRow("ethernet, station number") << 1 << "address" << true;
        QTest::newRow("ethernet, host") << 1 << "host" << false;
        QTest::newRow("ethernet, port") << 1 << "port" << false;
        QTest::newRow("ethernet, protocol") << 1 << "protocol" << false;
        QTest::newRow("ethernet, single drive") << 1 << "single" << false;
        QTest::newRow("ethernet, serial page") << 1 << "page" << false;
        QTest::newRow("rs485, nothing") << 0 << "" << true;
        QTest::newRow("rs485, RTS and echo") << 0 << "rts" << true;
        QTest::newRow("rs485, response delay") << 0 << "response" << true;
        QTest::newRow("rs485, device") << 0 << "device" << false;
        QTest::newRow("rs485, baud rate") << 0 << "baud" << false;
        QTest::newRow("rs485, parity") << 0 << "parity" << false;
        QTest::newRow("rs485 to rs422") << 0 << "wiring" << false;
        QTest::newRow("rs485 to rs232") << 0 << "single" << false;
    }
    void sameNetwork()
    {
        QFETCH(int, page);
        QFETCH(QString, change);
        QFETCH(bool, same);
        // The base is a multi-drop RS485 setup with a host and a device, on the page given by the
        // row. b differs from it by one change only. "single" clears both multi-drop and the
        // serial type, so it means a single drive on either page.
        CommSettings a;
        a.Medium = page;
        a.EthernetMultiDrop = true;
        a.SerialType = 2;
        a.TcpHost = QStringLiteral("10.0.0.5");
        a.PortName = QStringLiteral("/dev/ttyUSB0");
        CommSettings b = a;
        if (change == QStringLiteral("response")) {
            b.ResponseDelay = 200;
            b.TcpResponseTimeout = 20;
        } else if (change == QStringLiteral("address")) {
            b.Address = 7;
        } else if (change == QStringLiteral("host")) {
            b.TcpHost = QStringLiteral("10.0.0.6");
        } else if (change == QStringLiteral("port")) {
            b.TcpPort = 503;
        } else if (change == QStringLiteral("protocol")) {
            b.TcpProtocol = 1;
        } else if (change == QStringLiteral("single")) {
            b.EthernetMultiDrop = false;
            b.SerialType = 0;
        } else if (change == QStringLiteral("page")) {
            b.Medium = 0;
        } else if (change == QStringLiteral("rts")) {
            b.RtsControl = true;
            b.EchoBack = true;
        } else if (change == QStringLiteral("device")) {
            b.PortName = QStringLiteral("/dev/ttyUSB1");
        } else if (change == QStringLiteral("baud")) {
            b.BaudIndex = 3;
        } else if (change == QStringLiteral("parity")) {
            b.ParityIndex = 1;
        } else if (change == QStringLiteral("wiring")) {
            b.SerialType = 1;
        }
        // Both argument orders are compared, so SameNetwork must give the same answer either way
        // for each change.
        QCOMPARE(SameNetwork(a, b), same);
        QCOMPARE(SameNetwork(b, a), same);
    }
};

QTEST_GUILESS_MAIN(TestCommSettings)
#include "tst_commsettings.moc"
