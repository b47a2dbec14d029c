#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The program start: initial state, tables, splash, windows, message loop.
int runQzLink(int argc, char *argv[]);

// Registers the icons and pictures (they live in a static library).
void initQzResources();

// The top-level exception handler: "EXCEPTION ERROR : " ... " Program Aborted!"
// and the process ends. The about window installs its own for the rest of the run.
void BDVEXEP(const QString &message);
void setUnhandledExceptionHandler(std::function<void(const QString &)> handler);
