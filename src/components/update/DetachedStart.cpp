#include "components/update/DetachedStart.h"

#include <QFile>
#include <QProcess>

#ifdef Q_OS_UNIX
#include <spawn.h>
#endif

#if defined(Q_OS_UNIX) && defined(POSIX_SPAWN_SETSID)
#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <vector>

extern char** environ;
#define ORVANA_SPAWN_DETACHED 1
#endif

namespace orvana {

namespace {

// An installer runs for minutes: looking for its end a few times a second costs nothing and keeps no thread.
constexpr int kPollMs = 250;

} // namespace

DetachedStart::DetachedStart(QObject* parent) : QObject(parent)
{
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &DetachedStart::collect);
}

DetachedStart::~DetachedStart()
{
    // Whatever has ended by now is collected; the rest is left to the system.
    collect();
}

#ifdef ORVANA_SPAWN_DETACHED

// QProcess::startDetached forks twice, and each fork copies the page tables of this whole GUI process: tens of
// milliseconds the user waits for, at the very end of an update. posix_spawn shares the memory until the program
// is running, reports a program that could not be run, and a session of its own detaches it as well. The
// program stays a child of this process, though, so it is collected here when it ends.
qint64 DetachedStart::start(const QString& program, const QStringList& arguments)
{
    QByteArrayList words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.append(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The program starts with no signal blocked and the default answer to a broken pipe, whatever this
    // process chose for itself.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return 0;
    sigset_t blocked;
    sigemptyset(&blocked);
    posix_spawnattr_setsigmask(&attributes, &blocked);
    sigaddset(&blocked, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &blocked);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv.front(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return 0;
    m_children.append(pid);
    m_poll.start();
    return pid;
}

void DetachedStart::collect()
{
    m_children.removeIf([](qint64 pid) {
        int result = 0;
        do {
            result = ::waitpid(pid_t(pid), nullptr, WNOHANG);
        } while (result < 0 && errno == EINTR);
        // Ended and collected, or no child of ours any more (collected elsewhere): either way done with.
        return result != 0;
    });
    if (m_children.isEmpty())
        m_poll.stop();
}

#else

qint64 DetachedStart::start(const QString& program, const QStringList& arguments)
{
    qint64 pid = 0;
    // QProcess's own detached start leaves nothing to collect.
    return QProcess::startDetached(program, arguments, QString(), &pid) ? qMax<qint64>(pid, 1) : 0;
}

void DetachedStart::collect() {}

#endif

} // namespace orvana
