#include "ui/print/PrintPlugin.h"

#include "ui/print/ReportPrintJob.h"

namespace orvana {

void PrintPlugin::printReport(QWidget* parent, const QString& name, const GestationResults& results)
{
    ReportPrintJob::run(parent, name, results);
}

} // namespace orvana
