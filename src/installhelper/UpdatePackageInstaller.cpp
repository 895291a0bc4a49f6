#include "installhelper/UpdatePackageInstaller.h"

#include "components/update/MinisignVerifier.h"
#include "components/update/VersionCompare.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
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

// Opens the folder that holds path's last part, following no link on the way (a link named as a folder would let
// the caller learn of files only root may see); the last part's name goes to name.
FileDescriptor openParentWithoutLinks(const QString& path, QByteArray& name)
{
    const QByteArray encoded = QFile::encodeName(path);
    QList<QByteArray> parts = encoded.split('/');
    name = parts.takeLast();
    FileDescriptor folder(::open(encoded.startsWith('/') ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (const QByteArray& part : std::as_const(parts)) {
        if (folder.get() < 0)
            break;
        if (part.isEmpty() || part == ".")
            continue;
        FileDescriptor next(::openat(folder.get(), part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        folder = std::move(next);
    }
    return folder;
}

// Copies a regular file that is not a link, of exactly size bytes when size is given (else of at most maxBytes),
// from source/name into target/name, made afresh for it. The file is looked at before it is opened, so that
// naming a device or a pipe opens nothing, and one of another length is not read at all; the open file must be
// the one looked at.
bool copyRegularFile(int source, const QByteArray& name, int target, const QByteArray& copyName,
                     std::optional<qint64> size, qint64 maxBytes)
{
    struct stat seen {};
    if (::fstatat(source, name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode) ||
        (size ? seen.st_size != *size : seen.st_size > maxBytes))
        return false;
    const qint64 limit = size.value_or(maxBytes);
    const FileDescriptor in(
        ::openat(source, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (in.get() < 0 || ::fstat(in.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != seen.st_dev ||
        opened.st_ino != seen.st_ino)
        return false;
    const FileDescriptor out(
        ::openat(target, copyName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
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
        if (total > limit)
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
    return (!size || total == *size) && ::fsync(out.get()) == 0;
}

// Removes the run folders that earlier runs left when they were killed: the spool is locked, so no run is using
// them. Only our own names, only folders, and nothing through a link.
void removeStaleRuns(int spool)
{
    const int listed = ::dup(spool);
    DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!entries) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    ::rewinddir(entries);
    QList<QByteArray> stale;
    while (const dirent* entry = ::readdir(entries)) {
        if (std::strncmp(entry->d_name, "run-", 4) == 0)
            stale.append(entry->d_name);
    }
    ::closedir(entries);
    for (const QByteArray& name : std::as_const(stale)) {
        struct stat info {};
        if (::fstatat(spool, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode))
            continue;
        const FileDescriptor run(::openat(spool, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        const int inner = run.get() < 0 ? -1 : ::dup(run.get());
        if (DIR* files = inner < 0 ? nullptr : ::fdopendir(inner)) {
            QList<QByteArray> names;
            while (const dirent* entry = ::readdir(files)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    names.append(entry->d_name);
            }
            ::closedir(files);
            for (const QByteArray& file : std::as_const(names))
                ::unlinkat(run.get(), file.constData(), 0);
        } else if (inner >= 0) {
            ::close(inner);
        }
        ::unlinkat(spool, name.constData(), AT_REMOVEDIR);
    }
}

// A name as it may be printed: control characters (a newline, an escape sequence for the terminal) and the
// backslash are written out, so a name cannot forge or hide a line of the helper's output.
QString shown(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\')
            result += QStringLiteral("\\\\");
        else if (u == u'\n')
            result += QStringLiteral("\\n");
        else if (u == u'\t')
            result += QStringLiteral("\\t");
        else if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029)
            result += QStringLiteral("\\x%1").arg(uint(u), u > 0xff ? 4 : 2, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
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
    // -1 when the tool did not end by itself.
    int exitCode = -1;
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
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.ok = result.exitCode == 0;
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
        refuse(QStringLiteral("%1 is not a Debian package").arg(shown(packagePath)));
        return 1;
    }

    // Copies first: from here on, nothing the user's processes do to their own files changes what is checked and
    // installed.
    if (!privateFolderReady(m_settings.spoolFolder)) {
        refuse(QStringLiteral("the folder %1 is not root's alone").arg(m_settings.spoolFolder));
        return 1;
    }
    // One run at a time: while this one holds the spool, any run folder in it is a killed run's, and goes.
    const FileDescriptor spool(
        ::open(QFile::encodeName(m_settings.spoolFolder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (spool.get() < 0 || ::flock(spool.get(), LOCK_EX | LOCK_NB) != 0) {
        refuse(QStringLiteral("another update is being installed"));
        return 1;
    }
    removeStaleRuns(spool.get());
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
    QByteArray sourceName;
    const FileDescriptor source = openParentWithoutLinks(packagePath, sourceName);
    const auto missing = [&] {
        refuse(QStringLiteral("%1 or its signature is missing or no plain file (links are not followed)")
                   .arg(shown(packagePath)));
        return 1;
    };

    // The signature first, and what its comment says checked with the trusted keys before a byte of the package
    // is read: its length bounds the copy.
    if (folder.get() < 0 || source.get() < 0 ||
        !copyRegularFile(source.get(), sourceName + ".minisig", folder.get(), QFile::encodeName(signatureName),
                         std::nullopt, kMaxSignatureBytes))
        return missing();
    QFile signatureFile(run.path() + u'/' + signatureName);
    QFile keys(m_settings.keyFile);
    if (!signatureFile.open(QIODevice::ReadOnly) || !keys.open(QIODevice::ReadOnly)) {
        refuse(QStringLiteral("the trusted keys in %1 cannot be read").arg(m_settings.keyFile));
        return 1;
    }
    const QByteArray signature = signatureFile.readAll();
    QStringList trusted;
    for (const QByteArray& line : keys.readAll().split('\n')) {
        const QByteArray key = line.trimmed();
        if (!key.isEmpty() && !key.startsWith("untrusted comment:"))
            trusted.append(QString::fromLatin1(key));
    }
    const MinisignVerifier verifier(trusted);
    const std::optional<QByteArray> comment = verifier.vouchedComment(signature);
    if (!comment) {
        refuse(QStringLiteral("%1 is not signed by a key this system trusts").arg(shown(fileName)));
        return 1;
    }

    // Signed for this product, as this very file, and not for something else signed with the same key.
    const auto fields = commentFields(*comment);
    const std::optional<QByteArray> product = single(fields, "product");
    const std::optional<QByteArray> file = single(fields, "file");
    const std::optional<QByteArray> version = single(fields, "version");
    const std::optional<QByteArray> sizeText = single(fields, "size");
    const std::optional<qint64> size =
        sizeText && !sizeText->isEmpty() && sizeText->size() <= 18 &&
                std::all_of(sizeText->begin(), sizeText->end(), [](char c) { return c >= '0' && c <= '9'; })
            ? std::optional<qint64>(sizeText->toLongLong())
            : std::nullopt;
    const QList<QByteArray> kinds = fields.value("kind");
    static const QRegularExpression versionPattern(QStringLiteral("^[0-9]+(\\.[0-9]+)*$"));
    if (product != m_settings.productName.toUtf8() || file != fileName.toUtf8() || !version ||
        !versionPattern.match(QString::fromLatin1(*version)).hasMatch() || kinds != QList<QByteArray>{"deb"} || !size ||
        *size > m_settings.maxBytes) {
        refuse(QStringLiteral("the signature of %1 is not for this package of %2")
                   .arg(shown(fileName), m_settings.productName));
        return 1;
    }
    const QString offered = QString::fromLatin1(*version);

    // The package, of exactly the signed length, and then the signature over all of it.
    if (!copyRegularFile(source.get(), sourceName, folder.get(), QFile::encodeName(fileName), size, *size)) {
        refuse(QStringLiteral("%1 is missing, no plain file (links are not followed) or not of the %2 bytes signed")
                   .arg(shown(packagePath))
                   .arg(*size));
        return 1;
    }
    const QString copy = run.path() + u'/' + fileName;
    QFile content(copy);
    if (!content.open(QIODevice::ReadOnly) || verifier.verifiedComment(content, signature) != comment) {
        refuse(QStringLiteral("%1 is not signed by a key this system trusts").arg(shown(fileName)));
        return 1;
    }

    // The package is what its signature says.
    const Output control = runTool(QStringLiteral("dpkg-deb"),
                                   {QStringLiteral("-f"), copy, QStringLiteral("Package"), QStringLiteral("Version")});
    const QByteArray expected = "Package: " + m_settings.packageName.toUtf8() + "\nVersion: " + *version + '\n';
    if (!control.ok || control.text != expected) {
        refuse(QStringLiteral("%1 is not version %2 of the package %3")
                   .arg(shown(fileName), offered, m_settings.packageName));
        return 1;
    }

    // Never an older version over a newer one, nor the same again: an old signed package would bring back what
    // a later one fixed. So the installed state must be known: installed (or waiting for triggers) with a
    // version to compare, or not installed at all; a package half installed or half removed is repaired first.
    const Output status = runTool(QStringLiteral("dpkg-query"),
                                  {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), m_settings.packageName});
    const QList<QByteArray> state = status.text.simplified().split(' ');
    const bool absent = status.exitCode == 1 && status.text.trimmed().isEmpty();
    const bool notInstalled = status.ok && state.size() == 3 && state[1] == "ok" &&
                              (state[2] == "not-installed" || state[2] == "config-files");
    const bool installed =
        status.ok && state.size() == 3 && state[1] == "ok" &&
        (state[2] == "installed" || state[2] == "triggers-awaited" || state[2] == "triggers-pending");
    if (!absent && !notInstalled && !installed) {
        refuse(QStringLiteral("the installed state of the package %1 is not known (%2): repair it first")
                   .arg(m_settings.packageName, shown(QString::fromLatin1(status.text.simplified()))));
        return 1;
    }
    if (installed) {
        const Output installedVersion =
            runTool(QStringLiteral("dpkg-query"),
                    {QStringLiteral("-W"), QStringLiteral("-f=${Version}"), m_settings.packageName});
        const QString current = QString::fromLatin1(installedVersion.text.trimmed());
        if (!installedVersion.ok || current.isEmpty() || !isNewerVersion(current, offered)) {
            refuse(QStringLiteral("version %1 is not newer than the installed %2").arg(offered, shown(current)));
            return 1;
        }
    }

    QProcess apt;
    apt.setProcessChannelMode(QProcess::ForwardedChannels);
    apt.start(QStringLiteral("apt-get"), {QStringLiteral("-o"), QStringLiteral("DPkg::Lock::Timeout=300"),
                                          QStringLiteral("install"), QStringLiteral("-y"), copy});
    apt.closeWriteChannel();
    if (!apt.waitForFinished(-1) || apt.exitStatus() != QProcess::NormalExit || apt.exitCode() != 0) {
        refuse(QStringLiteral("the package installer did not install %1").arg(shown(fileName)));
        return 1;
    }
    return 0;
}

} // namespace orvana
