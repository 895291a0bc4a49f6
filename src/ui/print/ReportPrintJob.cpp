#include "ui/print/ReportPrintJob.h"

#include "components/Clock.h"
#include "components/ErrorBox.h"
#include "components/print/CurrentPrinter.h"
#include "components/print/PrintDialog.h"
#include "components/print/PrinterTextDevice.h"
#include "ui/print/ResultsReport.h"

#include <QObject>
#include <QPrinter>
#include <QScopedValueRollback>

namespace orvana {

namespace {
bool printing = false;
} // namespace

bool ReportPrintJob::isPrinting()
{
    return printing;
}

void ReportPrintJob::run(QWidget* parent, const QString& name, const GestationResults& results)
{
    QPrinter* const printer = CurrentPrinter::get();
    if (!printer)
        throw OrvanaError(QObject::tr("There is no default printer currently selected"));

    if (printing) {
        // The printer is busy with the job being spooled and takes no new settings; the dialog still shows,
        // on a stand-in for it, and its OK is refused.
        QPrinter standIn(QPrinter::HighResolution);
        standIn.setPrinterName(printer->printerName());
        if (PrintDialog::execute(standIn, parent))
            throw OrvanaError(QObject::tr("Printing in progress"));
        return;
    }
    if (!PrintDialog::execute(*printer, parent))
        return;

    // Print right up to the edges the printer can reach.
    printer->setPageMargins(printer->pageLayout().minimumMargins(), printer->pageLayout().units());
    printer->setDocName(QString());

    const QScopedValueRollback<bool> mark(printing, true);
    const DateValue today = Clock::today();
    // A failure on the way ends the job with what was drawn (the device closes it), then reaches the user.
    PrinterTextDevice device;
    device.open(printer);
    ResultsReport::write(device, name, results, today);
    device.close();
}

} // namespace orvana
