#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace orvana {

class SoundBackend;

// Plays the program's wave resources asynchronously. The audio back end is made on the first play, so that
// Qt Multimedia stays off the start path; a machine without it, or without an audio device, plays nothing and
// reports nothing.
class SoundPlayer {
public:
    // Makes the back end; null: none. Empty: the sound module's.
    using BackendFactory = std::function<std::unique_ptr<SoundBackend>()>;

    explicit SoundPlayer(BackendFactory makeBackend = {});
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // name: "sound1" or "sound2", a wave file of the resources' /sounds folder.
    void play(const QString& name);

    // Stops the sound and lets the back end go while Qt Multimedia still stands; later sounds stay silent.
    void shutdown();

private:
    BackendFactory m_makeBackend;
    bool m_backendTried = false;
    std::unique_ptr<SoundBackend> m_backend;
};

} // namespace orvana
