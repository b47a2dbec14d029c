#pragma once
// Parameter files (.QZT) and recovery backups (.QZB): one layout, the drive
// model, the firmware number, the program memory values of the selected
// control mode and, when accepted before saving, the project information.

#include <QString>
#include <QStringList>
#include <optional>

inline constexpr const char *kParametersSection = "[PARAMETERS QZ]";

// The sections a parameter file or backup may hold, in their order.
QStringList ParameterFileSections();

struct ParameterFileHeader
{
    int modelCode = 0;
    int flashNumber = 0;
    int controlMode = 99; // 99: the file names none
};

struct ParameterLine
{
    char groupLetter = 'F';
    int number = 0;
    double value = 0;
};

// A line of the parameter section, upper case: "F007=60.00;  Hz  ...".
// Empty when the line breaks the rules.
std::optional<ParameterLine> ParseParameterLine(const QString &upperLine);
// "F007": the code as parameter files write it.
QString ParameterFileCode(char groupLetter, int number);
// Begins like a code ("F0..."): a parameter line or a broken one; the
// reader takes every other line of the section for a comment.
bool LooksLikeParameterLine(const QString &upperLine);

// Clears the project information, then reads and checks the whole file,
// showing its own messages (with line numbers) and questions. With
// loadValues the parameter values go into the drive memory of the matching
// records; program memory is never touched. The project sections fill
// projectInfo(). False when the file is unusable or the user stopped.
bool ReadParameterFile(const QString &fileName, bool loadValues, ParameterFileHeader *header = nullptr);

// Asks whether to view the project information first, then writes program
// memory of the selected control mode. False when nothing was saved; the
// file that was there before is then left as it was.
bool WriteParameterFile(const QString &fileName);
