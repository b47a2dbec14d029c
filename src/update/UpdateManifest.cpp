/*
 * Checks and produces the signed update control file with libsodium Ed25519 detached signatures,
 * and supplies the version and path rules its entries must meet. ReadUpdateManifest rejects
 * oversize input, then verifies the signature over the decoded body bytes before any of them are
 * parsed, and only then reads the release fields and file list. SignUpdateManifest builds the
 * matching envelope. Each failure returns a ManifestResult with a fault, a detail text and an
 * empty manifest, so callers must check fault before using the files. The public key comes from a
 * build-time hex macro, and the build stops without it.
 */
#include "update/UpdateManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <sodium.h>

#ifndef QZ_UPDATE_PUBLIC_KEY
#error "QZ_UPDATE_PUBLIC_KEY must be defined by the build"
#endif

namespace {

bool sodiumReady()
{
    // A function-local static, so sodium_init runs once however many callers arrive first.
    // libsodium reports 0 or 1 on success and -1 on failure, hence the >= 0 test.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

ManifestResult fail(ManifestFault fault, const QString &detail)
{
    // The manifest stays default, so a failed read never carries a partly filled file list.
    ManifestResult r;
    r.fault = fault;
    r.detail = detail;
    return r;
}

QString cappedText(const QJsonValue &v)
{
    // A non-string value gives an empty text. Longer texts are cut to kMaxServerTextChars
    // characters rather than rejected.
    return v.toString().left(kMaxServerTextChars);
}

} // namespace

QByteArray BuiltInUpdatePublicKey()
{
    // A key of the wrong length is not caught here; ReadUpdateManifest requires exactly
    // crypto_sign_PUBLICKEYBYTES bytes and fails otherwise.
    return QByteArray::fromHex(QByteArrayLiteral(QZ_UPDATE_PUBLIC_KEY));
}

bool IsVersionText(const QString &version)
{
    // Up to four parts of one to nine digits each, and nine digits keep toInt in CompareVersions
    // within int range. An empty string splits into one empty part and fails, as do "1..2" and
    // "1.5a".
    const QStringList parts = version.split(QLatin1Char('.'));
    if (parts.isEmpty() || parts.size() > 4)
        return false;
    for (const QString &p : parts) {
        if (p.isEmpty() || p.size() > 9)
            return false;
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
    }
    return true;
}

int CompareVersions(const QString &a, const QString &b)
{
    const bool va = IsVersionText(a), vb = IsVersionText(b);
    // An unreadable version sorts below any readable one, and two unreadable ones compare equal.
    // With a bad and b good the result is 0 - 1 = -1.
    if (!va || !vb)
        return int(va) - int(vb);
    const QStringList pa = a.split(QLatin1Char('.')), pb = b.split(QLatin1Char('.'));
    // Missing parts count as 0, so "1.5" equals "1.5.0". Parts compare as numbers, so "1.10" is
    // above "1.9".
    for (int i = 0; i < qMax(pa.size(), pb.size()); ++i) {
        const int x = i < pa.size() ? pa[i].toInt() : 0;
        const int y = i < pb.size() ? pb[i].toInt() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool IsContainedRelativePath(const QString &path)
{
    // A leading slash would make the path absolute; the 1024 cap bounds the work on server-given
    // paths.
    if (path.isEmpty() || path.size() > 1024 || path.startsWith(QLatin1Char('/')))
        return false;
    for (QChar c : path)
        if (c.unicode() < 0x20 || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() == 0x7f)
            return false;
    // Splitting on "/" gives an empty part for a doubled, leading or trailing slash, so "a//b" and
    // "a/" fail just like "..".
    const QStringList parts = path.split(QLatin1Char('/'));
    for (const QString &p : parts)
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            return false;
    return true;
}

QByteArray SignUpdateManifest(const QByteArray &body, const QByteArray &secretKey)
{
    // An empty result means libsodium did not start or the secret key is not
    // crypto_sign_SECRETKEYBYTES long.
    if (!sodiumReady() || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return QByteArray();
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(body.constData()), quint64(body.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    QJsonObject env;
    // The body travels base64 encoded, so the reader verifies exactly the bytes that were signed,
    // untouched by any JSON reformatting of the envelope.
    env.insert(QStringLiteral("signed"), QString::fromLatin1(body.toBase64()));
    env.insert(QStringLiteral("signature"), QString::fromLatin1(sig.toBase64()));
    return QJsonDocument(env).toJson(QJsonDocument::Indented);
}

ManifestResult ReadUpdateManifest(const QByteArray &controlFile, const QByteArray &publicKey)
{
    // The size cap comes before any JSON parsing, so an oversize file is never parsed at all.
    if (controlFile.size() > kMaxControlFileBytes)
        return fail(ManifestFault::TooLarge,
                    QStringLiteral("control file larger than %1 bytes").arg(kMaxControlFileBytes));
    const QJsonDocument envDoc = QJsonDocument::fromJson(controlFile);
    if (!envDoc.isObject())
        return fail(ManifestFault::Malformed, QStringLiteral("control file is not a signed envelope"));
    const QJsonObject env = envDoc.object();
    if (!env.value(QStringLiteral("signature")).isString() || !env.value(QStringLiteral("signed")).isString())
        return fail(ManifestFault::Unsigned, QStringLiteral("control file carries no signature"));

    // With this option any stray character fails the decode instead of being skipped, and the
    // decoding result then converts to false.
    const auto b64 = QByteArray::AbortOnBase64DecodingErrors;
    const auto body = QByteArray::fromBase64Encoding(env.value(QStringLiteral("signed")).toString().toLatin1(), b64);
    const auto sig = QByteArray::fromBase64Encoding(env.value(QStringLiteral("signature")).toString().toLatin1(), b64);
    if (!body || !sig || sig.decoded.size() != crypto_sign_BYTES)
        return fail(ManifestFault::BadSignature, QStringLiteral("signature or body is not valid base64"));
    // The signature is checked over the decoded body bytes before they are parsed. A public key of
    // the wrong length also ends here as BadSignature.
    if (!sodiumReady() || publicKey.size() != crypto_sign_PUBLICKEYBYTES
        || crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(sig.decoded.constData()),
                                       reinterpret_cast<const unsigned char *>(body.decoded.constData()),
                                       quint64(body.decoded.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
               != 0)
        return fail(ManifestFault::BadSignature, QStringLiteral("signature does not match the trusted key"));

    const QJsonDocument doc = QJsonDocument::fromJson(body.decoded);
    // A missing or non-numeric format reads as 0 and is rejected like any format other than 1.
    if (!doc.isObject() || doc.object().value(QStringLiteral("format")).toInt() != 1)
        return fail(ManifestFault::Malformed, QStringLiteral("signed body is not format 1"));
    const QJsonObject o = doc.object();
    ManifestResult r;
    r.manifest.version = o.value(QStringLiteral("version")).toString();
    r.manifest.date = cappedText(o.value(QStringLiteral("date"))).left(64);
    r.manifest.whatsNew = cappedText(o.value(QStringLiteral("whatsNew")));
    r.manifest.license = cappedText(o.value(QStringLiteral("license")));
    if (!IsVersionText(r.manifest.version))
        return fail(ManifestFault::Malformed, QStringLiteral("version is not dotted decimal"));

    const QJsonArray files = o.value(QStringLiteral("files")).toArray();
    if (files.isEmpty() || files.size() > kMaxUpdateFiles)
        return fail(ManifestFault::Malformed, QStringLiteral("file list empty or too long"));
    QSet<QString> seen;
    for (const auto &v : files) {
        const QJsonObject f = v.toObject();
        UpdateFileEntry e;
        e.path = f.value(QStringLiteral("path")).toString();
        // A missing or non-numeric size reads as -1 and fails the range test below.
        const double size = f.value(QStringLiteral("size")).toDouble(-1);
        const QString hex = f.value(QStringLiteral("sha256")).toString();
        static const QRegularExpression hex64(QStringLiteral("^[0-9a-fA-F]{64}$"));
        // A hash that is not exactly 64 hex digits leaves sha256 empty, which the 32-byte test
        // below turns into a Malformed fault.
        if (hex64.match(hex).hasMatch())
            e.sha256 = QByteArray::fromHex(hex.toLatin1());
        e.executable = f.value(QStringLiteral("executable")).toBool();
        // The path is tested before the duplicate check, so an unsafe path reports UnsafePath even
        // when it is also listed twice.
        if (!IsContainedRelativePath(e.path))
            return fail(ManifestFault::UnsafePath,
                        QStringLiteral("file path leaves the install folder: %1").arg(e.path.left(200)));
        if (seen.contains(e.path))
            return fail(ManifestFault::Malformed, QStringLiteral("file listed twice: %1").arg(e.path));
        // The cast round trip rejects fractional sizes such as 10.5, and sizes up to
        // kMaxUpdateFileBytes are held exactly in a double.
        if (size < 0 || size > double(kMaxUpdateFileBytes) || size != double(qint64(size)) || e.sha256.size() != 32)
            return fail(ManifestFault::Malformed, QStringLiteral("size or SHA-256 of %1 unreadable").arg(e.path));
        e.size = qint64(size);
        seen.insert(e.path);
        r.manifest.files.append(e);
    }
    return r;
}
