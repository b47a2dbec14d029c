/*
 * Drives the update component on behalf of the program's window. InitUpdateCheck stores the
 * settings path, title and first-start marker, points the client at the control file and reads the
 * notification and first-start settings; CheckForUpdateAuto, CheckNow and RunUpdate refuse to run
 * until that has succeeded. CheckForUpdateAuto runs a silent check at start, CheckNow runs a
 * manual check that updates the status label and reports when no update exists, and RunUpdate runs
 * the full update with the window's page callbacks. The status callback installed here goes
 * through onStatus, which shows at most one error per run, stops the client and closes the window.
 */
#include "update/UpdateCheck.h"

#include "base/Prompter.h"
#include "base/SettingsStore.h"
#include "update/UpdateSettings.h"
#include "update/UpdateStatus.h"

#include <QCoreApplication>

// The two "\r" characters put a blank line between the status text and the advice.
QString UpdateAbortedText(const QString &statusText)
{
    return QStringLiteral("Update aborted : ") + statusText
           + QStringLiteral("\r\rPlease check your connection or retry at a later time.");
}

UpdateCheck::UpdateCheck(UpdateClient &client) : m_client(client) {}

UpdateCheck &programUpdateCheck()
{
    // Kept to the end of the process: the network manager must not outlive
    // the application object in a static destructor.
    static auto *client = [] {
        // Built on the first call from this build's version and the running binary's folder, so
        // installs target the folder the executable runs from.
        auto *c = new UpdateClient;
        c->setCurrentVersion(InstalledProgramVersion());
        c->setInstallFolder(QCoreApplication::applicationDirPath());
        return c;
    }();
    static auto *check = new UpdateCheck(*client);
    return *check;
}

void UpdateCheck::InitUpdateCheck(const QString &settingsPath, const QString &programTitle,
                                  const QString &firstStartMarker, const QUrl &controlFile)
{
    // If any argument is empty, the check stays uninitialised and earlier values stay untouched;
    // the check methods then only show the not-initialised error.
    UpdateInitialized =
        !settingsPath.isEmpty() && !programTitle.isEmpty() && !firstStartMarker.isEmpty() && !controlFile.isEmpty();
    if (!UpdateInitialized)
        return;
    m_settingsPath = settingsPath;
    m_title = programTitle;
    m_marker = firstStartMarker;
    m_client.setControlFileUrl(controlFile);
    // Installs empty page callbacks so that a status event from a later check still reaches
    // onStatus.
    m_client.setCallbacks(withStatus(UpdateCallbacks()));
    // The result is ignored here; RunUpdate and CheckNow load the proxy again and report an
    // unusable port.
    loadProxySettings();
    const SettingsStore reg(m_settingsPath);
    UpdateNotification = LoadUpdateNotification(reg);
    // The marker is non-empty here, so an empty stored id also counts as a first start;
    // closeFirstStart stores the marker to end it.
    FirstStart = LoadFirstStartId(reg) != m_marker;
}

UpdateCallbacks UpdateCheck::withStatus(UpdateCallbacks events)
{
    // Captures this, so the UpdateCheck must outlive any client holding these callbacks;
    // programUpdateCheck keeps both for the whole process.
    events.status = [this](int code) { onStatus(code); };
    return events;
}

UpdateResult UpdateCheck::RunUpdate(const UpdateCallbacks &events)
{
    if (!UpdateInitialized) {
        prompter().ask(PromptKind::Error, kUpdateNotInitializedText, Ok);
        return UpdateResult::Failed;
    }
    // Reset for each run, so errors are shown again, and only the first error of this run is
    // shown.
    StatusQuiet = false;
    StatusErrorShown = false;
    if (!loadProxySettings()) {
        onStatus(UpdateStatus::AccessError);
        return UpdateResult::Failed;
    }
    m_client.setCallbacks(withStatus(events));
    const UpdateResult result = m_client.update();
    // The page events belong to this run only.
    m_client.setCallbacks(withStatus(UpdateCallbacks()));
    return result;
}

void UpdateCheck::setNotification(bool on)
{
    UpdateNotification = on;
    // Before initialisation there is no settings path, so only the in-memory flag changes.
    if (UpdateInitialized) {
        SettingsStore reg(m_settingsPath);
        SaveUpdateNotification(reg, on);
    }
}

void UpdateCheck::closeFirstStart(bool notify)
{
    setNotification(notify);
    SettingsStore reg(m_settingsPath);
    SaveFirstStartId(reg, m_marker);
    FirstStart = false;
}

bool UpdateCheck::loadProxySettings()
{
    UpdateProxy proxy;
    const bool ok = ProxyForClient(LoadProxySettings(SettingsStore(m_settingsPath), updateSecretStore()), &proxy);
    m_client.setProxy(proxy);
    return ok;
}

void UpdateCheck::onStatus(int code)
{
    // Set during the start-up check, so a failure there stays silent.
    if (StatusQuiet)
        return;
    const QString text = UpdateStatusText(code);
    // Codes without text are not shown, and only the first error of a run gets a dialog.
    if (text.isEmpty() || StatusErrorShown)
        return;
    StatusErrorShown = true;
    // Sets the client's stop flag, so the remaining steps of the current run end as cancelled.
    m_client.stop();
    prompter().ask(PromptKind::Error, UpdateAbortedText(text), Ok);
    if (closeWindow)
        closeWindow();
}

bool UpdateCheck::CheckForUpdateAuto()
{
    if (!UpdateInitialized) {
        prompter().ask(PromptKind::Error, kUpdateNotInitializedText, Ok);
        return false;
    }
    // The first-start page appears even when notifications are off, before that setting decides
    // whether to check.
    if (FirstStart && showDialog)
        showDialog(QString());
    if (!UpdateNotification)
        return false;
    // The result is ignored; a missing port then comes back from fetch as AccessError, which
    // StatusQuiet keeps silent.
    loadProxySettings();
    CheckingOnly = true;
    StatusQuiet = true;
    StatusErrorShown = false;
    // Any result other than Available, including Failed and Cancelled, counts as no update.
    UpdateAvailable = m_client.check() == UpdateResult::Available;
    CheckingOnly = false;
    StatusQuiet = false;
    return UpdateAvailable;
}

bool UpdateCheck::CheckNow()
{
    if (!UpdateInitialized) {
        prompter().ask(PromptKind::Error, kUpdateNotInitializedText, Ok);
        return false;
    }
    if (!loadProxySettings()) {
        onStatus(UpdateStatus::AccessError);
        return false;
    }
    CheckingOnly = true;
    StatusQuiet = false;
    StatusErrorShown = false;
    if (setStatusLabel)
        setStatusLabel(kCheckingText);
    const bool found = m_client.check() == UpdateResult::Available;
    if (found) {
        if (setStatusLabel)
            setStatusLabel(kUpdateAvailableText);
        UpdateAvailable = true;
    } else if (!StatusErrorShown) {
        UpdateAvailable = false;
        if (setStatusLabel)
            setStatusLabel(kUpdatesMightBeText);
        prompter().ask(PromptKind::Information, kNoUpdateText, Ok);
    }
    CheckingOnly = false;
    return found;
}
