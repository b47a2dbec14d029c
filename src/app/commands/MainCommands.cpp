/*
 * Computes the four status bar texts from AppState and asks the exit questions. The save itself is
 * left to the callback the window passes in.
 */
#include "MainCommands.h"

#include "base/AppState.h"
#include "base/Prompter.h"
#include "params/DriveModels.h"

#include <QLocale>

StatusPanelTexts ComputeStatusPanels(const AppState &st)
{
    StatusPanelTexts t;
    // Only the two network connection kinds show NETWORK.
    t.communication = QStringLiteral(" ") + (st.Online ? QStringLiteral("ONLINE, ") : QStringLiteral("OFFLINE, "))
                      + ((st.ConnectionKind == Connection::Network || st.ConnectionKind == Connection::NetworkOther)
                             ? QStringLiteral("NETWORK")
                             : QStringLiteral("SINGLE"));
    t.model = QStringLiteral(" ") + ModelName(st.DriveTypeCode);
    // FlashNumber 0 shows STD and 15 shows "1.5". The number is formatted with the C locale, so
    // the separator is a dot.
    t.firmware = t.communication + QStringLiteral(" FIRMWARE: ")
                 + (st.FlashNumber == 0 ? QStringLiteral("STD") : QLocale::c().toString(st.FlashNumber / 10.0, 'f', 1));
    t.voltageClass = st.DefaultClass50Hz ? QStringLiteral(" 220V/440V/50Hz") : QStringLiteral(" 230V/460V/60Hz");
    return t;
}

bool ConfirmExit(const std::function<void()> &saveAs)
{
    if (prompter().ask(PromptKind::Confirmation, QStringLiteral("End QZ Link Software?"), Ok | Cancel) != Ok)
        return false;
    if (appState().Modified
        && prompter().ask(PromptKind::Confirmation, QStringLiteral("Save QZ active parameter settings?"), Yes | No)
               == Yes) {
        // A missing callback leaves Modified set, so the exit is refused after the user answers
        // Yes.
        if (saveAs)
            saveAs();
        // A save that was cancelled or failed keeps the program (and the
        // unsaved settings) alive.
        if (appState().Modified)
            return false;
    }
    return true;
}
