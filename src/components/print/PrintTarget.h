#pragma once

#include "components/Printing.h"

#include <QString>

#include <functional>
#include <memory>

class QPrinter;

namespace orvana {

// A printer a report can go to: its settings for the print dialog, and a way to print a document on it
// whose outcome the program learns.
class PrintTarget {
public:
    using Draw = Printing::Draw;
    // Runs on the GUI thread once the job was handed over (empty failure) or refused (the failure, in the
    // user's words).
    using Done = std::function<void(const QString& failure)>;
    // Runs on the GUI thread, at most once and after done, when a job handed over will not come out for now
    // (its printer paused or out of reach): why, and where the document waits, in the user's words.
    using Waiting = std::function<void(const QString& reason)>;

    virtual ~PrintTarget();
    PrintTarget(const PrintTarget&) = delete;
    PrintTarget& operator=(const PrintTarget&) = delete;

    QPrinter& printer() const { return *m_printer; }

    // Lays the document out with draw on a device of the printer's page, resolution and margins, then starts
    // the job. A failure raised by draw comes out of this call, and done is not run.
    virtual void print(const Draw& draw, Done done, Waiting waiting) = 0;

    // Whether a job in progress still works on printer(); otherwise it has taken what it needs.
    virtual bool jobHoldsPrinter() const = 0;

    // Qt's own path: the document is drawn straight onto the printer, which hands it over as drawing ends.
    static std::unique_ptr<PrintTarget> direct(std::unique_ptr<QPrinter> printer);

protected:
    explicit PrintTarget(std::unique_ptr<QPrinter> printer);

private:
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace orvana
