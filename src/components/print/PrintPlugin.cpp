#include "components/print/PrintPlugin.h"

#include "components/print/PrintJobs.h"

namespace orvana {

std::unique_ptr<Printing> PrintPlugin::createPrinting(PrintDoubles doubles)
{
    return std::make_unique<PrintJobs>(std::move(doubles));
}

} // namespace orvana
