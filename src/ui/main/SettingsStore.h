#pragma once

#include "OrvanaConfig.h"
#include "dates/DateValue.h"

#include <QString>

class QWidget;

namespace orvana {

struct ModuleState;

// The five values kept between runs: the main window's position, the flashing tray icon, the
// calendar's date and stay-on-top. Read once as the main window is created, written once at exit.
class SettingsStore {
public:
    static inline const QString kOrganisation = QStringLiteral("Quillmere");
    static inline const QString kSection = QStringLiteral(ORVANA_PRODUCT_TITLE);

    // Moves the main window to the stored position and loads flashingIconValue, savedDateText and
    // stayOnTopValue, in that order. A value that cannot be read throws OrvanaError; what was read
    // before it is already applied.
    static void read(QWidget& form, ModuleState& state);

    // Writes Left, Top, FI, SaveDate and StayOnTop, then an empty SaveDate when the calendar shows
    // today (shownDate; unless SaveDate holds a text that did not read as a date), as one change of the store
    // where nothing fails. A failing write throws OrvanaError; the writes before it stay written.
    static void write(const QWidget& form, DateValue shownDate, ModuleState& state);
};

} // namespace orvana
