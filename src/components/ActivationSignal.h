#pragma once

#include <QObject>

class QSocketNotifier;

namespace orvana {

// SIGUSR1, which a later start of the program sends to ask for the window, as a Qt signal on the event loop: the
// handler only writes a byte to a socket pair, which the loop reads.
class ActivationSignal : public QObject {
    Q_OBJECT

public:
    // From now on SIGUSR1 no longer ends the process; one that comes before an ActivationSignal exists is kept
    // for it. Called before the application object, while the program is still starting.
    static void hold();

    // Reports the signals held and those to come; hold() must have been called. One per process.
    explicit ActivationSignal(QObject* parent = nullptr);

signals:
    void received();

private:
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace orvana
