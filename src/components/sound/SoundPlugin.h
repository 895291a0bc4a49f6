#pragma once

#include "components/SoundModule.h"

#include <QObject>

namespace orvana {

class SoundPlugin final : public QObject, public SoundModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "example.quillmere.Orvana.SoundModule/1.0")
    Q_INTERFACES(orvana::SoundModule)

public:
    std::unique_ptr<SoundBackend> createSoundBackend() override;
};

} // namespace orvana
