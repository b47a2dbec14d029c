#pragma once
// The update window's state and its checks without the window: the check at
// start (silent unless an update exists), the manual check with its messages,
// the notification and first-start settings and the proxy handed to the
// component. The window shows pages; this decides what happens.

#include "update/UpdateClient.h"

#include <QString>
#include <QUrl>

#include <functional>

inline const QString kUpdateNotInitializedText = QStringLiteral("Automatic Update Not Initialized!");
inline const QString kNoUpdateText =
    QStringLiteral("No update available, you are currently using the most recent version of this software.");
inline const QString kUpdatesMightBeText = QStringLiteral("Updates might be available for this software.");
inline const QString kCheckingText = QStringLiteral("Checking for updates...");
inline const QString kUpdateAvailableText = QStringLiteral("Update Available");

// "Update aborted : " + the status text + two line breaks + the advice.
QString UpdateAbortedText(const QString &statusText);

class UpdateCheck;
// The program's one update check, on this build's version, the built-in key
// and the program's folder.
UpdateCheck &programUpdateCheck();

class UpdateCheck
{
public:
    explicit UpdateCheck(UpdateClient &client);

    // All values non-empty, or the check stays uninitialised. The server
    // needs no account: trust comes from the signature.
    void InitUpdateCheck(const QString &settingsPath, const QString &programTitle, const QString &firstStartMarker,
                         const QUrl &controlFile);
    bool CheckForUpdateAuto();
    // "&Check Now": true when an update was found.
    bool CheckNow();
    // The component's status event.
    void onStatus(int code);

    void setNotification(bool on);
    // "&Close" of the first-start page with R1's state.
    void closeFirstStart(bool notify);
    // Settings to the component; false when the proxy port is unusable.
    bool loadProxySettings();

    // "&Update Now": the whole update with the window's page events; the
    // status event stays ours.
    UpdateResult RunUpdate(const UpdateCallbacks &events);
    void Stop() { m_client.stop(); }
    UpdateClient &client() { return m_client; }

    bool UpdateInitialized = false;
    bool UpdateNotification = false;
    bool FirstStart = false;
    bool UpdateAvailable = false;
    bool CheckingOnly = false;
    bool StatusQuiet = false;
    bool StatusErrorShown = false;

    std::function<void(const QString &title)> showDialog; // the window, for the first start
    std::function<void(const QString &text)> setStatusLabel;
    std::function<void()> closeWindow; // after an error was shown

    QString settingsPath() const { return m_settingsPath; }
    QString programTitle() const { return m_title; }

private:
    UpdateCallbacks withStatus(UpdateCallbacks events);

    UpdateClient &m_client;
    QString m_settingsPath;
    QString m_title;
    QString m_marker;
};
