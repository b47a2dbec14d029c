#pragma once
// The monitor setup file (.QZM): the chosen signals, nodes and meter types of
// the four channels, with the drive type and firmware it was made for. The
// reader is pure (lines in, result with the fault and its line out); the
// file routines show the messages.

#include "monitor/MonitorSettings.h"

#include <QString>
#include <QStringList>
#include <array>

struct MonitorSetupContent
{
    std::array<QString, kMonitorChannels> signalTexts; // for the file's reader only
    std::array<QString, kMonitorChannels> nodeTexts;
    std::array<int, kMonitorChannels> signalPositions{};
    std::array<int, kMonitorChannels> nodePositions{};
    std::array<int, kMonitorChannels> meterTypes{};
    int modelCode = 0;
    int flashNumber = 0;
};

// Every line of the file, without line ends, with the given date text.
QStringList MonitorSetupLines(const MonitorSetupContent &content, const QString &dateText);
// Writes through a temporary file, so a failed write keeps the old file.
bool WriteMonitorSetupFile(const QString &fileName, const MonitorSetupContent &content);

enum class MonitorSetupFault {
    None,
    DriveTypeLine,
    FlashLine,
    SignalsTooEarly, // firmware and/or drive type not yet seen
    LineError,
    DriveTypeMissing,
    FlashMissing,
    SignalsMissing,
    FileError,
};

struct MonitorSetupRead
{
    MonitorSetupFault fault = MonitorSetupFault::None;
    int line = 0; // of a line error
    bool driveTypeSeen = false;
    bool flashSeen = false;
    bool signalsSeen = false;
    bool meterTypesSeen = false;
    int modelCode = 0;
    int flashNumber = 0;
    std::array<int, kMonitorChannels> signalPositions{};
    std::array<int, kMonitorChannels> meterTypes{};

    bool valid() const { return fault == MonitorSetupFault::None; }
};

MonitorSetupRead ParseMonitorSetup(const QStringList &lines);

// The messages of a failed read, in the order shown.
struct MonitorSetupMessage
{
    QString text;
    bool lineError = false; // shown as a confirmation with OK and Cancel
};
QList<MonitorSetupMessage> MonitorSetupMessages(const MonitorSetupRead &read);

// Reads and checks the file, showing every message; false when it is not valid.
bool ReadMonitorSetupFile(const QString &fileName, MonitorSetupRead *read = nullptr);

inline constexpr const char *kMonitorSetupFilter = "QZ Monitor Files (*.QZM)|*.QZM|";
// The name a save writes: any extension replaced by ".QZM"; extensionWarning
// is set when the user typed another extension.
QString MonitorSetupFileName(const QString &chosen, bool *extensionWarning = nullptr);
// The name the save dialog proposes.
QString ProposedMonitorSetupName(const QString &currentFileName, const QString &projectName);

extern const char *const kMonitorExtensionWarning;

// "Save setup" after polling stopped: the dialog, the extension warning, the
// replace question; the name written, or empty when nothing was written.
QString SaveMonitorSetup(const MonitorSetupContent &content, const QString &proposedName);
// "Open setup": the dialog and the checked read; false when nothing is to be applied.
bool OpenMonitorSetup(MonitorSetupRead &read);
