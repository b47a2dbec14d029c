#pragma once
// Project name, user name and information lines saved with parameter files.

#include <QString>
#include <array>

struct ProjectInfo
{
    static constexpr int kNameLength = 63;
    static constexpr int kLineCount = 20;
    static constexpr int kLineLength = 80;

    QString ProjectName;
    QString UserName;
    std::array<QString, kLineCount> Info;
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
