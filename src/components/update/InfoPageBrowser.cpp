#include "components/update/InfoPageBrowser.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace orvana {

InfoPageBrowser::InfoPageBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

namespace {

// The largest picture the page may show, in pixels: far more than the dialog's width and height, far less
// than a decoder could be made to allocate.
constexpr int kMaxImageSide = 4096;
constexpr qint64 kMaxImagePixels = qint64(2048) * 2048;

// A single clear pixel: never a null answer, for then the document reads local files (file:, qrc:, plain
// paths) itself, and the image handler loads a name it cannot get as a path.
QImage nothingToShow()
{
    QImage nothing(1, 1, QImage::Format_ARGB32);
    nothing.fill(Qt::transparent);
    return nothing;
}

// Only PNG and JPEG, told by their first bytes, whatever the media type says: other decoders (SVG above all,
// which fetches what it refers to) never see the page's data.
QByteArray rasterFormat(const QByteArray& data)
{
    if (data.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (data.startsWith("\xff\xd8\xff"))
        return "jpeg";
    return {};
}

QImage decodedPicture(const QByteArray& data)
{
    const QByteArray format = rasterFormat(data);
    if (format.isEmpty())
        return nothingToShow();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxImageSide || size.height() > kMaxImageSide ||
        qint64(size.width()) * size.height() > kMaxImagePixels)
        return nothingToShow();
    reader.setAllocationLimit(int(kMaxImagePixels * 4 / (1024 * 1024)) + 1);
    const QImage image = reader.read();
    return image.isNull() ? nothingToShow() : image;
}

} // namespace

namespace {

// Far more than a description of a release needs; the benchmark of the dialog measures a page at these bounds.
constexpr qsizetype kMaxShownChars = 64 * 1024;
constexpr int kMaxTags = 1000;
constexpr int kMaxTables = 16;
constexpr int kMaxTableDepth = 3;

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

bool InfoPageBrowser::fitsToShow(QStringView html)
{
    if (html.size() > kMaxShownChars)
        return false;
    // Every element counts, those inside comments and scripts too: over-counting only refuses a page sooner.
    int tags = 0;
    int tables = 0;
    int openTables = 0;
    const qsizetype size = html.size();
    for (qsizetype i = html.indexOf(u'<'); i >= 0; i = html.indexOf(u'<', i + 1)) {
        const bool closing = i + 1 < size && html[i + 1] == u'/';
        qsizetype end = i + 1 + (closing ? 1 : 0);
        if (end >= size || !isAsciiLetter(html[end]))
            continue;
        if (!closing && ++tags > kMaxTags)
            return false;
        const qsizetype nameStart = end;
        while (end < size && (isAsciiLetter(html[end]) || html[end].isDigit()))
            ++end;
        if (html.sliced(nameStart, end - nameStart).compare(u"table", Qt::CaseInsensitive) != 0)
            continue;
        if (closing)
            openTables = std::max(0, openTables - 1);
        else if (++tables > kMaxTables || ++openTables > kMaxTableDepth)
            return false;
    }
    return true;
}

QVariant InfoPageBrowser::loadResource(int type, const QUrl& name)
{
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
        return type == QTextDocument::ImageResource ? QVariant(nothingToShow()) : QVariant(QByteArray());
    // data:[<media type>][;base64],<data>
    const QByteArray path = name.path(QUrl::FullyEncoded).toLatin1();
    const qsizetype comma = path.indexOf(',');
    if (comma < 0)
        return type == QTextDocument::ImageResource ? QVariant(nothingToShow()) : QVariant(QByteArray());
    const QByteArray header = path.left(comma);
    QByteArray data = QByteArray::fromPercentEncoding(path.mid(comma + 1));
    if (header.endsWith(";base64"))
        data = QByteArray::fromBase64(data);
    if (type == QTextDocument::ImageResource)
        return decodedPicture(data);
    return data;
}

} // namespace orvana
