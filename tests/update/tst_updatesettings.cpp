// The update settings: stored under SETUP\AutomaticUpdate, the proxy
// password only in the secret store, the proxy port 1..65535 only.

#include "TestEnvironment.h"
#include "base/SettingsStore.h"
#include "update/UpdateSettings.h"

#include <QTest>

class TestUpdateSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Saving must put the password only in the secret store. It is read back as long as the same
    // store lives, and not from a new one.
    void proxyPasswordStaysOutOfTheSettingsFile()
    {
        TestEnvironment env;
        SessionSecretStore secrets;
        SettingsStore reg(kUpdateSettingsPath);
        ProxySettings p;
        p.use = true;
        p.address = QStringLiteral("proxy.plant.local");
        p.port = QStringLiteral("3128");
        p.user = QStringLiteral("tech");
        p.password = QStringLiteral("Pr0xy-Secret");
        SaveProxySettings(reg, secrets, p);

        // The raw text of the settings file, so the check covers every key and not just the ones
        // the loader reads.
        const QString file = env.readSettingsFile();
        QVERIFY(!file.contains(p.password));
        QVERIFY(file.contains(QStringLiteral("proxy.plant.local")));
        // A fresh SettingsStore makes the values come from storage and not from the object that
        // wrote them.
        const ProxySettings back = LoadProxySettings(SettingsStore(kUpdateSettingsPath), secrets);
        QCOMPARE(back.use, true);
        QCOMPARE(back.address, p.address);
        QCOMPARE(back.port, p.port);
        QCOMPARE(back.user, p.user);
        QCOMPARE(back.password, p.password);
        // A new session without the keychain has no password.
        SessionSecretStore nextRun;
        QCOMPARE(LoadProxySettings(SettingsStore(kUpdateSettingsPath), nextRun).password, QString());
    }

    void proxyForTheComponent_data()
    {
        QTest::addColumn<bool>("use");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("clientPort"); // 0: no proxy
        QTest::newRow("unchecked gives no proxy") << false << "8080" << true << 0;
        QTest::newRow("lowest port") << true << "1" << true << 1;
        QTest::newRow("highest port") << true << "65535" << true << 65535;
        QTest::newRow("port zero") << true << "0" << false << 0;
        QTest::newRow("port too high") << true << "65536" << false << 0;
        // 73616 - 65536 = 8080, so a 16-bit cast would turn this into a valid-looking port. It
        // must be refused instead.
        QTest::newRow("port wraps to 8080 as 16 bits") << true << "73616" << false << 0;
        QTest::newRow("not a number") << true << "80a" << false << 0;
    }
    void proxyForTheComponent()
    {
        QFETCH(bool, use);
        QFETCH(QString, port);
        QFETCH(bool, accepted);
        QFETCH(int, clientPort);
        ProxySettings p;
        p.use = use;
        p.address = QStringLiteral("127.0.0.1");
        p.port = port;
        p.password = QStringLiteral("pw");
        UpdateProxy proxy;
        // Only accepted settings hand a proxy to the client. Unchecked counts as accepted but
        // yields no proxy.
        QCOMPARE(ProxyForClient(p, &proxy), accepted);
        QCOMPARE(proxy.use, clientPort != 0);
        QCOMPARE(int(proxy.port), clientPort);
        // The password goes along exactly when a proxy is handed over, so refused or unchecked
        // settings never pass it on.
        QCOMPARE(proxy.password.isEmpty(), clientPort == 0);
    }

    void notificationAndFirstStartLiveUnderAutomaticUpdate()
    {
        TestEnvironment env;
        SettingsStore reg(kUpdateSettingsPath);
        // Before anything is saved, notification is off and there is no first-start marker.
        QCOMPARE(LoadUpdateNotification(reg), false);
        QCOMPARE(LoadFirstStartId(reg), QString());
        SaveUpdateNotification(reg, true);
        SaveFirstStartId(reg, kFirstStartMarker);
        QCOMPARE(LoadUpdateNotification(SettingsStore(kUpdateSettingsPath)), true);
        QCOMPARE(LoadFirstStartId(SettingsStore(kUpdateSettingsPath)), kFirstStartMarker);
        // The key is the settings path, then the section, then the value name.
        QCOMPARE(reg.settingsKey(kUpdateNotificationSection, QStringLiteral("UpdateNotification")),
                 QStringLiteral("SOFTWARE/ZAVO/QZ/SETUP/AutomaticUpdate/UpdateNotification/UpdateNotification"));
    }

    void controlFileAddress_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("url");
        QTest::newRow("server only") << "https://update.example"
                                     << "https://update.example/update/ZAVO/VEVIZE/VEVIZE.INF";
        QTest::newRow("server with slash") << "https://update.example/"
                                           << "https://update.example/update/ZAVO/VEVIZE/VEVIZE.INF";
        // An address that already has a path is used as given, without the default path appended.
        QTest::newRow("whole address") << "https://127.0.0.1:8443/t/VEVIZE.INF"
                                       << "https://127.0.0.1:8443/t/VEVIZE.INF";
    }
    void controlFileAddress()
    {
        QFETCH(QString, server);
        QFETCH(QString, url);
        QCOMPARE(ControlFileUrl(server, kDefaultControlFilePath).toString(), url);
    }
};

QTEST_GUILESS_MAIN(TestUpdateSettings)
#include "tst_updatesettings.moc"
