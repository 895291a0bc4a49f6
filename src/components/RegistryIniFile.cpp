#include "components/RegistryIniFile.h"

#include "components/ErrorBox.h"
#include "dates/IntegerText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStringList>

namespace orvana {

namespace {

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

// QSettings saves a file through QSaveFile, which (Qt 6.4) puts a file cut short by a full disk in place
// and reports success. So a written file is read back from the disk and compared with what was meant.
bool StoredAsMeant(const QSettings& written)
{
    // Taken first: both objects share QSettings' one copy of the file in memory.
    QMap<QString, QVariant> meant;
    for (const QString& key : written.allKeys())
        meant.insert(key, written.value(key));

    const QString fileName = written.fileName();
    {
        // QSettings reads a file it holds in memory again only when the file's time changes.
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // A file whose time cannot be moved could be compared with that copy instead of the disk: not verified.
        const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
        if (!file.setFileTime(modified.addMSecs(1), QFileDevice::FileModificationTime))
            return false;
    }
    const QSettings onDisk(fileName, QSettings::IniFormat);
    if (onDisk.status() != QSettings::NoError || onDisk.allKeys().size() != meant.size())
        return false;
    for (auto it = meant.cbegin(); it != meant.cend(); ++it) {
        if (onDisk.value(it.key()) != it.value())
            return false;
    }
    return true;
}

bool IsFileBased()
{
#ifdef Q_OS_WIN
    return false;
#else
    return true;
#endif
}

} // namespace

RegistryIniFile::RegistryIniFile(QString organisation) : m_organisation(std::move(organisation))
{
    if (IsFileBased())
        QDir().mkpath(QFileInfo(location(QStringLiteral("section"))).absolutePath());
}

RegistryIniFile::~RegistryIniFile() = default;

std::unique_ptr<QSettings> RegistryIniFile::open(const QString& section) const
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, m_organisation, section);
}

QString RegistryIniFile::location(const QString& section) const
{
    return open(section)->fileName();
}

QString RegistryIniFile::readText(const QString& section, const QString& name) const
{
    const auto settings = open(section);
    if (!settings->contains(name))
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
    if (IsFileBased()) {
        // The section is its file: create it on its own first, so that a folder that cannot be made
        // is told apart from a value that cannot be stored.
        QFile file(location(section));
        if (!file.exists()) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
                throw OrvanaError(QStringLiteral("Failed to create key %1").arg(section));
        }
    }
    const auto settings = open(section);
    settings->setValue(name, text);
    // Durable before the next write, so a failure later in a sequence keeps what came before it.
    settings->sync();
    if (settings->status() != QSettings::NoError || (IsFileBased() && !StoredAsMeant(*settings)))
        throw OrvanaError(QStringLiteral("Failed to set data for '%1'").arg(name));
}

} // namespace orvana
