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
#include <thread>
#include <vector>

extern char** environ;
#define ORVANA_SPAWN_DETACHED 1
#endif

namespace orvana {

#ifdef ORVANA_SPAWN_DETACHED

// QProcess::startDetached forks twice, and each fork copies the page tables of this whole GUI process: tens of
// milliseconds the user waits for, at the very end of an update. posix_spawn shares the memory until the program
// is running, reports a program that could not be run, and a session of its own detaches it as well.
bool startDetached(const QString& program, const QStringList& arguments)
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
        return false;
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
        return false;
    // The program is a child of this process: collected when it ends, so it does not linger as a zombie for as
    // long as this process runs.
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

#else

bool startDetached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

#endif

} // namespace orvana
