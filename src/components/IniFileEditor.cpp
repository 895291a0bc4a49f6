#include "components/IniFileEditor.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <array>

namespace orvana {

namespace {

constexpr unsigned char kBlank = 0x1;   // skipped before a line
constexpr unsigned char kSpecial = 0x2; // ends a run of plain characters

constexpr std::array<unsigned char, 256> MakeTraits()
{
    std::array<unsigned char, 256> traits{};
    for (const char c : {'\t', '\n', '\r', ' '})
        traits[static_cast<unsigned char>(c)] |= kBlank;
    for (const char c : {'\n', '\r', '"', ';', '=', '\\'})
        traits[static_cast<unsigned char>(c)] |= kSpecial;
    return traits;
}

constexpr std::array<unsigned char, 256> kTraits = MakeTraits();

constexpr char kByteOrderMark[] = "\xef\xbb\xbf";

unsigned char Traits(char c)
{
    return kTraits[static_cast<unsigned char>(c)];
}

struct Line {
    qsizetype start = 0;
    qsizetype end = 0;     // a line end, the ';' of a comment after the value, or the end of the file
    qsizetype equals = -1; // the first '=' outside quotes
};

// The next line as QSettings cuts a file into lines: blank lines and comment lines are passed over, a
// quoted part runs over line ends, a backslash takes the next character (a line end too) into the line,
// and a ';' outside quotes ends it.
bool NextLine(QByteArrayView data, qsizetype& pos, Line& line)
{
    const char* const text = data.data();
    const qsizetype size = data.size();
    bool inQuotes = false;
    line.equals = -1;
    qsizetype start = pos;
    while (start < size && (Traits(text[start]) & kBlank))
        ++start;

    qsizetype i = start;
    bool ended = false;
    while (!ended) {
        while (i < size && !(Traits(text[i]) & kSpecial))
            ++i;
        if (i == size)
            break;
        const char ch = text[i++];
        switch (ch) {
        case '=':
            if (!inQuotes && line.equals < 0)
                line.equals = i - 1;
            break;
        case '\n':
        case '\r':
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                ended = true;
            }
            break;
        case '\\':
            if (i < size) {
                const char escaped = text[i++];
                if (i < size) {
                    const char next = text[i];
                    if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
                        ++i;
                }
            }
            break;
        case '"':
            inQuotes = !inQuotes;
            break;
        default: // ';'
            if (i == start + 1) {
                while (i < size && text[i] != '\n' && text[i] != '\r')
                    ++i;
                while (i < size && (Traits(text[i]) & kBlank))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                ended = true;
            }
            break;
        }
    }
    pos = i;
    line.start = start;
    line.end = i;
    return i > start;
}

// A key as QSettings reads it: "\" stands for "/", "%XX" and "%UXXXX" for the character of that code.
QString UnescapedKey(QByteArrayView key)
{
    // A mark left at the start is part of the key: QString::fromUtf8 would drop it. A sequence cut short at
    // the end is a character QSettings cannot read, not one still to come: it must not vanish from the key.
    QStringDecoder toUtf16(QStringDecoder::Utf8,
                           QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    const QString decoded = toUtf16(key);
    QString result;
    result.reserve(decoded.size());
    qsizetype i = 0;
    while (i < decoded.size()) {
        const QChar ch = decoded[i];
        if (ch == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (ch != u'%' || i == decoded.size() - 1) {
            result += ch;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        qsizetype digits = 2;
        if (decoded[first] == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code =
            first + digits <= decoded.size() ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16) : ushort(0);
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

QByteArray EscapedKey(const QString& key)
{
    QByteArray result;
    for (const QChar qch : key) {
        const char16_t ch = qch.unicode();
        if (ch == u'/') {
            result += '\\';
        } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
                   ch == u'_' || ch == u'-' || ch == u'.') {
            result += char(ch);
        } else if (ch <= 0xFF) {
            result += '%' + QByteArray::number(ch, 16).toUpper().rightJustified(2, '0');
        } else {
            result += "%U" + QByteArray::number(ch, 16).toUpper().rightJustified(4, '0');
        }
    }
    return result;
}

bool IsHexDigit(char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

struct Definition {
    qsizetype textStart = 0;
    qsizetype textEnd = 0;
};

struct ScannedFile {
    QHash<QString, Definition> definitions; // the last top-level definition of each wanted key
    qsizetype bodyStart = 0;                // where the first line starts: after a byte order mark only
                                            // where a section header follows it
    qsizetype generalEnd = -1;              // where the last [General] section ends; -1 without one
};

// One pass over the file, as QSettings reads it, for the top-level definitions of the wanted keys.
ScannedFile Scan(QByteArrayView data, const QStringList& wanted)
{
    QList<QByteArray> wantedUtf8;
    for (const QString& key : wanted)
        wantedUtf8 << key.toUtf8();

    ScannedFile file;
    // A mark at the start of the file is passed over only where the first line is a section header: for a
    // key, it is the mark that QSettings takes off the start of any key. Lines put before the first one keep
    // it where it was, before the key it belongs to.
    if (data.startsWith(kByteOrderMark)) {
        qsizetype afterMark = 3;
        Line first;
        if (NextLine(data, afterMark, first) && data[first.start] == '[')
            file.bodyStart = 3;
    }
    qsizetype pos = file.bodyStart;
    bool topLevel = true; // before the first section, or in a [General] one
    bool inGeneral = false;
    Line line;
    while (NextLine(data, pos, line)) {
        const QByteArrayView text = data.sliced(line.start, line.end - line.start);
        if (text.startsWith('[')) {
            if (inGeneral)
                file.generalEnd = line.start;
            const qsizetype close = text.indexOf(']');
            const QByteArrayView name = (close < 0 ? text.sliced(1) : text.sliced(1, close - 1)).trimmed();
            topLevel = inGeneral = name.compare("general", Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!topLevel || line.equals < 0)
            continue;
        QByteArrayView key = data.sliced(line.start, line.equals - line.start).trimmed();
        // One byte order mark at the start of a key, anywhere in the file, is not part of it.
        if (key.startsWith(kByteOrderMark))
            key = key.sliced(3);
        const bool plain = !key.contains('%') && !key.contains('\\');
        for (qsizetype k = 0; k < wanted.size(); ++k) {
            if (plain ? key == wantedUtf8[k] : UnescapedKey(key) == wanted[k]) {
                // QSettings drops the blanks around a value: they stay where they are, outside the text.
                qsizetype textStart = line.equals + 1;
                qsizetype textEnd = line.end;
                while (textStart < textEnd && (data[textStart] == ' ' || data[textStart] == '\t'))
                    ++textStart;
                while (textEnd > textStart && (data[textEnd - 1] == ' ' || data[textEnd - 1] == '\t'))
                    --textEnd;
                file.definitions.insert(wanted[k], Definition{textStart, textEnd});
                break;
            }
        }
    }
    if (inGeneral)
        file.generalEnd = data.size();
    return file;
}

// The keys in the order they first come, each with the escaped text of its last value.
struct FinalTexts {
    QStringList keys;
    QHash<QString, QByteArray> texts;
};

FinalTexts FinalTextsOf(const IniFileEditor::Values& values)
{
    FinalTexts result;
    for (const auto& [key, text] : values) {
        if (!result.texts.contains(key))
            result.keys << key;
        result.texts.insert(key, IniFileEditor::escapedText(text));
    }
    return result;
}

bool HoldsTexts(QByteArrayView data, const FinalTexts& wanted)
{
    const ScannedFile file = Scan(data, wanted.keys);
    for (const QString& key : wanted.keys) {
        const auto found = file.definitions.constFind(key);
        if (found == file.definitions.cend() ||
            data.sliced(found->textStart, found->textEnd - found->textStart) != wanted.texts.value(key))
            return false;
    }
    return true;
}

} // namespace

bool IniFileEditor::holds(QByteArrayView content, const Values& values)
{
    return HoldsTexts(content, FinalTextsOf(values));
}

std::optional<QByteArray> IniFileEditor::withValues(QByteArrayView content, const Values& values)
{
    const FinalTexts wanted = FinalTextsOf(values);
    const ScannedFile file = Scan(content, wanted.keys);

    struct Edit {
        qsizetype from;
        qsizetype to;
        QByteArray text;
    };
    // New lines end as the file's first line does.
    const qsizetype firstEnd = content.indexOf('\n');
    const QByteArray lineEnd = firstEnd > 0 && content[firstEnd - 1] == '\r' ? "\r\n" : "\n";
    QList<Edit> edits;
    QByteArray newLines;
    for (const QString& key : wanted.keys) {
        const auto found = file.definitions.constFind(key);
        if (found != file.definitions.cend())
            edits.append({found->textStart, found->textEnd, wanted.texts.value(key)});
        else
            newLines += EscapedKey(key) + '=' + wanted.texts.value(key) + lineEnd;
    }
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.from < b.from; });

    const auto build = [&](qsizetype insertAt, const QByteArray& insertion) {
        QByteArray result;
        result.reserve(content.size() + insertion.size() + 64 * edits.size());
        qsizetype done = 0;
        bool inserted = insertion.isEmpty();
        for (const Edit& edit : edits) {
            if (!inserted && insertAt <= edit.from) {
                result += content.sliced(done, insertAt - done);
                result += insertion;
                done = insertAt;
                inserted = true;
            }
            result += content.sliced(done, edit.from - done);
            result += edit.text;
            done = edit.to;
        }
        if (!inserted) {
            result += content.sliced(done, insertAt - done);
            result += insertion;
            done = insertAt;
        }
        result += content.sliced(done);
        return result;
    };

    // New keys join the end of the last [General] section; where a foreign line there would swallow
    // them (an open quote, a trailing backslash), or there is no such section, a [General] section of
    // their own opens the file.
    QList<std::pair<qsizetype, QByteArray>> places;
    if (newLines.isEmpty()) {
        places.append({0, QByteArray()});
    } else {
        if (file.generalEnd >= 0) {
            const bool atUnendedLastLine = file.generalEnd == content.size() && !content.isEmpty() &&
                                           content.back() != '\n' && content.back() != '\r';
            places.append({file.generalEnd, atUnendedLastLine ? lineEnd + newLines : newLines});
        }
        // A byte order mark at the very start marks the whole file: the new header comes after one. The line
        // that followed the mark keeps its own, which QSettings takes off its key.
        const QByteArray header = "[General]" + lineEnd + newLines;
        places.append({file.bodyStart, file.bodyStart == 0 && content.startsWith(kByteOrderMark)
                                           ? QByteArray(kByteOrderMark) + header
                                           : header});
    }
    for (const auto& [insertAt, insertion] : places) {
        QByteArray result = build(insertAt, insertion);
        // An escaped text never changes where the lines of the file end, so a file with new texts in
        // the old places needs no second look.
        if (newLines.isEmpty() || HoldsTexts(result, wanted))
            return result;
    }
    return std::nullopt;
}

QByteArray IniFileEditor::escapedText(const QString& text)
{
    // A text that starts with "@" would read as a typed value: QSettings doubles the "@".
    const QString value = text.startsWith(u'@') ? u'@' + text : text;
    QByteArray result;
    result.reserve(value.size() + 2);
    bool needsQuotes = false;
    bool hexFollows = false; // after a hexadecimal escape, a hex digit must be escaped too
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t ch = value[i].unicode();
        if (ch == u';' || ch == u',' || ch == u'=')
            needsQuotes = true;
        if (hexFollows && IsHexDigit(ch)) {
            result += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        hexFollows = false;
        switch (ch) {
        case u'\0':
            result += "\\0";
            hexFollows = true;
            break;
        case u'\a':
            result += "\\a";
            break;
        case u'\b':
            result += "\\b";
            break;
        case u'\f':
            result += "\\f";
            break;
        case u'\n':
            result += "\\n";
            break;
        case u'\r':
            result += "\\r";
            break;
        case u'\t':
            result += "\\t";
            break;
        case u'\v':
            result += "\\v";
            break;
        case u'"':
        case u'\\':
            result += '\\';
            result += char(ch);
            break;
        default:
            if (ch <= 0x1F) {
                result += "\\x" + QByteArray::number(ch, 16);
                hexFollows = true;
            } else if (ch < 0x80) {
                result += char(ch);
            } else {
                // A surrogate pair is one character of UTF-8.
                const qsizetype length =
                    QChar::isHighSurrogate(ch) && i + 1 < value.size() && value[i + 1].isLowSurrogate() ? 2 : 1;
                result += QStringView(value).sliced(i, length).toUtf8();
                i += length - 1;
            }
        }
    }
    if (needsQuotes || result.startsWith(' ') || result.endsWith(' ')) {
        result.prepend('"');
        result.append('"');
    }
    return result;
}

} // namespace orvana
