#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>

namespace orvana {

// Speaks to the CUPS server the system names (CUPS_SERVER, client.conf or the local socket), every call
// on a connection of its own and bounded in time. Every call blocks until the server answers: run them
// off the GUI thread.
class CupsClient {
public:
    using Options = QList<QPair<QByteArray, QByteArray>>;

    struct Lookup {
        // Empty when the server has no printer to print on, or cannot be reached.
        QString printerName;
        // Set when the server took no notice of the question in time.
        QString failure;
    };

    // The printer named, while the server still has it; otherwise the default destination.
    static Lookup findPrinter(const QString& preferred);

    // Whether the server answers a question within the answer timeout. A server that cannot be reached
    // at all counts as answering: asking it fails at once.
    static bool serverAnswers(std::chrono::milliseconds within = answerTimeout());

    // Hands a PDF document to the printer as one job with an empty name. Returns what went wrong in the
    // user's words, or nothing once the server has accepted the whole job.
    static QString submitPdf(const QString& printerName, const Options& options, const QByteArray& pdf);

    // "The print server does not answer".
    static QString noAnswerText();

    // How long a server may stay silent before a call gives up.
    static void setAnswerTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds answerTimeout();
};

} // namespace orvana
