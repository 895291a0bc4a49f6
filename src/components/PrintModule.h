#pragma once

#include "components/PrintDoubles.h"
#include "components/Printing.h"

#include <QtPlugin>

#include <memory>

namespace orvana {

class MessageBoxes;

// The root object of the orvana_print module, which brings Qt PrintSupport with it. It keeps no state: each
// Printing object it makes owns its printer, its threads and its dialogs, and belongs to the caller.
class PrintModule {
public:
    virtual ~PrintModule() = default;
    // boxes: where failures are shown; it outlives the Printing object.
    virtual std::unique_ptr<Printing> createPrinting(MessageBoxes& boxes, PrintDoubles doubles) = 0;
};

} // namespace orvana

Q_DECLARE_INTERFACE(orvana::PrintModule, "example.quillmere.Orvana.PrintModule/2.0")
