// The qzsim command line: media, drives, fault switches and the mistakes it refuses.

#include "sim/SimConfig.h"

#include <QTest>

using namespace sim;

class TestSimOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsServeOneDrive();
    void media_data();
    void media();
    void drivesAndFaults();
    void refused_data();
    void refused();
    void help();
    void demoIsLoopbackTcpOnAFreePort();
};

void TestSimOptions::defaultsServeOneDrive()
{
    SimConfig config;
    QString message;
    QCOMPARE(parseSimArguments({}, config, message), ParseResult::Run);
    QCOMPARE(config.link.protocol, LinkMedium::Tcp);
    QCOMPARE(config.link.host, QStringLiteral("127.0.0.1"));
    QCOMPARE(config.link.port, quint16(5020));
    QCOMPARE(config.drives.size(), 1);
    const DriveIdentity d = config.drives.first();
    QCOMPARE(d.address, 1);
    QCOMPARE(d.modelCode, 5);
    QCOMPARE(d.firmware, 17);
    QCOMPARE(d.class50Hz, false);
    QVERIFY(config.requestLogFile.isEmpty());
}

// where is host:port for TCP media and the device path for serial. line is "baud
// dataBitsParityStopBits", compared only for serial rows.
void TestSimOptions::media_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("line");

    QTest::newRow("tcp") << QStringList{"--tcp", "0.0.0.0:1502"} << int(LinkMedium::Tcp) << "0.0.0.0:1502"
                         << "";
    QTest::newRow("rtu over tcp") << QStringList{"--rtu-tcp", "127.0.0.1:0"} << int(LinkMedium::RtuOverTcp)
                                  << "127.0.0.1:0"
                                  << "";
    QTest::newRow("serial rtu") << QStringList{"--serial", "/dev/ttyUSB0"} << int(LinkMedium::Rtu) << "/dev/ttyUSB0"
                                << "9600 8N1";
    // --protocol ascii selects ASCII on the serial link. The other options turn the 9600 8N1 of
    // the plain serial row into 19200 7E2.
    QTest::newRow("serial ascii 7E2") << QStringList{"--serial",    "/tmp/pty", "--protocol",  "ascii",
                                                     "--baud",      "19200",    "--parity",    "even",
                                                     "--stop-bits", "2",        "--data-bits", "7"}
                                      << int(LinkMedium::Ascii) << "/tmp/pty"
                                      << "19200 7E2";
}

void TestSimOptions::media()
{
    QFETCH(QStringList, args);
    QFETCH(int, protocol);
    QFETCH(QString, where);
    QFETCH(QString, line);
    SimConfig config;
    QString message;
    QCOMPARE(parseSimArguments(args, config, message), ParseResult::Run);
    QCOMPARE(int(config.link.protocol), protocol);
    if (config.link.isSerial()) {
        QCOMPARE(config.link.device, where);
        const LinkSettings &l = config.link;
        // Parity is kept as a letter: "even" becomes 'E', which gives "19200 7E2".
        QCOMPARE(QStringLiteral("%1 %2%3%4").arg(l.baudRate).arg(l.dataBits).arg(QLatin1Char(l.parity)).arg(l.stopBits),
                 line);
    } else {
        QCOMPARE(QStringLiteral("%1:%2").arg(config.link.host).arg(config.link.port), where);
    }
}

// --drive is address:model:firmware:class, and class 50 sets class50Hz. A --fault without a
// leading "address:" fills linkFaults; "12:" fills driveFaults[12]. Switches are comma-separated
// and are either name=number or bare flags.
void TestSimOptions::drivesAndFaults()
{
    SimConfig config;
    QString message;
    const QStringList args{"--drive",       "3:8:19:50",
                           "--drive",       "12:0:0:60",
                           "--fault",       "delay=40,echo",
                           "--fault",       "12:drop-every=3,drop-share=10,corrupt,stop-after=7,trip=4,busy",
                           "--seed",        "99",
                           "--request-log", "/tmp/requests.log"};
    QCOMPARE(parseSimArguments(args, config, message), ParseResult::Run);
    QCOMPARE(config.drives.size(), 2);
    QCOMPARE(config.drives[0].address, 3);
    QCOMPARE(config.drives[0].modelCode, 8);
    QCOMPARE(config.drives[0].firmware, 19);
    QVERIFY(config.drives[0].class50Hz);
    QVERIFY(!config.drives[1].class50Hz);

    // The link got delay and echo only. busy was given for drive 12 alone.
    QCOMPARE(config.linkFaults.responseDelayMs, 40);
    QVERIFY(config.linkFaults.echoRequest);
    QVERIFY(!config.linkFaults.busy);
    QVERIFY(config.driveFaults.count(12));
    const FaultSettings &f = config.driveFaults.at(12);
    QCOMPARE(f.dropEvery, 3);
    QCOMPARE(f.dropPercent, 10);
    QVERIFY(f.corruptChecksum);
    QCOMPARE(f.stopAfter, 7);
    QCOMPARE(f.tripFault, quint16(4));
    QVERIFY(f.busy);
    // Drive 12's entry takes no delay from the link settings.
    QCOMPARE(f.responseDelayMs, 0);
    QCOMPARE(config.seed, 99u);
    QCOMPARE(config.requestLogFile, QStringLiteral("/tmp/requests.log"));
}

// Every row must give Error with a non-empty message. The values cover model 11, class 55,
// addresses 0 and 248, a fault for an address with no drive, a flag given a value and a switch
// missing its number.
void TestSimOptions::refused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("two media") << QStringList{"--tcp", "127.0.0.1:1", "--serial", "/dev/x"};
    QTest::newRow("port out of range") << QStringList{"--tcp", "127.0.0.1:70000"};
    QTest::newRow("no port") << QStringList{"--tcp", "127.0.0.1"};
    QTest::newRow("baud without serial") << QStringList{"--baud", "9600"};
    QTest::newRow("unknown protocol") << QStringList{"--serial", "/dev/x", "--protocol", "binary"};
    QTest::newRow("model 11") << QStringList{"--drive", "1:11:17:60"};
    QTest::newRow("class 55") << QStringList{"--drive", "1:5:17:55"};
    QTest::newRow("address 0") << QStringList{"--drive", "0:5:17:60"};
    QTest::newRow("address 248") << QStringList{"--drive", "248:5:17:60"};
    QTest::newRow("three fields") << QStringList{"--drive", "1:5:17"};
    QTest::newRow("same address twice") << QStringList{"--drive", "1:5:17:60", "--drive", "1:6:17:60"};
    QTest::newRow("fault for absent drive") << QStringList{"--fault", "4:busy"};
    QTest::newRow("unknown switch") << QStringList{"--fault", "slow"};
    QTest::newRow("switch without its number") << QStringList{"--fault", "delay"};
    QTest::newRow("share above 100") << QStringList{"--fault", "drop-share=101"};
    QTest::newRow("flag with a value") << QStringList{"--fault", "busy=1"};
    QTest::newRow("demo and drives") << QStringList{"--demo", "--drive", "1:5:17:60"};
    QTest::newRow("stray argument") << QStringList{"extra"};
    QTest::newRow("unknown option") << QStringList{"--fast"};
    QTest::newRow("request log without its file") << QStringList{"--request-log"};
}

void TestSimOptions::refused()
{
    QFETCH(QStringList, args);
    SimConfig config;
    QString message;
    QCOMPARE(parseSimArguments(args, config, message), ParseResult::Error);
    QVERIFY(!message.isEmpty());
}

void TestSimOptions::help()
{
    SimConfig config;
    QString message;
    // Help puts the usage text into message. It must also list drop-every and the request-log line
    // format starting "TIME_MS ADDRESS FUNCTION".
    QCOMPARE(parseSimArguments({"--help"}, config, message), ParseResult::Help);
    for (const char *option : {"--tcp", "--rtu-tcp", "--serial", "--baud", "--parity", "--stop-bits", "--protocol",
                               "--drive", "--fault", "drop-every", "--request-log", "TIME_MS ADDRESS FUNCTION"})
        QVERIFY2(message.contains(QLatin1String(option)), option);
}

// The demo serves TCP on loopback port 0 with three drives at addresses 1, 2 and 5. Each has its
// own model code within 0..10 and its own firmware within 17..20.
void TestSimOptions::demoIsLoopbackTcpOnAFreePort()
{
    const SimConfig demo = demoConfig();
    QCOMPARE(demo.link.protocol, LinkMedium::Tcp);
    QVERIFY(!demo.link.isSerial());
    QVERIFY(demo.link.device.isEmpty());
    QCOMPARE(demo.link.host, QStringLiteral("127.0.0.1"));
    QCOMPARE(demo.link.port, quint16(0));
    QCOMPARE(demo.drives.size(), 3);
    QList<int> addresses, models, firmware;
    for (const DriveIdentity &d : demo.drives) {
        addresses << d.address;
        // models and firmware collect distinct values only, so a size of 3 means all three differ.
        if (!models.contains(d.modelCode))
            models << d.modelCode;
        if (!firmware.contains(d.firmware))
            firmware << d.firmware;
        QVERIFY(d.modelCode >= 0 && d.modelCode <= 10);
        QVERIFY(QList<int>({17, 18, 19, 20}).contains(d.firmware));
    }
    QCOMPARE(addresses, QList<int>({1, 2, 5}));
    QCOMPARE(models.size(), 3);
    QCOMPARE(firmware.size(), 3);
}

QTEST_GUILESS_MAIN(TestSimOptions)
#include "tst_simoptions.moc"
