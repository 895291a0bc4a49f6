#pragma once

#include <QStringList>

#include <memory>

namespace orvana {

class SoundBackend;

// Plays the program's wave resources asynchronously. The audio back end is created on the first play;
// a machine without it, or without an audio device, plays nothing and reports nothing.
class SoundPlayer {
public:
    static SoundPlayer& instance();

    // name: "sound1" or "sound2", a wave file of the resources' /sounds folder.
    void play(const QString& name);

    // Every sound asked for in this run, in order.
    const QStringList& played() const { return m_played; }
    void clearPlayed() { m_played.clear(); }

private:
    SoundPlayer();
    ~SoundPlayer();

    QStringList m_played;
    bool m_backendTried = false;
    std::unique_ptr<SoundBackend> m_backend;
};

} // namespace orvana
