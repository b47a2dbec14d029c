#pragma once
// Per-test isolation: a temporary settings file and program folder, and the
// program-wide state back at its initial values.

#include <QTemporaryDir>
#include <QString>

class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();
    QString settingsFile() const;
    QString folder() const { return m_dir.path(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString readSettingsFile() const;

private:
    QTemporaryDir m_dir;
};

// Folder of the checked-in test fixtures.
QString fixturePath(const QString &name);
