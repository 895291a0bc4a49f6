/*
 * Makes the sound back end on the first play, from the given factory or else the loaded sound
 * module, and tries only once; after shutdown the back end is gone and no new one is made.
 */
#include "components/SoundPlayer.h"

#include "components/ModuleLoader.h"
#include "components/SoundBackend.h"
#include "components/SoundModule.h"

namespace orvana {

SoundPlayer::SoundPlayer(BackendFactory makeBackend) : m_makeBackend(std::move(makeBackend)) {}

SoundPlayer::~SoundPlayer() = default;

void SoundPlayer::play(const QString& name)
{
    if (!m_backendTried) {
        // Set before the attempt, so a factory or module that yields no back end is not tried
        // again on every later play.
        m_backendTried = true;
        if (m_makeBackend)
            m_backend = m_makeBackend();
        else if (auto* module = ModuleLoader::load<SoundModule>("orvana_sound"))
            m_backend = module->createSoundBackend();
    }
    if (m_backend)
        m_backend->play(QStringLiteral(":/sounds/%1.wav").arg(name));
}

void SoundPlayer::shutdown()
{
    // Without this, a play after shutdown would make a new back end.
    m_backendTried = true;
    m_backend.reset();
}

} // namespace orvana
