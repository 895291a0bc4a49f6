#include "components/update/MinisignVerifier.h"

#include <QIODevice>
#include <QList>

#include <sodium.h>

#include <algorithm>
#include <cstring>

namespace orvana {

namespace {

constexpr QByteArrayView kUntrustedPrefix = "untrusted comment: ";
constexpr QByteArrayView kTrustedPrefix = "trusted comment: ";
constexpr QByteArrayView kPlainAlgorithm = "Ed";
constexpr QByteArrayView kHashedAlgorithm = "ED";
constexpr qsizetype kKeyBytes = 2 + 8 + 32;
constexpr qsizetype kSignatureBytes = 2 + 8 + 64;

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<QByteArray> decodeBase64(QByteArrayView text, qsizetype expectedSize)
{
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
    while (!line.isEmpty() && (line.back() == '\r' || line.back() == '\n'))
        line.chop(1);
    return line;
}

QList<QByteArrayView> lines(QByteArrayView text)
{
    QList<QByteArrayView> result;
    while (!text.isEmpty()) {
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
    return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                       static_cast<unsigned long long>(message.size()), key.key.data()) == 0;
}

} // namespace

std::optional<MinisignVerifier::PublicKey> MinisignVerifier::parsePublicKey(QByteArrayView text)
{
    // A .pub file has a comment line first; the key is its last line with content.
    QByteArrayView keyLine;
    for (const QByteArrayView line : lines(text)) {
        if (!line.trimmed().isEmpty() && !line.startsWith(kUntrustedPrefix))
            keyLine = line;
    }
    const auto raw = decodeBase64(keyLine, kKeyBytes);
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
    if (all.size() < 4 || !all[0].startsWith(kUntrustedPrefix) || !all[2].startsWith(kTrustedPrefix))
        return std::nullopt;
    for (qsizetype i = 4; i < all.size(); ++i) {
        if (!all[i].trimmed().isEmpty())
            return std::nullopt;
    }
    const auto raw = decodeBase64(all[1], kSignatureBytes);
    const auto global = decodeBase64(all[3], 64);
    if (!raw || !global)
        return std::nullopt;

    Signature signature;
    if (raw->startsWith(kHashedAlgorithm))
        signature.prehashed = true;
    else if (!raw->startsWith(kPlainAlgorithm))
        return std::nullopt;
    copyBytes(signature.keyId, *raw, 2);
    copyBytes(signature.signature, *raw, 2 + 8);
    signature.trustedComment = all[2].sliced(kTrustedPrefix.size()).toByteArray();
    copyBytes(signature.globalSignature, *global, 0);
    return signature;
}

MinisignVerifier::MinisignVerifier(const QString& publicKey) : m_key(parsePublicKey(publicKey.toLatin1())) {}

MinisignHash::MinisignHash()
{
    static_assert(sizeof(crypto_generichash_state) <= sizeof(m_state));
    sodiumReady();
    crypto_generichash_init(reinterpret_cast<crypto_generichash_state*>(m_state.data()), nullptr, 0,
                            crypto_generichash_BYTES_MAX);
}

void MinisignHash::add(QByteArrayView block)
{
    crypto_generichash_update(reinterpret_cast<crypto_generichash_state*>(m_state.data()),
                              reinterpret_cast<const unsigned char*>(block.data()),
                              static_cast<unsigned long long>(block.size()));
}

MinisignHash::Digest MinisignHash::digest() const
{
    static_assert(crypto_generichash_BYTES_MAX == std::tuple_size_v<Digest>);
    auto state = m_state;
    Digest digest{};
    crypto_generichash_final(reinterpret_cast<crypto_generichash_state*>(state.data()), digest.data(), digest.size());
    return digest;
}

bool MinisignVerifier::verify(QIODevice& content, QByteArrayView signatureText) const
{
    return verifiedComment(content, signatureText).has_value();
}

std::optional<QByteArray> MinisignVerifier::verifiedComment(QIODevice& content, QByteArrayView signatureText,
                                                            const MinisignHash* hashed) const
{
    if (!m_key || !sodiumReady())
        return std::nullopt;
    const auto signature = parseSignature(signatureText);
    if (!signature || signature->keyId != m_key->keyId)
        return std::nullopt;

    bool contentGood = false;
    if (signature->prehashed) {
        MinisignHash own;
        if (!hashed) {
            QByteArray block(1 << 16, Qt::Uninitialized);
            for (;;) {
                const qint64 read = content.read(block.data(), block.size());
                if (read < 0)
                    return std::nullopt;
                if (read == 0)
                    break;
                own.add(QByteArrayView(block.constData(), read));
            }
            hashed = &own;
        }
        const MinisignHash::Digest digest = hashed->digest();
        contentGood = verifyDetached(
            signature->signature,
            QByteArrayView(reinterpret_cast<const char*>(digest.data()), qsizetype(digest.size())), *m_key);
    } else {
        const QByteArray whole = content.readAll();
        contentGood = verifyDetached(signature->signature, whole, *m_key);
    }
    if (!contentGood)
        return std::nullopt;

    QByteArray signedComment(reinterpret_cast<const char*>(signature->signature.data()),
                             qsizetype(signature->signature.size()));
    signedComment.append(signature->trustedComment);
    if (!verifyDetached(signature->globalSignature, signedComment, *m_key))
        return std::nullopt;
    return signature->trustedComment;
}

} // namespace orvana
