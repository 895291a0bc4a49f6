#include "components/WebUpdate.h"

#include "OrvanaConfig.h"

namespace orvana {

WebUpdate::WebUpdate(const WebUpdateOptions& options, QObject* parent)
    : QObject(parent), TargetFolder(options.targetFolder), HTTPPort(options.httpPort)
{
    ProductInfo.URL = withHttpScheme(options.updatePageUrl);
    ProductInfo.Version = QStringLiteral(ORVANA_VERSION_TEXT);
    // Addresses carry no port: one written into the configured address (127.0.0.1:8631/orvana/update.htm) would
    // make its host invalid, and every check would fail without a request. It is the port of every request.
    const QLatin1String scheme("http://");
    if (!ProductInfo.URL.startsWith(scheme, Qt::CaseInsensitive))
        return;
    const qsizetype hostStart = scheme.size();
    qsizetype hostEnd = ProductInfo.URL.indexOf(u'/', hostStart);
    if (hostEnd < 0)
        hostEnd = ProductInfo.URL.size();
    const QStringView host = QStringView(ProductInfo.URL).sliced(hostStart, hostEnd - hostStart);
    const qsizetype colon = host.lastIndexOf(u':');
    // After the brackets of an IPv6 address, if any.
    if (colon <= 0 || colon < host.lastIndexOf(u']'))
        return;
    bool ok = false;
    const uint port = host.sliced(colon + 1).toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        return;
    HTTPPort = quint16(port);
    ProductInfo.URL.remove(hostStart + colon, hostEnd - hostStart - colon);
}

WebUpdate::~WebUpdate() = default;

QString WebUpdate::withHttpScheme(const QString& address)
{
    if (address.isEmpty() || address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return address;
    return QStringLiteral("http://") + address;
}

} // namespace orvana
