/*
 * Reads and writes the update settings through SettingsStore and keeps the proxy password in a
 * SecretStore. updateSecretStore hands out a QtKeychain-backed store unless setUpdateSecretStore
 * has put another in its place. The load and save functions take the store as a parameter, so
 * callers choose which one is used. ControlFileUrl joins the server address and the control-file
 * path, and ProxyForClient turns the typed proxy fields into what the update client receives.
 */
#include "update/UpdateSettings.h"

#include "base/SettingsStore.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace {

const QString kKeychainService = QStringLiteral("QZ Link update proxy");
const QString kProxyPasswordKey = QStringLiteral("PW");

// Falls back to memory for the rest of the run once the keychain fails, so
// the password is never asked of a missing service again and never written
// anywhere else.
class KeychainSecretStore : public SecretStore
{
public:
    // A missing entry returns empty without falling back to memory. Any other keychain error marks
    // the store failed, and this read and every later one answer from memory.
    QString read(const QString &key) override
    {
        if (!m_failed) {
            QKeychain::ReadPasswordJob job(kKeychainService);
            job.setAutoDelete(false);
            job.setKey(key);
            if (run(job))
                return job.textData();
            if (job.error() == QKeychain::EntryNotFound)
                return QString();
        }
        return m_session.read(key);
    }
    void write(const QString &key, const QString &secret) override
    {
        // Memory is written first, so the secret can be read again this run even when the keychain
        // write fails.
        m_session.write(key, secret);
        if (m_failed)
            return;
        QKeychain::WritePasswordJob job(kKeychainService);
        job.setAutoDelete(false);
        job.setKey(key);
        job.setTextData(secret);
        run(job);
    }

private:
    // Blocks the caller in a local event loop until the job finishes. EntryNotFound does not mark
    // the store failed, but it still makes the result false.
    bool run(QKeychain::Job &job)
    {
        QEventLoop loop;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        job.start();
        loop.exec();
        if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
            m_failed = true;
        return job.error() == QKeychain::NoError;
    }

    bool m_failed = false;
    SessionSecretStore m_session;
};

// Set only by setUpdateSecretStore; while it is nullptr, the keychain store is used.
SecretStore *g_store = nullptr;

} // namespace

QString InstalledProgramVersion()
{
    return QStringLiteral(QZ_PROGRAM_VERSION);
}

QUrl ControlFileUrl(const QString &server, const QString &path)
{
    QUrl url(server.trimmed());
    if (url.path().isEmpty() || url.path() == QLatin1String("/"))
        url.setPath(path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path);
    return url;
}

QUrl ControlFileUrl(const SettingsStore &reg)
{
    return ControlFileUrl(reg.ReadString(kUpdateServerSection, QStringLiteral("ADDR"), kDefaultUpdateServer),
                          reg.ReadString(kUpdateServerSection, QStringLiteral("PATH"), kDefaultControlFilePath));
}

SecretStore &updateSecretStore()
{
    // Created on the first call and kept for the whole run, so its failed flag and memory fallback
    // carry across calls.
    static KeychainSecretStore keychain;
    return g_store ? *g_store : keychain;
}

void setUpdateSecretStore(SecretStore *store)
{
    g_store = store;
}

ProxySettings LoadProxySettings(const SettingsStore &reg, SecretStore &secrets)
{
    ProxySettings p;
    p.use = reg.ReadBool(kUpdateProxySection, QStringLiteral("USE"), false);
    p.address = reg.ReadString(kUpdateProxySection, QStringLiteral("ADDR"), QString());
    p.port = QString::number(reg.ReadInteger(kUpdateProxySection, QStringLiteral("PORT"), kDefaultProxyPort));
    p.user = reg.ReadString(kUpdateProxySection, QStringLiteral("UN"), QString());
    // The keychain is asked only when the proxy is in use.
    if (p.use)
        p.password = secrets.read(kProxyPasswordKey);
    return p;
}

void SaveProxySettings(SettingsStore &reg, SecretStore &secrets, const ProxySettings &proxy)
{
    reg.WriteBool(kUpdateProxySection, QStringLiteral("USE"), proxy.use);
    reg.WriteString(kUpdateProxySection, QStringLiteral("ADDR"), proxy.address);
    reg.WriteIntegerText(kUpdateProxySection, QStringLiteral("PORT"), 65535, 1, proxy.port);
    reg.WriteString(kUpdateProxySection, QStringLiteral("UN"), proxy.user);
    // The password is written even when the proxy is off, so an empty field replaces a stored
    // password.
    secrets.write(kProxyPasswordKey, proxy.password);
}

bool IsProxyPortText(const QString &port)
{
    int value = 0;
    return SettingsStore::parseInteger(port, &value) && value >= 1 && value <= 65535;
}

bool ProxyForClient(const ProxySettings &settings, UpdateProxy *proxy)
{
    *proxy = UpdateProxy();
    if (!settings.use)
        return true;
    // The address is trimmed before the test, so an address of spaces alone counts as empty.
    if (!IsProxyPortText(settings.port) || settings.address.trimmed().isEmpty())
        return false;
    proxy->use = true;
    proxy->host = settings.address.trimmed();
    // IsProxyPortText above has bounded the value to 1..65535, so it fits in a quint16.
    proxy->port = quint16(settings.port.toInt());
    proxy->user = settings.user;
    proxy->password = settings.password;
    return true;
}

bool LoadUpdateNotification(const SettingsStore &reg)
{
    return reg.ReadBool(kUpdateNotificationSection, QStringLiteral("UpdateNotification"), false);
}

void SaveUpdateNotification(SettingsStore &reg, bool on)
{
    reg.WriteBool(kUpdateNotificationSection, QStringLiteral("UpdateNotification"), on);
}

QString LoadFirstStartId(const SettingsStore &reg)
{
    return reg.ReadString(kUpdateNotificationSection, QStringLiteral("FirstTimeStartID"), QString());
}

void SaveFirstStartId(SettingsStore &reg, const QString &marker)
{
    reg.WriteString(kUpdateNotificationSection, QStringLiteral("FirstTimeStartID"), marker);
}
