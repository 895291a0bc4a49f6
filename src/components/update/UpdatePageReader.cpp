#include "components/update/UpdatePageReader.h"

#include <array>

namespace orvana {

namespace {

constexpr QStringView kTagMarker = u"META NAME";
constexpr QStringView kValueMarker = u"CONTENT=";
// Quoted texts end at a double quote found within this many characters, or are taken as empty.
constexpr qsizetype kQuoteSearchLength = 255;

QString quotedText(QStringView line, qsizetype start)
{
    if (start >= line.size())
        return {};
    const QStringView window = line.mid(start, kQuoteSearchLength);
    const qsizetype quote = window.indexOf(u'"');
    return quote < 0 ? QString() : window.left(quote).toString();
}

void applyTag(const UpdatePageReader::Tag& tag, const WebUpdateTagInfo& names, WebUpdatePageValues& values)
{
    if (tag.name.isEmpty())
        return;
    const std::array<std::pair<const QString*, QString*>, 8> pairs{{
        {&names.ProductName, &values.ProductName},
        {&names.Version, &values.Version},
        {&names.Download, &values.Download},
        {&names.ClientFileName, &values.ClientFileName},
        {&names.RunParameters, &values.RunParameters},
        {&names.Redirection, &values.Redirection},
        {&names.Author, &values.Author},
        {&names.Email, &values.Email},
    }};
    for (const auto& [name, value] : pairs) {
        if (*name == tag.name)
            *value = tag.value;
    }
}

} // namespace

std::optional<UpdatePageReader::Tag> UpdatePageReader::readTagLine(QStringView line)
{
    const qsizetype marker = line.indexOf(kTagMarker);
    if (marker < 0)
        return std::nullopt;
    // The two characters after the marker (normally =") are skipped unseen, and so is the one after CONTENT=.
    Tag tag;
    tag.name = quotedText(line, marker + kTagMarker.size() + 2);
    const qsizetype valueMarker = line.indexOf(kValueMarker, 0, Qt::CaseInsensitive);
    if (valueMarker >= 0)
        tag.value = quotedText(line, valueMarker + kValueMarker.size() + 1);
    return tag;
}

WebUpdatePageValues UpdatePageReader::read(QStringView page, const WebUpdateTagInfo& tagNames)
{
    WebUpdatePageValues values;
    qsizetype lineStart = 0;
    const qsizetype size = page.size();
    while (lineStart <= size) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < size && page[lineEnd] != u'\r' && page[lineEnd] != u'\n')
            ++lineEnd;
        if (const auto tag = readTagLine(page.sliced(lineStart, lineEnd - lineStart)))
            applyTag(*tag, tagNames, values);
        if (lineEnd >= size)
            break;
        // CR LF is one break; a lone CR or LF is one too.
        lineStart = lineEnd + ((page[lineEnd] == u'\r' && lineEnd + 1 < size && page[lineEnd + 1] == u'\n') ? 2 : 1);
    }
    return values;
}

WebUpdatePageValues UpdatePageReader::read(QByteArrayView page, const WebUpdateTagInfo& tagNames)
{
    return read(QStringView(QString::fromUtf8(page)), tagNames);
}

} // namespace orvana
