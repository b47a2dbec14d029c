/*
 * Builds the status bar texts from AppState and keeps a four-entry recent-file list in AppState
 * and in the settings file. It also asks the exit and network-scan questions, while the save, scan
 * and node-pick actions arrive as callbacks. EnsureNetworkNode reads NetworkScanned again after
 * the scan callback, so it relies on that callback to update AppState.
 */
#include "MainCommands.h"

#include "AppState.h"
#include "Prompter.h"
#include "TReg.h"
#include "params/DriveModels.h"

#include <QFileInfo>
#include <QLocale>

const char *const kDriveConnectedQuestion =
    "Is your drive connected to this computer?\r\rMake sure the following has been done:\r\r"
    "* Serial Cable connected to the drive\r"
    "* Main power supply connected and turned ON (L1,L2,N or L1,L2,L3)\r"
    "* Serial parameters C49-C53 setup correctly?";

const char *const kNetworkNotScannedQuestion =
    "Network has not been scanned!, would you like to scan the Drive Network now?\r"
    "NOTE: It is not possible to use this feature when the Drive Network has not been scanned.";

StatusPanelTexts ComputeStatusPanels(const AppState &st)
{
    StatusPanelTexts t;
    // Connection kinds 1 and 2 show NETWORK; every other value shows SINGLE.
    t.communication = QStringLiteral(" ") + (st.Online ? QStringLiteral("ONLINE, ") : QStringLiteral("OFFLINE, ")) +
                      ((st.ConnectionKind == 1 || st.ConnectionKind == 2) ? QStringLiteral("NETWORK")
                                                                           : QStringLiteral("SINGLE"));
    t.model = QStringLiteral(" ") + ModelName(st.DriveTypeCode);
    // The firmware panel repeats the communication text. Flash number 0 shows STD; otherwise the
    // number is shown in tenths with the C locale, so 23 gives " FIRMWARE: 2.3" with a dot
    // whatever the user's locale.
    t.firmware = t.communication + QStringLiteral(" FIRMWARE: ") +
                 (st.FlashNumber == 0 ? QStringLiteral("STD")
                                      : QLocale::c().toString(st.FlashNumber / 10.0, 'f', 1));
    t.voltageClass = st.DefaultClass50Hz ? QStringLiteral(" 220V/440V/50Hz") : QStringLiteral(" 230V/460V/60Hz");
    return t;
}

// Key names of the four history slots in the FHIS section of the settings at kSetupPath.
static const char *const kHistoryKeys[4] = {"H1", "H2", "H3", "H4"};

void LoadFileHistory()
{
    TReg reg(QString::fromLatin1(kSetupPath));
    for (int i = 0; i < 4; ++i)
        appState().FileHistory[std::size_t(i)] =
            reg.ReadString(QStringLiteral("FHIS"), QString::fromLatin1(kHistoryKeys[i]), QString());
}

static void storeFileHistory()
{
    TReg reg(QString::fromLatin1(kSetupPath));
    for (int i = 0; i < 4; ++i)
        reg.WriteString(QStringLiteral("FHIS"), QString::fromLatin1(kHistoryKeys[i]),
                        appState().FileHistory[std::size_t(i)]);
}

void AddToFileHistory(const QString &fileName)
{
    auto &h = appState().FileHistory;
    // Shifting from the end copies each entry before it is overwritten. The fourth entry falls
    // off, and the new name becomes the first even when it already appears further down.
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
    // Each entry is compared only with earlier ones, so the newest copy survives: {a, b, a, c}
    // becomes {a, b, empty, c}. Cleared slots are not moved up.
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

bool ConfirmExit(const std::function<void()> &saveAs)
{
    if (prompter().ask(PromptKind::Confirmation, QStringLiteral("End QZ Link Software?"), Ok | Cancel) != Ok)
        return false;
    if (appState().Modified &&
        prompter().ask(PromptKind::Confirmation, QStringLiteral("Save QZ active parameter settings?"), Yes | No) ==
            Yes) {
        if (saveAs)
            saveAs();
        // A save that was cancelled or failed keeps the program (and the
        // unsaved settings) alive.
        if (appState().Modified)
            return false;
    }
    return true;
}

bool EnsureNetworkNode(const std::function<void()> &scan, const std::function<int()> &pickNode)
{
    AppState &st = appState();
    if (!st.NetworkScanned &&
        prompter().ask(PromptKind::Information, QString::fromLatin1(kNetworkNotScannedQuestion), Yes | No) == Yes &&
        scan)
        scan();
    // NetworkScanned is checked again because the user may decline the scan, or the scan may end
    // without setting it.
    if (!st.NetworkScanned)
        return false;
    // A missing picker counts as cancelled. Either way the node is stored as SelectedNetworkNode,
    // and NodeAddress keeps its old value when the node is -1.
    const int node = pickNode ? pickNode() : -1;
    st.SelectedNetworkNode = node;
    if (node < 0)
        return false;
    st.NodeAddress = quint16(node);
    return true;
}
