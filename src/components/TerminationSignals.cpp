#include "components/TerminationSignals.h"

#include <QSocketNotifier>

#ifndef Q_OS_WIN
#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace orvana {

#ifndef Q_OS_WIN

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// The write end for the handler; -1 before the watcher exists.
volatile sig_atomic_t g_writeEnd = -1;
int g_readEnd = -1;

extern "C" void OnTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // A full socket already holds a request to end: losing this one changes nothing.
    [[maybe_unused]] const ssize_t written = ::send(g_writeEnd, &number, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return; // the signals keep their default action: the program ends without saving, as before
    g_readEnd = ends[0];
    g_writeEnd = ends[1];
    m_notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);

    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // The handler stays, and so does its write end, open until the process ends (so that its number is never
    // another file's): with the read end gone the write fails and the signal is dropped. One more signal, which
    // a logging-out desktop may well send, then cannot end the program as killed while it takes itself down.
    // Unlike an ignored signal, a handler is not passed on to programs started later.
    delete m_notifier;
    ::close(g_readEnd);
    g_readEnd = -1;
}

void TerminationSignals::readPending()
{
    unsigned char number = 0;
    while (::recv(g_readEnd, &number, 1, MSG_DONTWAIT) == 1)
        emit received(number);
}

#else

// Windows has no such signals for a windowed program; its session end comes as the session manager's.
TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}
TerminationSignals::~TerminationSignals() = default;
void TerminationSignals::readPending() {}

#endif

} // namespace orvana
