/*
 * Turns a failed open of a serial port into a fault kind and a message telling the user what to
 * do. DiagnoseSerialOpen gathers the facts the fault depends on (whether the device exists,
 * whether this user may open it, its group and, when it is missing, the ports the system lists)
 * and passes them to ClassifySerialOpenError; SerialOpenAdvice then writes the text for the
 * resulting SerialOpenProblem.
 */
#include "SerialPortProblem.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
// True when the current user may both read and write the device; on other systems the file's
// readable and writable flags decide.
bool mayOpen(const QString &path)
{
#ifdef Q_OS_UNIX
    // access() asks with the real user id, as open() will; root passes.
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0;
#else
    const QFileInfo info(path);
    return info.isReadable() && info.isWritable();
#endif
}

QString userName()
{
    const QString user = qEnvironmentVariable("USER");
    // The literal "$USER" keeps the suggested shell command usable, since the shell expands it.
    return user.isEmpty() ? QStringLiteral("$USER") : user;
}
} // namespace

SerialOpenFault ClassifySerialOpenError(QSerialPort::SerialPortError error, bool deviceExists, bool deviceAccessible,
                                        bool settingStage)
{
    // The checks run in priority order: a refused setting wins over everything, and a missing
    // device wins over permission faults.
    if (error == QSerialPort::NoError)
        return SerialOpenFault::None;
    if (settingStage)
        return SerialOpenFault::SettingRefused;
    if (!deviceExists || error == QSerialPort::DeviceNotFoundError)
        return SerialOpenFault::NotFound;
    if (error == QSerialPort::PermissionError)
        return deviceAccessible ? SerialOpenFault::Busy : SerialOpenFault::NoPermission;
    if (!deviceAccessible)
        return SerialOpenFault::NoPermission;
    if (error == QSerialPort::UnsupportedOperationError)
        return SerialOpenFault::SettingRefused;
    // Remaining errors on a present, accessible device.
    return SerialOpenFault::Other;
}

SerialOpenProblem DiagnoseSerialOpen(const QString &port, QSerialPort::SerialPortError error, const QString &systemText,
                                     const QString &refusedSetting)
{
    SerialOpenProblem p;
    p.port = port;
    const QFileInfo info(port);
    // An empty port name counts as missing, and access is tested only for a device that exists.
    const bool exists = !port.isEmpty() && info.exists();
    p.fault = ClassifySerialOpenError(error, exists, exists && mayOpen(port), !refusedSetting.isEmpty());
    // A refused setting names the setting; every other fault carries the system's text.
    p.detail = p.fault == SerialOpenFault::SettingRefused ? refusedSetting : systemText;
    if (exists) {
        p.deviceGroup = info.group();
        // Group advice needs the group to have both the read and the write bit.
        p.groupMayOpen = info.permissions().testFlags(QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    }
    if (p.fault == SerialOpenFault::NotFound) {
        // The port list is gathered only for NotFound, sorted so the message lists the ports in
        // order.
        const auto infos = QSerialPortInfo::availablePorts();
        for (const QSerialPortInfo &i : infos)
            p.availablePorts << i.systemLocation();
        std::sort(p.availablePorts.begin(), p.availablePorts.end());
    }
    return p;
}

QString SerialOpenAdvice(const SerialOpenProblem &p)
{
    const QString port = p.port.isEmpty() ? QStringLiteral("(none chosen)") : p.port;
    switch (p.fault) {
    case SerialOpenFault::None:
        return QString();
    case SerialOpenFault::NotFound:
        return QStringLiteral("Serial port %1 was not found.\r"
                              "Check that the cable or USB adapter is plugged in and that the port name is right.\r%2")
            .arg(port, p.availablePorts.isEmpty() ? QStringLiteral("The system lists no serial ports.")
                                                  : QStringLiteral("Serial ports the system lists: ")
                                                        + p.availablePorts.join(QStringLiteral(", ")));
    case SerialOpenFault::NoPermission:
        // Joining the group is suggested only when that group may read and write, the group is
        // known, and it is not root.
        if (p.groupMayOpen && !p.deviceGroup.isEmpty() && p.deviceGroup != QLatin1String("root"))
            return QStringLiteral("No permission to open serial port %1 (it belongs to the group \"%2\").\r"
                                  "Add your user to that group:  sudo usermod -aG %2 %3\r"
                                  "then log out and log in again for the change to take effect.")
                .arg(port, p.deviceGroup, userName());
        // Joining the device's group would not help, or would give away too much.
        return QStringLiteral("No permission to open serial port %1, and its group may not open it either.\r"
                              "Give the port to the group \"dialout\" with a udev rule (GROUP=\"dialout\", "
                              "MODE=\"0660\"), add your user to that group:  sudo usermod -aG dialout %2\r"
                              "then log out and log in again for the change to take effect.")
            .arg(port, userName());
    case SerialOpenFault::Busy:
        return QStringLiteral("Serial port %1 is busy: another program is using it.\r"
                              "Close that program (a terminal program, another copy of QZ Link or qzctl, a modem "
                              "manager) and try again.")
            .arg(port);
    case SerialOpenFault::SettingRefused:
        return QStringLiteral("Serial port %1 refuses the setting %2.\r"
                              "The port or its driver does not support it (virtual ports often carry only 8 data bits "
                              "without parity). Choose settings the port supports and set the drive to match "
                              "(parameters C49-C53).")
            .arg(port, p.detail);
    case SerialOpenFault::Other:
        // Other leaves the switch and falls to the generic message below, which shows the system's
        // text.
        break;
    }
    return QStringLiteral("Serial port %1 could not be opened: %2").arg(port, p.detail);
}
