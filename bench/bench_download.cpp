// The user's path of an update after the OK that starts the download: a 50 MB file written to disk, its
// signature fetched, the file verified and started. Measured through the web update component in a GUI
// application with a window shown, beside curl fetching the same two files from the same local server; prints
// how much longer the component takes (target: at most 1.5 times curl's time).
#include "components/update/NetworkWebUpdate.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

using namespace orvana;

namespace {

constexpr qint64 kFileSize = 50 * 1000 * 1000;
constexpr int kRuns = 5;

// Serves the update page, the file and its signature from its own thread, so serving costs the client nothing.
class FileServer : public QObject {
public:
    explicit FileServer(QHash<QByteArray, QByteArray> files) : m_files(std::move(files))
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }

private:
    void serve(QTcpSocket* socket)
    {
        const QByteArray request = socket->readAll();
        const QList<QByteArray> words = request.split(' ');
        if (words.size() < 2 || words[0] != "GET" || !m_files.contains(words[1]))
            return;
        const QByteArray body = m_files.value(words[1]);
        socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\n\r\n");
        // Written in slices as the socket drains, as a real server would, not queued whole.
        auto offset = std::make_shared<qint64>(0);
        auto more = [socket, body, offset] {
            constexpr qint64 slice = 1 << 20;
            while (*offset < body.size() && socket->bytesToWrite() < 4 * slice) {
                socket->write(body.constData() + *offset, std::min(slice, body.size() - *offset));
                *offset += slice;
            }
            if (*offset >= body.size() && socket->bytesToWrite() == 0)
                socket->disconnectFromHost();
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }

    QTcpServer m_server{this};
    QHash<QByteArray, QByteArray> m_files;
};

bool holds(const QString& path, const QByteArray& expected)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == expected;
}

bool runQuietly(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.closeWriteChannel();
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// From the download's start to the file verified and started.
double timeComponent(QWidget& window, quint16 port, const QString& folder, const QString& publicKey,
                     const QByteArray& expected)
{
    WebUpdateOptions options;
    options.updatePageUrl = QStringLiteral("127.0.0.1/update.htm");
    options.httpPort = port;
    options.targetFolder = folder;
    options.publicKeys = {publicKey};
    NetworkWebUpdate update(options, &window);
    update.Handlers.beforeShowInfo = [](bool) { return false; };
    QElapsedTimer timer;
    QObject::connect(&update, &WebUpdate::OnBeforeDownload, [&timer] { timer.start(); });
    bool started = true;
    QObject::connect(&update, &WebUpdate::OnCannotExecute, [&started] { started = false; });
    const QString target = folder + QStringLiteral("/update.sh");
    QFile::remove(target);
    bool done = false;
    QEventLoop loop;
    QObject::connect(&update, &WebUpdate::finished, &loop, [&](bool downloaded) {
        done = downloaded;
        loop.quit();
    });
    if (update.CheckForUpdate())
        loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!done || !started || !holds(target, expected)) {
        std::fprintf(stderr, "the component's download was not verified and started\n");
        return -1;
    }
    return seconds;
}

double timeCurl(quint16 port, const QString& folder, const QByteArray& expected)
{
    const QString target = folder + QStringLiteral("/curl.sh");
    QFile::remove(target);
    QFile::remove(target + QStringLiteral(".minisig"));
    const QString base = QStringLiteral("http://127.0.0.1:%1/update.sh").arg(port);
    QElapsedTimer timer;
    timer.start();
    const bool done =
        runQuietly(QStringLiteral("curl"),
                   {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), target, base,
                    QStringLiteral("-o"), target + QStringLiteral(".minisig"), base + QStringLiteral(".minisig")});
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!done || !holds(target, expected)) {
        std::fprintf(stderr, "curl's download failed\n");
        return -1;
    }
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QTemporaryDir folder;

    // A program that ends at once, whatever follows its first lines.
    QByteArray file = "#!/bin/sh\nexit 0\n";
    const qint64 head = file.size();
    file.resize(kFileSize);
    for (qint64 i = head; i < kFileSize; ++i)
        file[i] = char((i * 2654435761u) >> 24);

    const QByteArray page = "<META NAME=\"mxProduct\" CONTENT=\"Orvana\">\r\n"
                            "<META NAME=\"mxVersion\" CONTENT=\"9.0\">\r\n"
                            "<META NAME=\"mxDownload\" CONTENT=\"127.0.0.1/update.sh\">\r\n"
                            "<META NAME=\"mxClientSideName\" CONTENT=\"update.sh\">\r\n";
    // A key of this run, the release's signature over the offer of the page, and the page's statement.
    const QString key = folder.filePath(QStringLiteral("key"));
    const QString signed_ = folder.filePath(QStringLiteral("signed"));
    const QString pageFile = folder.filePath(QStringLiteral("update.htm"));
    for (const auto& [name, content] : {std::pair(signed_, file), std::pair(pageFile, page)}) {
        QFile out(name);
        if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
            return 2;
    }
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString statement =
        QStringLiteral("product:Orvana\tkind:page\tissued:%1\texpires:%2").arg(now).arg(now + 24 * 3600);
    if (!runQuietly(QStringLiteral("minisign"), {"-G", "-W", "-p", key + ".pub", "-s", key + ".sec"}) ||
        !runQuietly(QStringLiteral("minisign"),
                    {"-S", "-s", key + ".sec", "-m", signed_, "-t",
                     "product:Orvana\tkind:installer\tversion:9.0\tfile:update.sh\tparams:"}) ||
        !runQuietly(QStringLiteral("minisign"), {"-S", "-s", key + ".sec", "-m", pageFile, "-t", statement})) {
        std::fprintf(stderr, "minisign could not make the key or the signatures\n");
        return 2;
    }
    QFile pub(key + ".pub");
    QFile signature(signed_ + ".minisig");
    QFile pageSignature(pageFile + ".minisig");
    if (!pub.open(QIODevice::ReadOnly) || !signature.open(QIODevice::ReadOnly) ||
        !pageSignature.open(QIODevice::ReadOnly))
        return 2;
    const QString publicKey = QString::fromLatin1(pub.readAll().trimmed().split('\n').constLast());

    QThread serverThread;
    FileServer server({{"/update.htm", page},
                       {"/update.htm.minisig", pageSignature.readAll()},
                       {"/update.sh", file},
                       {"/update.sh.minisig", signature.readAll()}});
    server.moveToThread(&serverThread);
    serverThread.start();
    const auto stop = qScopeGuard([&] {
        serverThread.quit();
        serverThread.wait();
    });
    bool listening = false;
    QMetaObject::invokeMethod(
        &server, [&] { listening = server.listen(); }, Qt::BlockingQueuedConnection);
    if (!listening)
        return 2;

    QWidget window;
    window.resize(400, 300);
    window.show();

    // One round unmeasured: the first transfer also pays for starting Qt Network's thread and for the pages
    // of the served file.
    if (timeComponent(window, server.port(), folder.path(), publicKey, file) < 0 ||
        timeCurl(server.port(), folder.path(), file) < 0)
        return 2;
    double best[2] = {1e9, 1e9};
    for (int run = 0; run < kRuns; ++run) {
        const double component = timeComponent(window, server.port(), folder.path(), publicKey, file);
        const double curl = timeCurl(server.port(), folder.path(), file);
        if (component < 0 || curl < 0)
            return 2;
        best[0] = std::min(best[0], component);
        best[1] = std::min(best[1], curl);
        std::printf("run %d: WebUpdate %.3f s, curl %.3f s\n", run + 1, component, curl);
    }
    const double ratio = best[0] / best[1];
    std::printf("50 MB update downloaded, its signature fetched, verified and started, best of %d: WebUpdate %.3f s, "
                "curl fetching both %.3f s, ratio %.2f (target at most 1.5)\n",
                kRuns, best[0], best[1], ratio);
    return ratio <= 1.5 ? 0 : 1;
}
