#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace orvana::test {

// A CUPS server of the test's own: its configuration, spool and logs in a temporary folder, listening on a
// free loopback port that CUPS_SERVER points the program at; never the system's server. Whatever happens to
// the test, the server is resumed and stopped when this goes, and dies with the test process.
class CupsServer {
public:
    CupsServer();
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // Starts the server again on its port, with the printers it had.
    bool start();
    // Stops the server; the port then refuses connections.
    void stop();
    // Freezes the server as a hung one is: connections are taken but never answered.
    void pause();
    void resume();
    bool isRunning() const { return m_process.state() == QProcess::Running; }

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString folder() const { return m_dir.path(); }
    QString errorLog() const;

    // A queue that keeps every job as it comes (a PDF stays a PDF) in the file at path.
    bool addFileQueue(const QString& name, const QString& path);
    // The same with a printer description that offers two-sided printing, long and short edge.
    bool addTwoSidedFileQueue(const QString& name, const QString& path);
    // A queue that sends its jobs on to the IPP printer at uri.
    bool addIppQueue(const QString& name, const QString& uri);
    // Directives added to the server's configuration from its next start on; empty for none.
    void setExtraConfig(const QString& directives);
    bool setDefault(const QString& name);
    bool rejectJobs(const QString& name);
    bool remove(const QString& name);
    // Waits until the server has no job left to print; false after timeoutMs.
    bool waitUntilIdle(int timeoutMs = 20000);
    // Runs a CUPS command-line tool against this server; its output, or nothing when it failed.
    QString run(const QString& tool, const QStringList& arguments) const;
    bool runOk(const QString& tool, const QStringList& arguments) const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

} // namespace orvana::test
