#include "app/SingleInstance.h"

#include "OrvanaConfig.h"
#include "components/ActivationSignal.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>
#include <QWindow>

#if ORVANA_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#endif

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>
#endif

namespace orvana {

namespace {

#if ORVANA_HAVE_DBUS
const QString kBusName = QStringLiteral(ORVANA_APP_ID);
// The object path of the name, as the desktop derives it from the application's id.
QString ObjectPath()
{
    return QLatin1Char('/') + QString(kBusName).replace(QLatin1Char('.'), QLatin1Char('/'));
}

// What the desktop calls on a running application it is asked to start again.
class ApplicationObject : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationObject(SingleInstance* instance) : QObject(instance), m_instance(instance) {}

public slots:
    void Activate(const QVariantMap& platformData)
    {
        Q_UNUSED(platformData);
        emit m_instance->activationRequested();
    }
    // Orvana opens no files: a start with some brings the window forward all the same.
    void Open(const QStringList& uris, const QVariantMap& platformData)
    {
        Q_UNUSED(uris);
        Activate(platformData);
    }

private:
    SingleInstance* m_instance;
};
#endif

#ifdef Q_OS_UNIX
// Empty where the user has no folder of their own for it: a lock in a shared one would keep other users out.
QByteArray LockFilePath()
{
    // Private to the user (mode 0700, on a systemd desktop removed at log-out); Qt falls back to a folder of the
    // user's own under /tmp where the session names none.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    return QFile::encodeName(folder + QStringLiteral("/" ORVANA_APP_ID ".lock"));
}
#endif

} // namespace

SingleInstance::SingleInstance()
{
    ActivationSignal::hold();
#ifdef Q_OS_UNIX
    const QByteArray path = LockFilePath();
    if (!path.isEmpty())
        m_lockFile = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lockFile < 0)
        return; // nowhere to keep a lock: this start runs, as it would have before
    // A record lock, not flock(): the kernel tells who holds it, so the pid needs no file of its own that could be
    // stale. It is the process's, and ends with it; the program opens this file nowhere else.
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (::fcntl(m_lockFile, F_SETLK, &whole) == 0)
            return;
        if (errno != EACCES && errno != EAGAIN)
            return;
        if (::fcntl(m_lockFile, F_GETLK, &whole) == 0 && whole.l_type != F_UNLCK && whole.l_pid > 0) {
            m_otherProcess = whole.l_pid;
            return;
        }
        // The holder has just ended: try again.
    }
#endif
}

SingleInstance::~SingleInstance()
{
#ifdef Q_OS_UNIX
    if (m_lockFile >= 0)
        ::close(m_lockFile);
#endif
}

bool SingleInstance::bringFirstForward()
{
    if (isFirst())
        return false;
#if ORVANA_HAVE_DBUS
    {
        int argc = 1;
        char name[] = "orvana";
        char* argv[] = {name, nullptr};
        const QCoreApplication app(argc, argv);
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                kBusName, ObjectPath(), QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
            QVariantMap platformData;
            if (const QByteArray startup = qgetenv("DESKTOP_STARTUP_ID"); !startup.isEmpty())
                platformData.insert(QStringLiteral("desktop-startup-id"), QString::fromUtf8(startup));
            call << platformData;
            // Not on the bus yet (it is still starting) or not at all: the signal below reaches it.
            if (bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage)
                return true;
        }
    }
#endif
#ifdef Q_OS_UNIX
    return ::kill(pid_t(m_otherProcess), SIGUSR1) == 0;
#else
    return false;
#endif
}

void SingleInstance::listen(QWidget* window)
{
    connect(new ActivationSignal(this), &ActivationSignal::received, this, &SingleInstance::activationRequested);
    QWindow* handle = window->windowHandle();
    if (!handle || handle->isExposed()) {
        QTimer::singleShot(0, this, &SingleInstance::takeBusName);
        return;
    }
    // Connecting to the bus waits for its answers: only once the window is on the screen.
    handle->installEventFilter(this);
}

bool SingleInstance::eventFilter(QObject* watched, QEvent* event)
{
    auto* handle = qobject_cast<QWindow*>(watched);
    if (handle && event->type() == QEvent::Expose && handle->isExposed()) {
        handle->removeEventFilter(this);
        QTimer::singleShot(0, this, &SingleInstance::takeBusName);
    }
    return QObject::eventFilter(watched, event);
}

void SingleInstance::takeBusName()
{
#if ORVANA_HAVE_DBUS
    if (m_onBus)
        return;
    m_onBus = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return; // the signal still reaches the program
    bus.registerObject(ObjectPath(), new ApplicationObject(this), QDBusConnection::ExportAllSlots);
    // Asked without waiting for the answer: a name that another holds already (a copy of another session on the
    // same bus) leaves this one reachable by its signal.
    QDBusMessage request =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
    request << kBusName << uint(4); // DBUS_NAME_FLAG_DO_NOT_QUEUE
    bus.send(request);
#endif
}

} // namespace orvana

#include "SingleInstance.moc"
