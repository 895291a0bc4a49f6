// Feeds arbitrary signature and key texts to the minisign parser and checker, and to the reading of an update
// page's statement. The seed corpus holds good signatures of "hello\n" by kPublicKey, so mutations reach the
// cryptographic checks.
//
// An input starting with byte 1 (plain) or 2 (prehashed) is instead a trusted comment that the harness signs
// with a key of its own, made at start: such signatures must verify and give back exactly their comment, which
// then goes to the release comment check as the program's would.
#include "components/update/MinisignVerifier.h"
#include "components/update/OfferStatement.h"
#include "components/update/ReleaseComment.h"

#include <QBuffer>

#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace orvana;

namespace {

const QString kPublicKey = QStringLiteral("RWTzgf10jSeAm5WfSPR2PiS0/jFXbVCoKnsXxeeySTc8u2aY619uLOW9");
const QByteArray kContent("hello\n");

void check(bool condition)
{
    if (!condition)
        std::abort();
}

struct SigningKey {
    unsigned char keyId[8];
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];

    SigningKey()
    {
        check(sodium_init() >= 0);
        randombytes_buf(keyId, sizeof keyId);
        crypto_sign_keypair(publicKey, secretKey);
    }

    QString publicKeyLine() const
    {
        return QString::fromLatin1((QByteArray("Ed") + QByteArray(reinterpret_cast<const char*>(keyId), 8) +
                                    QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey))
                                       .toBase64());
    }

    QByteArray sign(QByteArrayView message) const
    {
        QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.data()),
                             static_cast<unsigned long long>(message.size()), secretKey);
        return signature;
    }

    // A .minisig file as the minisign tool writes it.
    QByteArray signatureFile(const QByteArray& content, const QByteArray& comment, bool prehashed) const
    {
        QByteArray signed_ = content;
        if (prehashed) {
            signed_.resize(crypto_generichash_BYTES_MAX);
            crypto_generichash(reinterpret_cast<unsigned char*>(signed_.data()), crypto_generichash_BYTES_MAX,
                               reinterpret_cast<const unsigned char*>(content.constData()),
                               static_cast<unsigned long long>(content.size()), nullptr, 0);
        }
        const QByteArray signature = sign(signed_);
        const QByteArray line = (prehashed ? QByteArray("ED") : QByteArray("Ed")) +
                                QByteArray(reinterpret_cast<const char*>(keyId), 8) + signature;
        return "untrusted comment: signed by the harness\n" + line.toBase64() + "\ntrusted comment: " + comment + '\n' +
               sign(signature + comment).toBase64() + '\n';
    }
};

bool verifies(const MinisignVerifier& verifier, const QByteArray& content, QByteArrayView signature,
              QByteArray* comment = nullptr)
{
    QByteArray bytes = content;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<QByteArray> verified = verifier.verifiedComment(buffer, signature);
    if (verified && comment)
        *comment = *verified;
    return verified.has_value();
}

int signedComment(QByteArrayView input, bool prehashed)
{
    static const SigningKey key;
    static const MinisignVerifier verifier(key.publicKeyLine());
    const QByteArray comment = input.toByteArray();
    const QByteArray signature = key.signatureFile(kContent, comment, prehashed);
    QByteArray verified;
    const bool good = verifies(verifier, kContent, signature, &verified);
    // One line, whatever it holds: its own signature verifies and gives the comment back unchanged.
    if (!comment.contains('\n') && !comment.endsWith('\r')) {
        check(good && verified == comment);
        check(!verifies(verifier, kContent + 'x', signature));
    }
    if (!good)
        return 0;
    // The comment alone, as it is read before the content comes, is the same.
    check(verifier.vouchedComment(signature) == verified);
    WebUpdatePageValues offer;
    offer.ProductName = QStringLiteral("Orvana");
    offer.Version = QStringLiteral("2.74");
    offer.ClientFileName = QStringLiteral("setup.exe");
    if (ReleaseComment::matches(verified, offer))
        check(verified.contains("product:Orvana") && verified.contains("kind:installer") &&
              verified.contains("file:setup.exe"));
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    if (size > 0 && (data[0] == 1 || data[0] == 2))
        return signedComment(text.sliced(1), data[0] == 2);
    MinisignVerifier::parsePublicKey(text);
    const auto signature = MinisignVerifier::parseSignature(text);

    static const MinisignVerifier verifier(kPublicKey);
    QByteArray content("hello\n");
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    const bool good = verifier.verify(buffer, text);
    if ((good || verifier.vouchedComment(text)) && !signature)
        std::abort(); // nothing unparsable may verify, nor vouch for its comment

    // A statement read from anything names the product asked for and ends after it begins.
    const auto statement = OfferStatement::parse(text.toByteArray(), "Orvana");
    if (statement && (statement->issued < 0 || statement->expires <= statement->issued ||
                      statement->expires - statement->issued > OfferStatement::kMaxValidSeconds))
        std::abort();
    return 0;
}
