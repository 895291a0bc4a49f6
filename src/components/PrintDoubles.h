#pragma once

#include "components/PrintDialogStandIn.h"

#include <chrono>
#include <functional>
#include <memory>

class QPrinter;

namespace orvana {

// What a Printing object uses in place of the system's parts; a source or dialog left empty means the real one.
struct PrintDoubles {
    // Where the printer comes from, asked for each document; a null printer means the system has no default.
    std::function<std::unique_ptr<QPrinter>()> printerSource;
    std::shared_ptr<PrintDialogStandIn> dialog;
    // How long the print server may keep one call waiting before it counts as not answering.
    std::chrono::milliseconds serverPatience{15000};
};

} // namespace orvana
