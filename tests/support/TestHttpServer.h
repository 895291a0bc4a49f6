#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <optional>

class QTcpSocket;

namespace orvana::test {

// A small HTTP server on 127.0.0.1 that plays the maker's web site in tests, misbehaving on request.
// Every answer ends by closing the connection.
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        QByteArray statusLine = "HTTP/1.1 200 OK";
        QList<QByteArray> extraHeaders;
        QByteArray body;
        // The Content-Length header: the body's size unless given; none at all when sendContentLength is off.
        bool sendContentLength = true;
        std::optional<QByteArray> contentLength;
        bool chunked = false;
        // Send only this many body bytes, then close (or fall silent with silentAfterPart).
        qsizetype bodyBytesSent = -1;
        bool silentAfterPart = false;
        // Read the request and never answer.
        bool silent = false;
        // Send the body in blocks with a pause between them.
        qsizetype blockSize = 0;
        int blockDelayMs = 0;
    };

    struct Request {
        QByteArray method;
        QByteArray target;
        QByteArray version;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    explicit TestHttpServer(QObject* parent = nullptr);
    ~TestHttpServer() override;

    bool listen();
    // A loopback port that nothing listens on: a connection to it is refused at once.
    static quint16 closedPort();
    quint16 port() const { return m_server.serverPort(); }

    // Paths are request targets ("/update.htm"); anything else gets a 404 page.
    void setResponse(const QByteArray& target, const Response& response);
    void setBody(const QByteArray& target, const QByteArray& body);
    const QList<Request>& requests() const { return m_requests; }
    QList<QByteArray> requestedTargets() const;

private:
    void handle(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Response& response);

    QTcpServer m_server;
    QHash<QByteArray, Response> m_responses;
    QList<Request> m_requests;
};

} // namespace orvana::test
