#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace orvana {

namespace detail {

// Stands for the receiver of a background result on the GUI thread. Once it is gone, a result that
// arrives later is dropped instead of reaching a deleted object.
class BackgroundRelay : public QObject {
public:
    struct Gate {
        std::mutex mutex;
        bool open = true;
    };

    explicit BackgroundRelay(QObject* parent) : QObject(parent) {}
    ~BackgroundRelay() override
    {
        const std::lock_guard lock(m_gate->mutex);
        m_gate->open = false;
    }
    std::shared_ptr<Gate> gate() const { return m_gate; }

private:
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

} // namespace detail

// Runs work on a thread of its own and hands its result to done on context's thread. The thread is
// detached: a call that never returns (a print server that stopped answering) neither freezes the windows
// nor holds up the program's exit. When context is gone by the time the result comes, it is dropped.
template <typename Result>
void RunInBackground(QObject* context, std::function<Result()> work, std::function<void(Result)> done)
{
    auto* const relay = new detail::BackgroundRelay(context);
    std::thread([gate = relay->gate(), relay, work = std::move(work), done = std::move(done)]() mutable {
        Result result = work();
        const std::lock_guard lock(gate->mutex);
        if (!gate->open)
            return;
        QMetaObject::invokeMethod(
            relay,
            [relay, done = std::move(done), result = std::move(result)]() mutable {
                relay->deleteLater();
                done(std::move(result));
            },
            Qt::QueuedConnection);
    }).detach();
}

} // namespace orvana
