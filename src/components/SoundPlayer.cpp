#include "components/SoundPlayer.h"

#include "components/ModuleLoader.h"
#include "components/SoundBackend.h"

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
        if (auto* create =
                ModuleLoader::resolveAs<OrvanaCreateSoundBackend>("orvana_sound", "orvana_create_sound_backend"))
            m_backend.reset(create());
    }
    if (m_backend)
        m_backend->play(QStringLiteral(":/sounds/%1.wav").arg(name));
}

} // namespace orvana
