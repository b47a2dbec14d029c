/*
 * Decides which parameters the overview lists and builds the overview report's document: a fixed
 * layout of frames and columns, then fields filled from the application state and the project
 * information. The comparison objects are named in one list. FillOverviewReportFields hides them
 * for every kind except Comparison, and ReportDocument then drops the columns and frame lines
 * bound to them. The template comes first, because filling overwrites its generic title.
 */
#include "OverviewReport.h"

#include "ProjectReportFields.h"

#include "base/AppState.h"
#include "base/ProgramOptions.h"
#include "params/DriveModels.h"
#include "params/ParameterDatabase.h"
#include "transfer/ProjectInfo.h"

#include <QLocale>
#include <cmath>

namespace {
// Every object that belongs only to a comparison: the right frame's labels and fields and the
// value2 and info2 columns' heading and cell objects.
const QStringList kComparisonObjects{
    QStringLiteral("DRIVECOMPARELABEL"), QStringLiteral("ModelNumber2Label"), QStringLiteral("SoftwareVersion2Label"),
    QStringLiteral("Info2Field"),        QStringLiteral("Value2Field"),       QStringLiteral("Info2Label"),
    QStringLiteral("Value2Label"),       QStringLiteral("ModelNumber2"),      QStringLiteral("SoftwareVersion2")};

// Program memory and search both fall through to the program settings title.
QString reportTitle(OverviewReportKind kind)
{
    switch (kind) {
    case OverviewReportKind::DriveMemory:
        return QStringLiteral("Parameters Settings (Drive)");
    case OverviewReportKind::Comparison:
        return QStringLiteral("Parameters Comparison");
    case OverviewReportKind::Modified:
        return QStringLiteral("Modified Parameters");
    case OverviewReportKind::ProgramMemory:
    case OverviewReportKind::Search:
        break;
    }
    return QStringLiteral("Parameter Settings (Program)");
}
} // namespace

bool OverviewShown(const ParameterRecord &record)
{
    const int flashIndex = appState().FlashIndex;
    // Three gates in order: the record must be enabled in the current control mode, listed for the
    // current flash index, and either open to everyone (accessLevel 0) or shown because the
    // advanced option is on.
    if (!record.modeEnabled[std::size_t(currentModeSlot())])
        return false;
    // A flash index outside the bitset's 256 positions hides the record instead of letting test
    // throw std::out_of_range.
    if (flashIndex < 0 || flashIndex >= int(record.flashSet.size()) || !record.flashSet.test(std::size_t(flashIndex)))
        return false;
    return record.accessLevel == 0 || option(Option::AdvancedParameters /* L15 */);
}

QString FirmwareText(int flashNumber)
{
    // Flash numbers are firmware versions times ten, so 17 prints "1.7" and 105 prints "10.5".
    return flashNumber == 0 ? QStringLiteral("Standard") : QLocale::c().toString(flashNumber / 10.0, 'f', 1);
}

ReportDocument OverviewReportTemplate()
{
    ReportDocument doc;
    // FillOverviewReportFields replaces this title with the one for the report kind.
    doc.setField(doc.titleField, QStringLiteral("Parameter Overview"));
    ReportFrame drive;
    drive.left = {{QStringLiteral("Program (QZ Selected / Connected):"), QString(), QString()},
                  {QStringLiteral("QZ Rating:"), QString(), QStringLiteral("ModelNumber")},
                  {QStringLiteral("Firmware Version:"), QString(), QStringLiteral("SoftwareVersion")}};
    // Each line on the compare side names comparison objects, so visibleLines keeps these lines
    // only in a comparison.
    drive.right = {{QStringLiteral("Compare to:"), QStringLiteral("DRIVECOMPARELABEL"), QString()},
                   {QStringLiteral("QZ Rating:"), QStringLiteral("ModelNumber2Label"), QStringLiteral("ModelNumber2")},
                   {QStringLiteral("Firmware Version:"), QStringLiteral("SoftwareVersion2Label"),
                    QStringLiteral("SoftwareVersion2")}};
    doc.frames = {drive, ProjectReportFrame(), InformationReportFrame()};
    // The "QZ Setting" and "Drive Setting Information" columns carry comparison object names, so
    // visibleColumns keeps them only in a comparison.
    doc.columns = {
        {QStringLiteral("Parameter"), QString(), QStringLiteral("title"), QString(), 3.4, false},
        {QStringLiteral("Program \nSetting"), QString(), QStringLiteral("value"), QString(), 1.0, true},
        {QStringLiteral("QZ\nSetting"), QStringLiteral("Value2Label"), QStringLiteral("value2"),
         QStringLiteral("Value2Field"), 1.0, true},
        {QStringLiteral("Eng.\nUnits"), QString(), QStringLiteral("units"), QString(), 0.7, false},
        {QStringLiteral("Program Setting\nInformation"), QString(), QStringLiteral("info"), QString(), 2.2, false},
        {QStringLiteral("Drive Setting\nInformation"), QStringLiteral("Info2Label"), QStringLiteral("info2"),
         QStringLiteral("Info2Field"), 2.2, false},
    };
    // ReportDocument::cell finds a row text's column by its position in this list, so the row
    // texts must follow the same order.
    doc.rowFields = kOverviewRowFields;
    return doc;
}

void FillOverviewReportFields(ReportDocument &doc, OverviewReportKind kind)
{
    const AppState &st = appState();
    FillProjectReportFields(doc, projectInfo());
    doc.setField(doc.titleField, reportTitle(kind));
    // The model and firmware come from the application state, whatever the report kind.
    doc.setField(QStringLiteral("ModelNumber"), ModelName(st.DriveTypeCode));
    doc.setField(QStringLiteral("SoftwareVersion"), FirmwareText(st.FlashNumber));
    const bool comparison = kind == OverviewReportKind::Comparison;
    // Each object is set both ways, so a document filled once as a comparison and again for
    // another kind hides them again.
    for (const QString &name : kComparisonObjects)
        doc.setVisible(name, comparison);
}
