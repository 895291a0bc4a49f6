#pragma once

#include <QByteArray>
#include <QtGlobal>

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

// Once Qt has its platform, the choice is taken back, so that programs we start (a browser, a mail
// program, an update) make their own.
inline void forgetChoice(bool chosen)
{
    if (chosen)
        qunsetenv("QT_QPA_PLATFORM");
}

} // namespace DisplayPlatform
} // namespace orvana
