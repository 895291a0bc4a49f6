#include "ui/main/SettingsStore.h"

#include "components/Clock.h"
#include "components/FramePosition.h"
#include "components/RegistryIniFile.h"
#include "components/ShortDateText.h"
#include "ui/main/TOrvanaForm.h"

namespace orvana {

void SettingsStore::Read(TOrvanaForm& form)
{
    const RegistryIniFile store(kOrganisation);
    // The stored position is the outer frame's, taken as it is, even off the screen.
    MoveFrameTo(&form, QPoint(store.ReadInteger(kSection, QStringLiteral("Left"), form.x()), form.y()));
    MoveFrameTo(&form, QPoint(form.x(), store.ReadInteger(kSection, QStringLiteral("Top"), form.y())));
    form.flashingIconValue = store.ReadInteger(kSection, QStringLiteral("FI"), form.flashingIconValue);
    form.savedDateText = store.ReadString(kSection, QStringLiteral("SaveDate"), QString());
    form.stayOnTopValue = store.ReadInteger(kSection, QStringLiteral("StayOnTop"), 0);
}

void SettingsStore::Write(TOrvanaForm& form)
{
    RegistryIniFile::Values values{
        {QStringLiteral("Left"), QString::number(form.x())},
        {QStringLiteral("Top"), QString::number(form.y())},
        {QStringLiteral("FI"), QString::number(form.flashingIconValue)},
        {QStringLiteral("SaveDate"), form.savedDateText},
        {QStringLiteral("StayOnTop"), QString::number(form.stayOnTopValue)},
    };
    // A calendar left on today opens on that day's today next time, not on this one. A saved date that
    // did not read at start put the calendar on today without the user's choice: it is kept, so that it
    // is not lost before the user picks a date.
    const DateValue today = Clock::today();
    const bool unreadSavedDate =
        !form.savedDateText.isEmpty() && !ShortDateText::read(form.savedDateText, today).has_value();
    if (form.MCal->Date() == today && !unreadSavedDate) {
        form.savedDateText.clear();
        values.append({QStringLiteral("SaveDate"), form.savedDateText});
    }
    RegistryIniFile(kOrganisation).WriteStrings(kSection, values);
}

} // namespace orvana
