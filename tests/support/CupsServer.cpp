/*
 * Runs a private CUPS scheduler for the tests, through a bash script given a folder of its own
 * (m_dir) and a free localhost port, and points CUPS_SERVER at it for this process. The
 * constructor tries up to five ports until start finds the scheduler answering; stop, which the
 * destructor calls, resumes it before ending it. Queue setup and queries go through run, which
 * calls the CUPS command-line tools against this server's address and returns empty output on any
 * failure. pause and resume freeze and thaw the scheduler.
 */
#include "support/CupsServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace orvana::test {

namespace {

// Port 0 lets the system choose a free port; the probe closes when it goes out of scope, leaving
// the port free for the scheduler. Returns 0 when nothing can be bound.
int freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Looks in PATH first, then in the sbin folders, where admin tools such as lpadmin are often
// installed.
QString tool(const QString& name)
{
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty()
               ? QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
               : found;
}

} // namespace

CupsServer::CupsServer()
{
    // A server that outlives a crashed test would hold its port and folder for nothing.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // The scheduler's error output appears in the test's own error output.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Each failed attempt picks a new port, in case the last one was taken.
    for (int attempt = 0; attempt < 5 && !isRunning(); ++attempt) {
        m_port = freePort();
        start();
    }
    // Set whether or not start succeeded.
    qputenv("CUPS_SERVER", address().toUtf8());
}

CupsServer::~CupsServer()
{
    stop();
}

bool CupsServer::start()
{
    if (isRunning())
        return true;
    // The script is given the server's folder and port.
    m_process.start(QStringLiteral("bash"), {QStringLiteral(ORVANA_SOURCE_DIR "/tests/support/private-cupsd.sh"),
                                             m_dir.path(), QString::number(m_port)});
    if (!m_process.waitForStarted(5000))
        return false;
    const QDeadlineTimer deadline(15000);
    // The loop ends early if the scheduler exits.
    while (!deadline.hasExpired() && isRunning()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
        // An open port alone is not enough: lpstat -r must also answer through run before the
        // server counts as up.
        if (socket.waitForConnected(200) && !run(QStringLiteral("lpstat"), {QStringLiteral("-r")}).isEmpty())
            return true;
        QThread::msleep(50);
    }
    // After 15 seconds without an answer the scheduler is taken down.
    stop();
    return false;
}

void CupsServer::stop()
{
    if (!isRunning())
        return;
    // A process stopped by pause cannot act on the terminate signal, so it is resumed first.
    resume();
    m_process.terminate();
    // Waits 10 seconds for a clean exit before killing it.
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void CupsServer::pause()
{
    if (isRunning())
        ::kill(static_cast<pid_t>(m_process.processId()), SIGSTOP);
}

void CupsServer::resume()
{
    if (isRunning())
        ::kill(static_cast<pid_t>(m_process.processId()), SIGCONT);
}

QString CupsServer::errorLog() const
{
    // Empty when the log file is missing or cannot be read.
    QFile log(m_dir.filePath(QStringLiteral("log/error_log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

bool CupsServer::addFileQueue(const QString& name, const QString& path)
{
    // The queue's device is the capture: scheme followed by path, and -E enables it to accept
    // jobs.
    return runOk(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                             QStringLiteral("capture:") + path});
}

bool CupsServer::addTwoSidedFileQueue(const QString& name, const QString& path)
{
    // Takes PDF as it comes, so no filter stands between the job and the capturing back end.
    const QByteArray ppd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TWOSIDED.PPD"
*Manufacturer: "Orvana Tests"
*Product: "(Two-sided)"
*ModelName: "Two-sided"
*ShortNickName: "Two-sided"
*NickName: "Two-sided"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 18 577 824"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*OpenUI *Duplex/Two-sided: PickOne
*OrderDependency: 20 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
)ppd";
    const QString ppdPath = m_dir.filePath(name + QStringLiteral(".ppd"));
    QFile file(ppdPath);
    // A partial write counts as a failure, just like a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(ppd) != ppd.size())
        return false;
    file.close();
    return runOk(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                             QStringLiteral("capture:") + path, QStringLiteral("-P"), ppdPath});
}

bool CupsServer::addIppQueue(const QString& name, const QString& uri)
{
    return runOk(QStringLiteral("lpadmin"),
                 {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), uri});
}

void CupsServer::setExtraConfig(const QString& directives)
{
    const QString path = m_dir.filePath(QStringLiteral("extra.conf"));
    // The old file is removed first, so empty directives leave no file behind.
    QFile::remove(path);
    QFile file(path);
    if (!directives.isEmpty() && file.open(QIODevice::WriteOnly))
        file.write(directives.toUtf8() + '\n');
}

bool CupsServer::setDefault(const QString& name)
{
    return runOk(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

bool CupsServer::rejectJobs(const QString& name)
{
    return runOk(QStringLiteral("cupsreject"), {name});
}

bool CupsServer::remove(const QString& name)
{
    return runOk(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

// Polls every 50 ms until lpstat -o lists no jobs or timeoutMs runs out.
bool CupsServer::waitUntilIdle(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        // runOk rules out a failed lpstat, whose empty output would otherwise look like an empty
        // job list; the trimmed second run turns a successful but empty reply into an empty
        // string.
        if (runOk(QStringLiteral("lpstat"), {QStringLiteral("-o")}) &&
            run(QStringLiteral("lpstat"), {QStringLiteral("-o")}).trimmed().isEmpty())
            return true;
        QThread::msleep(50);
    }
    return false;
}

QString CupsServer::run(const QString& name, const QStringList& arguments) const
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // -h with the server's address comes before the caller's arguments, so every tool talks to
    // this server.
    process.start(tool(name), QStringList{QStringLiteral("-h"), address()} + arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    const QString output = QString::fromLocal8Bit(process.readAll());
    // A successful run with no output returns a single space, keeping the empty string for failure
    // alone; runOk relies on this.
    return output.isEmpty() ? QStringLiteral(" ") : output;
}

bool CupsServer::runOk(const QString& name, const QStringList& arguments) const
{
    return !run(name, arguments).isEmpty();
}

} // namespace orvana::test
