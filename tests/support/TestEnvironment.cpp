/*
 * Points the settings store at a file in a fresh temporary folder, resets the program state and
 * can build the start-up tables. The destructor detaches the store while the folder still exists.
 */
#include "TestEnvironment.h"

#include "app/ProgramState.h"
#include "base/AppState.h"
#include "base/SettingsStore.h"
#include "params/BuiltInTables.h"

#include <QFile>

TestEnvironment::TestEnvironment(Tables tables)
{
    SettingsStore::setStorageFile(settingsFile());
    resetProgramState();
    if (tables == BuiltTables)
        BuildStartupTables();
    appState().ProgramFolder = m_dir.path();
    appState().TempFolder = m_dir.path();
}

TestEnvironment::~TestEnvironment()
{
    SettingsStore::setStorageFile(QString());
}

QString TestEnvironment::settingsFile() const
{
    return m_dir.filePath(QStringLiteral("settings.ini"));
}

QString TestEnvironment::readSettingsFile() const
{
    QFile f(settingsFile());
    // A missing or unreadable file reads as an empty string.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString fixturePath(const QString &name)
{
    return qEnvironmentVariable("QZ_TEST_FIXTURES") + QLatin1Char('/') + name;
}
