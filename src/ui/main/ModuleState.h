#pragma once

#include "gestation/GestationResults.h"

#include <QString>

namespace orvana {

// What the main window's handlers share: the last computation, which the printed report reads, and the three
// values the settings store loads at start and writes at exit. Empty or 0 at start.
struct ModuleState {
    GestationResults results;
    QString savedDateText;
    qint32 stayOnTopValue = 0;
    qint32 flashingIconValue = 0;
};

} // namespace orvana
