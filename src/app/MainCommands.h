#pragma once
// The GUI-free part of the main window: status panel texts, the file
// history, the exit questions and the network precondition.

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

// File history H1..H4 (H1 most recent), kept in AppState and the settings.
void LoadFileHistory();
void AddToFileHistory(const QString &fileName);
// Drops repeated entries; returns, for Reopen items 1..4, the caption to
// show or an empty text when the item is hidden.
std::array<QString, 4> RefreshFileHistory();

// "End QZ Link Software?" and, when program memory is modified, the save
// question. Returns false when the user keeps the program running, and when
// the user asked to save but the settings are still unsaved afterwards.
bool ConfirmExit(const std::function<void()> &saveAs);

// Network precondition of single-drive commands. scan runs the network scan
// window; pickNode shows the node picker and returns the address or -1.
bool EnsureNetworkNode(const std::function<void()> &scan, const std::function<int()> &pickNode);

extern const char *const kDriveConnectedQuestion;
extern const char *const kNetworkNotScannedQuestion;
