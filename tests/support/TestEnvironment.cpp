#include "TestEnvironment.h"

#include "app/AppState.h"
#include "app/ProgramOptions.h"
#include "app/EventLog.h"
#include "app/TReg.h"
#include "transfer/ProjectInfo.h"

#ifdef QZ_HAVE_PARAMS
#include "params/BuiltInTables.h"
#include "params/ParameterDatabase.h"
#endif

#include <QFile>

TestEnvironment::TestEnvironment(Tables tables)
{
    TReg::setStorageFile(settingsFile());
    resetAppState();
    resetProgramOptions();
#ifdef QZ_HAVE_PARAMS
    resetParameterDatabase();
    if (tables == BuiltTables)
        BuildStartupTables();
#else
    Q_UNUSED(tables)
#endif
    projectInfo().clear();
    eventLog().replace({});
    appState().ProgramFolder = m_dir.path();
    appState().TempFolder = m_dir.path();
}

TestEnvironment::~TestEnvironment()
{
    TReg::setStorageFile(QString());
}

QString TestEnvironment::settingsFile() const
{
    return m_dir.filePath(QStringLiteral("settings.ini"));
}

QString TestEnvironment::readSettingsFile() const
{
    QFile f(settingsFile());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString fixturePath(const QString &name)
{
    return qEnvironmentVariable("QZ_TEST_FIXTURES") + QLatin1Char('/') + name;
}
