#pragma once

#include <chrono>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace orvana {

// Answers in place of the platform's print dialog.
class PrintDialogStandIn {
public:
    virtual ~PrintDialogStandIn() = default;
    // true for OK, after applying the choices made to printer; false for Cancel, leaving it as it was.
    virtual bool exec(QPrinter& printer, QWidget* parent) = 0;
};

// What a Printing object uses in place of the system's parts. Every member left empty means the real one.
struct PrintDoubles {
    // Where the printer comes from, asked for each document; a null printer means the system has no default.
    std::function<std::unique_ptr<QPrinter>()> printerSource;
    std::shared_ptr<PrintDialogStandIn> dialog;
    // How long the print server may keep one call waiting before it counts as not answering.
    std::chrono::milliseconds serverPatience{15000};
};

} // namespace orvana
