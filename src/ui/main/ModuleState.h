#pragma once

#include "gestation/GestationResults.h"

#include <QString>

#include <optional>

namespace orvana {

// What the main window's handlers share: the last computation, which the printed report reads, and the three
// values the settings store loads at start and writes at exit. Empty or 0 at start.
struct ModuleState {
    GestationResults results;
    QString savedDateText;
    // The date savedDateText stands for, where it is known: chosen in this run, or read back at start. Kept so
    // that the text is read back in the format it was written in, whatever the user's language is later.
    std::optional<DateValue> savedDate;
    // Runs the other way from its name: 0 means on top (the default of a first run) and 1 means not on top. It
    // is held exactly as the StayOnTop setting stores it, so that settings written by every earlier version read
    // the same; other values are kept as they are and applied to nothing.
    qint32 stayOnTopValue = 0;
    // 1 means flashing, 0 not; other values are kept as they are.
    qint32 flashingIconValue = 0;
};

} // namespace orvana
