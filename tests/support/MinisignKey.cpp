/*
 * Makes a throwaway minisign key pair in a temporary folder by running the minisign tool, and
 * signs data by writing it to a file in that folder and having the tool write a .minisig beside
 * it. The constructor must succeed for anything else to work, and isValid reports whether it did.
 * signRelease and signPage only build a tab-separated trusted comment and hand it to sign. Every
 * sign call reuses the same message and signature file names, so each call overwrites the last
 * one's files.
 */
#include "support/MinisignKey.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>

namespace orvana::test {

namespace {

// True only when minisign exits normally with code 0 within 30 s; stdin is closed at once so the
// tool can never sit waiting for typed input.
bool runMinisign(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("minisign"), arguments);
    process.closeWriteChannel();
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

MinisignKey::MinisignKey()
{
    const QString pub = m_dir.filePath(QStringLiteral("key.pub"));
    // Generates key.pub and key.sec in the folder; on any failure m_publicKeyLine stays empty and
    // isValid is false.
    if (!runMinisign({QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-p"), pub, QStringLiteral("-s"),
                      m_dir.filePath(QStringLiteral("key.sec"))}))
        return;
    QFile file(pub);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The key is the last line after trimming the whole file, so a trailing newline or blank line
    // does not make it empty.
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    m_publicKeyLine = QString::fromLatin1(lines.constLast().trimmed());
}

QByteArray MinisignKey::sign(const QByteArray& data, bool legacy, const QString& trustedComment) const
{
    const QString message = m_dir.filePath(QStringLiteral("message"));
    const QString signature = m_dir.filePath(QStringLiteral("message.minisig"));
    // Removing the old signature first means a failed run can never hand back the previous call's
    // .minisig.
    QFile::remove(signature);
    QFile file(message);
    // A short write also gives an empty result, so a partly written message is never signed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        return {};
    file.close();
    QStringList arguments{QStringLiteral("-S"),
                          QStringLiteral("-s"),
                          m_dir.filePath(QStringLiteral("key.sec")),
                          QStringLiteral("-m"),
                          message,
                          QStringLiteral("-x"),
                          signature};
    // -l asks for the plain, non-prehashed signature.
    if (legacy)
        arguments << QStringLiteral("-l");
    // An empty comment adds no -t, leaving the tool to choose the trusted comment.
    if (!trustedComment.isEmpty())
        arguments << QStringLiteral("-t") << trustedComment;
    if (!runMinisign(arguments))
        return {};
    QFile result(signature);
    return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
}

QByteArray MinisignKey::signRelease(const QByteArray& data, const QByteArray& product, const QByteArray& version,
                                    const QByteArray& file, const QByteArray& params, bool legacy,
                                    const QByteArray& kind) const
{
    // Example: product "P", kind "installer", version "1.0", file "a.exe", empty params and 1000
    // bytes of data give "product:P\tkind:installer\tversion:1.0\tfile:a.exe\tparams:\tsize:1000".
    const QByteArray comment = "product:" + product + "\tkind:" + kind + "\tversion:" + version + "\tfile:" + file +
                               "\tparams:" + params + "\tsize:" + QByteArray::number(data.size());
    return sign(data, legacy, QString::fromUtf8(comment));
}

QByteArray MinisignKey::signPage(const QByteArray& page, qint64 issued, qint64 expires, const QByteArray& product) const
{
    const QByteArray comment = "product:" + product + "\tkind:page\tissued:" + QByteArray::number(issued) +
                               "\texpires:" + QByteArray::number(expires);
    // Pages are always signed in the prehashed form.
    return sign(page, false, QString::fromUtf8(comment));
}

QByteArray MinisignKey::signPage(const QByteArray& page) const
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // 24 * 60 * 60 = 86400 seconds after issue.
    return signPage(page, now, now + 24 * 60 * 60);
}

} // namespace orvana::test
