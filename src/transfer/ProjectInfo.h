#pragma once
// Project name, user name and information lines saved with parameter files
// and printed at the head of the reports, and the window that edits them.

#include <QString>
#include <QStringList>
#include <array>

struct ProjectInfo
{
    static constexpr int kNameLength = 63;
    static constexpr int kLineCount = 20;
    static constexpr int kLineLength = 80;
    // What the window keeps of a name.
    static constexpr int kStoredNameLength = 60;

    QString ProjectName;
    QString UserName;
    std::array<QString, kLineCount> Info;
    // Set when a file load showed the window (the reports read it).
    bool OpenedAfterLoad = false;

    void clear() { *this = ProjectInfo{}; }
    bool hasInfoLines() const
    {
        for (const QString &l : Info)
            if (!l.isEmpty())
                return true;
        return false;
    }
};

ProjectInfo &projectInfo();

// The project information window's state, read by its callers.
struct ProjectInfoWindowState
{
    // True from showing until "&Accept" or "&Close"; tells the caller the outcome.
    bool ProjectInfoCancelled = true;
    // Chosen before showing: only "&Close", or "&Accept" and "&Cancel".
    bool ProjectInfoViewOnly = false;
};
ProjectInfoWindowState &projectInfoWindowState();

// The window as the core sees it; the window installs itself.
class ProjectInfoWindow
{
public:
    virtual ~ProjectInfoWindow() = default;
    // Loads the controls from projectInfo().
    virtual void refreshControls() = 0;
    // Modal; leaves ProjectInfoCancelled as the user closed it.
    virtual void showModal() = 0;
    // The lines of the "Information" memo as they stand now.
    virtual QStringList informationLines() const = 0;
};
void setProjectInfoWindow(ProjectInfoWindow *window); // nullptr: none
ProjectInfoWindow *projectInfoWindow();

// The memo's text after a load: always the 20 information lines.
QStringList ProjectInfoMemoLines();
// The window's Accept: the edits and memo lines into projectInfo(), cut to
// 60 characters per name, 80 per line and 20 lines.
void StoreProjectInfoTexts(const QString &projectName, const QString &userName, const QStringList &memoLines);

// Reloads the window's controls after projectInfo() changed (file loads).
void RefreshProjectInfoControls();
// Shows the window modally; true when it was closed with Accept or Close.
// Without a window nothing is shown and the answer is false.
bool ShowProjectInformation(bool viewOnly);
// The "UserInfo" report field: the memo's current lines (also what was
// typed and then cancelled), or the stored lines without a window.
QStringList ProjectInfoReportLines();
