#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvana {

// One HTTP GET at a time, waited for in a local event loop so the caller keeps its step-by-step shape while
// the GUI stays responsive. The server itself must answer: caches are bypassed, redirects are not followed,
// the status code is not looked at and bodies arrive uncompressed, so Content-Length counts received bytes.
class UpdateTransfer : public QObject {
    Q_OBJECT
public:
    // After each block: the announced length (-1 when none) and the bytes received so far.
    using Progress = std::function<void(qint64 total, qint64 received)>;

    explicit UpdateTransfer(int idleTimeoutMs, QObject* parent = nullptr);
    ~UpdateTransfer() override;

    // Sent only when the server asks for them.
    void setCredentials(const QString& userName, const QString& password);

    // The body, when it holds at least one byte and no more than maxBytes.
    std::optional<QByteArray> fetch(const QUrl& url, qint64 maxBytes, const Progress& progress = {});
    // Hands each block of the body to write, which returns false when it could not keep it; a block is only
    // valid during the call. True only when the response announced a Content-Length of at most maxBytes and
    // exactly that many bytes arrived and were kept; a larger announcement is refused before any block is
    // handed over.
    using Writer = std::function<bool(QByteArrayView block)>;
    bool download(const QUrl& url, qint64 maxBytes, const Writer& write, const Progress& progress = {});

private:
    struct Outcome {
        bool finished = false; // the reply came to its end without being cut off here
        qint64 received = 0;
        std::optional<qint64> contentLength;
    };
    // Feeds every block to consume, which returns false to cut the transfer off.
    // maxContentLength set: a missing Content-Length, or one above it, cuts the transfer off at once.
    Outcome run(const QUrl& url, const std::function<bool(QByteArrayView, const Outcome&)>& consume,
                const Progress& progress, std::optional<qint64> maxContentLength);
    QNetworkAccessManager& manager();

    int m_idleTimeoutMs;
    QString m_userName;
    QString m_password;
    QNetworkAccessManager* m_manager = nullptr;
};

} // namespace orvana
