#include "components/update/InfoPageBrowser.h"

#include <QUrl>

namespace orvana {

InfoPageBrowser::InfoPageBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant InfoPageBrowser::loadResource(int /*type*/, const QUrl& name)
{
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
        return {};
    // data:[<media type>][;base64],<data>
    const QByteArray path = name.path(QUrl::FullyEncoded).toLatin1();
    const qsizetype comma = path.indexOf(',');
    if (comma < 0)
        return {};
    const QByteArray header = path.left(comma);
    const QByteArray data = QByteArray::fromPercentEncoding(path.mid(comma + 1));
    if (header.endsWith(";base64"))
        return QByteArray::fromBase64(data);
    return data;
}

} // namespace orvana
