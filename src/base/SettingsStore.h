#pragma once
// Per-user settings below SOFTWARE\ZAVO\QZ, kept in an INI file through
// QSettings with the same path/section/name structure
// (e.g. key "SOFTWARE/ZAVO/QZ/SETUP/PRG/L1"). Every value is text: booleans
// "1"/"0", integers decimal. Reads fall back to their default; write errors
// are dropped.

#include <QString>

class QSettings;

class SettingsStore
{
public:
    enum RootKey { rHKEY_CURRENT_USER, rHKEY_LOCAL_MACHINE };

    SettingsStore() = default;
    explicit SettingsStore(const QString &path) : Path(path) {}

    QString Path;    // e.g. "SOFTWARE\ZAVO\QZ\SETUP"
    QString Section; // used by OpenPathKey only
    RootKey Root = rHKEY_CURRENT_USER;

    bool OpenPathKey();
    void ClosePathKey();
    bool isKeyOpen() const { return m_open; }

    bool ReadBool(const QString &section, const QString &name, bool def) const;
    int ReadInteger(const QString &section, const QString &name, int def) const;
    int ReadIntegerInRange(const QString &section, const QString &name, int maximum, int minimum, int def) const;
    QString ReadString(const QString &section, const QString &name, const QString &def) const;

    void WriteBool(const QString &section, const QString &name, bool value);
    void WriteInteger(const QString &section, const QString &name, int value);
    void WriteIntegerInRange(const QString &section, const QString &name, int maximum, int minimum, int value);
    void WriteIntegerText(const QString &section, const QString &name, int maximum, int minimum, const QString &text);
    void WriteString(const QString &section, const QString &name, const QString &text);

    // The QSettings key of a value: Path, section and name joined by "/".
    QString settingsKey(const QString &section, const QString &name) const;

    // Where the settings live. Default: the user's configuration folder
    // (or $QZLINK_SETTINGS). Tests point this at a temporary file.
    static void setStorageFile(const QString &fileName);
    static QString storageFile();

    // Raises to minimum, then lowers to maximum (the maximum wins).
    static int clampToRange(int value, int maximum, int minimum);
    // Strict decimal integer, optional sign, no surrounding text.
    static bool parseInteger(const QString &text, int *value);

private:
    bool m_open = false;
};
