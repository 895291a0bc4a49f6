#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace orvana {

// The main window stands at a designed or saved position, snaps to the screen's edges and can stay on
// top; a Wayland client may do none of these. So on a Wayland session that also runs XWayland, Orvana
// asks Qt for its X11 platform, and only falls back to native Wayland where there is no X server.
// This runs before the application object exists, the one moment at which Qt takes the choice.
namespace DisplayPlatform {

// What the session offers and what the user asked for.
struct Environment {
    QByteArray qpaPlatform;    // QT_QPA_PLATFORM
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray x11Display;     // DISPLAY
};

// The platform to ask Qt for, or empty to leave Qt's own choice standing.
inline QByteArray preferred(const Environment& env)
{
    if (!env.qpaPlatform.isEmpty())
        return {}; // the user's own choice wins
    if (env.waylandDisplay.isEmpty())
        return {}; // X11 or no display at all: Qt's default is right
    return env.x11Display.isEmpty() ? QByteArrayLiteral("wayland") : QByteArrayLiteral("xcb");
}

// Sets QT_QPA_PLATFORM for the application object about to be made; true when it did.
inline bool chooseBeforeStart()
{
    const QByteArray platform = preferred({qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")});
    return !platform.isEmpty() && qputenv("QT_QPA_PLATFORM", platform);
}

// What the command line says about the display: Qt's own -platform and -display options, which the
// application object would take and which win over the environment.
struct Arguments {
    QByteArray platform;
    QByteArray display; // -display: the X display Qt opens in place of DISPLAY's
};

inline Arguments scanArguments(int argc, char* argv[])
{
    Arguments found;
    for (int i = 1; i < argc; ++i) {
        QByteArray arg(argv[i]);
        if (arg.startsWith("--"))
            arg.remove(0, 1); // Qt takes its options with one dash or two
        if (arg == "-platform" && i + 1 < argc)
            found.platform = argv[++i];
        else if (arg == "-display" && i + 1 < argc)
            found.display = argv[++i];
    }
    return found;
}

// Why no window can be opened, as one line that names the missing variable and what to do; empty when the
// platform Qt is going to use has its display, or needs none (offscreen, a frame buffer, VNC). Without this
// check Qt ends the process with abort() and a hint to reinstall the program.
inline QString missingDisplay(const Environment& env, const Arguments& args)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    const QByteArray chosen = !args.platform.isEmpty() ? args.platform : env.qpaPlatform;
    if (chosen.isEmpty()) {
        if (!env.x11Display.isEmpty() || !env.waylandDisplay.isEmpty() || !args.display.isEmpty())
            return {};
        return QStringLiteral("orvana: no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY "
                              "is set. Start Orvana in a desktop session, or set DISPLAY (X11, e.g. DISPLAY=:0) "
                              "or WAYLAND_DISPLAY (Wayland, e.g. WAYLAND_DISPLAY=wayland-0).");
    }
    // Qt tries the platforms of a list such as "wayland;xcb" in turn; each may carry options after a colon.
    bool wantsX11 = false;
    bool wantsWayland = false;
    for (const QByteArray& entry : chosen.split(';')) {
        const QByteArray name = entry.split(':').constFirst().trimmed();
        if (name == "xcb") {
            if (!env.x11Display.isEmpty() || !args.display.isEmpty())
                return {};
            wantsX11 = true;
        } else if (name.startsWith("wayland")) {
            if (!env.waylandDisplay.isEmpty())
                return {};
            wantsWayland = true;
        } else if (!name.isEmpty()) {
            return {};
        }
    }
    if (wantsX11 && wantsWayland)
        return QStringLiteral("orvana: no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY "
                              "is set for the platforms chosen (%1). Set one of them, or choose another platform.")
            .arg(QString::fromLocal8Bit(chosen));
    if (wantsX11)
        return QStringLiteral("orvana: no X display to open the window on: DISPLAY is not set for the xcb "
                              "platform. Set DISPLAY (e.g. DISPLAY=:0), or choose another platform.");
    if (wantsWayland)
        return QStringLiteral("orvana: no Wayland display to open the window on: WAYLAND_DISPLAY is not set for "
                              "the wayland platform. Set WAYLAND_DISPLAY (e.g. WAYLAND_DISPLAY=wayland-0), or "
                              "choose another platform.");
#else
    Q_UNUSED(env);
    Q_UNUSED(args);
#endif
    return {};
}

inline QString missingDisplay(int argc, char* argv[])
{
    return missingDisplay({qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")},
                          scanArguments(argc, argv));
}

// While the application object opens the display: a display that is named but cannot be opened (its server
// not running, or closed to this user) ends the program with exit status 1 and one line saying so, where Qt
// would abort() after advice to reinstall the program. What Qt says meanwhile is held back and passed on
// once the display is open, so a start that works prints what it always did.
class OpeningGuard {
public:
    // commandLineDisplay: what -display named, the display Qt tries before DISPLAY's.
    explicit OpeningGuard(const QByteArray& commandLineDisplay = {})
    {
        s_commandLineDisplay = commandLineDisplay;
        s_previous = qInstallMessageHandler(&OpeningGuard::handle);
    }
    ~OpeningGuard()
    {
        qInstallMessageHandler(s_previous);
        for (const Held& held : std::as_const(s_held)) {
            const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
            s_previous(held.type, context, held.message);
        }
        s_held.clear();
    }
    OpeningGuard(const OpeningGuard&) = delete;
    OpeningGuard& operator=(const OpeningGuard&) = delete;

    // The line for a display that did not open, with the first thing Qt said about why.
    static QString failureLine(const QByteArray& x11Display, const QByteArray& waylandDisplay, const QString& why,
                               const QByteArray& commandLineDisplay = {})
    {
        QStringList named;
        if (!commandLineDisplay.isEmpty())
            named << QStringLiteral("-display ") + QString::fromLocal8Bit(commandLineDisplay);
        else if (!x11Display.isEmpty())
            named << QStringLiteral("DISPLAY=") + QString::fromLocal8Bit(x11Display);
        if (!waylandDisplay.isEmpty())
            named << QStringLiteral("WAYLAND_DISPLAY=") + QString::fromLocal8Bit(waylandDisplay);
        return QStringLiteral("orvana: the display could not be opened (%1%2). Check that the display server is "
                              "running and that this user may use it, or start Orvana in a desktop session.")
            .arg(named.isEmpty() ? QStringLiteral("no display named") : named.join(QStringLiteral(", ")),
                 why.isEmpty() ? QString() : QStringLiteral(": ") + why);
    }

private:
    struct Held {
        QtMsgType type;
        QByteArray category;
        QString message;
    };

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type != QtFatalMsg) {
            s_held.append({type, QByteArray(context.category ? context.category : "default"), message});
            return;
        }
        QString why;
        for (const Held& held : std::as_const(s_held)) {
            if (held.type == QtWarningMsg || held.type == QtCriticalMsg) {
                why = held.message;
                break;
            }
        }
        const QString line =
            failureLine(qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), why.simplified(), s_commandLineDisplay);
        std::fputs(qPrintable(line + QLatin1Char('\n')), stderr);
        std::fflush(stderr);
        // Nothing of the half-made application object can be relied on: ended here, without its destructors.
        std::_Exit(1);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QByteArray s_commandLineDisplay;
    static inline QList<Held> s_held;
};

// Once Qt has its platform, the choice is taken back, so that programs we start (a browser, a mail
// program, an update) make their own.
inline void forgetChoice(bool chosen)
{
    if (chosen)
        qunsetenv("QT_QPA_PLATFORM");
}

} // namespace DisplayPlatform
} // namespace orvana
