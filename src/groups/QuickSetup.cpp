/*
 * Defines which basic parameters the quick setup wizard carries and runs the flow around the
 * wizard through hook callbacks. QuickSetupCommand sorts out the online or offline state and the
 * model selection before it shows the wizard. RunQuickSetupTransfer confirms, stores the wizard
 * into program memory, and then writes, saves or only asks whether to close. The number lists are
 * rebuilt on each call. CheckQuickSetupTable walks the parameter table once and stops the program
 * on a record the wizard cannot place, and the two source choices are stored into the first mode
 * slot only.
 */
#include "QuickSetup.h"

#include "GroupFields.h"
#include "base/AppState.h"
#include "base/EventLog.h"
#include "base/FatalError.h"
#include "base/ProgramOptions.h"
#include "base/Prompter.h"
#include "comm/NetworkScan.h"
#include "params/ParameterDatabase.h"
#include "transfer/DriveSelection.h"

#include <algorithm>

QList<int> QuickSetupEditNumbers()
{
    return {43, 44, 45, 46, 47, 7, 8, 1, 2};
}

QList<int> QuickSetupListNumbers()
{
    return {11, 12, 13, 14, 15};
}

QList<int> QuickSetupPresetNumbers()
{
    return {28, 29, 30, 31, 32, 33, 34, 35, 36};
}

bool IsQuickSetupNumber(int n)
{
    // A number counts as a quick setup number if it appears in any of the three lists; each call
    // builds all three again.
    return QuickSetupEditNumbers().contains(n) || QuickSetupListNumbers().contains(n)
           || QuickSetupPresetNumbers().contains(n);
}

QString QuickSetupCodePrefix(const ParameterRecord &r)
{
    if (!ExistsInSomeMode(r))
        return {};
    const QString letter(QLatin1Char(r.groupLetter));
    // For example, 'F' with sub-group '0' and number 7 gives "F007 ", and number 43 gives "F43 ";
    // left(10) caps either form at ten characters.
    if (r.number < 10)
        return (letter + QLatin1Char(r.subGroup) + QLatin1Char('0') + QString::number(r.number) + QLatin1Char(' '))
            .left(10);
    return (letter + QString::number(r.number) + QLatin1Char(' ')).left(10);
}

void CheckQuickSetupTable()
{
    for (const ParameterRecord &r : parameterDatabase().ParameterTable) {
        // C records must be in sub-group '0' and numbered at most 55; F records in sub-group '0'
        // must be numbered 1 to 54. F records in other sub-groups pass unchecked.
        if (r.groupLetter == 'C' && r.subGroup != '0')
            ReportFatalError(QStringLiteral("TAG NUMBER ADVANCED GROUP NOT FOUND!"));
        if (r.groupLetter == 'C' && r.number > 55)
            ReportFatalError(QStringLiteral("TAG NUMBER ") + QString::number(r.listNumber)
                             + QStringLiteral(" FIELD NOT FOUND!"));
        if (r.groupLetter == 'F' && r.subGroup == '0' && (r.number == 0 || r.number > 54))
            ReportFatalError(QStringLiteral("TAG NUMBER GROUP BASIC FIELD NOT FOUND!"));
    }
}

int RunSourceCode(int button)
{
    // Button indexes 0 to 2 are the codes themselves; out-of-range indexes are clamped, e.g. 5
    // becomes 2 and -1 becomes 0.
    return std::clamp(button, 0, 2);
}

int FrequencySourceCode(int button)
{
    // "Communication" is code 4; code 3 is up/down from a terminal.
    static constexpr int kCodes[] = {0, 1, 2, 4};
    // The clamp keeps the index inside the four-entry table; button 3 stores code 4, and code 3 is
    // never produced.
    return kCodes[std::clamp(button, 0, 3)];
}

void StoreSourceChoices(int runButton, int referenceButton)
{
    const auto store = [](int listNumber, int code) {
        ParameterRecord *r = FindParameterByTag(listNumber);
        // A missing record or an unchanged value returns early, so MarkParameterEdited runs only
        // for a real change.
        if (!r || r->values[0] == float(code))
            return;
        r->values[0] = float(code);
        MarkParameterEdited();
    };
    store(kRunSourceListNumber, RunSourceCode(runButton));
    store(kFrequencySourceListNumber, FrequencySourceCode(referenceButton));
}

void QuickSetupCommand(const QuickSetupHooks &h)
{
    AppState &st = appState();
    // The log entry is written before the Busy check, so it appears even when the command then
    // does nothing.
    AppendEventLog(QStringLiteral("Quick setup activated"));
    if (st.Busy)
        return;
    // Status panels are refreshed whether or not the selection was cancelled; the result is false
    // only on cancel.
    const auto selectModel = [&h, &st] {
        if (h.showDriveSelection)
            h.showDriveSelection();
        if (h.refreshStatusPanels)
            h.refreshStatusPanels();
        return !st.DriveSelectionCancelled;
    };
    if (!st.Online) {
        // Without a selection hook, the choice is treated as Cancel.
        const QuickSetupChoice choice = h.showSelection ? h.showSelection() : QuickSetupChoice::Cancel;
        switch (choice) {
        case QuickSetupChoice::Cancel:
            return;
        case QuickSetupChoice::Offline:
            if (ShowMessage(PromptKind::Information,
                            QStringLiteral("Please select a model for the Quick Setup in the next screen."), Ok | Abort)
                != Ok)
                return;
            if (!selectModel())
                return;
            break;
        case QuickSetupChoice::Online:
            if (AskYesNo(QString::fromLatin1(kOfflineGoOnlineQuestion))) {
                if (h.goOnlineOffline)
                    h.goOnlineOffline();
                // Going online can fail, so Online is tested again and the command stops if it is
                // still false.
                if (!st.Online)
                    return;
            } else {
                if (!AskYesNo(QStringLiteral("Would you like to create a Quick Setup File Offline?")))
                    return;
                if (!selectModel())
                    return;
            }
            break;
        }
    }
    // Online over a connection that is not Single, a network node must be found or picked before
    // the wizard opens.
    if (st.Online && st.ConnectionKind != Connection::Single && !EnsureNetworkNode(h.scanNetwork, h.pickNode))
        return;
    if (h.showWizard)
        h.showWizard();
    if (h.refreshStatusPanels)
        h.refreshStatusPanels();
}

bool RunQuickSetupTransfer(QuickSetupTransfer kind, const QuickSetupTransferHooks &h)
{
    const QString question = kind == QuickSetupTransfer::ToFile
                                 ? QStringLiteral("Settings will be transfered to program memory and saved to disk!, "
                                                  "Continue?")
                                 : QStringLiteral("Settings will now be transfered to program memory!, Continue?");
    // The confirmation appears only with the option set, and any answer other than Yes stops
    // before anything is stored.
    if (option(Option::ConfirmProgramParameterChange /* L20 */)
        && prompter().ask(PromptKind::Warning, question, Yes | Cancel) != Yes)
        return false;
    if (h.storeWizard)
        h.storeWizard();
    const QString exitQuestion = QStringLiteral("Would you like to exit the Quick Setup Screen?");
    switch (kind) {
    case QuickSetupTransfer::ToMemory:
        // ToMemory only stores the wizard; the returned value is the user's answer to closing.
        return AskYesNo(QStringLiteral("Settings have been transfered to program memory!\r\r") + exitQuestion);
    case QuickSetupTransfer::ToDrive:
        if (h.writeAllParameters)
            h.writeAllParameters();
        return AskYesNo(exitQuestion);
    case QuickSetupTransfer::ToFile:
        if (h.saveAs)
            h.saveAs();
        return AskYesNo(exitQuestion);
    }
    // Reached only with a value outside the three enumerators.
    return false;
}
