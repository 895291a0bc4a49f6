#include "ui/print/ReportPrinter.h"

#include "components/Clock.h"
#include "components/ErrorBox.h"
#include "components/MessageBoxes.h"
#include "components/PrinterTextDevice.h"
#include "components/Printing.h"
#include "components/Services.h"
#include "gestation/GestationResults.h"
#include "ui/print/ResultsReport.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QObject>
#include <QScopedValueRollback>
#include <QTimer>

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

bool ReportPrinter::mayQuit(Services& services, QWidget* parent)
{
    // How long a server that is slow to take the report may keep the program from ending.
    constexpr std::chrono::seconds kHandOverBound{3};
    static bool asking = false;
    if (asking)
        return false;
    if (!services.isPrinting())
        return true;
    const QScopedValueRollback<bool> guard(asking, true);

    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    {
        QEventLoop wait;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
            if (!services.isPrinting())
                wait.quit();
        });
        poll.start(50);
        QTimer::singleShot(kHandOverBound, &wait, &QEventLoop::quit);
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QGuiApplication::restoreOverrideCursor();
    if (!services.isPrinting())
        return true;
    return services.boxes().warning(parent, QObject::tr("The report is still being handed over to the print server, "
                                                        "which is slow to take it. Quit without it?")) ==
           MessageBoxes::Answer::Yes;
}

} // namespace orvana
