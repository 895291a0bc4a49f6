#include "ui/main/SettingsStore.h"

#include "components/Clock.h"
#include "components/DateConversion.h"
#include "components/ErrorBox.h"
#include "components/FramePosition.h"
#include "components/RegistryIniFile.h"
#include "components/ShortDateText.h"
#include "ui/main/ModuleState.h"

#include <QDate>
#include <QVersionNumber>
#include <QWidget>

#include <optional>

namespace orvana {

namespace {

// "<ISO date>|<SaveDate text>": the date, where it belongs to this text.
std::optional<DateValue> DateWrittenAs(const QString& asWritten, const QString& text)
{
    const qsizetype bar = asWritten.indexOf(u'|');
    if (bar < 0 || QStringView(asWritten).sliced(bar + 1) != text)
        return std::nullopt;
    const QDate date = QDate::fromString(asWritten.left(bar), Qt::ISODate);
    if (!date.isValid() || ToDateValue(date) < kMinDateValue || ToDateValue(date) > kMaxDateValue)
        return std::nullopt;
    return ToDateValue(date);
}

} // namespace

QString SettingsStore::sectionToRead(const RegistryIniFile& store)
{
    if (store.hasSection(kSection))
        return kSection;
    const QString product = QStringLiteral("Orvana v");
    const QVersionNumber current = QVersionNumber::fromString(QStringLiteral(ORVANA_VERSION_TEXT));
    QString newest;
    QVersionNumber newestVersion;
    for (const QString& name : store.sections()) {
        if (!name.startsWith(product))
            continue;
        const QString versionText = name.sliced(product.size());
        qsizetype end = 0;
        const QVersionNumber version = QVersionNumber::fromString(versionText, &end);
        if (version.isNull() || end != versionText.size() || version >= current)
            continue;
        if (newest.isEmpty() || version > newestVersion) {
            newest = name;
            newestVersion = version;
        }
    }
    return newest.isEmpty() ? kSection : newest;
}

void SettingsStore::read(QWidget& form, ModuleState& state)
{
    const RegistryIniFile store(kOrganisation);
    // An older version's section is only read: it stays as it is, and the exit writes this version's.
    const QString section = sectionToRead(store);
    // The stored position is the outer frame's, taken as it is, even off the screen.
    MoveFrameTo(&form, QPoint(store.ReadInteger(section, QStringLiteral("Left"), form.x()), form.y()));
    MoveFrameTo(&form, QPoint(form.x(), store.ReadInteger(section, QStringLiteral("Top"), form.y())));
    state.flashingIconValue = store.ReadInteger(section, QStringLiteral("FI"), state.flashingIconValue);
    state.savedDateText = store.ReadString(section, QStringLiteral("SaveDate"), QString());
    state.stayOnTopValue = store.ReadInteger(section, QStringLiteral("StayOnTop"), 0);
    // Not one of the designed values: one that cannot be read is as good as none.
    QString written;
    if (!FailureOf([&] { written = store.ReadString(section, kSaveDateAsWritten, QString()); }))
        state.savedDate = DateWrittenAs(written, state.savedDateText);
}

void SettingsStore::write(const QWidget& form, DateValue shownDate, ModuleState& state)
{
    // Where the frame stands on the screen, as the window manager put it, not where Qt last heard it was.
    const QPoint position = FramePosition(&form);
    RegistryIniFile::Values values{
        {QStringLiteral("Left"), QString::number(position.x())},
        {QStringLiteral("Top"), QString::number(position.y())},
        {QStringLiteral("FI"), QString::number(state.flashingIconValue)},
        {QStringLiteral("SaveDate"), state.savedDateText},
        {QStringLiteral("StayOnTop"), QString::number(state.stayOnTopValue)},
    };
    // A calendar left on today opens on that day's today next time, not on this one. A saved date that
    // did not read at start put the calendar on today without the user's choice: it is kept, so that it
    // is not lost before the user picks a date.
    const DateValue today = Clock::today();
    const bool unreadSavedDate = !state.savedDateText.isEmpty() && !state.savedDate;
    if (shownDate == today && !unreadSavedDate) {
        state.savedDateText.clear();
        state.savedDate.reset();
        values.append({QStringLiteral("SaveDate"), state.savedDateText});
    }
    // Last, so that the designed values come first whatever fails; none for an empty SaveDate, and one left from
    // before never misleads, as it names the text it belongs to.
    if (state.savedDate && !state.savedDateText.isEmpty())
        values.append(
            {kSaveDateAsWritten, ToQDate(*state.savedDate).toString(Qt::ISODate) + u'|' + state.savedDateText});
    RegistryIniFile(kOrganisation).WriteStrings(kSection, values);
}

} // namespace orvana
