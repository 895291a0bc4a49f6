/*
 * Each Printing object the plugin creates is a PrintJobs, built from the boxes and doubles it is
 * given.
 */
#include "components/print/PrintPlugin.h"

#include "components/print/PrintJobs.h"

namespace orvana {

std::unique_ptr<Printing> PrintPlugin::createPrinting(MessageBoxes& boxes, PrintDoubles doubles)
{
    return std::make_unique<PrintJobs>(boxes, std::move(doubles));
}

} // namespace orvana
