#include "components/sound/SoundPlugin.h"

#include "components/sound/QtSoundBackend.h"

namespace orvana {

std::unique_ptr<SoundBackend> SoundPlugin::createSoundBackend()
{
    return std::make_unique<QtSoundBackend>();
}

} // namespace orvana
