#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvana {

// One HTTP GET at a time, driven by the reply's signals; the outcome goes to a callback from the event loop, never
// from within the call that started the transfer. The server itself must answer: caches are bypassed, redirects
// are not followed and bodies arrive uncompressed, so Content-Length counts received bytes. An answer that is not
// a success (2xx) fails before any of its body is handed over. A transfer that receives nothing for the idle limit
// fails, and so does one that outlasts its time limit, however steadily it trickles.
class UpdateTransfer : public QObject {
    Q_OBJECT
public:
    // After each block: the announced length (-1 when none) and the bytes received so far.
    using Progress = std::function<void(qint64 total, qint64 received)>;
    // The body, when it holds at least one byte and no more than the limit.
    using Fetched = std::function<void(std::optional<QByteArray> body)>;
    // Takes each block of the body and returns false when it could not keep it; a block is only valid during the
    // call.
    using Writer = std::function<bool(QByteArrayView block)>;
    // With the length the response announced, if any, whether or not the transfer was complete.
    using Downloaded = std::function<void(bool complete, std::optional<qint64> contentLength)>;

    // timeLimitMs: the most a transfer takes in all; a download is given a second more for each minBytesPerSecond
    // it announces.
    explicit UpdateTransfer(int idleTimeoutMs, int timeLimitMs, qint64 minBytesPerSecond, QObject* parent = nullptr);
    ~UpdateTransfer() override;

    // Sent only when the server asks for them.
    void setCredentials(const QString& userName, const QString& password);

    // Each starts a transfer in place of any under way, which is dropped without a word.
    void fetch(const QUrl& url, qint64 maxBytes, Fetched done, Progress progress = {});
    // Complete only when the response announced a Content-Length of at most maxBytes and exactly that many bytes
    // arrived and were kept; a larger announcement is refused before any block is handed over.
    void download(const QUrl& url, qint64 maxBytes, Writer write, Downloaded done, Progress progress = {});
    // Drops the transfer under way: its callbacks are not called any more.
    void abort();
    bool isActive() const { return bool(m_ended); }

private:
    // Takes each block with the bytes received so far, this block included, and the announced length; false cuts
    // the transfer off.
    using Consumer = std::function<bool(QByteArrayView block, qint64 received, std::optional<qint64> contentLength)>;
    // finished: the reply came to its end without being cut off here.
    using Ended = std::function<void(bool finished, qint64 received, std::optional<qint64> contentLength)>;
    // maxContentLength set: a missing Content-Length, or one above it, cuts the transfer off at once.
    void start(const QUrl& url, Consumer consume, Ended ended, Progress progress,
               std::optional<qint64> maxContentLength);
    void onMetaData();
    void onReadyRead();
    void onFinished();
    // Hands over everything the reply holds now; false when the transfer was cut off or dropped meanwhile.
    bool takeAvailable();
    void end(bool finished);
    void dropReply();
    QNetworkAccessManager& manager();

    int m_idleTimeoutMs;
    int m_timeLimitMs;
    qint64 m_minBytesPerSecond;
    QString m_userName;
    QString m_password;
    QNetworkAccessManager* m_manager = nullptr;

    // The transfer under way.
    QNetworkReply* m_reply = nullptr;
    // Counts transfers, so a callback can tell whether its transfer is still the one under way.
    quint64 m_serial = 0;
    Consumer m_consume;
    Ended m_ended;
    Progress m_progress;
    std::optional<qint64> m_maxContentLength;
    std::optional<qint64> m_contentLength;
    qint64 m_received = 0;
    QByteArray m_block;
    bool m_headersSeen = false;
    QTimer m_idle;
    QTimer m_deadline;
    QElapsedTimer m_started;
};

} // namespace orvana
