#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Starts the simulated drives for --demo and keeps them running while the
// returned handle lives; the program itself knows nothing of the simulator.
using DemoStarter = std::function<std::shared_ptr<void>()>;

// The program start: initial state, tables, splash, windows, message loop.
int runQzLink(int argc, char *argv[], const DemoStarter &startDemo = {});

// The application's names and icon. No display name: the platform would
// append it to every window title, and the titles are the program's own.
void nameApplication();

// Registers the icons and pictures (they live in a static library).
void initQzResources();

// The top-level exception handler: "EXCEPTION ERROR : " ... " Program Aborted!"
// and the process ends. The about window installs its own for the rest of the run.
void BDVEXEP(const QString &message);
void setUnhandledExceptionHandler(std::function<void(const QString &)> handler);
