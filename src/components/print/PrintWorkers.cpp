#include "components/print/PrintWorkers.h"

#include <QMetaObject>

namespace orvana {

namespace {

// Long enough for every call to notice its cancellation, which each checks several times a second.
constexpr std::chrono::seconds kBoundWhenDestroyed{2};

} // namespace

PrintWorkers::PrintWorkers() = default;

PrintWorkers::~PrintWorkers()
{
    shutdown(kBoundWhenDestroyed);
    // A thread past the bound still ends soon, its call cancelled; the members it uses must outlive it.
    std::list<Worker> remaining;
    {
        const std::lock_guard lock(m_mutex);
        remaining.swap(m_workers);
    }
    remaining.clear();
}

void PrintWorkers::start(std::function<void()> task)
{
    joinFinished();
    const std::lock_guard lock(m_mutex);
    if (!m_open)
        return;
    Worker& worker = m_workers.emplace_back();
    ++m_running;
    worker.thread = std::jthread([this, &worker, task = std::move(task)] {
        task();
        const std::lock_guard lock(m_mutex);
        worker.finished = true;
        --m_running;
        m_ended.notify_all();
    });
}

void PrintWorkers::deliver(std::function<void()> onGuiThread)
{
    // Under the lock, so that shutdown cannot close the way while a result is being posted along it.
    const std::lock_guard lock(m_mutex);
    if (!m_open)
        return;
    QMetaObject::invokeMethod(
        &m_context,
        [this, onGuiThread = std::move(onGuiThread)] {
            joinFinished();
            // A result posted before shutdown still waits in the queue; it goes no further.
            if (!isShutDown())
                onGuiThread();
        },
        Qt::QueuedConnection);
}

bool PrintWorkers::shutdown(std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    bool allEnded = false;
    {
        std::unique_lock lock(m_mutex);
        m_open = false;
        m_cancellation.cancel();
        allEnded = m_ended.wait_until(lock, deadline, [this] { return m_running == 0; });
    }
    joinFinished();
    return allEnded;
}

bool PrintWorkers::isShutDown() const
{
    const std::lock_guard lock(m_mutex);
    return !m_open;
}

void PrintWorkers::joinFinished()
{
    std::list<Worker> finished;
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            const auto next = std::next(it);
            if (it->finished)
                finished.splice(finished.end(), m_workers, it);
            it = next;
        }
    }
    // Each has left its work, at most the last lines of its function remain: the join is immediate.
    finished.clear();
}

} // namespace orvana
