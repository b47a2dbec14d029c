#pragma once
// The update settings below SETUP\AutomaticUpdate: notification, first-start
// marker, proxy and where the control file lives. The proxy password never
// goes to the settings file: it is kept in a SecretStore.

#include "update/UpdateClient.h"

#include <QString>
#include <QUrl>

class SettingsStore;

inline const QString kUpdateSettingsPath = QStringLiteral("SOFTWARE\\ZAVO\\QZ\\SETUP");
inline const QString kUpdateNotificationSection = QStringLiteral("AutomaticUpdate\\UpdateNotification");
inline const QString kUpdateProxySection = QStringLiteral("AutomaticUpdate\\ProxySettings");
inline const QString kUpdateServerSection = QStringLiteral("AutomaticUpdate\\Server");
inline const QString kFirstStartMarker = QStringLiteral("QZ1PNDR");
inline const QString kUpdateProgramTitle = QStringLiteral("ZAVO QZ Link Software");
inline const QString kDefaultUpdateServer = QStringLiteral("https://update.zavo.example");
inline const QString kDefaultControlFilePath = QStringLiteral("/update/ZAVO/VEVIZE/VEVIZE.INF");
inline constexpr int kDefaultProxyPort = 8080;

// This build's version, the one a release must exceed.
QString InstalledProgramVersion();

// The control file's address: the server (setting "ADDR") with the path
// (setting "PATH"); a server address with a path of its own stands alone.
QUrl ControlFileUrl(const QString &server, const QString &path);
QUrl ControlFileUrl(const SettingsStore &reg);

// Where secrets live: the desktop's keychain, or this run's memory.
class SecretStore
{
public:
    virtual ~SecretStore() = default;
    virtual QString read(const QString &key) = 0;
    virtual void write(const QString &key, const QString &secret) = 0;
};

// The desktop keychain when one answers, otherwise memory for this session.
SecretStore &updateSecretStore();
void setUpdateSecretStore(SecretStore *store); // nullptr: the keychain again

class SessionSecretStore : public SecretStore
{
public:
    QString read(const QString &key) override { return m_secrets.value(key); }
    void write(const QString &key, const QString &secret) override { m_secrets.insert(key, secret); }

private:
    QHash<QString, QString> m_secrets;
};

struct ProxySettings
{
    bool use = false;
    QString address;
    QString port = QString::number(kDefaultProxyPort); // as typed
    QString user;
    QString password;
};

ProxySettings LoadProxySettings(const SettingsStore &reg, SecretStore &secrets);
void SaveProxySettings(SettingsStore &reg, SecretStore &secrets, const ProxySettings &proxy);
// 1..65535 only.
bool IsProxyPortText(const QString &port);
// What the component gets: no proxy when unchecked; false when the port is
// not a usable port number.
bool ProxyForClient(const ProxySettings &settings, UpdateProxy *proxy);

bool LoadUpdateNotification(const SettingsStore &reg);
void SaveUpdateNotification(SettingsStore &reg, bool on);
QString LoadFirstStartId(const SettingsStore &reg);
void SaveFirstStartId(SettingsStore &reg, const QString &marker);
