#pragma once

#include <QString>
#include <QStringList>

#include <cups/ipp.h>

namespace orvana {

// What the print server's answers say, read from the IPP responses as they came, and said in the user's words.
// A response may hold anything: a value missing, of another type or empty reads as nothing said.
namespace PrinterAnswers {

struct PrinterState {
    bool known = false;
    int state = IPP_PSTATE_IDLE;
    QStringList reasons;
    QString message;
    bool accepting = true;
};

struct JobState {
    // IPP_JSTATE_..., or 0 when the server did not say.
    int state = 0;
    QStringList reasons;
    // When a held job is to be printed: a keyword ("indefinite", "night"...) or a time of day in UTC.
    QString holdUntil;
    int impressionsCompleted = 0;
    // The reasons of its printer as they stood for this job.
    QStringList printerReasons;
};

// The printer's state from the answer to a Get-Printer-Attributes; known is left to the caller, who knows
// whether the request succeeded.
PrinterState readPrinterState(ipp_t* response);
JobState readJobState(ipp_t* response);
// The first value of a name attribute, an integer attribute or an enum attribute; empty or 0 when missing.
QString readName(ipp_t* response, const char* attribute);
int readInteger(ipp_t* response, const char* attribute, ipp_tag_t tag);

// The server's message, to stand in brackets within a sentence of ours.
QString inBrackets(const QString& message);
QString pausedText(const QString& printer, const PrinterState& state);
// Whether a held job waits because it was held on purpose (by its user, its queue or for a password), rather
// than by the server while it tries again to send it to a printer it could not reach.
bool heldOnPurpose(const JobState& job);
QString heldText(const QString& printer, const JobState& job);
// A job that has not come out for a while, for a reason the server says in words only, if at all.
QString notYetPrintedText(const QString& printer, const PrinterState& state);
QString unreachableText(const QString& printer, const PrinterState& state);
// Whether the printer says, by the standard reasons, that it cannot reach its device. Never by its messages,
// which come in the language of the job.
bool cannotBeReached(const QStringList& printerReasons);

} // namespace PrinterAnswers
} // namespace orvana
