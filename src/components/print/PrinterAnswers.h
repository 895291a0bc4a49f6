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
QString heldText(const QString& printer, const JobState& job);
QString unreachableText(const QString& printer, const PrinterState& state);
// Whether the printer says it cannot reach its device: by the standard reasons, or by the messages of the
// CUPS network backends, which retry for days and set no reason.
bool cannotBeReached(const PrinterState& state);

} // namespace PrinterAnswers
} // namespace orvana
