#include "ProjectInfo.h"

ProjectInfo &projectInfo()
{
    static ProjectInfo info;
    return info;
}
