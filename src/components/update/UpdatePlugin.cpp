#include "components/update/UpdatePlugin.h"

#include "components/update/NetworkWebUpdate.h"

namespace orvana {

WebUpdate* UpdatePlugin::createWebUpdate(const WebUpdateOptions& options, QObject* parent)
{
    return new NetworkWebUpdate(options, parent);
}

} // namespace orvana
