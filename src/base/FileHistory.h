#pragma once

#include <QString>
#include <array>

// File history H1..H4 (H1 most recent), kept in AppState and the settings.
void LoadFileHistory();
void AddToFileHistory(const QString &fileName);
// Drops repeated entries; returns, for Reopen items 1..4, the caption to
// show or an empty text when the item is hidden.
std::array<QString, 4> RefreshFileHistory();
