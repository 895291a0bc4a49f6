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
#include <utility>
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
    connect(&m_poll, &QTimer::timeout, this, [this] { collect(); });
}

DetachedStart::~DetachedStart()
{
    // Whatever has ended by now is collected, with nobody left to tell; the rest is left to the system.
    collect(false);
}

#ifdef ORVANA_SPAWN_DETACHED

// QProcess::startDetached forks twice, and each fork copies the page tables of this whole GUI process: tens of
// milliseconds the user waits for, at the very end of an update. posix_spawn shares the memory until the program
// is running, reports a program that could not be run, and a session of its own detaches it as well. The
// program stays a child of this process, though, so it is collected here when it ends.
qint64 DetachedStart::start(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    QByteArrayList words{QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words.append(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    QByteArrayList variables;
    for (const QString& variable : environment)
        variables.append(variable.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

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
    const int error = posix_spawn(&pid, argv.front(), nullptr, &attributes, argv.data(),
                                  environment.isEmpty() ? environ : envp.data());
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return 0;
    m_children.append(pid);
    m_poll.start();
    return pid;
}

void DetachedStart::collect(bool report)
{
    QList<std::pair<qint64, int>> ended;
    m_children.removeIf([&ended](qint64 pid) {
        int result = 0;
        int status = 0;
        do {
            result = ::waitpid(pid_t(pid), &status, WNOHANG);
        } while (result < 0 && errno == EINTR);
        if (result == pid_t(pid))
            ended.append({pid, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)});
        // Ended and collected, or no child of ours any more (collected elsewhere, how it ended unknown): either way
        // done with.
        return result != 0;
    });
    if (m_children.isEmpty())
        m_poll.stop();
    // Told only now: whoever hears of it may start another program.
    if (report) {
        for (const auto& [pid, status] : ended)
            emit this->ended(pid, status);
    }
}

#else

qint64 DetachedStart::start(const QString& program, const QStringList& arguments, const QStringList& environment)
{
    // QProcess's own detached start leaves nothing to collect, and so nothing to learn of how the program ended.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!environment.isEmpty())
        process.setEnvironment(environment);
    qint64 pid = 0;
    return process.startDetached(&pid) ? qMax<qint64>(pid, 1) : 0;
}

void DetachedStart::collect(bool) {}

#endif

} // namespace orvana
