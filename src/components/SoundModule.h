#pragma once

#include "components/SoundBackend.h"

#include <QtPlugin>

#include <memory>

namespace orvana {

// The root object of the orvana_sound module, which brings Qt Multimedia with it.
class SoundModule {
public:
    virtual ~SoundModule() = default;
    virtual std::unique_ptr<SoundBackend> createSoundBackend() = 0;
};

} // namespace orvana

Q_DECLARE_INTERFACE(orvana::SoundModule, "example.quillmere.Orvana.SoundModule/1.0")
