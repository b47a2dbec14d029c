#pragma once
// The update control file: a signed envelope around the release description.
// The envelope is JSON {"signed": base64 body, "signature": base64 Ed25519
// signature of exactly those body bytes}; the body is JSON with the version,
// date, what's new, licence and per file its path, size and SHA-256. Only the
// verified bytes are ever parsed, so nothing unsigned reaches the program.

#include <QByteArray>
#include <QList>
#include <QString>

struct UpdateFileEntry
{
    QString path; // relative to the install folder, "/" separated
    qint64 size = 0;
    QByteArray sha256;       // 32 raw bytes
    bool executable = false; // mode of a new file; an existing file keeps its own
};

struct UpdateManifest
{
    QString version;
    QString date;
    QString whatsNew;
    QString license;
    QList<UpdateFileEntry> files;
};

enum class ManifestFault { None, TooLarge, Malformed, Unsigned, BadSignature, UnsafePath };

struct ManifestResult
{
    ManifestFault fault = ManifestFault::None;
    QString detail; // for logs and the command line, never shown as-is in a window
    UpdateManifest manifest;
};

inline constexpr qint64 kMaxControlFileBytes = 1 << 20;
inline constexpr int kMaxServerTextChars = 64 * 1024; // longer texts are cut
inline constexpr qint64 kMaxUpdateFileBytes = qint64(1) << 30;
inline constexpr int kMaxUpdateFiles = 1000;
inline constexpr int kEd25519PublicKeyBytes = 32;
inline constexpr int kEd25519SignatureBytes = 64;

// Verifies the envelope against publicKey (32 raw bytes) and reads the body.
ManifestResult ReadUpdateManifest(const QByteArray &controlFile, const QByteArray &publicKey);

// Builds an envelope: the body signed with a 64-byte libsodium secret key.
// For the release tooling and the tests.
QByteArray SignUpdateManifest(const QByteArray &body, const QByteArray &secretKey);

// The key the program trusts; release builds set it at configure time.
QByteArray BuiltInUpdatePublicKey();

// Dotted decimal versions ("1.5.0"); missing parts count as 0.
// Returns <0, 0, >0; an unreadable version compares below every other.
int CompareVersions(const QString &a, const QString &b);
bool IsVersionText(const QString &version);

// A relative path that stays inside the folder it is resolved against:
// no root, no "..", no empty or "." parts, no backslash, colon or control
// characters.
bool IsContainedRelativePath(const QString &path);
