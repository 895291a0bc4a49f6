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
    // The .minisig text of a release: its trusted comment names the offer of the update page, tab-separated.
    QByteArray signRelease(const QByteArray& data, const QByteArray& product, const QByteArray& version,
                           const QByteArray& file, const QByteArray& params, bool legacy = false) const;

private:
    QTemporaryDir m_dir;
    QString m_publicKeyLine;
};

} // namespace orvana::test
