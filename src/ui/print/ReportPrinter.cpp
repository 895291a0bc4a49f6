#include "ui/print/ReportPrinter.h"

#include "components/Clock.h"
#include "components/ErrorBox.h"
#include "components/MessageBoxes.h"
#include "components/ModuleLoader.h"
#include "components/PrintModule.h"
#include "components/PrinterTextDevice.h"
#include "gestation/GestationResults.h"
#include "ui/print/ResultsReport.h"

#include <QObject>

namespace orvana {

namespace {

// Long enough for every call under way to notice that it is cancelled.
constexpr std::chrono::seconds kShutdownBound{2};

} // namespace

ReportPrinter::ReportPrinter(PrintDoubles doubles) : m_doubles(std::move(doubles)) {}

ReportPrinter::~ReportPrinter()
{
    if (m_printing)
        m_printing->shutdown(kShutdownBound);
}

void ReportPrinter::printReport(QWidget* parent, const GestationResults& results)
{
    const std::optional<QString> name = MessageBoxes::inputBox(
        parent, QObject::tr("Input Box"), QObject::tr("Enter expectant mothers name below:"), QString(), 255);
    if (!name || name->isEmpty())
        return;

    if (!m_printing) {
        auto* const module = ModuleLoader::load<PrintModule>("orvana_print");
        if (!module)
            throw OrvanaError(QObject::tr("Printing is not available: the print module could not be loaded"));
        m_printing = module->createPrinting(m_doubles);
    }
    m_printing->print(parent, [name = *name, results](const PrintPage& page) {
        // Dated as the page is drawn, once the dialog is confirmed.
        const DateValue today = Clock::today();
        // A failure on the way ends the job with what was drawn (the device closes it), then reaches the user.
        PrinterTextDevice device;
        device.open(&page.device, page.failed);
        ResultsReport::write(device, name, results, today);
        device.close();
    });
}

} // namespace orvana
