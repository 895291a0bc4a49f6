#include "components/SoundPlayer.h"

#include "components/ModuleLoader.h"
#include "components/SoundModule.h"

#include <QCoreApplication>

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
        if (auto* module = ModuleLoader::load<SoundModule>("orvana_sound")) {
            m_backend = module->createSoundBackend();
            // This player outlives main(); Qt Multimedia does not outlive the application object, and an audio
            // output destroyed after it damages the heap. So the back end goes when the event loop ends, or
            // at the latest while the application object is destroyed, and later sounds stay silent.
            if (QCoreApplication* app = QCoreApplication::instance())
                QObject::connect(app, &QCoreApplication::aboutToQuit, [] { instance().m_backend.reset(); });
            qAddPostRoutine([] { instance().m_backend.reset(); });
        }
    }
    if (m_backend)
        m_backend->play(QStringLiteral(":/sounds/%1.wav").arg(name));
}

} // namespace orvana
