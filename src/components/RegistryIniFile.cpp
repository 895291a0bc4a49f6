#include "components/RegistryIniFile.h"

#include "components/ErrorBox.h"
#include "components/IniFileEditor.h"
#include "dates/IntegerText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>

#ifndef Q_OS_WIN
#include <QHash>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <optional>
#endif

namespace orvana {

namespace {

Q_LOGGING_CATEGORY(lcSettings, "orvana.settings")

// Data that are not text but hold nothing read as an empty text, as an empty registry value of another
// type does.
bool IsEmptyData(const QVariant& value)
{
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return value.toByteArray().isEmpty();
    case QMetaType::QStringList:
        return value.toStringList().isEmpty();
    case QMetaType::QVariantList:
        return value.toList().isEmpty();
    default:
        return false;
    }
}

OrvanaError SetDataFailure(const QString& name, const QString& detail = QString())
{
    return OrvanaError(QStringLiteral("Failed to set data for '%1'").arg(name), detail);
}

#ifndef Q_OS_WIN

// What the system said about a failed call, in the words it gives the user.
QString SystemReason(int error)
{
    return qt_error_string(error);
}

QString NotRegularReason()
{
    return QStringLiteral("Not a regular file");
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

// A section path that holds anything but a regular file (or a link to one) is never opened: a named pipe
// would keep the program waiting for a writer that never comes.
bool IsRegularOrMissing(const QString& path)
{
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
}

// The whole file, read without ever waiting on it; nothing (and why in reason) for anything but a readable
// regular file.
std::optional<QByteArray> ReadRegularFile(const QString& path, QString* reason = nullptr)
{
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return fail(SystemReason(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return fail(SystemReason(errno));
    if (!S_ISREG(info.st_mode))
        return fail(NotRegularReason());
    QByteArray content;
    char buffer[16384];
    for (;;) {
        const ssize_t size = ::read(fd.get(), buffer, sizeof buffer);
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0)
            return fail(SystemReason(errno));
        if (size == 0)
            return content;
        content.append(buffer, size);
    }
}

// All of data at offset, across short writes; false with errno set otherwise.
bool WriteAll(int fd, QByteArrayView data, off_t offset)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t size = ::pwrite(fd, data.data() + done, size_t(data.size() - done), offset + done);
        if (size < 0 && errno == EINTR)
            continue;
        if (size <= 0) {
            if (size == 0)
                errno = ENOSPC;
            return false;
        }
        done += size;
    }
    return true;
}

// Why QSettings would not read each value (the last of a key) from these bytes as meant, as the next start
// will read them; nothing when it would. The judge of what the editor made is not the editor's own scanner.
// The bytes are judged before they reach the settings file, so a check that cannot be made changes nothing.
std::optional<QString> ReadBackFailure(const QByteArray& content, const RegistryIniFile::Values& values)
{
#ifdef Q_OS_LINUX
    // A file in memory only: neither a full disk nor a $TMPDIR that cannot take a file stops the check.
    const Descriptor fd(::memfd_create("orvana-settings-check", MFD_CLOEXEC));
    if (!fd || !WriteAll(fd.get(), content, 0))
        return SystemReason(errno);
    // QSettings serves a file it has read before from memory as long as its name, size and time look unchanged:
    // each check has a time of its own.
    static std::atomic<qint64> s_checks{0};
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(++s_checks), 0}};
    if (::futimens(fd.get(), times) != 0)
        return SystemReason(errno);
    const QString name = QStringLiteral("/proc/self/fd/%1").arg(fd.get());
    if (!QFileInfo::exists(name))
        return QStringLiteral("The settings cannot be checked: /proc is not mounted");
#else
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/orvana-settings-check-XXXXXX.conf"));
    if (!copy.open() || copy.write(content) != content.size() || !copy.flush())
        return copy.errorString();
    const QString name = copy.fileName();
#endif
    const QSettings settings(name, QSettings::IniFormat);
    QHash<QString, QString> last;
    for (const auto& [key, text] : values)
        last.insert(key, text);
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        const QVariant read = settings.value(it.key());
        if (read.typeId() != QMetaType::QString || read.toString() != it.value())
            return QStringLiteral("The new content would not read back as written");
    }
    return std::nullopt;
}

// The file's bytes, replaced by content: written whole beside it and renamed over it, so that readers, other
// copies of the program and a power cut find the old or the new file whole. A file this user may not write is
// left as it is. Where no new file can be made beside it (a folder this user may not write in, or whose owner
// the new file could not keep), the file is written in place, and put back as it was (current) where that fails.
// Nothing, or why it was not replaced.
std::optional<QString> ReplaceFile(const QString& path, const QByteArray& content, const QByteArray& current)
{
    const QByteArray native = QFile::encodeName(path);
    const Descriptor file(::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    if (!file)
        return SystemReason(errno);
    struct stat old {};
    if (::fstat(file.get(), &old) != 0)
        return SystemReason(errno);
    if (!S_ISREG(old.st_mode))
        return NotRegularReason();

    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const Descriptor directory(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    QByteArray tempName;
    const auto replace = [&]() -> std::optional<int> {
        if (!directory)
            return errno;
        int created = -1;
#ifdef O_TMPFILE
        // Without a name until it is complete: a program killed while writing leaves nothing behind.
        created = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (created < 0 && errno != EOPNOTSUPP && errno != EISDIR)
            return errno;
#endif
        if (created < 0) {
            tempName = native + ".new-XXXXXX";
            created = ::mkostemp(tempName.data(), O_CLOEXEC);
            if (created < 0) {
                tempName.clear();
                return errno;
            }
        }
        const Descriptor temp(created);
        const auto failed = [&] {
            const int error = errno;
            if (!tempName.isEmpty())
                ::unlink(tempName.constData());
            return error;
        };
        // The new file keeps the old one's mode and owner: a run as root must not take it from its user.
        if (!WriteAll(temp.get(), content, 0) || ::fchmod(temp.get(), old.st_mode & 07777) != 0 ||
            ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
             ::fchown(temp.get(), old.st_uid, old.st_gid) != 0) ||
            ::fsync(temp.get()) != 0)
            return failed();
        if (tempName.isEmpty()) {
            // Named only for the moment between the link and the rename.
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(temp.get());
            for (int attempt = 0;; ++attempt) {
                tempName =
                    native + ".new-" +
                    QByteArray::number(QRandomGenerator::global()->generate() & 0xffffff, 16).rightJustified(6, '0');
                if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, tempName.constData(), AT_SYMLINK_FOLLOW) == 0)
                    break;
                if (errno != EEXIST || attempt == 100) {
                    tempName.clear();
                    return errno;
                }
            }
        }
        if (::rename(tempName.constData(), native.constData()) != 0)
            return failed();
        // The new name on the disk too, not only the new bytes.
        if (::fsync(directory.get()) != 0)
            qCWarning(lcSettings).noquote() << "The folder of" << path << "cannot be synced:" << SystemReason(errno);
        return std::nullopt;
    };
    const std::optional<int> notReplaced = replace();
    if (!notReplaced)
        return std::nullopt;

    qCInfo(lcSettings).noquote() << "The settings file" << path << "cannot be replaced:" << SystemReason(*notReplaced)
                                 << "- written in place";
    if (WriteAll(file.get(), content, 0) && ::ftruncate(file.get(), content.size()) == 0 && ::fsync(file.get()) == 0)
        return std::nullopt;
    const int error = errno;
    // The old bytes fit where they stood.
    if (!WriteAll(file.get(), current, 0) || ::ftruncate(file.get(), current.size()) != 0 || ::fsync(file.get()) != 0)
        qCWarning(lcSettings).noquote() << "The settings file" << path
                                        << "cannot be put back as it was:" << SystemReason(errno);
    return SystemReason(error);
}

// A section file, changed by editing its bytes: QSettings would rewrite the whole file for every value,
// and could not write every foreign line back unchanged. Nothing is locked: the file is replaced whole, so
// readers and other copies of the program see the one or the other whole, and the copy that exits last
// decides, as with the registry.
class SectionFile {
public:
    explicit SectionFile(const QString& path)
        // A link stays a link: its target is changed.
        : m_path(QFileInfo(path).canonicalFilePath())
    {
        if (m_path.isEmpty()) {
            m_openFailure = SystemReason(ENOENT);
            return;
        }
        m_original = ReadRegularFile(m_path, &m_openFailure);
        if (m_original)
            m_current = *m_original;
        const QFileInfo before(m_path);
        m_originalSize = before.size();
        m_originalTime = before.lastModified();
    }

    bool isOpen() const { return m_original.has_value(); }
    // Where it stands, and why it could not be opened.
    QString path() const { return m_path; }
    QString openFailure() const { return m_openFailure; }

    // The original file with the values set, on the disk and read back. Nothing when QSettings reads every
    // value there as meant; otherwise why not, the file being as it was before.
    std::optional<QString> store(const RegistryIniFile::Values& values)
    {
        const std::optional<QString> failure = tryStore(values);
        if (failure)
            qCWarning(lcSettings).noquote() << "The settings file" << m_path << "cannot be written:" << *failure;
        return failure;
    }

private:
    std::optional<QString> tryStore(const RegistryIniFile::Values& values)
    {
        const std::optional<QByteArray> content = IniFileEditor::withValues(*m_original, values);
        if (!content)
            return QStringLiteral("The file's lines leave no place where the values would be read");
        if (std::optional<QString> failure = ReadBackFailure(*content, values))
            return failure;
        if (std::optional<QString> failure = ReplaceFile(m_path, *content, m_current))
            return failure;
        m_current = *content;
        keepTimeApart(content->size());
        QString reason;
        const std::optional<QByteArray> stored = ReadRegularFile(m_path, &reason);
        if (!stored)
            return reason;
        if (*stored != *content)
            return QStringLiteral("The file does not hold what was written");
        return std::nullopt;
    }

    // QSettings takes a file of the same size and time (to the millisecond) for the one it read before, and goes
    // on serving what it read then. Should the time not move, the file still holds the new values, and the
    // program, which writes once at exit, does not read them again in this run: so the log says it, not a box.
    void keepTimeApart(qint64 size)
    {
        if (size != m_originalSize || QFileInfo(m_path).lastModified() != m_originalTime)
            return;
        QFile file(m_path);
        if (!file.open(QIODevice::ReadWrite) ||
            !file.setFileTime(m_originalTime.addMSecs(1), QFileDevice::FileModificationTime)) {
            qCWarning(lcSettings).noquote()
                << "The settings file" << m_path << "keeps the time of its previous content:" << file.errorString();
        }
    }

    QString m_path;
    std::optional<QByteArray> m_original;
    QByteArray m_current; // what the file holds now
    QString m_openFailure;
    qint64 m_originalSize = 0;
    QDateTime m_originalTime;
};

#endif

} // namespace

RegistryIniFile::RegistryIniFile(QString organisation) : m_organisation(std::move(organisation))
{
#ifndef Q_OS_WIN
    QDir().mkpath(QFileInfo(location(QStringLiteral("section"))).absolutePath());
#endif
}

RegistryIniFile::~RegistryIniFile() = default;

std::unique_ptr<QSettings> RegistryIniFile::open(const QString& section) const
{
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, m_organisation, section);
#else
    // The one file of the section, without QSettings' organisation-wide and system-wide fallbacks.
    const QString path = location(section);
    if (!IsRegularOrMissing(path))
        return nullptr;
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
#endif
}

QString RegistryIniFile::location(const QString& section) const
{
#ifdef Q_OS_WIN
    return open(section)->fileName();
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + m_organisation + u'/' +
           section + QStringLiteral(".conf");
#endif
}

bool RegistryIniFile::hasSection(const QString& section) const
{
#ifdef Q_OS_WIN
    return sections().contains(section);
#else
    return QFileInfo::exists(location(section));
#endif
}

QStringList RegistryIniFile::sections() const
{
#ifdef Q_OS_WIN
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, m_organisation).childGroups();
#else
    const QString suffix = QStringLiteral(".conf");
    QStringList names;
    const QDir folder = QFileInfo(location(QStringLiteral("section"))).absoluteDir();
    for (const QString& file : folder.entryList({u'*' + suffix}, QDir::Files | QDir::Hidden))
        names << file.chopped(suffix.size());
    return names;
#endif
}

QString RegistryIniFile::readText(const QString& section, const QString& name) const
{
    const auto settings = open(section);
    if (!settings || !settings->contains(name))
        return QString();
    const QVariant value = settings->value(name);
    if (value.typeId() == QMetaType::QString)
        return value.toString().isNull() ? QStringLiteral("") : value.toString();
    if (IsEmptyData(value))
        return QStringLiteral("");
    throw OrvanaError(QStringLiteral("Invalid data type for '%1'").arg(name));
}

qint32 RegistryIniFile::ReadInteger(const QString& section, const QString& name, qint32 defaultValue) const
{
    const QString text = readText(section, name);
    if (text.isNull())
        return defaultValue;
    return ReadIntegerText(text.toStdString(), defaultValue);
}

QString RegistryIniFile::ReadString(const QString& section, const QString& name, const QString& defaultValue) const
{
    const QString text = readText(section, name);
    return text.isNull() ? defaultValue : text;
}

void RegistryIniFile::WriteInteger(const QString& section, const QString& name, qint32 value)
{
    WriteString(section, name, QString::number(value));
}

void RegistryIniFile::WriteString(const QString& section, const QString& name, const QString& text)
{
    WriteStrings(section, {{name, text}});
}

void RegistryIniFile::WriteStrings(const QString& section, const Values& values)
{
    if (values.isEmpty())
        return;
#ifdef Q_OS_WIN
    // The registry stores each value on its own.
    const auto settings = open(section);
    for (const auto& [name, text] : values) {
        settings->setValue(name, text);
        settings->sync();
        if (settings->status() != QSettings::NoError)
            throw SetDataFailure(name);
    }
#else
    // The section is its file: it is created on its own first, so that a folder that cannot be made is
    // told apart from a value that cannot be stored.
    const QString path = location(section);
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            throw OrvanaError(QStringLiteral("Failed to create key %1").arg(section),
                              path + QStringLiteral(": ") + file.errorString());
    }
    SectionFile file(path);
    if (!file.isOpen())
        throw SetDataFailure(values.front().first, path + QStringLiteral(": ") + file.openFailure());
    // All values as one change of the file where nothing fails.
    if (!file.store(values))
        return;
    // Something failed: value by value again, to find the first that cannot be stored and keep the
    // ones before it. Each step leaves the file whole, with or without its value.
    for (qsizetype count = 1; count <= values.size(); ++count) {
        if (const std::optional<QString> failure = file.store(values.first(count)))
            throw SetDataFailure(values[count - 1].first, file.path() + QStringLiteral(": ") + *failure);
    }
#endif
}

} // namespace orvana
