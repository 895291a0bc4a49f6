#pragma once

#include <QString>

#include <memory>

class QSettings;

namespace orvana {

// The current user's settings, addressed by section and value name below one organisation, the way a
// registry key with its subkeys holds them. Each section is a QSettings store in the native format:
// on Windows the registry key HKCU\Software\<organisation>\<section>, elsewhere the file
// <config>/<organisation>/<section>.conf.
//
// Values are always written as text, so the store never holds numbers in the registry's number types.
// Every write is synced and checked before it returns: values written before a failing one stay written.
// Reads and writes that fail throw OrvanaError with the message the user sees.
class RegistryIniFile {
public:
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

    // Where a section lives: a file name, or the registry key on Windows.
    QString location(const QString& section) const;

private:
    // The stored text, or nullopt-like isNull() when the section or the value is missing.
    QString readText(const QString& section, const QString& name) const;
    std::unique_ptr<QSettings> open(const QString& section) const;

    QString m_organisation;
};

} // namespace orvana
