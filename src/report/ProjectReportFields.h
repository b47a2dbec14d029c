#pragma once
// The head the program's reports share: project and user, the project
// information lines and the footer's product line.

#include "report/ReportDocument.h"

struct ProjectInfo;

// "Project:" ProjectName and "User:" UserName.
ReportFrame ProjectReportFrame();
// "Information" over the lines of UserInfo.
ReportFrame InformationReportFrame();
// Fills ProjectName, UserName, UserInfo (each line followed by a line
// break, trailing empty lines dropped) and the footer line.
void FillProjectReportFields(ReportDocument &doc, const ProjectInfo &info);

// The "ONLINE_Label" of the panels' reports: "DEMO MODE" offline with the
// demonstration running, else "ONLINE" or "OFFLINE".
QString OnlineStatusText(bool online, bool demonstrating);
