#pragma once

#include "components/WebUpdate.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace orvana {

// Reads the tag lines of an update page. Free of any I/O, so it can be fed anything.
class UpdatePageReader {
public:
    struct Tag {
        QString name;
        QString value;
    };

    // All eight values start empty; every tag line whose name equals one of the tag names (letter case
    // included) sets that value, a later line replacing an earlier one. The page is read as UTF-8.
    static WebUpdatePageValues read(QByteArrayView page, const WebUpdateTagInfo& tagNames);
    static WebUpdatePageValues read(QStringView page, const WebUpdateTagInfo& tagNames);

    // The tag a single line carries, or nothing when the line holds no "META NAME".
    static std::optional<Tag> readTagLine(QStringView line);
};

} // namespace orvana
