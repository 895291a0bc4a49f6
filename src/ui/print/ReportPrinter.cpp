#include "ui/print/ReportPrinter.h"

#include "components/ErrorBox.h"
#include "components/MessageBoxes.h"
#include "components/PrintModule.h"
#include "components/Services.h"

#include <QObject>

namespace orvana {

void ReportPrinter::printReport(Services& services, QWidget* parent, const GestationResults& results)
{
    const std::optional<QString> name = services.boxes().inputBox(
        parent, QObject::tr("Input Box"), QObject::tr("Enter expectant mothers name below:"), QString(), 255);
    if (!name || name->isEmpty())
        return;

    auto* const module = services.printModule();
    if (!module)
        throw OrvanaError(QObject::tr("Printing is not available: the print module could not be loaded"));
    module->printReport(services.boxes(), parent, *name, results);
}

} // namespace orvana
