#include "components/sound/QtSoundBackend.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QUrl>

namespace orvana {

void QtSoundBackend::play(const QString& resourcePath)
{
    // No output device: stay silent rather than complain.
    if (QMediaDevices::defaultAudioOutput().isNull())
        return;
    m_effect.stop();
    const QUrl source(QStringLiteral("qrc") + resourcePath);
    if (m_effect.source() != source)
        m_effect.setSource(source);
    m_effect.play();
}

} // namespace orvana
