#include "components/SoundPlayer.h"

#include "components/ModuleLoader.h"
#include "components/SoundModule.h"

namespace orvana {

SoundPlayer::SoundPlayer() = default;
SoundPlayer::~SoundPlayer() = default;

SoundPlayer& SoundPlayer::instance()
{
    static SoundPlayer player;
    return player;
}

void SoundPlayer::play(const QString& name)
{
    m_played.append(name);
    if (!m_backendTried) {
        m_backendTried = true;
        if (auto* module = ModuleLoader::load<SoundModule>("orvana_sound"))
            m_backend = module->createSoundBackend();
    }
    if (m_backend)
        m_backend->play(QStringLiteral(":/sounds/%1.wav").arg(name));
}

} // namespace orvana
