#include "ui/print/ReportPrinter.h"

#include "components/Clock.h"
#include "components/ErrorBox.h"
#include "components/PrinterTextDevice.h"
#include "components/Printing.h"
#include "components/Services.h"
#include "gestation/GestationResults.h"
#include "ui/print/ResultsReport.h"

#include <QObject>

namespace orvana {

void ReportPrinter::printReport(Services& services, QWidget* parent, const GestationResults& results)
{
    // Refused before anything is typed: a report asked for while another is handed over could only be
    // dropped once its name and dialog were confirmed.
    if (services.isPrinting())
        throw OrvanaError(QObject::tr("Printing in progress"));
    const std::optional<QString> name = services.boxes().inputBox(
        parent, QObject::tr("Input Box"), QObject::tr("Enter expectant mothers name below:"), QString(), 255);
    if (!name || name->isEmpty())
        return;

    Printing* const printing = services.printing();
    if (!printing)
        throw OrvanaError(QObject::tr("Printing is not available: the print module could not be loaded"));
    printing->print(parent, [name = *name, results](const PrintPage& page) {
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
