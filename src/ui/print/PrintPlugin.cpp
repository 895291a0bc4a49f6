#include "ui/print/PrintPlugin.h"

#include "ui/print/ReportPrintJob.h"

namespace orvana {

void PrintPlugin::printReport(MessageBoxes& boxes, QWidget* parent, const QString& name,
                              const GestationResults& results)
{
    ReportPrintJob::run(boxes, parent, name, results);
}

} // namespace orvana
