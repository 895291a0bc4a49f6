/*
 * Checks minisign signatures: each one is parsed, its key is found by id among the configured
 * keys, and only then is the content checked. vouched() is the shared first step for both public
 * checks. It parses the text, picks the key whose id matches, and verifies the global signature
 * over the signature bytes plus the trusted comment. verifiedComment() then checks the content
 * itself. Plain "Ed" signatures are checked over the whole content read into memory. Prehashed
 * "ED" signatures are checked over a BLAKE2b-512 digest, which comes from the caller's
 * MinisignHash or is computed by reading the device here.
 */
#include "components/update/MinisignVerifier.h"

#include <QIODevice>
#include <QList>

#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace orvana {

namespace {

constexpr QByteArrayView kUntrustedPrefix = "untrusted comment: ";
constexpr QByteArrayView kTrustedPrefix = "trusted comment: ";
constexpr QByteArrayView kPlainAlgorithm = "Ed";
constexpr QByteArrayView kHashedAlgorithm = "ED";
// Decoded key layout: 2 algorithm bytes, 8 key-id bytes, 32 key bytes, 42 in all.
constexpr qsizetype kKeyBytes = 2 + 8 + 32;
// Decoded signature layout: 2 algorithm bytes, 8 key-id bytes, 64 signature bytes, 74 in all.
constexpr qsizetype kSignatureBytes = 2 + 8 + 64;

bool sodiumReady()
{
    // Runs sodium_init once per process. A result of 0 (first call) or 1 (already initialised)
    // both count as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<QByteArray> decodeBase64(QByteArrayView text, qsizetype expectedSize)
{
    // With AbortOnBase64DecodingErrors a stray character fails the decode instead of being
    // skipped. The exact-size check then rejects, for example, a 41-byte key.
    const auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed().toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != expectedSize)
        return std::nullopt;
    return decoded.decoded;
}

template <std::size_t N>
void copyBytes(std::array<unsigned char, N>& target, const QByteArray& source, qsizetype offset)
{
    std::memcpy(target.data(), source.constData() + offset, N);
}

QByteArrayView withoutLineEnd(QByteArrayView line)
{
    // Strips every trailing CR and LF, so "abc\r\n" becomes "abc" and files with Windows line ends
    // parse the same.
    while (!line.isEmpty() && (line.back() == '\r' || line.back() == '\n'))
        line.chop(1);
    return line;
}

QList<QByteArrayView> lines(QByteArrayView text)
{
    QList<QByteArrayView> result;
    while (!text.isEmpty()) {
        // Each line keeps its newline until withoutLineEnd drops it. "a\nb" yields "a" and "b",
        // and a final "\n" adds no empty line.
        const qsizetype newline = text.indexOf('\n');
        const qsizetype end = newline < 0 ? text.size() : newline + 1;
        result.append(withoutLineEnd(text.first(end)));
        text = text.sliced(end);
    }
    return result;
}

bool verifyDetached(const MinisignVerifier::Ed25519Signature& signature, QByteArrayView message,
                    const MinisignVerifier::PublicKey& key)
{
    // libsodium returns 0 only for a valid signature.
    return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                       static_cast<unsigned long long>(message.size()), key.key.data()) == 0;
}

} // namespace

std::optional<MinisignVerifier::PublicKey> MinisignVerifier::parsePublicKey(QByteArrayView text)
{
    // A .pub file has a comment line first; the key is its last line with content.
    QByteArrayView keyLine;
    // The last non-blank, non-comment line wins. If there is none, keyLine stays empty, the decode
    // fails its size check, and no key is returned.
    for (const QByteArrayView line : lines(text)) {
        if (!line.trimmed().isEmpty() && !line.startsWith(kUntrustedPrefix))
            keyLine = line;
    }
    const auto raw = decodeBase64(keyLine, kKeyBytes);
    // Keys must carry the plain "Ed" algorithm tag.
    if (!raw || !raw->startsWith(kPlainAlgorithm))
        return std::nullopt;
    PublicKey key;
    copyBytes(key.keyId, *raw, 2);
    copyBytes(key.key, *raw, 2 + 8);
    return key;
}

std::optional<MinisignVerifier::Signature> MinisignVerifier::parseSignature(QByteArrayView text)
{
    const QList<QByteArrayView> all = lines(text);
    // Lines are positional: comment, signature, trusted comment, global signature. Anything after
    // the fourth line must be blank.
    if (all.size() < 4 || !all[0].startsWith(kUntrustedPrefix) || !all[2].startsWith(kTrustedPrefix))
        return std::nullopt;
    for (qsizetype i = 4; i < all.size(); ++i) {
        if (!all[i].trimmed().isEmpty())
            return std::nullopt;
    }
    const auto raw = decodeBase64(all[1], kSignatureBytes);
    // The global signature is a bare 64-byte Ed25519 signature with no algorithm or id prefix.
    const auto global = decodeBase64(all[3], 64);
    if (!raw || !global)
        return std::nullopt;

    Signature signature;
    // "ED" marks a BLAKE2b-prehashed signature; any tag other than "ED" or "Ed" is refused.
    if (raw->startsWith(kHashedAlgorithm))
        signature.prehashed = true;
    else if (!raw->startsWith(kPlainAlgorithm))
        return std::nullopt;
    copyBytes(signature.keyId, *raw, 2);
    copyBytes(signature.signature, *raw, 2 + 8);
    // The comment is the bytes after the prefix, with line ends already stripped. These exact
    // bytes are what the global signature covers.
    signature.trustedComment = all[2].sliced(kTrustedPrefix.size()).toByteArray();
    copyBytes(signature.globalSignature, *global, 0);
    return signature;
}

MinisignVerifier::MinisignVerifier(const QString& publicKey) : MinisignVerifier(QStringList{publicKey}) {}

MinisignVerifier::MinisignVerifier(const QStringList& publicKeys)
{
    for (const QString& text : publicKeys) {
        // Keys that fail to parse are dropped. With none left, hasKey() is false and vouched()
        // finds no key.
        if (const std::optional<PublicKey> key = parsePublicKey(text.toLatin1()))
            m_keys.append(*key);
    }
}

void MinisignHash::FreeContext::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}

MinisignHash::MinisignHash() : m_context(EVP_MD_CTX_new())
{
    // A failure is sticky: add() stops updating and digest() returns nothing from then on.
    m_failed = !m_context || EVP_DigestInit_ex(m_context.get(), EVP_blake2b512(), nullptr) != 1;
}

MinisignHash::~MinisignHash() = default;

void MinisignHash::add(QByteArrayView block)
{
    // Empty blocks are skipped, and after a failure every block is ignored.
    if (!m_failed && !block.isEmpty())
        m_failed = EVP_DigestUpdate(m_context.get(), block.data(), std::size_t(block.size())) != 1;
}

std::optional<MinisignHash::Digest> MinisignHash::digest() const
{
    if (m_failed)
        return std::nullopt;
    // Finished on a copy, so this one can take more.
    const std::unique_ptr<evp_md_ctx_st, FreeContext> copy(EVP_MD_CTX_new());
    Digest digest{};
    unsigned int size = 0;
    // A digest of any size but 64 bytes is treated as failure.
    if (!copy || EVP_MD_CTX_copy_ex(copy.get(), m_context.get()) != 1 ||
        EVP_DigestFinal_ex(copy.get(), digest.data(), &size) != 1 || size != digest.size())
        return std::nullopt;
    return digest;
}

std::optional<MinisignVerifier::Vouched> MinisignVerifier::vouched(QByteArrayView signatureText) const
{
    if (!sodiumReady())
        return std::nullopt;
    auto signature = parseSignature(signatureText);
    if (!signature)
        return std::nullopt;
    // With duplicate key ids, the first matching key is used.
    const auto key = std::find_if(m_keys.cbegin(), m_keys.cend(), [&signature](const PublicKey& candidate) {
        return candidate.keyId == signature->keyId;
    });
    if (key == m_keys.cend())
        return std::nullopt;
    // The global signature covers the content's signature and the comment together.
    QByteArray signedComment(reinterpret_cast<const char*>(signature->signature.data()),
                             qsizetype(signature->signature.size()));
    signedComment.append(signature->trustedComment);
    // The comment is trusted only after this check. The content is not touched until
    // verifiedComment() runs.
    if (!verifyDetached(signature->globalSignature, signedComment, *key))
        return std::nullopt;
    return Vouched{std::move(*signature), *key};
}

std::optional<QByteArray> MinisignVerifier::vouchedComment(QByteArrayView signatureText) const
{
    const std::optional<Vouched> found = vouched(signatureText);
    if (!found)
        return std::nullopt;
    return found->signature.trustedComment;
}

bool MinisignVerifier::verify(QIODevice& content, QByteArrayView signatureText) const
{
    return verifiedComment(content, signatureText).has_value();
}

std::optional<QByteArray> MinisignVerifier::verifiedComment(QIODevice& content, QByteArrayView signatureText,
                                                            const MinisignHash* hashed) const
{
    const std::optional<Vouched> found = vouched(signatureText);
    if (!found)
        return std::nullopt;
    const Signature& signature = found->signature;
    const PublicKey& key = found->key;

    bool contentGood = false;
    if (signature.prehashed) {
        MinisignHash own;
        if (!hashed) {
            // The content is hashed in 64 KiB blocks. A read of -1 is an error and fails
            // verification; a read of 0 ends the content.
            QByteArray block(1 << 16, Qt::Uninitialized);
            for (;;) {
                const qint64 read = content.read(block.data(), block.size());
                if (read < 0)
                    return std::nullopt;
                if (read == 0)
                    break;
                own.add(QByteArrayView(block.constData(), read));
            }
            // own lives until the end of this branch, so the pointer outlives its use by digest()
            // just below.
            hashed = &own;
        }
        const std::optional<MinisignHash::Digest> digest = hashed->digest();
        contentGood = digest && verifyDetached(signature.signature,
                                               QByteArrayView(reinterpret_cast<const char*>(digest->data()),
                                                              qsizetype(digest->size())),
                                               key);
    } else {
        // A plain signature covers the raw bytes, so the whole content is held in memory at once.
        const QByteArray whole = content.readAll();
        contentGood = verifyDetached(signature.signature, whole, key);
    }
    if (!contentGood)
        return std::nullopt;
    return signature.trustedComment;
}

} // namespace orvana
