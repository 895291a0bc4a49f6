#include "ui/main/SettingsStore.h"

#include "components/Clock.h"
#include "components/FramePosition.h"
#include "components/RegistryIniFile.h"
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
    RegistryIniFile store(kOrganisation);
    store.WriteInteger(kSection, QStringLiteral("Left"), form.x());
    store.WriteInteger(kSection, QStringLiteral("Top"), form.y());
    store.WriteInteger(kSection, QStringLiteral("FI"), form.flashingIconValue);
    store.WriteString(kSection, QStringLiteral("SaveDate"), form.savedDateText);
    store.WriteInteger(kSection, QStringLiteral("StayOnTop"), form.stayOnTopValue);
    // A calendar left on today opens on that day's today next time, not on this one.
    if (form.MCal->Date() == Clock::today()) {
        form.savedDateText.clear();
        store.WriteString(kSection, QStringLiteral("SaveDate"), form.savedDateText);
    }
}

} // namespace orvana
