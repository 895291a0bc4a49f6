// Downloads a 50 MB update from a local server through the web update component and, in the same run, with
// curl, and prints how much longer the component takes (target: at most 1.5 times curl's time).
#include "components/update/NetworkWebUpdate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace orvana;

namespace {

constexpr qint64 kFileSize = 50 * 1000 * 1000;
constexpr int kRuns = 5;

// Serves the update page and the file from its own thread, so serving costs the client nothing.
class FileServer : public QObject {
public:
    explicit FileServer(QByteArray file) : m_file(std::move(file))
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
        if (!request.startsWith("GET "))
            return;
        const bool page = request.startsWith("GET /update.htm ");
        const QByteArray body = page ? QByteArray("<META NAME=\"mxProduct\" CONTENT=\"Orvana\">\r\n"
                                                  "<META NAME=\"mxVersion\" CONTENT=\"9.0\">\r\n"
                                                  "<META NAME=\"mxDownload\" CONTENT=\"127.0.0.1/update.bin\">\r\n"
                                                  "<META NAME=\"mxClientSideName\" CONTENT=\"update.bin\">\r\n")
                                     : m_file;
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
    QByteArray m_file;
};

bool holds(const QString& path, const QByteArray& expected)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == expected;
}

double timeComponent(quint16 port, const QString& folder, const QByteArray& expected)
{
    WebUpdateOptions options;
    options.updatePageUrl = QStringLiteral("127.0.0.1/update.htm");
    options.httpPort = port;
    options.targetFolder = folder;
    NetworkWebUpdate update(options);
    update.Options = {};
    QObject::connect(&update, &WebUpdate::OnBeforeShowInfo, [](bool& showInfo) { showInfo = false; });
    QFile::remove(folder + QStringLiteral("/update.bin"));
    QElapsedTimer timer;
    timer.start();
    const bool done = update.CheckForUpdate();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!done || !holds(folder + QStringLiteral("/update.bin"), expected)) {
        std::fprintf(stderr, "the component's download failed\n");
        return -1;
    }
    return seconds;
}

double timeCurl(quint16 port, const QString& folder, const QByteArray& expected)
{
    const QString target = folder + QStringLiteral("/curl.bin");
    QFile::remove(target);
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-f"), QStringLiteral("-o"), target,
                                        QStringLiteral("http://127.0.0.1:%1/update.bin").arg(port)});
    const bool done = curl.waitForFinished(120000) && curl.exitCode() == 0;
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
    QCoreApplication app(argc, argv);
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QTemporaryDir folder;
    QByteArray file(kFileSize, Qt::Uninitialized);
    for (qint64 i = 0; i < kFileSize; ++i)
        file[i] = char((i * 2654435761u) >> 24);

    QThread serverThread;
    FileServer server(file);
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

    // One round unmeasured: the first transfer also pays for starting Qt Network's thread and for the pages
    // of the served file.
    if (timeComponent(server.port(), folder.path(), file) < 0 || timeCurl(server.port(), folder.path(), file) < 0)
        return 2;
    double best[2] = {1e9, 1e9};
    for (int run = 0; run < kRuns; ++run) {
        const double component = timeComponent(server.port(), folder.path(), file);
        const double curl = timeCurl(server.port(), folder.path(), file);
        if (component < 0 || curl < 0)
            return 2;
        best[0] = std::min(best[0], component);
        best[1] = std::min(best[1], curl);
        std::printf("run %d: WebUpdate %.3f s, curl %.3f s\n", run + 1, component, curl);
    }
    const double ratio = best[0] / best[1];
    std::printf("50 MB download, best of %d: WebUpdate %.3f s, curl %.3f s, ratio %.2f (target at most 1.5)\n", kRuns,
                best[0], best[1], ratio);
    return ratio <= 1.5 ? 0 : 1;
}
