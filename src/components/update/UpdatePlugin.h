#pragma once

#include "components/UpdateModule.h"

#include <QObject>

namespace orvana {

class UpdatePlugin final : public QObject, public UpdateModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "example.quillmere.Orvana.UpdateModule/1.0")
    Q_INTERFACES(orvana::UpdateModule)

public:
    WebUpdate* createWebUpdate(const WebUpdateOptions& options, QObject* parent) override;
};

} // namespace orvana
