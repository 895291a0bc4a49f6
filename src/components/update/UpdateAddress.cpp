#include "components/update/UpdateAddress.h"

namespace orvana {

namespace {

QString withoutScheme(const QString& address)
{
    static const QLatin1String scheme("http://");
    return address.startsWith(scheme, Qt::CaseInsensitive) ? address.mid(scheme.size()) : address;
}

QString hostOf(const QString& address)
{
    const QString rest = withoutScheme(address);
    const qsizetype slash = rest.indexOf(u'/');
    return slash < 0 ? rest : rest.left(slash);
}

} // namespace

QUrl UpdateAddress::resolve(const QString& address, const QString& pageAddress, quint16 port)
{
    if (address.isEmpty())
        return {};
    const QString rest = withoutScheme(address);
    const qsizetype slash = rest.indexOf(u'/');
    const QString host = slash < 0 ? hostOf(pageAddress) : rest.left(slash);
    const QString pathAndQuery = slash < 0 ? QLatin1Char('/') + rest : rest.mid(slash);
    if (host.isEmpty())
        return {};

    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host, QUrl::StrictMode);
    url.setPort(port);
    const qsizetype question = pathAndQuery.indexOf(u'?');
    url.setPath(question < 0 ? pathAndQuery : pathAndQuery.left(question), QUrl::TolerantMode);
    if (question >= 0)
        url.setQuery(pathAndQuery.mid(question + 1), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

} // namespace orvana
