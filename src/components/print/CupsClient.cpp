#include "components/print/CupsClient.h"

#include "components/print/Cancellation.h"
#include "components/print/PrinterAnswers.h"

#include <QCoreApplication>
#include <QStringList>

#include <cups/cups.h>
#include <cups/file.h>

#include <thread>

namespace orvana {

namespace {

using Clock = std::chrono::steady_clock;
using PrinterAnswers::cannotBeReached;
using PrinterAnswers::inBrackets;
using PrinterAnswers::pausedText;
using PrinterAnswers::PrinterState;
using PrinterAnswers::unreachableText;

// How often a waiting call looks whether it should give up.
constexpr std::chrono::milliseconds kPollInterval{100};
// How long cancelling a job whose document was refused may wait for the server.
constexpr std::chrono::milliseconds kCancelPatience{3000};
// How often a job followed is looked at, and how long one look may wait for the server.
constexpr std::chrono::milliseconds kFollowInterval{500};
constexpr std::chrono::milliseconds kFollowPatience{3000};
// How long a printer may say that it cannot reach its device before the user is told.
constexpr std::chrono::milliseconds kUnreachableAfter{3000};
// How long a job may go without a page printed before the user is told that it has not come out. A report is
// one page, which a working printer starts within seconds; the reasons the server gives otherwise are
// written in the job's language, if at all, so the time is what tells.
constexpr std::chrono::milliseconds kNotPrintedAfter{10000};

QString tr(const char* text)
{
    return QCoreApplication::translate("CupsClient", text);
}

// One connection to the server. Every wait for the server is cut into short intervals, after each of which
// the call gives up once it is cancelled or has taken longer than the time it was given in all.
class Connection {
public:
    // What became of a password the server asked for.
    enum class Password { NotAsked, Given, Declined, Refused };

    Connection(std::chrono::milliseconds within, const Cancellation& cancellation,
               const CupsClient::AskPassword* askPassword = nullptr)
        : m_within(within), m_deadline(Clock::now() + within), m_cancellation(cancellation), m_askPassword(askPassword)
    {
        // Per thread in libcups; its own default would ask on the terminal.
        cupsSetPasswordCB2(&Connection::password, this);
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
        cupsSetPasswordCB2(&Connection::noPassword, nullptr);
        // The password lives no longer than the request it was given for.
        m_password.fill('\0');
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    http_t* http() const { return m_http; }
    Password passwordState() const { return m_passwordState; }
    // Whether a call gave up for want of an answer, or because it was cancelled.
    bool timedOut() const { return m_timedOut; }

private:
    static const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

    // libcups asks again when the server refused what was given: that answer is the server's, not asked again.
    static const char* password(const char*, http_t* http, const char*, const char*, void* self)
    {
        auto* const connection = static_cast<Connection*>(self);
        if (connection->m_passwordState == Password::Given) {
            connection->m_passwordState = Password::Refused;
            return nullptr;
        }
        if (!connection->m_askPassword || !*connection->m_askPassword || connection->m_cancellation.cancelled()) {
            connection->m_passwordState = Password::Declined;
            return nullptr;
        }
        char host[256];
        httpGetHostname(http, host, sizeof host);
        const std::optional<CupsClient::Credentials> answer = (*connection->m_askPassword)(
            QString::fromUtf8(host), QString::fromUtf8(cupsUser()), connection->m_cancellation);
        if (!answer) {
            connection->m_passwordState = Password::Declined;
            return nullptr;
        }
        // The time the user took is not the server's.
        connection->m_deadline = Clock::now() + connection->m_within;
        cupsSetUser(answer->user.toUtf8().constData());
        connection->m_password = answer->password;
        connection->m_passwordState = Password::Given;
        return connection->m_password.constData();
    }

    static int keepWaiting(http_t*, void* self)
    {
        auto* const connection = static_cast<Connection*>(self);
        if (connection->m_cancellation.cancelled() || Clock::now() >= connection->m_deadline) {
            connection->m_timedOut = true;
            return 0;
        }
        return 1;
    }

    std::chrono::milliseconds m_within;
    Clock::time_point m_deadline;
    const Cancellation& m_cancellation;
    const CupsClient::AskPassword* m_askPassword;
    http_t* m_http = nullptr;
    bool m_timedOut = false;
    Password m_passwordState = Password::NotAsked;
    QByteArray m_password;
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

// The user's own default printer, as lp finds it: LPDEST, PRINTER (unless it is the generic "lp"), then the
// "Default" line of the user's lpoptions file, then the system's. cupsGetDefault2 reads none of the files,
// and the libcups calls that do go on to search the network, without the time bound, when the printer
// named is gone.
QString userDefaultPrinter()
{
    for (const char* variable : {"LPDEST", "PRINTER"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty() && !(qstrcmp(variable, "PRINTER") == 0 && name == QLatin1String("lp")))
            return name.section(QLatin1Char('/'), 0, 0);
    }
    const QString home = qEnvironmentVariable("HOME");
    const QString serverRoot = qEnvironmentVariable("CUPS_SERVERROOT", QStringLiteral("/etc/cups"));
    QStringList files;
    if (!home.isEmpty())
        files.append(home + QStringLiteral("/.cups/lpoptions"));
    files.append(serverRoot + QStringLiteral("/lpoptions"));
    for (const QString& path : files) {
        cups_file_t* const file = cupsFileOpen(path.toLocal8Bit().constData(), "r");
        if (!file)
            continue;
        char line[8192];
        char* value = nullptr;
        int lineNumber = 0;
        QString name;
        while (cupsFileGetConf(file, line, sizeof line, &value, &lineNumber)) {
            if (value && qstricmp(line, "Default") == 0) {
                // "Default name[/instance] options..."
                name = QString::fromUtf8(value).section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
                name = name.section(QLatin1Char('\t'), 0, 0).section(QLatin1Char('/'), 0, 0);
                break;
            }
        }
        cupsFileClose(file);
        if (!name.isEmpty())
            return name;
    }
    return {};
}

// The server's own default printer, not the one the environment names.
QString serverDefaultPrinter(const Connection& connection)
{
    ipp_t* const response = cupsDoRequest(connection.http(), ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    const QString found = cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE
                              ? PrinterAnswers::readName(response, "printer-name")
                              : QString();
    ippDelete(response);
    return found;
}

PrinterState printerState(const Connection& connection, const char* name)
{
    static const char* const attributes[] = {"printer-state", "printer-state-reasons", "printer-state-message",
                                             "printer-is-accepting-jobs"};
    ipp_t* const request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(name).constData());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", std::size(attributes), nullptr,
                  attributes);
    ipp_t* const response = cupsDoRequest(connection.http(), request, "/");
    PrinterState state;
    if (response && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        state = PrinterAnswers::readPrinterState(response);
        state.known = true;
    }
    ippDelete(response);
    return state;
}

// A request about one job of this program's.
ipp_t* jobRequest(ipp_op_t operation, const char* printer, int job)
{
    ipp_t* const request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printerUri(printer).constData());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

// The job's state, its state 0 when the server did not say; gone is set when the server has no such job (any
// more).
PrinterAnswers::JobState jobState(const Connection& connection, const char* printer, int job, bool& gone)
{
    static const char* const attributes[] = {"job-state", "job-state-reasons", "job-hold-until",
                                             "job-impressions-completed", "job-printer-state-reasons"};
    ipp_t* const request = jobRequest(IPP_OP_GET_JOB_ATTRIBUTES, printer, job);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", std::size(attributes), nullptr,
                  attributes);
    ipp_t* const response = cupsDoRequest(connection.http(), request, "/");
    const ipp_status_t status = cupsLastError();
    const PrinterAnswers::JobState found =
        status <= IPP_STATUS_OK_EVENTS_COMPLETE ? PrinterAnswers::readJobState(response) : PrinterAnswers::JobState();
    gone = status == IPP_STATUS_ERROR_NOT_FOUND && !connection.timedOut();
    ippDelete(response);
    return found;
}

void cancelJob(const Connection& connection, const char* printer, int job)
{
    ippDelete(cupsDoRequest(connection.http(), jobRequest(IPP_OP_CANCEL_JOB, printer, job), "/jobs/"));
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
    // A shared queue shows the name to everyone: never the mother's.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "Orvana report");
    cupsEncodeOptions2(request, optionCount, cupsOptions, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, optionCount, cupsOptions, IPP_TAG_JOB);
    cupsFreeOptions(optionCount, cupsOptions);
    ipp_t* const response =
        cupsDoRequest(connection.http(), request, (QByteArrayLiteral("/printers/") + printer).constData());
    const int job = cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE
                        ? PrinterAnswers::readInteger(response, "job-id", IPP_TAG_INTEGER)
                        : 0;
    ippDelete(response);
    return job;
}

QString notPrinted(const QString& reason)
{
    return tr("The report was not printed: %1").arg(reason);
}

QString removedText(const QString& printer)
{
    return notPrinted(tr("the printer \"%1\" was removed").arg(printer));
}

// The failure of the last request on this thread, as the user would put it.
QString submissionFailure(const Connection& connection, const QString& printer)
{
    if (connection.passwordState() == Connection::Password::Declined)
        return notPrinted(tr("the print server asks for a user name and password, and none was given"));
    if (connection.passwordState() == Connection::Password::Refused)
        return notPrinted(tr("the print server refused the user name and password"));
    if (connection.timedOut())
        return notPrinted(tr("the print server does not answer"));
    // The server answers a document it cannot keep (its spool full, or over its size limit) with HTTP 413.
    if (httpGetStatus(connection.http()) == HTTP_STATUS_REQUEST_TOO_LARGE)
        return notPrinted(tr("the print server could not store it"));
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_REQUEST_ENTITY:
    case IPP_STATUS_ERROR_REQUEST_VALUE:
        return notPrinted(tr("the print server could not store it"));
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

// Why a job on a printer that is not paused does not come out, when it seems not to: the server says it could
// not send it, or the printer says it cannot reach its device (which it also says for a moment while it
// connects), or no page has printed for a while. Empty while none of these holds.
QString notComingOut(const QString& printerName, const PrinterAnswers::JobState& job, const PrinterState& printer,
                     bool heldOnPurpose, Clock::duration followed, Clock::duration sinceProgress)
{
    if (heldOnPurpose || printer.state == IPP_PSTATE_STOPPED)
        return {};
    // The server holds a job it could not send, to try again later.
    if (job.state == IPP_JSTATE_HELD && job.reasons.contains(QLatin1String("resources-are-not-ready")))
        return unreachableText(printerName, printer);
    if ((cannotBeReached(printer.reasons) || cannotBeReached(job.printerReasons)) && followed >= kUnreachableAfter)
        return unreachableText(printerName, printer);
    if (sinceProgress >= kNotPrintedAfter)
        return PrinterAnswers::notYetPrintedText(printerName, printer);
    return {};
}

} // namespace

CupsClient::CupsClient(std::chrono::milliseconds patience, const Cancellation& cancellation, AskPassword askPassword)
    : m_patience(patience), m_cancellation(&cancellation),
      m_askPassword(std::make_shared<const AskPassword>(std::move(askPassword)))
{
}

CupsClient::Lookup CupsClient::findPrinter(const QString& preferred) const
{
    const Connection connection(m_patience, *m_cancellation);
    if (!connection.http())
        return {};
    if (!preferred.isEmpty() && printerExists(connection, preferred.toUtf8().constData()))
        return {preferred, QString(), QString()};
    const auto noAnswer = [] { return Lookup{QString(), CupsClient::noAnswerText(), QString()}; };
    if (connection.timedOut())
        return noAnswer();

    // The user's own default first, then the server's.
    QString notice;
    const QString mine = userDefaultPrinter();
    if (!mine.isEmpty()) {
        if (printerExists(connection, mine.toUtf8().constData()))
            return {mine, QString(), QString()};
        if (connection.timedOut())
            return noAnswer();
        // lp refuses to print elsewhere in silence; the user is told before choosing another printer.
        if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
            notice = mine;
    }
    const QString name = serverDefaultPrinter(connection);
    if (!name.isEmpty() && printerExists(connection, name.toUtf8().constData())) {
        return {name, QString(),
                notice.isEmpty()
                    ? QString()
                    : tr("Your default printer \"%1\" no longer exists. Choose a printer for the report.").arg(notice)};
    }
    if (connection.timedOut())
        return noAnswer();
    if (!notice.isEmpty())
        return {QString(), notPrinted(tr("your default printer \"%1\" no longer exists").arg(notice)), QString()};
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

CupsClient::Submission CupsClient::submitPdf(const QString& printerName, const Options& options,
                                             const QByteArray& pdf) const
{
    const Connection connection(m_patience, *m_cancellation, m_askPassword.get());
    if (!connection.http())
        return {notPrinted(tr("the print server could not be reached")), 0, QString()};

    const QByteArray name = printerName.toUtf8();
    const PrinterState before = printerState(connection, name.constData());
    if (connection.timedOut())
        return {submissionFailure(connection, printerName), 0, QString()};
    if (before.known && !before.accepting)
        return {notPrinted(tr("the printer \"%1\" is not accepting jobs").arg(printerName)), 0, QString()};

    const int job = createJob(connection, name.constData(), options);
    if (job == 0)
        return {submissionFailure(connection, printerName), 0, QString()};

    if (cupsStartDocument(connection.http(), name.constData(), job, "", CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(connection.http(), pdf.constData(), static_cast<size_t>(pdf.size())) !=
            HTTP_STATUS_CONTINUE ||
        cupsFinishDocument(connection.http(), name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        const QString failure = submissionFailure(connection, printerName);
        // The job without its document would wait in the queue for nothing. Asked on a connection of its
        // own: the server may have closed this one after refusing the document.
        const Connection cancelling(std::min(m_patience, kCancelPatience), *m_cancellation);
        if (cancelling.http())
            cancelJob(cancelling, name.constData(), job);
        return {failure, 0, QString()};
    }
    return {QString(), job, before.state == IPP_PSTATE_STOPPED ? pausedText(printerName, before) : QString()};
}

CupsClient::FollowUp CupsClient::followJob(const QString& printerName, int job, std::chrono::milliseconds within,
                                           int told) const
{
    using Kind = FollowUp::Kind;
    const QByteArray name = printerName.toUtf8();
    const auto start = Clock::now();
    const auto deadline = start + within;
    int impressions = -1;
    auto lastProgress = start;
    while (!m_cancellation->cancelled() && Clock::now() < deadline) {
        {
            const Connection connection(std::min(m_patience, kFollowPatience), *m_cancellation);
            if (connection.http()) {
                bool gone = false;
                const PrinterAnswers::JobState jobNow = jobState(connection, name.constData(), job, gone);
                const int state = jobNow.state;
                // A printer removed cancels the job it was printing and forgets those still waiting.
                if (gone || state == IPP_JSTATE_CANCELED) {
                    if (!printerExists(connection, name.constData()) && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
                        return {Kind::NotPrinted, removedText(printerName), 0};
                    // Cancelled by someone else: this program cancels only jobs whose document was refused.
                    if (state == IPP_JSTATE_CANCELED)
                        return {Kind::NotPrinted, notPrinted(tr("it was cancelled on the print server")), 0};
                    return {};
                }
                // Done, or the server did not say: nothing more to learn.
                if (state == IPP_JSTATE_COMPLETED || (state == 0 && !connection.timedOut()))
                    return {};
                const PrinterState printer = printerState(connection, name.constData());
                if (state == IPP_JSTATE_ABORTED) {
                    return {Kind::NotPrinted,
                            notPrinted(
                                tr("the printer \"%1\" gave up on it%2").arg(printerName, inBrackets(printer.message))),
                            0};
                }
                const bool heldOnPurpose = state == IPP_JSTATE_HELD && PrinterAnswers::heldOnPurpose(jobNow);
                if (heldOnPurpose && !(told & FollowUp::Held))
                    return {Kind::Waiting, PrinterAnswers::heldText(printerName, jobNow), FollowUp::Held};
                if (jobNow.impressionsCompleted != impressions) {
                    impressions = jobNow.impressionsCompleted;
                    lastProgress = Clock::now();
                }
                if (state != 0 && printer.known) {
                    if (printer.state == IPP_PSTATE_STOPPED && !(told & FollowUp::Paused))
                        return {Kind::Waiting, pausedText(printerName, printer), FollowUp::Paused};
                    if (const QString text = notComingOut(printerName, jobNow, printer, heldOnPurpose,
                                                          Clock::now() - start, Clock::now() - lastProgress);
                        !text.isEmpty() && !(told & FollowUp::Unreachable))
                        return {Kind::Waiting, text, FollowUp::Unreachable};
                }
            }
        }
        const auto next = std::min(Clock::now() + kFollowInterval, deadline);
        while (!m_cancellation->cancelled() && Clock::now() < next)
            std::this_thread::sleep_for(kPollInterval);
    }
    return {};
}

QString CupsClient::noAnswerText()
{
    return tr("The print server does not answer");
}

} // namespace orvana
