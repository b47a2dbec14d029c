#pragma once
// Per-test isolation: a temporary settings file and program folder, and the
// program-wide state back at its initial values.

#include <QString>
#include <QTemporaryDir>

class TestEnvironment
{
public:
    enum Tables { EmptyTables, BuiltTables };
    // BuiltTables: the built-in tables for model 0 and the 60 Hz class, as at start-up.
    explicit TestEnvironment(Tables tables = EmptyTables);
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
