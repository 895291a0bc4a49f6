#pragma once

#include <QString>

#include <functional>
#include <memory>

class QPrinter;

namespace orvana {

class PrintTarget;

// The printer that reports go to. The system is asked afresh for every report: the printer chosen last time,
// with the settings made for it, while the system still has it, otherwise the default printer.
class CurrentPrinter {
public:
    // target is null when the system has no printer or none is the default; failure is set when the print
    // server did not answer. Where the system's print server can keep a caller waiting (CUPS), the question
    // is asked off the GUI thread and found runs later, on the GUI thread; otherwise at once.
    using Found = std::function<void(const std::shared_ptr<PrintTarget>& target, const QString& failure)>;
    static void lookUp(Found found);

    // Whether the print server answers a question within a short time: where it can keep a caller waiting
    // (CUPS), asked off the GUI thread, answered runs later on the GUI thread; otherwise at once, true.
    static void checkServer(std::function<void(bool answers)> answered);

    // The printer of the last report, without asking the system; null before the first.
    static std::shared_ptr<PrintTarget> last();

    // Test seam: where the printer comes from (a null result: no default printer); it is kept until the
    // next call. An empty source restores the system's printers. Either way the printer kept so far is
    // dropped.
    using Source = std::function<std::unique_ptr<QPrinter>()>;
    static void setSource(Source source);
};

} // namespace orvana
