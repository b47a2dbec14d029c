// The link cutter between the master and the simulated drives: while the
// cable is out nothing reaches the drive and nothing comes back, and what
// was sent meanwhile is never delivered once it is back in.

#include "LinkCutter.h"
#include "SimLinkFixture.h"
#include "SimTraffic.h"
#include "TestEnvironment.h"

#include "comm/DriveRegisters.h"

#include <QTest>

class TestLinkCutter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nothingReachesTheDriveDuringTheCut_data();
    void nothingReachesTheDriveDuringTheCut();
    void nothingComesBackDuringTheCut();
};

void TestLinkCutter::nothingReachesTheDriveDuringTheCut_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("lost");
    QTest::newRow("read") << false << "1:R44";
    QTest::newRow("write") << true << "1:W1=120";
}

void TestLinkCutter::nothingReachesTheDriveDuringTheCut()
{
    QFETCH(bool, write);
    QFETCH(QString, lost);
    TestEnvironment env;
    SimLinkFixture sim({SimLinkFixture::drive(1)});
    LinkCutter cutter(sim.network.port());
    QVERIFY(cutter.port() != 0);
    sim.settings.Port = cutter.port();
    QVERIFY(sim.goOnline());
    quint16 value = 0;
    QVERIFY(ReadDriveRegisterQuiet(1, DriveRegister::ModelCode, value));
    QCOMPARE(value, quint16(5));
    QVERIFY(!cutter.isCut());

    cutter.cut();
    QVERIFY(cutter.isCut());
    const int accel = sim.network.registerValue(1, DriveRegister::AccelerationTime);
    QVERIFY(accel != 120);
    if (write)
        QVERIFY(!WriteDriveRegisterQuiet(1, DriveRegister::AccelerationTime, 120));
    else
        QVERIFY(!ReadDriveRegisterQuiet(1, DriveRegister::FirmwareNumber, value));
    QCOMPARE(SimTraffic(sim.network.requestLog()), QStringList({"1:R0"}));
    QCOMPARE(sim.network.registerValue(1, DriveRegister::AccelerationTime), accel);

    cutter.restore();
    QVERIFY(!cutter.isCut());
    QVERIFY(ReadDriveRegisterQuiet(1, DriveRegister::DecelerationTime, value));
    QCOMPARE(int(value), sim.network.registerValue(1, DriveRegister::DecelerationTime));
    // On one connection a late delivery would have come before this read.
    const QStringList traffic = SimTraffic(sim.network.requestLog());
    QCOMPARE(traffic, QStringList({"1:R0", "1:R2"}));
    QVERIFY(!traffic.contains(lost));
    QCOMPARE(sim.network.registerValue(1, DriveRegister::AccelerationTime), accel);
}

void TestLinkCutter::nothingComesBackDuringTheCut()
{
    TestEnvironment env;
    SimLinkFixture sim({SimLinkFixture::drive(1)});
    LinkCutter cutter(sim.network.port());
    sim.settings.Port = cutter.port();
    QVERIFY(sim.goOnline());
    // The cable comes out while the drive handles the request, before its answer leaves.
    bool once = false;
    sim.network.withLink([&](sim::SimulatedLink &link) {
        link.setRequestObserver([&](const sim::RequestRecord &) {
            if (!once)
                cutter.cut();
            once = true;
        });
    });
    quint16 value = 0;
    QVERIFY(!ReadDriveRegisterQuiet(1, DriveRegister::FirmwareNumber, value));
    QVERIFY(cutter.isCut());
    sim.network.withLink([](sim::SimulatedLink &link) { link.setRequestObserver({}); });
    const QList<sim::RequestRecord> log = sim.network.requestLog();
    QCOMPARE(SimTraffic(log), QStringList({"1:R44"})); // the retries never arrived
    QCOMPARE(log.first().answer, sim::RequestRecord::kAnswered);

    cutter.restore();
    QVERIFY(ReadDriveRegisterQuiet(1, DriveRegister::FirmwareNumber, value));
    QCOMPARE(value, quint16(17));
    QCOMPARE(SimTraffic(sim.network.requestLog()), QStringList({"1:R44", "1:R44"}));
}

QTEST_MAIN(TestLinkCutter)
#include "tst_linkcutter.moc"
