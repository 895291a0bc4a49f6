#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class QIODevice;
struct evp_md_ctx_st;

namespace orvana {

// BLAKE2b-512 of content fed block by block: what a prehashed minisign signature covers. A download feeds
// its blocks here as they arrive, so a large file is not read a second time to be verified. The hash is
// OpenSSL's: on the processors measured it is twice as fast as libsodium's, and hashing is the largest part of
// the time the user waits for a large update beyond the transfer itself.
class MinisignHash {
public:
    using Digest = std::array<unsigned char, 64>;

    MinisignHash();
    ~MinisignHash();
    MinisignHash(const MinisignHash&) = delete;
    MinisignHash& operator=(const MinisignHash&) = delete;

    void add(QByteArrayView block);
    // The digest of everything added so far; more may be added after. Nothing when the hash could not be
    // made (no memory, or a crypto library configured without BLAKE2b), so such content never verifies.
    std::optional<Digest> digest() const;

private:
    struct FreeContext {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, FreeContext> m_context;
    bool m_failed = false;
};

// Checks minisign signatures (Ed25519, plain "Ed" and BLAKE2b-prehashed "ED") against a list of trusted public
// keys, trusted comment included: the key is the one whose id the signature names, so a release can be signed
// with any key the installed copy was built to trust. Parsing is separate from checking, so either can be fed
// anything.
class MinisignVerifier {
public:
    using KeyId = std::array<unsigned char, 8>;
    using Ed25519Signature = std::array<unsigned char, 64>;

    struct PublicKey {
        KeyId keyId{};
        std::array<unsigned char, 32> key{};
    };

    struct Signature {
        bool prehashed = false;
        KeyId keyId{};
        Ed25519Signature signature{};
        QByteArray trustedComment;
        Ed25519Signature globalSignature{};
    };

    // The base64 line of a minisign .pub file; the whole file is accepted too.
    static std::optional<PublicKey> parsePublicKey(QByteArrayView text);
    // The four lines of a .minisig file.
    static std::optional<Signature> parseSignature(QByteArrayView text);

    // An empty or malformed key verifies nothing; of a list, the well-formed keys count.
    explicit MinisignVerifier(const QString& publicKey);
    explicit MinisignVerifier(const QStringList& publicKeys);

    bool hasKey() const { return !m_keys.isEmpty(); }
    // Reads the content to its end. True only for a well-formed signature by this key, over this content and
    // its trusted comment.
    bool verify(QIODevice& content, QByteArrayView signatureText) const;
    // The trusted comment of a signature that verify() accepts; nothing otherwise. A prehashed signature is
    // checked against hashed, when given, instead of reading the content.
    std::optional<QByteArray> verifiedComment(QIODevice& content, QByteArrayView signatureText,
                                              const MinisignHash* hashed = nullptr) const;
    // The trusted comment of a well-formed signature by a trusted key, checked without the content: the key vouches
    // for the comment, but nothing is known yet of the content. What the comment says of the content (its length)
    // bounds the transfer before a byte of it comes; verifiedComment() must still pass once it is here.
    std::optional<QByteArray> vouchedComment(QByteArrayView signatureText) const;

private:
    struct Vouched {
        Signature signature;
        PublicKey key;
    };
    // A well-formed signature by one of our keys whose global signature covers its trusted comment.
    std::optional<Vouched> vouched(QByteArrayView signatureText) const;

    QList<PublicKey> m_keys;
};

} // namespace orvana
