#include "components/ActivationSignal.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>

#include <sys/socket.h>
#include <unistd.h>
#endif

namespace orvana {

#ifdef Q_OS_UNIX

namespace {

int g_ends[2] = {-1, -1};

extern "C" void OnActivationSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full socket already holds a request: this one changes nothing.
    [[maybe_unused]] const ssize_t written = ::send(g_ends[1], &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    errno = savedErrno;
}

} // namespace

void ActivationSignal::hold()
{
    if (g_ends[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_ends) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = OnActivationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGUSR1, &action, nullptr);
}

ActivationSignal::ActivationSignal(QObject* parent) : QObject(parent)
{
    if (g_ends[0] < 0)
        return;
    m_notifier = new QSocketNotifier(g_ends[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ActivationSignal::readPending);
}

void ActivationSignal::readPending()
{
    char bytes[16];
    bool any = false;
    while (::recv(g_ends[0], bytes, sizeof bytes, MSG_DONTWAIT) > 0)
        any = true;
    if (any)
        emit received();
}

#else

// Elsewhere a later start has no signal to send.
void ActivationSignal::hold() {}
ActivationSignal::ActivationSignal(QObject* parent) : QObject(parent) {}
void ActivationSignal::readPending() {}

#endif

} // namespace orvana
