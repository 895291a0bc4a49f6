#pragma once

#include "OrvanaConfig.h"
#include "dates/DateValue.h"

#include <QString>

class QWidget;

namespace orvana {

struct ModuleState;
class RegistryIniFile;

// The five values kept between runs: the main window's position, the flashing tray icon, the
// calendar's date and stay-on-top. Read once as the main window is created, written once at exit.
class SettingsStore {
public:
    static inline const QString kOrganisation = QStringLiteral("Quillmere");
    static inline const QString kSection = QStringLiteral(ORVANA_PRODUCT_TITLE);
    // Beside SaveDate, for this program alone: the date it stands for and the text it belongs to, so that the
    // text is read in the format it was written in after the user's language changed. Copies that know nothing
    // of it read and write SaveDate as designed; a SaveDate it does not belong to is read as designed.
    static inline const QString kSaveDateAsWritten = QStringLiteral("SaveDateISO");

    // Moves the main window to the stored position and loads flashingIconValue, savedDateText and
    // stayOnTopValue, in that order, then savedDate where the file tells it. A value that cannot be read throws
    // OrvanaError; what was read before it is already applied. Without a section of this version (the first
    // run after an update), the newest section of an older version is read.
    static void read(QWidget& form, ModuleState& state);

    // Writes Left, Top, FI, SaveDate and StayOnTop, then an empty SaveDate when the calendar shows
    // today (shownDate; unless SaveDate holds a text that did not read as a date), as one change of the store
    // where nothing fails. A failing write throws OrvanaError; the writes before it stay written.
    static void write(const QWidget& form, DateValue shownDate, ModuleState& state);

    // The section the settings are read from: this version's, or after an update the newest older one's.
    static QString sectionToRead(const RegistryIniFile& store);
};

} // namespace orvana
