#pragma once

#include "components/SoundBackend.h"

#include <QSoundEffect>

namespace orvana {

class QtSoundBackend final : public SoundBackend {
public:
    void play(const QString& resourcePath) override;

private:
    QSoundEffect m_effect;
};

} // namespace orvana
