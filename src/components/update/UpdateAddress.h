#pragma once

#include <QString>
#include <QUrl>

namespace orvana {

// Turns an address as the update page gives it into the URL that is requested. After an optional leading
// "http://" (any letter case) the host runs up to the first "/" and the path is the rest; an address with no
// "/" is a path on the host of the update page. Addresses carry no port: every request goes to the
// component's port.
class UpdateAddress {
public:
    // An invalid URL when the address is empty or its host is not a valid host name.
    static QUrl resolve(const QString& address, const QString& pageAddress, quint16 port);
};

} // namespace orvana
