/*
 * Builds the project and information frames that reports share, fills their fields from the
 * project information and gives the online status text.
 */
#include "ProjectReportFields.h"

#include "transfer/ProjectInfo.h"

ReportFrame ProjectReportFrame()
{
    ReportFrame project;
    project.left = {{QStringLiteral("Project:"), QString(), QStringLiteral("ProjectName")},
                    {QStringLiteral("User:"), QString(), QStringLiteral("UserName")}};
    return project;
}

ReportFrame InformationReportFrame()
{
    ReportFrame information;
    information.caption = QStringLiteral("Information");
    information.textField = QStringLiteral("UserInfo");
    return information;
}

void FillProjectReportFields(ReportDocument &doc, const ProjectInfo &info)
{
    QString lines;
    for (const QString &l : info.Info)
        lines += l + QLatin1Char('\n');
    // Trailing empty lines of the twenty would only push the rest down.
    while (lines.endsWith(QStringLiteral("\n\n")))
        lines.chop(1);
    // Trimming leaves one line break at the end: lines "A", "", "" give "A\n\n\n", which becomes
    // "A\n". Whitespace alone becomes an empty field, so the frame stays blank.
    doc.setField(QStringLiteral("UserInfo"), lines.trimmed().isEmpty() ? QString() : lines);
    doc.setField(QStringLiteral("ProjectName"), info.ProjectName);
    doc.setField(QStringLiteral("UserName"), info.UserName);
    doc.setField(doc.footerField, QStringLiteral("ZAVO QZ Link Software - commissioning of ZAVO QZ AC motor drives"));
}

QString OnlineStatusText(bool online, bool demonstrating)
{
    // Demo mode shows only while offline; online wins over the demonstration.
    if (!online && demonstrating)
        return QStringLiteral("DEMO MODE");
    return online ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE");
}
