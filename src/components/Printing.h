#pragma once

#include <chrono>
#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace orvana {

// What a document is drawn on: a device of the printer's page, resolution and margins, and whether the
// printer behind it has given up on the job, which painting on the device alone does not show.
struct PrintPage {
    QPagedPaintDevice& device;
    // Empty when the device cannot fail that way.
    std::function<bool()> failed;
};

// Printing of documents for the program's windows, made by the print module. Its lookups and submissions
// run on threads it owns; their results reach the GUI thread only while it lives and has not been shut down.
class Printing {
public:
    // Lays the document out. A failure it raises ends the job with what was drawn and reaches the user.
    using Draw = std::function<void(const PrintPage& page)>;

    virtual ~Printing() = default;

    // The printer looked up afresh, the print dialog, then one job on the chosen printer. Returns before the
    // document is printed. Every failure reaches the user in the standard error box over parent: no default
    // printer, a print server that does not answer, a job refused, I/O errors, and "Printing in progress"
    // for a document asked for while another is being handed over.
    virtual void print(QWidget* parent, Draw draw) = 0;

    // Whether a document is being handed over to the printer now.
    virtual bool busy() const = 0;

    // Makes the lookups and submissions under way give up and waits for their threads until bound has
    // passed; true when all of them ended in time. From then on no result reaches the windows and nothing
    // more is printed.
    virtual bool shutdown(std::chrono::milliseconds bound) = 0;
};

} // namespace orvana
