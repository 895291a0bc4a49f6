#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace orvana {

// Starts programs in a session of their own that outlives this process, like QProcess::startDetached, and
// collects each one when it ends, so that none lingers as a zombie while this process runs, reporting how it
// ended. Collecting stops when this goes; once this process has ended too, the system collects what is left.
class DetachedStart : public QObject {
    Q_OBJECT
public:
    explicit DetachedStart(QObject* parent = nullptr);
    ~DetachedStart() override;

    // The started program's process id once it runs; 0 when it could not be started at all. environment: the
    // program's whole environment as NAME=value texts; empty: this process's own.
    qint64 start(const QString& program, const QStringList& arguments, const QStringList& environment = {});
    // Started programs that have not been collected yet.
    qsizetype uncollected() const { return m_children.size(); }

signals:
    // A started program has ended: its exit status, or 128 plus the signal that ended it.
    void ended(qint64 pid, int status);

private:
    void collect(bool report = true);

    QList<qint64> m_children;
    QTimer m_poll;
};

} // namespace orvana
