#pragma once

class QString;
class QWidget;

namespace orvana {

class MessageBoxes;
struct GestationResults;

// The printed report once the name is known: the printer looked up afresh, the print dialog, then one job
// on the chosen printer. From the dialog's OK until the printer layer has taken the job, the job is marked
// as printing; a report asked for in that time is refused once its dialog is confirmed.
class ReportPrintJob {
public:
    // May return before the report is printed. Every failure reaches the user in the standard error box:
    // no default printer, a print server that does not answer, a job refused, I/O errors (a job ended by a
    // failure keeps what was drawn before it), and "Printing in progress".
    static void run(MessageBoxes& boxes, QWidget* parent, const QString& name, const GestationResults& results);
    static bool isPrinting();
    // Reports from their start until they have ended one way or another.
    static int reportsUnderway();
};

} // namespace orvana
