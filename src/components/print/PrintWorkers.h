#pragma once

#include "components/print/Cancellation.h"

#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace orvana {

// The threads that wait for the print server on behalf of one Printing object, made on the GUI thread.
// Each call runs on a thread of its own, so a server that keeps one waiting holds up neither the windows nor
// the other calls; its result comes back on the GUI thread through an object of this one's own, so once
// this is shut down or gone, nothing reaches the windows. The threads are joined, never left running: the
// work they do is bounded in time and gives up when cancelled.
class PrintWorkers {
public:
    PrintWorkers();
    // Shuts down within a short bound, then waits for any thread still running.
    ~PrintWorkers();
    PrintWorkers(const PrintWorkers&) = delete;
    PrintWorkers& operator=(const PrintWorkers&) = delete;

    // Runs work off the GUI thread, then done with its result on the GUI thread. After shutdown, work is not
    // started and done never runs.
    template <typename Result> void run(std::function<Result()> work, std::function<void(Result)> done)
    {
        start([this, work = std::move(work), done = std::move(done)] {
            auto result = std::make_shared<Result>(work());
            deliver([done, result] { done(std::move(*result)); });
        });
    }

    // Set by shutdown: the calls made for these workers give up once they see it.
    const Cancellation& cancellation() const { return m_cancellation; }

    // Cancels every call under way and waits for their threads until bound has passed; true when all ended.
    bool shutdown(std::chrono::milliseconds bound);
    bool isShutDown() const;

private:
    struct Worker {
        std::jthread thread;
        bool finished = false;
    };

    void start(std::function<void()> task);
    void deliver(std::function<void()> onGuiThread);
    // Joins the threads whose work has ended. Callers hold no lock.
    void joinFinished();

    Cancellation m_cancellation;
    QObject m_context;
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_open = true;
    int m_running = 0;
    std::list<Worker> m_workers;
};

} // namespace orvana
