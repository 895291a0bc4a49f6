#pragma once

#include <QString>

namespace orvana {

// The application's title: the caption of the standard error box and the task-bar text. Until the
// program names itself it is the executable's name, first letter upper case, the rest lower case.
class ApplicationTitle {
public:
    static QString get();
    static void set(const QString& title);
};

} // namespace orvana
