#pragma once

// Shared by the GoogleTest programs of the Qt-free layers: plain C++, nothing of Qt.

#include "dates/DateValue.h"

#include <ostream>
#include <string>

namespace orvana {

// Failures show the date, not the bytes of the struct.
inline void PrintTo(const CivilDate& d, std::ostream* os)
{
    *os << d.year << '-' << d.month << '-' << d.day;
}

// A table row's readable name as a test name, which GoogleTest limits to letters, digits and underscores:
// letters and digits kept, a leading minus spelt out, everything else an underscore.
inline std::string testName(const std::string& text)
{
    std::string name;
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            name += c;
        else if (c == '-' && name.empty())
            name += "minus";
        else
            name += '_';
    }
    return name;
}

} // namespace orvana
