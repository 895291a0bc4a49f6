#include "ui/print/ReportPrinter.h"

#include "components/ErrorBox.h"
#include "components/MessageBoxes.h"
#include "components/ModuleLoader.h"
#include "components/PrintModule.h"

#include <QObject>

namespace orvana {

void ReportPrinter::printReport(QWidget* parent, const GestationResults& results)
{
    const std::optional<QString> name = MessageBoxes::inputBox(
        parent, QObject::tr("Input Box"), QObject::tr("Enter expectant mothers name below:"), QString(), 255);
    if (!name || name->isEmpty())
        return;

    auto* const module = ModuleLoader::load<PrintModule>("orvana_print");
    if (!module)
        throw OrvanaError(QObject::tr("Printing is not available: the print module could not be loaded"));
    module->printReport(parent, *name, results);
}

} // namespace orvana
