#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace orvana {

// Top-level text values of an INI settings file, found where QSettings finds them and set by editing the
// file's bytes in place. Everything else in the file stays byte for byte as it was, whatever it holds:
// lines that QSettings could not write back unchanged, and values of other programs, are never rewritten.
//
// QSettings' reading rules: a value belongs to the top level when it stands before the first section or
// in a section named [General] (in any case); keys are unescaped ("%4C" is "L") and trimmed; the last
// definition wins; a quoted part of a line may run over line ends and a backslash joins two lines; one UTF-8
// byte order mark at the start of a key, at the start of the file or anywhere after it, is passed over.
class IniFileEditor {
public:
    using Values = QList<std::pair<QString, QString>>;

    // Whether QSettings reads each value from the file as withValues writes it (the last value of a key).
    static bool holds(QByteArrayView content, const Values& values);

    // The file with each value set, in order (a later value of the same key wins): a defined key gets its
    // new text where QSettings reads it, new keys go to the file's [General] section. Nullopt when the
    // values cannot be placed so that QSettings reads them (never for files QSettings writes).
    static std::optional<QByteArray> withValues(QByteArrayView content, const Values& values);

    // A text as QSettings writes it after "key=".
    static QByteArray escapedText(const QString& text);
};

} // namespace orvana
