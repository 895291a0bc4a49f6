#include "ui/main/SettingsStore.h"

#include "components/Clock.h"
#include "components/FramePosition.h"
#include "components/RegistryIniFile.h"
#include "components/ShortDateText.h"
#include "ui/main/ModuleState.h"

#include <QWidget>

namespace orvana {

void SettingsStore::read(QWidget& form, ModuleState& state)
{
    const RegistryIniFile store(kOrganisation);
    // The stored position is the outer frame's, taken as it is, even off the screen.
    MoveFrameTo(&form, QPoint(store.ReadInteger(kSection, QStringLiteral("Left"), form.x()), form.y()));
    MoveFrameTo(&form, QPoint(form.x(), store.ReadInteger(kSection, QStringLiteral("Top"), form.y())));
    state.flashingIconValue = store.ReadInteger(kSection, QStringLiteral("FI"), state.flashingIconValue);
    state.savedDateText = store.ReadString(kSection, QStringLiteral("SaveDate"), QString());
    state.stayOnTopValue = store.ReadInteger(kSection, QStringLiteral("StayOnTop"), 0);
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
    const bool unreadSavedDate =
        !state.savedDateText.isEmpty() && !ShortDateText::read(state.savedDateText, today).has_value();
    if (shownDate == today && !unreadSavedDate) {
        state.savedDateText.clear();
        values.append({QStringLiteral("SaveDate"), state.savedDateText});
    }
    RegistryIniFile(kOrganisation).WriteStrings(kSection, values);
}

} // namespace orvana
