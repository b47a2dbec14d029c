/*
 * Keeps four recent file names in AppState, loads and saves them under the FHIS section of the
 * setup settings, and builds the Reopen captions. AddToFileHistory shifts the entries down, stores
 * them, then drops repeats.
 */
#include "FileHistory.h"

#include "AppState.h"
#include "SettingsStore.h"

#include <QFileInfo>

static const char *const kHistoryKeys[4] = {"H1", "H2", "H3", "H4"};

void LoadFileHistory()
{
    SettingsStore reg(QString::fromLatin1(kSetupPath));
    for (int i = 0; i < 4; ++i)
        appState().FileHistory[std::size_t(i)] =
            reg.ReadString(QStringLiteral("FHIS"), QString::fromLatin1(kHistoryKeys[i]), QString());
}

static void storeFileHistory()
{
    SettingsStore reg(QString::fromLatin1(kSetupPath));
    for (int i = 0; i < 4; ++i)
        reg.WriteString(QStringLiteral("FHIS"), QString::fromLatin1(kHistoryKeys[i]),
                        appState().FileHistory[std::size_t(i)]);
}

void AddToFileHistory(const QString &fileName)
{
    auto &h = appState().FileHistory;
    // Shifting from the end copies each older entry before it is overwritten; the entry in slot 3
    // falls out.
    h[3] = h[2];
    h[2] = h[1];
    h[1] = h[0];
    h[0] = fileName;
    storeFileHistory();
    RefreshFileHistory();
}

std::array<QString, 4> RefreshFileHistory()
{
    auto &h = appState().FileHistory;
    // Only the later copy of a name is cleared, so the newest slot wins: [A, B, A, C] becomes [A,
    // B, "", C].
    for (std::size_t i = 1; i < h.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (!h[i].isEmpty() && h[i] == h[j]) {
                h[i].clear();
                break;
            }
    std::array<QString, 4> captions;
    for (std::size_t i = 0; i < h.size(); ++i)
        if (!h[i].isEmpty() && !h[i].startsWith(QLatin1Char('*')) && QFileInfo(h[i]).isFile())
            captions[i] = h[i];
    return captions;
}
