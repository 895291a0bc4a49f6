#pragma once

#include <QString>

#include <functional>
#include <memory>

#ifdef ORVANA_HAVE_CUPS
#include "components/print/CupsClient.h"
#endif

class QPrinter;

namespace orvana {

class PrintTarget;
class PrintWorkers;

// The printer that documents go to. The system is asked afresh for every document: the printer chosen last
// time, with the settings made for it, while the system still has it, otherwise the default printer.
class PrinterLookup {
public:
    // Stands in for the system's printers: a null printer means there is no default.
    using Source = std::function<std::unique_ptr<QPrinter>()>;

#ifdef ORVANA_HAVE_CUPS
    PrinterLookup(PrintWorkers& workers, CupsClient cups, Source source);
#else
    PrinterLookup(PrintWorkers& workers, Source source);
#endif
    ~PrinterLookup();
    PrinterLookup(const PrinterLookup&) = delete;
    PrinterLookup& operator=(const PrinterLookup&) = delete;

    // target is null when the system has no printer or none is the default; failure is set when the print
    // server did not answer. Where the system's print server can keep a caller waiting (CUPS), the question
    // is asked by one of the workers and found runs later, on the GUI thread; otherwise at once.
    using Found = std::function<void(const std::shared_ptr<PrintTarget>& target, const QString& failure)>;
    void lookUp(Found found);

    // Whether the print server answers a question within a short time: where it can keep a caller waiting
    // (CUPS), asked by one of the workers, answered runs later on the GUI thread; otherwise at once, true.
    void checkServer(std::function<void(bool answers)> answered);

    // Whether the printers come from the system rather than a stand-in source.
    bool usesSystemPrinters() const
    {
        return !m_source;
    }

    // What the user should read before choosing, from the last lookup: set when the user's own default
    // printer is gone and the printer found is another.
    const QString& notice() const
    {
        return m_notice;
    }

    // The printer of the last document, without asking the system; null before the first.
    std::shared_ptr<PrintTarget> last() const
    {
        return m_target;
    }

private:
    std::shared_ptr<PrintTarget> fromSource();

    PrintWorkers& m_workers;
#ifdef ORVANA_HAVE_CUPS
    CupsClient m_cups;
#endif
    Source m_source;
    std::shared_ptr<PrintTarget> m_target;
    QString m_notice;
};

} // namespace orvana
