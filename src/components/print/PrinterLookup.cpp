#include "components/print/PrinterLookup.h"

#include "components/print/PrintTarget.h"
#include "components/print/PrintWorkers.h"

#include <QPrinter>
#include <QPrinterInfo>

#ifdef ORVANA_HAVE_CUPS
#include "components/print/CupsPrintTarget.h"
#endif

namespace orvana {

namespace {

std::unique_ptr<QPrinter> printerNamed(const QString& name)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

} // namespace

#ifdef ORVANA_HAVE_CUPS
PrinterLookup::PrinterLookup(PrintWorkers& workers, CupsClient cups, Source source)
    : m_workers(workers), m_cups(std::move(cups)), m_source(std::move(source))
{
}
#else
PrinterLookup::PrinterLookup(PrintWorkers& workers, Source source) : m_workers(workers), m_source(std::move(source)) {}
#endif

PrinterLookup::~PrinterLookup() = default;

std::shared_ptr<PrintTarget> PrinterLookup::fromSource()
{
    std::unique_ptr<QPrinter> printer = m_source();
    return printer ? std::shared_ptr<PrintTarget>(PrintTarget::direct(std::move(printer))) : nullptr;
}

void PrinterLookup::lookUp(Found found)
{
    m_notice.clear();
    if (m_source) {
        m_target = fromSource();
        found(m_target, QString());
        return;
    }

#ifdef ORVANA_HAVE_CUPS
    const QString preferred = m_target ? m_target->printer().printerName() : QString();
    m_workers.run<CupsClient::Lookup>(
        [cups = m_cups, preferred] { return cups.findPrinter(preferred); },
        [this, found = std::move(found)](const CupsClient::Lookup& lookup) {
            m_notice = lookup.notice;
            if (!lookup.failure.isEmpty()) {
                found(nullptr, lookup.failure);
                return;
            }
            // No printer at all: the report can still be had as a PDF file, with the file chosen last time.
            if (lookup.printerName.isEmpty()) {
                if (!m_target || m_target->printer().outputFormat() != QPrinter::PdfFormat)
                    m_target = PrintTarget::pdfFile();
                found(m_target, QString());
                return;
            }
            if (!m_target || m_target->printer().printerName() != lookup.printerName) {
                std::unique_ptr<QPrinter> printer = printerNamed(lookup.printerName);
                m_target = printer ? std::make_shared<CupsPrintTarget>(std::move(printer), m_workers, m_cups) : nullptr;
            }
            found(m_target, QString());
        });
#else
    // Qt's own printer list answers at once on these systems.
    const QStringList names = QPrinterInfo::availablePrinterNames();
    const bool lastStillThere = m_target && names.contains(m_target->printer().printerName());
    if (!lastStillThere) {
        const QString name = QPrinterInfo::defaultPrinterName();
        std::unique_ptr<QPrinter> printer = name.isEmpty() ? nullptr : printerNamed(name);
        m_target = printer ? std::shared_ptr<PrintTarget>(PrintTarget::direct(std::move(printer))) : nullptr;
    }
    found(m_target, QString());
#endif
}

void PrinterLookup::checkServer(std::function<void(bool answers)> answered)
{
#ifdef ORVANA_HAVE_CUPS
    if (!m_source) {
        m_workers.run<bool>([cups = m_cups] { return cups.serverAnswers(std::chrono::seconds(2)); },
                            std::move(answered));
        return;
    }
#endif
    answered(true);
}

} // namespace orvana
