#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class QSettings;

namespace orvana {

// The current user's settings, addressed by section and value name below one organisation, the way a
// registry key with its subkeys holds them. On Windows a section is the registry key
// HKCU\Software\<organisation>\<section>; elsewhere it is the INI file
// <config>/<organisation>/<section>.conf that QSettings reads, <config> being $XDG_CONFIG_HOME or ~/.config.
//
// Values are always written as text, so the store never holds numbers in the registry's number types.
// Every write is on the disk and read back before it returns: values written before a failing one stay
// written. A section file is edited, so whatever else it holds stays as it was, and replaced whole, keeping
// its owner and mode; where its folder takes no new file, it is written in place. Files beside it are never
// touched. A section path that holds anything but a regular file (a pipe, a folder) is an unreadable store,
// never opened. Reads and writes that fail throw OrvanaError with the message the user sees and, for a write,
// the file and the system's reason as its detail.
class RegistryIniFile {
public:
    using Values = QList<std::pair<QString, QString>>;

    // Opens the store, creating the organisation's folder when it is missing; a failure to create it is
    // not reported (the reads then find nothing and give their defaults).
    explicit RegistryIniFile(QString organisation);
    ~RegistryIniFile();

    RegistryIniFile(const RegistryIniFile&) = delete;
    RegistryIniFile& operator=(const RegistryIniFile&) = delete;

    // The whole text as a 32-bit integer (see ReadIntegerText); the default when the section or the
    // value is missing, or the text is not a number. A value that is not text fails with
    // "Invalid data type for '<name>'".
    qint32 ReadInteger(const QString& section, const QString& name, qint32 defaultValue) const;
    // The stored text, or the default when the section or the value is missing; a value that is not
    // text fails as above.
    QString ReadString(const QString& section, const QString& name, const QString& defaultValue) const;

    // Stores the decimal text of the value.
    void WriteInteger(const QString& section, const QString& name, qint32 value);
    // Creates the section when missing ("Failed to create key <section>"), then stores the text
    // ("Failed to set data for '<name>'").
    void WriteString(const QString& section, const QString& name, const QString& text);
    // Stores the texts in their order with the outcome of one WriteString each: the first value that
    // cannot be stored fails with its name, the ones before it stay stored and the ones after it are not
    // written. Where nothing fails, the section changes once.
    void WriteStrings(const QString& section, const Values& values);

    // Where a section lives: a file name, or the registry key on Windows.
    QString location(const QString& section) const;
    // Whether the section is there, and the names of all sections of the organisation.
    bool hasSection(const QString& section) const;
    QStringList sections() const;

private:
    // The stored text, or nullopt-like isNull() when the section or the value is missing.
    QString readText(const QString& section, const QString& name) const;
    // Nothing for a store that cannot be read.
    std::unique_ptr<QSettings> open(const QString& section) const;

    QString m_organisation;
};

} // namespace orvana
