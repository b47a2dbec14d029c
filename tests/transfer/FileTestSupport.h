#pragma once
// Helpers of the file tests: fixture copies, file lines, a project
// information window that answers as told, and the main window's hooks
// recorded.

#include "LogTexts.h"
#include "TestEnvironment.h"
#include "app/commands/FileCommands.h"
#include "base/AppState.h"
#include "base/EventLog.h"
#include "transfer/ProjectInfo.h"

#include <QFile>
#include <QList>
#include <QStringList>
#include <QTest>
#include <functional>

// A copy of a fixture of tests/fixtures/files in the test's folder.
inline QString copyFixture(const TestEnvironment &env, const QString &name, const QString &as = QString())
{
    const QString target = env.path(as.isEmpty() ? name : as);
    QFile::remove(target);
    if (!QFile::copy(fixturePath(QStringLiteral("files/") + name), target))
        qWarning("fixture %s missing", qPrintable(name));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

inline QByteArray fileBytes(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lines split at CR LF; a missing final CR LF leaves a last partial line.
inline QStringList fileLines(const QString &fileName)
{
    QStringList lines = QString::fromLatin1(fileBytes(fileName)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

inline void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Stands in for the project information window: records how it was shown
// and closes as told (accepting with the texts given, or cancelling).
class FakeProjectInfoWindow : public ProjectInfoWindow
{
public:
    FakeProjectInfoWindow() { setProjectInfoWindow(this); }
    ~FakeProjectInfoWindow() override { setProjectInfoWindow(nullptr); }

    void refreshControls() override
    {
        ++refreshes;
        memo = ProjectInfoMemoLines();
    }
    void showModal() override
    {
        shownViewOnly << projectInfoWindowState().ProjectInfoViewOnly;
        if (onShow)
            onShow();
        if (accept) {
            projectInfoWindowState().ProjectInfoCancelled = false;
            StoreProjectInfoTexts(projectName.isNull() ? projectInfo().ProjectName : projectName,
                                  userName.isNull() ? projectInfo().UserName : userName, memo);
        }
    }
    QStringList informationLines() const override { return memo; }

    bool accept = false;
    QString projectName; // null: keep
    QString userName;
    QStringList memo;
    QList<bool> shownViewOnly;
    int refreshes = 0;
    std::function<void()> onShow;
};

// Stands in for the main window: records the windows the commands open.
struct RecordedWindows
{
    RecordedWindows()
    {
        MainWindowHooks &d = hooks.drive;
        d.scanNetwork = [this] { ++networkScans; };
        d.pickNode = [this] { return pickedNode; };
        d.openCommunicationSetup = [this] {
            ++communicationSetups;
            if (onCommunicationSetup)
                onCommunicationSetup();
        };
        d.openCommunicationSetupBeforeWrite = d.openCommunicationSetup;
        d.showDriveSelection = [this] { ++driveSelections; };
        d.showOverview = [this](OverviewContent kind) { overviews << int(kind); };
        d.refreshStatusPanels = [this] { ++refreshes; };
        hooks.setCaption = [this](const QString &caption) { captions << caption; };
        hooks.refreshFileHistory = [this] { ++historyRefreshes; };
    }

    FileCommandHooks hooks;
    int networkScans = 0;
    int pickedNode = -1;
    int communicationSetups = 0;
    std::function<void()> onCommunicationSetup;
    int driveSelections = 0;
    QList<int> overviews;
    int refreshes = 0;
    QStringList captions;
    int historyRefreshes = 0;
};

inline const QString kProjectQuestion =
    QStringLiteral("Would you like to change or view the project information before saving this file?");
