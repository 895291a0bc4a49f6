#include "components/update/MinisignVerifier.h"
#include "support/MinisignKey.h"

#include <QBuffer>
#include <QtTest>

using namespace orvana;
using orvana::test::MinisignKey;

namespace {

bool verifies(const MinisignVerifier& verifier, QByteArray content, const QByteArray& signature)
{
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    return verifier.verify(buffer, signature);
}

QList<QByteArray> signatureLines(const QByteArray& signature)
{
    return signature.trimmed().split('\n');
}

} // namespace

class TestMinisign : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void goodSignatures_data();
    void goodSignatures();
    void tamperedSignatures_data();
    void tamperedSignatures();
    void otherKey();
    void keyText_data();
    void keyText();
    void malformedSignatures_data();
    void malformedSignatures();

private:
    std::unique_ptr<MinisignKey> m_key;
    QByteArray m_content;
};

void TestMinisign::initTestCase()
{
    m_key = std::make_unique<MinisignKey>();
    QVERIFY2(m_key->isValid(), "the minisign tool could not make a key");
    m_content = "#!/bin/sh\necho update\n" + QByteArray(100000, 'x');
}

void TestMinisign::goodSignatures_data()
{
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("prehashed (ED)") << false << m_content;
    QTest::newRow("plain (Ed)") << true << m_content;
    QTest::newRow("prehashed, empty file") << false << QByteArray();
    QTest::newRow("plain, empty file") << true << QByteArray();
}

void TestMinisign::goodSignatures()
{
    QFETCH(bool, legacy);
    QFETCH(QByteArray, content);
    const QByteArray signature = m_key->sign(content, legacy, QStringLiteral("orvana 2.74"));
    QVERIFY(!signature.isEmpty());
    const auto parsed = MinisignVerifier::parseSignature(signature);
    QVERIFY(parsed);
    QCOMPARE(parsed->prehashed, !legacy);
    QCOMPARE(parsed->trustedComment, QByteArray("orvana 2.74"));

    const MinisignVerifier verifier(m_key->publicKeyLine());
    QVERIFY(verifier.hasKey());
    QVERIFY(verifies(verifier, content, signature));
    // Line ends written the other way still read.
    QByteArray crlf = signature;
    crlf.replace("\n", "\r\n");
    QVERIFY(verifies(verifier, content, crlf));
}

void TestMinisign::tamperedSignatures_data()
{
    QTest::addColumn<bool>("legacy");
    QTest::addColumn<int>("what");
    enum { Content, TrustedComment, GlobalSignature, Algorithm };
    for (const bool legacy : {false, true}) {
        const char* form = legacy ? "plain" : "prehashed";
        QTest::addRow("%s: content changed", form) << legacy << int(Content);
        QTest::addRow("%s: trusted comment changed", form) << legacy << int(TrustedComment);
        QTest::addRow("%s: global signature of another comment", form) << legacy << int(GlobalSignature);
        QTest::addRow("%s: algorithm switched", form) << legacy << int(Algorithm);
    }
}

void TestMinisign::tamperedSignatures()
{
    QFETCH(bool, legacy);
    QFETCH(int, what);
    const MinisignVerifier verifier(m_key->publicKeyLine());
    QByteArray content = m_content;
    QByteArray signature = m_key->sign(content, legacy, QStringLiteral("first"));
    QList<QByteArray> lines = signatureLines(signature);
    switch (what) {
    case 0:
        content[content.size() / 2] = 'y';
        break;
    case 1:
        lines[2] = "trusted comment: second";
        break;
    case 2:
        lines[3] = signatureLines(m_key->sign(content, legacy, QStringLiteral("second")))[3];
        break;
    case 3: {
        QByteArray raw = QByteArray::fromBase64(lines[1]);
        raw[1] = legacy ? 'D' : 'd';
        lines[1] = raw.toBase64();
        break;
    }
    }
    signature = lines.join('\n') + '\n';
    QVERIFY(!verifies(verifier, content, signature));
}

void TestMinisign::otherKey()
{
    const MinisignKey other;
    QVERIFY(other.isValid());
    const QByteArray signature = other.sign(m_content);
    QVERIFY(!verifies(MinisignVerifier(m_key->publicKeyLine()), m_content, signature));

    // The same signature under our key id is still refused: the key itself decides.
    QList<QByteArray> lines = signatureLines(signature);
    QByteArray raw = QByteArray::fromBase64(lines[1]);
    const QByteArray ourId = QByteArray::fromBase64(m_key->publicKeyLine().toLatin1()).mid(2, 8);
    raw.replace(2, 8, ourId);
    lines[1] = raw.toBase64();
    QVERIFY(!verifies(MinisignVerifier(m_key->publicKeyLine()), m_content, lines.join('\n')));
    QVERIFY(verifies(MinisignVerifier(other.publicKeyLine()), m_content, signature));

    // Trusting several keys, each signature is checked with the key its id names; a malformed entry takes
    // nothing away, and the forged id still fails.
    const MinisignVerifier several(
        QStringList{QStringLiteral("not a key"), m_key->publicKeyLine(), other.publicKeyLine()});
    QVERIFY(several.hasKey());
    QVERIFY(verifies(several, m_content, signature));
    QVERIFY(verifies(several, m_content, m_key->sign(m_content)));
    QVERIFY(!verifies(several, m_content, lines.join('\n')));
    QVERIFY(!MinisignVerifier(QStringList{QStringLiteral("not a key")}).hasKey());
}

void TestMinisign::keyText_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("valid");
    const QString line = m_key->publicKeyLine();
    QTest::newRow("key line") << line << true;
    QTest::newRow("key line with blanks") << "  " + line + "\n" << true;
    QTest::newRow("whole .pub file") << "untrusted comment: minisign public key 0123\n" + line + "\n" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("comment only") << "untrusted comment: minisign public key 0123\n" << false;
    QTest::newRow("truncated") << line.left(line.size() - 4) << false;
    QTest::newRow("not base64") << line.left(10) + "!!!!" + line.mid(14) << false;
    QByteArray raw = QByteArray::fromBase64(line.toLatin1());
    raw[1] = 'D';
    QTest::newRow("other algorithm") << QString::fromLatin1(raw.toBase64()) << false;
}

void TestMinisign::keyText()
{
    QFETCH(QString, key);
    QFETCH(bool, valid);
    const MinisignVerifier verifier(key);
    QCOMPARE(verifier.hasKey(), valid);
    QCOMPARE(verifies(verifier, m_content, m_key->sign(m_content)), valid);
}

void TestMinisign::malformedSignatures_data()
{
    QTest::addColumn<QByteArray>("signature");
    const QByteArray good = m_key->sign(m_content);
    const QList<QByteArray> lines = signatureLines(good);
    auto with = [&](int index, const QByteArray& replacement) {
        QList<QByteArray> changed = lines;
        changed[index] = replacement;
        return changed.join('\n') + '\n';
    };
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("an HTML error page") << QByteArray("<html><body>Not found</body></html>");
    QTest::newRow("three lines") << lines.mid(0, 3).join('\n');
    QTest::newRow("no untrusted comment prefix") << with(0, "comment: x");
    QTest::newRow("no trusted comment prefix") << with(2, "comment: x");
    QTest::newRow("signature line truncated") << with(1, lines[1].left(lines[1].size() - 8));
    QTest::newRow("signature line not base64") << with(1, "####" + lines[1].mid(4));
    QTest::newRow("global signature truncated") << with(3, lines[3].left(40));
    QTest::newRow("unknown algorithm") << with(1,
                                               QByteArray("Xx" + QByteArray::fromBase64(lines[1]).mid(2)).toBase64());
    QTest::newRow("trailing text") << good + "more\n";
}

void TestMinisign::malformedSignatures()
{
    QFETCH(QByteArray, signature);
    QVERIFY(!MinisignVerifier::parseSignature(signature));
    QVERIFY(!verifies(MinisignVerifier(m_key->publicKeyLine()), m_content, signature));
}

QTEST_GUILESS_MAIN(TestMinisign)
#include "tst_minisign.moc"
