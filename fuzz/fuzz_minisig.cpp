// Feeds arbitrary signature and key texts to the minisign parser and checker, and to the reading of an update
// page's statement. The seed corpus holds good signatures of "hello\n" by kPublicKey, so mutations reach the
// cryptographic checks.
#include "components/update/MinisignVerifier.h"
#include "components/update/OfferStatement.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace orvana;

namespace {
const QString kPublicKey = QStringLiteral("RWTzgf10jSeAm5WfSPR2PiS0/jFXbVCoKnsXxeeySTc8u2aY619uLOW9");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    MinisignVerifier::parsePublicKey(text);
    const auto signature = MinisignVerifier::parseSignature(text);

    static const MinisignVerifier verifier(kPublicKey);
    QByteArray content("hello\n");
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    const bool good = verifier.verify(buffer, text);
    if (good && !signature)
        std::abort(); // nothing unparsable may verify

    // A statement read from anything names the product asked for and ends after it begins.
    const auto statement = OfferStatement::parse(text.toByteArray(), "Orvana");
    if (statement && (statement->issued < 0 || statement->expires <= statement->issued))
        std::abort();
    return 0;
}
