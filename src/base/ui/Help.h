#pragma once

#include <QString>

// Opens a help topic from the help pages beside the program, in the
// desktop's viewer. Returns false when no help page is there.
bool Get_Help(const QString &topic);
