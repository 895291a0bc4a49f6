#include "components/update/UpdateTransfer.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <memory>

namespace orvana {

namespace {

// The system's proxy settings for this component alone, leaving the application's proxy untouched.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override
    {
        return QNetworkProxyFactory::systemProxyForQuery(query);
    }
};

// The most the reply holds before it is read, and the size of the blocks it is read in. A download of any size
// then goes through a few small blocks used over and over, which stay in the processor's cache while they are
// written and hashed. Unbounded, the reply gathers tens of megabytes in fresh memory whenever the GUI thread is
// busy, and each byte is faulted in, copied and read back from main memory: three times the work of the
// transfer itself. Of 128 KiB to 2 MiB, this size measured fastest.
constexpr qint64 kBlockBytes = 256 * 1024;

std::optional<qint64> wholeNumber(const QByteArray& text)
{
    const QByteArray trimmed = text.trimmed();
    if (trimmed.isEmpty() || !std::all_of(trimmed.begin(), trimmed.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

UpdateTransfer::UpdateTransfer(int idleTimeoutMs, int timeLimitMs, qint64 minBytesPerSecond, QObject* parent)
    : QObject(parent), m_idleTimeoutMs(idleTimeoutMs), m_timeLimitMs(timeLimitMs),
      m_minBytesPerSecond(qMax<qint64>(minBytesPerSecond, 1))
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(m_idleTimeoutMs);
    connect(&m_idle, &QTimer::timeout, this, [this] { end(false); });
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { end(false); });
}

UpdateTransfer::~UpdateTransfer()
{
    abort();
}

void UpdateTransfer::setCredentials(const QString& userName, const QString& password)
{
    m_userName = userName;
    m_password = password;
}

QNetworkAccessManager& UpdateTransfer::manager()
{
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        m_manager->setProxyFactory(new SystemProxyFactory);
        m_manager->setCache(nullptr);
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        connect(m_manager, &QNetworkAccessManager::authenticationRequired, this,
                [this](QNetworkReply* reply, QAuthenticator* authenticator) {
                    // Answered once per request: a refused answer must not be sent again and again.
                    if (m_userName.isEmpty() || reply->property("orvanaAuthenticated").toBool())
                        return;
                    reply->setProperty("orvanaAuthenticated", true);
                    authenticator->setUser(m_userName);
                    authenticator->setPassword(m_password);
                });
    }
    return *m_manager;
}

void UpdateTransfer::start(const QUrl& url, Consumer consume, Ended ended, Progress progress,
                           std::optional<qint64> maxContentLength)
{
    abort();
    m_consume = std::move(consume);
    m_ended = std::move(ended);
    m_progress = std::move(progress);
    m_maxContentLength = maxContentLength;
    m_contentLength.reset();
    m_received = 0;
    m_headersSeen = false;
    if (!url.isValid()) {
        // Fails like any other transfer: from the event loop.
        QTimer::singleShot(0, this, [this, serial = m_serial] {
            if (serial == m_serial)
                end(false);
        });
        return;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setRawHeader("Accept-Encoding", "identity");
    request.setRawHeader("Connection", "close");

    m_reply = manager().get(request);
    m_reply->setReadBufferSize(kBlockBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateTransfer::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateTransfer::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateTransfer::onFinished);
    m_idle.start();
    m_started.start();
    m_deadline.start(m_timeLimitMs);
}

void UpdateTransfer::onMetaData()
{
    m_idle.start();
    m_headersSeen = true;
    // An error page, or a redirect, is neither the page nor the file asked for, whatever its body holds.
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        end(false);
        return;
    }
    m_contentLength =
        m_reply->hasRawHeader("Content-Length") ? wholeNumber(m_reply->rawHeader("Content-Length")) : std::nullopt;
    if (m_maxContentLength && (!m_contentLength || *m_contentLength > *m_maxContentLength)) {
        end(false);
        return;
    }
    if (m_maxContentLength) {
        // A large file on a slow line is given its time, but no more than the slowest rate still worth waiting for.
        const qint64 limit = m_timeLimitMs + *m_contentLength * 1000 / m_minBytesPerSecond;
        m_deadline.start(int(qBound(qint64(0), limit - m_started.elapsed(), qint64(std::numeric_limits<int>::max()))));
    }
}

void UpdateTransfer::onReadyRead()
{
    m_idle.start();
    // Nothing of a body is taken before its status and length have been looked at.
    if (!m_headersSeen) {
        onMetaData();
        if (!m_reply)
            return;
    }
    takeAvailable();
}

void UpdateTransfer::onFinished()
{
    m_idle.stop();
    if (!m_headersSeen) {
        onMetaData();
        if (!m_reply)
            return;
    }
    // Anything still buffered when the reply finished arrives here.
    if (takeAvailable())
        end(true);
}

bool UpdateTransfer::takeAvailable()
{
    if (m_block.isEmpty())
        m_block.resize(kBlockBytes);
    const QPointer<UpdateTransfer> self(this);
    const quint64 serial = m_serial;
    for (;;) {
        const qint64 read = m_reply->read(m_block.data(), m_block.size());
        if (read <= 0)
            return true;
        m_received += read;
        if (!m_consume(QByteArrayView(m_block.constData(), read), m_received, m_contentLength)) {
            end(false);
            return false;
        }
        if (m_progress) {
            // Whoever hears of the progress may drop this transfer, start another or delete this.
            const Progress progress = m_progress;
            progress(m_contentLength.value_or(-1), m_received);
            if (!self || serial != m_serial)
                return false;
        }
    }
}

void UpdateTransfer::end(bool finished)
{
    if (!m_ended)
        return;
    const Ended ended = std::move(m_ended);
    m_ended = nullptr;
    ++m_serial;
    m_idle.stop();
    m_deadline.stop();
    dropReply();
    ended(finished, m_received, m_contentLength);
}

void UpdateTransfer::abort()
{
    ++m_serial;
    m_ended = nullptr;
    m_idle.stop();
    m_deadline.stop();
    dropReply();
}

void UpdateTransfer::dropReply()
{
    if (!m_reply)
        return;
    // Aborting reports the reply finished at once: nobody may hear of it any more.
    m_reply->disconnect(this);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}

void UpdateTransfer::fetch(const QUrl& url, qint64 maxBytes, Fetched done, Progress progress)
{
    auto body = std::make_shared<QByteArray>();
    start(
        url,
        [body, maxBytes](QByteArrayView block, qint64 received, std::optional<qint64>) {
            if (received > maxBytes)
                return false;
            body->append(block);
            return true;
        },
        [body, done = std::move(done)](bool finished, qint64, std::optional<qint64>) {
            if (!finished || body->isEmpty())
                done(std::nullopt);
            else
                done(std::move(*body));
        },
        std::move(progress), std::nullopt);
}

void UpdateTransfer::download(const QUrl& url, qint64 maxBytes, Writer write, Downloaded done, Progress progress)
{
    start(
        url,
        [write = std::move(write)](QByteArrayView block, qint64 received, std::optional<qint64> contentLength) {
            // More than announced can only come in a body framed otherwise (chunked): no use going on.
            return write(block) && !(contentLength && received > *contentLength);
        },
        [done = std::move(done)](bool finished, qint64 received, std::optional<qint64> contentLength) {
            done(finished && contentLength && received == *contentLength, contentLength);
        },
        std::move(progress), maxBytes);
}

} // namespace orvana
