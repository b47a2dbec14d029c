#pragma once

#include <QIcon>

class QApplication;

// The program's look: Fusion with a light palette and a few style rules for
// the main window's own parts.
void applyTheme(QApplication &app);

// One of the program's own icons: ":/icons/<name>.svg".
QIcon ProgramIcon(const QString &name);
