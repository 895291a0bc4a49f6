#pragma once

#include <QString>
#include <QTemporaryDir>

namespace orvana::test {

// A minisign key pair made with the minisign tool for one test run, without a password.
class MinisignKey {
public:
    MinisignKey();

    bool isValid() const { return !m_publicKeyLine.isEmpty(); }
    // The base64 line of the .pub file, as the program is configured with.
    QString publicKeyLine() const { return m_publicKeyLine; }
    // The .minisig text for data; prehashed ("ED") unless legacy asks for the plain form ("Ed").
    QByteArray sign(const QByteArray& data, bool legacy = false, const QString& trustedComment = {}) const;
    // The .minisig text of a release: its trusted comment names the product, the kind of file and the offer of
    // the update page, tab-separated, and data's length.
    QByteArray signRelease(const QByteArray& data, const QByteArray& product, const QByteArray& version,
                           const QByteArray& file, const QByteArray& params, bool legacy = false,
                           const QByteArray& kind = "installer") const;
    // The .minisig text of an update page: the maker's statement, for product, of when it was issued and until
    // when it holds (seconds since 1970).
    QByteArray signPage(const QByteArray& page, qint64 issued, qint64 expires,
                        const QByteArray& product = "Orvana") const;
    // A page's statement issued now, holding for a day.
    QByteArray signPage(const QByteArray& page) const;

private:
    QTemporaryDir m_dir;
    QString m_publicKeyLine;
};

} // namespace orvana::test
