#pragma once
// Where a window's tool bars were left: the bar frame's state under
// <menuPath>\Layout\State (Base64), and with the geometry also the frame's own
// size and place under Layout\Geometry (the main window).

#include <QString>

class QMainWindow;

void SaveBarLayout(const QMainWindow &frame, const QString &menuPath, bool withGeometry = false);
// Geometry first, then the bars; a value never stored leaves the frame as
// built.
void RestoreBarLayout(QMainWindow &frame, const QString &menuPath, bool withGeometry = false);
