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
    // Runs on the GUI thread after done, once for each thing the user should learn of a job handed over: that
    // it will not come out for now (its printer paused or out of reach), why and where it waits; or that it
    // came to an end on the server without being printed (notPrinted). In the user's words.
    using Later = std::function<void(const QString& text, bool notPrinted)>;

    virtual ~PrintTarget();
    PrintTarget(const PrintTarget&) = delete;
    PrintTarget& operator=(const PrintTarget&) = delete;

    QPrinter& printer() const { return *m_printer; }

    // Lays the document out with draw on a device of the printer's page, resolution and margins, then starts
    // the job. A failure raised by draw comes out of this call, and done is not run.
    virtual void print(const Draw& draw, Done done, Later later) = 0;

    // Whether a job in progress still works on printer(); otherwise it has taken what it needs.
    virtual bool jobHoldsPrinter() const = 0;

    // Qt's own path: the document is drawn straight onto the printer, which hands it over as drawing ends.
    static std::unique_ptr<PrintTarget> direct(std::unique_ptr<QPrinter> printer);
    // Qt's own PDF printer, writing to a file in the user's home folder unless the dialog names another.
    static std::unique_ptr<PrintTarget> pdfFile();
    // Draws the document straight onto the printer, a PDF file or Qt's own output, and tells done.
    static void drawDirectly(QPrinter& printer, const Draw& draw, const Done& done);

protected:
    explicit PrintTarget(std::unique_ptr<QPrinter> printer);

private:
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace orvana
