#include "ui/print/ReportPrintJob.h"

#include "components/Clock.h"
#include "components/ErrorBox.h"
#include "components/print/CurrentPrinter.h"
#include "components/print/PrintDialog.h"
#include "components/print/PrintTarget.h"
#include "components/print/PrinterTextDevice.h"
#include "gestation/GestationResults.h"
#include "ui/print/ReportPrinter.h"
#include "ui/print/ResultsReport.h"

#include <QObject>
#include <QPointer>
#include <QPrinter>
#include <QWidget>

namespace orvana {

namespace {

bool printing = false;
int underway = 0;

// The printer is busy with the job being handed over and takes no new settings: the dialog still shows, and
// its OK is refused. A printer the job still works on is represented by a stand-in; otherwise the dialog
// shows on the printer itself, which a new printer object would have to ask the (maybe silent) server for.
void refuseWhilePrinting(const PrintTarget* busy, QWidget* owner)
{
    bool accepted = false;
    if (busy && !busy->jobHoldsPrinter()) {
        accepted = PrintDialog::executeWithoutChanges(busy->printer(), owner);
    } else {
        QPrinter standIn(QPrinter::HighResolution);
        if (busy)
            standIn.setPrinterName(busy->printer().printerName());
        accepted = PrintDialog::execute(standIn, owner);
    }
    if (accepted)
        throw OrvanaError(QObject::tr("Printing in progress"));
}

// Returns true once the job is on its way; its end is reported to finished.
bool printOn(PrintTarget& target, QWidget* owner, const QString& name, const GestationResults& results,
             PrintTarget::Done finished)
{
    QPrinter& printer = target.printer();
    if (!PrintDialog::execute(printer, owner))
        return false;
    // Print right up to the edges the printer can reach.
    printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
    printer.setDocName(QString());

    printing = true;
    try {
        const DateValue today = Clock::today();
        // A failure on the way ends the job with what was drawn (the device closes it), then reaches the user.
        target.print(
            [&](QPagedPaintDevice& page) {
                PrinterTextDevice device;
                device.open(&page);
                ResultsReport::write(device, name, results, today);
                device.close();
            },
            std::move(finished));
    } catch (...) {
        printing = false;
        throw;
    }
    return true;
}

} // namespace

bool ReportPrintJob::isPrinting()
{
    return printing;
}

int ReportPrintJob::reportsUnderway()
{
    return underway;
}

void ReportPrintJob::run(MessageBoxes& boxes, QWidget* parent, const QString& name, const GestationResults& results)
{
    ++underway;
    const QPointer<QWidget> owner(parent);
    if (printing) {
        // The server may be the one keeping the job waiting, and Qt's dialog would wait for it on the GUI
        // thread: a server that does not answer at once refuses the report without the dialog.
        CurrentPrinter::checkServer([&boxes, owner](bool answers) {
            RunGuarded(boxes, owner, [&] {
                if (!answers)
                    throw OrvanaError(QObject::tr("Printing in progress"));
                refuseWhilePrinting(CurrentPrinter::last().get(), owner);
            });
            --underway;
        });
        return;
    }
    CurrentPrinter::lookUp(
        [&boxes, owner, name, results](const std::shared_ptr<PrintTarget>& target, const QString& failure) {
            const auto finished = [&boxes, owner, target](const QString& jobFailure) {
                printing = false;
                --underway;
                if (!jobFailure.isEmpty())
                    ShowStandardError(boxes, owner, jobFailure);
            };
            bool started = false;
            RunGuarded(boxes, owner, [&] {
                if (!failure.isEmpty())
                    throw OrvanaError(failure);
                if (!target)
                    throw OrvanaError(QObject::tr("There is no default printer currently selected"));
                // A report started while this one waited for its printer and then went on to print.
                if (printing)
                    refuseWhilePrinting(target.get(), owner);
                else
                    started = printOn(*target, owner, name, results, finished);
            });
            if (!started)
                --underway;
        });
}

} // namespace orvana
