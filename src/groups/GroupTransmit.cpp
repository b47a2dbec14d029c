/*
 * Writes the values a group window shows to the drive. Each transmit first refuses if Busy is set.
 * A TransmitScope then sets Busy, saves program memory and disables the window's buttons, and the
 * window's controls are stored into program memory for the write. After the drive is checked, the
 * write is done. When the scope ends, the saved values are restored, so the window's unaccepted
 * edits do not stay in program memory. A single transmit also checks for monitor parameters, edit
 * permission, the online state and size or voltage dependence.
 */
#include "GroupTransmit.h"

#include "GroupFields.h"
#include "GroupPages.h"
#include "base/AppState.h"
#include "base/Prompter.h"
#include "params/ParameterDatabase.h"
#include "transfer/DriveSelection.h"
#include "transfer/ParameterTransfer.h"
#include "transfer/TransferProgress.h"

namespace {
// Holds Busy, the backup of program memory and the disabled buttons for one
// transmission, and gives them back on every way out, a fatal error too.
class TransmitScope
{
public:
    explicit TransmitScope(const GroupWindowHooks &hooks) : m_hooks(hooks)
    {
        // Busy is set before the backup is taken, so the backup and everything after it run marked
        // busy.
        appState().Busy = true;
        SaveModeValues();
        if (m_hooks.setTransmitting)
            m_hooks.setTransmitting(true);
    }
    ~TransmitScope()
    {
        // The destructor runs on every return from the transmit functions, including the early
        // ones after a failed drive check, so the restore and re-enable are not skipped.
        HideProgress();
        RestoreModeValues();
        appState().Busy = false;
        if (m_hooks.setTransmitting)
            m_hooks.setTransmitting(false);
    }
    TransmitScope(const TransmitScope &) = delete;
    TransmitScope &operator=(const TransmitScope &) = delete;

private:
    const GroupWindowHooks &m_hooks;
};

void storeWindow(const GroupWindowHooks &hooks)
{
    if (hooks.storeWindow)
        hooks.storeWindow();
    // The abort flag is cleared before every write, so a flag left set does not carry into this
    // transfer.
    TransferAbort() = false;
}

int rowOfTag(const ParameterRecord &r)
{
    return int(r.listNumber);
}
} // namespace

bool TransmitGroupRange(const GroupLayout &layout, int lowest, int highest, const GroupWindowHooks &hooks)
{
    // Refused before any scope exists, so this call's destructor cannot clear a Busy flag that
    // another transmission set.
    if (appState().Busy)
        return false;
    TransmitScope scope(hooks);
    storeWindow(hooks);
    if (!CheckDriveBeforeTransmit(true))
        return false;
    const TransferState &ts = transferState();
    // The group letter is passed as a one-character string, together with the two skip flags from
    // the transfer state and the current control mode.
    return WriteParameterGroup(QString(QLatin1Char(layout.letter)), lowest, highest, ts.skipSizeDependent,
                               ts.skipVoltageDependent, appState().ControlMode);
}

bool TransmitPage(const GroupLayout &layout, int page, const GroupWindowHooks &hooks)
{
    if (page < 0 || page >= kGroupPageCount)
        return false;
    const GroupPage &p = layout.pages[std::size_t(page)];
    return TransmitGroupRange(layout, p.first, p.last, hooks);
}

bool TransmitGroup(const GroupLayout &layout, const GroupWindowHooks &hooks)
{
    // The whole group is numbers 0 through groupUpperNumber: 99 for the basic layout and 999 for
    // the advanced one.
    return TransmitGroupRange(layout, 0, layout.groupUpperNumber, hooks);
}

bool TransmitSingle(int tag, const GroupWindowHooks &hooks)
{
    ParameterRecord *r = FindParameterByTag(tag);
    if (!r)
        return false;
    // The refusals come in a fixed order: monitor parameter first, then permission, then the
    // online prompt, and all of them happen before any state is touched.
    if (r->excluded) {
        ShowMessage(PromptKind::Information, QString::fromLatin1(kMonitorParameterText));
        return false;
    }
    if (!EditAllowed(*r)) {
        ShowMessage(PromptKind::Information, QString::fromLatin1(kNoPermissionText));
        return false;
    }
    AppState &st = appState();
    if (!st.Online) {
        if (!AskYesNo(QString::fromLatin1(kOfflineGoOnlineQuestion)))
            return false;
        if (hooks.openCommunicationSetup)
            hooks.openCommunicationSetup();
    }
    // Busy is checked only after the online prompt and the communication setup, and still before
    // the scope takes the flag.
    if (st.Busy)
        return false;
    TransmitScope scope(hooks);
    storeWindow(hooks);
    if (!CheckDriveBeforeTransmit(true))
        return false;
    const TransferState &ts = transferState();
    // A dependent parameter is refused only when the transfer state asks for that kind of
    // dependence to be skipped.
    if ((ts.skipSizeDependent && r->sizeDependent) || (ts.skipVoltageDependent && r->voltageDependent)) {
        ShowMessage(PromptKind::Information,
                    r->code + QLatin1Char(' ') + r->title
                        + QStringLiteral(" depends on the drive size and was not transmitted."));
        return false;
    }
    return WriteSingleParameter(rowOfTag(*r), st.ControlMode);
}
