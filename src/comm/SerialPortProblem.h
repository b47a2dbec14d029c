#pragma once
// Why a serial port did not open, and what the user can do about it. One
// place for the window and qzctl: the first question of anyone who plugs a
// USB adapter into a Linux machine is why the port will not open.

#include <QSerialPort>
#include <QString>
#include <QStringList>

enum class SerialOpenFault {
    None,
    NotFound,       // no such device
    NoPermission,   // the device exists but this user may not open it
    Busy,           // another program holds the port
    SettingRefused, // the port opened but will not take a line setting
    Other,
};

struct SerialOpenProblem
{
    SerialOpenFault fault = SerialOpenFault::None;
    QString port;
    // The refused setting ("7 data bits"), or the system's own words for Other.
    QString detail;
    // Group that owns the device file, and whether that group may read and
    // write it: only then does joining the group help.
    QString deviceGroup;
    bool groupMayOpen = false;
    // What the system lists, for a port that is not found.
    QStringList availablePorts;
};

// Qt reports a port that another program locked as a permission error; only
// the device file's own permissions tell the two apart. settingStage: the
// port was open and a line setting failed.
SerialOpenFault ClassifySerialOpenError(QSerialPort::SerialPortError error, bool deviceExists, bool deviceAccessible,
                                        bool settingStage);

// Looks at the device file and the system's port list for a failed open.
SerialOpenProblem DiagnoseSerialOpen(const QString &port, QSerialPort::SerialPortError error, const QString &systemText,
                                     const QString &refusedSetting = QString());

// The message: what went wrong and what to do, lines separated by "\r".
QString SerialOpenAdvice(const SerialOpenProblem &problem);
