// libFuzzer target for the update control file reader. With the first byte
// even the rest is the control file as a server sent it; odd, the rest is a
// release description signed here with a key the reader trusts, so the body
// parser is reached without a forged signature. Besides crashes it stops on
// any accepted manifest that breaks what the reader promises (safe, unique
// paths, sizes and digests in range, texts capped) and on any refusal that
// keeps data or names no problem.

#include "update/UpdateManifest.h"

#include <QSet>
#include <cstdint>
#include <cstdlib>

#include <sodium.h>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}

struct Keys
{
    QByteArray publicKey = QByteArray(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey = QByteArray(crypto_sign_SECRETKEYBYTES, '\0');
    Keys()
    {
        require(sodium_init() >= 0);
        const QByteArray seed(crypto_sign_SEEDBYTES, '\x5a');
        crypto_sign_seed_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                                 reinterpret_cast<unsigned char *>(secretKey.data()),
                                 reinterpret_cast<const unsigned char *>(seed.constData()));
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Keys keys;
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const bool signedHere = data[0] & 1;
    const QByteArray controlFile = signedHere ? SignUpdateManifest(rest, keys.secretKey) : rest;
    const ManifestResult r = ReadUpdateManifest(controlFile, keys.publicKey);

    if (r.fault != ManifestFault::None) {
        require(!r.detail.isEmpty());
        require(r.manifest.files.isEmpty());
        // What was signed here always passes the signature check.
        if (signedHere && controlFile.size() <= kMaxControlFileBytes)
            require(r.fault != ManifestFault::Unsigned && r.fault != ManifestFault::BadSignature);
        return 0;
    }
    const UpdateManifest &m = r.manifest;
    require(IsVersionText(m.version) && CompareVersions(m.version, m.version) == 0);
    require(m.date.size() <= 64);
    require(m.whatsNew.size() <= kMaxServerTextChars && m.license.size() <= kMaxServerTextChars);
    require(!m.files.isEmpty() && m.files.size() <= kMaxUpdateFiles);
    QSet<QString> paths;
    for (const UpdateFileEntry &f : m.files) {
        require(IsContainedRelativePath(f.path));
        require(!paths.contains(f.path));
        paths.insert(f.path);
        require(f.size >= 0 && f.size <= kMaxUpdateFileBytes);
        require(f.sha256.size() == 32);
    }
    return 0;
}
