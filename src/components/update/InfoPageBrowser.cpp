#include "components/update/InfoPageBrowser.h"

#include <QImage>
#include <QTextDocument>
#include <QUrl>

namespace orvana {

InfoPageBrowser::InfoPageBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant InfoPageBrowser::loadResource(int type, const QUrl& name)
{
    // Never a null answer: for one, the document reads local files (file:, qrc:, plain paths) itself. A picture
    // must even be a real one, a single clear pixel, or the image handler goes and loads the name as a path.
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0) {
        if (type == QTextDocument::ImageResource) {
            QImage nothing(1, 1, QImage::Format_ARGB32);
            nothing.fill(Qt::transparent);
            return nothing;
        }
        return QByteArray();
    }
    // data:[<media type>][;base64],<data>
    const QByteArray path = name.path(QUrl::FullyEncoded).toLatin1();
    const qsizetype comma = path.indexOf(',');
    if (comma < 0)
        return QByteArray();
    const QByteArray header = path.left(comma);
    const QByteArray data = QByteArray::fromPercentEncoding(path.mid(comma + 1));
    if (header.endsWith(";base64"))
        return QByteArray::fromBase64(data);
    return data;
}

} // namespace orvana
