#pragma once

#include <functional>
#include <memory>

class QPrinter;

namespace orvana {

// The printer that print jobs go to. It is kept for the whole run, so the print dialog opens on the printer
// and settings chosen last time; the first time it is the system's default printer.
class CurrentPrinter {
public:
    // nullptr while the system has no printer, or none is the default.
    static QPrinter* get();

    // Test seam: where the first printer comes from (a null result: no default printer). An empty source
    // restores the system's default printer. Either way the printer kept so far is dropped.
    using Source = std::function<std::unique_ptr<QPrinter>()>;
    static void setSource(Source source);
};

} // namespace orvana
