/*
 * Holds the single ProjectInfo and the window state as function-local statics, plus a pointer to
 * the window that installed itself. When a window is installed, the free functions forward to it;
 * without one, showing does nothing and reports fall back to the stored lines.
 */
#include "ProjectInfo.h"

namespace {
// Null until setProjectInfoWindow is called. It is never deleted here.
ProjectInfoWindow *g_window = nullptr;
}

ProjectInfo &projectInfo()
{
    static ProjectInfo info;
    return info;
}

ProjectInfoWindowState &projectInfoWindowState()
{
    static ProjectInfoWindowState state;
    return state;
}

void setProjectInfoWindow(ProjectInfoWindow *window)
{
    g_window = window;
}

ProjectInfoWindow *projectInfoWindow()
{
    return g_window;
}

QStringList ProjectInfoMemoLines()
{
    QStringList lines;
    for (const QString &l : projectInfo().Info)
        lines << l;
    return lines;
}

void StoreProjectInfoTexts(const QString &projectName, const QString &userName, const QStringList &memoLines)
{
    ProjectInfo &info = projectInfo();
    // All lines are cleared first, so slots beyond the memo's line count end up empty.
    for (QString &l : info.Info)
        l.clear();
    // Lines past kLineCount are dropped, and each kept line is cut to kLineLength characters.
    for (int i = 0; i < memoLines.size() && i < ProjectInfo::kLineCount; ++i)
        info.Info[std::size_t(i)] = memoLines.at(i).left(ProjectInfo::kLineLength);
    info.ProjectName = projectName.left(ProjectInfo::kStoredNameLength);
    info.UserName = userName.left(ProjectInfo::kStoredNameLength);
}

void RefreshProjectInfoControls()
{
    if (g_window)
        g_window->refreshControls();
}

bool ShowProjectInformation(bool viewOnly)
{
    ProjectInfoWindowState &state = projectInfoWindowState();
    state.ProjectInfoViewOnly = viewOnly;
    // The state is preset to cancelled, so the result stays false without a window, or until the
    // window records Accept or Close.
    state.ProjectInfoCancelled = true;
    if (g_window)
        g_window->showModal();
    return !state.ProjectInfoCancelled;
}

QStringList ProjectInfoReportLines()
{
    return g_window ? g_window->informationLines() : ProjectInfoMemoLines();
}
