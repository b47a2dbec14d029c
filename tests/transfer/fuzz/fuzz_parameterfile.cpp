// libFuzzer target for the parameter file and backup reader. The input is
// the file; the tables are the built-in ones of model M07, firmware 1.7.
// Every question is answered OK so the reader goes as far as it can. It is
// read twice, as the command line tool does: once for the header and once
// for the values. Besides crashes it stops on any result that breaks what
// the reader promises its callers.

#include "base/AppState.h"
#include "base/Prompter.h"
#include "base/SectionFile.h"
#include "params/BuiltInTables.h"
#include "params/DriveModels.h"
#include "params/ParameterDatabase.h"
#include "transfer/CommonSections.h"
#include "transfer/DriveSelection.h"
#include "transfer/ParameterFile.h"
#include "transfer/ParameterFileAudit.h"
#include "transfer/ProjectInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}

class GoOnPrompter : public Prompter
{
public:
    PromptButton ask(PromptKind, const QString &text, PromptButtons buttons) override
    {
        require(!text.isEmpty());
        ++questions;
        for (PromptButton b : {Ok, Yes})
            if (buttons.testFlag(b))
                return b;
        return NoButton;
    }
    int questions = 0;
};

struct Memory
{
    std::vector<float> drive;
    std::vector<std::array<float, kControlModeCount>> program;
};

Memory memory()
{
    Memory m;
    for (const ParameterRecord &r : parameterDatabase().ParameterTable) {
        m.drive.push_back(r.driveValue);
        m.program.push_back(r.values);
    }
    return m;
}

void restoreDriveMemory(const Memory &m)
{
    auto &table = parameterDatabase().ParameterTable;
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i].driveValue = m.drive[i];
}

// What the drive will accept: a register number between the limits rounded
// inwards onto the grid.
bool insideLimits(const ParameterRecord &r, float value)
{
    const double step = r.rangeStep;
    const double scaled = std::round(double(value) * step);
    return std::isfinite(value) && scaled >= std::ceil(double(r.minimum) * step - 1e-3)
           && scaled <= std::floor(double(r.maximum) * step + 1e-3);
}

void checkProjectInfo()
{
    const ProjectInfo &info = projectInfo();
    require(info.ProjectName.size() <= kProjectNameLimit && info.UserName.size() <= kProjectNameLimit);
    for (const QString &line : info.Info)
        require(line.size() <= kInfoLineLimit);
}

struct Setup
{
    Setup()
    {
        BuildStartupTables();
        AppState &st = appState();
        st.DriveTypeCode = 5;
        st.DriveTypeIndex = LastModelPosition(5);
        st.FlashNumber = 17;
        st.FlashIndex = LastFlashPosition(17);
        ResetTables(true);
        start = memory();
        fileName = dir.filePath(QStringLiteral("input.QZT"));
        setPrompter(&prompts);
    }
    QTemporaryDir dir;
    QString fileName;
    Memory start;
    GoOnPrompter prompts;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    {
        QFile f(setup.fileName);
        require(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        require(f.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    restoreDriveMemory(setup.start);

    ParameterFileHeader header;
    const bool headerRead = ReadParameterFile(setup.fileName, false, &header);
    checkProjectInfo();
    const Memory afterHeader = memory();
    require(afterHeader.drive == setup.start.drive && afterHeader.program == setup.start.program);
    if (headerRead) {
        require(header.modelCode >= 0 && header.modelCode < kDriveModelCount);
        require(header.flashNumber >= 0 && header.flashNumber <= 999999);
        require(header.controlMode == 0 || header.controlMode == 1 || header.controlMode == kNoControlMode);
    }

    // With every question answered OK the values read as far as the header did.
    const ProjectInfo headerInfo = projectInfo();
    ParameterFileHeader again;
    require(ReadParameterFile(setup.fileName, true, &again) == headerRead);
    require(again.modelCode == header.modelCode && again.flashNumber == header.flashNumber
            && again.controlMode == header.controlMode);
    require(projectInfo().ProjectName == headerInfo.ProjectName && projectInfo().UserName == headerInfo.UserName
            && projectInfo().Info == headerInfo.Info);

    const Memory afterValues = memory();
    require(afterValues.program == setup.start.program);
    const auto &table = parameterDatabase().ParameterTable;
    for (std::size_t i = 0; i < table.size(); ++i)
        require(afterValues.drive[i] == setup.start.drive[i] || insideLimits(table[i], afterValues.drive[i]));

    // The audit of qzctl check reads the same lines; its warnings point into the file.
    QStringList lines;
    if (ReadSectionFileLines(setup.fileName, &lines))
        for (const FileWarning &w : AuditParameterFile(lines))
            require(!w.text.isEmpty() && w.line >= 0 && w.line <= lines.size());
    return 0;
}
