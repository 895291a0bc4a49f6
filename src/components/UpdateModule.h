#pragma once

#include <QtPlugin>

class QObject;

namespace orvana {

class WebUpdate;
struct WebUpdateOptions;

// The root object of the orvana_update module, which brings Qt Network and libsodium with it.
class UpdateModule {
public:
    virtual ~UpdateModule() = default;
    // A web update component with the program's designed settings; address, port, folder and key come from
    // options. It belongs to parent (or to the caller when parent is null).
    virtual WebUpdate* createWebUpdate(const WebUpdateOptions& options, QObject* parent) = 0;
};

} // namespace orvana

Q_DECLARE_INTERFACE(orvana::UpdateModule, "example.quillmere.Orvana.UpdateModule/1.0")
