// A serial port that does not open says why and what to do: the kinds of
// failure from Qt's error and the device file, their texts, and the real
// failures on ptys made by socat, through the transport and through qzctl.

#include "../sim/SimPeers.h"
#include "TestEnvironment.h"
#include "comm/ModbusMaster.h"
#include "comm/SerialPortProblem.h"
#include "comm/SerialTransport.h"

#include <QFile>
#include <QProcess>
#include <QSerialPort>
#include <QTest>

#include <unistd.h>

namespace {
// Builds RTU settings at 19200 baud, no parity and one stop bit on the given device; tests then
// change only what they need.
ModbusMasterSettings serialOn(const QString &device)
{
    ModbusMasterSettings s;
    s.Medium = LinkMedium::Rtu;
    s.PortName = device;
    s.BaudRate = 19200;
    s.Parity = ModbusParity::None;
    s.StopBits = ModbusStopBits::One;
    return s;
}
} // namespace

class TestSerialOpen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row gives Qt's error, whether the device file exists and is accessible, whether the
    // failure came while applying settings, and the fault expected.
    void classify_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("accessible");
        QTest::addColumn<bool>("settingStage");
        QTest::addColumn<int>("fault");
        QTest::newRow("opened") << int(QSerialPort::NoError) << true << true << false << int(SerialOpenFault::None);
        QTest::newRow("no device") << int(QSerialPort::DeviceNotFoundError) << false << false << false
                                   << int(SerialOpenFault::NotFound);
        // DeviceNotFoundError stays NotFound even when the file was seen, since it can vanish
        // before the open.
        QTest::newRow("gone between look and open")
            << int(QSerialPort::DeviceNotFoundError) << true << true << false << int(SerialOpenFault::NotFound);
        // A generic OpenError with no file is also NotFound, going by the file check.
        QTest::newRow("open error, no file")
            << int(QSerialPort::OpenError) << false << false << false << int(SerialOpenFault::NotFound);
        QTest::newRow("no rights") << int(QSerialPort::PermissionError) << true << false << false
                                   << int(SerialOpenFault::NoPermission);
        // Qt calls a port locked by another program a permission error.
        QTest::newRow("locked by another")
            << int(QSerialPort::PermissionError) << true << true << false << int(SerialOpenFault::Busy);
        // An OpenError on an inaccessible file becomes NoPermission, so the file check can decide
        // over Qt's code.
        QTest::newRow("other error, no rights")
            << int(QSerialPort::OpenError) << true << false << false << int(SerialOpenFault::NoPermission);
        QTest::newRow("refused setting") << int(QSerialPort::UnsupportedOperationError) << true << true << true
                                         << int(SerialOpenFault::SettingRefused);
        // UnsupportedOperationError gives SettingRefused whether or not it arose at the setting
        // stage.
        QTest::newRow("refused at open") << int(QSerialPort::UnsupportedOperationError) << true << true << false
                                         << int(SerialOpenFault::SettingRefused);
        // Anything else falls through to Other.
        QTest::newRow("unknown") << int(QSerialPort::UnknownError) << true << true << false
                                 << int(SerialOpenFault::Other);
    }
    // The int columns are cast back to the enums, so each row's numbers must be valid values of
    // QSerialPort::SerialPortError and SerialOpenFault.
    void classify()
    {
        QFETCH(int, error);
        QFETCH(bool, exists);
        QFETCH(bool, accessible);
        QFETCH(bool, settingStage);
        QFETCH(int, fault);
        QCOMPARE(int(ClassifySerialOpenError(QSerialPort::SerialPortError(error), exists, accessible, settingStage)),
                 fault);
    }

    // Each row describes a problem on /dev/ttyUSB0 and lists fragments the advice must contain;
    // the order and other wording are not checked.
    void advice_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("groupMayOpen");
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QStringList>("says");
        const QString none;
        // NotFound names the port, suggests checking it is plugged in, and lists the ports the
        // system reports.
        QTest::newRow("not found, ports listed")
            << int(SerialOpenFault::NotFound) << none << none << false << QStringList{"/dev/ttyS0", "/dev/ttyUSB1"}
            << QStringList{"/dev/ttyUSB0 was not found", "plugged in",
                           "Serial ports the system lists: /dev/ttyS0, /dev/ttyUSB1"};
        // With no ports to list, the advice says so instead of giving an empty list.
        QTest::newRow("not found, none") << int(SerialOpenFault::NotFound) << none << none << false << QStringList()
                                         << QStringList{"was not found", "The system lists no serial ports."};
        // When the device's group may open it, the advice names that group, the usermod command to
        // join it and the need to log in again.
        QTest::newRow("permission, device group")
            << int(SerialOpenFault::NoPermission) << none << QStringLiteral("uucp") << true << QStringList()
            << QStringList{"No permission to open serial port /dev/ttyUSB0", "group \"uucp\"", "sudo usermod -aG uucp ",
                           "log out and log in again"};
        // With no group known, the advice falls back to a udev rule giving the device to dialout,
        // and to joining dialout.
        QTest::newRow("permission, group unknown")
            << int(SerialOpenFault::NoPermission) << none << none << true << QStringList()
            << QStringList{"udev rule", "GROUP=\"dialout\"", "usermod -aG dialout"};
        // A port only root may open: joining "root" is no advice to give.
        QTest::newRow("permission, root's device")
            << int(SerialOpenFault::NoPermission) << none << QStringLiteral("root") << true << QStringList()
            << QStringList{"its group may not open it either", "udev rule", "usermod -aG dialout"};
        // When the group itself lacks rights, joining it is no help, so the advice points to a
        // rule with mode 0660 instead.
        QTest::newRow("permission, group without rights")
            << int(SerialOpenFault::NoPermission) << none << QStringLiteral("dialout") << false << QStringList()
            << QStringList{"its group may not open it either", "MODE=\"0660\""};
        QTest::newRow("busy") << int(SerialOpenFault::Busy) << none << none << false << QStringList()
                              << QStringList{"/dev/ttyUSB0 is busy", "another program is using it"};
        // SettingRefused quotes the detail text and names C49-C53.
        QTest::newRow("setting") << int(SerialOpenFault::SettingRefused) << QStringLiteral("7 data bits") << none
                                 << false << QStringList() << QStringList{"refuses the setting 7 data bits", "C49-C53"};
        QTest::newRow("other") << int(SerialOpenFault::Other) << QStringLiteral("Input/output error") << none << false
                               << QStringList() << QStringList{"could not be opened: Input/output error"};
    }
    // QVERIFY2 prints the whole advice text when a fragment is missing.
    void advice()
    {
        QFETCH(int, fault);
        QFETCH(QString, detail);
        QFETCH(QString, group);
        QFETCH(bool, groupMayOpen);
        QFETCH(QStringList, ports);
        QFETCH(QStringList, says);
        SerialOpenProblem p;
        p.fault = SerialOpenFault(fault);
        p.port = QStringLiteral("/dev/ttyUSB0");
        p.detail = detail;
        p.deviceGroup = group;
        p.groupMayOpen = groupMayOpen;
        p.availablePorts = ports;
        const QString text = SerialOpenAdvice(p);
        for (const QString &part : says)
            QVERIFY2(text.contains(part), qPrintable(text));
    }

    // The real failures, on ptys.
    void missingDevice()
    {
        TestEnvironment env;
        // A path in the test folder that is never created, so open fails with the not-found text.
        SerialTransport t(serialOn(env.path(QStringLiteral("no-such-tty"))));
        QVERIFY(!t.open());
        QVERIFY2(t.errorString().contains(env.path(QStringLiteral("no-such-tty")) + QStringLiteral(" was not found")),
                 qPrintable(t.errorString()));
    }

    void busyDevice()
    {
        simtest::PtyPair pty;
        QString why;
        // When no pty pair can be made, start fills why and the test is skipped rather than
        // failed.
        if (!pty.start(why))
            QSKIP(qPrintable(why));
        // A second port holds the same end open, so the transport's open must fail as busy.
        QSerialPort holder(pty.masterEnd());
        QVERIFY(holder.open(QIODevice::ReadWrite));
        SerialTransport t(serialOn(pty.masterEnd()));
        QVERIFY(!t.open());
        QVERIFY2(t.errorString().contains(QStringLiteral("is busy: another program is using it")),
                 qPrintable(t.errorString()));
        // Once the holder lets go, the same transport opens, which shows the failure was the lock
        // and not the device.
        holder.close();
        QVERIFY2(t.open(), qPrintable(t.errorString()));
    }

    void refusedSetting_data()
    {
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("parity");
        QTest::addColumn<QString>("refused");
        // What a Linux pty really refuses; it takes odd parity and 2 stop bits.
        QTest::newRow("7 data bits") << 7 << int(ModbusParity::Even) << QStringLiteral("7 data bits");
        // The first row also asks for even parity but only needs "7 data bits" in the text; this
        // row, with 8 data bits, checks the parity refusal on its own.
        QTest::newRow("even parity") << 8 << int(ModbusParity::Even) << QStringLiteral("even parity");
    }
    void refusedSetting()
    {
        QFETCH(int, dataBits);
        QFETCH(int, parity);
        QFETCH(QString, refused);
        simtest::PtyPair pty;
        QString why;
        if (!pty.start(why))
            QSKIP(qPrintable(why));
        ModbusMasterSettings s = serialOn(pty.masterEnd());
        s.Parity = ModbusParity(parity);
        // The data bits go to the transport as a separate argument, not in the settings.
        SerialTransport t(s, dataBits);
        QVERIFY(!t.open());
        QVERIFY2(t.errorString().contains(QStringLiteral("refuses the setting ") + refused),
                 qPrintable(t.errorString()));
    }

    // The master keeps the reason for the windows and qzctl.
    void masterKeepsTheReason()
    {
        TestEnvironment env;
        // A fresh master, so OpenError holds nothing from earlier tests.
        resetModbusMaster();
        QVERIFY(!modbusMaster().Open(serialOn(env.path(QStringLiteral("gone")))));
        // After a failed Open the master keeps the transport's reason in OpenError.
        QVERIFY(modbusMaster().OpenError.contains(QStringLiteral("was not found")));
        ModbusMasterSettings none;
        none.Medium = LinkMedium::None;
        // Opening with no medium succeeds and leaves OpenError empty, so the earlier reason does
        // not linger.
        QVERIFY(modbusMaster().Open(none));
        QVERIFY(modbusMaster().OpenError.isEmpty());
        // Closed so that later tests start without an open link.
        modbusMaster().Close();
    }

    // qzctl says it too; a pty the user may not open, run as an ordinary user.
    void qzctlSaysWhatToDo_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        // The pty with every right taken: joining its group would not help.
        QTest::newRow("permission") << QStringLiteral("permission")
                                    << QStringLiteral("and its group may not open it either");
        // For "missing" a suffix is added to the pty path, so no such device exists.
        QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("was not found");
    }
    void qzctlSaysWhatToDo()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        simtest::PtyPair pty;
        QString why;
        if (!pty.start(why))
            QSKIP(qPrintable(why));
        QString device = pty.masterEnd();
        // QZCTL_PROGRAM is the program to run; setpriv may be put in front of it below.
        QStringList program{QStringLiteral(QZCTL_PROGRAM)};
        if (kind == QLatin1String("missing")) {
            device += QStringLiteral("-gone");
        } else {
            // The pty itself: the test's own folder is closed to other users.
            device = QFile::symLinkTarget(device);
            // An empty permission set clears every mode bit, so an ordinary user cannot open the
            // pty.
            QVERIFY(QFile::setPermissions(device, {}));
            // Root ignores mode bits and would open the pty, so the failure under test would never
            // happen.
            if (::geteuid() == 0) {
                // root opens anything: ask as nobody.
                const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
                if (setpriv.isEmpty())
                    QSKIP("root, and no setpriv to run qzctl as another user");
                // setpriv runs qzctl with the given user and group ids and no supplementary
                // groups, so no group membership lets it in.
                program = QStringList{setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                      QStringLiteral("--clear-groups"), QStringLiteral(QZCTL_PROGRAM)};
            }
        }
        QProcess p;
        // Separate channels keep stderr, where the error text is read, apart from stdout.
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(program.first(),
                program.mid(1) + QStringList{QStringLiteral("--serial"), device, QStringLiteral("status")});
        // Waits at most 30 seconds; a timeout fails the test.
        QVERIFY(p.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        // A denial that does not mention the serial port comes from running as another user, not
        // from opening the device, so the test is skipped.
        if (kind == QLatin1String("permission") && err.contains(QStringLiteral("Permission denied"))
            && !err.contains(QStringLiteral("serial")))
            QSKIP(qPrintable(QStringLiteral("qzctl cannot run as another user here: ") + err));
        // The test expects exit code 2 together with the cannot-open message and the kind-specific
        // text.
        QCOMPARE(p.exitCode(), 2);
        QVERIFY2(err.contains(QStringLiteral("qzctl: cannot open the link")), qPrintable(err));
        QVERIFY2(err.contains(says), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestSerialOpen)
#include "tst_serialopen.moc"
