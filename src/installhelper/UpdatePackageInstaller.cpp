#include "installhelper/UpdatePackageInstaller.h"

#include "components/update/MinisignVerifier.h"
#include "components/update/VersionCompare.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace orvana {

namespace {

// A signature file is a few lines; anything larger is not one.
constexpr qint64 kMaxSignatureBytes = 64 * 1024;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// The folder a run copies into, with what it holds, goes when the run ends however it ends.
class RunFolder {
public:
    ~RunFolder()
    {
        if (m_path.isEmpty())
            return;
        for (const QString& name : std::as_const(m_names))
            ::unlink(QFile::encodeName(m_path + u'/' + name).constData());
        ::rmdir(QFile::encodeName(m_path).constData());
    }
    void set(const QString& path) { m_path = path; }
    void holds(const QString& name) { m_names.append(name); }
    QString path() const { return m_path; }

private:
    QString m_path;
    QStringList m_names;
};

// Copies a regular file that is not a link into folder/name, made afresh for it. The file is looked at before
// it is opened, so that naming a device or a pipe opens nothing, and the open file must be the one looked at.
bool copyRegularFile(const QString& source, int folder, const QString& name, qint64 maxBytes)
{
    const QByteArray sourcePath = QFile::encodeName(source);
    struct stat seen {};
    if (::lstat(sourcePath.constData(), &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_size > maxBytes)
        return false;
    const FileDescriptor in(::open(sourcePath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (in.get() < 0 || ::fstat(in.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != seen.st_dev ||
        opened.st_ino != seen.st_ino)
        return false;
    const FileDescriptor out(::openat(folder, QFile::encodeName(name).constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0)
        return false;
    char block[1 << 16];
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(in.get(), block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        total += got;
        // It may have grown since it was looked at.
        if (total > maxBytes)
            return false;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out.get(), block + done, std::size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            done += put;
        }
    }
    return ::fsync(out.get()) == 0;
}

// The spool folder is root's alone: made when missing, and used only when it is a real folder of this user's
// that nobody else may enter.
bool privateFolderReady(const QString& path)
{
    const QByteArray folder = QFile::encodeName(path);
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    return ::lstat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

struct Output {
    bool ok = false;
    QByteArray text;
};

Output runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    process.closeWriteChannel();
    Output result;
    if (!process.waitForFinished(-1))
        return result;
    result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    result.text = process.readAllStandardOutput();
    return result;
}

QHash<QByteArray, QList<QByteArray>> commentFields(const QByteArray& comment)
{
    QHash<QByteArray, QList<QByteArray>> fields;
    for (const QByteArray& part : comment.split('\t')) {
        const qsizetype colon = part.indexOf(':');
        if (colon > 0)
            fields[part.left(colon)].append(part.mid(colon + 1));
    }
    return fields;
}

// The one value of a field, or nothing when it is missing or given more than once.
std::optional<QByteArray> single(const QHash<QByteArray, QList<QByteArray>>& fields, const QByteArray& name)
{
    const QList<QByteArray> values = fields.value(name);
    if (values.size() != 1)
        return std::nullopt;
    return values.front();
}

} // namespace

UpdatePackageInstaller::UpdatePackageInstaller(InstallHelperSettings settings) : m_settings(std::move(settings)) {}

bool UpdatePackageInstaller::refuse(const QString& reason) const
{
    std::fprintf(stderr, "orvana-install-update: %s\n", qPrintable(reason));
    return false;
}

int UpdatePackageInstaller::run(const QString& packagePath)
{
    const QString fileName = QFileInfo(packagePath).fileName();
    if (!fileName.endsWith(QLatin1String(".deb")) || fileName.startsWith(u'.')) {
        refuse(QStringLiteral("%1 is not a Debian package").arg(packagePath));
        return 1;
    }

    // Copies first: from here on, nothing the user's processes do to their own files changes what is checked and
    // installed.
    if (!privateFolderReady(m_settings.spoolFolder)) {
        refuse(QStringLiteral("the folder %1 is not root's alone").arg(m_settings.spoolFolder));
        return 1;
    }
    RunFolder run;
    QByteArray pattern = QFile::encodeName(m_settings.spoolFolder + QStringLiteral("/run-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        refuse(QStringLiteral("no folder for the copy in %1").arg(m_settings.spoolFolder));
        return 1;
    }
    run.set(QFile::decodeName(pattern));
    const FileDescriptor folder(::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const QString signatureName = fileName + QStringLiteral(".minisig");
    run.holds(fileName);
    run.holds(signatureName);
    if (folder.get() < 0 || !copyRegularFile(packagePath, folder.get(), fileName, m_settings.maxBytes) ||
        !copyRegularFile(packagePath + QStringLiteral(".minisig"), folder.get(), signatureName, kMaxSignatureBytes)) {
        refuse(QStringLiteral("%1 or its signature is missing or no plain file (links are not followed)")
                   .arg(packagePath));
        return 1;
    }
    const QString copy = run.path() + u'/' + fileName;

    // The signature, by a key the installed package trusts.
    QFile signatureFile(run.path() + u'/' + signatureName);
    QFile keys(m_settings.keyFile);
    if (!signatureFile.open(QIODevice::ReadOnly) || !keys.open(QIODevice::ReadOnly)) {
        refuse(QStringLiteral("the trusted keys in %1 cannot be read").arg(m_settings.keyFile));
        return 1;
    }
    const QByteArray signature = signatureFile.readAll();
    std::optional<QByteArray> comment;
    for (const QByteArray& line : keys.readAll().split('\n')) {
        const QByteArray key = line.trimmed();
        if (key.isEmpty() || key.startsWith("untrusted comment:"))
            continue;
        QFile content(copy);
        if (!content.open(QIODevice::ReadOnly))
            break;
        comment = MinisignVerifier(QString::fromLatin1(key)).verifiedComment(content, signature);
        if (comment)
            break;
    }
    if (!comment) {
        refuse(QStringLiteral("%1 is not signed by a key this system trusts").arg(fileName));
        return 1;
    }

    // Signed for this product, as this very file, and not for something else signed with the same key.
    const auto fields = commentFields(*comment);
    const std::optional<QByteArray> product = single(fields, "product");
    const std::optional<QByteArray> file = single(fields, "file");
    const std::optional<QByteArray> version = single(fields, "version");
    const QList<QByteArray> kinds = fields.value("kind");
    static const QRegularExpression versionPattern(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    if (product != m_settings.productName.toUtf8() || file != fileName.toUtf8() || !version ||
        !versionPattern.match(QString::fromLatin1(*version)).hasMatch() || kinds != QList<QByteArray>{"deb"}) {
        refuse(
            QStringLiteral("the signature of %1 is not for this package of %2").arg(fileName, m_settings.productName));
        return 1;
    }
    const QString offered = QString::fromLatin1(*version);

    // The package is what its signature says.
    const Output control = runTool(QStringLiteral("dpkg-deb"),
                                   {QStringLiteral("-f"), copy, QStringLiteral("Package"), QStringLiteral("Version")});
    const QByteArray expected = "Package: " + m_settings.packageName.toUtf8() + "\nVersion: " + *version + '\n';
    if (!control.ok || control.text != expected) {
        refuse(QStringLiteral("%1 is not version %2 of the package %3").arg(fileName, offered, m_settings.packageName));
        return 1;
    }

    // Never an older version over a newer one, nor the same again: an old signed package would bring back what
    // a later one fixed.
    const Output status = runTool(QStringLiteral("dpkg-query"),
                                  {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), m_settings.packageName});
    if (status.ok && status.text == "install ok installed") {
        const Output installed =
            runTool(QStringLiteral("dpkg-query"),
                    {QStringLiteral("-W"), QStringLiteral("-f=${Version}"), m_settings.packageName});
        if (!installed.ok || !isNewerVersion(QString::fromLatin1(installed.text.trimmed()), offered)) {
            refuse(QStringLiteral("version %1 is not newer than the installed %2")
                       .arg(offered, QString::fromLatin1(installed.text.trimmed())));
            return 1;
        }
    }

    QProcess apt;
    apt.setProcessChannelMode(QProcess::ForwardedChannels);
    apt.start(QStringLiteral("apt-get"), {QStringLiteral("-o"), QStringLiteral("DPkg::Lock::Timeout=300"),
                                          QStringLiteral("install"), QStringLiteral("-y"), copy});
    apt.closeWriteChannel();
    if (!apt.waitForFinished(-1) || apt.exitStatus() != QProcess::NormalExit || apt.exitCode() != 0) {
        refuse(QStringLiteral("the package installer did not install %1").arg(fileName));
        return 1;
    }
    return 0;
}

} // namespace orvana
