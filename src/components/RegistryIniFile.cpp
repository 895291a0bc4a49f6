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
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

OrvanaError SetDataFailure(const QString& name)
{
    return OrvanaError(QStringLiteral("Failed to set data for '%1'").arg(name));
}

#ifndef Q_OS_WIN

// A section path that holds anything but a regular file (or a link to one) is never opened: a named pipe
// would keep the program waiting for a writer that never comes.
bool IsRegularOrMissing(const QString& path)
{
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
}

// The whole file, read without ever waiting on it; nothing for anything but a readable regular file.
std::optional<QByteArray> ReadRegularFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}

// Whether QSettings itself reads each value (the last of a key) from the file's bytes, as the next start
// will: the judge of what the editor wrote is not the editor's own scanner. The bytes are read from a copy
// of their own, under a new name, because QSettings serves a file it has read before from memory as long
// as its size and time look unchanged.
bool ReadByQSettingsAs(const QByteArray& content, const RegistryIniFile::Values& values)
{
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/orvana-settings-check-XXXXXX.conf"));
    if (!copy.open() || copy.write(content) != content.size() || !copy.flush()) {
        qCWarning(lcSettings).noquote() << "The settings just written cannot be checked: no copy in" << QDir::tempPath()
                                        << "-" << copy.errorString();
        return false;
    }
    const QSettings settings(copy.fileName(), QSettings::IniFormat);
    QHash<QString, QString> last;
    for (const auto& [name, text] : values)
        last.insert(name, text);
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        const QVariant read = settings.value(it.key());
        if (read.typeId() != QMetaType::QString || read.toString() != it.value())
            return false;
    }
    return true;
}

// A section file, changed by editing its bytes: QSettings would rewrite the whole file for every value,
// and could not write every foreign line back unchanged. Nothing is locked: a new file renamed over the
// old one, so readers and other copies of the program see the one or the other whole, and the copy that
// exits last decides, as with the registry.
class SectionFile {
public:
    explicit SectionFile(const QString& path)
        // A link stays a link: its target is changed.
        : m_path(QFileInfo(path).canonicalFilePath())
    {
        if (m_path.isEmpty())
            return;
        m_original = ReadRegularFile(m_path);
        const QFileInfo before(m_path);
        m_originalSize = before.size();
        m_originalTime = before.lastModified();
    }

    bool isOpen() const { return m_original.has_value(); }

    // The original file with the values set, on the disk and read back: true when QSettings reads every
    // value there as meant. A failure leaves the file as it was before.
    bool store(const RegistryIniFile::Values& values)
    {
        const std::optional<QByteArray> content = IniFileEditor::withValues(*m_original, values);
        if (!content) {
            qCWarning(lcSettings).noquote() << "The settings file" << m_path << "cannot be edited as it stands";
            return false;
        }
        QSaveFile file(m_path);
        // Unbuffered, so that a write the disk does not take fails here rather than unseen at the commit.
        // Synced to the disk before it replaces the old file; on a failure the new file is dropped.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(*content) != content->size() ||
            !file.commit()) {
            qCWarning(lcSettings).noquote()
                << "The settings file" << m_path << "cannot be written:" << file.errorString();
            return false;
        }
        keepTimeApart(content->size());
        const std::optional<QByteArray> stored = ReadRegularFile(m_path);
        if (!stored) {
            qCWarning(lcSettings).noquote() << "The settings file" << m_path << "cannot be read back after writing";
            return false;
        }
        if (!ReadByQSettingsAs(*stored, values)) {
            qCWarning(lcSettings).noquote() << "The settings file" << m_path << "does not read back as written";
            return false;
        }
        return true;
    }

private:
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
            throw OrvanaError(QStringLiteral("Failed to create key %1").arg(section));
    }
    SectionFile file(path);
    if (!file.isOpen())
        throw SetDataFailure(values.front().first);
    // All values as one change of the file where nothing fails.
    if (file.store(values))
        return;
    // Something failed: value by value again, to find the first that cannot be stored and keep the
    // ones before it.
    for (qsizetype count = 1; count <= values.size(); ++count) {
        if (!file.store(values.first(count)))
            throw SetDataFailure(values[count - 1].first);
    }
#endif
}

} // namespace orvana
