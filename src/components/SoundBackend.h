#pragma once

#include <QString>

namespace orvana {

// What the sound module provides; the core holds only this interface so that Qt Multimedia is loaded
// the first time a sound plays, not at start.
class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    // Starts the sound at a resource path (":/sounds/sound1.wav") and returns at once; a new start cuts
    // off the sound still playing.
    virtual void play(const QString& resourcePath) = 0;
};

} // namespace orvana
