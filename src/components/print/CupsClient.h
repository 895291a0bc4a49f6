#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace orvana {

class Cancellation;

// Speaks to the CUPS server the system names (CUPS_SERVER, client.conf or the local socket), every call
// on a connection of its own. Every call blocks until the server answers, at most for the patience it was
// given, and gives up within a tenth of a second once its cancellation is set: run them off the GUI thread.
class CupsClient {
public:
    using Options = QList<QPair<QByteArray, QByteArray>>;

    struct Lookup {
        // Empty when the server has no printer to print on, or cannot be reached.
        QString printerName;
        // Set when the server took no notice of the question in time, or when the user's own default
        // printer is gone and the server has none to take its place.
        QString failure;
        // What the user should know before choosing: the user's own default printer is gone, and the
        // printer found is the server's default instead.
        QString notice;
    };

    struct Submission {
        // What went wrong in the user's words; empty once the server has accepted the whole job.
        QString failure;
        // The server's number for the job accepted.
        int job = 0;
        // Set when the job was accepted by a printer known to hold it back: why, and where it waits.
        QString waiting;
    };

    // A user name and password for the print server, asked of the user: server, the user name to offer, and
    // the cancellation of the call that asks, which may give up on the answer. Nothing when the user cancels.
    struct Credentials {
        QString user;
        QByteArray password;
    };
    using AskPassword =
        std::function<std::optional<Credentials>(const QString& server, const QString& user, const Cancellation&)>;

    // The cancellation must outlive every call made through this client and its copies. Without askPassword, a
    // server that wants a password is refused one.
    CupsClient(std::chrono::milliseconds patience, const Cancellation& cancellation, AskPassword askPassword = {});

    // The printer named, while the server still has it; otherwise the user's own default printer (LPDEST,
    // PRINTER, then the lpoptions files, as lp takes it), then the server's default.
    Lookup findPrinter(const QString& preferred) const;

    // Whether the server answers a question within the time given (at most the patience). A server that
    // cannot be reached at all counts as answering: asking it fails at once.
    bool serverAnswers(std::chrono::milliseconds within) const;
    bool serverAnswers() const { return serverAnswers(m_patience); }

    // Hands a PDF document to the printer as one job named "Orvana report". A job whose document the server
    // does not take is cancelled again.
    Submission submitPdf(const QString& printerName, const Options& options, const QByteArray& pdf) const;

    // What following a job found out.
    struct FollowUp {
        enum class Kind {
            // Printed, or time is up: nothing to say.
            Ended,
            // The job waits on the server, for the reason said; following it may go on.
            Waiting,
            // The job came to an end without being printed.
            NotPrinted,
        };
        // The waiting notices, each said once for a job.
        enum Notice { Paused = 1, Unreachable = 2, Held = 4 };

        Kind kind = Kind::Ended;
        QString text;
        // For Waiting: which notice the text is.
        int notice = 0;
    };

    // Follows an accepted job for within at most, until it is done, comes to an end without being printed
    // (cancelled on the server, its printer removed, given up), or waits for a reason not yet in told (a mask
    // of notices said before).
    FollowUp followJob(const QString& printerName, int job, std::chrono::milliseconds within, int told) const;

    std::chrono::milliseconds patience() const { return m_patience; }

    // "The print server does not answer".
    static QString noAnswerText();

private:
    std::chrono::milliseconds m_patience;
    const Cancellation* m_cancellation;
    std::shared_ptr<const AskPassword> m_askPassword;
};

} // namespace orvana
