#include "components/update/UpdateTransfer.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>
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

UpdateTransfer::UpdateTransfer(int idleTimeoutMs, QObject* parent) : QObject(parent), m_idleTimeoutMs(idleTimeoutMs) {}

UpdateTransfer::~UpdateTransfer() = default;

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

UpdateTransfer::Outcome UpdateTransfer::run(const QUrl& url,
                                            const std::function<bool(QByteArrayView, const Outcome&)>& consume,
                                            const Progress& progress, std::optional<qint64> maxContentLength)
{
    Outcome outcome;
    if (!url.isValid())
        return outcome;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setRawHeader("Accept-Encoding", "identity");
    request.setRawHeader("Connection", "close");

    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(manager().get(request), [](QNetworkReply* r) {
        r->disconnect();
        r->abort();
        r->deleteLater();
    });
    reply->setReadBufferSize(kBlockBytes);
    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(m_idleTimeoutMs);
    bool cutOff = false;
    auto cut = [&] {
        cutOff = true;
        loop.quit();
    };

    QObject::connect(&idle, &QTimer::timeout, &loop, cut);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        idle.start();
        outcome.contentLength =
            reply->hasRawHeader("Content-Length") ? wholeNumber(reply->rawHeader("Content-Length")) : std::nullopt;
        if (maxContentLength && (!outcome.contentLength || *outcome.contentLength > *maxContentLength))
            cut();
    });
    QByteArray block(kBlockBytes, Qt::Uninitialized);
    // Hands over everything the reply holds now; false when consume cut the transfer off.
    auto takeAvailable = [&] {
        for (;;) {
            const qint64 read = reply->read(block.data(), block.size());
            if (read <= 0)
                return true;
            outcome.received += read;
            if (!consume(QByteArrayView(block.constData(), read), outcome))
                return false;
            if (progress)
                progress(outcome.contentLength.value_or(-1), outcome.received);
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        idle.start();
        if (!cutOff && !takeAvailable())
            cut();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    idle.start();
    if (!reply->isFinished())
        loop.exec();
    // Anything still buffered when the reply finished arrives here.
    if (!cutOff && reply->isFinished() && !takeAvailable())
        cutOff = true;
    // The loop also ends when the application is quitting; an unfinished reply is a failed transfer.
    outcome.finished = !cutOff && reply->isFinished();
    return outcome;
}

std::optional<QByteArray> UpdateTransfer::fetch(const QUrl& url, qint64 maxBytes, const Progress& progress)
{
    QByteArray body;
    const Outcome outcome = run(
        url,
        [&](QByteArrayView block, const Outcome& sofar) {
            if (sofar.received > maxBytes)
                return false;
            body.append(block);
            return true;
        },
        progress, std::nullopt);
    if (!outcome.finished || body.isEmpty())
        return std::nullopt;
    return body;
}

bool UpdateTransfer::download(const QUrl& url, qint64 maxBytes, const Writer& write, const Progress& progress)
{
    const Outcome outcome = run(
        url,
        [&](QByteArrayView block, const Outcome& sofar) {
            // More than announced can only come in a body framed otherwise (chunked): no use going on.
            return write(block) && !(sofar.contentLength && sofar.received > *sofar.contentLength);
        },
        progress, maxBytes);
    return outcome.finished && outcome.contentLength && outcome.received == *outcome.contentLength;
}

} // namespace orvana
