#include "components/print/CupsClient.h"

#include "components/print/Cancellation.h"

#include <QCoreApplication>

#include <cups/cups.h>

namespace orvana {

namespace {

using Clock = std::chrono::steady_clock;

// How often a waiting call looks whether it should give up.
constexpr std::chrono::milliseconds kPollInterval{100};

QString tr(const char* text)
{
    return QCoreApplication::translate("CupsClient", text);
}

// One connection to the server. Every wait for the server is cut into short intervals, after each of which
// the call gives up once it is cancelled or has taken longer than the time it was given in all.
class Connection {
public:
    Connection(std::chrono::milliseconds within, const Cancellation& cancellation)
        : m_deadline(Clock::now() + within), m_cancellation(cancellation)
    {
        m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              static_cast<int>(within.count()), cancellation.flag());
        if (m_http)
            httpSetTimeout(m_http, std::chrono::duration<double>(kPollInterval).count(), &Connection::keepWaiting,
                           this);
        else if (cancellation.cancelled() || Clock::now() >= m_deadline)
            m_timedOut = true;
    }
    ~Connection()
    {
        if (m_http)
            httpClose(m_http);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    http_t* http() const { return m_http; }
    // Whether a call gave up for want of an answer, or because it was cancelled.
    bool timedOut() const { return m_timedOut; }

private:
    static int keepWaiting(http_t*, void* self)
    {
        auto* const connection = static_cast<Connection*>(self);
        if (connection->m_cancellation.cancelled() || Clock::now() >= connection->m_deadline) {
            connection->m_timedOut = true;
            return 0;
        }
        return 1;
    }

    Clock::time_point m_deadline;
    const Cancellation& m_cancellation;
    http_t* m_http = nullptr;
    bool m_timedOut = false;
};

QByteArray printerUri(const char* name)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", name);
    return QByteArray(uri);
}

// Whether the server has a printer of that name. Asked directly: libcups' own lookups go on to search the
// network on connections of their own, without the time bound.
bool printerExists(const Connection& connection, const char* name)
{
    ipp_t* const request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(name).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    ippDelete(cupsDoRequest(connection.http(), request, "/"));
    return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// Creates a job without a document yet; its number, or 0. cupsCreateJob would look the printer up first,
// and a printer it cannot find sends it searching the network without the time bound.
int createJob(const Connection& connection, const char* printer, const CupsClient::Options& options)
{
    cups_option_t* cupsOptions = nullptr;
    int optionCount = 0;
    for (const auto& [key, value] : options)
        optionCount = cupsAddOption(key.constData(), value.constData(), optionCount, &cupsOptions);
    ipp_t* const request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(printer).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "");
    cupsEncodeOptions2(request, optionCount, cupsOptions, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, optionCount, cupsOptions, IPP_TAG_JOB);
    cupsFreeOptions(optionCount, cupsOptions);
    ipp_t* const response =
        cupsDoRequest(connection.http(), request, (QByteArrayLiteral("/printers/") + printer).constData());
    ipp_attribute_t* const id = response ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr;
    const int job = id && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE ? ippGetInteger(id, 0) : 0;
    ippDelete(response);
    return job;
}

QString notPrinted(const QString& reason)
{
    return tr("The report was not printed: %1").arg(reason);
}

// The failure of the last request on this thread, as the user would put it.
QString submissionFailure(const Connection& connection, const QString& printer)
{
    if (connection.timedOut())
        return notPrinted(tr("the print server does not answer"));
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return notPrinted(tr("the printer \"%1\" is not accepting jobs").arg(printer));
    case IPP_STATUS_ERROR_NOT_FOUND:
        return notPrinted(tr("the printer \"%1\" no longer exists").arg(printer));
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return notPrinted(tr("the print server could not be reached"));
    default:
        break;
    }
    if (httpError(connection.http()) != 0)
        return notPrinted(tr("the connection to the print server was lost"));
    return notPrinted(tr("the print server refused the job (%1)").arg(QString::fromUtf8(cupsLastErrorString())));
}

} // namespace

CupsClient::CupsClient(std::chrono::milliseconds patience, const Cancellation& cancellation)
    : m_patience(patience), m_cancellation(&cancellation)
{
}

CupsClient::Lookup CupsClient::findPrinter(const QString& preferred) const
{
    const Connection connection(m_patience, *m_cancellation);
    if (!connection.http())
        return {};
    if (!preferred.isEmpty() && printerExists(connection, preferred.toUtf8().constData()))
        return {preferred, QString()};
    // The user's own default (lpoptions) first, then the server's.
    const char* const fallback = connection.timedOut() ? nullptr : cupsGetDefault2(connection.http());
    const QString name = fallback ? QString::fromUtf8(fallback) : QString();
    if (!name.isEmpty() && printerExists(connection, name.toUtf8().constData()))
        return {name, QString()};
    if (connection.timedOut())
        return {QString(), CupsClient::noAnswerText()};
    return {};
}

bool CupsClient::serverAnswers(std::chrono::milliseconds within) const
{
    const Connection connection(std::min(within, m_patience), *m_cancellation);
    if (!connection.http())
        return true;
    ippDelete(cupsDoRequest(connection.http(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/"));
    return !connection.timedOut();
}

QString CupsClient::submitPdf(const QString& printerName, const Options& options, const QByteArray& pdf) const
{
    const Connection connection(m_patience, *m_cancellation);
    if (!connection.http())
        return notPrinted(tr("the print server could not be reached"));

    const QByteArray name = printerName.toUtf8();
    const int job = createJob(connection, name.constData(), options);
    if (job == 0)
        return submissionFailure(connection, printerName);

    if (cupsStartDocument(connection.http(), name.constData(), job, "", CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(connection.http(), pdf.constData(), static_cast<size_t>(pdf.size())) !=
            HTTP_STATUS_CONTINUE ||
        cupsFinishDocument(connection.http(), name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        return submissionFailure(connection, printerName);
    }
    return {};
}

QString CupsClient::noAnswerText()
{
    return tr("The print server does not answer");
}

} // namespace orvana
