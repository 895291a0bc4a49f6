#pragma once

#include <atomic>

namespace orvana {

// A flag set once, from any thread, that makes the print server calls given it give up. libcups reads it
// through a plain int pointer, so it is an int written atomically.
class Cancellation {
public:
    void cancel() { std::atomic_ref<int>(m_flag).store(1); }
    bool cancelled() const { return std::atomic_ref<int>(m_flag).load() != 0; }
    // For httpConnect2, which polls it while it waits for the connection.
    int* flag() const { return &m_flag; }

private:
    alignas(std::atomic_ref<int>::required_alignment) mutable int m_flag = 0;
};

} // namespace orvana
