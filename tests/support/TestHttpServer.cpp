/*
 * Accepts loopback connections and buffers each socket's bytes until the header block ends. It
 * parses the request line and headers into m_requests, then after a short delay writes the
 * Response set for that target, or a 404 page. Each socket's state lives in dynamic properties:
 * "buffer" holds the bytes so far and "answered" marks a connection already handled. The Response
 * fields shape the reply: a false or missing Content-Length, chunked framing, a cut-off body,
 * silence, or slow blocks.
 */
#include "support/TestHttpServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace orvana::test {

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent)
{
    // Drains every pending connection; each socket is parented to this object, so it dies with the
    // server if still open, and it deletes itself once disconnected.
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { handle(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

TestHttpServer::~TestHttpServer() = default;

bool TestHttpServer::listen()
{
    // Port 0 lets the system pick a free port, which port() reads back.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

void TestHttpServer::setResponse(const QByteArray& target, const Response& response)
{
    // A second response for the same target replaces the first.
    m_responses.insert(target, response);
}

void TestHttpServer::setBody(const QByteArray& target, const QByteArray& body)
{
    Response response;
    response.body = body;
    setResponse(target, response);
}

QList<QByteArray> TestHttpServer::requestedTargets() const
{
    QList<QByteArray> targets;
    for (const Request& request : m_requests)
        targets.append(request.target);
    return targets;
}

void TestHttpServer::handle(QTcpSocket* socket)
{
    // Only a connection's first request is answered; any later bytes on it are ignored.
    if (socket->property("answered").toBool())
        return;
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("buffer", buffer);
        return;
    }
    socket->setProperty("answered", true);

    // Splitting on '\n' and trimming drops the '\r'. "GET /update.htm HTTP/1.1" gives method GET,
    // target /update.htm and version HTTP/1.1; parts that are missing become empty through
    // value().
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    Request request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    request.version = requestLine.value(2);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines without a colon, or starting with one, are skipped; a repeated header name keeps
        // its last value.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    m_requests.append(request);

    Response notFound;
    notFound.statusLine = "HTTP/1.1 404 Not Found";
    notFound.body = "<html><body>Not found</body></html>";
    // A moment's pause, as across any network: answering and closing faster than the client can take note
    // of its own request makes Qt Network send the request a second time.
    const Response response = m_responses.value(request.target, notFound);
    // The timer belongs to the socket, so a socket deleted before it fires is never answered.
    QTimer::singleShot(10, socket, [this, socket, response] { answer(socket, response); });
}

void TestHttpServer::answer(QTcpSocket* socket, const Response& response)
{
    // The request is recorded but nothing is written, and the connection stays open until the
    // client gives up.
    if (response.silent)
        return;
    QByteArray head = response.statusLine + "\r\nConnection: close\r\n";
    if (response.sendContentLength)
        head += "Content-Length: " + response.contentLength.value_or(QByteArray::number(response.body.size())) + "\r\n";
    if (response.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    for (const QByteArray& header : response.extraHeaders)
        head += header + "\r\n";
    head += "\r\n";
    socket->write(head);

    // bodyBytesSent counts from the start: 5 of "0123456789" sends "01234", and chunked framing
    // then wraps only that part.
    QByteArray body = response.bodyBytesSent >= 0 ? response.body.left(response.bodyBytesSent) : response.body;
    if (response.chunked)
        body = QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\n\r\n";
    const bool closeAtEnd = !response.silentAfterPart;

    // Trickling needs both a positive block size and a positive delay; otherwise the body goes out
    // in one write.
    if (response.blockSize <= 0 || response.blockDelayMs <= 0) {
        socket->write(body);
        if (closeAtEnd)
            socket->disconnectFromHost();
        return;
    }
    // Trickle the body out; the timer belongs to the socket, so it dies with the connection.
    auto* timer = new QTimer(socket);
    auto offset = std::make_shared<qsizetype>(0);
    // Example: 10 bytes in blocks of 4 go out as 4, 4 and 2 on three ticks; the third brings the
    // offset to 12 ≥ 10 and stops the timer.
    connect(timer, &QTimer::timeout, socket, [socket, timer, body, offset, closeAtEnd, size = response.blockSize] {
        socket->write(body.mid(*offset, size));
        *offset += size;
        if (*offset >= body.size()) {
            timer->stop();
            if (closeAtEnd)
                socket->disconnectFromHost();
        }
    });
    timer->start(response.blockDelayMs);
}

quint16 TestHttpServer::closedPort()
{
    // The system picks a free port, which is released again before it is returned.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace orvana::test
