#pragma once

class QString;
class QWidget;

namespace orvana {

struct GestationResults;

// The printed report once the name is known: the print dialog, then one job on the chosen printer. The
// job is marked as printing while it runs; a report asked for in that time is refused.
class ReportPrintJob {
public:
    // Raises OrvanaError when there is no default printer, while another job prints, and on I/O errors;
    // a job ended by a failure keeps what was drawn before it.
    static void run(QWidget* parent, const QString& name, const GestationResults& results);
    static bool isPrinting();
};

} // namespace orvana
