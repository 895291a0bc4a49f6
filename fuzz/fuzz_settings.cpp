// The settings as the program reads them at start and writes them at exit, over any file: the five values
// through the store (QSettings' reading of escapes and @Variant values included), the saved date through the
// short date formats of every locale, then the same values written back. What is read back must be what was
// written, and every other value of the file must read as before.
#include "components/ErrorBox.h"
#include "components/RegistryIniFile.h"
#include "components/ShortDateText.h"
#include "dates/DateValue.h"
#include "dates/IntegerText.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

using namespace orvana;

namespace {

const QString kOrganisation = QStringLiteral("Quillmere");
const std::array<QString, 5> kNames{QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("FI"),
                                    QStringLiteral("SaveDate"), QStringLiteral("StayOnTop")};
const std::array<DateValue, 3> kTodays{DateFromCivil(1, 3, 1), DateFromCivil(2026, 6, 15), DateFromCivil(9999, 12, 31)};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// One locale for each short date format that real locales give.
QList<QLocale> localesWithOwnFormats()
{
    QList<QLocale> locales;
    QSet<QString> seen;
    for (const QLocale& locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        if (!seen.contains(locale.dateFormat(QLocale::ShortFormat))) {
            seen.insert(locale.dateFormat(QLocale::ShortFormat));
            locales.append(locale);
        }
    }
    return locales;
}

// Every value of the file but ours, as bytes: two values compare equal only when they are the same data. A key
// listed without a value that QSettings can read is kept as a null array.
QHash<QString, QByteArray> foreignValues(const QString& path)
{
    const QSettings settings(path, QSettings::IniFormat);
    QHash<QString, QByteArray> values;
    for (const QString& key : settings.allKeys()) {
        // QSettings reads "/FI" or "FI/" as FI itself: such keys are ours too.
        const QString same = key.split(u'/', Qt::SkipEmptyParts).join(u'/');
        if (std::find(kNames.begin(), kNames.end(), same) != kNames.end())
            continue;
        const QVariant value = settings.value(key);
        QByteArray bytes;
        if (value.isValid()) {
            QDataStream stream(&bytes, QIODevice::WriteOnly);
            stream << value;
        }
        values.insert(key, bytes);
    }
    return values;
}

// Every foreign value read before reads the same after, and no other key comes. A key QSettings listed but
// could not read had nothing to lose.
bool keptForeignValues(const QHash<QString, QByteArray>& before, const QHash<QString, QByteArray>& after)
{
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key()) || (!before[it.key()].isNull() && before[it.key()] != it.value()))
            return false;
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!it.value().isNull() && !after.contains(it.key()))
            return false;
    }
    return true;
}

// A copy under a name of its own, for QSettings serves a path it has read from memory while the file's size
// and time look the same.
QString freshCopy(const QString& path, const QString& name)
{
    const QString copy = QFileInfo(path).absolutePath() + u'/' + name;
    QFile::remove(copy);
    check(QFile::copy(path, copy));
    return copy;
}

std::unique_ptr<QTemporaryDir> g_config;
QList<QLocale> g_locales;
quint64 g_run = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_config = std::make_unique<QTemporaryDir>();
    check(g_config->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_config->path()));
    g_locales = localesWithOwnFormats();
    return 0;
}

// The first byte picks the locale and today; the rest is the settings file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const QLocale& locale = g_locales[(data[0] | data[1] << 8) % g_locales.size()];
    const DateValue today = kTodays[data[1] % kTodays.size()];
    const QByteArray content(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    // A section of its own for every run, so that no run is served another one's file.
    const QString section = QStringLiteral("Orvana v2.73 %1").arg(++g_run);
    RegistryIniFile store(kOrganisation);
    const QString path = store.location(section);
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    }
    const QHash<QString, QByteArray> foreignBefore = foreignValues(freshCopy(path, section + QStringLiteral(".a")));

    RegistryIniFile::Values written;
    for (const QString& name : kNames) {
        std::optional<QString> text;
        try {
            text = store.ReadString(section, name, QString());
        } catch (const OrvanaError&) {
        }
        std::optional<qint32> number;
        try {
            number = store.ReadInteger(section, name, -7);
        } catch (const OrvanaError&) {
        }
        // Both reads see the same value: both fail on data of another type, and the number is the text's.
        check(text.has_value() == number.has_value());
        if (!text) {
            written.append({name, QStringLiteral("0")});
            continue;
        }
        // A value that is there is never null, however empty.
        check(*number == (text->isNull() ? -7 : ReadIntegerText(text->toStdString(), -7)));
        if (text->isNull()) {
            written.append({name, QString::number(*number)});
            continue;
        }
        if (name == QLatin1String("SaveDate")) {
            // A date read is written in the same format and reads back as the same day.
            if (const std::optional<DateValue> date = ShortDateText::read(*text, today, locale)) {
                check(*date >= kMinDateValue && *date <= kMaxDateValue);
                const QString again = ShortDateText::write(*date, locale);
                check(ShortDateText::read(again, today, locale) == date);
                written.append({name, again});
                continue;
            }
        }
        written.append({name, *text});
    }

    bool stored = true;
    try {
        store.WriteStrings(section, written);
    } catch (const OrvanaError&) {
        // A file the editor cannot change as it stands may keep the values before the one that failed.
        stored = false;
    }
    if (stored) {
        const RegistryIniFile reread(kOrganisation);
        for (const auto& [name, text] : written)
            check(reread.ReadString(section, name, QStringLiteral("missing")) == text);
    }
    // Whatever happened to ours, nobody else's value is lost or changed.
    check(keptForeignValues(foreignBefore, foreignValues(freshCopy(path, section + QStringLiteral(".b")))));
    for (const QString& suffix : {QString(), QStringLiteral(".a"), QStringLiteral(".b")})
        QFile::remove(QFileInfo(path).absolutePath() + u'/' + section + suffix);
    QFile::remove(path);
    return 0;
}
