#pragma once

#include <QObject>

class QSocketNotifier;

namespace orvana {

// SIGTERM, SIGINT and SIGHUP as a Qt signal on the event loop: the handler only writes the signal's number
// to a socket pair, which the loop reads, so that nothing but that write happens inside the handler. While it
// exists the three no longer end the process on their own; once it is gone they are dropped, as the program is
// then ending. One per process, for its whole run.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    // signalNumber: SIGTERM, SIGINT or SIGHUP.
    void received(int signalNumber);

private:
    void readPending();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace orvana
