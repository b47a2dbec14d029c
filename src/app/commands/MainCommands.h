#pragma once
// The GUI-free part of the main window: status panel texts and the exit
// questions.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

struct AppState;

struct StatusPanelTexts
{
    QString communication; // StatusPanel1
    QString model;         // StatusPanel2
    QString firmware;      // StatusPanel3
    QString voltageClass;  // StatusPanelClass
};
StatusPanelTexts ComputeStatusPanels(const AppState &state);

// "End QZ Link Software?" and, when program memory is modified, the save
// question. Returns false when the user keeps the program running, and when
// the user asked to save but the settings are still unsaved afterwards.
bool ConfirmExit(const std::function<void()> &saveAs);
