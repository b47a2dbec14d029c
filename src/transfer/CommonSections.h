#pragma once
// The sections every parameter, monitor and trend file shares: drive type,
// firmware, control mode and the project information.

#include "base/SectionFile.h"

#include <QString>
#include <QStringList>
#include <optional>

inline constexpr int kNoControlMode = 99;

// What the shared sections of a file said.
struct CommonSections
{
    bool driveTypeSeen = false;
    int modelCode = 0;
    bool firmwareSeen = false;
    int flashNumber = 0;
    int controlMode = kNoControlMode;
    QString projectName;
    QString userName;
    QStringList info; // non-empty lines, at most kInfoLineCount
};

enum class CommonLineResult { Taken, NotCommon, DriveTypeError, FirmwareError, ControlModeError };

// Takes a non-empty content line of one of the shared sections (sectionName
// as in Section::). Lines of [FILE INFO] are ignored.
CommonLineResult ReadCommonSectionLine(const QString &sectionName, const QString &line, CommonSections &into);

// The line texts of the shared sections.
std::optional<int> ParseDriveTypeLine(const QString &line);
std::optional<int> ParseFlashNumberLine(const QString &line);
std::optional<int> ParseControlModeLine(const QString &line);
