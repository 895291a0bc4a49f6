#pragma once

#include <QObject>

class QWidget;

namespace orvana {

// One Orvana per user: two copies would overwrite each other's settings, and a user who cannot find the window
// (it is in the tray, with no task-bar button) starts the program again to get it back. So a later start asks
// the running one to bring its window forward and ends.
//
// Which start is the first is decided by a lock on a file in the user's runtime folder: the kernel answers at
// once and lets the lock go with the process, however it ends, so the start waits for nobody. The running
// program then takes its name on the session bus (the desktop's own way to reach it, org.freedesktop.Application)
// once its window is on the screen; a later start asks it there, and where no bus runs or the name is not taken
// yet, sends it SIGUSR1 instead, the process being the one the kernel names as the lock's holder.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // Takes the lock, or learns who holds it. Before the application object: a SIGUSR1 that comes while the
    // program starts is kept for later instead of ending it.
    SingleInstance();
    ~SingleInstance() override;

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another copy of the program runs for this user.
    bool isFirst() const { return m_otherProcess == 0; }

    // In a later start: asks the running copy to bring its window forward; true when the request reached it.
    // Needs no application object; makes its own for the bus.
    bool bringFirstForward();

    // In the first start, with the application object made: requests that come from now on are reported by
    // activationRequested; the bus name is taken once window is on the screen, so the start never waits on it.
    void listen(QWidget* window);

signals:
    void activationRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeBusName();

    int m_lockFile = -1;
    long m_otherProcess = 0;
    bool m_onBus = false;
};

} // namespace orvana
