#include "components/WebUpdate.h"

#include "OrvanaConfig.h"

namespace orvana {

WebUpdate::WebUpdate(const WebUpdateOptions& options, QObject* parent)
    : QObject(parent), TargetFolder(options.targetFolder), HTTPPort(options.httpPort)
{
    ProductInfo.URL = withHttpScheme(options.updatePageUrl);
    ProductInfo.Version = QStringLiteral(ORVANA_VERSION_TEXT);
}

WebUpdate::~WebUpdate() = default;

QString WebUpdate::withHttpScheme(const QString& address)
{
    if (address.isEmpty() || address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return address;
    return QStringLiteral("http://") + address;
}

} // namespace orvana
