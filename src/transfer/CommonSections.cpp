/*
 * Reads one line of the sections that every transfer file shares into a CommonSections record.
 * ReadCommonSectionLine picks the parser by section name. It then either stores the value, reports
 * which section held a bad line, or returns NotCommon so the caller can handle the line.
 */
#include "CommonSections.h"

#include "params/DriveModels.h"

namespace {
bool allDigits(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}
} // namespace

std::optional<int> ParseDriveTypeLine(const QString &line)
{
    // Blanks are trimmed from both ends and the text is upper-cased before the lookup; a code
    // outside 0..kDriveModelCount-1 is refused.
    const int code = ModelFromCode(TrimRightBlanks(TrimLeftBlanks(line)).toUpper());
    if (code < 0 || code >= kDriveModelCount)
        return std::nullopt;
    return code;
}

std::optional<int> ParseFlashNumberLine(const QString &line)
{
    // At most six digits, so toInt cannot overflow; 1234 is accepted, while 1234567 or 12a is
    // refused.
    const QString digits = RemoveBlanks(line);
    // Anything but a short decimal number is refused (a text here used to
    // end the program with a conversion error).
    if (digits.size() >= 7 || !allDigits(digits))
        return std::nullopt;
    return digits.toInt();
}

std::optional<int> ParseControlModeLine(const QString &line)
{
    const QString text = TrimRightBlanks(TrimLeftBlanks(line)).toUpper();
    // Only these two texts are accepted, in any letter case and with surrounding blanks.
    if (text == QLatin1String("V/F CONTROL"))
        return 0;
    if (text == QLatin1String("VECTOR CONTROL"))
        return 1;
    return std::nullopt;
}

CommonLineResult ReadCommonSectionLine(const QString &sectionName, const QString &line, CommonSections &into)
{
    // The section name is upper-cased before every comparison below.
    const QString name = sectionName.toUpper();
    // File information lines are accepted and discarded.
    if (name == QLatin1String(Section::FileInfo))
        return CommonLineResult::Taken;
    if (name == QLatin1String(Section::DriveType)) {
        const auto code = ParseDriveTypeLine(line);
        if (!code)
            return CommonLineResult::DriveTypeError;
        into.modelCode = *code;
        into.driveTypeSeen = true;
        return CommonLineResult::Taken;
    }
    if (name == QLatin1String(Section::FlashNo)) {
        const auto number = ParseFlashNumberLine(line);
        if (!number)
            return CommonLineResult::FirmwareError;
        into.flashNumber = *number;
        into.firmwareSeen = true;
        return CommonLineResult::Taken;
    }
    if (name == QLatin1String(Section::ControlMode)) {
        const auto mode = ParseControlModeLine(line);
        if (!mode)
            return CommonLineResult::ControlModeError;
        into.controlMode = *mode;
        return CommonLineResult::Taken;
    }
    if (name == QLatin1String(Section::ProjectName)) {
        // Only the first line is kept, cut to kProjectNameLimit characters; later lines are still
        // taken but ignored.
        if (into.projectName.isEmpty())
            into.projectName = line.left(kProjectNameLimit);
        return CommonLineResult::Taken;
    }
    if (name == QLatin1String(Section::UserName)) {
        if (into.userName.isEmpty())
            into.userName = line.left(kProjectNameLimit);
        return CommonLineResult::Taken;
    }
    if (name == QLatin1String(Section::Info)) {
        // At most kInfoLineCount lines are stored, each cut to kInfoLineLimit characters; extra
        // lines are still reported as taken.
        if (into.info.size() < kInfoLineCount)
            into.info << line.left(kInfoLineLimit);
        return CommonLineResult::Taken;
    }
    return CommonLineResult::NotCommon;
}
