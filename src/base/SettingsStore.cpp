/*
 * Stores per-user settings as text values in an INI file through QSettings. Each call builds a key
 * from Path, section and name, opens the store file anew, and reads or writes one value, so a
 * later setStorageFile takes effect on the next call. Typed reads go through ReadString and
 * parseInteger and fall back to the default on any text that is not a strict integer. Typed writes
 * format the number and hand it to WriteString.
 */
#include "SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString &storageOverride()
{
    static QString file;
    return file;
}

QString keyPath(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (text.contains(QStringLiteral("//")))
        text.replace(QStringLiteral("//"), QStringLiteral("/"));
    while (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QString joinKey(const QStringList &parts)
{
    QStringList clean;
    // Parts that clean to nothing are skipped, so an empty section gives Path/name without an
    // empty level.
    for (const QString &p : parts) {
        const QString k = keyPath(p);
        if (!k.isEmpty())
            clean << k;
    }
    return clean.join(QLatin1Char('/'));
}

QSettings openStore()
{
    return QSettings(SettingsStore::storageFile(), QSettings::IniFormat);
}
} // namespace

void SettingsStore::setStorageFile(const QString &fileName)
{
    storageOverride() = fileName;
}

QString SettingsStore::storageFile()
{
    // Order of choice: the override from setStorageFile, then the QZLINK_SETTINGS variable, then
    // the user's configuration folder, with ~/.config when Qt reports none.
    if (!storageOverride().isEmpty())
        return storageOverride();
    QString env = qEnvironmentVariable("QZLINK_SETTINGS");
    if (!env.isEmpty())
        return env;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.config");
    return dir + QStringLiteral("/ZAVO/QZLink.ini");
}

QString SettingsStore::settingsKey(const QString &section, const QString &name) const
{
    return joinKey({Path, section, name});
}

bool SettingsStore::OpenPathKey()
{
    QSettings s = openStore();
    const QString group = joinKey({Path, Section});
    s.beginGroup(group);
    // The key counts as open only when the group holds at least one value or subgroup; the read
    // and write methods do not consult m_open.
    m_open = !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
    s.endGroup();
    return m_open;
}

void SettingsStore::ClosePathKey()
{
    m_open = false;
}

int SettingsStore::clampToRange(int value, int maximum, int minimum)
{
    // Example: value 5 with maximum 3 and minimum 10 is raised to 10, then lowered to 3.
    if (value < minimum)
        value = minimum;
    if (value > maximum)
        value = maximum;
    return value;
}

bool SettingsStore::parseInteger(const QString &text, int *value)
{
    if (text.isEmpty())
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only ASCII digits pass, so other Unicode digits, blanks and trailing text such as "12a"
        // are refused.
        if (c.isDigit() && c.unicode() < 128)
            continue;
        // A sign is allowed only in front and never alone.
        if (i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')) && text.size() > 1)
            continue;
        return false;
    }
    bool ok = false;
    // toInt still fails on numbers outside the int range; these count as unparsable and leave
    // *value unchanged.
    const int v = text.toInt(&ok, 10);
    if (ok && value)
        *value = v;
    return ok;
}

QString SettingsStore::ReadString(const QString &section, const QString &name, const QString &def) const
{
    QSettings s = openStore();
    const QVariant v = s.value(settingsKey(section, name));
    if (!v.isValid())
        return def;
    // INI files hand back lists for values that hold commas; rejoin them.
    if (v.userType() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

int SettingsStore::ReadInteger(const QString &section, const QString &name, int def) const
{
    int v = def;
    const QString text = ReadString(section, name, QString());
    // Missing, empty or non-numeric text all give def.
    if (!parseInteger(text, &v))
        return def;
    return v;
}

int SettingsStore::ReadIntegerInRange(const QString &section, const QString &name, int maximum, int minimum,
                                      int def) const
{
    return clampToRange(ReadInteger(section, name, def), maximum, minimum);
}

bool SettingsStore::ReadBool(const QString &section, const QString &name, bool def) const
{
    int v = 0;
    if (!parseInteger(ReadString(section, name, QString()), &v))
        return def;
    // Any positive number reads as true: "2" is true, "0" and "-1" are false, and "yes" gives def.
    return v > 0;
}

void SettingsStore::WriteString(const QString &section, const QString &name, const QString &text)
{
    QSettings s = openStore();
    s.setValue(settingsKey(section, name), text);
    // Each write is flushed to the file at once.
    s.sync();
}

void SettingsStore::WriteBool(const QString &section, const QString &name, bool value)
{
    WriteString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsStore::WriteInteger(const QString &section, const QString &name, int value)
{
    WriteString(section, name, QString::number(value));
}

void SettingsStore::WriteIntegerInRange(const QString &section, const QString &name, int maximum, int minimum,
                                        int value)
{
    WriteInteger(section, name, clampToRange(value, maximum, minimum));
}

void SettingsStore::WriteIntegerText(const QString &section, const QString &name, int maximum, int minimum,
                                     const QString &text)
{
    int v = 0;
    // Text that is not an integer writes nothing and keeps the stored value.
    if (parseInteger(text, &v))
        WriteIntegerInRange(section, name, maximum, minimum, v);
}
